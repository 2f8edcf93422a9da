// Every command the programs' menu tables list stands in the menu bar a
// person sees in that state: the designer with no document window, with a
// new project and with a project file opened, and the runtime browsing a
// database. A command listed and not shown is a command nobody can click.
#include "examples/ExampleProject.h"
#include "explorer/ZarnDockWnd.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"

#include <QTemporaryDir>

#include <vector>

namespace {

// Holds tables of expected commands and checks them against the entries the running program has in
// its menu bar. A test starts the designer or the runtime, lets it settle, makes sure which state
// it is in and hands the matching table to the checker, which walks the visible menus down to
// their leaf entries. An entry matches on command id and wording together. The check runs one way:
// entries shown but not listed do not fail it. One test sends a key instead and does not read the
// menus.
struct Listed {
    UINT id;
    const char* text;
};

// The runtime's menu bar (main menu 128).
const std::vector<Listed> kRuntimeMain = {
    {32989, "打开数据库..."}, {33105, "打开数据库集..."}, {33034, "关闭"}, {57607, "打印(&P)..."},
    {57609, "打印预览(&V)..."}, {57606, "打印设置(&R)..."}, {32861, "页面设置..."}, {32987, "保存图像(&S)..."}, {426, "最近数据库"},
    {33108, "最近数据库集"}, {57665, "退出(&X)"},
    {57643, "撤消(&U)"}, {57644, "重复(&R)"}, {33070, "全部撤消"}, {57635, "剪切(&T)"}, {57634, "复制(&C)"},
    {57637, "粘贴(&P)"},
    {32981, "工具条"}, {32988, "向导窗口"}, {33079, "标尺(&S)"},
    {32951, "下一个记录(&N)"}, {32952, "上一个记录(&P)"}, {32953, "第一个记录(&F)"}, {32954, "末一个记录(&L)"},
    {32979, "前一查询"}, {32980, "后一查询"}, {32991, "关闭浏览"},
    {32955, "添加新记录(&A)"}, {32949, "查询..."}, {33012, "查找..."}, {32956, "删除当前记录(&D)"},
    {32969, "删除所有记录(&W)"}, {33162, "删除记录..."}, {32971, "升序排列"}, {32973, "降序排列"},
    {33042, "排序..."}, {32970, "刷新"}, {32866, "图像(&P)..."}, {32986, "图元(&M)..."}, {57856, "对象(&N)..."},
    {33080, "添加到..."}, {33158, "保存..."}, {33064, "属性信息..."},
    {33051, "创建走势图..."}, {33163, "创建交叉统计..."}, {33061, "删除走势图..."}, {33077, "删除记录列表..."},
    {33159, "删除保存的查询..."}, {33106, "数据库项目集..."}, {33009, "数据库整修..."}, {33011, "索引..."}, {33014, "用户管理..."},
    {33016, "更改口令..."}, {33043, "选项..."}, {33005, "数据传递..."}, {33176, "数据迁移..."},
    {33072, "输出到Excel..."}, {33165, "保存为Excel文件..."}, {33175, "保存为文本文件..."},
    {57667, "帮助信息(&H)"}, {33104, "当前数据库帮助"}, {324, "今日提示..."}, {57664, "关于Vantu信息系统(&A)..."},
};

// The designer's menu bar while no document window is active (its main menu 128).
const std::vector<Listed> kDesignerMain = {
    {57600, "新建(&N)"},   {57601, "打开(&O)..."},   {57606, "打印设置(&R)..."}, {57616, "最近文件"},
    {57665, "退出(&X)"},   {59392, "工具栏(&T)"},    {32864, "表格工具(&B)"},    {59393, "状态栏(&S)"},
    {32978, "浏览视图"},   {57667, "帮助信息(&H)"}, {324, "今日提示..."},      {57664, "关于Vantu设计系统(&A)..."},
};

// The menu bar while a project's document window is active (document menu 129).
const std::vector<Listed> kDocument = {
    {57600, "新建(&N)"}, {57601, "打开(&O)..."}, {57602, "关闭(&C)"}, {57603, "保存(&S)"}, {57604, "另存为(&A)..."},
    {32861, "页面设置..."}, {57607, "打印(&P)..."}, {57609, "打印预览(&V)"}, {57606, "打印设置(&R)..."},
    {57612, "传送(&D)..."}, {57616, "最近文件"}, {57665, "退出(&X)"},
    {57643, "撤消(&U)"}, {57644, "重复(&R)"}, {57635, "剪切(&T)"}, {57634, "复制(&C)"}, {57637, "粘贴(&P)"},
    {57856, "插入新对象(&N)..."}, {57857, "链接(&K)..."}, {57872, "对象操作"}, {33137, "删除对象(&D)"},
    {32824, "画笔(&E)"}, {32825, "橡皮(&S)"}, {32944, "格式刷"}, {32946, "填充瓶"}, {32870, "移动线(&M)..."},
    {32907, "向左"}, {32908, "向右"}, {32909, "向上"}, {32910, "向下"},
    {59392, "工具栏(&T)"}, {32864, "表格工具(&B)"}, {32988, "项目窗口"}, {59393, "状态栏(&S)"}, {32933, "标尺(&R)"},
    {32978, "浏览视图"},
    {32771, "于表左(&L)"}, {32772, "于表右(&R)"}, {32774, "于表顶(&T)"}, {32775, "于表底(&B)"},
    {32776, "空列(&E)"}, {32777, "左对照(&L)"}, {32779, "右对照(&R)"}, {32780, "空行(&E)"}, {32781, "上对照(&U)"},
    {32782, "下对照(&L)"}, {32783, "垂直合并(&H)"}, {32784, "水平合并(&V)"}, {32790, "垂直分解(&V)"},
    {32791, "水平分解(&H)"}, {32792, "分解(&S)..."}, {32785, "左列(&L)"}, {32786, "右列(&R)"}, {32787, "上行(&U)"},
    {32788, "下行(&L)"}, {32789, "表线(&S)"}, {32793, "融合(&M)"}, {32794, "斜线(&O)..."},
    {32826, "插入表单(&I)..."}, {32886, "删除当前表单"}, {32911, "添加页眉"}, {32912, "添加页脚"},
    {32914, "删除页眉"}, {32915, "删除页脚"},
    {57696, "字体(&F)..."}, {32845, "黑体(&B)"}, {32846, "斜体(&I)"}, {32847, "下划线(&U)"}, {32848, "常规(&N)"},
    {32849, "删除线(&D)"}, {32796, "行间距(&D)..."}, {32803, "左对齐(&L)"}, {32804, "中对齐(&C)"},
    {32805, "右对齐(&R)"}, {32806, "撑满(&J)"}, {32807, "居上(&U)"}, {32808, "居中(&C)"}, {32809, "居下(&L)"},
    {32797, "表线(&L)..."}, {32798, "表行高度(&R)..."}, {32799, "表列宽度(&W)..."}, {32879, "平均行高"},
    {32880, "平均列宽"}, {32800, "单元背景(&B)..."}, {32866, "图像(&P)..."}, {32868, "扩展模式(&S)"},
    {32869, "组合模式(&C)"}, {33071, "图元..."}, {32938, "窗口背景..."}, {32801, "单元内框(&I)..."},
    {32827, "隐藏(&H)"}, {32828, "显示(&S)"}, {32829, "隐藏全部表线(&A)"}, {32830, "显示全部表线(&L)"},
    {32802, "数值格式(&N)..."},
    {32811, "全部选择(&A)"}, {32812, "选择计算输出单元(&O)"}, {32813, "选择计算单元(&U)"}, {32818, "求和(&S)"},
    {32819, "均值(&A)"}, {32820, "累积(&P)"}, {32821, "最大值(&M)"}, {32822, "最小值(&N)"}, {32823, "个数(&C)"},
    {32814, "计算公式(&F)..."}, {32815, "取消计算[&C]"},
    {32872, "按字符升序排列"}, {32873, "按字符降序排列"}, {32877, "按数值升序排列"}, {32878, "按数值降序排列"},
    {32948, "创建数据库..."}, {33005, "数据传递..."}, {33176, "数据迁移..."}, {33050, "标签..."},
    {33177, "定制界面..."}, {32994, "计算测试..."},
    {57650, "层叠(&C)"}, {57651, "平铺(&T)"}, {57649, "排列图标(&A)"},
    {57667, "帮助信息(&H)"}, {324, "今日提示..."}, {57664, "关于Vantu设计系统(&A)..."},
};

// Every item of the visible menu bar, at any depth: its command id and what it reads.
void CollectShown(const QList<QAction*>& actions, std::vector<std::pair<UINT, QString>>& out)
{
    for (QAction* a : actions) {
        // A hidden title takes its whole sub-menu with it, since the walk moves on before
        // descending.
        if (a->isSeparator() || !a->isVisible())
            continue;
        // A title with a sub-menu is not recorded itself, only the leaf entries below it. A listed
        // command such as 57616 最近文件 is therefore found only while it is a plain entry.
        if (a->menu())
            CollectShown(a->menu()->actions(), out);
        else
            out.emplace_back(a->data().toUInt(), Screen::Shown(a->text()));
    }
}

constexpr UINT kSendMail = 57612;
constexpr UINT kRecentDatabases = 426;

::testing::AssertionResult ShowsEveryCommand(CWnd* frame, const std::vector<Listed>& listed, bool menusOpened = false)
{
    QMenuBar* bar = Screen::MenuBar(frame);
    // A hidden bar fails just as a missing one does, before any title is touched.
    if (!bar || !bar->isVisible())
        return ::testing::AssertionFailure() << "no menu bar in sight";
    // A title the bar points at has its menu's items made; it stays closed.
    for (QAction* title : bar->actions())
        title->hover();
    // Collected only after the titles were hovered, because a menu not yet reached may still lack
    // its items.
    std::vector<std::pair<UINT, QString>> shown;
    CollectShown(bar->actions(), shown);
    // Lacking commands are gathered instead of failing at the first, so one message names them
    // all, each as its id and table text, for instance 57602 关闭(&C).
    std::string missing;
    for (const Listed& item : listed) {
        // 传送 leaves the menu once the menu has opened: there is no mail system to send through.
        if (item.id == kSendMail && menusOpened)
            continue;
        // The id alone would not do: 32988 reads 向导窗口 in the runtime and 项目窗口 in the designer.
        // Both sides pass through Screen::Shown, so table text and menu text are compared in the
        // same form.
        const std::pair<UINT, QString> wanted(item.id, Screen::Shown(Screen::Text(item.text)));
        if (std::find(shown.begin(), shown.end(), wanted) == shown.end())
            missing += " " + std::to_string(item.id) + " " + item.text + ";";
    }
    if (!missing.empty())
        return ::testing::AssertionFailure() << "the menu bar (" << Screen::Titles(frame).join(' ').toStdString()
                                             << ") lacks" << missing;
    return ::testing::AssertionSuccess();
}

class MenuBarInSight : public AppTest::ProgramTest {
protected:
    // A fresh copy of the bundled example project; its path.
    CString ExampleProject()
    {
        CStringArray messages;
        const CString folder = CString::FromUtf8(m_dir.path().toStdString());
        // EXPECT and not ASSERT, because ASSERT leaves with a plain return and cannot stand in a
        // function that returns a value. After a failure the path is still returned, and the test
        // goes on with it.
        EXPECT_TRUE(MakeExampleProject(folder, messages));
        return folder + "/" + ExampleProjectName();
    }
    // Replaces the fixture's program with one started on the given file. The result is null when
    // InitInstance fails, so callers assert on it before they use the frame.
    CMainFrame* StartWith(const CProgramVariant& variant, const CString& file)
    {
        // The old program is destroyed before the new one is built; the assignment alone would
        // construct the second while the first still lived.
        m_app.reset();
        m_app = std::make_unique<CZarnApp>(variant);
        // The argument has to be in place before InitInstance starts the program.
        m_app->SetShellArgument(file);
        return m_app->InitInstance() ? m_app->MainFrame() : nullptr;
    }

