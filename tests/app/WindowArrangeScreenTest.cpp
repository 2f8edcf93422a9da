// 窗口's commands arrange the document windows as their names say: 层叠 puts
// each a step below and right of the one before, 平铺 side by side over the
// whole area with no overlap, 排列图标 the minimised ones in a row along the
// bottom (offered while one is). With no document window open none is offered.
#include "app/MainFrame.h"
#include "examples/ExampleProject.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/MenuReading.h"
#include "tests/app/ScreenUser.h"
#include "platform/ui/DocTemplate.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace window_arrange_screen {

class WindowArrangeScreen : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        CStringArray messages;
        const CString folder = CString::FromUtf8(m_dir.path().toStdString());
        ASSERT_TRUE(MakeExampleProject(folder, messages));
        frame = StartOn(CProgramVariant::Designer(), folder + "/" + ExampleProjectName());
        ASSERT_NE(frame, nullptr);
        Screen::Settle();
    }
    // Whether 窗口 > `entry` is offered.
    bool Offered(const char* entry)
    {
        for (const Screen::SeenEntry& e : Screen::ReadMenuBar(frame))
            if (e.path == QStringList{Screen::Text("窗口"), Screen::Text(entry)})
                return e.enabled;
        ADD_FAILURE() << "no entry 窗口 > " << entry;
        return false;
    }
    QList<QMdiSubWindow*> Windows() const { return frame->MdiArea()->subWindowList(QMdiArea::CreationOrder); }

    QTemporaryDir m_dir;
    CMainFrame* frame = nullptr;
};

TEST_F(WindowArrangeScreen, CascadeTileAndArrangeMoveTheDocumentWindows)
{
    ASSERT_NE(Screen::OpenDesignItem(frame, "商品"), nullptr);
    // A second document: a new project beside the example.
    ASSERT_NE(m_app->GetFirstDocTemplate()->OpenDocumentFile(nullptr), nullptr);
    Screen::Settle();
    ASSERT_EQ(Windows().size(), 2);
    EXPECT_TRUE(Offered("层叠"));
    EXPECT_TRUE(Offered("平铺"));
    EXPECT_FALSE(Offered("排列图标")) << "no window is minimised";

    ASSERT_TRUE(Screen::Choose(frame, {"窗口", "层叠"}));
    Screen::Settle();
    const QRect first = Windows()[0]->geometry(), second = Windows()[1]->geometry();
    EXPECT_FALSE(Windows()[0]->isMaximized());
    EXPECT_GT(second.left(), first.left());
    EXPECT_GT(second.top(), first.top());
    EXPECT_TRUE(first.intersects(second)) << "a cascade overlaps";

    ASSERT_TRUE(Screen::Choose(frame, {"窗口", "平铺"}));
    Screen::Settle();
    const QRect a = Windows()[0]->geometry(), b = Windows()[1]->geometry();
    const QRect area = frame->MdiArea()->viewport()->rect();
    EXPECT_FALSE(a.intersects(b)) << "tiles do not overlap";
    EXPECT_EQ(a.united(b), area) << "tiles fill the area";

    for (QMdiSubWindow* w : Windows())
        w->showMinimized();
    Screen::Settle();
    EXPECT_TRUE(Offered("排列图标"));
    ASSERT_TRUE(Screen::Choose(frame, {"窗口", "排列图标"}));
    Screen::Settle();
    const QRect i0 = Windows()[0]->geometry(), i1 = Windows()[1]->geometry();
    EXPECT_EQ(i0.bottom(), area.bottom());
    EXPECT_EQ(i1.bottom(), area.bottom());
    EXPECT_EQ(i0.left(), 0);
    EXPECT_EQ(i1.left(), i0.right() + 1) << "side by side";

    for (int open = int(Windows().size()); open > 0; --open) {
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "关闭"}));
        Screen::Settle();
    }
    ASSERT_TRUE(Windows().isEmpty());
    for (const Screen::SeenEntry& e : Screen::ReadMenuBar(frame))
        EXPECT_FALSE(e.path.value(0) == Screen::Text("窗口") && e.enabled)
            << e.path.join(" > ").toStdString() << " with no document window";
}

} // namespace window_arrange_screen
