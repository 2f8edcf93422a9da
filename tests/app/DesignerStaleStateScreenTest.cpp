// The designer's project window follows what is open, as a person sees it
// after each click: a closed project leaves no name in the tree and the
// next project's cells fill the property grid; an item made while a view
// is open shows its own page and rows at once.
#include "examples/ExampleProject.h"
#include "explorer/PropertyPane.h"
#include "explorer/ZarnDockWnd.h"
#include "platform/ui/TabCtrl.h"
#include "propgrid/InputForm.h"
#include "tests/ModalAnswers.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/MenuReading.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"

#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

constexpr int kStaleCellWidth = 60;
constexpr int kStaleCellHeight = 30;
constexpr int kItemNameEdit = 1089;

class DesignerStaleState : public AppTest::ProgramTest {
protected:
    QTreeWidget* Tree() const
    {
        return qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetDesignTree().GetWidget());
    }
    QString RootText() const
    {
        QTreeWidgetItem* root = Tree()->topLevelItem(0);
        return root ? root->text(0) : QString();
    }
    // The property page's tab as it reads.
    QString PageTab() const
    {
        auto* tabs = frame->GetProjectWindow()->GetTabCtrl().GetWidget()->findChild<QTabBar*>();
        if (!tabs)
            tabs = qobject_cast<QTabBar*>(frame->GetProjectWindow()->GetTabCtrl().GetWidget());
        return tabs && tabs->count() > 0 ? tabs->tabText(0) : QString();
    }
    CInputForm* Grid() const
    {
        return dynamic_cast<CInputForm*>(frame->GetProjectWindow()->GetPropertyPane()->PaneWindow());
    }
    // What the grid shows, row by row: label = value.
    QStringList GridRows() const
    {
        QStringList rows;
        CInputForm* grid = Grid();
        for (int row = 0; grid && grid->IsActive() && row < grid->GetRowsShown(); ++row)
            if (const CString* label = grid->Cells()[row * 2].pText)
                rows << label->ToQString() + "=" + grid->GetValue(row).ToQString();
        return rows;
    }
    // A click in the middle of the active view's cell at (row, column) of a
    // form laid out from the view's top left.
    void ClickCell(int row, int column)
    {
        CZarnView* view = Screen::ActiveFormView(frame);
        ASSERT_NE(view, nullptr);
        Screen::Click(view, QPoint(16 + column * kStaleCellWidth + kStaleCellWidth / 2, 16 + row * kStaleCellHeight + kStaleCellHeight / 2));
        Screen::WaitIdle();
    }
    bool StartOnExample()
    {
        CStringArray messages;
        const CString folder = CString::FromQString(m_dir.path());
        if (!MakeExampleProject(folder, messages))
            return false;
        frame = StartOn(CProgramVariant::Designer(), folder + "/" + ExampleProjectName());
        Screen::Settle();
        return frame != nullptr;
    }

    QTemporaryDir m_dir;
    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(DesignerStaleState, AClosedProjectLeavesNoNameAndTheNextOnesCellsFillTheGrid)
{
    ModalAnswers answers([](QDialog* d) {
        if (!Screen::AnswerNewTable(d, "货品", {2, 2, kStaleCellHeight, kStaleCellWidth}))
            Screen::Press(d, "取消");
    });
    frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(CRect(0, 0, 1000, 700));
    Screen::Settle();
    // The designer starts on a new project of its own.
    const QString started = RootText();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "新建"}));
    Screen::Settle();
    const QString first = RootText();
    EXPECT_TRUE(first.startsWith(Screen::Text("数据库项目-[DDProject"))) << first.toStdString();
    EXPECT_NE(first, started);
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    EXPECT_EQ(RootText(), started) << "the project still open is shown";
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    EXPECT_EQ(RootText(), Screen::Text("数据库项目")) << "the closed project's name stays";

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "新建"}));
    Screen::Settle();
    EXPECT_TRUE(RootText().startsWith(Screen::Text("数据库项目-[DDProject"))) << RootText().toStdString();
    EXPECT_NE(RootText(), first);
    ASSERT_TRUE(Screen::ChooseNewTable(frame));
    Screen::Settle();
    ClickCell(0, 0);
    EXPECT_EQ(PageTab(), Screen::Text("数据表属性"));
    EXPECT_TRUE(GridRows().join('|').contains(Screen::Text("字段名称"))) << GridRows().join('|').toStdString();
}

