// The application object's services: idle work, temporary files and the
// doc.cfg table.
#include "app/ZarnApp.h"
#include "platform/core/AppPaths.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A started program does its idle work once the loop has nothing else to do
// and then rests (no busy waiting) until input comes; with idle calculation
// off in the settings it rests after the calculation phase.
class IdleCounting : public CZarnApp {
public:
    // The count is stored before the base class runs, so `last` ends as the count of the latest
    // idle call whatever that call returns.
    BOOL OnIdle(LONG lCount) override
    {
        last = lCount;
        return CZarnApp::OnIdle(lCount);
    }
    LONG last = -1;
};

TEST(ZarnAppIdle, StartedProgramRestsAfterItsIdlePhasesUntilInputComes)
{
    // Both settings go through the same two rounds, each pass with fresh settings and an
    // application of its own.
    for (const int calculating : {1, 0}) {
        SCOPED_TRACE(calculating);
        AppTest::FreshSettings();
        WriteProfileInt("Option", "IdleCalculating", calculating);
        {
            IdleCounting app;
            ASSERT_TRUE(app.InitInstance());
            // The second round shows that input wakes a program that has already come to rest.
            for (int round = 0; round < 2; ++round) {
                app.last = -1;
                // `last` is reset before the input is noted, so a count left by the previous round
                // cannot satisfy the check below.
                CWinApp::NoteInput();
                // At least 5 turns are spun even when the pending count already reads -1, because
                // it may still be the rest from before the input. After that the wait ends at the
                // first -1, or after 50 turns.
                for (int waited = 0; waited < 50 && (waited < 5 || CWinApp::PendingIdleCount() != -1); ++waited)
                    SpinEvents(10);
                EXPECT_EQ(CWinApp::PendingIdleCount(), -1) << "idle work rests";
                // With calculation on, the last idle call carries count 8; with it off the phases
                // end at 2.
                EXPECT_EQ(app.last, calculating ? 8 : 2);
            }
            // The window is closed and its events are handled while `app` still exists, before the
            // block ends and destroys it.
            app.m_pMainWnd->SendMessage(WM_CLOSE);
            QApplication::processEvents();
        }
        QFile::remove(AppTest::SettingsFile());
    }
}

TEST(ZarnAppServices, NameCountersCountUpFromOne)
{
    CZarnApp app;
    EXPECT_STREQ(app.NextProjectName(), "DDProject1");
    EXPECT_STREQ(app.NextProjectName(), "DDProject2");
    // Tables have a counter of their own: two project names taken before do not move it from 1.
    EXPECT_STREQ(app.NextTableName(), "Table1");
}

TEST(ZarnAppServices, RememberedTempFilesGoWhenDeleted)
{
    CZarnApp app;
    const char data[] = "abc";
    // The third argument decides whether the path is remembered: `kept` enters m_tempFiles and
    // `loose` does not, so the count is 1 after two writes.
    const CString kept = app.WriteTempFile(data, 3, TRUE);
    const CString loose = app.WriteTempFile(data, 3, FALSE);
    ASSERT_FALSE(kept.IsEmpty());
    ASSERT_FALSE(loose.IsEmpty());
    QFile f(QString::fromLocal8Bit(kept.GetString()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("abc"));
    f.close();
    EXPECT_EQ(app.m_tempFiles.GetCount(), 1);

    EXPECT_EQ(app.DeleteTempFiles(), 1);
    EXPECT_FALSE(QFile::exists(QString::fromLocal8Bit(kept.GetString())));
    EXPECT_TRUE(QFile::exists(QString::fromLocal8Bit(loose.GetString())));
    // The application does not know this file, so the test removes it itself.
    QFile::remove(QString::fromLocal8Bit(loose.GetString()));
}

TEST(ZarnAppServices, UnwritableTempFileIsReportedAndGivesNoPath)
{
    CZarnApp app;
    std::vector<CString> shown;
    // The handler writes to the local `shown` by reference, so the previous handler is put back
    // before any check can leave the test.
    const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
        shown.push_back(r.text);
        return IDOK;
    });
    const CString path = app.WriteTempFile("x", 1, TRUE, "/nonexistent-folder/x.tmp");
    SetMessageBoxHandler(previous);
    EXPECT_TRUE(path.IsEmpty());
    EXPECT_EQ(app.m_tempFiles.GetCount(), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], CString::FromUtf8("不能创建临时文件。"));
}

