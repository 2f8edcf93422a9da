// The record list's sort commands in iOrvane on the example, as a person
// uses them: a right click on a column's title, 升序排列 or 降序排列 in its
// menu; a sorted list saved with 保存... opens again in its order.
#include "app/MainFrame.h"
#include "project/RecordListFile.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "recview/RecordsetView.h"
#include "tests/ModalAnswers.h"
#include "dialogs/DlgNameQuery.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class RecordListSortScreenTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        Execute("INSERT INTO [订单] ([订单号],[客户],[日期]) VALUES (1003, '东方书店', #2025-12-01#)");
    }
    static int ColumnTitled(CRecordsetView* list, const char* title)
    {
        for (int c = 0; c < list->GetColumnCount(); ++c)
            if (U(list->GetColumnTitle(c)) == title)
                return c;
        return -1;
    }
    // A right click on the column's title and `entry` chosen in its menu.
    static QString ChooseOnTitle(CRecordsetView* list, const char* title, const char* entry)
    {
        const int column = ColumnTitled(list, title);
        EXPECT_GE(column, 0) << title;
        int left = list->GetRowNumberWidth();
        for (int c = 0; c < column; ++c)
            if (list->IsColumnShown(c))
                left += list->GetColumnWidth(c);
        const QPoint at(left + list->GetColumnWidth(column) / 2, list->GetTitleHeight() / 2);
        return Screen::ChooseInContextMenu(list, at, {entry});
    }
    // The 订单号 of the rows as the list shows them, top down.
    static std::vector<std::string> OrderNumbers(CRecordsetView* list)
    {
        std::vector<std::string> shown;
        const int column = ColumnTitled(list, "订单号");
        for (long row = 0; row < list->GetRecordCount(); ++row)
            shown.push_back(U(list->GetCellText(row, column)));
        return shown;
    }
    CRecordsetView* List() { return dynamic_cast<CRecordsetView*>(frame->GetHostedView()); }
};

// The column whose title was clicked is sorted, wherever the cursor stood.
TEST_F(RecordListSortScreenTest, TheTitleClickedIsTheColumnSorted)
{
    CRecordsetView* list = OpenTableInGrid(frame, "订单");
    ASSERT_NE(list, nullptr);
    const struct {
        const char* title;
        const char* entry;
        std::vector<std::string> rows;
    } cases[] = {
        {"客户", "降序排列", {"1002", "1003", "1001"}},
        {"日期", "升序排列", {"1003", "1001", "1002"}},
        {"订单号", "降序排列", {"1003", "1002", "1001"}},
    };
    for (const auto& c : cases) {
        list->SetCurrentCell(0, ColumnTitled(list, "订单号") == 0 ? 1 : 0);
        const int shown = list->GetCurrentColumn();
        EXPECT_EQ(ChooseOnTitle(list, c.title, c.entry), "") << c.title;
        if (shown != ColumnTitled(list, c.title)) {
            EXPECT_EQ(list->GetCurrentColumn(), ColumnTitled(list, c.title)) << c.title << ": the cursor follows the click";
        }
        std::vector<std::string> rows = OrderNumbers(list);
        // Orders of one customer may come in either order.
        if (std::string(c.title) == "客户")
            std::sort(rows.begin() + 1, rows.end(), std::greater<>());
        EXPECT_EQ(rows, c.rows) << c.title << " " << c.entry;
    }
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

// A list sorted by a title's menu and saved comes back in that order after
// a restart, and sorts again by another column.
TEST_F(RecordListSortScreenTest, ASavedSortedListReopensInItsOrder)
{
    CRecordsetView* list = OpenTableInGrid(frame, "订单");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ChooseOnTitle(list, "日期", "降序排列"), "");
    ASSERT_EQ(OrderNumbers(list), (std::vector<std::string>{"1002", "1001", "1003"}));
    {
        ModalAnswers answers([](QDialog* dialog) {
            ChildById<QLineEdit>(dialog, CDlgNameQuery::IDC_NAME)->setText(QString::fromUtf8("新近订单"));
            QApplication::processEvents();
            ChildById<QPushButton>(dialog, IDOK)->click();
        });
        ASSERT_TRUE(Screen::Choose(frame, {"数据", "保存..."}));
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1);
    }
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    StartOnProject();

    auto* tree = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetNavTree().GetWidget());
    QTreeWidgetItem* item = tree ? Screen::TreeItem(tree, "新近订单") : nullptr;
    ASSERT_NE(item, nullptr);
    Screen::DoubleClick(tree, item);
    Screen::Settle();
    list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(OrderNumbers(list), (std::vector<std::string>{"1002", "1001", "1003"})) << "the saved order";

    EXPECT_EQ(ChooseOnTitle(list, "订单号", "升序排列"), "");
    EXPECT_EQ(OrderNumbers(list), (std::vector<std::string>{"1001", "1002", "1003"})) << "a new order replaces it";
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

} // namespace
