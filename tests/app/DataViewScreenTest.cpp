// iOrvane offscreen on the example: the navigator opens the view of orders
// with their lines in its designed layout; the sub-view, the template's last
// form, lists inside the order's row the lines of the current order and
// follows it from record to record.
#include "explorer/NavTree.h"
#include "calc/MsgBatch.h"
#include "grid/FormList.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoTableDef.h"
#include "units/FieldType.h"
#include "units/Unit.h"
#include "db/DefinitionRows.h"
#include "db/UserInfo.h"
#include "explorer/ZarnDockWnd.h"
#include "platform/core/AppPaths.h"
#include "platform/ui/Help.h"
#include "res/ResourceIds.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/app/ShownProperties.h"
#include "tests/ModalAnswers.h"
#include "analysis/DlgRecFind.h"
#include "analysis/GeneralQueryForm.h"

#include <QAbstractButton>
#include <QFile>
#include <QPlainTextEdit>

#include <string>
#include <vector>

namespace {

class DataViewScreenTest : public ExampleProgramTest {
protected:
    // The field's cell of every loaded row of the form, as shown.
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
    // The field's cells of the lines the sub-view shows in the current order's row.
    static std::vector<std::string> Lines(CDataViewForm* orders, const char* field)
    {
        std::vector<std::string> shown;
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1,
                               [&](CRegularForm* lines) { shown = Column(lines, field); });
        return shown;
    }
    // The order's view opened from the navigator, with its sub-view.
    CDataViewForm* OpenOrders()
    {
        OpenInNavigator("订单及明细");
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        CDataViewForm* orders = view->GetDataView();
        EXPECT_NE(orders, nullptr);
        if (orders) {
            EXPECT_NE(orders->GetSubViewForm(), nullptr);
        }
        return orders && orders->GetSubViewForm() ? orders : nullptr;
    }
    void Next(const char* command)
    {
        ASSERT_TRUE(Screen::Choose(frame, {"浏览", command}));
        Screen::Settle();
    }
    void Type(const char* text)
    {
        for (const QChar ch : QString::fromUtf8(text))
            SendKey(view, Qt::Key_unknown, QString(ch));
    }
    // Line 9 of goods 2, quantity 4, typed into the sub-view's new line.
    void TypeNewLine(CDataViewForm* orders)
    {
        CRegularForm* lines = orders->GetSubViewForm();
        const struct {
            const char* field;
            const char* typed;
        } cells[] = {{"明细号", "9"}, {"商品号", "2"}, {"数量", "4"}};
        for (const auto& c : cells) {
            ClickSubViewCell(orders, 0, FieldColumn(lines, c.field));
            Type(c.typed);
        }
    }
};