TEST(ZarnAppServices, DocConfigLinesAndLookup)
{
    SetProgramName("iOrvane");
    const CString cfg = UserDataPath("doc.cfg");
    ASSERT_FALSE(cfg.IsEmpty());
    {
        QFile f(QString::fromLocal8Bit(cfg.GetString()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A comma right after "*." and a line without the pattern are ignored;
        // the last line counts without a line end.
        f.write("*.doc,/usr/bin/writer\r\n*.,/bin/none\r\nnotes,/bin/none\r\n*.xls,/usr/bin/calc");
    }
    CZarnApp app;
    app.LoadDocConfig();
    // Of the four lines written, the first and the last count.
    ASSERT_EQ(app.m_docPatterns.GetSize(), 2);
    EXPECT_STREQ(app.FindDocProgram(".xls"), "/usr/bin/calc");
    // ".do" is found inside "*.doc", while ".DOC" is found in no pattern and gives an empty
    // string.
    EXPECT_STREQ(app.FindDocProgram(".do"), "/usr/bin/writer") << "a substring of the pattern matches";
    EXPECT_STREQ(app.FindDocProgram(".DOC"), "") << "the match is case-sensitive";
    QFile::remove(QString::fromLocal8Bit(cfg.GetString()));
}

} // namespace

namespace {

TEST(ZarnAppServices, InsertMenuIsReplacedOnlyWhereTheMenuBarHasOne)
{
    AppTest::FreshSettings();
    static const MenuItemTemplate kBarWithInsert[] = {
        {0, 0, "文件(&F)", MF_POPUP}, {1, 57665, "退出(&X)"},
        {0, 0, "插入(&I)", MF_POPUP}, {1, 32771, "于表左(&L)"},
    };
    static const MenuItemTemplate kInsertForGrid[] = {
        {0, 0, "x", MF_POPUP}, {1, 32776, "空列(&E)"}, {1, 32780, "空行(&E)"},
    };
    RegisterMenuResource(9001, kInsertForGrid);
    CZarnApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.ReplaceInsertMenu(9001), 0) << "the runtime menu bar has no top-level insert menu";

    RegisterMenuResource(9000, kBarWithInsert);
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(9000));
    auto* frame = static_cast<CFrameWnd*>(app.m_pMainWnd);
    frame->SetMenu(&bar);
    // The frame goes on using the menu, so `bar` gives it up; otherwise its destructor would
    // destroy the menu at the end of the test.
    bar.Detach();
    EXPECT_EQ(app.ReplaceInsertMenu(9001), 1);
    EXPECT_EQ(app.m_bGridInsertMenu, 1);
    // Position 1 is 插入, after 文件 at 0. Its single entry 32771 has given way to 32776 and 32780
    // from the registered template.
    CMenu* insert = frame->GetMenu()->GetSubMenu(1);
    ASSERT_NE(insert, nullptr);
    ASSERT_EQ(insert->GetMenuItemCount(), 2);
    EXPECT_EQ(insert->GetMenuItemID(1), 32780u);
    CString caption;
    frame->GetMenu()->GetMenuString(1, caption, MF_BYPOSITION);
    // The bar keeps its own caption; the template's heading "x" is not taken over.
    EXPECT_EQ(caption, CString::FromUtf8("插入(&I)"));
    EXPECT_FALSE(app.m_strInstallPath.IsEmpty());
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    QFile::remove(AppTest::SettingsFile());
}

} // namespace
