// Editing inside a combined form's sub-structure: with the current cell in
// its column, keys, characters and presses go to the sub-structure form of
// that master row; what is typed lands in the master cell's detail rows,
// stays there when the cell is left by keys or by mouse, and is stored with
// the form.
#include "forms/SubStructForm.h"
#include "platform/gdi/Bitmap.h"
#include "platform/ui/UiConstants.h"
#include "tests/forms/CombinedFormSupport.h"
#include "units/ContentBlock.h"
#include "units/UnitArray.h"

#include <utility>

namespace {

constexpr int kEditedDetailColumn = 4; // four numbered cells come first

struct DetailEdit {
    DetailEdit() : form(AddCombinedForm(d, TemplateWithSubStructure(), 3)), detail(form->GetDetailOfColumn(kEditedDetailColumn))
    {
    }
    // The detail rows a master row keeps, (row, column) of the detail.
    CString DetailText(int masterRow, int row, int column) const
    {
        const CUnitArray* master = form->LocateRow(masterRow);
        CContentBlock* cell = master ? master->GetCell(kEditedDetailColumn) : nullptr;
        return cell ? cell->GetCellText(row, column) : CString();
    }
    void Type(const char* text)
    {
        for (const char* c = text; *c; ++c)
            form->OnChar(UINT(static_cast<unsigned char>(*c)));
    }
    const CRegularForm* Inner() const { return std::as_const(*form).GetActiveInnerForm(); }

    TestDocument d;
    CCombinedForm* form;
    CSubStructForm* detail;
};

} // namespace

TEST(CombinedFormDetailEdit, TypedDetailValuesStayInTheirMasterRow)
{
    DetailEdit f;
    ASSERT_NE(f.detail, nullptr);
    ASSERT_EQ(f.form->LocateRow(1), nullptr) << "the second record has no cells of its own yet";
    ASSERT_TRUE(f.form->ActivateRecordCell(1, kEditedDetailColumn, 0, 0, 0));
    EXPECT_EQ(f.Inner(), f.detail);
    EXPECT_EQ(f.form->GetCellStatusText(), CCombinedForm::FormatCellStatus(1, kEditedDetailColumn, nullptr) + "[1" +
                                               CString::FromUtf8("行，") + "1" + CString::FromUtf8("列") + "]");
    EXPECT_EQ(f.form->LocateRow(1), nullptr) << "entering the cell changes nothing";

    f.Type("7");
    ASSERT_NE(f.form->LocateRow(1), nullptr) << "typing gave the record cells of its own";
    EXPECT_EQ(f.DetailText(1, 0, 0), CString("7"));

    // Right, then Down: the second detail row's second cell.
    f.form->OnKeyDown(VK_TAB);
    EXPECT_EQ(f.form->GetInnerCell(), CPoint(1, 0));
    f.form->OnKeyDown(VK_DOWN);
    EXPECT_EQ(f.form->GetInnerCell(), CPoint(1, 1));
    f.Type("42");
    EXPECT_EQ(f.DetailText(1, 1, 1), CString("42"));
    EXPECT_EQ(f.DetailText(1, 0, 0), CString("7"));
    EXPECT_EQ(f.DetailText(0, 0, 0), CString()) << "another record's rows are its own";
    EXPECT_EQ(f.DetailText(0, 1, 1), CString());
    EXPECT_EQ(f.detail->GetBlankCell()->GetCellText(0, 0), CString()) << "the shared blank cell took nothing";
}

