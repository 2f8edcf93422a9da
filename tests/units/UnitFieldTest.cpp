// A unit's binding: its stored layout, the block forms, damaged blocks and
// the union descriptions.
#include "tests/units/GbkLiterals.h"

#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Copies a block the field handed out and releases it with free, so the block must be malloc
// memory and is gone afterwards.
Bytes Take(BYTE* block, UINT length)
{
    Bytes out(block, block + length);
    std::free(block);
    return out;
}

using Save = BYTE* (CUnitField::*)(UINT*);

// Runs one of the Save methods through a member pointer; the method returns the block and puts its
// length in n.
Bytes SaveBy(CUnitField& f, Save save)
{
    UINT n = 0;
    BYTE* block = (f.*save)(&n);
    return Take(block, n);
}

Bytes SaveWhole(CUnitField& f) { return SaveBy(f, &CUnitField::SaveToBuffer); }

// Walks stored bytes the way the layout reads them.
struct Reader {
    // Only a reference is kept, so the bytes must outlive the Reader. The Int, Word and Text calls
    // must follow the stored order, since each one just moves the position onward.
    const Bytes& b;
    size_t at = 0;
    int Int()
    {
        int v = 0;
        // Values behind a text can start at an unaligned address, so they are copied out rather
        // than read through a pointer.
        std::memcpy(&v, b.data() + at, 4);
        at += 4;
        return v;
    }
    int Word()
    {
        WORD v = 0;
        std::memcpy(&v, b.data() + at, 2);
        at += 2;
        return v;
    }
    std::string Text() // short texts: a one-byte length
    {
        // "name" is stored as a length byte 4 and four characters, which moves the position by 5.
        // This holds for texts under 255 bytes; the archive marks longer ones differently.
        const size_t n = b[at++];
        std::string s(reinterpret_cast<const char*>(b.data() + at), n);
        at += n;
        return s;
    }
};

// A definition with every member set to a value of its own.
std::unique_ptr<CUnitField> FilledDefinition()
{
    // The second constructor argument makes this a full definition rather than a plain binding.
    // Neighbouring flags get different values, so that two stored in swapped places show up: flag3
    // and flag4 come out as 14, 13.
    auto f = std::make_unique<CUnitField>(1, 1);
    FieldDefinition& d = f->Definition();
    d.sourceKind = 2;
    d.fieldName = "name";
    d.fieldKind = 8;
    d.length = 33;
    d.format = "fmt";
    d.placeholder = '#';
    d.fieldNumber = 7;
    d.flag1 = 11;
    d.flag2 = 12;
    d.flag3 = 13;
    d.flag4 = 14;
    d.textA = "A";
    d.textB = "B";
    d.textC = "C";
    d.columnContentKind = 0x5000;
    d.tableName = "tbl";
    d.textD = "D";
    d.textE = "E";
    d.textF = "F";
    d.flag5 = 15;
    d.textG = "G";
    d.textH = "H";
    d.textI = "I";
    d.formula = "x+1";
    d.unitTip = "tip";
    d.statisticsVariant = 0x2300;
    d.unionWord = 0x2010FFFD;
    d.columnWidth = 21;
    d.recordHintSource = "hint";
    d.autoUser = 16;
    d.flag6 = 17;
    d.flag7 = 18;
    const char* jo[] = {"J", "K", "L", "M", "N", "O"};
    for (int i = 0; i < 6; ++i)
        d.textsJtoO[i] = jo[i];
    d.markBits = 0x10;
    d.subStructMark = 0x00051000;
    d.intP = 19;
    d.stringCount = 9; // refreshed from the array when stored
    d.listIndex = -1;
    d.intQ = 20;
    for (int i = 0; i < 4; ++i)
        d.intsRtoU[i] = 30 + i;
    d.strings.Add("s1");
    d.strings.Add("s2");
    f->InputList().AddTail(CString("one"));
    f->InputList().AddTail(Gbk("二"));
    return f;
}

