// The designer's 插入 menu follows the form the person works in: on a form
// bound to records it offers the record area's columns and rows and the page
// bands; on a plain form, the page header the bound menu added included, the
// grid edits again; back on the record form the bound version returns.
#include "examples/ExampleProject.h"
#include "view/ZarnView.h"
#include "grid/FormList.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/MenuReading.h"
#include "tests/app/ScreenUser.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace insert_menu_screen {

const QStringList kBoundEntries = {
    "插入列...",           "删除当前列",          "插入行...",           "删除当前行",
    "插入子行...",         "删除当前子行",        "插入表单...",         "删除当前表单",
    "页眉页脚 > 添加页眉", "页眉页脚 > 添加页脚", "页眉页脚 > 删除页眉", "页眉页脚 > 删除页脚",
    "新建数据表...",       "新建视图...",         "新建统计...",         "新建事件..."};

class InsertMenuScreen : public AppTest::ProgramTest {
protected:
    // What the menu bar's 插入 reads, each entry below it as "a > b".
    QStringList InsertMenu()
    {
        QStringList entries;
        for (const Screen::SeenEntry& e : Screen::ReadMenuBar(frame))
            if (e.path.value(0) == Screen::Text("插入"))
                entries << e.path.mid(1).join(" > ");
        return entries;
    }
    static bool IsGridVersion(const QStringList& entries)
    {
        return entries.contains(Screen::Text("增加列 > 于表左")) && !entries.contains(Screen::Text("插入子行..."))
               && entries.contains(Screen::Text("插入表单..."));
    }
    QTemporaryDir m_dir;
    CMainFrame* frame = nullptr;
};

TEST_F(InsertMenuScreen, FollowsTheFormWorkedIn)
{
    CStringArray messages;
    const CString folder = CString::FromUtf8(m_dir.path().toStdString());
    ASSERT_TRUE(MakeExampleProject(folder, messages));
    frame = StartOn(CProgramVariant::Designer(), folder + "/" + ExampleProjectName());
    ASSERT_NE(frame, nullptr);
    Screen::Settle();

    CZarnView* records = Screen::OpenDesignItem(frame, "订单及明细");
    ASSERT_NE(records, nullptr);
    ASSERT_TRUE(Screen::ClickFormOfKind(records, 33)) << "the order's record form";
    Screen::Settle();
    EXPECT_EQ(InsertMenu(), kBoundEntries);

    // Chosen from the bound version, the header becomes the current form:
    // the menu it was chosen from gives way to the grid version.
    ASSERT_TRUE(Screen::Choose(frame, {"插入", "页眉页脚", "添加页眉"}));
    Screen::Settle();
    CFormList* list = records->GetFormList();
    ASSERT_TRUE(list->HasPageHeader());
    ASSERT_EQ(records->GetCurrentForm(), list->GetFormAt(0));
    const QStringList onHeader = InsertMenu();
    EXPECT_TRUE(IsGridVersion(onHeader)) << onHeader.join(" | ").toStdString();

    ASSERT_TRUE(Screen::ClickFormOfKind(records, 33));
    Screen::Settle();
    EXPECT_EQ(InsertMenu(), kBoundEntries) << "back on the record form";

    CZarnView* table = Screen::OpenDesignItem(frame, "商品");
    ASSERT_NE(table, nullptr);
    Screen::Settle();
    const QStringList grid = InsertMenu();
    EXPECT_TRUE(IsGridVersion(grid)) << "a table item's form is a grid: " << grid.join(" | ").toStdString();
}

} // namespace insert_menu_screen
