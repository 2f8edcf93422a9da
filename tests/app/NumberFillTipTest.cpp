// The runtime on the bundled example, offscreen: a price too wide for its
// cell shows a fill of '#', and the mouse resting on that cell, in the
// designed layout or the list of fields, in the current row or another, or
// in the lines of the views of orders, shows the whole price in the program's
// tip; a cell whose value fits shows no such tip.
#include "forms/DataViewForm.h"
#include "forms/RegularForm.h"
#include "forms/SubStructForm.h"
#include "forms/TableListForm.h"
#include "forms/TipWnd.h"
#include "forms/UnitTipWindow.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ListOnlyTable.h"

#include <QCursor>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

class NumberFillTipTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        ExecuteElsewhere("UPDATE [商品] SET [单价] = -99999999999.99 WHERE [商品号] = 2");
        tip = dynamic_cast<CTipWnd*>(GetUnitTipWindow());
        ASSERT_NE(tip, nullptr);
    }
    // 商品 in its designed layout, or as the list of its fields.
    void OpenGoods(bool designed)
    {
        if (!designed) {
            ASSERT_TRUE(DropTableLayout(*view->GetDocument(), G("商品")));
        }
        ASSERT_EQ(Open("商品"), 1);
        form = view->GetBrowseForm();
        ASSERT_NE(form, nullptr);
        form->SetTipClock([this] { return now; });
        Activate();
    }
    // The mouse moved by hand to the middle of a cell, the program at rest,
    // and its periodic look at the resting mouse.
    void RestOn(int row, const char* field) { RestAt(form->GetCellRect(row, FieldColumn(form, field))); }
    void RestAt(CRect cell)
    {
        view->LogicalToClient(&cell);
        QWidget* area = view->GetClientWidget();
        const QPoint at(cell.CenterPoint().x, cell.CenterPoint().y);
        QCursor::setPos(area->mapToGlobal(at));
        QTest::mouseMove(area, at);
        Screen::WaitIdle();
        view->UpdateUnitTip();
    }
    // The offscreen platform activates every window it shows, the tip too,
    // where a desktop leaves a window that takes no focus inactive.
    void Activate()
    {
        QWidget* top = view->GetWidget()->window();
        top->activateWindow();
        QApplication::setActiveWindow(top);
        view->SetFocus();
        ASSERT_EQ(CWnd::GetFocus(), view);
    }
    // The tip shown once the mouse has rested a second; "" for none.
    std::string TipAfterASecond()
    {
        now += std::chrono::milliseconds(1001);
        view->UpdateUnitTip();
        if (!tip->IsTipShown())
            return std::string();
        const std::string text = U(tip->GetTipText());
        Activate();
        return text;
    }

    void HoverOverThePrices(bool designed);

    CRegularForm* form = nullptr;
    CTipWnd* tip = nullptr;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
};

} // namespace

// The wide price shows whole over its '#' cell, in the current row or
// another; a fitting price shows no tip.
void NumberFillTipTest::HoverOverThePrices(bool designed)
{
    const std::string whole = "-99999999999.99";
    OpenGoods(designed);
    ASSERT_EQ(dynamic_cast<CTableListForm*>(form) == nullptr, designed);
    CString shown;
    form->GetCellTextAtRow(1, FieldColumn(form, "单价"), &shown);
    ASSERT_EQ(U(shown), whole) << "the cell's text, which a wide enough cell shows";

    RestOn(1, "单价");
    EXPECT_EQ(form->GetTipState(), kTipArmed) << "a '#' cell that is not the current one";
    EXPECT_EQ(TipAfterASecond(), whole);

    // To a cell whose price fits: the tip goes, and none comes.
    RestOn(2, "单价");
    EXPECT_FALSE(tip->IsTipShown());
    EXPECT_EQ(form->GetTipState(), kTipWaiting);
    EXPECT_EQ(TipAfterASecond(), "");

    // Back on the wide price, now in the current row.
    ClickCell(form, 1, FieldColumn(form, "商品号"));
    RestOn(1, "单价");
    EXPECT_EQ(TipAfterASecond(), whole);
}

TEST_F(NumberFillTipTest, ThePriceADesignedCellShowsAsAFillIsShownWholeOnHover)
{
    HoverOverThePrices(true);
}

TEST_F(NumberFillTipTest, ThePriceAListCellShowsAsAFillIsShownWholeOnHover)
{
    HoverOverThePrices(false);
}

