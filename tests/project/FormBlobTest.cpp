// Item blobs built from a document's forms and loaded back, and the lookups
// of a table's fields in its blob.
#include "calc/ExceptionText.h"
#include "project/ZarnDoc.h"
#include "grid/TableFieldDefs.h"
#include "grid/TableForm.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringList.h"
#include "platform/core/StringTable.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/grid/FormTestSupport.h"
#include "units/FieldType.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;
// Kinds that Show passes to CategoryOfKind and OpenItemByName. The kind also decides the tail of
// the blob: Build appends a field part for a table or a view and none for an event.
constexpr DWORD kTable = 0x0000, kView = 0x1000, kEvent = 0x3000;

// A form that plays a page header: its units never define fields.
class PageHeaderForm : public CTableForm {
public:
    using CTableForm::CTableForm;
    int IsPageHeader() const override { return 1; }
};

// A project document with a window for its forms, showing one design item.
class BlobDocument {
public:
    // The window and the document are tied together both ways before a form is added: the form
    // list needs its view, and AddForm builds its forms on this window and DC.
    BlobDocument()
    {
        dc = wnd.GetDC();
        wnd.doc = &doc;
        doc.GetFormList().SetView(&wnd);
    }
    ~BlobDocument()
    {
        // The shown item is dropped while the window and its DC still exist; the DC is released
        // only after that.
        doc.ResetCurrentItem();
        wnd.ReleaseDC(dc);
    }
    // Adds the item with the blob to its category and shows it.
    bool Show(const char* name, DWORD kind, const Bytes& blob = Bytes())
    {
        // An empty vector goes in as null with size 0, so the item is stored without a blob and
        // opens with no forms. The item must be in its category before it can be opened by name.
        doc.CategoryOfKind(kind)->Add(G(name), blob.empty() ? nullptr : blob.data(), DWORD(blob.size()), kind,
                                      CString(), CString(), 0);
        return doc.OpenItemByName(G(name), kind) == 1;
    }
    // Without a form argument a plain CTableForm is made. A given form, such as the page header,
    // must have been built on this window and DC.
    CTableForm* AddForm(int rows, int columns, CTableForm* form = nullptr)
    {
        if (!form)
            form = new CTableForm(&wnd, dc, 1.0f);
        // The list picks the place and returns it, so the origin can only be set after the
        // insertion. The height of rows * 30 matches the 30 handed to BuildLattice: 10 rows take
        // 300.
        const POINT at = doc.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, rows * 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so don't
        // compile in a function that returns one. The counts go by address, but they are this
        // method's own copies, so the caller's values stay as they are.
        EXPECT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
        return form;
    }
    // Copies the block that BuildFormBlob allocates into a vector and frees it here with
    // std::free, so no test has to own it. An empty result stands for "no blob".
    Bytes Build()
    {
        DWORD size = 0;
        void* block = doc.BuildFormBlob(&size);
        const auto* bytes = static_cast<const BYTE*>(block);
        // With a null block the range is empty whatever size says, so the null pointer is never
        // read.
        Bytes out(bytes, bytes + (block ? size : 0));
        std::free(block);
        return out;
    }

    // Members are destroyed in reverse order, so the window, declared first, outlives the document
    // whose form list points at it.
    FormWindow wnd{800, 600};
    CDC* dc = nullptr;
    CZarnDoc doc;
    MessageRecorder messages;
};

// The offset of the first run of these 32-bit little-endian words.
size_t FindWordRun(const Bytes& bytes, std::initializer_list<int> words)
{
    // Spells each word out low byte first, as the blob holds it: 300 becomes 2C 01 00 00. The cast
    // to unsigned keeps the shift well defined for negative words.
    std::vector<BYTE> pattern;
    for (int w : words)
        for (int i = 0; i < 4; ++i)
            pattern.push_back(BYTE(unsigned(w) >> (8 * i)));
    // Only the first match is returned, so a caller should pass enough words in a row to make a
    // chance match earlier in the blob unlikely.
    const auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    return at == bytes.end() ? std::string::npos : size_t(at - bytes.begin());
}

// Gives the n-th unit a new field that defines a table column, and returns its definition so that
// the caller can set more attributes in place. The second constructor argument matters:
// CustomerTable passes 0 there for a binding that defines nothing.
FieldDefinition& Bind(CTableForm* form, int n, const char* name, int number)
{
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName = G(name);
    field->Definition().fieldNumber = number;
    NthUnit(form, n)->SetBinding(field);
    return field->Definition();
}

