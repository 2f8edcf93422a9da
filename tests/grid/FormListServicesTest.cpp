// The form list's pasting, finding and whole-list services.
#include "tests/grid/TablesFileSupport.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleDataObject.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QMimeData>

#include <cstring>

namespace {

CUnit* UnitAt(CTableForm* form, int n)
{
    int seen = 0;
    CUnit* found = nullptr;
    form->ForEachNode([&](int, CGridNode& node) {
        if (node.holdsUnit && node.unit && seen++ == n)
            found = node.unit;
    });
    return found;
}

void SetUnitText(CTableForm* form, int n, const char* text)
{
    const CString s(text);
    UnitAt(form, n)->SetText(&s);
}

// What copying a form puts on the clipboard: the form's own serialization.
Bytes CopyOfForm(CTableForm* form)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        form->Serialize(ar, 0, nullptr, nullptr);
        ar.Close();
    }
    const auto length = size_t(file.GetLength());
    BYTE* bytes = file.Detach();
    Bytes out(bytes, bytes + length);
    free(bytes);
    return out;
}

UINT FormatOf(UINT nameId) { return RegisterClipboardFormat(LoadStringById(nameId)); }

std::vector<CString> Texts(CTableForm* form)
{
    std::vector<CString> texts;
    form->ForEachNode([&](int, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            texts.push_back(n.unit->GetText());
    });
    return texts;
}

TEST(FormListPaste, AFormCopiedToTheClipboardComesBackEqualBelowTheCurrentOne)
{
    TestDocument d;
    CTableForm* source = d.AddForm(2, 3);
    SetUnitText(source, 0, "编号");
    SetUnitText(source, 4, "amount");
    const Bytes copy = CopyOfForm(source);
    const UINT format = FormatOf(302);
    ASSERT_TRUE(OpenClipboard());
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_TRUE(SetClipboardData(format, copy.data(), copy.size()));
    ASSERT_TRUE(CloseClipboard());

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    CTableForm* pasted = d.list.PasteForm(d.dc, &data, format, FORM_INSERT_AFTER, 0, nullptr, 0, -1, 0);
    ASSERT_NE(pasted, nullptr);
    ASSERT_NE(pasted, source);
    EXPECT_EQ(d.list.GetCount(), 2);
    EXPECT_EQ(d.list.GetCurrentForm(), pasted);
    EXPECT_EQ(d.doc.m_pActiveForm, pasted);
    EXPECT_EQ(pasted->GetFormId(), 1);
    EXPECT_EQ(pasted->GetNodeCount(), source->GetNodeCount());
    EXPECT_EQ(Texts(pasted), Texts(source));
    RECT a, b;
    source->GetFormRect(&a);
    pasted->GetFormRect(&b);
    EXPECT_EQ(b.top, a.bottom + kFormGap);
    EXPECT_EQ(b.bottom - b.top, a.bottom - a.top);
    EXPECT_EQ(b.left, a.left);

    // Replayed from the same bytes, before the current form: it pushes that one down.
    CTableForm* replayed = d.list.PasteForm(d.dc, nullptr, format, FORM_INSERT_BEFORE, 1, copy.data(),
                                            int(copy.size()), 7, 0);
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(replayed->GetFormId(), 7);
    EXPECT_EQ(d.list.GetFormIndex(replayed), 1);
    RECT c;
    replayed->GetFormRect(&c);
    pasted->GetFormRect(&b);
    EXPECT_EQ(c.top, a.bottom + kFormGap);
    EXPECT_EQ(b.top, c.bottom + kFormGap);
}

