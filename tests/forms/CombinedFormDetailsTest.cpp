// Sub-structures of a combined form: a block marked in a template form in
// the designer becomes a sub-structure form and one column after the
// template's; each row's cell of it shows the master row's detail rows at
// the block's places and paints the rows it does not use white; the
// sub-structure reads its master values from the combined form's row.
#include "calc/MsgBatch.h"
#include "forms/SubStructForm.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/Bitmap.h"
#include "tests/forms/CombinedFormSupport.h"
#include "units/ContentBlock.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <vector>

namespace {

// The template places its cells on a grid of this pitch, so the expected positions below are
// multiples of it: a 2 by 2 block whose head is at (kCell, kRow) ends at (3 * kCell, 3 * kRow).
constexpr int kCell = kSubStructCell;
constexpr int kRow = kSubStructRow;
// Columns count from 0, so the numbered cells take 0 to 3 and the sub-structure's column is 4.
constexpr int kDetailColumn = 4; // four numbered cells come first

// A combined form over the template, its sub-structure and its first row.
struct DetailForm {
    // Members are initialised in the order they are declared, so d has to stay ahead of form, and
    // form ahead of detail and master, which are read from it. Either pointer may come back null,
    // so the tests assert both before using them.
    explicit DetailForm(int rows)
        : form(AddCombinedForm(d, TemplateWithSubStructure(), rows)), detail(form->GetDetailOfColumn(kDetailColumn)),
          master(form->LocateRow(0))
    {
    }
    TestDocument d;
    CCombinedForm* form;
    CSubStructForm* detail;
    CUnitArray* master;
};

// A pixel counts when its red, green and blue are all below 128, so text gives a positive number
// and a white area exactly 0. GetPixel returns all bits set for a point outside the picture, which
// reads as white, so a rectangle placed off the bitmap counts 0 as well.
int DarkPixels(CDC& dc, const CRect& r)
{
    int dark = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            dark += GetRValue(c) < 128 && GetGValue(c) < 128 && GetBValue(c) < 128;
        }
    return dark;
}

// The form drawn into a white picture of its size.
struct FormPicture {
    FormPicture(CDC* screen, CCombinedForm* form)
    {
        form->GetFormRect(&bounds);
        memory.CreateCompatibleDC(screen);
        // The bitmap is made from the screen's context, because a new memory context holds only a
        // one-pixel monochrome bitmap and one compatible with it would have no colours. The size
        // uses right and bottom, not width and height, since the form is drawn at its own position
        // and not moved to (0, 0).
        bitmap.CreateCompatibleBitmap(screen, bounds.right + 10, bounds.bottom + 10);
        old = memory.SelectObject(&bitmap);
        // A new bitmap has undefined contents, so it is made white before the form is drawn over
        // it.
        Clear();
        form->DrawForm(&memory, nullptr, 1);
    }
    // GDI does not delete a bitmap that is still selected into a context. Members are destroyed in
    // reverse order, bitmap before memory, so the old bitmap must go back first.
    ~FormPicture() { memory.SelectObject(old); }
    void Clear()
    {
        const CRect all(0, 0, bounds.right + 10, bounds.bottom + 10);
        memory.FillSolidRect(&all, RGB(255, 255, 255));
    }
    CRect bounds;
    CDC memory;
    CBitmap bitmap;
    CBitmap* old = nullptr;
};

} // namespace

TEST(CombinedFormDetails, ABlockOfTheTemplateBecomesASubStructureColumn)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateWithSubStructure(), 3);
    ASSERT_EQ(form->GetColumnCount(), kDetailColumn + 1);
    ASSERT_EQ(form->GetDetailCount(), 1);
    // The sub-structure's column has no binding index and answers -1, while the plain columns keep
    // an index equal to their number, here 3.
    EXPECT_EQ(form->GetColumnBindingIndex(kDetailColumn), -1);
    EXPECT_EQ(form->GetColumnBindingIndex(kDetailColumn - 1), kDetailColumn - 1);
    CSubStructForm* detail = form->GetDetailOfColumn(kDetailColumn);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(form->GetDetailOfColumn(0), nullptr);
    EXPECT_EQ(form->GetDetailTemplateForm(0), 0);
    EXPECT_EQ(detail->GetRowCount(), 2);
    EXPECT_EQ(detail->GetColumnCount(), 2);
    EXPECT_EQ(detail->GetMasterColumn(), kDetailColumn);
    EXPECT_EQ(detail->GetOffset(), CPoint(kCell, kRow)) << "the block's head inside its form";
    const CRect column = form->GetColumnRect(kDetailColumn);
    EXPECT_EQ(column.TopLeft(), CPoint(kCell, kRow));
    EXPECT_EQ(column.BottomRight(), CPoint(3 * kCell, 3 * kRow));
    // The block's second-row second-column cell, where a row at (0, 0) draws it.
    const CRect cell = detail->GetDrawnCellRect(1, 1, POINT{0, 0});
    // One cell for the block's offset plus one for column 1 gives 2 * kCell; 2 pixels of
    // difference are allowed.
    EXPECT_NEAR(cell.left, 2 * kCell, 2);
    EXPECT_NEAR(cell.top, 2 * kRow, 2);
}

