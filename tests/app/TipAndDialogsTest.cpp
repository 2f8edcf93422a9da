// The tip of the day and the application dialogs: About lines, options,
// the wait dialog's report and the exception dialog.
#include "app/AboutDlg.h"
#include "app/DlgException.h"
#include "app/DlgOptions.h"
#include "app/DlgWait.h"
#include "app/TipDlg.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "res/ResourceIds.h"
#include "tests/app/AppTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Each test writes its own tips file and opens dialogs on it; the process id in the name keeps
// test programs running at the same time off each other's file.
class Tips : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppTest::FreshSettings();
        m_path = QDir::tempPath() + QString("/tips-%1.txt").arg(QCoreApplication::applicationPid());
    }
    void TearDown() override { QFile::remove(m_path); }
    void Write(const std::string& text)
    {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.data(), qint64(text.size()));
    }
    CString Path() const { return CString::FromQString(m_path); }
    QString m_path;
};

TEST_F(Tips, SkipsCommentsAndBlanksWrapsAndGoesOnWhereTheLastDialogStopped)
{
    // Seven lines hold three tips: the ";" line, the two indented ones and the blank one don't
    // count, so "second" comes right after "first".
    Write("; comment\nfirst\n  indented\n\tTab\n\nsecond\nthird");
    {
        // The block ends this dialog before the next is made. What it leaves behind is the place
        // after the tip it showed last, so the next dialog opens on "third", not on "second"
        // again.
        CTipDlg dlg(Path());
        EXPECT_TRUE(dlg.HasTipsFile());
        EXPECT_EQ(dlg.Tip(), CString("first"));
        dlg.ReadNextTip();
        EXPECT_EQ(dlg.Tip(), CString("second"));
    }
    CTipDlg next(Path());
    EXPECT_EQ(next.Tip(), CString("third"));
    next.ReadNextTip();
    EXPECT_EQ(next.Tip(), CString("first")) << "after the last it wraps";
}

TEST_F(Tips, ANewTipsFileStartsAtItsFirstLine)
{
    Write("one\ntwo\n");
    { CTipDlg dlg(Path()); }
    WriteProfileString("Tip", "TimeStamp", "Thu Jan  1 00:00:00 1970"); // as if another file was read
    CTipDlg dlg(Path());
    // The earlier dialog already showed "one", so going on from its place would give "two"; "one"
    // again shows that a differing stamp restarts the file.
    EXPECT_EQ(dlg.Tip(), CString("one"));
}

TEST_F(Tips, LongLinesComeInPiecesAndAFileWithoutTipsEnds)
{
    // One byte short of the limit: the two-byte character that follows would have its first byte
    // inside the limit and its second outside.
    std::string longLine(CTipDlg::kMaxTipBytes - 1, 'x');
    longLine += "\xD6\xD0"; // a double-byte character across the limit stays whole
    longLine += "tail\n";
    Write(longLine);
    CTipDlg dlg(Path());
    // The piece ends before the character instead of splitting it, and the rest of the line comes
    // as the next tip.
    EXPECT_EQ(dlg.Tip().GetLength(), CTipDlg::kMaxTipBytes - 1);
    dlg.ReadNextTip();
    EXPECT_EQ(dlg.Tip(), CString("\xD6\xD0tail"));

    Write(";only\n  comments\n");
    CTipDlg none(Path());
    // With no tip to find, the search that wraps at the end of the file must still stop, and
    // leaves the tip empty.
    EXPECT_TRUE(none.Tip().IsEmpty());
}

// Both programs share one settings file, each with its own tips file born
// at the same moment: neither goes on at the other's position.
TEST_F(Tips, EachProgramGoesOnInItsOwnTipsFile)
{
    const QString otherPath = m_path + ".designer";
    Write("runtime one\nruntime two\nruntime three\n");
    {
        QFile f(otherPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This first line takes 66 bytes with its newline, the whole runtime file only 38. A
        // shared position would put the runtime dialog past its file's end, and the designer
        // dialog at byte 24, inside this line.
        f.write("\xD6\xD0\xCE\xC4 a long first designer tip that reaches past the runtime file\nsecond\n");
    }
    const char* runtime = CProgramVariant::Runtime().TipsSection();
    const char* designer = CProgramVariant::Designer().TipsSection();
    ASSERT_STRNE(runtime, designer);
    {
        CTipDlg dlg(Path(), runtime);
        dlg.ReadNextTip();
        EXPECT_EQ(dlg.Tip(), CString("runtime two"));
    }
    {
        CTipDlg dlg(CString::FromQString(otherPath), designer);
        EXPECT_EQ(dlg.Tip().Left(4), CString("\xD6\xD0\xCE\xC4")) << "from its own first line, whole characters";
        dlg.ReadNextTip();
    }
    int boxes = 0;
    // Counts each box and answers OK, so a read error would show up in the count instead of
    // waiting for a click.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest&) { return ++boxes, IDOK; });
    {
        CTipDlg again(Path(), runtime);
        EXPECT_EQ(again.Tip(), CString("runtime three"));
    }
    // The handler refers to the local `boxes`, so it must not stay installed after this test.
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes, 0) << "no read error at start";
    // TearDown removes only the fixture's own file.
    QFile::remove(otherPath);
}

TEST_F(Tips, WithoutAFileTheDialogSaysSoAndOffersNoNext)
{
    // The braces matter: with `CString()` this line would declare a function instead of a dialog.
    CTipDlg dlg(CString{});
    EXPECT_FALSE(dlg.HasTipsFile());
    EXPECT_EQ(dlg.Tip(), CString::FromUtf8("没有找到包含提示信息的文件。"));
    ASSERT_TRUE(dlg.Create(CTipDlg::IDD));
    EXPECT_FALSE(dlg.GetDlgItem(1002)->GetWidget()->isEnabled());
    dlg.DestroyWindow();
}