// Every unit of the form holds text, so it defines no field.
void FillTexts(CTableForm* form, int units)
{
    // Callers may fill fewer units than the form has; each unit left empty then counts as a
    // default field, which is how a test sets an exact field count.
    for (int i = 0; i < units; ++i)
        SetNthUnitText(form, i, "x");
}

// The header is returned by value, so a temporary blob will do, as in PartHeader(d.Build()). A
// caller that asks for the archive pointer keeps its blob in a variable for as long as it reads
// there.
FieldDefHeader PartHeader(const Bytes& blob, const BYTE** archive = nullptr)
{
    FieldDefHeader header;
    const BYTE* at = LocateFieldDefs(blob.data(), blob.size(), &header);
    if (archive)
        *archive = at;
    return header;
}

// Keeps the order and the number of the texts, so one comparison of vectors checks both along with
// the contents.
std::vector<std::string> Utf8(const CStringArray& texts)
{
    std::vector<std::string> out;
    for (int i = 0; i < texts.GetSize(); ++i)
        out.push_back(U(texts[i]));
    return out;
}

// The part of an item without fields: a table's two headers say that its
// numbers and names are unique; a view's are all zero.
Bytes EmptyPart(bool table)
{
    // The two headers stand back to back because without fields there is no archive between them.
    // Both are filled alike, since the second repeats the first.
    Bytes part(2 * kFieldDefHeaderBytes, 0);
    if (table)
        for (size_t header : {size_t(0), size_t(kFieldDefHeaderBytes)})
            part[header + 8] = part[header + 12] = 1;
    return part;
}

// What the form list stores alone, as the head of the item's blob.
Bytes ImageOf(CZarnDoc& doc)
{
    CMemFile file(1024);
    CArchive ar(&file, CArchive::store);
    // The archive is made by hand here, so the document has to be set by hand too, before the
    // forms are stored.
    ar.m_pDocument = &doc;
    EXPECT_EQ(doc.SerializeFormList(ar, 0, 0), 1);
    // Closing flushes the archive's buffer into the memory file; taken earlier, the bytes could
    // lack their tail.
    ar.Close();
    return TakeBytes(file);
}

// A table with a field of every source a unit can give, and one unit of each
// kind that gives none.
Bytes CustomerTable(BlobDocument& d, int* defaultNode)
{
    // Builds the sample that three tests share. Of the eight units in its two forms, three give a
    // field: units 0, 1 and 3 of the first form. Tests that compare names, sizes or order rely on
    // exactly these.
    EXPECT_TRUE(d.Show("客户", kTable));
    CTableForm* form = d.AddForm(1, 6);
    // Number 101 is bound ahead of number 100, so the expected order, with 名称 before 价格, can only
    // come from sorting by number and not from the order of the units.
    FieldDefinition& price = Bind(form, 0, "价格", 101);
    price.fieldKind = 8;
    price.length = 8;
    price.flag2 = 0; // must be filled
    price.flag3 = 1; // primary key
    // The three texts come back as one group of three in the texts output of GetTableFieldDefs.
    price.textG = "g";
    price.textH = "h";
    price.textI = "i";
    FieldDefinition& name = Bind(form, 1, "名称", 100);
    name.length = 30;
    name.format = "@@@";
    name.placeholder = '#';
    name.autoUser = 1;
    // Comes back as the listEditable value of this field, which is the only one of the three with
    // a 1 there.
    name.flag1 = 1;
    // The order counts: 甲 is expected at the head of the list that is read back and 乙 at its tail.
    NthUnit(form, 1)->GetBinding()->InputList().AddTail(G("甲"));
    NthUnit(form, 1)->GetBinding()->InputList().AddTail(G("乙"));
    SetNthUnitText(form, 2, "备注");                      // text without binding
    // The unit's node index is handed out because the default field has no name of its own: the
    // tests expect the index, written as a decimal number, as its name.
    NthUnit(form, 3, defaultNode);                        // empty: a default field
    Bind(form, 4, "成员", 102);
    NthUnit(form, 4)->GetBinding()->SetUnionMember(0, 4); // a secondary union member
    NthUnit(form, 5)->SetBinding(new CUnitField(1, 0));   // a binding that is no definition
    // This form's first unit has a full definition and its second is empty, so both would count in
    // an ordinary form. The expected count of 3 shows that the page header keeps them out.
    CTableForm* header = d.AddForm(1, 2, new PageHeaderForm(&d.wnd, d.dc, 1.0f));
    Bind(header, 0, "页眉", 200);
    // Document text 15 ends up in the header as the validation rule and text 16 as the validation
    // text.
    d.doc.GetFormList().DocumentText(15) = G("[价格]>0");
    d.doc.GetFormList().DocumentText(16) = G("价格须为正");
    return d.Build();
}

