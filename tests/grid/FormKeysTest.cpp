// Keys move the active cell of a form when the active unit leaves them.
#include "grid/TableForm.h"
#include "platform/core/Profile.h"
#include "platform/ui/UiConstants.h"
#include "tests/grid/FormInputWindow.h"
#include "units/Unit.h"

#include <gtest/gtest.h>

namespace {

// A 3 x 3 form of 60 x 30 cells; node r * 4 + c is the top-left corner of
// the cell in row r, column c.
class FormKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        CTableForm::s_nUpdateCounter = 0;
        dc = wnd.GetDC();
        form = new CTableForm(&wnd, dc, 1.0f);
        int rows = 3, columns = 3;
        ASSERT_EQ(form->BuildLattice(&rows, &columns, 0, 0), 1);
        form->Activate(dc, 0);
        wnd.form = form;
    }
    void TearDown() override
    {
        wnd.form = nullptr;
        delete form;
        wnd.ReleaseDC(dc);
    }
    static int Cell(int row, int column) { return row * 4 + column; }

    FormInputWindow wnd{400, 300};
    CDC* dc = nullptr;
    CTableForm* form = nullptr;
};

TEST_F(FormKeys, NavigationKeysInEmptyCells)
{
    const struct {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {Cell(0, 2), Qt::Key_Tab, Cell(1, 0)},   // the last cell of a row goes on to the next row
        {Cell(2, 2), Qt::Key_Tab, Cell(2, 2)},   // the last cell of the form stays
        {Cell(1, 0), Qt::Key_Left, Cell(0, 2)},  // back to the last cell of the row above
        {Cell(0, 0), Qt::Key_Left, Cell(0, 0)},  // the first cell of the form stays
        {Cell(1, 1), Qt::Key_Tab, Cell(1, 2)},
        {Cell(1, 1), Qt::Key_Right, Cell(1, 2)},
        {Cell(1, 2), Qt::Key_Left, Cell(1, 1)},
        {Cell(1, 1), Qt::Key_Up, Cell(0, 1)},
        {Cell(0, 1), Qt::Key_Up, Cell(0, 1)},    // the first row stays
        {Cell(1, 1), Qt::Key_Down, Cell(2, 1)},
        {Cell(2, 1), Qt::Key_Down, Cell(2, 1)},  // the last row stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << int(c.key));
        form->SetActive(c.from, 1);
        ASSERT_EQ(form->GetActiveNode(), c.from);
        wnd.Key(c.key);
        EXPECT_EQ(form->GetActiveNode(), c.to);
        EXPECT_EQ(form->GetActiveUnit(), form->GetGridNodes()[c.to].unit);
    }
}

TEST_F(FormKeys, TheUnitUsesTheKeysItCanBeforeTheFormMoves)
{
    form->SetActive(Cell(1, 1), 1);
    wnd.Type("ab");
    CUnit* unit = form->GetActiveUnit();
    ASSERT_EQ(unit->GetCaretOffset(), 2);

    wnd.Key(Qt::Key_Left); // inside the text: the caret moves
    EXPECT_EQ(form->GetActiveNode(), Cell(1, 1));
    EXPECT_EQ(unit->GetCaretOffset(), 1);
    wnd.Key(Qt::Key_Left);
    wnd.Key(Qt::Key_Left); // at the start: the form moves
    EXPECT_EQ(form->GetActiveNode(), Cell(1, 0));

    // A plain table lets the unit take Enter (a new paragraph), even with
    // Enter set to move like Tab.
    form->SetActive(Cell(1, 1), 1);
    EXPECT_EQ(form->OnKeyDown(VK_RETURN), 1);
    EXPECT_EQ(form->GetActiveNode(), Cell(1, 1));
}

