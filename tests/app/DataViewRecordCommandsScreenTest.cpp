// iOrvane offscreen on the example's view of orders with their lines: the
// record commands add and delete in the part the cursor stands in, the
// lines of the current order or the orders; the moves go from order to
// order wherever the cursor stands.
#include "analysis/DlgDelRec.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/RespondButtonOnScreen.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"

#include <QAbstractButton>
#include <QRadioButton>

#include <string>
#include <vector>

namespace {

class DataViewRecordCommandsScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        // Order 1001 has lines 101 to 104, order 1002 line 105.
        for (const char* line : {"101, 1001", "102, 1001", "103, 1001", "104, 1001", "105, 1002"})
            Execute((std::string("INSERT INTO [订单明细] VALUES (") + line + ", 1, 1, 2)").c_str());
    }
    CDataViewForm* OpenOrders()
    {
        OpenInNavigator("订单及明细");
        CDataViewForm* orders = view->GetDataView();
        return orders && orders->GetSubViewForm() ? orders : nullptr;
    }
    bool Enabled(UINT id) { return RespondButtonOnScreen::Enabled(frame, id); }
    void Choose(const char* menu, const char* item)
    {
        ASSERT_TRUE(Screen::Choose(frame, {menu, item}));
        Screen::Settle();
    }
    // The line numbers the sub-view shows in the current order's row.
    static std::vector<long> Lines(CDataViewForm* orders)
    {
        std::vector<long> shown;
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1, [&](CRegularForm* lines) {
            const int column = FieldColumn(lines, "明细号");
            for (int row = 0; row < lines->GetRowCount(); ++row) {
                CString text;
                if (lines->GetCellTextAtRow(row, column, &text) && !text.IsEmpty())
                    shown.push_back(std::stol(U(text)));
            }
        });
        return shown;
    }
    // The respond button's caption, as the idle update leaves it.
    std::string RespondText()
    {
        Enabled(Cmd::kRespond);
        return U(frame->BrowseToolBar().GetButtonText(frame->BrowseToolBar().CommandToIndex(Cmd::kRespond)));
    }
    // 删除记录... answered with that scope and Yes.
    void DeleteThroughDialog(int scope)
    {
        recorder.answer = IDYES;
        ModalAnswers answers([scope](QDialog* dialog) {
            ChildById<QRadioButton>(dialog, scope)->click();
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        Choose("数据", "删除记录...");
        recorder.answer = 0;
        EXPECT_EQ(answers.seen, 1);
    }
};

// In the lines, 添加新记录 goes to the lines' new row and 删除记录... deletes
// a run of the current order's lines; on the order's cells the same
// commands act on the orders.
TEST_F(DataViewRecordCommandsScreenTest, AddingAndDeletingActOnThePartTheCursorStandsIn)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    CRegularForm* lines = orders->GetSubViewForm();
    ClickSubViewCell(orders, 1, FieldColumn(lines, "数量"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    EXPECT_TRUE(Enabled(Cmd::kDeleteRecord));
    EXPECT_EQ(RespondText(), " 提交 ");
    EXPECT_EQ(U(frame->StatusBar().GetPaneText(2)), "更新") << "the lines can be written";

    Choose("数据", "添加新记录");
    EXPECT_EQ(RespondText(), "提交") << "a new line";
    EXPECT_TRUE(lines->IsOnAppendRow());
    EXPECT_EQ(lines->GetCurrentRecord(), 4);
    EXPECT_TRUE(orders->IsInnerFormActive());
    EXPECT_FALSE(orders->IsOnAppendRow()) << "the order stays";
    EXPECT_EQ(orders->GetInnerCell().y, 4);
    EXPECT_FALSE(Enabled(Cmd::kDeleteRecord)) << "the lines' new row has nothing to delete";

    ClickSubViewCell(orders, 1, FieldColumn(lines, "数量"));
    DeleteThroughDialog(CDlgDelRec::IDC_TO_END);
    ASSERT_FALSE(recorder.boxes.empty());
    EXPECT_EQ(recorder.boxes[0].text, LoadStringById(711));
    EXPECT_EQ(Stored("SELECT SUM(明细号) FROM 订单明细"), 101 + 105) << "lines 102 to 104 of the current order";
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单"), 2);
    EXPECT_EQ(Lines(orders), std::vector<long>{101});

    ClickCell(orders, orders->GetCurrentRow(), FieldColumn(orders, "客户"));
    ASSERT_FALSE(orders->IsInnerFormActive());
    Choose("数据", "添加新记录");
    EXPECT_TRUE(orders->IsOnAppendRow());
    EXPECT_EQ(orders->GetCurrentRecord(), 2);
    EXPECT_EQ(Lines(orders), std::vector<long>{});
}

// Where the cursor stands in the lines, 下一个记录 shows the next order's
// lines with the cursor still in them, until the order after is the new one,
// which has no lines to stand in; 末一个记录 and 第一个记录 go to the orders'
// ends. The moves follow the orders, not the lines.
TEST_F(DataViewRecordCommandsScreenTest, TheMovesGoFromOrderToOrderFromTheLines)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    CRegularForm* lines = orders->GetSubViewForm();
    const int quantity = FieldColumn(lines, "数量");
    ClickSubViewCell(orders, 3, quantity);
    ASSERT_TRUE(orders->IsInnerFormActive());
    EXPECT_TRUE(Enabled(Cmd::kNextRecord));
    EXPECT_FALSE(Enabled(Cmd::kFirstRecord)) << "on the first order";
    // Asked of the view itself, the lines answer: the last line of four.
    EXPECT_FALSE(orders->IsAtFirstRecord());
    EXPECT_TRUE(orders->CanMovePrev());
    EXPECT_EQ(orders->MoveFirstRecord(0, 1, 1), 1);
    EXPECT_EQ(lines->GetCurrentRecord(), 0);
    EXPECT_EQ(orders->GetInnerCell().y, 0);
    EXPECT_EQ(orders->GetCurrentRecord(), 0) << "the order stays";
    EXPECT_TRUE(orders->IsAtFirstRecord());

    Choose("浏览", "下一个记录");
    EXPECT_EQ(orders->GetCurrentRecord(), 1);
    EXPECT_EQ(Lines(orders), std::vector<long>{105});
    EXPECT_TRUE(orders->IsInnerFormActive());
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 5);
    EXPECT_TRUE(Enabled(Cmd::kNextRecord)) << "the new order follows, though order 1002 has one line";

    Choose("浏览", "下一个记录");
    EXPECT_TRUE(orders->IsOnAppendRow());
    EXPECT_FALSE(orders->IsInnerFormActive());

    Choose("浏览", "第一个记录");
    EXPECT_EQ(orders->GetCurrentRecord(), 0);
    EXPECT_EQ(Lines(orders), (std::vector<long>{101, 102, 103, 104}));
    ClickSubViewCell(orders, 0, quantity);
    ASSERT_TRUE(orders->IsInnerFormActive());
    Choose("浏览", "末一个记录");
    EXPECT_TRUE(orders->IsOnAppendRow());
    EXPECT_FALSE(orders->IsInnerFormActive());
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

// 全部撤消 in the lines takes back what was typed into the line; nothing is
// stored and the cursor stays in the lines.
TEST_F(DataViewRecordCommandsScreenTest, UndoingAllInTheLinesTakesBackTheTypedQuantity)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    CRegularForm* lines = orders->GetSubViewForm();
    const int quantity = FieldColumn(lines, "数量");
    ClickSubViewCell(orders, 2, quantity);
    ASSERT_TRUE(orders->IsInnerFormActive());
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    SendKey(view, Qt::Key_unknown, "7");
    ASSERT_TRUE(lines->IsDocumentModified());
    ASSERT_TRUE(Enabled(Cmd::kUndoAll));
    Choose("编辑", "全部撤消");
    EXPECT_FALSE(lines->IsDocumentModified());
    CString shown;
    orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1,
                           [&](CRegularForm* form) { form->GetCellTextAtRow(2, quantity, &shown); });
    EXPECT_EQ(U(shown), "1");
    EXPECT_TRUE(orders->IsInnerFormActive());
    Choose("浏览", "下一个记录");
    EXPECT_EQ(Stored("SELECT SUM(数量) FROM 订单明细"), 5) << "nothing stored";
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

// Records per line stay within 1 and 50 and their gap within 0 and 200.
TEST_F(DataViewRecordCommandsScreenTest, RecordsPerLineAndTheirGapStayInBounds)
{
    OpenInNavigator("订单明细");
    CDataViewForm* table = view->GetDataView();
    ASSERT_NE(table, nullptr);
    const int pitch = table->GetRecordWidth() + table->GetRecordGap();
    const struct {
        int records; // dragged by as many records' widths
        int perLine;
    } drags[] = {{3, 4}, {100, 50}, {-2, 48}, {-100, 1}};
    for (const auto& d : drags) {
        table->AdjustRecordsPerLine(d.records * pitch);
        EXPECT_EQ(table->GetRecordsPerLine(), d.perLine) << d.records;
    }
    const struct {
        int gap;
        int kept;
    } gaps[] = {{-5, 0}, {0, 0}, {120, 120}, {200, 200}, {201, 200}, {5000, 200}};
    for (const auto& g : gaps) {
        EXPECT_EQ(table->SetRecordGap(g.gap), 200);
        EXPECT_EQ(table->GetRecordGap(), g.kept) << g.gap;
    }
}

} // namespace
