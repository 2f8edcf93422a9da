// iOrvane offscreen on the example: the records per line and the lines of a
// view are dragged at the record area's edges and come back when the view
// opens again; the keys move from record to record; a deletion while the
// cursor stands in the sub-view reaches its lines only.
#include "calc/MsgBatch.h"
#include "db/UserInfo.h"
#include "project/FormListBlob.h"
#include "grid/FormList.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/ui/KeyboardLayout.h"
#include "res/ResourceIds.h"
#include "tests/app/DesignItemCopy.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr DWORD kSingleTableViewKind = 0x1100;

class DataViewLayoutScreenTest : public ExampleProgramTest {
protected:
    // A view over the orders alone, its design the table's own form.
    void AddOrdersView()
    {
        CZarnDoc* doc = view->GetDocument();
        std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetTables(), G("订单"));
        ASSERT_TRUE(design);
        design->SetGeneratorTexts(G("订单"), CString());
        ASSERT_TRUE(DesignItems::AddItem(*doc, doc->GetViews(), G("订单一览"), *design, kSingleTableViewKind));
    }
    CDataViewForm* OpenView(const char* name)
    {
        view->OpenQueryItem(G(name), 0, 1, 0);
        Screen::Settle();
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        return view->GetDataView();
    }
    // A press at one point, the mouse moved with the button down, the release at the other.
    void Drag(CPoint from, CPoint to)
    {
        CRect a(from, CSize(0, 0)), b(to, CSize(0, 0));
        view->LogicalToClient(&a);
        view->LogicalToClient(&b);
        const LPARAM at = MAKELPARAM(WORD(a.left), WORD(a.top));
        const LPARAM end = MAKELPARAM(WORD(b.left), WORD(b.top));
        view->SetFocus();
        view->SendMessage(WM_MOUSEMOVE, 0, at);
        view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, end);
        view->SendMessage(WM_LBUTTONUP, 0, end);
        Screen::Settle();
    }
    // The right edge of the record area dragged by one record's width.
    void DragRightEdge(CDataViewForm* form)
    {
        const CPoint o = form->GetOrigin();
        const int right = o.x + form->GetRecordAreaWidth();
        const int middle = o.y + form->GetRecordAreaHeight() / 2;
        Drag(CPoint(right, middle), CPoint(right + form->GetRecordWidth(), middle));
    }
    static std::string Cell(CRegularForm* form, int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return U(text);
    }
};

TEST_F(DataViewLayoutScreenTest, RecordsPerLineAndLinesFollowTheEdgesAndComeBackWhenTheViewOpensAgain)
{
    AddOrdersView();
    CDataViewForm* orders = OpenView("订单一览");
    ASSERT_NE(orders, nullptr);
    ASSERT_EQ(orders->GetRecordsPerLine(), 1);
    const CPoint origin = orders->GetOrigin();
    const int column = FieldColumn(orders, "订单号");

    DragRightEdge(orders);
    ASSERT_EQ(orders->GetRecordsPerLine(), 2);
    // The second order stands beside the first.
    EXPECT_EQ(Cell(orders, 0, column), "1001");
    EXPECT_EQ(Cell(orders, 1, column), "1002");
    const CRect first = orders->GetCellRect(0, column), second = orders->GetCellRect(1, column);
    EXPECT_EQ(second.top, first.top);
    EXPECT_EQ(second.left, first.left + orders->GetRecordWidth() + orders->GetRecordGap());

    const int lines = orders->GetVisibleLineCount();
    const int bottom = origin.y + orders->GetRecordAreaHeight();
    Drag(CPoint(origin.x + 10, bottom), CPoint(origin.x + 10, bottom + orders->GetRecordRowHeight()));
    ASSERT_EQ(orders->GetVisibleLineCount(), lines + 1);
    const int height = orders->GetRecordAreaHeight();

    Command(Cmd::kCloseBrowse);
    Screen::Settle();
    ASSERT_EQ(view->GetDataView(), nullptr);
    orders = OpenView("订单一览");
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(orders->GetRecordsPerLine(), 2);
    EXPECT_EQ(orders->GetRecordAreaHeight(), height);
    EXPECT_EQ(orders->GetVisibleRowCount(), 2 * (lines + 1));
    EXPECT_EQ(orders->GetOrigin(), origin);
    EXPECT_EQ(Cell(orders, 1, column), "1002");
}

TEST_F(DataViewLayoutScreenTest, AViewWithASubViewKeepsOneRecordALineAndSaysWhy)
{
    OpenInNavigator("订单及明细");
    CDataViewForm* orders = view->GetDataView();
    ASSERT_NE(orders, nullptr);
    recorder.boxes.clear();
    DragRightEdge(orders);
    EXPECT_EQ(orders->GetRecordsPerLine(), 1);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "主从结构的视图、统计、以及多查询统计不能显示多列。");
}

