// A row's drop-down as a person works it with the mouse, in the real grid
// offscreen: the pointer over the value shows the button, a click on the
// button opens the list, every item of the list is drawn, and a click on an
// item takes it. Clicks go through the window system's entry, so the mouse
// grabs the windows take are honoured as on a screen.
#include "tests/propgrid/GridFixture.h"

#include <QImage>
#include <QTest>
#include <QWindow>

namespace {

struct DropDownFixture : GridFixture {
    // The point `at` of `w` in its top-level window, which the window system addresses.
    static QPoint InWindow(QWidget* w, QPoint at) { return w->mapTo(w->window(), at); }
    static void ClickAt(CWnd& wnd, QPoint at)
    {
        QWidget* w = wnd.GetClientWidget();
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, InWindow(w, at));
        SpinEvents(10);
    }
    static void MoveTo(CWnd& wnd, QPoint at)
    {
        QWidget* w = wnd.GetClientWidget();
        QTest::mouseMove(w->window()->windowHandle(), InWindow(w, at));
        SpinEvents(10);
    }
    QPoint ValueSpot(int row) const
    {
        return QPoint(grid.GetLabelWidth() + 10, (row - grid.GetTopRow()) * grid.GetRowHeight() + 2);
    }
    // A click into the row's value, the pointer resting there, then a click on the button.
    CChoiceListWnd* OpenDropDown(int row)
    {
        ClickAt(grid, ValueSpot(row));
        MoveTo(grid, ValueSpot(row) + QPoint(1, 0));
        CSpinButton& button = grid.GetDropButton();
        if (!button.IsWindowVisible()) {
            ADD_FAILURE() << "row " << row << " shows no drop-down button";
            return nullptr;
        }
        ClickAt(button, QPoint(button.GetSize() / 2, grid.GetRowHeight() / 2));
        CChoiceListWnd& list = grid.GetChoiceList();
        if (!list.IsWindowVisible()) {
            ADD_FAILURE() << "the button opened no list";
            return nullptr;
        }
        return &list;
    }
    static QPoint ItemSpot(CChoiceListWnd& list, int index)
    {
        const CRect area = list.ItemArea();
        const int h = list.GetItemHeight();
        return QPoint(area.left + 5, area.top + (index - list.GetTopIndex()) * h + h / 2);
    }
    std::vector<std::string> Choices(int row)
    {
        std::vector<std::string> out;
        const CStringList* choices = grid.Cells()[row * 2 + 1].pChoices;
        for (POSITION p = choices ? choices->GetHeadPosition() : nullptr; p;)
            out.push_back(Utf8(choices->GetNext(p)));
        return out;
    }
};

// Pixels of a row strip that are not the background: text drawn there.
int InkIn(const QImage& image, int top, int bottom, int left, int right, QRgb background)
{
    int ink = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x)
            ink += (image.pixel(x, y) & 0xFFFFFF) != (background & 0xFFFFFF);
    return ink;
}

} // namespace

TEST(GridDropDown, EveryItemOfTheOpenListIsDrawnNotOnlyTheOneUnderThePointer)
{
    DropDownFixture f;
    f.ShowNewField();
    CChoiceListWnd* list = f.OpenDropDown(kRowFieldType);
    ASSERT_NE(list, nullptr);
    const int shown = std::min(int(f.Choices(kRowFieldType).size()), CChoiceListWnd::kMaxVisibleRows);
    ASSERT_GT(shown, 3);
    // The pointer comes to rest on the third item, as a person's does before a click.
    DropDownFixture::MoveTo(*list, DropDownFixture::ItemSpot(*list, 2));
    EXPECT_EQ(list->GetHotIndex(), 2);

    const QImage seen = list->GetClientWidget()->grab().toImage();
    const CRect area = list->ItemArea();
    const int h = list->GetItemHeight();
    for (int i = 0; i < shown; ++i) {
        const int top = area.top + i * h;
        const QRgb background = seen.pixel(area.right - 2, top + h / 2);
        EXPECT_GT(InkIn(seen, top, top + h, area.left, area.right, background), 0) << "item " << i << " is blank";
    }
}

TEST(GridDropDown, AClickOnAnItemTakesIt)
{
    struct Case {
        int row;
        int index;
    } const cases[] = {
        {kRowFieldType, 3},
        {kRowFieldType, 0},
        {kRowKey, 0},
    };
    DropDownFixture f;
    for (const Case& c : cases) {
        f.ShowNewField();
        const std::vector<std::string> choices = f.Choices(c.row);
        ASSERT_GT(int(choices.size()), c.index);
        SCOPED_TRACE("row " + std::to_string(c.row) + " item " + choices[c.index]);
        CChoiceListWnd* list = f.OpenDropDown(c.row);
        ASSERT_NE(list, nullptr);
        const QPoint spot = DropDownFixture::ItemSpot(*list, c.index);
        DropDownFixture::MoveTo(*list, spot);
        DropDownFixture::ClickAt(*list, spot);
        EXPECT_FALSE(list->IsWindowVisible()) << "the click closes the list";
        EXPECT_EQ(f.Value(c.row), choices[c.index]);
        EXPECT_TRUE(f.grid.GetClientWidget()->hasFocus()) << "the grid has the keys again";
    }
}

TEST(GridDropDown, AClickBesideTheListClosesItAndKeepsTheValue)
{
    DropDownFixture f;
    f.ShowNewField();
    const std::string before = f.Value(kRowFieldType);
    CChoiceListWnd* list = f.OpenDropDown(kRowFieldType);
    ASSERT_NE(list, nullptr);
    DropDownFixture::ClickAt(*list, QPoint(-20, -20));
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_EQ(f.Value(kRowFieldType), before);
}

// The list opens below the whole value cell: its left edge is the cell's,
// so no piece of the cell's text shows beside it, and its top is the cell's
// bottom, so the cell's own text stays in sight.
TEST(GridDropDown, TheListOpensBelowTheWholeCell)
{
    DropDownFixture f;
    for (const int row : {kRowFieldType, kRowKey}) {
        SCOPED_TRACE(row);
        f.ShowNewField();
        CChoiceListWnd* list = f.OpenDropDown(row);
        ASSERT_NE(list, nullptr);
        // The value cell: from the label column's line to the button's right end.
        CRect button;
        f.grid.GetDropButton().GetWindowRect(&button);
        CPoint valueLeft(f.grid.GetLabelWidth() + 1, 0);
        f.grid.ClientToScreen(&valueLeft);
        const CRect cell(valueLeft.x, button.top, button.right, button.bottom);
        CRect shown;
        list->GetWindowRect(&shown);
        EXPECT_EQ(shown.left, cell.left);
        EXPECT_GE(shown.right, cell.right);
        EXPECT_EQ(shown.top, cell.bottom);
        DropDownFixture::ClickAt(*list, QPoint(-20, -20));
    }
}
