// The form list's pasting, finding and whole-list services.
#include "calc/MsgBatch.h"
#include "grid/TableFieldDefs.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/OleDataObject.h"
#include "tests/grid/TablesFileSupport.h"
#include "tests/units/GbkLiterals.h"
#include "units/OptionButtonUnit.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QMimeData>

#include <cstring>
#include <string>

namespace {

// What copying a form puts on the clipboard: the form's own serialization.
Bytes CopyOfForm(CTableForm* form)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        form->Serialize(ar, 0, nullptr, nullptr);
        ar.Close();
    }
    return TakeBytes(file);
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
    SetNthUnitText(source, 0, "编号");
    SetNthUnitText(source, 4, "amount");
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

    // An id in use is not taken twice.
    CTableForm* again = d.list.PasteForm(d.dc, nullptr, format, FORM_INSERT_AFTER, 1, copy.data(), int(copy.size()), 7, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFormId(), 2);

    // Every form's unit selection goes at once.
    source->ToggleUnitSelection(0);
    again->ToggleUnitSelection(0);
    ASSERT_TRUE(source->HasUnitSelection() && again->HasUnitSelection());
    d.list.ClearAllSelections(d.dc);
    EXPECT_FALSE(source->HasUnitSelection());
    EXPECT_FALSE(again->HasUnitSelection());
}

TEST(FormListPaste, ADamagedOrForeignBlockChangesNothing)
{
    TestDocument d;
    CTableForm* first = d.AddForm(2, 2);
    SetNthUnitText(first, 0, "x");
    const Bytes copy = CopyOfForm(first);
    const UINT table = FormatOf(302);

    Bytes badLink = copy;
    // The first node's right link, past the version block and the form's words.
    const size_t nodes = FindWords(copy, {16, 16});
    ASSERT_NE(nodes, std::string::npos);
    Put32(badLink, nodes + 32, 999);
    Bytes hugeCount = copy;
    Put32(hugeCount, nodes - 4, 0x7FFFFFFF);
    // The first node shown 16,645,938 pixels right of where it is stored.
    Bytes farShown = copy;
    Put32(farShown, nodes + 16, 16645938);
    // A form without nodes: the words before the records say 0 nodes, 0 slots.
    Bytes noNodes(copy.begin(), copy.begin() + long(nodes));
    for (size_t w : {nodes - 20, nodes - 4})
        Put32(noNodes, w, 0);
    for (int i = 0; i < 8; ++i) // unions, reserved words, buttons
        noNodes.insert(noNodes.end(), 4, 0);
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut short", Bytes(copy.begin(), copy.begin() + long(copy.size() / 2))},
        {"one byte", Bytes(1, 0)},
        {"a link out of the form", badLink},
        {"a node count beyond the block", hugeCount},
        {"a display position far from the stored one", farShown},
        {"no nodes", noNodes},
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
    CString GetRecordSourceText() const override { return "SELECT * FROM orders"; }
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
    EXPECT_EQ(d.list.GetLastFormSourceText(), CString("SELECT * FROM orders"));
}

