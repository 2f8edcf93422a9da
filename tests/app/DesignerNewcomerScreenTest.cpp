// A newcomer's first project in dOrvane, clicked through as a person does:
// the design tree's menu after a dialog, a new table's cell borders, the
// dialogs' texts whole, the tree and the property grid after saving and
// deleting, the question before a table goes, the recent-file list, and the
// texts of the font boxes, the menus and the status line.
#include "examples/ExampleProject.h"
#include "project/ZarnDoc.h"
#include "explorer/PropertyPane.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/MessageBoxDialog.h"
#include "platform/ui/StatusBar.h"
#include "propgrid/InputForm.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "units/RunFormat.h"
#include "units/Unit.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {

constexpr int kCellWidth = 60;
constexpr int kCellHeight = 30;
// What a drawn table line looks like: a dark pixel on the white page.
constexpr int kDarkestBackground = 160;
// A window the main tools do not fit, and a command among those they hide then.
constexpr int kNarrowWidth = 420;
constexpr UINT kBoldCommand = 32845;
constexpr LONG kBoldWeight = 700;

class DesignerNewcomerScreen : public AppTest::ProgramTest {
protected:
    // The designer on a new project of its own, its window 1000 x 700.
    CZarnView* StartNewProject()
    {
        frame = Start(CProgramVariant::Designer());
        if (!frame)
            return nullptr;
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        Screen::Settle();
        if (!Screen::Choose(frame, {"文件", "新建"}))
            return nullptr;
        Screen::Settle();
        return Screen::ActiveFormView(frame);
    }
    // A new project with a new table (its dialog answered by the test), the
    // table's first cell chosen: the font tools are offered then.
    bool StartOnANewTablesCell()
    {
        CZarnView* view = StartNewProject();
        if (!view || !Screen::ChooseNewTable(frame))
            return false;
        Screen::Click(view, QPoint(16 + kCellWidth / 2, 16 + kCellHeight / 2));
        return Screen::WaitIdle();
    }
    // The unit of the cell StartOnANewTablesCell chose: the form's first.
    CUnit* ChosenCell() const
    {
        CZarnView* view = Screen::ActiveFormView(frame);
        CTableForm* form = view ? view->GetCurrentForm() : nullptr;
        CUnit* unit = nullptr;
        if (form)
            form->ForEachNode([&](int, CGridNode& n) {
                if (!unit && n.holdsUnit)
                    unit = n.unit;
            });
        return unit;
    }
    QTreeWidget* Tree() const
    {
        return qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetDesignTree().GetWidget());
    }
    // The entries of the menu a right click on the tree's item opens.
    QStringList TreeMenu(const char* item)
    {
        QStringList entries;
        QTreeWidgetItem* at = Screen::TreeItem(Tree(), item);
        if (!at)
            return {QString("no item ") + Screen::Text(item)};
        Screen::ReadNextPopup(&entries, true);
        Screen::RightClick(Tree(), at);
        Screen::Settle();
        return entries;
    }
    // Picks `entry` in the menu of the tree's item; what was missing or greyed.
    QString ChooseInTreeMenu(const char* item, const char* entry)
    {
        QString missed;
        QTreeWidgetItem* at = Screen::TreeItem(Tree(), item);
        if (!at)
            return QString("no item ") + Screen::Text(item);
        Screen::ChooseInNextPopup({entry}, &missed);
        Screen::RightClick(Tree(), at);
        Screen::Settle();
        return missed;
    }
    CInputForm* FieldGrid() const
    {
        return dynamic_cast<CInputForm*>(frame->GetProjectWindow()->GetPropertyPane()->PaneWindow());
    }
    CZarnDoc* Document() const
    {
        CMDIChildWnd* child = frame->MDIGetActive();
        return child ? dynamic_cast<CZarnDoc*>(child->GetActiveDocument()) : nullptr;
    }
    // Every segment of every form's lattice that is drawn shows as a dark
    // pixel in its middle; the segments that show none.
    static QStringList UndrawnSegments(CZarnView* view)
    {
        const QImage shot = Screen::Surface(view)->grab().toImage();
        QStringList missing;
        CFormList* list = view->GetFormList();
        for (int f = 0; f < list->GetCount(); ++f) {
            CTableForm* form = list->GetFormAt(f);
            const auto& nodes = form->GetGridNodes();
            form->ForEachNode([&](int index, CGridNode& n) {
                for (const int next : {n.right, n.down}) {
                    if (next < 0)
                        continue;
                    const CGridNode& to = nodes[size_t(next)];
                    CRect spot(CPoint((n.zoomX + to.zoomX) / 2, (n.zoomY + to.zoomY) / 2), CSize(1, 1));
                    view->LogicalToClient(&spot);
                    if (qGray(shot.pixel(spot.left, spot.top)) > kDarkestBackground)
                        missing << QString("form %1 node %2 to %3").arg(f).arg(index).arg(next);
                }
            });
        }
        return missing;
    }

    CMainFrame* frame = nullptr;
};