TEST(CombinedFormDetails, EachRowShowsItsDetailRowsAndPaintsTheRestWhite)
{
    DetailForm f(2);
    ASSERT_TRUE(f.detail && f.master);
    TestDocument& d = f.d;
    CCombinedForm* form = f.form;
    CSubStructForm* detail = f.detail;
    CUnitArray* master = f.master;
    CContentBlock* cell = master->GetCell(kDetailColumn);
    ASSERT_NE(cell, nullptr);
    // The master cell gets its detail rows here, so there is nothing to write into before this
    // call. It makes one row while the block has places for two, which leaves the second place
    // unused.
    cell->InitNestedRows(detail);
    ASSERT_EQ(cell->NestedRows().GetCount(), 1);
    auto* detailRow = static_cast<CUnitArray*>(cell->NestedRows().GetHead());
    ASSERT_NE(detailRow->GetCell(0), nullptr);
    detailRow->GetCell(0)->SetText(CString("88"));

    // The constructor draws at once, so the detail text has to be set before this line.
    FormPicture picture(d.dc, form);
    CDC& memory = picture.memory;

    const CPoint origin = form->GetOrigin();
    // Inside the lines of a cell: (column, row of the template, record row).
    auto inside = [&](int column, int templateRow, int recordRow) {
        const int top = origin.y + recordRow * form->GetRecordRowHeight() + templateRow * kRow;
        const int left = origin.x + column * kCell;
        // Three pixels are left off on each side, or the dark cell lines would be counted and an
        // empty cell could not give 0.
        return CRect(left + 3, top + 3, left + kCell - 3, top + kRow - 3);
    };
    EXPECT_GT(DarkPixels(memory, inside(1, 1, 0)), 0) << "the detail row of the master row";
    EXPECT_EQ(DarkPixels(memory, inside(1, 2, 0)), 0) << "a detail row the master row does not use";
    EXPECT_EQ(DarkPixels(memory, inside(2, 2, 0)), 0);
    EXPECT_EQ(DarkPixels(memory, inside(1, 1, 1)), 0) << "a row without cells has no detail rows";
    EXPECT_EQ(DarkPixels(memory, inside(1, 2, 1)), 0);
    // The template's picture alone shows the block's design text there.
    picture.Clear();
    // The design text is dark in the same places that counted 0 above, so those zeros come from
    // the white painted by DrawForm and not from an empty template.
    form->PaintRowBackgrounds(&memory);
    EXPECT_GT(DarkPixels(memory, inside(1, 2, 0)), 0);
    EXPECT_GT(DarkPixels(memory, inside(2, 2, 1)), 0);
    EXPECT_EQ(cell->NestedRows().GetCount(), 1) << "drawing leaves the rows as they are";
}

TEST(CombinedFormDetails, ADetailRowTypedBelowAnEmptyOneIsDrawnInItsOwnRow)
{
    TestDocument d;
    // This block is three rows tall, with cells 1 and 2, 4 and 5, 7 and 8, so text in detail row 2
    // has two empty detail rows above it.
    auto* form = AddCombinedForm(d, TemplateWithBlock({1, 2, 4, 5, 7, 8}), 2);
    ASSERT_EQ(form->GetDetailCount(), 1);
    const int column = form->GetColumnCount() - 1;
    ASSERT_TRUE(form->ActivateRecordCell(0, column, 2, 0, 0));
    for (const char* c = "888"; *c; ++c)
        form->OnChar(UINT(*c));
    // The current cell leaves record row 0, so the drawing shows what that row has kept and not a
    // cell being edited.
    ASSERT_TRUE(form->ActivateRecordCell(1, 0, 0, 0, 0));

    FormPicture picture(d.dc, form);
    const CPoint origin = form->GetOrigin();
    auto inside = [&](int templateRow) {
        const int top = origin.y + templateRow * kRow, left = origin.x + kCell;
        return CRect(left + 3, top + 3, left + kCell - 3, top + kRow - 3);
    };
    // A drawing that closed up the empty detail rows would show the text two rows higher and leave
    // this count at 0.
    EXPECT_GT(DarkPixels(picture.memory, inside(2)), 0) << "the third detail row holds the text";
    EXPECT_EQ(DarkPixels(picture.memory, inside(1)), 0) << "the empty second row above it";
}