TEST(FormListPaste, ADamagedOrForeignBlockChangesNothing)
{
    TestDocument d;
    CTableForm* first = d.AddForm(2, 2);
    SetUnitText(first, 0, "x");
    const Bytes copy = CopyOfForm(first);
    const UINT table = FormatOf(302);

    Bytes badLink = copy;
    // The first node's right link, past the version block and the form's words.
    const size_t nodes = FindWords(copy, {16, 16});
    ASSERT_NE(nodes, std::string::npos);
    Put32(badLink, nodes + 32, 999);
    Bytes hugeCount = copy;
    Put32(hugeCount, nodes - 4, 0x7FFFFFFF);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut short", Bytes(copy.begin(), copy.begin() + long(copy.size() / 2))},
        {"one byte", Bytes(1, 0)},
        {"a link out of the form", badLink},
        {"a node count beyond the block", hugeCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageLog log;
        EXPECT_EQ(d.list.PasteForm(d.dc, nullptr, table, FORM_INSERT_AFTER, 1, c.bytes.data(), int(c.bytes.size()), -1,
                                   0),
                  nullptr);
        EXPECT_EQ(d.list.GetCount(), 1);
        EXPECT_EQ(d.list.GetCurrentForm(), first);
        EXPECT_TRUE(ShowedString(log, 117));
    }

    // Every cut of the block is refused, none crashes.
    for (size_t n = 0; n < copy.size(); n += 7) {
        MessageLog log;
        d.list.PasteForm(d.dc, nullptr, table, FORM_INSERT_AFTER, 1, copy.data(), int(n), -1, 0);
        ASSERT_EQ(d.list.GetCount(), 1) << n;
    }

    // A format that carries no form, and a combined form into a frame file.
    MessageLog log;
    EXPECT_EQ(d.list.PasteForm(d.dc, nullptr, FormatOf(259), FORM_INSERT_AFTER, 1, copy.data(), int(copy.size()), -1, 0),
              first);
    d.list.SetFileRole(1);
    EXPECT_EQ(d.list.PasteForm(d.dc, nullptr, FormatOf(304), FORM_INSERT_AFTER, 1, copy.data(), int(copy.size()), -1, 0),
              first);
    EXPECT_TRUE(ShowedString(log, 350));
    EXPECT_EQ(d.list.GetCount(), 1);
}

// A form bound to records: kinds 32 to 47.
class RecordForm : public CTableForm {
public:
    using CTableForm::CTableForm;
    int GetKind() const override { return 32; }
    CString GetRecordSourceText() const override { return "SELECT * FROM 客户"; }
};

TEST(FormList, PageFitExtentSpansTheFormsUnlessOneIsBound)
{
    TestDocument d;
    CSize size;
    EXPECT_EQ(d.list.GetPageFitExtent(&size), 0);
    CTableForm* a = d.AddForm(2, 2); // 120 x 60
    d.AddForm(1, 4);                 // 240 x 30, 10 below
    ASSERT_EQ(d.list.GetPageFitExtent(&size), 1);
    RECT ra, rb;
    a->GetFormDisplayOuterRect(&ra);
    d.list.GetFormAt(1)->GetFormDisplayOuterRect(&rb);
    EXPECT_EQ(size, CSize(rb.right - ra.left, rb.bottom - ra.top));
    EXPECT_GE(size.cx, 240);
    EXPECT_GE(size.cy, 100);

    auto* bound = new RecordForm(&d.wnd, d.dc, 1.0f);
    const POINT at = d.list.InsertForm(d.dc, bound, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 0);
    bound->SetOrigin(at.x, at.y);
    int rows = 1, columns = 1;
    ASSERT_EQ(bound->BuildLattice(&rows, &columns, 60, 30), 1);
    EXPECT_EQ(d.list.GetPageFitExtent(&size), 0);
    EXPECT_EQ(d.list.GetLastFormSourceText(), CString("SELECT * FROM 客户"));
}