// The lines of an order are an inner form drawn in the order's row: the wide
// price of one line shows whole over its '#' cell, before and after a line
// is entered; the fitting price of another line shows no tip.
TEST_F(NumberFillTipTest, ThePriceOfAnOrderLineShownAsAFillIsShownWholeOnHover)
{
    const std::string whole = "-99999999999.99";
    ExecuteElsewhere("INSERT INTO [订单明细] ([明细号], [订单号], [商品号], [数量], [单价]) VALUES (1, 1001, 1, 2, 12.5)");
    ExecuteElsewhere("INSERT INTO [订单明细] ([明细号], [订单号], [商品号], [数量], [单价]) "
                     "VALUES (2, 1001, 2, 1, -99999999999.99)");
    ASSERT_TRUE(OpenInNavigator("订单及明细"));
    CDataViewForm* orders = view->GetDataView();
    ASSERT_NE(orders, nullptr);
    CRegularForm* lines = orders->GetSubViewForm();
    ASSERT_NE(lines, nullptr);
    form = orders;
    form->SetTipClock([this] { return now; });
    Activate();
    const int price = FieldColumn(lines, "单价");
    const auto restOnLine = [&](int line) {
        CRect cell;
        CString shown;
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1, [&](CRegularForm* inner) {
            cell = inner->GetCellRect(line, price);
            inner->GetCellTextAtRow(line, price, &shown);
        });
        RestAt(cell);
        return U(shown);
    };

    ASSERT_EQ(restOnLine(1), whole) << "the cell's text, which a wide enough cell shows";
    EXPECT_EQ(TipAfterASecond(), whole);
    ASSERT_EQ(restOnLine(0), "12.5");
    EXPECT_FALSE(tip->IsTipShown());
    EXPECT_EQ(TipAfterASecond(), "");

    ClickSubViewCell(orders, 0, FieldColumn(lines, "明细号"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    restOnLine(1);
    EXPECT_EQ(TipAfterASecond(), whole);
}

// The lines of an order drawn in a block of the order's row (从属): the wide
// price of a line shows whole over its '#' cell, in the current order's block
// and in another order's, also while the cursor stands in a line; the
// fitting price of another line shows no tip.
TEST_F(NumberFillTipTest, ThePriceOfAnOrdersLineInItsBlockShownAsAFillIsShownWholeOnHover)
{
    const std::string whole = "-99999999999.99";
    ExecuteElsewhere("INSERT INTO [订单明细] ([明细号], [订单号], [商品号], [数量], [单价]) VALUES (1, 1001, 1, 2, 12.5)");
    ExecuteElsewhere("INSERT INTO [订单明细] ([明细号], [订单号], [商品号], [数量], [单价]) "
                     "VALUES (2, 1001, 2, 1, -99999999999.99)");
    ExecuteElsewhere("INSERT INTO [订单明细] ([明细号], [订单号], [商品号], [数量], [单价]) "
                     "VALUES (3, 1002, 2, 1, -99999999999.99)");
    ASSERT_TRUE(OpenInNavigator("订单及其明细行"));
    CDataViewForm* orders = view->GetDataView();
    ASSERT_TRUE(orders && orders->HasDetailForms());
    form = orders;
    form->SetTipClock([this] { return now; });
    Activate();
    const int block = orders->GetColumnCount() - orders->GetDetailCount();
    CRegularForm* lines = orders->GetDetail(0);
    const int price = FieldColumn(lines, "单价");
    const auto lineCell = [&](int order, int line, int column) {
        CRect cell;
        orders->UseInnerFormAt(order, block, 1, [&](CRegularForm* shown) { cell = shown->GetCellRect(line, column); });
        return cell;
    };
    const auto restOnPrice = [&](int order, int line) {
        CString shown;
        orders->UseInnerFormAt(order, block, 1,
                               [&](CRegularForm* rows) { rows->GetCellTextAtRow(line, price, &shown); });
        RestAt(lineCell(order, line, price));
        return U(shown);
    };

    ASSERT_EQ(restOnPrice(0, 1), whole) << "the cell's text, which a wide enough cell shows";
    EXPECT_EQ(TipAfterASecond(), whole);
    ASSERT_EQ(restOnPrice(0, 0), "12.5");
    EXPECT_FALSE(tip->IsTipShown());
    EXPECT_EQ(TipAfterASecond(), "");
    ASSERT_EQ(restOnPrice(1, 0), whole) << "the next order's line";
    EXPECT_EQ(TipAfterASecond(), whole);

    ClickAt(lineCell(0, 0, FieldColumn(lines, "明细号")));
    ASSERT_TRUE(orders->IsInnerFormActive());
    restOnPrice(0, 1);
    EXPECT_EQ(TipAfterASecond(), whole);
    restOnPrice(1, 0);
    EXPECT_EQ(TipAfterASecond(), whole);
}
