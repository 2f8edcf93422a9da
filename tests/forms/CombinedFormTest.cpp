// Combined forms: the layout a template gives, the page header band, the
// visible rows, the stored form read back over the row limit and written
// byte for byte, damaged lengths refused, keys, status texts and hints.
#include "forms/FormTabStrip.h"
#include "grid/HeaderFooterForm.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/UiConstants.h"
#include "tests/forms/CombinedFormSupport.h"
#include "units/ScreenScale.h"

#include <memory>

namespace {

// 4 points at 96 pixels per inch come to 4 × 96 / 72 = 5.33, kept as 5 whole pixels. A template
// row of 30 pixels is thus expected to step by 35.
constexpr int kSpacing = 5; // 4 points at the test screen's 96 pixels per inch

std::string Utf8(const CString& text) { return text.ToUtf8(); }

// A plain form that stands for a page header.
class PageHeaderForm : public CTableForm {
public:
    PageHeaderForm(IFormHostView* view, CDC* dc) : CTableForm(view, dc, 1.0f) {}
    // Answering 1 is all this class adds to CTableForm. The header test builds its first form from
    // it, so a lattice without stored data can take the page header's part.
    int IsPageHeader() const override { return 1; }
};

// Tells which message came after the first `before` ones: 0 when none did, -1 when the newest has
// a text of none of the ids below. Only the newest message is looked at, and it is matched by its
// loaded string, so a test that expects a further id has to add it to the list or it will see -1.
int LastMessageId(size_t before)
{
    const auto messages = RecordedMessages();
    if (messages.size() <= before)
        return 0;
    const CString text = messages.back().text;
    for (UINT id : {117u, 119u, 269u, 345u, 350u})
        if (text == LoadStringById(id))
            return int(id);
    return -1;
}

TEST(CombinedFormLayout, ColumnsAndTabModeComeFromTheTemplate)
{
    // Columns run on from form to form. Three units give columns 0 to 2; a second part of two
    // units with 2 as its third field adds four more, up to binding 6, and doubles that form's
    // height to 60. The regular form adds a single column, bound to -1. Tabs appear only in the
    // row where two plain forms stand and both have a label.
    const struct {
        const char* name;
        std::vector<TemplatePart> parts;
        int columns;
        int lastBinding;
        bool tabMode;
        // -1 leaves the height unchecked. In tab mode the forms share one place, so the expected
        // 65 is the taller form's 60 plus the spacing, not 30 and 60 added up.
        int rowHeight;
    } cases[] = {
        {"one plain form of three units", {{3, "甲"}}, 3, 2, false, 30 + kSpacing},
        {"a regular form after it", {{3, "甲"}, {2, "", 1, true}}, 4, -1, false, -1},
        {"two labelled plain forms", {{3, "甲"}, {2, "乙", 2}}, 7, 6, true, 60 + kSpacing},
        {"one of them unlabelled", {{3, "甲"}, {2, "", 2}}, 7, 6, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestDocument d;
        auto* form = AddCombinedForm(d, TemplateFile(c.parts), 3);
        ASSERT_EQ(form->GetColumnCount(), c.columns);
        EXPECT_EQ(form->GetColumnBindingIndex(c.columns - 1), c.lastBinding);
        EXPECT_EQ(form->GetColumnBindingIndex(0), 0);
        EXPECT_EQ(form->IsTabMode() != 0, c.tabMode);
        EXPECT_EQ(form->GetTabStrip() != nullptr, c.tabMode);
        if (c.rowHeight > 0) {
            EXPECT_EQ(form->GetRecordRowHeight(), c.rowHeight);
        }
        EXPECT_EQ(form->GetTemplateRect().TopLeft(), CPoint(0, 0));
    }
}

TEST(CombinedFormLayout, APageHeaderFirstBecomesTheHeaderBandAndKeepsItsGap)
{
    TestDocument t;
    auto* list = new CFormList;
    auto* header = new PageHeaderForm(&t.wnd, t.dc);
    int rows = 1, columns = 2;
    // BuildLattice takes its counts by pointer, hence the two variables. The answer must be 1, or
    // the rectangles measured below would mean nothing.
    ASSERT_EQ(header->BuildLattice(&rows, &columns, 40, 20), 1);
    CTableForm* body = t.AddForm(1, 3, 40, 30);
    // AddForm has put the body into the document's own list. It is detached first so that it
    // stands in one list only when the template list takes it over.
    t.list.DetachForm(body);
    CRect headerRect, bodyRect;
    header->GetFormRect(&headerRect);
    body->GetFormRect(&bodyRect);
    // Moves the body so that its top lies 16 pixels under the header's bottom, wherever AddForm
    // had placed it. With a header ending at 20 and a body starting at 0 the shift would be 20 +
    // 16 - 0 = 36. The same 16 is expected back as the header gap.
    body->OffsetForm(POINT{0, headerRect.bottom + 16 - bodyRect.top});
    body->ForEachNode([](int, CGridNode& n) {
        const CString text("v");
        if (n.holdsUnit && n.unit)
            n.unit->SetText(&text);
    });
    list->AppendReadForm(header);
    list->AppendReadForm(body);
    CCombinedForm form;
    // The template comes as a list of live forms, without stored bytes, hence the null and 0. The
    // test does not delete the list or its forms afterwards; the header band is compared by
    // address, so the form must keep the very object it was given.
    ASSERT_TRUE(form.TakeTemplate(list, nullptr, 0));
    ASSERT_EQ(form.GetHeaderBand(), header);
    EXPECT_EQ(form.GetHeaderGap(), 16);
    // The header has left the template's forms: one form remains, and the header's two cells add
    // nothing to the body's three columns.
    EXPECT_EQ(form.GetTemplateFormCount(), 1);
    EXPECT_EQ(form.GetFormOffset(0), CPoint(0, 0)) << "the body starts at the template's top";
    EXPECT_EQ(form.GetColumnCount(), 3);
}

// The same through a stored template whose first form is a real page header.
TEST(CombinedFormLayout, AStoredPageHeaderFirstBecomesTheHeaderBand)
{
    InstallFormClasses();
    Bytes tmpl;
    int gap = 0;
    {
        // This document lives only as long as the inner block. What reaches the combined form
        // afterwards is the stored bytes, so the header band found there must have been rebuilt
        // from them.
        TestDocument t;
        auto* header = new CHeaderFooterForm(&t.wnd, t.dc, 1.0f, 0);
        const POINT at = t.list.InsertForm(t.dc, header, FORM_INSERT_AFTER, 20, nullptr, -1, nullptr, 0);
        // InsertForm returns the place it found for the header; the form is moved there before its
        // lattice is built, and the body is added after it.
        header->SetOrigin(at.x, at.y);
        int rows = 1, columns = 2;
        ASSERT_EQ(header->BuildLattice(&rows, &columns, 40, 20), 1);
        CTableForm* body = t.AddForm(1, 3, 40, 30);
        body->ForEachNode([](int, CGridNode& n) {
            const CString text("v");
            if (n.holdsUnit && n.unit)
                n.unit->SetText(&text);
        });
        CRect headerRect, bodyRect;
        header->GetFormRect(&headerRect);
        body->GetFormRect(&bodyRect);
        // The gap is whatever the list's own layout left between the two forms. It is measured
        // before storing, so the check below compares the reloaded gap with the laid out one and
        // not with a fixed number.
        gap = bodyRect.top - headerRect.bottom;
        CMemFile file;
        {
            // The archive has a scope of its own: it buffers what it writes, so it must be closed
            // and gone before the bytes are taken from the memory file.
            CArchive ar(&file, CArchive::store);
            t.list.Serialize(ar, 0, 0, 1);
            ar.Close();
        }
        tmpl = TakeBytes(file);
    }
    TestDocument d;
    auto* form = AddCombinedForm(d, tmpl, 3);
    ASSERT_NE(form->GetHeaderBand(), nullptr);
    EXPECT_EQ(form->GetHeaderBand()->GetKind(), FORM_KIND_PAGE_BAND);
    EXPECT_TRUE(form->GetHeaderBand()->IsPageHeader());
    EXPECT_EQ(form->GetHeaderGap(), gap);
    EXPECT_EQ(form->GetTemplateFormCount(), 1);
    EXPECT_EQ(form->GetColumnCount(), 3);
}

TEST(CombinedFormLayout, TooManyVisibleRowsAreCutToTwiceTheScreen)
{
    int shrunk = 0;
    // The row height passed here already contains the spacing, as GetRecordRowHeight does. Twice
    // the screen is 2 × 768 = 1536 pixels: 51 rows take 51 × 30 - 5 = 1525 and fit, while 52 would
    // take 1555.
    EXPECT_EQ(CCombinedForm::FitVisibleRows(1000, 30, kSpacing, 768, &shrunk), 51);
    EXPECT_EQ(shrunk, 1);
    // The flag still holds 1 from the call before, so finding 0 shows that it is written in both
    // outcomes and callers need not clear it.
    EXPECT_EQ(CCombinedForm::FitVisibleRows(10, 30, kSpacing, 768, &shrunk), 10);
    EXPECT_EQ(shrunk, 0);

    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "甲"}}), 2);
    const size_t before = RecordedMessages().size();
    // A count that is too large is no failure: the call answers 1, tells the user with message 345
    // and goes on with fewer rows.
    ASSERT_EQ(form->SetVisibleRows(30000, 0), 1);
    EXPECT_EQ(LastMessageId(before), 345);
    EXPECT_LT(form->GetVisibleRowCount(), 30000);
    // The spacing lies between rows only, so the last row's share is taken off again. Three rows
    // of 35 pixels would make an area of 3 × 35 - 5 = 100.
    EXPECT_EQ(form->GetRecordAreaHeight(),
              form->GetVisibleRowCount() * form->GetRecordRowHeight() - form->GetRowSpacing());
}

