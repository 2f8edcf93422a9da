// The example's view 订单及明细 in iOrvane offscreen: the titles over the
// lines of the current order stand apart, each inside its own cell.
#include "forms/DataViewForm.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <QImage>

#include <vector>

namespace {

class DetailTitlesScreenTest : public ExampleProgramTest {};

// Between each title's ink and the lines of its cell a blank column stays:
// a title wider than its cell would touch them.
TEST_F(DetailTitlesScreenTest, TheLineTitlesStandApartInTheirCells)
{
    ASSERT_TRUE(OpenInNavigator("订单及明细"));
    CDataViewForm* orders = view->GetDataView();
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->HasSubView(), 1);
    CRect lines = orders->GetCellRect(orders->GetCurrentRow(), orders->GetSubViewColumn());
    view->LogicalToClient(&lines);
    view->GetClientWidget()->repaint();
    const QImage shown = view->GetClientWidget()->grab().toImage();
    auto dark = [&](int x, int y) { return qGray(shown.pixel(x, y)) < 128; };
    // The title row stands just above the lines: the run of rows with ink
    // that ends nearest above them.
    auto inkedRow = [&](int y) {
        for (int x = lines.left; x < lines.right; ++x)
            if (dark(x, y))
                return true;
        return false;
    };
    int bottom = lines.top - 1;
    while (bottom > 0 && !inkedRow(bottom))
        --bottom;
    int top = bottom;
    while (top > 0 && inkedRow(top - 1))
        --top;
    ASSERT_GT(bottom - top, 8) << "a title row above the lines";
    // The cells' upright lines cross the whole row; between two of them a title.
    std::vector<int> edges;
    for (int x = lines.left; x < lines.right; ++x) {
        bool line = true;
        for (int y = top + 3; y < bottom - 2 && line; ++y)
            line = dark(x, y);
        if (line && (edges.empty() || x > edges.back() + 1))
            edges.push_back(x);
    }
    ASSERT_GE(edges.size(), 5u) << "titles: 明细号 订单号 商品号 数量 单价";
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        bool inked = false, touchesLeft = false, touchesRight = false;
        for (int y = top + 3; y < bottom - 2; ++y) {
            touchesLeft = touchesLeft || dark(edges[i] + 2, y);
            touchesRight = touchesRight || dark(edges[i + 1] - 1, y);
            for (int x = edges[i] + 2; x < edges[i + 1] - 1; ++x)
                inked = inked || dark(x, y);
        }
        EXPECT_TRUE(inked) << "title " << i << " is drawn";
        EXPECT_FALSE(touchesLeft || touchesRight) << "title " << i << " fits its cell";
    }
}

} // namespace