TEST(FormList, FindTextMakesTheFormThatHoldsItCurrent)
{
    TestDocument d;
    CTableForm* a = d.AddForm(1, 2);
    CTableForm* b = d.AddForm(2, 2);
    CTableForm* c = d.AddForm(1, 1);
    SetNthUnitText(a, 0, "单价");
    SetNthUnitText(b, 3, "合计金额");
    SetNthUnitText(c, 0, "金额");
    d.list.ActivateForm(d.dc, a, 1);

    FormFindRequest find{Gbk("金额"), 0, 1};
    ASSERT_EQ(d.list.FindText(d.dc, find), 1);
    EXPECT_EQ(d.list.GetCurrentForm(), b);
    EXPECT_EQ(d.doc.m_pActiveForm, b);
    EXPECT_EQ(b->GetActiveUnit(), NthUnit(b, 3));
    EXPECT_TRUE(b->IsFocused());
    EXPECT_FALSE(a->IsFocused());
    // Find next goes on past the unit found.
    ASSERT_EQ(d.list.FindText(d.dc, find), 1);
    EXPECT_EQ(d.list.GetCurrentForm(), c);
    // Upwards from the caret behind the match: the same match first, with
    // the caret at its start, then back to the second form.
    find.forward = 0;
    ASSERT_EQ(d.list.FindText(d.dc, find), 1);
    EXPECT_EQ(d.list.GetCurrentForm(), c);
    EXPECT_EQ(c->GetActiveUnit()->GetCaretOffset(), 0);
    ASSERT_EQ(d.list.FindText(d.dc, find), 1);
    EXPECT_EQ(d.list.GetCurrentForm(), b);

    // Only the current form, and texts that are not there.
    const struct {
        CString text;
        int mode;
        int forward;
    } cases[] = {
        {Gbk("单价"), 1, 1}, // in the first form only
        {Gbk("合计"), 1, 1}, // before the active unit's caret
        {Gbk("没有"), 0, 1},
        // Back to the first form: the trail byte of 单 (B5 A5) and the lead
        // of 价 (BC DB) are no character.
        {"\xA5\xBC", 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text.GetString());
        EXPECT_EQ(d.list.FindText(d.dc, FormFindRequest{k.text, k.mode, k.forward}), 0);
        EXPECT_EQ(d.list.GetCurrentForm(), b);
    }
    EXPECT_EQ(d.list.FindText(d.dc, FormFindRequest{Gbk("单价"), 0, 0}), 1);
    EXPECT_EQ(d.list.GetCurrentForm(), a);
}

// A form whose formulas fail; it notes how many forms the list held meanwhile.
class FailingFormulasForm : public CTableForm {
public:
    using CTableForm::CTableForm;
    int SetFormulaCalculations(int* errorShown, int) override
    {
        seen = list->GetCount();
        sawCurrent = list->GetCurrentForm() == this;
        *errorShown = 1;
        return 0;
    }
    CFormList* list = nullptr;
    int seen = -1;
    bool sawCurrent = false;
};