    // Each test runs in a new fixture and so has its own directory, which Qt deletes with its
    // contents when the fixture is destroyed.
    QTemporaryDir m_dir;
    MessageRecorder recorder;
};

} // namespace

// Takes one frame through three states: a document active, none active, and a document active
// again. The MDIGetActive checks settle the first two states before their tables are compared, so
// a start or a close that failed is not reported as a menu lacking commands.
TEST_F(MenuBarInSight, TheDesignersNewProjectShowsTheDocumentMenuAndClosingItShowsTheMainMenu)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    Screen::Settle();
    ASSERT_NE(frame->MDIGetActive(), nullptr) << "the designer starts on a new project";
    // The test has not clicked a menu open yet, so 传送 (57612) is still expected here.
    EXPECT_TRUE(ShowsEveryCommand(frame, kDocument));

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    ASSERT_EQ(frame->MDIGetActive(), nullptr);
    // The flag can keep its default although 文件 has been opened by now: kDesignerMain does not
    // list 57612.
    EXPECT_TRUE(ShowsEveryCommand(frame, kDesignerMain));

    ASSERT_TRUE(Screen::Choose(frame, {"文件", "新建"}));
    Screen::Settle();
    // Choosing 关闭 and 新建 has opened menus, so the flag is set and 57612 is no longer asked for.
    EXPECT_TRUE(ShowsEveryCommand(frame, kDocument, true)) << "a second project brings the document menu back";
}

