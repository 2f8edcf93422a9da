// The example's form 商品 in iOrvane offscreen: the blocks below the last
// record, which stand for records yet to come, carry the template's titles,
// and the caret stays only where a cell is edited.
#include "forms/DataViewForm.h"
#include "platform/ui/Caret.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QImage>

namespace {

class EmptyRecordBlocksScreenTest : public ExampleProgramTest {
protected:
    // What the view shows of a cell.
    QImage Shown(CRegularForm* form, const QImage& screen, int row, int column)
    {
        CRect cell = form->GetCellRect(row, column);
        view->LogicalToClient(&cell);
        return screen.copy(cell.left, cell.top, cell.Width(), cell.Height());
    }
    static int Ink(const QImage& picture)
    {
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 128;
        return dark;
    }
};

// Every title of the first record's block is drawn alike in the empty
// blocks after the new-record block; their field cells stay blank.
TEST_F(EmptyRecordBlocksScreenTest, BlocksWithoutARecordShowTheTitles)
{
    frame->MoveWindow(CRect(0, 0, 1100, 900));
    ASSERT_TRUE(OpenInNavigator("商品"));
    CDataViewForm* goods = view->GetDataView();
    ASSERT_NE(goods, nullptr);
    view->GetClientWidget()->repaint();
    const QImage screen = view->GetClientWidget()->grab().toImage();
    const int records = goods->GetRowCount() - goods->GetAppendRows();
    ASSERT_EQ(records, 3);
    CRect client;
    view->GetClientRect(&client);
    for (const int row : {records + 1, records + 3}) {
        CRect last = goods->GetCellRect(row, goods->GetColumnCount() - 1);
        view->LogicalToClient(&last);
        ASSERT_LT(last.bottom, client.bottom) << "block " << row << " is on the screen";
        int titles = 0;
        for (int c = 0; c < goods->GetColumnCount(); ++c) {
            const QImage first = Shown(goods, screen, 0, c);
            const QImage empty = Shown(goods, screen, row, c);
            if (first == empty && Ink(first) > 20)
                ++titles;
            else
                EXPECT_LT(Ink(empty), 20) << "block " << row << ", column " << c << " has no record's value";
        }
        EXPECT_EQ(titles, 4) << "block " << row << ": 商品号 名称 单价 库存";
    }
}

// The caret stands in the new record's cell when 商品 opens; clicking the
// records' cells, shown without being edited, leaves no caret behind there,
// and a caret still shown stands in the current cell.
TEST_F(EmptyRecordBlocksScreenTest, NoCaretStaysInTheCellLeftBehind)
{
    frame->MoveWindow(CRect(0, 0, 1100, 900));
    ASSERT_TRUE(OpenInNavigator("商品"));
    CDataViewForm* goods = view->GetDataView();
    ASSERT_NE(goods, nullptr);
    Screen::Settle();
    const Caret& caret = Caret::Instance();
    ASSERT_EQ(caret.Owner(), view) << "the view shows the caret";
    const CRect first = caret.Rect();
    for (const int row : {0, 1, 2}) {
        ClickCell(goods, row, 1);
        Screen::Settle();
        view->GetClientWidget()->repaint();
        const QImage screen = view->GetClientWidget()->grab().toImage();
        EXPECT_EQ(Ink(screen.copy(first.left - 1, first.top, first.Width() + 2, first.Height())), 0)
            << "no caret left in the new record's cell after a click on record " << row;
        if (caret.Owner() == view && caret.IsVisibleNow()) {
            CRect cell = goods->GetCellRect(row, 1);
            view->LogicalToClient(&cell);
            EXPECT_TRUE(cell.PtInRect(caret.Rect().CenterPoint())) << "the caret is in the clicked cell";
        }
    }
}

} // namespace

// A table without records opens on the new record's block: it carries the
// titles as the blocks after it do.
TEST_F(EmptyRecordBlocksScreenTest, TheNewRecordsBlockOfAnEmptyTableShowsTheTitles)
{
    frame->MoveWindow(CRect(0, 0, 1100, 900));
    Execute("DELETE FROM [商品]");
    ASSERT_TRUE(OpenInNavigator("商品"));
    CDataViewForm* goods = view->GetDataView();
    ASSERT_NE(goods, nullptr);
    ASSERT_EQ(goods->GetRowCount() - goods->GetAppendRows(), 0);
    view->GetClientWidget()->repaint();
    const QImage screen = view->GetClientWidget()->grab().toImage();
    int titles = 0;
    for (int c = 0; c < goods->GetColumnCount(); ++c) {
        const QImage next = Shown(goods, screen, 1, c);
        if (Ink(next) > 20) {
            EXPECT_GT(Ink(Shown(goods, screen, 0, c)), Ink(next) / 2) << "column " << c << " of the new record's block";
            ++titles;
        }
    }
    EXPECT_EQ(titles, 4) << "商品号 名称 单价 库存 under the new record's block";
}
// Every record's block is closed by its right and bottom outer lines, as
// by its left and top ones.
TEST_F(EmptyRecordBlocksScreenTest, EachBlockShowsItsFourOuterLines)
{
    frame->MoveWindow(CRect(0, 0, 1100, 900));
    ASSERT_TRUE(OpenInNavigator("商品"));
    CDataViewForm* goods = view->GetDataView();
    ASSERT_NE(goods, nullptr);
    view->GetClientWidget()->repaint();
    const QImage screen = view->GetClientWidget()->grab().toImage();
    const int last = goods->GetColumnCount() - 1;
    for (int row = 0; row < 3; ++row) {
        CRect first = goods->GetCellRect(row, 0);
        CRect end = goods->GetCellRect(row, last);
        view->LogicalToClient(&first);
        view->LogicalToClient(&end);
        const auto dark = [&](int x, int y) { return qGray(screen.pixel(x, y)) < 128; };
        // Along the value cells' sides, away from the corners.
        const int middleY = (end.top + end.bottom) / 2, middleX = (end.left + end.right) / 2;
        EXPECT_TRUE(dark(first.left - 1, middleY) || dark(first.left, middleY)) << "left line, record " << row;
        EXPECT_TRUE(dark(end.right, middleY) || dark(end.right - 1, middleY)) << "right line, record " << row;
        EXPECT_TRUE(dark(middleX, end.bottom) || dark(middleX, end.bottom - 1)) << "bottom line, record " << row;
    }
}