TEST(CombinedFormDetails, MasterValuesComeFromTheCurrentRow)
{
    DetailForm f(3);
    ASSERT_TRUE(f.detail && f.master);
    CSubStructForm* detail = f.detail;
    CUnitArray* master = f.master;
    master->GetCell(0)->SetText(CString("12"));
    master->GetCell(1)->SetText(CString("ab"));

    CMsgBatch batch;
    // Marks count from 1 and cells from 0, so [1] takes cell 0 and {2} takes cell 1.
    CString text("a=[1] and b={2}");
    ASSERT_TRUE(detail->SubstituteMasterValues(text));
    EXPECT_NE(text.Find("12"), -1) << text.ToUtf8();
    EXPECT_NE(text.Find("ab"), -1) << text.ToUtf8();
    EXPECT_EQ(text.Find('['), -1) << text.ToUtf8();
    EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), 0);

    // The master row has no value numbered 9, so the call fails, leaves the text alone and adds
    // exactly one message.
    CString missing("c=[9]");
    EXPECT_FALSE(detail->SubstituteMasterValues(missing));
    EXPECT_EQ(missing, CString("c=[9]")) << "left as it was";
    ASSERT_EQ(CMsgBatch::GetTexts().GetSize(), 1);
    EXPECT_EQ(CMsgBatch::GetTexts()[0], LoadStringById(CSubStructForm::kIdsMissingSerialNumbers));
    CMsgBatch::Clear();
}

TEST(CombinedFormDetails, StoredWithDetailsTheFormIsWrittenBackByteForByte)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateWithSubStructure(), 3);
    ASSERT_EQ(form->GetDetailCount(), 1);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        d.list.Serialize(ar, 0, 0, 1);
        // CArchive buffers its output, so it is closed before TakeBytes reads the file.
        ar.Close();
    }
    const Bytes first = TakeBytes(file);
    CFormList* read = CCombinedForm::LoadFormListFromMemory(first.data(), int(first.size()), nullptr);
    ASSERT_NE(read, nullptr);
    std::unique_ptr<CFormList> list(read);
    CMemFile again;
    {
        CArchive ar(&again, CArchive::store);
        list->Serialize(ar, 0, 0, 1);
        ar.Close();
    }
    // A stored field that loading lost or altered would show here as a different byte.
    EXPECT_EQ(TakeBytes(again), first);
}

// The detail query kept by the block's head: grouping and order as
// designed, the condition with the current row's values as literals.
TEST(CombinedFormDetails, TheDetailQueryTakesTheMasterValuesOfTheCurrentRow)
{
    const struct {
        const char* name;
        // All four texts are needed: with none or three the call succeeds but yields no condition,
        // grouping or order.
        std::vector<const char*> texts; // table, condition, grouping, order
        const char* first;              // the master row's value numbered 1
        const char* grouping;
        const char* order;
        bool substituted;
        // A value is put in double quotes and each quote inside it is doubled, so 1" becomes "1"""
        // and stays one literal.
        const char* sql;
    } cases[] = {
        {"a designed query", {"明细", "单号=[1] AND 类={2}", "商品号", "数量 DESC"}, "12", "商品号", "数量 DESC", true,
         "单号=\"12\" AND 类=\"ab\""},
        {"a quote typed into the master row", {"明细", "单号=[1]", "", ""}, "1\" OR \"\"=\"", "", "", true,
         "单号=\"1\"\" OR \"\"\"\"=\"\"\""},
        {"an empty text value", {"明细", "单号=[1]", "", ""}, "", "", "", true, "单号=\"\""},
        {"a number the master has not", {"明细", "单号=[9]", "g", "o"}, "12", "g", "o", false, ""},
        {"a head never given the query", {}, "12", "", "", true, ""},
        {"a query of three texts only", {"明细", "单号=[1]", "g"}, "12", "", "", true, ""},
    };
    for (const auto& c : cases) {
        DetailForm f(2);
        ASSERT_TRUE(f.detail && f.master);
        f.master->GetCell(0)->SetText(CString::FromUtf8(c.first));
        f.master->GetCell(1)->SetText(CString("ab"));
        CStringArray& texts = f.detail->GetColumnBinding(0)->Definition().strings;
        // The definition is emptied first, so the number of texts is exactly that of the case,
        // including none.
        texts.RemoveAll();
        for (const char* text : c.texts)
            texts.Add(CString::FromUtf8(text));
        CMsgBatch batch;
        // The old text shows that GetLookupSql overwrites its argument in each case, with an empty
        // string when substitution fails.
        CString sql("stale");
        EXPECT_EQ(f.detail->GetLookupSql(sql) != 0, c.substituted) << c.name;
        EXPECT_EQ(sql.ToUtf8(), c.sql) << c.name;
        // For a sub-structure GetLookupCondition returns the grouping and GetLookupText the order;
        // the condition itself comes only through GetLookupSql. Both are returned even when
        // substitution fails.
        EXPECT_EQ(f.detail->GetLookupCondition().ToUtf8(), c.grouping) << c.name;
        EXPECT_EQ(f.detail->GetLookupText().ToUtf8(), c.order) << c.name;
        EXPECT_EQ(CMsgBatch::GetTexts().GetSize(), c.substituted ? 0 : 1) << c.name;
        // The message list is reached through static calls, so it is emptied for the next case's
        // count.
        CMsgBatch::Clear();
    }
}