// 文件 > 保存 opens the file box; when it closes, the tree's context menu
// offers its commands at the first right click, and again after 属性...;
// the root's 设置连接... then opens its dialog too.
TEST_F(DesignerNewcomerScreen, TheTreeMenuOffersItsCommandsAfterEveryDialog)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("shop.ddp");
    int propertiesShown = 0;
    QStringList shown;
    ModalAnswers answers([&](QDialog* d) {
        shown << d->windowTitle();
        if (Screen::AnswerNewTable(d, "货品", {1, 2, kCellHeight, kCellWidth}))
            return;
        if (d->inherits("QFileDialog")) {
            Screen::AnswerFileBox(d, project);
            return;
        }
        if (d->windowTitle() == Screen::Text("属性"))
            ++propertiesShown;
        Screen::Press(d, "取消");
    });
    ASSERT_NE(StartNewProject(), nullptr);
    ASSERT_TRUE(Screen::ChooseNewTable(frame));
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_TRUE(QFile::exists(project));

    const QStringList offered{"打开\"货品\"+", "删除\"货品\"+", "新建数据表...+", "属性...+"};
    EXPECT_EQ(TreeMenu("货品"), offered) << "the first right click after the file box";
    EXPECT_EQ(ChooseInTreeMenu("货品", "属性..."), QString());
    EXPECT_EQ(propertiesShown, 1);
    EXPECT_EQ(TreeMenu("货品"), offered) << "the first right click after 属性...";
    EXPECT_EQ(ChooseInTreeMenu("货品", "属性..."), QString());
    const char* root = "数据库项目-[shop]";
    EXPECT_EQ(TreeMenu(root), QStringList({"设置连接...+"})) << "the root's menu after 属性...";
    shown.clear();
    EXPECT_EQ(ChooseInTreeMenu(root, "设置连接..."), QString());
    EXPECT_EQ(shown, QStringList({Screen::Text("设置连接")}));
}

// A new table's form shows every line of its cells at once.
TEST_F(DesignerNewcomerScreen, ANewTableShowsEveryCellBorder)
{
    ModalAnswers answers([](QDialog* d) {
        if (!Screen::AnswerNewTable(d, "货品", {2, 3, kCellHeight, kCellWidth}))
            Screen::Press(d, "取消");
    });
    CZarnView* view = StartNewProject();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Screen::ChooseNewTable(frame));
    Screen::WaitIdle();
    ASSERT_EQ(view->GetFormList()->GetCount(), 1);
    EXPECT_EQ(UndrawnSegments(view), QStringList()) << "the new table's form";
}

// The example project in the designer: 新建视图 shows its buttons whole,
// however it narrows for a plain view, and 创建数据库 shows all of its hint.
TEST_F(DesignerNewcomerScreen, ItemAndDatabaseDialogsShowTheirWholeTexts)
{
    QTemporaryDir dir;
    CStringArray messages;
    const CString folder = CString::FromQString(dir.path());
    ASSERT_TRUE(MakeExampleProject(folder, messages));
    frame = StartOn(CProgramVariant::Designer(), folder + "/" + ExampleProjectName());
    ASSERT_NE(frame, nullptr);
    Screen::Settle();

    QStringList seen;
    ModalAnswers answers([&](QDialog* d) {
        Screen::Settle();
        seen << d->windowTitle();
        for (const char* button : {"确定", "取消", "帮助"}) {
            QAbstractButton* b = Screen::Button(d, button);
            if (!b) {
                ADD_FAILURE() << d->windowTitle().toStdString() << " shows no " << button;
                continue;
            }
            EXPECT_TRUE(d->rect().contains(QRect(b->mapTo(d, QPoint(0, 0)), b->size())))
                << d->windowTitle().toStdString() << " cuts " << button << " (dialog " << d->width() << " wide)";
        }
        for (QLabel* label : d->findChildren<QLabel*>()) {
            if (label->isVisible() && label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height())
                    << d->windowTitle().toStdString() << " cuts " << label->text().left(12).toStdString();
            }
        }
        Screen::Press(d, "取消");
    });
    EXPECT_EQ(ChooseInTreeMenu("视图", "新建视图..."), QString());
    ASSERT_TRUE(Screen::Choose(frame, {"高级", "创建数据库..."}));
    Screen::Settle();
    EXPECT_EQ(seen, QStringList({Screen::Text("新建视图"), Screen::Text("创建数据库")}));
}