// Takes the blob apart by lengths: the image's size comes from storing the forms alone, the
// archive's from the header, and the sum with both headers must be the whole blob, with no byte
// left over.
TEST(FormBlob, TableBlobIsTheImageThenHeaderArchiveHeader)
{
    BlobDocument d;
    int defaultNode = -1;
    const Bytes blob = CustomerTable(d, &defaultNode);
    // Guards the pointer arithmetic below, which steps back one header from the end of the blob.
    ASSERT_GT(blob.size(), 2u * kFieldDefHeaderBytes);

    // The image is what the form list stores alone.
    const Bytes image = ImageOf(d.doc);
    const size_t imageSize = image.size();
    const BYTE* archive = nullptr;
    const FieldDefHeader header = PartHeader(blob, &archive);
    ASSERT_NE(archive, nullptr);
    const size_t length = size_t(header.ArchiveLength());
    ASSERT_EQ(blob.size(), imageSize + 2 * kFieldDefHeaderBytes + length);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), blob.begin()));
    // The first header starts right after the image, the second ends the blob. The last one can be
    // reached from the blob's size alone, without knowing how long the image is.
    EXPECT_EQ(std::memcmp(blob.data() + imageSize, blob.data() + blob.size() - kFieldDefHeaderBytes,
                          kFieldDefHeaderBytes),
              0);
    EXPECT_EQ(header.FieldCount(), 3);
    EXPECT_EQ(header.NumbersUnique(), 1);
    EXPECT_EQ(header.NamesUnique(), 1);
    EXPECT_EQ(header.Overflowed(), 0);
    EXPECT_EQ(U(header.ValidationRule()), "[价格]>0");
    EXPECT_EQ(U(header.ValidationText()), "价格须为正");

    std::vector<CDaoFieldInfo> infos;
    // The archive does not tell its own extent here: the count and the length both come from the
    // header.
    ASSERT_TRUE(DecodeFieldDefs(header.FieldCount(), archive, UINT(length), &infos));
    ASSERT_EQ(infos.size(), 3u);
    const std::string defaultName = std::to_string(defaultNode);
    // The default field has size 50, while the bound ones keep the lengths that CustomerTable set.
    // The loop below indexes this table by infos, which the check above holds to three entries.
    const struct {
        std::string name;
        int daoType;
        LONG size;
        BOOL required;
    } expected[] = {
        {defaultName, FieldKindToDaoType(0), 50, FALSE}, // ordered by field number: the node index first
        {"名称", FieldKindToDaoType(0), 30, FALSE},
        {"价格", FieldKindToDaoType(8), 8, TRUE}, // a stored not-required 0
    };
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(U(infos[i].m_strName), expected[i].name) << i;
        EXPECT_EQ(infos[i].m_nType, expected[i].daoType) << i;
        EXPECT_EQ(infos[i].m_lSize, expected[i].size) << i;
        EXPECT_EQ(infos[i].m_bRequired, expected[i].required) << i;
    }
}

