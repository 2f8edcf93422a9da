// The example's form 商品 in iOrvane offscreen: the blocks below the last
// record, which stand for records yet to come, carry the template's titles.
#include "forms/DataViewForm.h"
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

} // namespace