TEST(CombinedFormDetailEdit, KeysAndPressesLeaveTheDetailWithWhatWasTyped)
{
    DetailEdit f;
    ASSERT_NE(f.detail, nullptr);
    struct Case {
        UINT key;
        CPoint innerFrom; // detail (column, row) the key is pressed in
        const char* typed; // before the key (Left would move the caret in it)
        int row;          // the master cell reached
        int column;
    };
    // The detail has two rows: Down from the last one, Up from the first,
    // Left from the first cell and Tab from the last leave it.
    const Case cases[] = {
        {VK_DOWN, CPoint(0, 1), "x", 1, kEditedDetailColumn},
        {VK_UP, CPoint(1, 0), "y", 0, kEditedDetailColumn}, // the first record: nowhere to go
        {VK_LEFT, CPoint(0, 0), "", 0, kEditedDetailColumn - 1},
        {VK_TAB, CPoint(1, 1), "z", 1, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(f.form->ActivateRecordCell(0, kEditedDetailColumn, c.innerFrom.y, c.innerFrom.x, 0));
        ASSERT_EQ(f.form->GetInnerCell(), c.innerFrom);
        f.Type(c.typed);
        f.form->OnKeyDown(c.key);
        EXPECT_EQ(f.form->GetCurrentRow(), c.row) << c.key;
        EXPECT_EQ(f.form->GetCurrentColumn(), c.column) << c.key;
        EXPECT_EQ(f.DetailText(0, c.innerFrom.y, c.innerFrom.x), CString(c.typed)) << c.key;
    }
    EXPECT_EQ(f.Inner(), nullptr) << "after Tab the current cell is a plain one";

    // A press in the detail of the first record, typing, a press elsewhere.
    const CPoint master = f.form->GetCellRectOf(0, kEditedDetailColumn).TopLeft();
    const CRect cell = f.detail->GetDrawnCellRect(1, 0, POINT{master.x - f.detail->GetOffset().x,
                                                              master.y - f.detail->GetOffset().y});
    ASSERT_FALSE(cell.IsRectEmpty());
    f.form->OnLButtonDown(0, cell.CenterPoint().x, cell.CenterPoint().y);
    f.form->OnLButtonUp(0, cell.CenterPoint().x, cell.CenterPoint().y);
    EXPECT_EQ(f.Inner(), f.detail);
    EXPECT_EQ(f.form->GetInnerCell(), CPoint(0, 1));
    f.Type("m");
    const CPoint plain = f.form->GetCellRectOf(2, 0).CenterPoint();
    f.form->OnLButtonDown(0, plain.x, plain.y);
    f.form->OnLButtonUp(0, plain.x, plain.y);
    EXPECT_EQ(f.form->GetCurrentRow(), 2);
    EXPECT_EQ(f.Inner(), nullptr);
    EXPECT_NE(f.DetailText(0, 1, 0).Find('m'), -1) << f.DetailText(0, 1, 0).ToUtf8();

    // A double click in another record's detail enters it at the cell clicked.
    const CPoint third = f.form->GetCellRectOf(2, kEditedDetailColumn).TopLeft();
    const CRect lower = f.detail->GetDrawnCellRect(1, 1, POINT{third.x - f.detail->GetOffset().x,
                                                               third.y - f.detail->GetOffset().y});
    f.form->OnLButtonDblClk(0, lower.CenterPoint().x, lower.CenterPoint().y);
    f.form->OnLButtonUp(0, lower.CenterPoint().x, lower.CenterPoint().y);
    EXPECT_EQ(f.Inner(), f.detail);
    EXPECT_EQ(f.form->GetCurrentRow(), 2);
    EXPECT_EQ(f.form->GetInnerCell(), CPoint(1, 1));
}

TEST(CombinedFormDetailEdit, TypedDetailRowsAreStoredWithTheForm)
{
    DetailEdit f;
    ASSERT_NE(f.detail, nullptr);
    ASSERT_TRUE(f.form->ActivateRecordCell(2, kEditedDetailColumn, 1, 1, 0));
    f.Type("55");
    ASSERT_TRUE(f.form->ActivateRecordCell(0, 0, 0, 0, 0));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        f.d.list.Serialize(ar, 0, 0, 1);
        ar.Close();
    }
    const Bytes bytes = TakeBytes(file);
    std::unique_ptr<CFormList> list(CCombinedForm::LoadFormListFromMemory(bytes.data(), int(bytes.size()), nullptr));
    ASSERT_NE(list, nullptr);
    auto* read = dynamic_cast<CCombinedForm*>(list->GetFormAt(0));
    ASSERT_NE(read, nullptr);
    const CUnitArray* master = read->LocateRow(2);
    ASSERT_NE(master, nullptr);
    ASSERT_NE(master->GetCell(kEditedDetailColumn), nullptr);
    EXPECT_EQ(master->GetCell(kEditedDetailColumn)->GetCellText(1, 1), CString("55"));
}

TEST(CombinedFormDetailEdit, ABlockOfOneRowIsADetailOfOneRow)
{
    TestDocument d;
    auto* form = AddCombinedForm(d, TemplateWithBlock({6, 7}), 3);
    ASSERT_EQ(form->GetDetailCount(), 1);
    CSubStructForm* detail = form->GetDetail(0);
    EXPECT_EQ(detail->GetRowCount(), 1);
    EXPECT_EQ(detail->GetColumnCount(), 2);
    const int column = form->GetColumnCount() - 1;
    ASSERT_TRUE(form->ActivateRecordCell(0, column, 0, 1, 0));
    form->OnChar('5');
    ASSERT_NE(form->LocateRow(0), nullptr);
    EXPECT_EQ(form->LocateRow(0)->GetCell(column)->GetCellText(0, 1), CString("5"));
    form->OnKeyDown(VK_DOWN);
    EXPECT_EQ(form->GetCurrentRow(), 1) << "the one detail row is the last";
}

TEST(CombinedFormDetailEdit, ADetailOnlyLookedAtLeavesItsMasterCellAsItWas)
{
    DetailEdit f;
    ASSERT_NE(f.detail, nullptr);
    auto stored = [&f] {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        f.d.list.Serialize(ar, 0, 0, 1);
        ar.Close();
        return TakeBytes(file);
    };
    POSITION pos = nullptr;
    ASSERT_NE(f.form->SplitRowBlockAt(&pos, 1), nullptr); // the record has cells of its own
    const Bytes before = stored();
    ASSERT_TRUE(f.form->ActivateRecordCell(1, kEditedDetailColumn, 1, 1, 0));
    ASSERT_EQ(f.Inner(), f.detail);
    f.form->OnKeyDown(VK_UP);
    EXPECT_EQ(f.form->GetInnerCell(), CPoint(1, 0));
    ASSERT_TRUE(f.form->ActivateRecordCell(1, 0, 0, 0, 0));
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(f.form->LocateRow(1)->GetCell(kEditedDetailColumn)->IsLeaf());
}