// The bytes of a combined form alone and their parts' offsets.
struct StoredForm {
    Bytes bytes;
    size_t rowsAt = 0, limitAt = 0, countAt = 0;
};

// Stores the form and works out where its count fields lie, so that tests can read or damage them
// in place. A template of 100 bytes ends at 104, which puts the visible rows at 104 + 1 + 4 = 109.
// The offsets hold only while the source name is empty; a longer name would shift the fields after
// it.
StoredForm Store(CCombinedForm* form)
{
    StoredForm s;
    s.bytes = SerializedForm(form);
    const size_t templateEnd = 4 + form->GetTemplateBytes().size();
    // An empty source name takes one length byte.
    s.rowsAt = templateEnd + 1 + 4;
    // The row limit lies behind the four bytes of the visible row count, eight further bytes and
    // six line styles; the number of row blocks follows it directly. A field added to the stored
    // form before these would have to be added here too.
    s.limitAt = s.rowsAt + 4 + 8 + 6 * kLineStyleBytes;
    s.countAt = s.limitAt + 4;
    return s;
}

std::unique_ptr<CCombinedForm> Load(const Bytes& bytes)
{
    auto form = std::make_unique<CCombinedForm>();
    // CMemFile wants a writable buffer even for reading, hence the cast. The archive only loads
    // here, so the caller's bytes stay as they were.
    CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // Damaged bytes make this throw a CArchiveException*. The form is held by the unique_ptr
    // already, so it is freed on that way out as well.
    form->Serialize(ar, 0, nullptr, nullptr);
    return form;
}