TEST(UnitField, PlainBindingStoresHeaderAndListOnly)
{
    for (int type : {0, 1, 2}) {
        CUnitField f(0, 0);
        f.SetContentType(type);
        f.SetNumber(-2);
        f.SetHeaderName(Gbk("一二三四五六七八九十甲")); // 22 bytes: cut to 20
        f.Header().editableFixed = 1;
        f.InputList().AddTail(CString("x"));
        f.Definition().fieldName = "not stored";
        const Bytes b = SaveWhole(f);
        // 44 bytes of header, 4 for the list count and 2 for "x", its length byte and its
        // character. The field name set above adds nothing, as a plain binding leaves its
        // definition out.
        ASSERT_EQ(b.size(), 44u + 4 + 2) << type;
        Reader r{b};
        EXPECT_EQ(r.Int(), -2);
        EXPECT_EQ(std::memcmp(b.data() + 4, f.Header().name, 21), 0);
        EXPECT_EQ(b[24], 0); // the name always ends inside its 21 bytes
        EXPECT_EQ(b[25], type);
        // The number takes bytes 0 to 3, the name 4 to 24 and the type 25. Bytes 26 and 27 are
        // stepped over, and four ints fill 28 to 43, the end of the header.
        r.at = 28;
        EXPECT_EQ(r.Int(), 0);  // single line from the constructor
        EXPECT_EQ(r.Int(), 1);  // editable
        EXPECT_EQ(r.Int(), 1);  // editable fixed
        EXPECT_EQ(r.Int(), 0);  // list editable
        EXPECT_EQ(r.Int(), 1);  // list count
        EXPECT_EQ(r.Text(), "x");
        EXPECT_EQ(Utf8(f.GetHeaderName()), "一二三四五六七八九十");

        // Built with a different first argument than f, so the equal bytes at the end show that
        // loading replaces what the constructor set. Its definition keeps the defaults, such as
        // placeholder 95, the underscore.
        CUnitField back(1, 0);
        ASSERT_TRUE(back.LoadFromBuffer(b.data(), UINT(b.size())));
        EXPECT_EQ(back.GetNumber(), -2);
        EXPECT_TRUE(back.Definition().fieldName.IsEmpty());
        EXPECT_EQ(back.Definition().placeholder, 95);
        EXPECT_EQ(back.GetColumnWidth(), 10);
        EXPECT_EQ(SaveWhole(back), b);
    }
}

TEST(UnitField, DefinitionIsStoredInItsFixedOrder)
{
    auto f = FilledDefinition();
    const Bytes b = SaveWhole(*f);
    Reader r{b};
    r.at = 44;
    EXPECT_EQ(r.Int(), 2);
    EXPECT_EQ(r.Text(), "one");
    // Text returns the raw GBK bytes, so the character is converted before it is compared with the
    // UTF-8 literal.
    EXPECT_EQ(Utf8(CString(r.Text().c_str())), "二");
    EXPECT_EQ(r.Int(), 2);
    EXPECT_EQ(r.Text(), "name");
    EXPECT_EQ(r.Int(), 8);
    EXPECT_EQ(r.Int(), 33);
    EXPECT_EQ(r.Text(), "fmt");
    EXPECT_EQ(r.Word(), '#');
    // field number, flags 1, 2, 4, 3
    for (int v : {7, 11, 12, 14, 13})
        EXPECT_EQ(r.Int(), v);
    for (const char* t : {"A", "B", "C"})
        EXPECT_EQ(r.Text(), t);
    EXPECT_EQ(r.Int(), 0x5000);
    for (const char* t : {"tbl", "D", "F", "E"})
        EXPECT_EQ(r.Text(), t);
    EXPECT_EQ(r.Int(), 15);
    for (const char* t : {"G", "H", "I", "x+1", "tip"})
        EXPECT_EQ(r.Text(), t);
    EXPECT_EQ(r.Int(), 0x2300);
    EXPECT_EQ(UINT(r.Int()), 0x2010FFFDu);
    EXPECT_EQ(r.Int(), 21);
    EXPECT_EQ(r.Text(), "hint");
    // auto user, flag 7, flag 6
    for (int v : {16, 18, 17})
        EXPECT_EQ(r.Int(), v);
    for (const char* t : {"J", "K", "L", "M", "N", "O"})
        EXPECT_EQ(r.Text(), t);
    // mark bits, sub-structure mark, P, string count, list index, Q, R to U
    for (int v : {0x10, 0x00051000, 19, 2, -1, 20, 30, 31, 32, 33})
        EXPECT_EQ(r.Int(), v);
    EXPECT_EQ(r.Text(), "s1");
    EXPECT_EQ(r.Text(), "s2");
    EXPECT_EQ(r.at, b.size());
}

