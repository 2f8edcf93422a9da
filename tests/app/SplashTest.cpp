// The start-up picture: shown only with a bitmap file, closed by the first
// key or mouse press or by its timer.
#include "app/SplashWnd.h"
#include "app/ZarnApp.h"
#include "platform/core/AppPaths.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets its own application object and a picture path beside the program. SetUp writes no
// file, so a test decides through WritePicture whether a picture exists, and TearDown clears both
// the window and the file, which would otherwise reach the next test.
class Splash : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A name of this run only, so that programs started by other tests find no picture.
        m_name = QString("splash-test-%1.bmp").arg(QCoreApplication::applicationPid());
        m_path = ProgramFolder().ToQString() + "/" + m_name;
        // The folder here differs from the program's on purpose: the lookup has to drop it and
        // find the bare file name in the program folder.
        m_app.m_strSplashFile = CString("C:\\pictures\\") + CString::FromQString(m_name);
        // The switch is static and NoPictureNoSplash leaves it off, so every test turns it on
        // again.
        CSplashWnd::EnableSplash(TRUE);
    }
    void TearDown() override
    {
        if (CSplashWnd* s = CSplashWnd::Current())
            s->Close();
        QFile::remove(m_path);
    }
    void WritePicture(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(m_path, "BMP"));
    }
    CZarnApp m_app;
    QString m_name;
    QString m_path;
};

TEST_F(Splash, NoPictureNoSplash)
{
    EXPECT_EQ(CSplashWnd::PicturePath().ToQString(), m_path) << "only the file name of the setting counts";
    EXPECT_EQ(CSplashWnd::ShowSplash(nullptr), nullptr) << "no file";
    QFile f(m_path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MZ not a bitmap at all");
    f.close();
    EXPECT_EQ(CSplashWnd::ShowSplash(nullptr), nullptr) << "not a bitmap";
    WritePicture(40, 30);
    // A valid picture is in place by now, so the switch alone can explain the null result.
    CSplashWnd::EnableSplash(FALSE);
    EXPECT_EQ(CSplashWnd::ShowSplash(nullptr), nullptr) << "switched off";
}

TEST_F(Splash, FirstPressClosesItAndIsSwallowed)
{
    WritePicture(40, 30);
    CSplashWnd* splash = CSplashWnd::ShowSplash(nullptr);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(CSplashWnd::ShowSplash(nullptr), nullptr) << "one at a time";
    CRect rc;
    splash->GetClientRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(40, 30));
    EXPECT_TRUE(splash->IsWindowVisible());
    const QImage shown = splash->GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Two opposite corners and the centre: in a 40 by 30 picture the last pixel is (39, 29), so an
    // offset or scaled drawing would show here.
    for (const QPoint& p : {QPoint(0, 0), QPoint(20, 15), QPoint(39, 29)})
        EXPECT_EQ(shown.pixel(p), QColor(Qt::darkCyan).rgb()) << "the picture at " << p.x() << "," << p.y();

    // Moving the mouse is no press: the message is passed on and the splash stays.
    MSG move;
    move.message = WM_MOUSEMOVE;
    EXPECT_FALSE(m_app.PreTranslateMessage(&move));
    EXPECT_EQ(CSplashWnd::Current(), splash);
    MSG key;
    key.message = WM_KEYDOWN;
    EXPECT_TRUE(m_app.PreTranslateMessage(&key));
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_FALSE(m_app.PreTranslateMessage(&key)) << "without a splash keys go on";
}

TEST_F(Splash, ClosesItselfAfterTwoSecondsAndStartUpForgetsIt)
{
    WritePicture(20, 20);
    QElapsedTimer t;
    t.start();
    m_app.m_pSplashWnd = CSplashWnd::ShowSplash(nullptr);
    ASSERT_NE(m_app.m_pSplashWnd, nullptr);
    // The timer fires only while events are processed. The limit of 4000 ms turns a splash that
    // stays open into a failed check instead of an endless loop.
    while (CSplashWnd::Current() && t.elapsed() < 4000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // Window timers may fire up to 5 % early.
    EXPECT_GE(t.elapsed(), CSplashWnd::kShowMs * 9 / 10);
    m_app.CloseSplash(); // the window has gone already: nothing to close twice
    EXPECT_EQ(m_app.m_pSplashWnd, nullptr);
}

} // namespace