TEST(CombinedFormStorage, StoredRowBlocksLieOneAfterTheOtherAndTheLastTakesTheRest)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "甲"}}), 4);
    // A new form has one block for its whole row range. Splitting at 2, 8 and 9 leaves blocks that
    // start at 0, 2, 8 and 9, with 1, 5 and 0 further rows in the first three. The one from 9 on
    // is dropped below, so the stored blocks end at row 8.
    for (int row : {2, 8, 9}) {
        POSITION pos = nullptr;
        ASSERT_NE(form->SplitRowBlockAt(&pos, row), nullptr);
    }
    CellAt(form, 2, 1)->SetText(CString("b"));
    // Blocks of 1, 5 and 0 further rows: the rest of the rows stored with none.
    delete static_cast<CUnitArray*>(form->GetRows()->RemoveTail());
    const StoredForm stored = Store(form);
    EXPECT_EQ(Get32(stored.bytes, stored.countAt), 3);

    const auto loaded = Load(stored.bytes);
    EXPECT_EQ(BlockStarts(loaded.get()), (std::vector<int>{0, 2, 8}));
    auto* last = static_cast<CUnitArray*>(loaded->GetRows()->GetTail());
    // Row 8 is the block's own row, and 32767 - 8 - 1 = 32758 further rows carry it to row 32766,
    // the last one. Without this the rows from 9 on would belong to no block.
    EXPECT_EQ(last->GetFurtherRows(), CCombinedForm::kRowLimit - 8 - 1);
    for (POSITION p = loaded->GetRows()->GetHeadPosition(); p;)
        EXPECT_EQ(static_cast<CUnitArray*>(loaded->GetRows()->GetNext(p))->GetHeight(), loaded->GetRecordRowHeight());
    EXPECT_EQ(loaded->GetCellBlock(2, 1)->GetText(), CString("b"));
    EXPECT_EQ(loaded->GetColumnCount(), 3);
}

