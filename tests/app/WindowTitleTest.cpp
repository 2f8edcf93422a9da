// The main window's title, as a person reads it, names what is shown and
// nothing that was closed: the runtime's form closed with 关闭浏览, the
// designer's project closed with 文件 > 关闭.
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnTree.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ScreenUser.h"

namespace {

QString ShownTitle(CWnd* frame) { return frame->GetWidget()->window()->windowTitle(); }

class WindowTitle : public ExampleProgramTest {};

class DesignerTitle : public AppTest::ProgramTest {
protected:
    QTemporaryDir m_dir;
    MessageRecorder recorder;
};

} // namespace

TEST_F(WindowTitle, TheRuntimesTitleLosesTheFormClosedWithCloseBrowse)
{
    ASSERT_EQ(Open("商品"), 1);
    Screen::Settle();
    EXPECT_TRUE(ShownTitle(frame).contains(Screen::Text("商品"))) << ShownTitle(frame).toStdString();

    ASSERT_TRUE(Screen::Choose(frame, {"浏览", "关闭浏览"}));
    Screen::Settle();
    ASSERT_EQ(view->GetBrowseForm(), nullptr);
    EXPECT_FALSE(ShownTitle(frame).contains(Screen::Text("商品"))) << ShownTitle(frame).toStdString();
    EXPECT_FALSE(ShownTitle(frame).endsWith("->")) << ShownTitle(frame).toStdString();

    // The next form names itself alone.
    ASSERT_EQ(Open("订单"), 1);
    Screen::Settle();
    EXPECT_TRUE(ShownTitle(frame).contains(Screen::Text("订单")));
    EXPECT_FALSE(ShownTitle(frame).contains(Screen::Text("商品")));
}

// A table opened as a record list names itself in the title, as its form does.
TEST_F(WindowTitle, ARecordListIsNamedByItsTable)
{
    for (const char* table : {"商品", "订单"}) {
        CRecordsetView* list = OpenTableInGrid(frame, table);
        ASSERT_NE(list, nullptr) << table;
        EXPECT_TRUE(ShownTitle(frame).endsWith(Screen::Text("->") + Screen::Text(table)))
            << ShownTitle(frame).toStdString();
    }
}

TEST_F(DesignerTitle, TheDesignersTitleLosesTheProjectAndFormClosedWithFileClose)
{
    CStringArray messages;
    const CString folder = CString::FromUtf8(m_dir.path().toStdString());
    ASSERT_TRUE(MakeExampleProject(folder, messages));
    m_app.reset();
    m_app = std::make_unique<CZarnApp>(CProgramVariant::Designer());
    m_app->SetShellArgument(folder + "/" + ExampleProjectName());
    ASSERT_TRUE(m_app->InitInstance());
    CMainFrame* frame = m_app->MainFrame();
    Screen::Settle();
    const QString before = ShownTitle(frame);
    CMDIChildWnd* child = frame->MDIGetActive();
    ASSERT_NE(child, nullptr);

    auto* tree = qobject_cast<QTreeWidget*>(frame->GetProjectWindow()->GetDesignTree().GetWidget());
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* goods = Screen::TreeItem(tree, "商品");
    ASSERT_NE(goods, nullptr);
    Screen::DoubleClick(tree, goods);
    Screen::Settle();
    CString document;
    child->GetWindowText(document);
    ASSERT_TRUE(document.ToQString().contains(Screen::Text("商品"))) << U(document);

    // 关闭 belongs to the document: the person clicks into its window first.
    Screen::Click(child->GetActiveView(), QPoint(5, 5));
    ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
    Screen::Settle();
    ASSERT_EQ(frame->MDIGetActive(), nullptr);
    EXPECT_FALSE(ShownTitle(frame).contains(Screen::Text("商品"))) << ShownTitle(frame).toStdString();
    EXPECT_FALSE(ShownTitle(frame).contains(document.ToQString())) << ShownTitle(frame).toStdString();
    EXPECT_EQ(ShownTitle(frame), before.section(" - [", 0, 0)) << "the program's own title is left";
}