// Made from the 插入 menu while a view's unit shows in the grid.
TEST_F(DesignerStaleState, AStatisticsMadeWhileAViewIsOpenShowsAStatisticsPage)
{
    ASSERT_TRUE(StartOnExample());
    ASSERT_NE(Screen::OpenDesignItem(frame, "订单及明细"), nullptr);
    ClickCell(0, 0);
    ASSERT_EQ(PageTab(), Screen::Text("视图属性"));
    ModalAnswers answers([&](QDialog* d) {
        if (d->windowTitle() == Screen::Text("新建统计"))
            AppTest::DialogControl<QLineEdit>(d, kItemNameEdit)->setText(Screen::Text("销量表"));
        Screen::Press(d, "确定");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"插入", "新建统计..."}));
    Screen::Settle();
    EXPECT_EQ(PageTab(), Screen::Text("统计属性"));
    EXPECT_TRUE(GridRows().join('|').startsWith(Screen::Text("统计类型=单一查询统计"))) << GridRows().join('|').toStdString();
    ClickCell(1, 1);
    EXPECT_EQ(PageTab(), Screen::Text("统计属性"));
    EXPECT_TRUE(GridRows().join('|').startsWith(Screen::Text("统计类型=单一查询统计"))) << GridRows().join('|').toStdString();
}

// Made from the 插入 menu while another view's unit shows in the grid: the
// new view's rows show at once, before any click.
TEST_F(DesignerStaleState, AViewJustMadeShowsItsOwnPropertiesNotThoseShownBefore)
{
    ASSERT_TRUE(StartOnExample());
    ASSERT_NE(Screen::OpenDesignItem(frame, "订单及明细"), nullptr);
    ClickCell(0, 0);
    ASSERT_TRUE(GridRows().join('|').startsWith(Screen::Text("视图类型=主从视图"))) << GridRows().join('|').toStdString();
    ModalAnswers answers([&](QDialog* d) {
        if (d->windowTitle() == Screen::Text("新建视图"))
            AppTest::DialogControl<QLineEdit>(d, kItemNameEdit)->setText(Screen::Text("新视图"));
        Screen::Press(d, "确定");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"插入", "新建视图..."}));
    Screen::Settle();
    EXPECT_EQ(PageTab(), Screen::Text("视图属性"));
    EXPECT_TRUE(GridRows().join('|').startsWith(Screen::Text("视图类型=普通视图"))) << GridRows().join('|').toStdString();
}

// A new project made and closed, then the example opened with 文件 >
// 打开...: its cells fill the grid as they are clicked.
TEST_F(DesignerStaleState, TheProjectOpenedAfterAClosedNewOneFillsTheGrid)
{
    CStringArray messages;
    const CString folder = CString::FromQString(m_dir.path());
    ASSERT_TRUE(MakeExampleProject(folder, messages));
    const QString project = QString::fromUtf8((folder + "/" + ExampleProjectName()).ToUtf8().c_str());
    ModalAnswers answers([&](QDialog* d) {
        if (d->inherits("QFileDialog"))
            Screen::AnswerFileBox(d, project);
        else
            Screen::Press(d, "取消");
    });
    frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(CRect(0, 0, 1000, 700));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "新建"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "打开..."}));
    Screen::Settle();
    EXPECT_FALSE(RootText().contains("DDProject")) << RootText().toStdString();
    ASSERT_NE(Screen::OpenDesignItem(frame, "订单及明细"), nullptr);
    ClickCell(0, 0);
    EXPECT_EQ(PageTab(), Screen::Text("视图属性"));
    EXPECT_TRUE(GridRows().join('|').startsWith(Screen::Text("视图类型=主从视图"))) << GridRows().join('|').toStdString();
    ASSERT_NE(Screen::OpenDesignItem(frame, "商品"), nullptr);
    ClickCell(0, 0);
    EXPECT_EQ(PageTab(), Screen::Text("数据表属性"));
    // The table's first cell is its title label.
    EXPECT_EQ(GridRows().join('|'), Screen::Text("单元类型=标识"));
}