TEST_F(DataViewScreenTest, TheSubViewListsTheLinesOfTheCurrentOrder)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
    Execute("INSERT INTO [订单明细] VALUES (3, 1001, 3, 1, 8.8)");
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetSourceKind(), 1);
    EXPECT_EQ(U(orders->GetTableName()), "订单");
    EXPECT_EQ(U(orders->GetSubViewTable()), "订单明细");
    EXPECT_EQ(view->GetDocument()->GetFormList().GetCurrentForm(), orders);
    // One order at a time, its lines below it.
    EXPECT_EQ(Column(orders, "订单号"), std::vector<std::string>{"1001"});
    EXPECT_EQ(Lines(orders, "明细号"), (std::vector<std::string>{"1", "3"}));
    ClickSubViewCell(orders, 1, FieldColumn(orders->GetSubViewForm(), "商品号"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    EXPECT_EQ(orders->GetInnerCell().y, 1);
    EXPECT_EQ(U(frame->StatusBar().GetPaneText(1)), "记录1 ; 从视(2行,3列)");
    const int customer = FieldColumn(orders, "客户");
    ClickCell(orders, 0, customer);
    EXPECT_FALSE(orders->IsInnerFormActive());
    EXPECT_EQ(U(frame->StatusBar().GetPaneText(1)), "记录1 ; 单元" + std::to_string(customer + 1));

    Next("下一个记录");
    EXPECT_EQ(Column(orders, "订单号"), std::vector<std::string>{"1002"});
    EXPECT_EQ(Lines(orders, "明细号"), std::vector<std::string>{"2"});
    Next("上一个记录");
    EXPECT_EQ(Lines(orders, "明细号"), (std::vector<std::string>{"1", "3"}));

    // The new order's row has no lines, though the record set stands on the last order.
    Next("末一个记录");
    ASSERT_TRUE(orders->IsOnAppendRow());
    EXPECT_EQ(Lines(orders, "明细号"), std::vector<std::string>{});
    Next("上一个记录");
    EXPECT_EQ(Lines(orders, "明细号"), std::vector<std::string>{"2"});
}

// Pane 1 counts the record from the first order on, whichever order stands
// first on the screen, and names the sub-view's cell by line and column.
TEST_F(DataViewScreenTest, ThePaneNamesTheThirteenthOrderAndTheSubViewsCell)
{
    for (int order = 1003; order <= 1013; ++order)
        Execute(("INSERT INTO [订单] ([订单号],[客户]) VALUES (" + std::to_string(order) + ", 'c')").c_str());
    for (int line = 1; line <= 5; ++line)
        Execute(("INSERT INTO [订单明细] VALUES (" + std::to_string(line) + ", 1013, 1, 1, 1)").c_str());
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    for (int i = 0; i < 12; ++i)
        Next("下一个记录");
    ASSERT_EQ(orders->GetCurrentRecord(), 12);
    EXPECT_EQ(orders->GetTopRecord() + orders->GetCurrentRow(), 12);
    ASSERT_EQ(Lines(orders, "明细号").size(), 5u);
    ClickSubViewCell(orders, 4, 2);
    ASSERT_TRUE(orders->IsInnerFormActive());
    EXPECT_EQ(orders->GetInnerCell(), CPoint(2, 4));
    EXPECT_EQ(U(frame->StatusBar().GetPaneText(1)), "记录13 ; 从视(5行,3列)");
    ClickCell(orders, orders->GetCurrentRow(), 1);
    EXPECT_EQ(U(frame->StatusBar().GetPaneText(1)), "记录13 ; 单元2");
}

// A quantity typed into the sub-view and left is stored, and the triggers
// take the change off the stock of its goods.
TEST_F(DataViewScreenTest, AQuantityTypedInTheSubViewMovesTheStock)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (3, 1001, 3, 1, 8.8)");
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 100);
    ClickSubViewCell(orders, 0, FieldColumn(orders->GetSubViewForm(), "数量"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    Type("7");
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 7);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), 95) << "the change of 5 is taken off";
}

// 删除所有记录 with the cursor in the sub-view deletes the current order's
// lines only, while the orders and the lines' own reader stay open; the
// delete triggers give their quantities back to the stock.
TEST_F(DataViewScreenTest, DeletingAllLinesOfTheSubViewGivesTheStockBack)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
    Execute("INSERT INTO [订单明细] VALUES (3, 1001, 3, 1, 8.8)");
    const int stock1 = Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1");
    const int stock3 = Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 3");
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ClickSubViewCell(orders, 0, FieldColumn(orders->GetSubViewForm(), "数量"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    recorder.answer = IDYES;
    Command(Cmd::kDeleteAllRecords);
    Screen::Settle();
    recorder.answer = 0;
    // The question and the count, no failure.
    ASSERT_EQ(recorder.boxes.size(), 2u) << U(recorder.boxes.back().text);
    EXPECT_EQ(U(recorder.boxes[1].text), "数据表“订单明细”中共有2个记录被删除。");
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细 WHERE 订单号 = 1001"), 0);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细 WHERE 订单号 = 1002"), 1);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单"), 2);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"), stock1 + 2);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 3"), stock3 + 1);
    EXPECT_EQ(Lines(orders, "明细号"), std::vector<std::string>{});
    EXPECT_EQ(Column(orders, "订单号"), std::vector<std::string>{"1001"});
}

// A line typed into the sub-view of order 1002 is stored under that order,
// its key shown in the new line's read-only key cell; the triggers take its
// quantity off the stock.
TEST_F(DataViewScreenTest, ALineTypedInTheSubViewIsStoredUnderTheCurrentOrder)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    Next("下一个记录");
    ASSERT_EQ(orders->GetCurrentRecord(), 1);
    CRegularForm* lines = orders->GetSubViewForm();
    const int order = FieldColumn(lines, "订单号");
    EXPECT_TRUE(lines->GetColumnUnit(order)->IsReadOnly()) << "the key comes from the order";
    EXPECT_FALSE(lines->GetColumnUnit(FieldColumn(lines, "数量"))->IsReadOnly());
    ASSERT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), 200);
    TypeNewLine(orders);
    CString shownKey;
    orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1,
                           [&](CRegularForm* shown) { shown->GetCellTextAtRow(0, order, &shownKey); });
    EXPECT_EQ(U(shownKey), "1002");
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Stored("SELECT 订单号 FROM 订单明细 WHERE 明细号 = 9"), 1002);
    EXPECT_EQ(Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 2"), 196);
    Next("上一个记录");
    EXPECT_EQ(Lines(orders, "明细号"), std::vector<std::string>{}) << "order 1001 does not list it";
}