TEST(FormList, CheckFormulasTitlesTheErrorsOfTheItem)
{
    const struct {
        int kindWord;
        int formsSeen;
        const char* title;
    } cases[] = {
        {0x0000, 2, "数据表“客户”中的计算错误信息: "},
        {0x1200, 1, "视图“客户”中的计算错误信息: "},
        {0x2300, 1, "统计“客户”中的计算错误信息: "},
        {0x3000, 2, "事件“客户”中的计算错误信息: "},
        {0x5000, 2, "“客户”中的计算错误信息: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kindWord);
        TestDocument d;
        CTableForm* plain = d.AddForm(1, 1);
        auto* failing = new FailingFormulasForm(&d.wnd, d.dc, 1.0f);
        failing->list = &d.list;
        const POINT at = d.list.InsertForm(d.dc, failing, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 0);
        failing->SetOrigin(at.x, at.y);
        int rows = 1, columns = 1;
        ASSERT_EQ(failing->BuildLattice(&rows, &columns, 60, 30), 1);
        d.list.ActivateForm(d.dc, plain, 0);

        CMsgBatch batch;
        CMsgBatch::AddDetail(Gbk("[1] 公式错误"));
        d.list.CheckFormulas(1, c.kindWord, Gbk("客户"));
        EXPECT_EQ(failing->seen, c.formsSeen);
        EXPECT_EQ(failing->sawCurrent, c.formsSeen == 1);
        // The list is whole again, in its order, with its current form.
        EXPECT_EQ(d.list.GetCount(), 2);
        EXPECT_EQ(d.list.GetFormAt(1), failing);
        EXPECT_EQ(d.list.GetCurrentForm(), plain);
        ASSERT_EQ(CMsgBatch::GetDetails().GetSize(), 2);
        EXPECT_EQ(CMsgBatch::GetDetails()[0], Gbk(c.title));
    }
}

TEST(FormList, RedrawAllLinesDrawsTheLinesAgain)
{
    TestDocument d;
    d.AddForm(2, 2);
    CTableForm* b = d.AddForm(1, 3);
    const RECT all{0, 0, 800, 600};
    d.dc->FillSolidRect(&all, RGB(255, 255, 255));
    d.list.RedrawAllLines(d.dc);
    RECT r;
    b->GetFormRect(&r);
    EXPECT_EQ(d.wnd.Pixel(100, r.top), RGB(0, 0, 0));
    EXPECT_EQ(d.wnd.Pixel(100, 16), RGB(0, 0, 0));
    EXPECT_EQ(d.wnd.Pixel(100, 81), RGB(255, 255, 255));
}

int Int(const BYTE* at) { return int(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24); }

FieldDefinition& Bind(CTableForm* form, int unit, const CString& name, int number)
{
    auto* field = new CUnitField(1, 1);
    field->Definition().fieldName = name;
    field->Definition().fieldNumber = number;
    NthUnit(form, unit)->SetBinding(field);
    return field->Definition();
}

struct Entries {
    std::vector<std::string> names;
    int count = -1;
    int distinct = 1;
    std::vector<TableFieldRecord> records;
};

Entries ListEntries(CTableForm* form)
{
    Entries e;
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    for (const CString& name : form->ListFieldEntries(&ar, &e.count, &e.distinct))
        e.names.push_back(name.ToUtf8());
    ar.Close();
    const Bytes bytes = TakeBytes(file);
    EXPECT_TRUE(ReadTableFieldRecords(e.count, bytes.data(), UINT(bytes.size()), &e.records));
    return e;
}

std::string Decimal(int n) { return std::to_string(n); }

TEST(TableFormFieldEntries, NamedFieldsAndEmptyUnitsInKeyOrder)
{
    TestDocument d;
    CTableForm* form = d.AddForm(1, 8);
    Bind(form, 0, Gbk("价格"), 1000).length = 8;
    Bind(form, 1, Gbk("名称"), 500);
    Bind(form, 2, CString(), 1);                          // no name
    NthUnit(form, 3)->SetBinding(new CUnitField(1, 0));   // no field definition
    Bind(form, 4, Gbk("成员"), 2);
    NthUnit(form, 4)->GetBinding()->SetUnionMember(0, 4); // a secondary union member
    Bind(form, 5, Gbk("组"), -1);
    NthUnit(form, 5)->GetBinding()->SetUnionHead(0, 4);   // the head counts, its key unsigned
    SetNthUnitText(form, 6, "备注");                      // text without binding
    int emptyNode = -1;
    NthUnit(form, 7, &emptyNode);                         // empty: a default entry

    Entries e = ListEntries(form);
    const std::vector<std::string> names{Decimal(emptyNode), "名称", "价格", "组"};
    EXPECT_EQ(e.count, 4);
    EXPECT_EQ(e.names, names);
    EXPECT_EQ(e.distinct, 1);
    ASSERT_EQ(e.records.size(), 4u);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(e.records[i].name.ToUtf8(), names[i]) << i;
    const TableFieldRecord& empty = e.records[0];
    EXPECT_EQ(empty.fieldNumber, emptyNode);
    EXPECT_EQ(empty.length, 50);
    EXPECT_EQ(empty.placeholder, '_');
    EXPECT_EQ(empty.notRequired, 1);
    EXPECT_EQ(empty.distribution, 10);
    EXPECT_EQ(e.records[2].length, 8);
    EXPECT_EQ(e.records[3].fieldNumber, -1);

    // Equal keys clear distinct, also between a field and an empty unit.
    for (int number : {1000, emptyNode}) {
        NthUnit(form, 1)->GetBinding()->Definition().fieldNumber = number;
        e = ListEntries(form);
        EXPECT_EQ(e.count, 4) << number;
        EXPECT_EQ(e.distinct, 0) << number;
    }

    CTableForm* full = d.AddForm(1, 2);
    SetNthUnitText(full, 0, "a");
    SetNthUnitText(full, 1, "b");
    e = ListEntries(full);
    EXPECT_EQ(e.count, 0);
    EXPECT_TRUE(e.names.empty());
    EXPECT_EQ(e.distinct, 1);
}

// A memory file that refuses every write.
class FullFile : public CMemFile {
public:
    void Write(const void*, UINT) override { AfxThrowFileException(CFileException::diskFull); }
};

TEST(TableFormFieldEntries, AFailingArchiveGivesNoEntriesAndNoMessage)
{
    TestDocument d;
    CTableForm* form = d.AddForm(1, 2);
    // Longer than the archive's buffer, so that writing reaches the file.
    Bind(form, 0, Gbk("备注"), 1).format = CString('f', 5000);
    int boxes = 0;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest&) {
        ++boxes;
        return IDOK;
    });
    FullFile file;
    int count = -1, distinct = 1;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(form->ListFieldEntries(&ar, &count, &distinct).empty());
        ar.Abort();
    }
    SetMessageBoxHandler(previous);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(boxes, 0);
    count = -1;
    EXPECT_TRUE(form->ListFieldEntries(nullptr, &count, &distinct).empty());
    EXPECT_EQ(count, 0);
}