// The query list open, then 插入 > 新建视图...: the new view's rows show at once.
TEST_F(DesignerStaleState, AViewMadeRightAfterTheQueryListShowsItsOwnProperties)
{
    ASSERT_TRUE(StartOnExample());
    Screen::OpenDesignItem(frame, "查询");
    Screen::Settle();
    ModalAnswers answers([&](QDialog* d) {
        if (d->windowTitle() == Screen::Text("新建视图"))
            AppTest::DialogControl<QLineEdit>(d, kItemNameEdit)->setText(Screen::Text("新视图"));
        Screen::Press(d, "确定");
    });
    ASSERT_TRUE(Screen::Choose(frame, {"插入", "新建视图..."}));
    Screen::Settle();
    EXPECT_EQ(PageTab(), Screen::Text("视图属性"));
    EXPECT_TRUE(GridRows().join('|').startsWith(Screen::Text("视图类型=普通视图"))) << GridRows().join('|').toStdString();
}

namespace {

// The example open in the designer with a cell of its 商品 form chosen.
class DesignerStaleCells : public DesignerStaleState {
protected:
    QTreeWidget* DesignTree() const { return Tree(); }
    // A click into the cell of the active form bound to `field`.
    void ClickField(const char* field)
    {
        CZarnView* view = Screen::ActiveFormView(frame);
        ASSERT_NE(view, nullptr);
        CTableForm* form = view->GetCurrentForm();
        ASSERT_NE(form, nullptr);
        const int node = Screen::BoundNode(form, field);
        ASSERT_GE(node, 0) << field;
        CRect cell;
        int corners[4];
        ASSERT_TRUE(form->GetCellRectFromTopLeft(node, &cell, corners));
        view->LogicalToClient(&cell);
        Screen::Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::WaitIdle();
    }
    QString Rows() const { return GridRows().join('|'); }
    // 商品's 单价 cell chosen: the grid shows its field.
    void ChoosePriceCell()
    {
        ASSERT_NE(Screen::OpenDesignItem(frame, "商品"), nullptr);
        ClickField("单价");
        ASSERT_TRUE(Rows().contains(Screen::Text("单价"))) << Rows().toStdString();
    }
    // A copy of the example in a folder of its own.
    QString SecondProject()
    {
        CStringArray messages;
        const QString folder = m_dir.filePath("second");
        QDir().mkpath(folder);
        if (!MakeExampleProject(CString::FromQString(folder), messages))
            return QString();
        return folder + "/" + ExampleProjectName().ToQString();
    }
    bool GridEmpty() const { return PageTab() == Screen::Text("属性数据[空]") && GridRows().isEmpty(); }
    // A file box takes the second project; any other box is answered 否.
    std::unique_ptr<ModalAnswers> OpenBoxAnswers(const QString& second)
    {
        return std::make_unique<ModalAnswers>([second](QDialog* d) {
            if (d->inherits("QFileDialog"))
                Screen::AnswerFileBox(d, second);
            else
                Screen::Press(d, "否");
        });
    }
    // 商品's 名称 cell chosen in the project shown now: the grid shows its field.
    void ExpectNameCellInTheGrid()
    {
        ASSERT_NE(Screen::OpenDesignItem(frame, "商品"), nullptr);
        ClickField("名称");
        EXPECT_TRUE(Rows().contains(Screen::Text("名称"))) << Rows().toStdString();
    }
};

} // namespace

// A new project made and closed while the example stays open: the tree and
// the grid go back to the example, and follow its cells.
TEST_F(DesignerStaleCells, ANewProjectClosedBesideAnotherGivesTheTreeAndGridBackToIt)
{
    ModalAnswers answers([](QDialog* d) { Screen::Press(d, "否"); });
    ASSERT_TRUE(StartOnExample());
    const QString root = RootText();
    ChoosePriceCell();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "新建"}));
    Screen::Settle();
    ASSERT_NE(RootText(), root);
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    EXPECT_EQ(RootText(), root);
    EXPECT_NE(Screen::TreeItem(DesignTree(), "订单及明细"), nullptr) << "the example's items are listed";
    ClickField("名称");
    EXPECT_TRUE(Rows().contains(Screen::Text("名称"))) << Rows().toStdString();
    EXPECT_FALSE(Rows().contains(Screen::Text("单价"))) << Rows().toStdString();
}