// 保存 and 另存为 rename the tree's top entry; deleting the shown table asks
// first, and once it is gone the property grid shows nothing of it and the
// saved project file holds it no more.
TEST_F(DesignerNewcomerScreen, SavingAndDeletingLeaveNothingStaleOnTheScreen)
{
    QTemporaryDir dir;
    QString saveAs = dir.filePath("shop.ddp");
    QStringList asked;
    const char* reply = "否";
    int questions = 0;
    const char* table = "货品";
    ModalAnswers answers([&](QDialog* d) {
        if (Screen::AnswerNewTable(d, table, {1, 2, kCellHeight, kCellWidth}))
            return;
        if (d->inherits("QFileDialog")) {
            Screen::AnswerFileBox(d, saveAs);
            return;
        }
        ++questions;
        for (QLabel* label : d->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                asked << label->text();
        EXPECT_TRUE(Screen::Press(d, reply)) << "the question offers " << reply;
    });
    ASSERT_NE(StartNewProject(), nullptr);
    ASSERT_TRUE(Screen::ChooseNewTable(frame));
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    ASSERT_NE(root, nullptr);

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    EXPECT_EQ(root->text(0), Screen::Text("数据库项目-[shop]"));
    saveAs = dir.filePath("store.ddp");
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "另存为..."}));
    Screen::Settle();
    ASSERT_TRUE(QFile::exists(saveAs));
    EXPECT_EQ(root->text(0), Screen::Text("数据库项目-[store]"));

    // 删除 asks, naming the table; 否 keeps it.
    const MessageBoxHandler recorded = SetMessageBoxHandler(&MessageBoxDialog::Show);
    // A second table, for the project saved at the end is not empty.
    table = "客户";
    ASSERT_TRUE(Screen::ChooseNewTable(frame));
    Screen::DoubleClick(Tree(), Screen::TreeItem(Tree(), "货品"));
    Screen::Settle();
    Screen::Click(Screen::ActiveFormView(frame), QPoint(16 + kCellWidth / 2, 16 + kCellHeight / 2));
    Screen::WaitIdle();
    ASSERT_NE(FieldGrid(), nullptr);
    EXPECT_TRUE(FieldGrid()->IsActive() && Screen::GridRowOf(FieldGrid(), "字段名称") >= 0) << "货品's field is shown";
    EXPECT_EQ(ChooseInTreeMenu("货品", "删除\"货品\""), QString());
    EXPECT_TRUE(asked.contains(Screen::Text("确实要删除数据表“货品”吗？"))) << asked.join('|').toStdString();
    EXPECT_NE(Screen::TreeItem(Tree(), "货品"), nullptr) << "否 keeps the table";
    EXPECT_EQ(Document()->GetTables().Find(G("货品")), 0);

    reply = "是";
    EXPECT_EQ(ChooseInTreeMenu("货品", "删除\"货品\""), QString());
    SetMessageBoxHandler(recorded);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(Screen::TreeItem(Tree(), "货品"), nullptr);
    CInputForm* grid = FieldGrid();
    EXPECT_TRUE(!grid || !grid->IsActive()) << "the grid shows the deleted table's field";

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    CZarnDoc stored;
    ASSERT_TRUE(stored.LoadProjectFile(CString::FromQString(saveAs), nullptr, CString(), CString(), {}));
    EXPECT_EQ(stored.GetTables().GetCount(), 1);
    EXPECT_LT(stored.GetTables().Find(G("货品")), 0) << "the saved project holds no 货品";
    EXPECT_GE(stored.GetTables().Find(G("客户")), 0);
}