TEST_F(FormKeys, KeysWalkAroundACellMergedAcrossTwoColumns)
{
    // Merge the first two cells of row 0: the column line between them
    // stops at row line 1.
    CGridNode* nodes = form->GetGridNodes();
    nodes[1].down = -1;
    nodes[5].up = -1;
    delete nodes[1].unit;
    nodes[1].unit = nullptr;
    nodes[1].holdsUnit = 0;
    MessageLog log;
    const struct {
        int from;
        Qt::Key key;
        int to;
    } cases[] = {
        {Cell(0, 0), Qt::Key_Down, Cell(1, 0)}, // the left one of the two cells below
        {Cell(0, 0), Qt::Key_Tab, Cell(0, 2)},
        {Cell(0, 2), Qt::Key_Left, Cell(0, 0)},
        {Cell(1, 1), Qt::Key_Up, Cell(0, 0)},   // up into the merged cell
        {Cell(1, 0), Qt::Key_Left, Cell(0, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " key " << int(c.key));
        form->SetActive(c.from, 1);
        wnd.Key(c.key);
        EXPECT_EQ(form->GetActiveNode(), c.to);
    }
    EXPECT_TRUE(log.requests.empty());
}

TEST_F(FormKeys, PageKeysScrollTheViewByItsClientHeight)
{
    RECT client;
    wnd.GetClientRect(&client);
    // The unit pages first; the form scrolls for the Page keys it leaves.
    EXPECT_EQ(form->MoveActiveByKey(VK_NEXT), 1);
    EXPECT_EQ(wnd.scrolledTo, CPoint(0, client.bottom - client.top));
    EXPECT_EQ(form->MoveActiveByKey(VK_PRIOR), 1);
    EXPECT_EQ(wnd.scrolledTo, CPoint(0, 0)); // never above the top
    EXPECT_EQ(form->GetActiveNode(), 0);
}

TEST_F(FormKeys, CellSideLinesRunThroughTheWholeForm)
{
    form->SetActive(Cell(1, 1), 1);
    const struct {
        int side, first, second, inner;
    } cases[] = {
        {0, 1, 13, 1},  // left: the whole column line from the top border to the bottom one
        {1, 4, 7, 1},   // top: the whole row line
        {2, 2, 14, 1},
        {3, 8, 11, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        EXPECT_EQ(form->IsCellSideInnerLine(c.side), c.inner);
        ASSERT_EQ(form->SelectCellSideLine(form->GetActiveNode(), c.side, 1), 1);
        EXPECT_EQ(form->GetLineSelState(), 2);
        EXPECT_EQ(form->GetLineSelFirst(), c.first);
        EXPECT_EQ(form->GetLineSelSecond(), c.second);
    }
    form->SetActive(Cell(0, 0), 1);
    EXPECT_EQ(form->IsCellSideInnerLine(0), 0);
    EXPECT_EQ(form->IsCellSideInnerLine(1), 0);
    form->SetActive(Cell(2, 2), 1);
    EXPECT_EQ(form->IsCellSideInnerLine(2), 0);
    EXPECT_EQ(form->IsCellSideInnerLine(3), 0);
    EXPECT_EQ(form->SelectCellSideLine(3, 0, 1), 0); // a node that is no cell's corner
}

TEST_F(FormKeys, AskingWhetherACellSideCanBeDeletedKeepsTheSelectedLine)
{
    form->SelectCellSideLine(Cell(0, 0), 2, 1);
    form->SetActive(Cell(2, 1), 1);
    form->CanDeleteLineAtCellSide(3);
    EXPECT_EQ(form->GetLineSelState(), 2);
    EXPECT_EQ(form->GetLineSelFirst(), 1);
    EXPECT_EQ(form->GetLineSelSecond(), 13);
}

TEST_F(FormKeys, ContentProtectedUnitsRefuseBackspaceAndDeleteAndKeepTheirText)
{
    form->SetActive(Cell(1, 1), 1);
    wnd.Type("ab");
    CUnit* unit = form->GetActiveUnit();
    unit->Protection().content = 1;
    for (UINT key : {VK_BACK, VK_DELETE}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(form->OnKeyDown(key), 0);
        EXPECT_EQ(unit->GetText(), CString("ab"));
        EXPECT_EQ(form->GetActiveNode(), Cell(1, 1));
    }
    wnd.Type("c"); // typing is refused as well
    EXPECT_EQ(unit->GetText(), CString("ab"));
}

// A form whose units may not be edited from the keyboard, as record-bound
// forms answer while their records are read-only.
class ReadOnlyForm : public CTableForm {
public:
    using CTableForm::CTableForm;
    int CanEditActiveUnit(int) override { return 0; }
};

TEST_F(FormKeys, EnterMovesLikeTabOrDownByTheSettingWhenTheFormRefusesTheUnit)
{
    ReadOnlyForm readOnly(&wnd, dc, 1.0f);
    int rows = 3, columns = 3;
    ASSERT_EQ(readOnly.BuildLattice(&rows, &columns, 0, 0), 1);
    wnd.form = &readOnly;
    const CString company = GetRegistryKey(), application = GetProfileName();
    SetRegistryKey("Kestrin");
    SetProfileName("Vantu");
    const struct {
        int enterAsTab, from, to;
    } cases[] = {
        {1, Cell(1, 1), Cell(1, 2)},
        {1, Cell(1, 2), Cell(2, 0)},
        {0, Cell(1, 1), Cell(2, 1)},
        {0, Cell(2, 1), Cell(2, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enterAsTab << " from " << c.from);
        WriteProfileInt("ExplorerOption", "EnterAsTab", c.enterAsTab);
        readOnly.SetActive(c.from, 1);
        wnd.Key(Qt::Key_Return, "\r");
        EXPECT_EQ(readOnly.GetActiveNode(), c.to);
    }
    WriteProfileString("ExplorerOption", "EnterAsTab", nullptr);
    SetRegistryKey(company);
    SetProfileName(application);
    wnd.form = form;
}

} // namespace