// Pane 1 counts the record from the first order on: with order 11 first on
// the screen and the cursor on its third line, it reads record 13.
TEST_F(DataViewLayoutScreenTest, ThePaneCountsTheRecordFromTheFirstOrderOn)
{
    for (int order = 1003; order <= 1020; ++order)
        Execute(("INSERT INTO [订单] ([订单号],[客户]) VALUES (" + std::to_string(order) + ", 'c')").c_str());
    AddOrdersView();
    CDataViewForm* orders = OpenView("订单一览");
    ASSERT_NE(orders, nullptr);
    const struct {
        const char* command;
        int times;
    } moves[] = {{"下一个记录", 14}, {"上一个记录", 2}};
    for (const auto& m : moves)
        for (int i = 0; i < m.times; ++i) {
            ASSERT_TRUE(Screen::Choose(frame, {"浏览", m.command}));
            Screen::Settle();
        }
    ASSERT_EQ(orders->GetTopRecord(), 10);
    ASSERT_EQ(orders->GetCurrentRow(), 2);
    ClickCell(orders, 2, 1);
    EXPECT_EQ(U(frame->StatusBar().GetPaneText(1)), "记录13 ; 单元2");
}

// Tab on the last column goes to the first column of the next record, Left
// on the first column back to the last column of the one before.
TEST_F(DataViewLayoutScreenTest, TabAndLeftWrapFromRecordToRecord)
{
    AddOrdersView();
    CDataViewForm* orders = OpenView("订单一览");
    ASSERT_NE(orders, nullptr);
    const int last = orders->GetColumnCount() - 1;
    ClickCell(orders, 0, last);
    ASSERT_EQ(orders->GetCurrentColumn(), last);
    SendKey(view, Qt::Key_Tab, "\t");
    Screen::Settle();
    EXPECT_EQ(orders->GetCurrentRecord(), 1);
    EXPECT_EQ(orders->GetCurrentColumn(), 0);
    SendKey(view, Qt::Key_Left, QString());
    Screen::Settle();
    EXPECT_EQ(orders->GetCurrentRecord(), 0);
    EXPECT_EQ(orders->GetCurrentColumn(), last);
}

// The layout a column was left with is kept for it, comes back when the
// cursor enters it again, and is there again when the view opens anew.
TEST_F(DataViewLayoutScreenTest, EachColumnKeepsTheKeyboardLayoutItWasLeftWith)
{
    constexpr DWORD kWestern = 0x04090409, kChinese = 0x08040804;
    AddOrdersView();
    CDataViewForm* orders = OpenView("订单一览");
    ASSERT_NE(orders, nullptr);
    ClickCell(orders, 0, 1);
    ActivateKeyboardLayout(kWestern, 0);
    ClickCell(orders, 0, 0);
    ActivateKeyboardLayout(kChinese, 0);
    ClickCell(orders, 0, 1);
    EXPECT_EQ(GetKeyboardLayout(0), kWestern);
    ClickCell(orders, 0, 0);
    EXPECT_EQ(GetKeyboardLayout(0), kChinese);

    Command(Cmd::kCloseBrowse);
    Screen::Settle();
    orders = OpenView("订单一览");
    ASSERT_NE(orders, nullptr);
    ASSERT_GE(orders->GetKeyboardLayouts().GetSize(), 2);
    EXPECT_EQ(orders->GetKeyboardLayouts()[1], kWestern);
    ClickCell(orders, 0, 1);
    EXPECT_EQ(GetKeyboardLayout(0), kWestern);
    ActivateKeyboardLayout(kChinese, 0);
}

// 删除所有记录 or a run from the current line while the cursor stands in the
// sub-view, whose lines the user may not delete, deletes nothing: neither
// the lines nor the orders.
TEST_F(DataViewLayoutScreenTest, DeletingAllInASubViewThatMayNotDeleteDeletesNothing)
{
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (3, 1001, 3, 1, 8.8)");
    CZarnDoc* doc = view->GetDocument();
    auto* user = new CUserInfo;
    user->m_strUserName = G("张三");
    user->m_objectNames.Add(G("订单明细"));
    user->m_objectKinds.Add(doc->GetTables().m_kinds[doc->GetTables().Find(G("订单明细"))]);
    user->m_objectKeys.Add(0);
    user->m_objectRights.Add(CUserInfo::RIGHT_ADD_CHANGE);
    doc->AddUser(user);
    doc->SetLoginUser(G("张三"), TRUE);
    OpenInNavigator("订单及明细");
    CDataViewForm* orders = view->GetDataView();
    ASSERT_NE(orders, nullptr);
    ClickSubViewCell(orders, 0, 0);
    ASSERT_TRUE(orders->IsInnerFormActive());
    recorder.answer = IDYES;
    Command(Cmd::kDeleteAllRecords);
    Screen::Settle();
    {
        CMsgBatch batch;
        EXPECT_EQ(orders->DeleteAllRecords(), 1);
        EXPECT_EQ(orders->DeleteRecordsFromCurrent(-1), 1);
    }
    recorder.answer = 0;
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单"), 2);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 2);
}

} // namespace