TEST(CombinedFormStorage, AFormInATablesFileSavesBackByteForByte)
{
    const std::string first = TestFilePath("combined.tbl");
    const std::string second = TestFilePath("combined-again.tbl");
    {
        TestDocument d;
        auto* form = AddCombinedForm(d, TemplateFile({{3, "甲"}, {2, "乙", 2}}), 3);
        // Column 4 lies in the second form, as the first one has columns 0 to 2. The text thus has
        // to survive in a tab that is not in front.
        CellAt(form, 1, 4)->SetText(CString::FromUtf8("值"));
        ASSERT_TRUE(SaveTablesFile(d.list, first.c_str(), 0));
    }
    TestDocument e;
    ASSERT_TRUE(e.Load(first));
    auto* loaded = dynamic_cast<CCombinedForm*>(e.list.GetFormAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsTabMode());
    EXPECT_EQ(Utf8(loaded->GetCellBlock(1, 4)->GetText()), "值");
    ASSERT_TRUE(SaveTablesFile(e.list, second.c_str(), 0));
    // The second file is written from what was read from the first. A field that is lost,
    // defaulted or reordered on the way in or out shows as a difference here, even where no getter
    // reports it.
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}

TEST(CombinedFormStorage, DamagedLengthsAreRefusedWhole)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{2, "甲"}}), 2);
    const StoredForm stored = Store(form);
    // Each row overwrites one 32-bit field and leaves the others intact. The first value is the
    // size of the whole form, which must exceed what is left, as the four bytes of the length
    // itself have been read by then.
    const struct {
        const char* name;
        size_t at;
        int32_t value;
    } cases[] = {
        {"template longer than the bytes left", 0, int32_t(stored.bytes.size())},
        {"negative template length", 0, -1},
        {"no visible row", stored.rowsAt, 0},
        {"row limit past 32767", stored.limitAt, CCombinedForm::kRowLimit + 1},
        {"row blocks past the bytes left", stored.countAt, 1 << 24},
        {"negative row-block count", stored.countAt, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that a refusal comes from this one field and not from
        // damage left by the case before.
        Bytes bytes = stored.bytes;
        Put32(bytes, c.at, c.value);
        // The archive exceptions are thrown as pointers, so the pointer type has to be named; the
        // class alone would not match.
        EXPECT_THROW(Load(bytes), CArchiveException*);
    }
    // A source name whose length runs past the bytes left.
    Bytes longName = stored.bytes;
    const size_t nameAt = 4 + form->GetTemplateBytes().size();
    // An archive string starts with a length byte; 0xFF there says that a 16-bit length follows,
    // and 0xFFFF in that one says that a 32-bit length follows. The seven bytes lead to a claimed
    // length of 2147483647. They overwrite the empty name and the six bytes after it, so the size
    // of the data stays the same.
    longName[nameAt] = 0xFF;
    longName[nameAt + 1] = longName[nameAt + 2] = 0xFF;
    Put32(longName, nameAt + 3, 0x7FFFFFFF);
    EXPECT_THROW(Load(longName), CArchiveException*);
    // A file that holds more row blocks than the 32767 rows.
    TestDocument e;
    auto* many = AddCombinedForm(e, TemplateFile({{2, "甲"}}), 2);
    many->GetRows()->RemoveAll();
    // 32768 blocks of one row each are one more than the row limit. Here the count agrees with the
    // bytes that follow, so a check against the bytes left would let it pass and the limit itself
    // has to refuse it.
    for (int i = 0; i < CCombinedForm::kRowLimit + 1; ++i) {
        auto* block = new CUnitArray(many->GetRecordRowHeight());
        many->FillNewRowBlock(block);
        block->SetFurtherRows(0);
        many->GetRows()->AddTail(block);
    }
    EXPECT_THROW(Load(SerializedForm(many)), CArchiveException*);
}

