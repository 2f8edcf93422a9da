// The record list on the bundled example, offscreen: a cell of a field with
// a value list offers the list, a date cell the calendar, behind a button at
// the cell's end; the picked value is committed with the row into the file.
#include "app/NavigatorHost.h"
#include "recview/RecordsetView.h"
#include "res/ResourceIds.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ShownDocument.h"
#include "units/FieldType.h"

#include <QApplication>
#include <QCalendarWidget>
#include <gtest/gtest.h>

namespace {

constexpr int kCustomer = 1;
constexpr int kDate = 2;

class RecordListDropDownTest : public ExampleProgramTest {
protected:
    // 打开(栅格) on 订单, the list focused.
    CRecordsetView* OpenOrders()
    {
        CNavigatorHost host;
        NavigatorRequest grid;
        grid.view = NavigatorRequest::kRecordGrid;
        grid.sourceName = G("订单");
        if (host.OpenRequest(view->GetDocument(), grid) != 1)
            return nullptr;
        CRecordsetView* list = frame->GetRecordList();
        list->SetFocus();
        QApplication::processEvents();
        return list;
    }
    // A press, release and rest of the mouse in the middle of a cell.
    static void ClickListCell(CRecordsetView* list, int row, int column)
    {
        for (int i = list->GetCurrentRow(); i < row; ++i)
            SendKey(list, Qt::Key_Down);
        for (int i = list->GetCurrentColumn(); i < column; ++i)
            SendKey(list, Qt::Key_Right);
        // The moves the keys post under the pointer's old place come first.
        QApplication::processEvents();
        const CPoint middle = list->CurrentCellClientRect().CenterPoint();
        const LPARAM at = MAKELPARAM(WORD(middle.x), WORD(middle.y));
        list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list->SendMessage(WM_LBUTTONUP, 0, at);
        list->SendMessage(WM_MOUSEMOVE, 0, at);
        QApplication::processEvents();
    }
    long OrdersWith(const char* condition)
    {
        return Stored((std::string("SELECT COUNT(*) FROM 订单 WHERE 订单号 = 1001 AND ") + condition).c_str());
    }
};

} // namespace

TEST_F(RecordListDropDownTest, AListCellOffersItsValuesAndThePickedOneIsStored)
{
    CRecordsetView* list = OpenOrders();
    ASSERT_NE(list, nullptr);
    ClickListCell(list, 0, kCustomer);
    ASSERT_TRUE(list->GetListButton().IsWindowVisible()) << "the 客户 cell shows its list button";
    EXPECT_FALSE(list->GetCalendarButton().IsWindowVisible());

    list->GetListButton().ActivateBuddy();
    CChoiceListWnd& choices = list->GetChoiceList();
    ASSERT_TRUE(choices.IsWindowVisible());
    ASSERT_EQ(choices.GetDisplayItems().GetSize(), 2);
    EXPECT_EQ(U(choices.GetItemLabel(0)), "东方书店");
    EXPECT_EQ(U(choices.GetItemLabel(1)), "南湖文具");
    for (int i = 0; i < 3 && choices.GetHotIndex() != 1; ++i)
        choices.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    choices.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    QApplication::processEvents();
    EXPECT_FALSE(choices.IsWindowVisible());
    EXPECT_EQ(U(list->GetCellText(0, kCustomer)), "南湖文具");
    EXPECT_TRUE(list->HasPendingEdits());
    EXPECT_EQ(OrdersWith("客户 = '东方书店'"), 1) << "nothing is written before the row is left";

    SendKey(list, Qt::Key_Down);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(list->GetCurrentRow(), 1);
    EXPECT_EQ(OrdersWith("客户 = '南湖文具'"), 1);
    EXPECT_FALSE(list->GetListButton().IsWindowVisible()) << "the button left with the cell";
}

TEST_F(RecordListDropDownTest, ADateCellOpensTheCalendarOnItsDateAndThePickedDayIsStored)
{
    CRecordsetView* list = OpenOrders();
    ASSERT_NE(list, nullptr);
    ClickListCell(list, 0, kDate);
    ASSERT_TRUE(list->GetCalendarButton().IsWindowVisible()) << "the 日期 cell shows the calendar button";
    EXPECT_FALSE(list->GetListButton().IsWindowVisible());

    list->GetCalendarButton().ActivateBuddy();
    CDropCalendar& calendar = list->GetCalendar();
    ASSERT_TRUE(calendar.IsWindowVisible());
    COleDateTime shown;
    ASSERT_TRUE(calendar.GetCurSel(shown));
    EXPECT_EQ(shown.GetYear(), 2026);
    EXPECT_EQ(shown.GetMonth(), 1);
    EXPECT_EQ(shown.GetDay(), 5) << "it opens on the cell's date";

    auto* widget = qobject_cast<QCalendarWidget*>(calendar.GetWidget());
    ASSERT_NE(widget, nullptr);
    widget->setSelectedDate(QDate(2026, 1, 20));
    emit widget->clicked(QDate(2026, 1, 20));
    QApplication::processEvents();
    EXPECT_FALSE(calendar.IsWindowVisible());
    EXPECT_TRUE(list->HasPendingEdits());
    Command(Cmd::kRespond);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(OrdersWith("日期 = #2026-01-20#"), 1);
    EXPECT_FALSE(list->HasPendingEdits());
}

// A number cell has neither a list nor the calendar.
TEST_F(RecordListDropDownTest, ACellWithoutListOrDateOffersNoButton)
{
    CRecordsetView* list = OpenOrders();
    ASSERT_NE(list, nullptr);
    ClickListCell(list, 0, 0);
    EXPECT_FALSE(list->GetListButton().IsWindowVisible());
    EXPECT_FALSE(list->GetCalendarButton().IsWindowVisible());
}

namespace {

constexpr int kState = 3;

// 订单 with a 状态 that takes only 新 or 已发.
class RecordListChoiceOnlyTest : public RecordListDropDownTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"订单", "状态", kFieldText, "新|已发"}};
        RecordListDropDownTest::SetUp();
    }
};

} // namespace

// A typed character is no value of the field: the list drops instead and
// the cell keeps its text; a pick from it is stored.
TEST_F(RecordListChoiceOnlyTest, TypingIntoAListOnlyCellDropsItsListAndOnlyAPickIsStored)
{
    CRecordsetView* list = OpenOrders();
    ASSERT_NE(list, nullptr);
    ClickListCell(list, 0, kState);
    ASSERT_EQ(U(list->GetColumnTitle(kState)), "状态");
    CChoiceListWnd& choices = list->GetChoiceList();
    ASSERT_FALSE(choices.IsWindowVisible());
    TypeText(list, "x");
    ASSERT_TRUE(choices.IsWindowVisible()) << "typing drops the list";
    EXPECT_FALSE(list->HasPendingEdits()) << "the typed character went nowhere";
    EXPECT_EQ(U(list->GetCellText(0, kState)), "");

    for (int i = 0; i < 3 && choices.GetHotIndex() != 1; ++i)
        choices.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    choices.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    QApplication::processEvents();
    EXPECT_EQ(U(list->GetCellText(0, kState)), "已发");
    SendKey(list, Qt::Key_Down);
    EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
    EXPECT_EQ(OrdersWith("状态 = '已发'"), 1);
}
