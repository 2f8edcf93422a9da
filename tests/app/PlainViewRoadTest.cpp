// A plain view made by clicks in dOrvane on the bundled example: 新建视图
// with 普通视图, one unit made a field of 订单.订单号 in the property grid,
// 保存 and 创建数据库; then iOrvane on the project opens it from the
// navigator and shows the orders' numbers, without a message.
#include "db/ProjectDatabase.h"
#include "forms/DataViewForm.h"
#include "explorer/NavTree.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "tests/app/BrowseToolPress.h"
#include "tests/app/ItemPropertiesScreen.h"
#include "tests/app/NewProjectScreen.h"
#include "platform/ui/ToolBar.h"
#include "tests/StoredFields.h"

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class PlainViewRoad : public ItemPropertiesScreen {};

} // namespace

TEST_F(PlainViewRoad, AViewOfOneTablesFieldOpensInTheRuntimeWithItsRecords)
{
    MessageRecorder recorder;
    NewItem("视图", "客户视图");
    const std::vector<int> empty = EmptyNodes();
    ASSERT_GE(empty.size(), 2u);
    ClickNode(empty[0]);
    ASSERT_EQ(grid->GetObjectKind(), kObjectViewUnit);
    EXPECT_EQ(Row("视图类型"), "普通视图");
    ASSERT_TRUE(Screen::PickInGridRow(grid, "单元类型", "字段"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "源数据表", "订单"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "源 字 段", "订单号"));
    ClickNode(empty[1]);
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    {
        ModalAnswers answers([this](QDialog* d) { Screen::AnswerNewProjectRoad(d, project.ToQString(), "", {}); });
        ASSERT_TRUE(Screen::Choose(frame, {"高级", "创建数据库..."}));
        Screen::Settle();
    }
    const std::string said = recorder.boxes.empty() ? "" : U(recorder.boxes.back().text);
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();

    // The new database's orders, as another program writes them.
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        for (const char* sql : {"INSERT INTO [订单] ([订单号],[客户]) VALUES (3002, '甲')",
                                "INSERT INTO [订单] ([订单号],[客户]) VALUES (3001, '乙')",
                                "INSERT INTO [订单] ([订单号],[客户]) VALUES (3005, '丙')"})
            db.Execute(CString::FromUtf8(sql), dbFailOnError);
        db.Close();
    }
    CMainFrame* runtime = StartOn(CProgramVariant::Runtime(), project);
    ASSERT_NE(runtime, nullptr);
    Screen::Settle();
    recorder.boxes.clear();
    auto* nav = qobject_cast<QTreeWidget*>(runtime->GetProjectWindow()->GetNavTree().GetWidget());
    ASSERT_NE(nav, nullptr);
    QTreeWidgetItem* item = Screen::TreeItem(nav, "客户视图");
    ASSERT_NE(item, nullptr) << "the new view is in the navigator (" << said << ")";
    Screen::DoubleClick(nav, item);
    Screen::Settle();
    ASSERT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    auto* shown = dynamic_cast<CZarnView*>(runtime->GetBrowseView());
    ASSERT_NE(shown, nullptr);
    CDataViewForm* orders = shown->GetDataView();
    ASSERT_NE(orders, nullptr);
    ASSERT_NE(orders->GetRecordset(), nullptr);

    // Record by record, the numbers the file holds, in its order.
    const std::string file = ProjectDatabasePath(project).ToUtf8();
    const std::vector<std::string> count = StoredFields(file, "SELECT count(*) FROM 订单");
    ASSERT_EQ(count.size(), 1u);
    const int records = std::stoi(count[0].substr(std::string("integer ").size()));
    ASSERT_EQ(records, 3);
    // Record after record through 后一个, the numbers the file holds.
    std::vector<std::string> stored, numbers;
    for (int row = 0; row < records; ++row) {
        const std::string sql = "SELECT 订单号 FROM 订单 ORDER BY 订单号 LIMIT 1 OFFSET " + std::to_string(row);
        stored.push_back(StoredFields(file, sql.c_str()).at(0));
        if (row > 0) {
            ASSERT_TRUE(Screen::PressBrowseButton(runtime, "后一个")) << "at record " << row;
        }
        CString text;
        orders->GetCellTextAtRow(orders->GetCurrentRow(), FieldColumn(orders, "订单号"), &text);
        numbers.push_back("integer " + U(text));
    }
    EXPECT_EQ(numbers, stored);
}