TEST(CombinedFormStorage, ATemplateThatIsNoTablesFileLeavesNoColumnsAndIsKept)
{
    TestDocument d;
    const Bytes junk{'n', 'o', 't', ' ', 'a', ' ', 't', 'e', 'm', 'p', 'l', 'a', 't', 'e'};
    auto* form = new CCombinedForm();
    const size_t before = RecordedMessages().size();
    // The 14 bytes of junk are passed twice: once to be read as a list of forms, and once as the
    // template to keep. Taking them fails with message 269, yet the form stays usable without
    // columns.
    EXPECT_FALSE(form->TakeTemplate(CCombinedForm::LoadFormListFromMemory(junk.data(), int(junk.size()), nullptr),
                                    junk.data(), int(junk.size())));
    EXPECT_EQ(LastMessageId(before), 269);
    EXPECT_EQ(form->GetColumnCount(), 0);
    EXPECT_TRUE(form->HasNoColumns());
    d.list.InsertForm(d.dc, form, FORM_INSERT_AFTER, 40, nullptr, -1, nullptr, 0);
    ASSERT_EQ(form->SetVisibleRows(2, 0), 1);
    const Bytes stored = SerializedForm(form);
    const auto loaded = Load(stored);
    EXPECT_EQ(loaded->GetTemplateBytes(), junk);
    // Storing, loading and storing again gives the same bytes, so opening and saving a document
    // does not lose a template that could not be read.
    EXPECT_EQ(SerializedForm(loaded.get()), stored);
}

TEST(CombinedFormStorage, PastingIntoAFrameFileIsRefused)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{2, "甲"}}), 2);
    const Bytes copy = SerializedForm(form);
    const UINT format = RegisterClipboardFormat(LoadStringById(304));
    // Programs find a registered clipboard format by its name. The text is pinned here because
    // another wording would register another format, and copies made under the old name would no
    // longer be recognised.
    EXPECT_STREQ(LoadStringById(304), "Clipboard format for com table");
    TestDocument e;
    CTableForm* pasted = e.list.PasteForm(e.dc, nullptr, format, FORM_INSERT_AFTER, 1, copy.data(), int(copy.size()),
                                          -1, 0);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetKind(), FORM_KIND_COMBINED);
    EXPECT_EQ(SerializedForm(pasted), copy);
    TestDocument f;
    // The file role is the only thing that sets this document apart from the one above: format,
    // bytes and place are the same. The null result and message 350 therefore come from the role.
    f.list.SetFileRole(1);
    const size_t before = RecordedMessages().size();
    EXPECT_EQ(f.list.PasteForm(f.dc, nullptr, format, FORM_INSERT_AFTER, 1, copy.data(), int(copy.size()), -1, 0),
              nullptr);
    EXPECT_EQ(LastMessageId(before), 350);
}

TEST(CombinedFormCells, KeysMoveOverColumnsAndRowsOfTheRowLimit)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{5, "甲"}}), 3);
    ASSERT_EQ(form->GetColumnCount(), 5);
    const int last = CCombinedForm::kRowLimit - 1;
    // Leaving a row sideways wraps: left from (4, 0) goes to (3, 4), and Tab from (2, 4) to (3,
    // 0), although only three rows are visible. At the two ends, (0, 0) and (32766, 4), the cell
    // stays where it is, as it does going up from row 0.
    const struct {
        int row, column;
        UINT key;
        int toRow, toColumn;
    } cases[] = {
        {last, 4, VK_TAB, last, 4}, // the last cell of the last row
        {4, 0, VK_LEFT, 3, 4},
        {0, 0, VK_LEFT, 0, 0},
        {2, 4, VK_TAB, 3, 0},
        {2, 1, VK_DOWN, 3, 1},
        {0, 1, VK_UP, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.column << " key " << c.key);
        ASSERT_EQ(form->ActivateRecordCell(c.row, c.column, 0, 0, 0), 1);
        form->MoveByKey(c.key, 0);
        EXPECT_EQ(form->GetCurrentRow(), c.toRow);
        EXPECT_EQ(form->GetCurrentColumn(), c.toColumn);
    }
}

