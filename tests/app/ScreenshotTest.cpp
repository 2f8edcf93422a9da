// Screenshots of each program's main window on a real X server (Xvfb):
// scripts/screenshots runs this; under the offscreen platform it is skipped,
// since nothing is drawn to a screen there.
#include "app/ExampleProject.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "app/ZarnView.h"
#include "doc/ViewRequest.h"
#include "doc/ZarnDoc.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

void Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Where a bar lies in the window, whatever holds it.
QRect AreaIn(const QWidget* window, const QWidget* bar)
{
    return QRect(bar->mapTo(window, QPoint(0, 0)), bar->size());
}

// A blank shot is one colour, or nearly: count the share of the commonest colour.
double CommonestColourShare(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    int most = 0;
    for (const auto& [colour, n] : counts)
        most = std::max(most, n);
    return double(most) / double(area.width() * area.height());
}

class Screenshot : public ::testing::TestWithParam<const CProgramVariant*> {};

TEST_P(Screenshot, MainWindowIsDrawnWithMenuToolAndStatusBars)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server (scripts/screenshots)";
    AppTest::FreshSettings();
    CZarnApp app(*GetParam());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    QWidget* w = frame->GetWidget();
    w->raise();
    w->activateWindow();
    Pump(800);

    const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    const QString file = dir + "/" + QString::fromUtf8(GetParam()->Start().program) + "-main.png";
    EXPECT_TRUE(shot.save(file));

    EXPECT_LT(CommonestColourShare(shot, shot.rect()), 0.97) << file.toStdString();
    // The menu bar, tool bar and status bar each show something besides their background.
    const QRect bars[] = {
        QRect(0, 0, shot.width(), 20),
        AreaIn(w, GetParam()->IsDesigner() ? frame->MainToolBar().GetWidget() : frame->BrowseToolBar().GetWidget()),
        AreaIn(w, frame->StatusBar().GetWidget()),
    };
    for (const QRect& r : bars) {
        const QRect area = r.intersected(shot.rect());
        ASSERT_FALSE(area.isEmpty());
        EXPECT_LT(CommonestColourShare(shot, area), 0.995) << file.toStdString();
    }
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
}

QImage Grab(QWidget* w, const char* name)
{
    Pump(600);
    const QImage shot = w->screen()->grabWindow(w->winId()).toImage();
    const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    const QString file = dir + "/" + name;
    EXPECT_TRUE(shot.save(file));
    EXPECT_LT(CommonestColourShare(shot, shot.rect()), 0.97) << file.toStdString();
    return shot;
}

// The runtime browsing a table of the bundled example with its rulers, and
// the same form on its new-record row.
TEST(ScreenshotBrowse, RuntimeBrowsesATableWithItsRulersAndOnTheNewRecordRow)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server (scripts/screenshots)";
    AppTest::FreshSettings();
    QTemporaryDir dir;
    CStringArray messages;
    const CString folder = CString::FromUtf8(dir.path().toStdString());
    ASSERT_TRUE(MakeExampleProject(folder, messages));
    CZarnApp app(CProgramVariant::Runtime());
    app.SetShellArgument(folder + "/" + ExampleProjectName());
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    auto* view = dynamic_cast<CZarnView*>(frame->GetBrowseView());
    ASSERT_NE(view, nullptr);
    CViewRequest request;
    request.m_strSource = CString::FromUtf8("商品");
    request.m_strProjectPath = view->GetDocument()->GetProjectPath();
    ASSERT_EQ(view->OpenBrowseForm(request, 1), 1);
    QWidget* w = frame->GetWidget();
    w->raise();
    w->activateWindow();
    const QImage browsing = Grab(w, "iOrvane-browse.png");
    ASSERT_TRUE(frame->Rulers().IsShown());
    const QRect ruler = AreaIn(w, frame->GetHorzRuler()->GetWidget()).intersected(browsing.rect());
    ASSERT_FALSE(ruler.isEmpty());
    EXPECT_LT(CommonestColourShare(browsing, ruler), 0.995) << "the ruler shows its scale";
    frame->SendMessage(WM_COMMAND, Cmd::kAddRecord, 0);
    Grab(w, "iOrvane-new-record.png");
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Programs, Screenshot,
                         ::testing::Values(&CProgramVariant::Runtime(), &CProgramVariant::Designer()),
                         [](const auto& info) { return std::string(info.param->Start().program); });

} // namespace