// A table saved and its project opened again keeps its picture in the
// tree; the project opened by a relative name and then through 文件 > 打开
// is listed once under 最近文件.
TEST_F(DesignerNewcomerScreen, AReopenedProjectKeepsItsPicturesAndIsListedOnce)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("shop.ddp");
    ModalAnswers answers([&](QDialog* d) {
        if (Screen::AnswerNewTable(d, "货品", {1, 2, kCellHeight, kCellWidth}))
            return;
        if (d->inherits("QFileDialog"))
            Screen::AnswerFileBox(d, project);
    });
    ASSERT_NE(StartNewProject(), nullptr);
    ASSERT_TRUE(Screen::ChooseNewTable(frame));
    const QIcon drawn = Screen::TreeItem(Tree(), "货品")->icon(0);
    ASSERT_FALSE(drawn.isNull());
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    ASSERT_EQ(m_app->m_pMainWnd, nullptr);

    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    frame = StartOn(CProgramVariant::Designer(), "shop.ddp");
    QDir::setCurrent(before);
    ASSERT_NE(frame, nullptr);
    Screen::Settle();
    QTreeWidgetItem* table = Screen::TreeItem(Tree(), "货品");
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->icon(0).isNull()) << "the table has its picture again";
    EXPECT_EQ(table->icon(0).pixmap(16).toImage(), drawn.pixmap(16).toImage());

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "打开..."}));
    Screen::Settle();
    QStringList recent;
    for (QAction* a : Screen::Entry(Screen::MenuBar(frame)->actions(), Screen::Text("文件"))->menu()->actions())
        if (a->text().contains("shop.ddp"))
            recent << a->text();
    EXPECT_EQ(recent.size(), 1) << recent.join('|').toStdString();
}

// The font boxes say what they are, the width box shows 缺省 for a face's
// own width, the button that adds a column at the left says 于, 标尺 has a key of its
// own, and after 创建数据库 the status line no longer asks to wait.
TEST_F(DesignerNewcomerScreen, TheFontBoxesMenusAndStatusLineReadRight)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("shop.ddp");
    ModalAnswers answers([&](QDialog* d) {
        if (Screen::AnswerNewTable(d, "货品", {1, 2, kCellHeight, kCellWidth}))
            return;
        if (d->inherits("QFileDialog"))
            Screen::AnswerFileBox(d, project);
        else if (!Screen::Press(d, "确定"))
            Screen::Press(d, "关闭");
    });
    MessageRecorder recorder;
    ASSERT_TRUE(StartOnANewTablesCell());

    const struct {
        CComboBox* box;
        const char* tip;
    } boxes[] = {{frame->FontNameBox(), "字体"}, {frame->FontSizeBox(), "字体大小"}, {frame->FontWidthBox(), "字体宽度"}};
    for (const auto& b : boxes) {
        ASSERT_NE(b.box, nullptr) << b.tip;
        EXPECT_EQ(b.box->GetWidget()->toolTip(), Screen::Text(b.tip));
    }
    auto* width = qobject_cast<QComboBox*>(frame->FontWidthBox()->GetWidget());
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->currentText(), Screen::Text("缺省"));
    EXPECT_EQ(width->itemText(0), Screen::Text("缺省"));

    // The table tools' first button tells where its column goes.
    QStringList tips;
    if (auto* tools = qobject_cast<QToolBar*>(frame->TableToolBar().GetWidget()))
        for (QToolButton* b : tools->findChildren<QToolButton*>())
            tips << b->toolTip();
    EXPECT_TRUE(tips.contains(Screen::Text("增加列于表左"))) << tips.join('|').toStdString();

    // 查看, opened by its title: every entry its own key.
    QMenuBar* bar = Screen::MenuBar(frame);
    QAction* lookTitle = Screen::Entry(bar->actions(), Screen::Text("查看"));
    ASSERT_NE(lookTitle, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(lookTitle).center());
    QApplication::processEvents();
    QMenu* look = lookTitle->menu();
    ASSERT_TRUE(look->isVisible()) << "查看 opened";
    QStringList keys;
    for (QAction* a : look->actions()) {
        const int at = a->text().indexOf('&');
        if (at >= 0)
            keys << a->text().mid(at + 1, 1);
    }
    EXPECT_EQ(keys.removeDuplicates(), 0) << keys.join(' ').toStdString();
    EXPECT_TRUE(keys.contains("R")) << "标尺(&R)";
    Screen::CloseMenus();
    QApplication::processEvents();

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "保存"}));
    Screen::Settle();
    ASSERT_TRUE(Screen::Choose(frame, {"高级", "创建数据库..."}));
    Screen::Settle();
    ASSERT_TRUE(QFile::exists(dir.filePath("shop.mdb")));
    Screen::WaitIdle();
    EXPECT_EQ(U(frame->StatusBar().GetPaneText(0)), "如需帮助，请按F1键(鼠标右键单击弹出相关功能菜单)");
}