// The sub-view takes the pointer only when the order's current record is
// saved with a key: the empty new-order row is refused, a new order typed
// there is saved first and then listed.
TEST_F(DataViewScreenTest, EnteringTheSubViewNeedsTheOrdersKey)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    const struct {
        const char* typedKey;
        bool entered;
    } cases[] = {{"", false}, {"1003", true}};
    Next("末一个记录");
    for (const auto& c : cases) {
        ASSERT_TRUE(orders->IsOnAppendRow());
        ClickCell(orders, orders->GetCurrentRow(), FieldColumn(orders, "订单号"));
        Type(c.typedKey);
        ClickSubViewCell(orders, 0, FieldColumn(orders->GetSubViewForm(), "明细号"));
        Screen::Settle();
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        EXPECT_EQ(bool(orders->IsInnerFormActive()), c.entered) << c.typedKey;
    }
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 订单号 = 1003"), 1);
    EXPECT_FALSE(orders->IsOnAppendRow());
    Type("8");
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_EQ(Stored("SELECT 订单号 FROM 订单明细 WHERE 明细号 = 8"), 1003);
}

// A field of the master table whose stored type differs from the design
// refuses the view with 550 and names the field in 551.
TEST_F(DataViewScreenTest, AMismatchedFieldTypeRefusesTheView)
{
    // 订单 made again with its date stored as text.
    StoreTableAgain("订单", {{"订单号", dbLong, 4}, {"客户", dbText, 20}, {"日期", dbText, 20}});
    std::string shown;
    const CMsgBatch::DetailsPresenter previous =
        CMsgBatch::SetDetailsPresenter([&](const CString& texts, const CString& details) { shown = U(texts + details); });
    OpenInNavigator("订单及明细");
    CMsgBatch::SetDetailsPresenter(previous);
    EXPECT_EQ(view->GetDataView(), nullptr);
    EXPECT_NE(shown.find("类型不匹配。你无法就本视图进行任何操作。"), std::string::npos) << shown;
    EXPECT_NE(shown.find("该字段名为：“订单.日期”"), std::string::npos) << shown;
}

// A view the user may not see, and a table without fields, say why and open
// nothing; the form shown stays.
TEST_F(DataViewScreenTest, ARefusedOpeningSaysWhyAndKeepsTheFormShown)
{
    CZarnDoc* doc = view->GetDocument();
    auto* user = new CUserInfo;
    user->m_strUserName = G("张三");
    user->m_objectNames.Add(G("订单及明细"));
    user->m_objectKinds.Add(0x1200);
    user->m_objectKeys.Add(0);
    user->m_objectRights.Add(CUserInfo::RIGHT_NO_ACCESS);
    doc->AddUser(user);
    doc->SetLoginUser(G("张三"), TRUE);
    doc->GetTables().Add(G("空表"), nullptr, 0, 0, CString(), CString(), 0);
    ASSERT_EQ(Open("订单"), 1);
    CRegularForm* shown = view->GetBrowseForm();
    const struct {
        const char* name;
        bool isView;
        const char* message;
    } cases[] = {
        {"订单及明细", true, "你无权访问“订单及明细”。"},
        {"空表", false, "\"空表\"的表体为空。"},
    };
    for (const auto& c : cases) {
        recorder.boxes.clear();
        if (c.isView)
            view->OpenQueryItem(G(c.name), 0, 1, 0);
        else
            Open(c.name);
        Screen::Settle();
        ASSERT_EQ(recorder.boxes.size(), 1u) << c.name;
        EXPECT_EQ(U(recorder.boxes[0].text), c.message);
        EXPECT_EQ(view->GetBrowseForm(), shown) << "the form shown stays";
    }
}

// Where a cell of the sub-view in the current order's row is on the screen.
QPoint SubViewCellPoint(CZarnView* view, CDataViewForm* orders, int row, int column)
{
    CRect cell;
    orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1,
                           [&](CRegularForm* lines) { cell = lines->GetCellRect(row, column); });
    view->LogicalToClient(&cell);
    return QPoint(cell.CenterPoint().x, cell.CenterPoint().y);
}

