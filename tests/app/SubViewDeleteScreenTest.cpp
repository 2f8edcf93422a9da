// iOrvane offscreen on the example's view of orders with their lines: a
// click on a line of the sub-view makes it the line the record commands act
// on, so 删除当前记录 deletes that line and no other.
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <string>

namespace {

class SubViewDeleteScreenTest : public ExampleProgramTest {};

TEST_F(SubViewDeleteScreenTest, DeletingAfterAClickOnALineDeletesThatLine)
{
    for (const char* line : {"101", "102", "103", "104"})
        Execute((std::string("INSERT INTO [订单明细] VALUES (") + line + ", 1001, 1, 7, 12.5)").c_str());
    OpenInNavigator("订单及明细");
    CDataViewForm* orders = view->GetDataView();
    ASSERT_TRUE(orders && orders->GetSubViewForm());
    ClickSubViewCell(orders, 2, FieldColumn(orders->GetSubViewForm(), "明细号"));
    Screen::Settle();
    ASSERT_TRUE(orders->IsInnerFormActive());
    Command(32956); // 删除当前记录
    Screen::Settle();
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [明细号] = 103"), 0) << "the line clicked on";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [订单号] = 1001"), 3);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM [订单明细] WHERE [明细号] = 101"), 1);
}

} // namespace