// Runs the program's events until `done` holds; false, with a failure naming
// `what`, when it does not within the rest bound.
bool RunUntil(const std::function<bool()>& done, const char* what)
{
    const QDeadlineTimer until(Screen::kRestBoundMs);
    while (!done()) {
        if (until.hasExpired()) {
            ADD_FAILURE() << "waited " << Screen::kRestBoundMs << " ms for " << what;
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// Whether `next` follows `prev` in reading order: to its right on its row,
// or at the start of a row below it.
bool Follows(const QRect& prev, const QRect& next)
{
    const bool sameRow = next.center().y() > prev.top() && next.center().y() < prev.bottom();
    return sameRow ? next.left() > prev.right() : next.top() > prev.center().y() && next.left() < prev.left();
}

// The main tools in a window narrower than they are: the bar's extension
// button shows exactly the buttons it had no room for, after the shown
// ones, in order and with their pictures, and one of them, pressed, does
// what it does from the full bar.
TEST_F(DesignerNewcomerScreen, TheNarrowMainToolsShowTheirHiddenButtonsOnTheExtensionButton)
{
    ModalAnswers answers([&](QDialog* d) { Screen::AnswerNewTable(d, "货品", {1, 2, kCellHeight, kCellWidth}); });
    MessageRecorder recorder;
    ASSERT_TRUE(StartOnANewTablesCell());

    auto* tools = qobject_cast<QToolBar*>(frame->MainToolBar().GetWidget());
    ASSERT_NE(tools, nullptr);
    auto* extension = tools->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(extension, nullptr);
    frame->GetWidget()->showNormal();
    frame->MoveWindow(CRect(0, 0, kNarrowWidth, 500));
    ASSERT_TRUE(RunUntil([&] { return extension->isVisible(); }, "the extension button of the narrowed bar"));
    Screen::WaitIdle();

    const QList<QAction*> actions = tools->actions();
    const auto shown = [&](QAction* a) { return tools->widgetForAction(a)->isVisible(); };
    const auto firstHidden = std::find_if_not(actions.begin(), actions.end(), shown);
    ASSERT_NE(firstHidden, actions.end());
    EXPECT_TRUE(std::none_of(firstHidden, actions.end(), shown)) << "the bar runs out of room once";
    const QList<QAction*> hidden(firstHidden, actions.end());
    QAction* bold = nullptr;
    for (QAction* a : hidden)
        if (a->data().toUInt() == kBoldCommand)
            bold = a;
    ASSERT_NE(bold, nullptr) << "黑体 is among the hidden buttons";
    ASSERT_TRUE(bold->isEnabled());
    EXPECT_FALSE(bold->isChecked());

    QTest::mouseClick(extension, Qt::LeftButton);
    ASSERT_TRUE(RunUntil([&] { return std::all_of(hidden.begin(), hidden.end(), shown); },
                         "the hidden buttons on the opened extension"));
    for (qsizetype i = 1; i < actions.size(); ++i)
        EXPECT_TRUE(Follows(tools->widgetForAction(actions[i - 1])->geometry(),
                            tools->widgetForAction(actions[i])->geometry()))
            << "button " << i << " in its place";
    for (QAction* a : hidden) {
        auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(a));
        if (a->isSeparator() || !button)
            continue; // separators and the font boxes' places
        SCOPED_TRACE(a->toolTip().toStdString());
        EXPECT_EQ(button->defaultAction(), a);
        EXPECT_FALSE(a->toolTip().isEmpty());
        EXPECT_EQ(button->icon().pixmap(16, 16).toImage(), a->icon().pixmap(16, 16).toImage());
        EXPECT_FALSE(a->icon().pixmap(16, 16).isNull());
    }

    CUnit* cell = ChosenCell();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetCaretRun(), nullptr);
    EXPECT_NE(cell->GetCaretRun()->font.lfWeight, kBoldWeight);
    QTest::mouseClick(tools->widgetForAction(bold), Qt::LeftButton);
    Screen::WaitIdle();
    EXPECT_EQ(cell->GetCaretRun()->font.lfWeight, kBoldWeight) << "the cell is bold";
    EXPECT_TRUE(bold->isChecked()) << "and its button says so";
}

} // namespace