// With the cursor in the sub-view, sorting from its menu, finding and
// refreshing act on the current order's lines; the orders stay as they were.
TEST_F(DataViewScreenTest, SortFindAndRefreshInTheSubViewLeaveTheOrdersAlone)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (3, 1001, 3, 1, 8.8)");
    Execute("INSERT INTO [订单明细] VALUES (4, 1001, 2, 7, 3)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    CRegularForm* lines = orders->GetSubViewForm();
    const int quantity = FieldColumn(lines, "数量");
    ClickSubViewCell(orders, 0, quantity);
    ASSERT_TRUE(orders->IsInnerFormActive());
    EXPECT_EQ(Screen::ChooseInContextMenu(view, SubViewCellPoint(view, orders, 0, quantity), {"降序排列"}).toStdString(), "");
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Lines(orders, "明细号"), (std::vector<std::string>{"4", "1", "3"}));
    EXPECT_EQ(U(orders->GetSortOrder()), "") << "the orders keep their order";
    EXPECT_EQ(Column(orders, "订单号"), std::vector<std::string>{"1001"});

    ModalAnswers find([](QDialog* dialog) {
        ChildById<QPlainTextEdit>(dialog, CDlgRecFind::IDC_CONDITION)->setPlainText(QString::fromUtf8("[数量] = 1"));
        ChildById<QAbstractButton>(dialog, CDlgRecFind::IDC_NEXT + CDlgRecFind::kFirst)->click();
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "查找..."}));
    Screen::Settle();
    EXPECT_EQ(find.seen, 1);
    EXPECT_TRUE(orders->IsInnerFormActive());
    EXPECT_EQ(lines->GetCurrentRecord(), 2) << "line 3, the last of the sorted lines";
    EXPECT_EQ(orders->GetCurrentRecord(), 0);

    // Written behind the form's back: the refresh reads the new line, not the order's new customer.
    Execute("INSERT INTO [订单明细] VALUES (5, 1001, 1, 9, 1)");
    Execute("UPDATE [订单] SET [客户] = '别人' WHERE [订单号] = 1001");
    const std::vector<std::string> customer = Column(orders, "客户");
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "刷新"}));
    Screen::Settle();
    EXPECT_EQ(Lines(orders, "明细号"), (std::vector<std::string>{"5", "4", "1", "3"}));
    EXPECT_EQ(Column(orders, "客户"), customer);
}

// 查找... on the orders themselves offers the view's own fields of the
// orders and moves to the order its condition names.
TEST_F(DataViewScreenTest, FindOnTheOrdersOffersTheViewsFieldsAndMovesToTheOrderFound)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ClickCell(orders, 0, FieldColumn(orders, "客户"));
    ASSERT_FALSE(orders->IsInnerFormActive());
    std::vector<std::string> rows;
    std::string condition;
    ModalAnswers find([&](QDialog* dialog) {
        auto* dlg = dynamic_cast<CDlgRecFind*>(CWnd::FromWidget(dialog));
        ASSERT_NE(dlg, nullptr);
        CGeneralQueryForm& grid = dlg->Grid();
        int customer = -1;
        for (int r = 0; r < grid.GetRowCount(); ++r) {
            rows.push_back(U(grid.GetFieldName(r)));
            if (rows.back() == "客户")
                customer = r;
        }
        ASSERT_GE(customer, 0);
        grid.SetCellPart(customer, 0, CGeneralQueryForm::kValue, CString::FromUtf8("南湖文具"));
        grid.NotifyChanged();
        condition = ChildById<QPlainTextEdit>(dialog, CDlgRecFind::IDC_CONDITION)->toPlainText().toStdString();
        ChildById<QAbstractButton>(dialog, CDlgRecFind::IDC_NEXT + CDlgRecFind::kFirst)->click();
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    ASSERT_TRUE(Screen::Choose(frame, {"数据", "查找..."}));
    Screen::Settle();
    EXPECT_EQ(find.seen, 1);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 3),
              (std::vector<std::string>{"订单号", "客户", "日期"}))
        << "the orders' fields, bare names of the view's base";
    EXPECT_EQ(condition, "([客户]= \"南湖文具\")");
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(orders->GetCurrentRecord(), 1) << "order 1002 of 南湖文具";
    EXPECT_EQ(Column(orders, "客户")[size_t(orders->GetCurrentRow())], "南湖文具");
}