TEST(UnitField, RoundTripsAreExact)
{
    auto f = FilledDefinition();
    const Bytes whole = SaveWhole(*f);

    // Through the archive.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        f->Serialize(ar);
        ar.Close();
    }
    // Close has flushed the archive, so the length is final. It is read before Detach, because
    // that takes the buffer away from the file; Take then frees the buffer.
    const UINT n = UINT(file.GetLength());
    BYTE* stored = file.Detach();
    const Bytes archived = Take(stored, n);
    EXPECT_EQ(archived, whole);
    Bytes copy = archived;
    CMemFile in(copy.data(), UINT(copy.size()));
    CUnitField viaArchive(1, 0);
    {
        CArchive ar(&in, CArchive::load);
        viaArchive.Serialize(ar);
    }
    EXPECT_EQ(SaveWhole(viaArchive), whole);
    EXPECT_EQ(viaArchive.Definition().strings.GetSize(), 2);

    // Through each block form: what is loaded stores the same bytes again.
    using Load = int (CUnitField::*)(const BYTE*, UINT);
    const struct {
        const char* what;
        Save save;
        Load load;
    } forms[] = {
        {"whole", &CUnitField::SaveToBuffer, &CUnitField::LoadFromBuffer},
        {"definition", &CUnitField::SaveDefinitionToBuffer, &CUnitField::LoadDefinitionFromBuffer},
        {"input list", &CUnitField::SaveInputListToBuffer, &CUnitField::LoadInputListFromBuffer},
        {"string array", &CUnitField::SaveStringArrayToBuffer, &CUnitField::LoadStringArrayFromBuffer},
    };
    for (const auto& form : forms) {
        const Bytes block = SaveBy(*f, form.save);
        CUnitField back(1, 1);
        // Stale entries show whether a load replaces the lists: if it appended, the string array
        // would store three texts instead of s1 and s2.
        back.InputList().AddTail(CString("stale"));
        back.Definition().strings.Add("stale");
        ASSERT_TRUE((back.*form.load)(block.data(), UINT(block.size()))) << form.what;
        EXPECT_EQ(SaveBy(back, form.save), block) << form.what;
    }
}

TEST(UnitField, DamagedBlocksAreRefused)
{
    auto f = FilledDefinition();
    const Bytes good = SaveWhole(*f);
    const size_t listCount = 44;
    // Counted back from the end: "s1" and "s2" take 3 bytes each, 6 in all, and the seven ints are
    // the count itself and the six behind it, 28 bytes. The offset is thus the count's first byte.
    const size_t stringCount = good.size() - 6 - 4 * 7; // before list index, Q, R..U and two texts
    const struct {
        const char* what;
        size_t at;
        int value;
    } cases[] = {
        {"huge input-list count", listCount, 0x7FFFFFFF},
        {"negative input-list count", listCount, -1},
        {"huge string count", stringCount, 0x10000000},
        {"negative string count", stringCount, -3},
    };
    for (const auto& c : cases) {
        Bytes bad = good;
        std::memcpy(bad.data() + c.at, &c.value, 4);
        CUnitField back(1, 0);
        EXPECT_FALSE(back.LoadFromBuffer(bad.data(), UINT(bad.size()))) << c.what;
    }
    for (size_t cut : {size_t(10), size_t(44), good.size() - 1}) {
        CUnitField back(1, 0);
        EXPECT_FALSE(back.LoadFromBuffer(good.data(), UINT(cut))) << cut;
    }
    // An empty input-list block empties the list and succeeds.
    CUnitField g(1, 0);
    g.InputList().AddTail(CString("x"));
    EXPECT_TRUE(g.LoadInputListFromBuffer(nullptr, 0));
    EXPECT_EQ(g.InputList().GetCount(), 0);
}

TEST(UnitField, CopyKeepsTheDistributionValue)
{
    auto f = FilledDefinition();
    CUnitField g(0, 0);
    g.SetColumnWidth(99);
    // The target keeps its own 99 instead of taking 21. Once 21 is set by hand the stored bytes
    // are equal, so the width was the only stored difference.
    g.CopyDefinition(*f);
    EXPECT_EQ(g.GetColumnWidth(), 99);
    g.SetColumnWidth(f->GetColumnWidth());
    EXPECT_EQ(SaveWhole(g), SaveWhole(*f));
}

TEST(UnitField, UnionTexts)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {4, "(联合 : 万位)"},         {-3, "(联合 : 千分位)"},     {0xFF00, "(联合 : 单选按钮)"},
        {0xF000, "(联合 : 字符)"},    {0, "(联合 : 个位)"},       {16, "(联合 : 亿亿位)"},
        {-16, "(联合 : 亿亿分位)"},   {17, "(联合 : )"},          {-17, "(联合 : )"},
    };
    for (const auto& c : cases) {
        CUnitField f(1, 1);
        // Positive codes name places above the units and negative ones decimal places: 4 is ten
        // thousands, -3 thousandths. 17 and -17 are still accepted, but the name after the colon
        // stays empty.
        ASSERT_TRUE(f.SetUnionMember(1, c.code));
        EXPECT_EQ(Utf8(f.GetUnionText()), c.text) << c.code;
    }
    CUnitField f(1, 1);
    f.SetUnionHead(0, -1);
    // The code sits in the low 16 bits, so -1 becomes 0xFFFF and its sign does not spill into the
    // upper half, 0x2010.
    EXPECT_EQ(f.Definition().unionWord, 0x2010FFFFu); // -1 kept in 16 bits
    EXPECT_TRUE(f.IsUnionHead());
    f.ClearUnion();
    EXPECT_TRUE(f.GetUnionText().IsEmpty());
    CUnitField plain(1, 0);
    EXPECT_FALSE(plain.SetUnionMember(0, 4)); // only a definition joins a union
}

} // namespace