// Reads the same sample through the document by table name, which needs the blob stored in the
// table's item and not just built.
TEST(FormBlob, TableFieldDefsComeBackThroughTheDocument)
{
    BlobDocument d;
    int defaultNode = -1;
    const Bytes blob = CustomerTable(d, &defaultNode);
    // Show added the item without a blob, so it is replaced by one of the same name that carries
    // the built bytes.
    d.doc.GetTables().RemoveAt(0);
    d.doc.GetTables().Add(G("客户"), blob.data(), DWORD(blob.size()), kTable, CString(), CString(), 0);

    // The outputs are parallel arrays in field order, with two exceptions: the key arrays have one
    // entry for each primary-key field only, and texts has three for each field.
    CStringArray names, keyNames, texts, formats;
    CWordArray keyTypes, kinds, placeholders, listEditable, primaryKeys, autoUsers;
    CDWordArray keySizes, sizes;
    CPtrArray valueLists;
    ASSERT_EQ(d.doc.GetTableFieldDefs(G("客户"), &names, &keyNames, &keyTypes, &keySizes, &sizes, &kinds, &texts,
                                      &formats, &placeholders, &valueLists, &listEditable, &primaryKeys, &autoUsers),
              1);
    const std::string defaultName = std::to_string(defaultNode);
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{defaultName, "名称", "价格"}));
    EXPECT_EQ(Utf8(keyNames), (std::vector<std::string>{"价格"}));
    ASSERT_EQ(keyTypes.GetSize(), 1);
    // The key type is given as a DAO type, while the kinds output keeps the field kind itself, 8
    // for the same field.
    EXPECT_EQ(keyTypes[0], WORD(FieldKindToDaoType(8)));
    ASSERT_EQ(keySizes.GetSize(), 1);
    EXPECT_EQ(keySizes[0], 8u);
    // Field i has its texts at 3 * i to 3 * i + 2. 价格 is field 2, so its g, h and i stand at 6 to
    // 8 after six empty ones.
    EXPECT_EQ(Utf8(texts), (std::vector<std::string>{"", "", "", "", "", "", "g", "h", "i"}));
    EXPECT_EQ(Utf8(formats), (std::vector<std::string>{"", "@@@", ""}));
    const struct {
        DWORD size;
        WORD kind, placeholder, listEditable, primaryKey, autoUser;
    } fields[] = {{50, 0, '_', 0, 0, 0}, {30, 0, '#', 1, 0, 1}, {8, 8, '_', 0, 1, 0}};
    ASSERT_EQ(valueLists.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sizes[i], fields[i].size) << i;
        EXPECT_EQ(kinds[i], fields[i].kind) << i;
        EXPECT_EQ(placeholders[i], fields[i].placeholder) << i;
        EXPECT_EQ(listEditable[i], fields[i].listEditable) << i;
        EXPECT_EQ(primaryKeys[i], fields[i].primaryKey) << i;
        EXPECT_EQ(autoUsers[i], fields[i].autoUser) << i;
    }
    // A field without input values gives a null entry, so the list array still has one entry for
    // each field.
    EXPECT_EQ(valueLists[0], nullptr);
    EXPECT_EQ(valueLists[2], nullptr);
    auto* list = static_cast<CStringList*>(valueLists[1]);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(U(list->GetHead()), "甲");
    EXPECT_EQ(U(list->GetTail()), "乙");
    // The caller owns the lists: a CPtrArray holds bare pointers and frees nothing they point to.
    delete list;

    // Only the given outputs are filled; the others may be left out.
    CStringArray onlyNames;
    EXPECT_EQ(d.doc.GetTableFieldDefs(G("客户"), &onlyNames, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(onlyNames.GetSize(), 3);
    EXPECT_EQ(d.doc.GetTableFieldDefs(G("没有"), &onlyNames, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
}

// A query passes when each given field is found in the table's blob with the same type and size.
// The table may have more fields than are asked for, as the case with one field shows.
TEST(FormBlob, TableHasFieldsOnlyWhenNameTypeAndSizeAllMatch)
{
    BlobDocument d;
    int defaultNode = -1;
    const Bytes blob = CustomerTable(d, &defaultNode);
    // The same blob serves under a second table name, so the lookup goes by the item's name. 空表 is
    // an item that exists but has no blob to search.
    d.doc.GetTables().Add(G("订单"), blob.data(), DWORD(blob.size()), kTable, CString(), CString(), 0);
    d.doc.GetTables().Add(G("空表"), nullptr, 0, kTable, CString(), CString(), 0);
    const WORD text = WORD(FieldKindToDaoType(0)), money = WORD(FieldKindToDaoType(8));
    // Two cases pin the limits: an empty query is false although nothing in it mismatches, and a
    // name without a type and size beside it is false as well.
    const struct {
        const char* what;
        const char* table;
        std::vector<const char*> names;
        std::vector<WORD> types;
        std::vector<DWORD> sizes;
        BOOL expected;
    } cases[] = {
        {"both fields", "订单", {"名称", "价格"}, {text, money}, {30, 8}, TRUE},
        {"one field", "订单", {"价格"}, {money}, {8}, TRUE},
        {"other size", "订单", {"名称"}, {text}, {31}, FALSE},
        {"other type", "订单", {"价格"}, {text}, {8}, FALSE},
        {"one missing", "订单", {"名称", "地址"}, {text, text}, {30, 50}, FALSE},
        {"no field given", "订单", {}, {}, {}, FALSE},
        {"types missing", "订单", {"名称"}, {}, {}, FALSE},
        {"no such table", "没有", {"名称"}, {text}, {30}, FALSE},
        {"table without blob", "空表", {"名称"}, {text}, {30}, FALSE},
    };
    for (const auto& c : cases) {
        CStringArray names;
        CWordArray types;
        CDWordArray sizes;
        for (const char* n : c.names)
            names.Add(G(n));
        for (WORD t : c.types)
            types.Add(t);
        for (DWORD s : c.sizes)
            sizes.Add(s);
        EXPECT_EQ(d.doc.TableHasFields(G(c.table), names, types, sizes), c.expected) << c.what;
    }
}

TEST(FormBlob, TableWithoutFieldsHasTwoEmptyHeadersAndNoDefinitions)
{
    BlobDocument d;
    ASSERT_TRUE(d.Show("备忘", kTable));
    EXPECT_TRUE(d.Build().empty()); // no forms: no blob

    // All four units hold text, so none of them turns into a default field.
    FillTexts(d.AddForm(2, 2), 4);
    const Bytes blob = d.Build();
    // More than the two headers alone: the image of the form stands in front of them.
    ASSERT_GT(blob.size(), 1576u);
    // The comparison with EmptyPart makes 1576 the length of two headers, so one header takes 788
    // bytes.
    const Bytes part(blob.end() - 1576, blob.end());
    EXPECT_EQ(part, EmptyPart(true));
    d.doc.GetTables().RemoveAt(0);
    d.doc.GetTables().Add(G("备忘"), blob.data(), DWORD(blob.size()), kTable, CString(), CString(), 0);
    CStringArray names;
    // A table without fields returns 0, the same result as for an unknown table, so a caller can't
    // tell the two apart by it.
    EXPECT_EQ(d.doc.GetTableFieldDefs(G("备忘"), &names, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(names.GetSize(), 0);
}

// Field numbers are checked form by form; names across the whole table.
TEST(FormBlob, DuplicateNumbersWithinAFormAndNamesAcrossFormsAreFlagged)
{
    // The last three values are what the header must say. A repeated name is reported by its text;
    // a repeated number only clears its flag and leaves the text empty.
    const struct {
        const char* what;
        bool oneForm;
        const char* first;
        int firstNumber;
        const char* second;
        int secondNumber;
        int numbersUnique, namesUnique;
        const char* duplicate;
    } cases[] = {
        {"distinct", false, "数量", 100, "单价", 101, 1, 1, ""},
        {"same number in two forms", false, "数量", 100, "单价", 100, 1, 1, ""},
        {"same number in one form", true, "数量", 100, "单价", 100, 0, 1, ""},
        {"same name", false, "数量", 100, "数量", 101, 1, 0, "数量"},
        {"same both in one form", true, "数量", 100, "数量", 100, 0, 0, "数量"},
    };
    for (const auto& c : cases) {
        // A new document for each case, so no form or name of an earlier case can count as a
        // duplicate.
        BlobDocument d;
        ASSERT_TRUE(d.Show("明细", kTable));
        CTableForm* a = d.AddForm(1, c.oneForm ? 2 : 1);
        Bind(a, 0, c.first, c.firstNumber);
        if (c.oneForm)
            Bind(a, 1, c.second, c.secondNumber);
        else
            Bind(d.AddForm(1, 1), 0, c.second, c.secondNumber);
        const FieldDefHeader header = PartHeader(d.Build());
        // Duplicates are flagged but not dropped: both fields stay in the count.
        EXPECT_EQ(header.FieldCount(), 2) << c.what;
        EXPECT_EQ(header.NumbersUnique(), c.numbersUnique) << c.what;
        EXPECT_EQ(header.NamesUnique(), c.namesUnique) << c.what;
        EXPECT_EQ(U(header.DuplicateName()), c.duplicate) << c.what;
    }
}

// Each form's records are kept whole, so the count always matches the records.
TEST(FormBlob, CollectionStopsAfterTheFormThatReaches256Fields)
{
    // The wide form gives 10 * columns - texts fields and the last form one more: 260 - 6 + 1 =
    // 255 and 260 - 5 + 1 = 256. With 30 columns the wide form alone gives 300, so the last form
    // is not reached.
    const struct {
        const char* what;
        int columns, texts; // of a form of 10 rows of units, the first ones holding text
        int count, overflowed;
        bool lastFormListed;
    } cases[] = {
        {"255 fields", 26, 6, 255, 0, true},
        {"256 reached by the last form", 26, 5, 256, 1, true},
        {"300 in one form", 30, 0, 300, 1, false},
    };
    for (const auto& c : cases) {
        BlobDocument d;
        ASSERT_TRUE(d.Show("宽表", kTable));
        // A first form that adds no field at all; the collection has to go on past it.
        FillTexts(d.AddForm(1, 5), 5);
        FillTexts(d.AddForm(10, c.columns), c.texts);
        // The marker for the last form: its name is among the records only if the collection got
        // this far.
        Bind(d.AddForm(1, 1), 0, "尾", 9999);
        const Bytes blob = d.Build();
        const BYTE* archive = nullptr;
        // The overflow flag is set on reaching 256, not on passing it: 255 leaves it at 0.
        const FieldDefHeader header = PartHeader(blob, &archive);
        EXPECT_EQ(header.Overflowed(), c.overflowed) << c.what;
        EXPECT_EQ(header.FieldCount(), c.count) << c.what;
        std::vector<TableFieldRecord> records;
        // Reading exactly FieldCount records must succeed, so the count may not be capped at 256
        // when 300 records were written.
        ASSERT_TRUE(ReadTableFieldRecords(header.FieldCount(), archive, UINT(header.ArchiveLength()), &records))
            << c.what;
        EXPECT_EQ(U(records.back().name) == "尾", c.lastFormListed) << c.what;
    }
}

TEST(FormBlob, BlobLoadsBackInPlaceAndBuildsTheSameBytes)
{
    BlobDocument d;
    ASSERT_TRUE(d.Show("客户", kTable));
    CTableForm* form = d.AddForm(1, 3);
    Bind(form, 0, "编号", 7).length = 12;
    SetNthUnitText(form, 1, "说明");
    const Bytes original = d.Build();
    ASSERT_FALSE(original.empty());

    BlobDocument loaded;
    // Loaded from a copy, so that a write into the block would show up against the original.
    Bytes block = original;
    ASSERT_EQ(loaded.doc.LoadFormFromBlob(block.data(), DWORD(block.size()), 1, 0), 1);
    EXPECT_EQ(block, original); // read in place, never written
    EXPECT_EQ(loaded.doc.GetFormList().GetCount(), 1);
    EXPECT_EQ(loaded.doc.m_pActiveForm, loaded.doc.GetFormList().GetFormAt(0));

    // Shown as the table again, the forms give the same blob.
    BlobDocument again;
    // Opening the item by name gives it the table kind, which the direct load above does not set
    // up. Build needs that kind to append the field part again.
    ASSERT_TRUE(again.Show("客户", kTable, original));
    EXPECT_EQ(again.Build(), original);
    EXPECT_TRUE(again.messages.boxes.empty());

    // A null or empty block empties the item and succeeds.
    for (const BYTE* nothing : {static_cast<const BYTE*>(nullptr), original.data()}) {
        EXPECT_EQ(again.doc.LoadFormFromBlob(nothing, 0, 0, 0), 1);
        EXPECT_TRUE(again.doc.GetFormList().IsEmpty());
        EXPECT_EQ(again.doc.m_pActiveForm, nullptr);
        EXPECT_EQ(again.doc.GetItemKindFlags(), CZarnDoc::KIND_NONE);
        // Fills the item again, so the second pass also starts from a form that has to go away.
        ASSERT_TRUE(again.Show("客户", kTable, original));
    }
}

TEST(FormBlob, DamagedBlobsFailWithoutCrashing)
{
    BlobDocument d;
    ASSERT_TRUE(d.Show("客户", kTable));
    CTableForm* form = d.AddForm(2, 2);
    Bind(form, 0, "编号", 7);
    SetNthUnitText(form, 1, "说明");
    const Bytes blob = d.Build();
    ASSERT_FALSE(blob.empty());
    // The image is what remains of the blob without the two headers and the archive between them.
    const size_t image = blob.size() - 2 * kFieldDefHeaderBytes - size_t(PartHeader(blob).ArchiveLength());

    // One document takes all the broken blobs in turn, so each failed load must leave it fit for
    // the next.
    BlobDocument target;
    // A cut in the forms tells that the end came early.
    ASSERT_EQ(target.doc.LoadFormFromBlob(blob.data(), DWORD(image / 2), 1, 0), 0);
    ASSERT_EQ(target.messages.boxes.size(), 1u);
    EXPECT_EQ(target.messages.boxes[0].text, LoadStringById(455));
    // Every cut inside the image fails and leaves no forms behind.
    for (size_t n = 1; n < image; n += (n < 200 ? 1 : 7)) {
        // The copy has exactly n bytes, so a read past the cut also leaves the vector's contents.
        Bytes cut(blob.begin(), blob.begin() + long(n));
        EXPECT_EQ(target.doc.LoadFormFromBlob(cut.data(), DWORD(n), 1, 0), 0) << n;
        EXPECT_TRUE(target.doc.GetFormList().IsEmpty()) << n;
        EXPECT_EQ(target.doc.m_pActiveForm, nullptr) << n;
    }
    // Flipped bits anywhere either load or fail, and never crash.
    for (size_t at = 0; at < blob.size(); at += 3) {
        Bytes bad = blob;
        bad[at] ^= BYTE(1u << (at % 8));
        const int result = target.doc.LoadFormFromBlob(bad.data(), DWORD(bad.size()), 1, 0);
        // Either result is allowed, since a flipped bit may just change a stored value. Only a
        // failed load is held to leaving no forms.
        EXPECT_TRUE(result == 0 || result == 1);
        if (!result) {
            EXPECT_TRUE(target.doc.GetFormList().IsEmpty()) << at;
        }
    }
    EXPECT_FALSE(target.messages.boxes.empty()); // the failures were told
}

// OLE items are stored in a layout this program cannot read: an item whose
// form holds one is refused with the file-format message, not as an
// unknown class.
TEST(FormBlob, AUnitHoldingAnOleItemIsRefusedAsAForeignFile)
{
    BlobDocument d;
    ASSERT_TRUE(d.Show("客户", kTable));
    CTableForm* form = d.AddForm(2, 2);
    SetNthUnitText(form, 0, "说明");
    Bytes blob = d.Build();
    // The node block's five words, then the node records, then the first
    // unit's class word and its item word.
    const int nodeSlots = form->GetNodeSlotsInUse();
    // These five words are known from the live form, so the node block can be found without
    // knowing what is stored ahead of it.
    const size_t nodes = FindWordRun(blob, {form->GetNodeCount(), form->GetTopLeftNode(),
                                            form->GetBottomRightNode(), form->GetActiveNode(), nodeSlots});
    ASSERT_NE(nodes, std::string::npos);
    // Skips the five words (20 bytes), 116 bytes for each node slot and the class word (4 bytes).
    // With 10 slots that would be nodes + 1184.
    const size_t itemWord = nodes + 20 + size_t(nodeSlots) * 116 + 4;
    // Proves that the offset hits a zero word before it is changed; if the layout shifts, the test
    // stops here and does not damage some other value.
    ASSERT_EQ(std::memcmp(blob.data() + itemWord, "\0\0\0\0", 4), 0);
    // Sets the low byte, which turns the little-endian item word from 0 into 1.
    blob[itemWord] = 1;

    BlobDocument target;
    EXPECT_EQ(target.doc.LoadFormFromBlob(blob.data(), DWORD(blob.size()), 1, 0), 0);
    ASSERT_EQ(target.messages.boxes.size(), 1u);
    EXPECT_EQ(U(target.messages.boxes[0].text), U(LoadStringById(117)));
    EXPECT_TRUE(target.doc.GetFormList().IsEmpty());
}

// Compares the blob with the image stored alone. Whatever follows the image is the field part, and
// for the statistics and event kinds nothing may follow.
TEST(FormBlob, OnlyTablesAndViewsHaveAFieldPart)
{
    const struct {
        const char* what;
        DWORD kind;
        Bytes part;
    } cases[] = {{"table", kTable, EmptyPart(true)},
                 {"view", kView, EmptyPart(false)},
                 {"statistics", 0x2100, {}},
                 {"event", kEvent, {}}};
    for (const auto& c : cases) {
        BlobDocument d;
        ASSERT_TRUE(d.Show("项", c.kind)) << c.what;
        // A single text unit defines no field, so the part of a table or view is just its two
        // headers and can be written down in advance.
        FillTexts(d.AddForm(1, 1), 1);
        const Bytes blob = d.Build();
        const Bytes image = ImageOf(d.doc);
        ASSERT_EQ(blob.size(), image.size() + c.part.size()) << c.what;
        EXPECT_TRUE(std::equal(image.begin(), image.end(), blob.begin())) << c.what;
        EXPECT_EQ(Bytes(blob.begin() + long(image.size()), blob.end()), c.part) << c.what;
    }
}

// A memory file whose first writes stop half-way with a full disk.
class FlakyFile : public CMemFile {
public:
    explicit FlakyFile(int failures) : m_failures(failures) {}
    void Write(const void* buffer, UINT count) override
    {
        // A write of one byte goes through whole, as half of it would be nothing. Of 1000 bytes,
        // 500 are written before the exception, so the file is left with a partial image.
        if (m_failures > 0 && count > 1) {
            // Counted down before the throw, so that a retry meets one failure less and gets
            // through in the end.
            --m_failures;
            CMemFile::Write(buffer, count / 2);
            AfxThrowFileException(CFileException::diskFull);
        }
        CMemFile::Write(buffer, count);
    }

private:
    int m_failures;
};

TEST(FormBlob, StoringRetriesAFailedWriteFromTheImageStart)
{
    BlobDocument d;
    ASSERT_TRUE(d.Show("客户", kTable));
    Bind(d.AddForm(2, 2), 0, "编号", 1);
    // Stored through a file that doesn't fail, as the measure for the retried ones.
    const Bytes image = ImageOf(d.doc);
    const struct {
        const char* what;
        std::vector<int> answers; // to the boxes in turn
        int failures;
        int result;
    } cases[] = {
        {"retry once", {IDRETRY}, 1, 1},
        {"retry twice", {IDRETRY, IDRETRY}, 2, 1},
        {"cancel", {IDCANCEL}, 1, 0},
    };
    for (const auto& c : cases) {
        std::vector<MessageBoxRequest> boxes;
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            boxes.push_back(r);
            // A box beyond the planned answers gets IDCANCEL, which ends the retries; the count
            // check below then reports it.
            return boxes.size() <= c.answers.size() ? c.answers[boxes.size() - 1] : IDCANCEL;
        });
        FlakyFile file(c.failures);
        int result = -1;
        {
            // The archive has its own scope, so it is gone before the file's bytes are taken.
            CArchive ar(&file, CArchive::store);
            result = d.doc.SerializeFormList(ar, 0, 0);
            // Abort drops what is still in the archive's buffer. The comparison below therefore
            // also demands that SerializeFormList has flushed the image itself before returning 1.
            ar.Abort();
        }
        // Restored before the checks: the handler refers to locals of this pass, and a failing
        // ASSERT leaves the test at once.
        SetMessageBoxHandler(previous);
        EXPECT_EQ(result, c.result) << c.what;
        ASSERT_EQ(boxes.size(), c.answers.size()) << c.what;
        for (const MessageBoxRequest& box : boxes) {
            // The low four bits of the type hold the set of buttons; the mask leaves out the icon
            // and other flags.
            EXPECT_EQ(box.type & 0xF, MB_RETRYCANCEL) << c.what;
            EXPECT_FALSE(box.text.IsEmpty()) << c.what;
        }
        if (c.result) {
            EXPECT_EQ(TakeBytes(file), image) << c.what; // no half image in front
        }
    }
}

TEST(FormBlob, ArchiveCausesHaveTheirTextsAndOthersNone)
{
    // A null text stands for string 455, and an empty one for a cause with no message. Cause 8
    // lies beyond the known ones and must be treated like none.
    const struct {
        int cause;
        const char* text;
    } cases[] = {
        {CArchiveException::none, ""},
        {CArchiveException::generic, "文档序列化未知错误。"},
        {CArchiveException::readOnly, "试图写只读文档。"},
        {CArchiveException::endOfFile, nullptr}, // string 455, with its line break
        {CArchiveException::writeOnly, "试图读只写文档。"},
        {CArchiveException::badIndex, "错误的文件格式。"},
        {CArchiveException::badClass, "序列化错误：对象类型错误。"},
        {CArchiveException::badSchema, "序列化错误：类的版本不对。"},
        {8, ""},
    };
    for (const auto& c : cases) {
        // A new recorder for each cause, so the box count below covers this call alone. A box is
        // expected exactly when there is a text to show.
        MessageRecorder messages;
        CArchiveException e(c.cause);
        const CString expected = c.text ? G(c.text) : LoadStringById(455);
        EXPECT_EQ(U(GetArchiveExceptionText(&e, TRUE)), U(expected)) << c.cause;
        EXPECT_EQ(messages.boxes.size(), expected.IsEmpty() ? 0u : 1u) << c.cause;
    }
    // If string 455 were empty, the endOfFile case would pass with no text and no box; this check
    // rules that out.
    EXPECT_FALSE(LoadStringById(455).IsEmpty());
}

TEST(FormBlob, EventUnitsTakeTheEventNameAndOperation)
{
    BlobDocument d;
    ASSERT_TRUE(d.Show("入库", kEvent));
    CTableForm* form = d.AddForm(1, 2);
    // A value to be overwritten, so that the check can tell a replaced text from one that was
    // merely filled in.
    Bind(form, 0, "数量", 1).textA = "old";
    d.doc.GetFormList().m_strText2 = G("添加事件");
    d.doc.GetFormList().DocumentText(10) = G("入库单");
    // Building is what writes the two texts into the bound definitions of the live form, so they
    // are read only afterwards.
    ASSERT_FALSE(d.Build().empty());
    const FieldDefinition& def = NthUnit(form, 0)->GetBinding()->Definition();
    EXPECT_EQ(U(def.textA), "添加事件");
    EXPECT_EQ(U(def.textB), "入库单");
    // The unit without a binding is passed over and not given one.
    EXPECT_EQ(NthUnit(form, 1)->GetBinding(), nullptr);
}

} // namespace
