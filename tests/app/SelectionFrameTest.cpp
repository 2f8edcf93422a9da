// The thick frame around a browse form's current cell, as the screen shows
// it: whole on every side, and gone from a cell once the current cell moves.
#include "res/ResourceIds.h"
#include "tests/app/ExampleProgramTest.h"

#include <QImage>
#include <array>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kDark = 100;

class SelectionFrameTest : public ExampleProgramTest {
protected:
    QImage Shown() { return view->GetClientWidget()->grab().toImage(); }
    CRect CellOnScreen(CRegularForm* form, int row, int column)
    {
        CRect cell = form->GetCellRect(row, column);
        view->LogicalToClient(&cell);
        return cell;
    }
};

// Dark pixels along a line from a to b (inclusive), middle half only so
// that the corners shared with crossing lines do not count.
int DarkAlong(const QImage& image, QPoint a, QPoint b)
{
    int n = 0;
    const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    for (int i = steps / 4; i <= steps * 3 / 4; ++i) {
        const QPoint p(a.x() + (b.x() - a.x()) * i / std::max(steps, 1), a.y() + (b.y() - a.y()) * i / std::max(steps, 1));
        n += qGray(image.pixel(p)) < kDark;
    }
    return n;
}

} // namespace

// The frame's four sides, 1 to 3 pixels outside the cell; the cell the form
// starts on, the first row's first field, has its top and left sides away
// from any other field's cell.
TEST_F(SelectionFrameTest, TheFrameIsWholeAndLeavesNothingBehindWhenARecordIsAdded)
{
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* form = view->GetBrowseForm();
    ASSERT_NE(form, nullptr);
    view->SetFocus();
    QApplication::processEvents();
    const auto sides = [](const QImage& shot, const CRect& c) {
        constexpr int kOut = 2; // the middle of the frame's 3-pixel stroke
        return std::array<int, 4>{DarkAlong(shot, QPoint(c.left - kOut, c.top), QPoint(c.left - kOut, c.bottom)),
                                  DarkAlong(shot, QPoint(c.left, c.top - kOut), QPoint(c.right, c.top - kOut)),
                                  DarkAlong(shot, QPoint(c.right + kOut, c.top), QPoint(c.right + kOut, c.bottom)),
                                  DarkAlong(shot, QPoint(c.left, c.bottom + kOut), QPoint(c.right, c.bottom + kOut))};
    };
    int row = -1, column = -1;
    form->GetCurrentCell(&row, &column);
    ASSERT_EQ(row, 0);
    ASSERT_EQ(column, FieldColumn(form, "商品号"));
    const CRect first = CellOnScreen(form, row, column);
    std::array<int, 4> shown = sides(Shown(), first);
    for (int side = 0; side < 4; ++side)
        EXPECT_GT(shown[size_t(side)], 0) << "side " << side << " of the frame on the first cell";

    Command(Cmd::kAddRecord);
    QApplication::processEvents();
    const int firstColumn = column;
    form->GetCurrentCell(&row, &column);
    ASSERT_GT(row, 0) << "on the new record's row";
    EXPECT_EQ(column, firstColumn);
    const QImage after = Shown();
    shown = sides(after, first);
    // The left side of the first cell touches only the window's white.
    EXPECT_EQ(shown[0], 0) << "no stray frame left of the first row";
    EXPECT_EQ(shown[1], 0) << "no stray frame above the first row";
    const CRect added = CellOnScreen(form, row, column);
    shown = sides(after, added);
    for (int side = 0; side < 4; ++side)
        EXPECT_GT(shown[size_t(side)], 0) << "side " << side << " of the frame on the new row";
}