TEST(FormList, FindTextMakesTheFormThatHoldsItCurrent)
{
    TestDocument d;
    CTableForm* a = d.AddForm(1, 2);
    CTableForm* b = d.AddForm(2, 2);
    CTableForm* c = d.AddForm(1, 1);
    SetUnitText(a, 0, "单价");
    SetUnitText(b, 3, "合计金额");
    SetUnitText(c, 0, "金额");
    d.list.ActivateForm(d.dc, a, 1);

    FormFindRequest find{"金额", 0, 1};
    ASSERT_EQ(d.list.FindText(d.dc, find), 1);
    EXPECT_EQ(d.list.GetCurrentForm(), b);
    EXPECT_EQ(d.doc.m_pActiveForm, b);
    EXPECT_EQ(b->GetActiveUnit(), UnitAt(b, 3));
    EXPECT_TRUE(b->IsFocused());
    EXPECT_FALSE(a->IsFocused());
    // Find next goes on past the unit found.
    ASSERT_EQ(d.list.FindText(d.dc, find), 1);
    EXPECT_EQ(d.list.GetCurrentForm(), c);
    // Upwards from the last form, back to the second.
    find.forward = 0;
    ASSERT_EQ(d.list.FindText(d.dc, find), 1);
    EXPECT_EQ(d.list.GetCurrentForm(), b);

    // Only the current form, and texts that are not there.
    const struct {
        const char* text;
        int mode;
        int found;
    } cases[] = {
        {"单价", 1, 0},  // in the first form only
        {"合计", 1, 0},  // the active unit itself is passed over
        {"没有", 0, 0},
        // The trail byte of 单 (B5 A5) and the lead of 价 (BC DB) are no character.
        {"\xA5\xBC", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(d.list.FindText(d.dc, FormFindRequest{k.text, k.mode, 1}), k.found);
        EXPECT_EQ(d.list.GetCurrentForm(), b);
    }
}

int Int(const BYTE* at) { return int(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24); }

void Bind(CTableForm* form, int unit, const char* name)
{
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName = name;
    UnitAt(form, unit)->SetBinding(field);
}

TEST(FormList, TableSummaryRecordLayout)
{
    TestDocument d;
    BYTE record[kTableSummarySize];
    std::memset(record, 0xCC, sizeof record);
    EXPECT_TRUE(d.list.BuildTableSummary(record).empty());
    EXPECT_EQ(Int(record), 0);
    EXPECT_EQ(record[kTableSummarySize - 1], 0);

    CTableForm* a = d.AddForm(1, 3);
    CTableForm* b = d.AddForm(1, 2);
    // 33 Chinese characters: 66 bytes, more than the name field holds.
    CString longName;
    for (int i = 0; i < 33; ++i)
        longName += "名";
    Bind(a, 0, "编号");
    Bind(a, 1, longName.GetString());
    Bind(b, 0, longName.GetString());
    Bind(b, 1, "编号");
    d.list.DocumentText(15) = "D15 text";
    d.list.DocumentText(16) = CString('x', 201); // too long: left out

    const std::vector<BYTE> blob = d.list.BuildTableSummary(record);
    EXPECT_EQ(Int(record + 0), 4);
    EXPECT_EQ(Int(record + 4), int(blob.size()));
    EXPECT_FALSE(blob.empty());
    EXPECT_EQ(Int(record + 8), 1);  // no form binds a field twice
    EXPECT_EQ(Int(record + 12), 0); // but the forms share names
    EXPECT_EQ(Int(record + 16), 0);
    // The first duplicate in sorted order, cut to 32 whole characters.
    const CString dup(reinterpret_cast<const char*>(record + 20));
    EXPECT_EQ(dup, std::strcmp("编号", longName.GetString()) < 0 ? CString("编号") : longName.Left(64));
    EXPECT_LE(dup.GetLength(), 64);
    EXPECT_EQ(dup.GetLength() % 2, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 85), "D15 text");
    EXPECT_EQ(record[586], 0);

    // Two units of one form bound to the same field clear the form flag.
    Bind(a, 2, "编号");
    d.list.BuildTableSummary(record);
    EXPECT_EQ(Int(record + 0), 5);
    EXPECT_EQ(Int(record + 8), 0);

    // As a view item's fields: every bound unit with a source.
    BYTE view[kTableSummarySize];
    const std::vector<BYTE> viewBlob = d.list.BuildViewSummary(view);
    EXPECT_EQ(Int(view), 5);
    EXPECT_EQ(Int(view + 4), int(viewBlob.size()));
    EXPECT_EQ(viewBlob[0], 0); // no generator text without a form bound to records
}

} // namespace