TEST(CombinedFormCells, InTabModeKeysStayInTheTabAndClicksOnTabsSwitchForms)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "甲"}, {3, "乙"}}), 3);
    ASSERT_TRUE(form->IsTabMode());
    // Two forms of three units give the columns 0 to 2 and 3 to 5, so column 5 is the last one of
    // the second tab. Tab from there has to go to column 3 of the next row, not to column 0, and
    // the left key has to undo exactly that step.
    ASSERT_EQ(form->ActivateRecordCell(1, 5, 0, 0, 0), 1);
    EXPECT_EQ(form->GetCurrentTab(), 1) << "the cell's tab comes forward";
    form->MoveByKey(VK_TAB, 0);
    EXPECT_EQ(form->GetCurrentRow(), 2);
    EXPECT_EQ(form->GetCurrentColumn(), 3);
    form->MoveByKey(VK_LEFT, 0);
    EXPECT_EQ(form->GetCurrentRow(), 1);
    EXPECT_EQ(form->GetCurrentColumn(), 5);
    EXPECT_TRUE(form->GetCellRectOf(1, 0).IsRectEmpty()) << "columns of another tab are not shown";

    // A click on the first tab shows its form again, at the column it left.
    CFormTabStrip* strip = form->GetTabStrip();
    form->DrawForm(d.dc, nullptr, 1);
    const CPoint origin = form->GetOrigin();
    // The strip stands above the form's origin, with kBottomGap between them. Half a tab's height
    // further up and half its width in is the middle of the first tab. The hit is asserted before
    // the click, so a changed layout fails there and not in the click's result.
    const POINT onFirst{origin.x + strip->GetTabWidth(0) / 2,
                        origin.y - CFormTabStrip::kBottomGap - CFormTabStrip::kTabHeight / 2};
    ASSERT_EQ(strip->TabAt(onFirst), 0);
    EXPECT_EQ(form->OnLButtonDown(0, onFirst.x, onFirst.y), 1);
    EXPECT_EQ(form->GetCurrentTab(), 0);
    EXPECT_EQ(form->GetCurrentColumn(), 0);
}

TEST(CombinedFormCells, TypingIntoARowWithoutCellsGivesItCellsAndLeavesTheOthersEmpty)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "甲"}}), 4);
    ASSERT_EQ(form->ActivateRecordCell(2, 1, 0, 0, 0), 1);
    ASSERT_EQ(form->GetCellBlock(2, 1), form->GetCellBlock(3, 1)) << "both rows show the shared block";
    form->OnChar('Q');
    EXPECT_EQ(form->GetCellBlock(2, 1)->GetText(), CString("Q"));
    EXPECT_EQ(form->GetCellBlock(3, 1)->GetText(), CString());
    EXPECT_EQ(form->GetCellBlock(1, 1)->GetText(), CString());
    // A block's cells belong to its first row. Row 3 starts no block, so it remains one of the
    // further rows behind row 2 and goes on showing the empty shared cell instead of the Q.
    EXPECT_EQ(BlockStarts(form), (std::vector<int>{0, 2})) << "row 2 starts a block of its own";
}

TEST(CombinedFormCells, TheStatusTextNamesTheRowColumnAndInnerCell)
{
    const CPoint inner(3, 0);
    // Rows and columns count from 0 inside and from 1 in the text. The inner point holds the
    // column in x and the row in y, so (3, 0) reads as row 1, column 4.
    EXPECT_EQ(Utf8(CCombinedForm::FormatCellStatus(2, 1, &inner)), "组合表单 ：3行，2列[1行，4列]");
    EXPECT_EQ(Utf8(CCombinedForm::FormatCellStatus(0, 0, nullptr)), "组合表单 ：1行，1列");
}

// Record lines and records across, as the data view has them.
class RecordLinesForm : public CCombinedForm {
public:
    int GetRecordsPerLine() const override { return 2; }
    int HasOpenRecordset() const override { return 1; }
};

