// iOrvane offscreen on the example: the view of orders whose lines stand in
// a block of every order's row (从属). Each shown order lists its own lines,
// also after the orders shown move on, and the cursor goes into a line.
#include "calc/MsgBatch.h"
#include "forms/SubStructForm.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"

#include <map>
#include <string>
#include <vector>

namespace {

class DataViewDetailFormsScreenTest : public ExampleProgramTest {
protected:
    static constexpr const char* kView = "订单及其明细行";
    static constexpr int kBlockLines = 2;
    static int DetailColumn(CDataViewForm* orders) { return orders->GetColumnCount() - orders->GetDetailCount(); }
    // The field's cell of every row the form holds, as shown.
    static std::vector<std::string> Column(CRegularForm* form, const char* field)
    {
        std::vector<std::string> shown;
        const int column = FieldColumn(form, field);
        for (int row = 0; row < form->GetRowCount(); ++row) {
            CString text;
            if (form->GetCellTextAtRow(row, column, &text) && !text.IsEmpty())
                shown.push_back(U(text));
        }
        return shown;
    }
    // Per shown order, the 明细号 of the lines in its row's block.
    static std::map<std::string, std::vector<std::string>> ShownLines(CDataViewForm* orders)
    {
        std::map<std::string, std::vector<std::string>> shown;
        const int key = FieldColumn(orders, "订单号");
        for (int row = 0; orders->LocateRow(row); ++row) {
            CString order;
            if (!orders->GetCellTextAtRow(row, key, &order) || order.IsEmpty())
                continue;
            orders->UseInnerFormAt(row, DetailColumn(orders), 1,
                                   [&](CRegularForm* lines) { shown[U(order)] = Column(lines, "明细号"); });
        }
        return shown;
    }
    // Orders 1003 to 1008 besides 1001 and 1002, each order n with the lines
    // 10n+1 to 10n+k, k being n's last digit (at most the block's two).
    void AddOrders()
    {
        for (int order = 1001; order <= 1008; ++order) {
            if (order > 1002)
                Execute(("INSERT INTO [订单] ([订单号],[客户]) VALUES (" + std::to_string(order) + ", '东方书店')").c_str());
            for (const std::string& line : LinesOf(std::to_string(order)))
                Execute(("INSERT INTO [订单明细] VALUES (" + line + ", " + std::to_string(order) + ", 1, 1, 2)").c_str());
        }
    }
    static std::vector<std::string> LinesOf(const std::string& order)
    {
        const int n = std::stoi(order);
        std::vector<std::string> lines;
        for (int k = 1; k <= std::min(kBlockLines, n % 10); ++k)
            lines.push_back(std::to_string(n * 10 + k));
        return lines;
    }
    CDataViewForm* OpenOrders()
    {
        // Room for several orders with their lines.
        frame->MoveWindow(CRect(0, 0, 900, 1000));
        QApplication::processEvents();
        std::string batch;
        const CMsgBatch::DetailsPresenter previous = CMsgBatch::SetDetailsPresenter(
            [&](const CString& texts, const CString& details) { batch = U(texts + details); });
        OpenInNavigator(kView);
        CMsgBatch::SetDetailsPresenter(previous);
        EXPECT_EQ(batch, "");
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        CDataViewForm* orders = view->GetDataView();
        EXPECT_NE(orders, nullptr);
        if (orders)
            EXPECT_EQ(orders->HasDetailForms(), 1);
        return orders && orders->HasDetailForms() ? orders : nullptr;
    }
};

TEST_F(DataViewDetailFormsScreenTest, EveryShownOrderListsItsOwnLinesPageByPage)
{
    AddOrders();
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->HasSubView(), 0);
    std::map<std::string, std::vector<std::string>> firstPage = ShownLines(orders);
    ASSERT_GE(firstPage.size(), 2u) << "several orders are shown at once";
    for (const auto& [order, lines] : firstPage)
        EXPECT_EQ(lines, LinesOf(order)) << order;

    // Down past the last shown order: the next orders come into view.
    const int top = orders->GetTopRecord();
    for (int i = 0; i < orders->GetVisibleRowCount(); ++i)
        ASSERT_TRUE(Screen::Choose(frame, {"浏览", "下一个记录"}));
    Screen::Settle();
    ASSERT_GT(orders->GetTopRecord(), top);
    std::map<std::string, std::vector<std::string>> nextPage = ShownLines(orders);
    int newlyShown = 0;
    for (const auto& [order, lines] : nextPage) {
        newlyShown += firstPage.count(order) == 0;
        EXPECT_EQ(lines, LinesOf(order)) << order;
    }
    EXPECT_GT(newlyShown, 0);
}

// The cursor goes into the first order's first line; while it stands there
// the property lines name the detail part.
TEST_F(DataViewDetailFormsScreenTest, TheCursorEntersALineOfTheShownOrder)
{
    AddOrders();
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    CRect cell;
    orders->UseInnerFormAt(0, DetailColumn(orders), 1, [&](CRegularForm* lines) {
        cell = lines->GetCellRect(0, FieldColumn(lines, "数量"));
    });
    ClickAt(cell);
    ASSERT_TRUE(orders->IsInnerFormActive());
    EXPECT_EQ(orders->GetActiveInnerForm(), orders->GetDetail(0));
    CStringArray properties;
    CString query;
    orders->AppendPropertyLines(&properties, &query);
    ASSERT_GT(properties.GetSize(), 0);
    EXPECT_NE(U(properties[0]).find("(从属结构)"), std::string::npos) << U(properties[0]);
}

} // namespace
