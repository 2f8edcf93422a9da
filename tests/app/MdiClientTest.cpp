// The main frame's client area behind the document windows, as painted.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "platform/core/Profile.h"
#include "platform/gdi/StockObjects.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Starts the program with a picture path in its profile and compares sampled pixels of the painted
// client area with either the tiled picture or the system shadow colour. The picture is written by
// the test itself, and the fixture deletes it after the base class has torn down. Each case closes
// its main frame before the next setting is written and the program started again.
class MdiClient : public AppTest::ProgramTest {
protected:
    void TearDown() override
    {
        ProgramTest::TearDown();
        QFile::remove(m_picture);
    }
    // The client area as it shows now.
    QImage Shot(CMainFrame* frame)
    {
        // Pending resize and paint events are handled first, or the grab could show the old size.
        QApplication::processEvents();
        // RGB32 pixels read back with full alpha, as qRgb makes them, so colours compare as whole
        // values.
        return frame->MdiArea()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QString m_picture = QDir::tempPath() + "/mdiclient-tile.bmp";
};

TEST_F(MdiClient, BackgroundIsTheTiledPictureOrTheShadowColour)
{
    // A 3 by 2 tile with a different colour in every pixel shows where each copy starts.
    QImage tile(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            tile.setPixel(x, y, qRgb(40 * x + 10, 100 * y + 20, 200));
    ASSERT_TRUE(tile.save(m_picture, "BMP"));
    const COLORREF c = GetSysColor(COLOR_BTNSHADOW);
    const QRgb shadow = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));

    struct Case {
        QString setting;
        bool tiled;
    } const cases[] = {
        {QString(), false},
        {m_picture, true},
        {QDir::tempPath() + "/no-such-picture.bmp", false},
    };
    for (const Case& k : cases) {
        WriteProfileString("Option", "BkGrd", CString::FromUtf8(k.setting.toStdString()));
        ASSERT_TRUE(m_app->InitInstance());
        CMainFrame* frame = m_app->MainFrame();
        for (const QSize size : {QSize(400, 300), QSize(520, 360)}) {
            frame->GetWidget()->resize(size);
            const QImage shot = Shot(frame);
            ASSERT_GT(shot.width(), 10);
            ASSERT_GT(shot.height(), 10);
            EXPECT_EQ(m_app->MainFrame()->MdiClient().HasPicture(), k.tiled ? TRUE : FALSE);
            // Steps of 5 and 7 reach every tile pixel: x = 0, 5, 10 falls on tile columns 0, 2, 1
            // and y = 0, 7 on rows 0, 1, so a shot just over 10 pixels each way is enough.
            for (int y = 0; y < shot.height(); y += 7)
                for (int x = 0; x < shot.width(); x += 5) {
                    const QRgb want = k.tiled ? tile.pixel(x % 3, y % 2) : shadow;
                    ASSERT_EQ(shot.pixel(x, y), want) << k.setting.toStdString() << " at " << x << "," << y;
                }
        }
        m_app->m_pMainWnd->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        m_app->m_pMainWnd = nullptr;
    }
}

} // namespace