TEST(CombinedFormCells, HoverHintsNameTheLinesUnderThePointer)
{
    TestDocument d;
    auto* form = AddCombinedForm<RecordLinesForm>(d, TemplateFile({{2, "甲"}}), 3);
    const CPoint o = form->GetOrigin();
    const int h = form->GetRecordRowHeight();
    const int H = form->GetRecordAreaHeight();
    const int w = form->GetRecordWidth();
    const int W = 2 * w;
    // The offsets of 10 and 3 pixels keep a point off the lines it is not meant for: 3 pixels
    // under the top edge already counts as inside the row. Codes 5 and 6 are the top and bottom
    // edges, 7 and 8 the left and right ones, 9 the line between two records and 10 the one
    // between two lines.
    const struct {
        int x, y;
        int code;
        UINT stringId;
    } cases[] = {
        {o.x + 10, o.y, 5, 264},     {o.x + 10, o.y + H, 6, 263}, {o.x + 10, o.y + h, 10, 685},
        {o.x, o.y + 3, 7, 274},      {o.x + W, o.y + 3, 8, 670},  {o.x + w, o.y + 3, 9, 672},
        {o.x + 10, o.y + 3, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // 99 is none of the expected ids, so the 0 for a point on no line must have been written
        // by the call.
        UINT id = 99;
        EXPECT_EQ(form->HitCodeAt(c.x, c.y, &id), c.code);
        EXPECT_EQ(id, c.stringId);
    }
}

// Two records a line: the second beside the first, the third below the
// first; a press on the second record's cell finds that record.
TEST(CombinedFormCells, RecordsStandSideBySideAndArePointedAtWhereTheyStand)
{
    TestDocument d;
    auto* form = AddCombinedForm<RecordLinesForm>(d, TemplateFile({{2, "甲"}}), 3);
    const int pitch = form->GetRecordWidth() + form->GetRecordGap();
    const int h = form->GetRecordRowHeight();
    // The 3 passed above counts lines, while this count is in records.
    EXPECT_EQ(form->GetVisibleRowCount(), 6) << "three lines of two";
    EXPECT_EQ(form->GetRecordAreaWidth(), 2 * form->GetRecordWidth() + form->GetRecordGap());
    const CRect first = form->GetCellRectOf(0, 1);
    const struct {
        int row;
        CPoint shift;
    } cases[] = {{1, {pitch, 0}}, {2, {0, h}}, {3, {pitch, h}}, {5, {pitch, 2 * h}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const CRect cell = form->GetCellRectOf(c.row, 1);
        EXPECT_EQ(cell.TopLeft(), first.TopLeft() + c.shift);
        int row = -1;
        // Takes the way back: the middle of the rectangle computed for a record must lead to the
        // same record and column. Drawing and clicking would disagree if only one of the two
        // layouts changed.
        EXPECT_EQ(form->ColumnAt(cell.CenterPoint().x, cell.CenterPoint().y, &row), 1);
        EXPECT_EQ(row, c.row);
    }
    EXPECT_TRUE(form->GetCellRectOf(6, 1).IsRectEmpty()) << "the seventh record is not shown";
}

TEST(FormTabStrip, TabsAreLabelledMeasuredAndScrolledOnlyByAReleaseOnTheArrow)
{
    TestDocument d;
    CCombinedForm owner;
    CStringArray one;
    one.Add("only");
    CFormTabStrip single(&owner, one, 400, 10, 100);
    single.Draw(d.dc);
    EXPECT_EQ(single.GetTabsDrawn(), 0) << "one tab draws nothing";

    CStringArray texts;
    texts.Add("a");
    texts.Add("");
    texts.Add(CString::FromUtf8("一个非常非常非常非常非常长的表单名称一个非常非常非常长的名称"));
    CFormTabStrip wide(&owner, texts, 800, 10, 100);
    wide.Draw(d.dc);
    // A tab without a text shows its number counted from 1, so the second one reads 2.
    EXPECT_EQ(Utf8(wide.GetTabLabel(1)), "2");
    EXPECT_EQ(wide.GetTabWidth(0), CFormTabStrip::kMinTabWidth);
    EXPECT_EQ(wide.GetTabWidth(2), CFormTabStrip::kMaxTabWidth);
    EXPECT_FALSE(wide.NeedsArrows());
    EXPECT_EQ(wide.ArrowAt(POINT{10 + 800 - 24, 100 - 12}), -1);

    for (int i = 0; i < 5; ++i)
        texts.Add("more");
    // The same three labels and five more on 300 pixels instead of 800: eight tabs no longer fit,
    // and the arrows appear at the right end, where the wide strip had none.
    CFormTabStrip narrow(&owner, texts, 300, 10, 100);
    narrow.Draw(d.dc);
    ASSERT_TRUE(narrow.NeedsArrows());
    EXPECT_EQ(narrow.GetLeftArrowState(), CFormTabStrip::kArrowDisabled);
    EXPECT_LT(narrow.GetTabsDrawn(), narrow.GetTabCount()) << "the last visible tab is cut off";
    const POINT right{10 + 300 - 8, 100 - 12};
    ASSERT_EQ(narrow.ArrowAt(right), 1);
    EXPECT_TRUE(narrow.OnLButtonDown(d.dc, right));
    // The pointer leaves the arrow with the button still down. The press only arms the arrow; the
    // release decides, so this one changes nothing, and the second press starts again from tab 0.
    narrow.OnMouseMove(d.dc, MK_LBUTTON, POINT{10, 200});
    EXPECT_FALSE(narrow.OnLButtonUp(d.dc, POINT{10, 200}));
    EXPECT_EQ(narrow.GetFirstVisibleTab(), 0) << "released off the arrow: no scroll";
    EXPECT_TRUE(narrow.OnLButtonDown(d.dc, right));
    narrow.OnMouseMove(d.dc, MK_LBUTTON, POINT{10, 200});
    narrow.OnMouseMove(d.dc, MK_LBUTTON, right);
    EXPECT_TRUE(narrow.OnLButtonUp(d.dc, right));
    EXPECT_EQ(narrow.GetFirstVisibleTab(), 1) << "dragged back onto it: it scrolls";
}

} // namespace

namespace {

// The pixels of a record row's area as drawn.
QImage RowPicture(CDC& memory, CCombinedForm* form, int line)
{
    const CPoint o = form->GetOrigin();
    const int h = form->GetRecordRowHeight();
    // The spacing under the row is left out, so the picture holds the row alone. The copy has
    // pixels of its own, which keeps an earlier picture comparable after the surface has been
    // filled and drawn again.
    return memory.Surface()->copy(o.x, o.y + line * h, form->GetRecordAreaWidth(), h - form->GetRowSpacing());
}

TEST(CombinedFormDraw, EveryRowShowsTheTemplatePictureUnderItsCells)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateFile({{3, "甲"}, {2, "乙"}}), 4);
    ASSERT_TRUE(form->IsTabMode());
    CellAt(form, 1, 0)->SetText(CString("XYZ"));
    // The current cell is put into row 3, which no comparison uses, so marks drawn for it cannot
    // make rows 0 and 2 differ.
    form->ActivateRecordCell(3, 2, 0, 0, 0);
    CDC memory;
    memory.CreateCompatibleDC(d.dc);
    CBitmap bitmap;
    // Made from the document's DC because a new memory DC holds a one-pixel monochrome bitmap, and
    // a bitmap compatible with that would have no colours.
    bitmap.CreateCompatibleBitmap(d.dc, 640, 480);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 640, 480, RGB(255, 255, 255));
    form->DrawForm(&memory, nullptr, 1);
    const QImage empty0 = RowPicture(memory, form, 0);
    EXPECT_EQ(RowPicture(memory, form, 2), empty0) << "rows without cells show the same picture";
    EXPECT_NE(RowPicture(memory, form, 1), empty0) << "a row's cell is drawn over it";
    bool inked = false;
    for (int y = 0; y < empty0.height() && !inked; ++y)
        for (int x = 0; x < empty0.width() && !inked; ++x)
            inked = empty0.pixel(x, y) != QColor(Qt::white).rgb();
    EXPECT_TRUE(inked) << "the template's lines are in the picture";

    // In tab mode a row shows the current tab's form alone, at the first form's place.
    ASSERT_EQ(form->SwitchToTab(&memory, 1), 1);
    // Filled white again, as the second form need not cover what the first one drew and old pixels
    // would show through.
    memory.FillSolidRect(0, 0, 640, 480, RGB(255, 255, 255));
    form->DrawForm(&memory, nullptr, 1);
    const QImage second = RowPicture(memory, form, 0);
    EXPECT_NE(second, empty0);
    const int narrower = form->GetRecordAreaWidth();
    EXPECT_EQ(narrower, 2 * 40) << "the record is as wide as the current tab's form";
    // The old bitmap goes back before the function ends: the new one is destroyed first, and GDI
    // cannot delete a bitmap that is still selected into a DC.
    memory.SelectObject(old);
}

} // namespace
