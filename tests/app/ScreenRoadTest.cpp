// The road a new user walks, through what the screen shows: in dOrvane 文件 >
// 新建, a table item made from the design tree's context menu, three fields
// (text, number, date) typed and picked in the property grid, 文件 > 保存
// into a file dialog, 高级 > 创建数据库...; then iOrvane on the project, the
// table opened from the navigator and two records typed and kept. Menus,
// buttons, fields, tree items and grid rows are found by their text; the
// SQLite file is read at the end.
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "forms/ChoiceListWnd.h"
#include "forms/TableListForm.h"
#include "grid/FormList.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/ToolBar.h"
#include "propgrid/InputForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/NewProjectScreen.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "units/SpinButton.h"

#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// Where the designer puts the first form of a new item, and its cells.
constexpr int kFormLeft = 16;
constexpr int kFormTop = 16;
constexpr int kCellWidth = 60;
constexpr int kCellHeight = 30;


class ScreenRoad : public AppTest::ProgramTest {
protected:
    // The modal dialogs of the road, answered as a person would by what they show.
    static void Answer(QDialog* d, const QString& project)
    {
        Screen::AnswerNewProjectRoad(d, project, "货品", {1, 3, kCellHeight, kCellWidth});
    }
    static void ClickCell(CZarnView* view, int column)
    {
        Screen::Click(view, QPoint(kFormLeft + column * kCellWidth + kCellWidth / 2, kFormTop + kCellHeight / 2));
    }
    static QStringList ToolTexts(CMainFrame* frame)
    {
        QStringList out;
        if (auto* bar = qobject_cast<QToolBar*>(frame->BrowseToolBar().GetWidget()))
            for (QToolButton* b : bar->findChildren<QToolButton*>())
                out << b->text();
        return out;
    }
};

} // namespace

TEST_F(ScreenRoad, ANewProjectBecomesADatabaseThatTakesRecords)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("shop.ddp");
    MessageRecorder recorder;
    ModalAnswers answers([&project](QDialog* d) { Answer(d, project); });

    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(CRect(0, 0, 1000, 700));
    Screen::Settle();

    // 新建: a project of its own in a new document window.
    CMDIChildWnd* first = frame->MDIGetActive();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "新建"}));
    Screen::Settle();
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child, first);
    auto* view = dynamic_cast<CZarnView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);

    // 数据表 > 新建数据表... from the design tree's context menu: the name, then the first form.
    ASSERT_TRUE(Screen::ChooseNewTable(frame));
    ASSERT_EQ(view->GetFormList()->GetCount(), 1) << "the new table item shows its form";

    // Three fields through the property grid.
    CInputForm* grid = Screen::PropertyGrid(frame);
    ASSERT_NE(grid, nullptr);
    ClickCell(view, 0);
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "字段名称", "名称"));
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "数据长度", "20"));
    ClickCell(view, 1);
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "字段名称", "数量"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据类型", "长整型"));
    ClickCell(view, 2);
    ASSERT_TRUE(Screen::TypeInGridRow(grid, "字段名称", "日期"));
    ASSERT_TRUE(Screen::PickInGridRow(grid, "数据类型", "日期"));
    ClickCell(view, 0);
    EXPECT_EQ(U(grid->GetValue(Screen::GridRowOf(grid, "字段名称"))), "名称") << "the grid shows the first field again";

    // 保存 into the file the save dialog is given, then 高级 > 创建数据库....
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_TRUE(QFile::exists(project)) << "保存 wrote the project";
    ASSERT_TRUE(Screen::Choose(frame, {"高级", "创建数据库..."}));
    Screen::Settle();
    ASSERT_TRUE(QFile::exists(dir.filePath("shop.mdb"))) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));

    // iOrvane on the project: the navigator's table, two records typed and kept.
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    m_app.reset();
    m_app = std::make_unique<CZarnApp>(CProgramVariant::Runtime());
    m_app->SetShellArgument(CString::FromQString(project));
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* runtime = m_app->MainFrame();
    runtime->MoveWindow(CRect(0, 0, 1000, 700));
    Screen::Settle();
    auto* nav = qobject_cast<QTreeWidget*>(runtime->GetProjectWindow()->GetNavTree().GetWidget());
    ASSERT_NE(nav, nullptr);
    QTreeWidgetItem* goods = Screen::TreeItem(nav, "货品");
    ASSERT_NE(goods, nullptr) << "the navigator lists the designed table";
    Screen::DoubleClick(nav, goods);
    Screen::Settle();
    auto* browse = dynamic_cast<CZarnView*>(runtime->GetBrowseView());
    ASSERT_NE(browse, nullptr);
    CRegularForm* records = browse->GetBrowseForm();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(records->GetColumnCount(), 3);

    // The date field took the grid's default format 年月日: its cell keeps the
    // date as typed, and the stored record shows it in the format.
    const char* typed[2][3] = {{"螺丝", "12", "2026-12-13"}, {"垫圈", "7", "2026-12-14"}};
    const char* shownDates[2] = {"2026年12月13日", "2026年12月14日"};
    for (int r = 0; r < 2; ++r) {
        if (r > 0) {
            ASSERT_TRUE(Screen::Choose(runtime, {"数据", "添加新记录"}));
            Screen::Settle();
        }
        ASSERT_TRUE(records->IsOnAppendRow()) << "record " << r;
        // A click into the first cell of the new row.
        int appendRow = -1, column = -1;
        records->GetCurrentCell(&appendRow, &column);
        const CPoint first = records->GetCellRect(appendRow, FieldColumn(records, "名称")).CenterPoint();
        Screen::Click(browse, QPoint(first.x, first.y));
        for (int c = 0; c < 3; ++c) {
            if (c > 0)
                Screen::Key(browse, Qt::Key_Tab);
            Screen::Type(Screen::Surface(browse), typed[r][c]);
        }
        CString date;
        records->GetCellTextAtRow(appendRow, FieldColumn(records, "日期"), &date);
        EXPECT_EQ(U(date), typed[r][2]) << "record " << r;
        Screen::Settle();
        QToolButton* keep = Screen::ToolButton(&runtime->BrowseToolBar(), "提交");
        ASSERT_NE(keep, nullptr) << ToolTexts(runtime).join(' ').toStdString();
        ASSERT_TRUE(keep->isEnabled()) << "record " << r;
        QTest::mouseClick(keep, Qt::LeftButton);
        Screen::Settle();
        EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        records->GetCellTextAtRow(appendRow, FieldColumn(records, "日期"), &date);
        EXPECT_EQ(U(date), shownDates[r]) << "record " << r << " as stored";
    }

    CDaoDatabase stored;
    stored.Open(ProjectDatabasePath(CString::FromQString(project)), FALSE, TRUE, ";pwd=");
    CDaoRecordset rs(&stored);
    rs.Open(dbOpenSnapshot, G("SELECT [名称], [数量], [日期] FROM [货品] ORDER BY [数量] DESC"));
    for (int r = 0; r < 2; ++r) {
        ASSERT_FALSE(rs.IsEOF()) << "record " << r << " is in the file";
        EXPECT_EQ(U(rs.GetFieldValue(0).bstrVal), typed[r][0]);
        COleVariant number = rs.GetFieldValue(1);
        number.ChangeType(VT_I4);
        EXPECT_EQ(std::to_string(number.lVal), typed[r][1]);
        const COleDateTime date(rs.GetFieldValue(2).date);
        EXPECT_EQ(U(date.Format("%Y-%m-%d")), typed[r][2]);
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.IsEOF());
    rs.Close();
    stored.Close();
}