// 删除当前记录 on an order that has lines is refused by the relation; the
// order keeps its lines, and they can still be edited and stored.
TEST_F(DataViewScreenTest, ARefusedDeletionOfAnOrderKeepsItsLinesEditable)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ClickCell(orders, 0, FieldColumn(orders, "客户"));
    ASSERT_FALSE(orders->IsInnerFormActive());
    recorder.answer = IDYES;
    Command(Cmd::kDeleteRecord);
    Screen::Settle();
    recorder.answer = 0;
    ASSERT_EQ(recorder.boxes.size(), 2u);
    EXPECT_NE(U(recorder.boxes[1].text).find("3200"), std::string::npos) << U(recorder.boxes[1].text);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单 WHERE 订单号 = 1001"), 1);
    EXPECT_EQ(Lines(orders, "明细号"), std::vector<std::string>{"1"});
    ClickSubViewCell(orders, 0, FieldColumn(orders->GetSubViewForm(), "数量"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    SendKey(view, Qt::Key_End, QString());
    SendKey(view, Qt::Key_Backspace, "\b");
    Type("6");
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_EQ(recorder.boxes.size(), 2u) << U(recorder.boxes.back().text);
    EXPECT_EQ(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"), 6);
}

// 属性信息 names the part the cursor stands in: the order view 视图 and its
// sub-view 视图(从视图); the orders are written to the master table.
TEST_F(DataViewScreenTest, PropertiesNameThePartTheCursorStandsIn)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(U(orders->GetTriggerTableName()), "订单");
    ClickCell(orders, 0, FieldColumn(orders, "客户"));
    ShownProperties shown = ShowPropertiesDialog(frame);
    ASSERT_GE(shown.lines.size(), 3u);
    EXPECT_EQ(shown.lines[0], "视图，动态集(Dynaset-type recordset)");
    EXPECT_EQ(shown.lines[1], "订单及明细");
    ClickSubViewCell(orders, 0, FieldColumn(orders->GetSubViewForm(), "数量"));
    ASSERT_TRUE(orders->IsInnerFormActive());
    shown = ShowPropertiesDialog(frame);
    ASSERT_EQ(shown.lines.size(), 8u);
    EXPECT_EQ(shown.lines[0], "视图(从视图)，动态集(Dynaset-type recordset)");
    EXPECT_EQ(shown.lines[3], "字段");
    EXPECT_EQ(shown.lines[5], "长整型");

}

// The orders count their pieces (件数) through a trigger.
class DataViewTriggerScreenTest : public DataViewScreenTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"订单", "件数", kFieldLong}};
        DataViewScreenTest::SetUp();
        CountOrderPieces();
    }
};

// A line saved in the sub-view whose trigger writes the order shows the
// order's new value at once, the cursor still on the lines.
TEST_F(DataViewTriggerScreenTest, ALineWhoseTriggerWritesTheOrderShowsItsNewValue)
{
    CDataViewForm* orders = OpenOrders();
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(Column(orders, "件数"), std::vector<std::string>{"0"});
    TypeNewLine(orders);
    SendKey(view, Qt::Key_Down, QString());
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(Stored("SELECT 件数 FROM 订单 WHERE 订单号 = 1001"), 4);
    EXPECT_EQ(Column(orders, "件数"), std::vector<std::string>{"4"});
    EXPECT_TRUE(orders->IsInnerFormActive());
    EXPECT_EQ(Lines(orders, "明细号"), std::vector<std::string>{"9"});
    EXPECT_EQ(Stored("SELECT 件数 FROM 订单 WHERE 订单号 = 1002"), 0) << "only the line's order";
}

} // namespace

// F1 on a table's records opens the page on working with data; a view
// keeps the page of its kind.
TEST_F(DataViewScreenTest, F1OnATableOpensThePageOnWorkingWithData)
{
    const struct {
        const char* name;
        int topic;
    } cases[] = {{"订单明细", 644}, {"订单及明细", 662}};
    for (const auto& c : cases) {
        OpenInNavigator(c.name);
        ASSERT_NE(view->GetDataView(), nullptr) << c.name;
        int topic = 0;
        EXPECT_TRUE(frame->GetHelpTopic(&topic)) << c.name;
        EXPECT_EQ(topic, c.topic) << c.name;
    }
    OpenInNavigator("订单明细");
    std::vector<std::string> opened;
    auto previous = SetHelpOpener([&](const CString& path) {
        opened.push_back(U(path));
        return true;
    });
    const QString page = UserDataPath(G("help/Web/信息-数据信息管理.html")).ToQString();
    ASSERT_FALSE(page.isEmpty());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    view->SetFocus();
    Screen::Key(view, Qt::Key_F1);
    SetHelpOpener(previous);
    QFile::remove(page);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], page.toStdString());
}
