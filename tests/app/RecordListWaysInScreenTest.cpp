// The runtime's record list and trend chart, offscreen: 添加新记录 and
// 查询... of the 数据 menu act on a record list, and the status panes keep
// what the list and the chart write there once the program has been idle.
#include "analysis/DlgGeneralQuery.h"
#include "analysis/DlgQuery.h"
#include "trend/TrendView.h"
#include "trend/DlgTrendDef.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/app/TrendSalesFixture.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>

namespace {

class RecordListWaysInScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(TrendSalesTable());
        ExampleProgramTest::SetUp();
    }
    void TearDown() override
    {
        Screen::CloseMenus();
        ExampleProgramTest::TearDown();
    }
    bool Choose(const char* menu, const char* item)
    {
        const bool chosen = Screen::Choose(frame, {menu, item});
        Screen::Settle();
        return chosen;
    }
    std::string Pane(int index)
    {
        Screen::WaitIdle();
        Screen::WaitIdle();
        return U(frame->StatusBar().GetPaneText(index));
    }
};

} // namespace

// 添加新记录 puts the list on its blank row; what is typed there is a new
// record of the SQLite file once the row is left. A list that cannot add
// greys it.
TEST_F(RecordListWaysInScreenTest, AddNewRecordGoesToTheBlankRowWhoseTypingIsStored)
{
    CRecordsetView* list = OpenTableInGrid(frame, "商品");
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(list->IsOnNewRow());
    ASSERT_TRUE(Choose("数据", "添加新记录"));
    ASSERT_TRUE(list->IsOnNewRow());
    EXPECT_EQ(Pane(1), "行4,列1");
    TypeRow(list, {"4", "橡皮", "1.5"});
    ASSERT_TRUE(Choose("浏览", "第一个记录"));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品 WHERE 商品号 = 4 AND 名称 = '橡皮'"), 1);
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 商品"), 4) << "one record more, none other";

    // The same table read-only: no blank row, nothing to go to.
    auto* nav = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
    QTreeWidgetItem* item = Screen::TreeItem(nav, "商品");
    ASSERT_NE(item, nullptr);
    Screen::Click(nav, item);
    Screen::ChooseInNextPopup("打开(栅格、只读)");
    Screen::RightClick(nav, item);
    Screen::Settle();
    list = dynamic_cast<CRecordsetView*>(frame->GetHostedView());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(Screen::Choose(frame, {"数据", "添加新记录"})) << "greyed on a read-only list";
    EXPECT_EQ(Pane(2), "只读");
}

// 查询... over a record list asks the general query and browses what it
// finds in the form view that takes the list's place.
TEST_F(RecordListWaysInScreenTest, QueryFromARecordListBrowsesTheRecordsFound)
{
    ASSERT_NE(OpenTableInGrid(frame, "商品"), nullptr);
    int asked = 0;
    ModalAnswers answers([&asked](QDialog* dialog) {
        ++asked;
        EXPECT_EQ(dialog->windowTitle(), Screen::Text("通用查询"));
        auto* tree = AppTest::DialogControl<QTreeWidget>(dialog, CDlgGeneralQuery::IDC_TREE);
        ASSERT_NE(tree, nullptr);
        const auto found = tree->findItems(Screen::Text("商品"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found[0]);
        AppTest::DialogControl<QPlainTextEdit>(dialog, CDlgQuery::IDC_CONDITION)->setPlainText(Screen::Text("[库存] < 150"));
        AppTest::DialogControl<QAbstractButton>(dialog, IDOK)->click();
    });
    ASSERT_TRUE(Choose("数据", "查询..."));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(frame->GetHostedView(), dynamic_cast<CView*>(view)) << "the form view took the list's place";
    CDataViewForm* form = view->GetDataView();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(U(form->GetSourceName()), "商品");
    EXPECT_EQ(form->GetRowCount(), 3) << "two goods under 150 and the new-record row";
}

// The panes a record list and a trend chart write are still there after the
// program waited for input: moving in the list changes pane 1; pane 2
// tells whether the records can be changed.
TEST_F(RecordListWaysInScreenTest, StatusPanesKeepTheirTextsAfterIdleTime)
{
    CRecordsetView* list = OpenTableInGrid(frame, "商品");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Pane(1), "行1,列1");
    EXPECT_EQ(Pane(2), "更新");
    SendKey(list, Qt::Key_Down);
    SendKey(list, Qt::Key_Right);
    EXPECT_EQ(Pane(1), "行2,列2");

    CDlgTrendDef dlg(view->GetDocument(), frame);
    SalesDayDefinition(dlg, {"金额"});
    frame->OpenTrendView(&dlg);
    CTrendView* trend = frame->GetTrendView();
    ASSERT_NE(trend, nullptr);
    trend->SetFocus();
    Screen::Settle();
    EXPECT_EQ(Pane(1), "列1");
    EXPECT_EQ(Pane(2), "只读");
    SendKey(trend, Qt::Key_Right);
    EXPECT_EQ(Pane(1), "列2");
}

// 文件 > 关闭 takes the closed database's record list off the screen: no
// list, and no record command, is left to act on it.
TEST_F(RecordListWaysInScreenTest, ClosingTheDatabaseTakesItsRecordListAway)
{
    CRecordsetView* list = OpenTableInGrid(frame, "商品");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Choose("文件", "关闭"));
    EXPECT_NE(frame->GetHostedView(), dynamic_cast<CView*>(list));
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_FALSE(Screen::Choose(frame, {"数据", "添加新记录"})) << "greyed without a database";
    EXPECT_FALSE(Screen::Choose(frame, {"浏览", "第一个记录"})) << "greyed without a database";
}