// The document menu's items are made as its menus are reached; its keys
// answer before any menu was ever opened.
TEST_F(MenuBarInSight, TheDesignersKeysWorkBeforeAnyMenuWasOpened)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    Screen::Settle();
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);
    ASSERT_NE(child->GetActiveView(), nullptr);
    ASSERT_NE(frame->GetProjectWindow(), nullptr);
    // The project window must be visible at the start, or the check after the key would pass
    // without the key having done anything.
    ASSERT_TRUE(frame->GetProjectWindow()->GetWidget()->isVisible());
    // The key goes to the active document's view, not to the project window it is meant to hide.
    Screen::Key(child->GetActiveView(), Qt::Key_D, Qt::ControlModifier);
    Screen::Settle();
    // A project window that is gone counts as hidden too, and the null test keeps GetWidget from
    // being called on it.
    EXPECT_FALSE(frame->GetProjectWindow() && frame->GetProjectWindow()->GetWidget()->isVisible())
        << "Ctrl+D hid the project window";
}

TEST_F(MenuBarInSight, TheDesignerStartedWithAProjectFileShowsTheDocumentMenu)
{
    // The copy has to be on disk before the program is started with its path.
    const CString project = ExampleProject();
    CMainFrame* frame = StartWith(CProgramVariant::Designer(), project);
    ASSERT_NE(frame, nullptr);
    Screen::Settle();
    ASSERT_NE(frame->MDIGetActive(), nullptr);
    EXPECT_TRUE(ShowsEveryCommand(frame, kDocument));
}

TEST_F(MenuBarInSight, TheRuntimeBrowsingADatabaseShowsItsMainMenu)
{
    const CString project = ExampleProject();
    CMainFrame* frame = StartWith(CProgramVariant::Runtime(), project);
    ASSERT_NE(frame, nullptr);
    Screen::Settle();
    // Without browse mode the comparison would say nothing about browsing, so the test stops here.
    ASSERT_TRUE(frame->IsBrowseMode());
    // The recent databases' placeholder gives way to the list once a database has been opened.
    std::vector<Listed> listed = kRuntimeMain;
    // Works on a copy, so the shared table stays whole, and drops only 426; 最近数据库集 (33108) must
    // still be shown.
    std::erase_if(listed, [](const Listed& item) { return item.id == kRecentDatabases; });
    EXPECT_TRUE(ShowsEveryCommand(frame, listed));
}