TEST(FormList, TableSummaryRecordLayout)
{
    TestDocument d;
    BYTE record[kTableSummarySize];
    std::memset(record, 0xCC, sizeof record);
    EXPECT_TRUE(d.list.BuildTableSummary(record).empty());
    EXPECT_EQ(Int(record), 0);
    EXPECT_EQ(Int(record + 4), 0);
    EXPECT_EQ(Int(record + 8), 1);
    EXPECT_EQ(Int(record + 12), 1);
    EXPECT_EQ(record[kTableSummarySize - 1], 0);

    CTableForm* a = d.AddForm(1, 3);
    CTableForm* b = d.AddForm(1, 2);
    // 33 Chinese characters: 66 bytes, more than the name field holds.
    CString longName;
    for (int i = 0; i < 33; ++i)
        longName += Gbk("名");
    ASSERT_EQ(longName.GetLength(), 66);
    const CString number = Gbk("编号");
    Bind(a, 0, number, 120);
    Bind(a, 1, longName, 110);
    int emptyNode = -1;
    NthUnit(a, 2, &emptyNode);
    ASSERT_LT(emptyNode, 110);
    Bind(b, 0, longName, 5);
    Bind(b, 1, number, 1);
    d.list.DocumentText(15) = "D15 text";
    d.list.DocumentText(16) = CString('x', 201); // too long: left out

    const std::vector<BYTE> blob = d.list.BuildTableSummary(record);
    EXPECT_EQ(Int(record + 0), 5);
    EXPECT_EQ(Int(record + 4), int(blob.size()));
    EXPECT_EQ(Int(record + 8), 1);  // no form uses a field number twice
    EXPECT_EQ(Int(record + 12), 0); // but the forms share names
    EXPECT_EQ(Int(record + 16), 0);
    // The first duplicate in sorted order, cut to 32 whole characters.
    const CString dup(reinterpret_cast<const char*>(record + 20));
    EXPECT_EQ(dup, std::strcmp(number.GetString(), longName.GetString()) < 0 ? number : longName.Left(64));
    EXPECT_LE(dup.GetLength(), 64);
    EXPECT_EQ(dup.GetLength() % 2, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(record + 85), "D15 text");
    EXPECT_EQ(record[586], 0);
    // The forms' records one form after the other, each form's by key.
    std::vector<TableFieldRecord> records;
    ASSERT_TRUE(ReadTableFieldRecords(Int(record), blob.data(), UINT(blob.size()), &records));
    std::vector<int> numbers;
    for (const TableFieldRecord& r : records)
        numbers.push_back(r.fieldNumber);
    EXPECT_EQ(numbers, (std::vector<int>{emptyNode, 110, 120, 1, 5}));
    EXPECT_EQ(records[0].name.ToUtf8(), Decimal(emptyNode));

    // Two units of one form with the same field number clear the form flag.
    Bind(a, 2, number, 110);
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

TEST(TableFormFieldEntries, OptionButtonsListTheirValues)
{
    TestDocument d;
    CTableForm* form = d.AddForm(1, 4);
    d.list.ActivateForm(d.dc, form, 1);
    const char* values[][2] = {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"Y", "N"}};
    for (int node = 0; node < 4; ++node) {
        OptionButtonTexts texts;
        texts.checkedValue = values[node][0];
        texts.uncheckedValue = values[node][1];
        form->SetActive(node, 1);
        form->SetActiveUnitOptionButton(texts);
    }
    Bind(form, 0, Gbk("选项"), 1);
    Bind(form, 3, Gbk("单"), 2);
    for (int node : {0, 1, 2})
        form->SelectUnit(node);
    ASSERT_EQ(form->CreateUnion(0xFF00, 0), 1);

    const Entries e = ListEntries(form);
    ASSERT_EQ(e.count, 2) << "the union's members stand behind its head";
    EXPECT_EQ(e.records[0].optionTexts, (std::vector<CString>{"A", "B", "C"}));
    EXPECT_EQ(e.records[1].optionTexts, (std::vector<CString>{"Y", "N"}));
}