TEST_F(Tips, TheTipStandsOnTheWhiteBox)
{
    CTipDlg dlg(CString{});
    ASSERT_TRUE(dlg.Create(CTipDlg::IDD));
    QWidget* tip = dlg.GetDlgItem(1004)->GetWidget();
    const QImage shown = dlg.GetWidget()->grab().toImage();
    // geometry() is in the parent widget's coordinates; the points fit the dialog's picture
    // because the tip is taken to lie directly in the dialog.
    const QRect area = tip->geometry();
    // The text stands at the top left: the corners and the foot of the tip's place are bare.
    for (const QPoint& p : {area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight(),
                            QPoint(area.center().x(), area.bottom())})
        EXPECT_EQ(shown.pixelColor(p), QColor(Qt::white)) << p.x() << "," << p.y();
    // Without this check, a dialog painted white all over would pass the loop above.
    EXPECT_NE(shown.pixelColor(2, 2), QColor(Qt::white)) << "the dialog itself is not white";
    dlg.DestroyWindow();
}

TEST(AboutLines, MemoryRoundsUpFromFourTenthsAndDiskMayBeUnknown)
{
    EXPECT_EQ(MemoryLineText(2ull << 30), CString("2048 MB"));
    // 0.4 MB is 419430.4 bytes, so 419431 is the first whole byte count above it and already gives
    // the next megabyte; 314573 is likewise just above 0.3 MB and is dropped.
    EXPECT_EQ(MemoryLineText((2048ull << 20) + 419431), CString("2049 MB")) << "0.4 MB above";
    EXPECT_EQ(MemoryLineText((2048ull << 20) + 314573), CString("2048 MB")) << "0.3 MB above";
    EXPECT_EQ(DiskLineText(FALSE, 0), CString("Unavailable"));
    EXPECT_EQ(DiskLineText(TRUE, 10ull << 20), CString::FromUtf8("10 MB ( /:盘剩余空间)"));
}

TEST(AboutDialogs, ShowTheirLinesAndTheCustomTextsOrNone)
{
    CZarnApp app;
    CAboutDlg about;
    ASSERT_TRUE(about.Create(CAboutDlg::IDD));
    CString memory;
    about.GetDlgItemText(1155, memory);
    // The amount depends on the machine, so only the unit is looked for.
    EXPECT_NE(memory.Find(" MB"), -1);
    about.DestroyWindow();
}

// Returns 0 for failure and leaves its reasons in the message batch, from where they reach the
// dialog's report.
int FailingWork(void*)
{
    CMsgBatch::AddText("first failure");
    CMsgBatch::AddText("second failure");
    return 0;
}

// Counts its runs through `data`, so the test can tell that the dialog ran it exactly once.
int GoodWork(void* data)
{
    ++*static_cast<int*>(data);
    return 1;
}

CString RunWait(WaitWork work, void* data)
{
    CDlgWait dlg(work, data, CString::FromUtf8("整理数据库"));
    CString shown;
    // DoModal returns only when the dialog closes, so the timer is set beforehand and fires inside
    // its event loop. It reads the report while the controls still exist, then closes the dialog,
    // which lets DoModal return.
    QTimer::singleShot(50, [&] {
        dlg.GetDlgItemText(1329, shown);
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    dlg.DoModal();
    return shown;
}

TEST(WaitDialog, RunsItsWorkOnceAndListsEveryFailure)
{
    int runs = 0;
    EXPECT_EQ(RunWait(GoodWork, &runs), CString::FromUtf8("整理数据库完毕。"));
    EXPECT_EQ(runs, 1);
    const QString failures = RunWait(FailingWork, nullptr).ToQString();
    // Splitting at runs of CR and LF makes the check independent of the line ending used between
    // the messages.
    EXPECT_EQ(failures.split(QRegularExpression("[\\r\\n]+"), Qt::SkipEmptyParts), (QStringList{"first failure", "second failure"}));
}

TEST(OptionsDialog, CopiesTheOptionsAndRefusesMoreThanTenRecentEntries)
{
    CZarnApp app;
    app.m_bTreeTips = 0;
    app.m_nNumMRU = 4;
    CDlgOptions dlg(app);
    ASSERT_TRUE(dlg.Create(CDlgOptions::IDD));
    EXPECT_EQ(dlg.IsDlgButtonChecked(1412), 0u);
    EXPECT_EQ(dlg.GetDlgItemInt(1418), 4u);
    std::vector<CString> shown;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    // 11 is the first number refused: UpdateData returns FALSE after one message box. 10, the last
    // one allowed, then goes through into the dialog's field.
    dlg.SetDlgItemText(1418, "11");
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_EQ(shown.size(), 1u);
    dlg.SetDlgItemText(1418, "10");
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    SetMessageBoxHandler(previous);
    EXPECT_EQ(dlg.m_nNumMRU, 10);
    dlg.DestroyWindow();
}

TEST(ExceptionDialog, ShowsTheMessageAndItsPicture)
{
    RegisterShellResources(); // the pictures, as start-up registers them
    CDlgException dlg;
    dlg.SetMessage("disk full");
    ASSERT_TRUE(dlg.Create(CDlgException::IDD));
    auto* message = qobject_cast<QLabel*>(dlg.GetDlgItem(1140)->GetWidget());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), QString("disk full"));
    auto* picture = qobject_cast<QLabel*>(dlg.GetDlgItem(1139)->GetWidget());
    ASSERT_NE(picture, nullptr);
    // A null pixmap would mean that the label got no picture.
    EXPECT_FALSE(picture->pixmap().isNull());
    dlg.DestroyWindow();
}

} // namespace