// 文件 > 关闭 leaves an empty tree and an empty grid; the project opened
// next fills both.
TEST_F(DesignerStaleCells, AClosedProjectLeavesAnEmptyGridThatTheNextProjectFills)
{
    ASSERT_TRUE(StartOnExample());
    const QString second = SecondProject();
    ASSERT_FALSE(second.isEmpty());
    const auto answers = OpenBoxAnswers(second);
    ChoosePriceCell();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    EXPECT_EQ(RootText(), Screen::Text("数据库项目"));
    EXPECT_EQ(Screen::TreeItem(DesignTree(), "商品"), nullptr);
    EXPECT_TRUE(GridEmpty()) << PageTab().toStdString() << ": " << Rows().toStdString();

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "打开..."}));
    Screen::Settle();
    EXPECT_NE(Screen::TreeItem(DesignTree(), "商品"), nullptr);
    EXPECT_TRUE(GridEmpty()) << PageTab().toStdString() << ": " << Rows().toStdString();
    ExpectNameCellInTheGrid();
}

// Another project opened while one's cell shows: the grid holds nothing of
// the first, so nothing typed there goes to a project no longer shown.
TEST_F(DesignerStaleCells, AnotherProjectOpenedLeavesNothingOfTheFirstInTheGrid)
{
    ASSERT_TRUE(StartOnExample());
    const QString second = SecondProject();
    ASSERT_FALSE(second.isEmpty());
    const auto answers = OpenBoxAnswers(second);
    ChoosePriceCell();
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "打开..."}));
    Screen::Settle();
    EXPECT_TRUE(GridEmpty()) << PageTab().toStdString() << ": " << Rows().toStdString();
    ExpectNameCellInTheGrid();
}

namespace {

// Whether 编辑 > 撤消 reads as offered now.
bool UndoOffered(CMainFrame* frame)
{
    Screen::SeenEntry undo;
    return Screen::ReadBarEntry(frame, {Screen::Text("编辑"), Screen::Text("撤消")}, &undo) && undo.enabled;
}

} // namespace

// A view deleted in the tree comes back by the tree's 撤消, and only there:
// in a form, 撤消 undoes that form's edits. The deleted view was open.
TEST_F(DesignerStaleCells, ATreeDeletionIsUndoneFromTheTreeOnly)
{
    ModalAnswers answers([](QDialog* d) { Screen::Press(d, "是"); });
    ASSERT_TRUE(StartOnExample());
    ASSERT_NE(Screen::OpenDesignItem(frame, "订单及明细"), nullptr);
    QString missed;
    Screen::ChooseInNextPopup({"删除\"订单及明细\""}, &missed);
    Screen::RightClick(DesignTree(), Screen::TreeItem(DesignTree(), "订单及明细"));
    Screen::Settle();
    ASSERT_TRUE(missed.isEmpty()) << missed.toStdString();
    ASSERT_EQ(Screen::TreeItem(DesignTree(), "订单及明细"), nullptr);
    EXPECT_TRUE(UndoOffered(frame)) << "the tree offers the undo of its deletion";

    // The form opened from the tree is worked in: 撤消 is the form's.
    ASSERT_NE(Screen::OpenDesignItem(frame, "商品"), nullptr);
    EXPECT_FALSE(UndoOffered(frame)) << "the form has no edit to undo";
    if (UndoOffered(frame)) {
        ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
        Screen::Settle();
    }
    EXPECT_EQ(Screen::TreeItem(DesignTree(), "订单及明细"), nullptr) << "the form's 撤消 reached the tree";

    Screen::Click(DesignTree(), Screen::TreeItem(DesignTree(), "商品"));
    Screen::Settle();
    ASSERT_TRUE(UndoOffered(frame));
    ASSERT_TRUE(Screen::Choose(frame, {"编辑", "撤消"}));
    Screen::Settle();
    EXPECT_NE(Screen::TreeItem(DesignTree(), "订单及明细"), nullptr);
}
