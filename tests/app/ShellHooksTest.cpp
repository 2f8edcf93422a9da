// What a started program installs into the lower layers: batched messages
// with details in the prompt dialog, busy guards on the browse bar's
// animation and the login dialog for protected projects.
#include "app/DlgPrompt.h"
#include "app/MainFrame.h"
#include "explorer/DbTabStrip.h"
#include "explorer/ItemDialogHooks.h"
#include "explorer/NavigatorRequest.h"
#include "project/DatabaseCommandDialogs.h"
#include "project/IProjectDialogs.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "calc/MsgBatch.h"
#include "project/ZarnDoc.h"
#include "platform/core/StringTable.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/app/AppTestSupport.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/ui/UiTestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Starts whole programs and checks, from outside, the hooks they install: the prompt dialog for
// message batches, the busy animation, the project and navigator hooks, and the login for
// protected projects. The recorder collects plain message boxes and beeps, while ModalAnswers runs
// a callback on a dialog that opens and counts it in seen. Since a modal dialog blocks its caller,
// the answers must exist before the call that opens it. The hook tests also close programs in turn
// to see when the hooks disappear.
class StartedProgram : public AppTest::ProgramTest {
protected:
    // Counts only boxes whose whole text equals the string with this id; a box that merely
    // contains it is left out.
    size_t CountBoxes(UINT id) const
    {
        size_t n = 0;
        for (const auto& box : recorder.boxes)
            n += box.text == LoadStringById(id) ? 1 : 0;
        return n;
    }
    MessageRecorder recorder;
};

// What the person sees of the prompt dialog when it opens and after each
// press of 详细信息.
struct PromptSeen {
    QString title, summary, details;
    // Start as the opposite of what the batch test expects, so a look that never took place or
    // broke off early fails.
    bool closeShown = false, noShown = true, detailsEnabled = true;
    // Entry 0 is after opening the details, entry 1 after closing them; first is the dialog's
    // height, second whether the details are enabled.
    std::vector<std::pair<int, bool>> heightsAndEnabled; // after each toggle
    int openHeight = 0;
};

// Runs while the dialog is modal and copies what it sees into seen, because the dialog is closed
// by the time the test compares. It returns void, as ASSERT_TRUE requires, hence the out
// parameter.
void LookAtPrompt(QDialog* d, PromptSeen& seen)
{
    auto* summary = AppTest::DialogControl<QPlainTextEdit>(d, CDlgPrompt::IDC_SUMMARY);
    auto* details = AppTest::DialogControl<QPlainTextEdit>(d, CDlgPrompt::IDC_DETAILS);
    auto* toggle = AppTest::DialogControl<QPushButton>(d, CDlgPrompt::IDC_DETAILS_BUTTON);
    auto* close = AppTest::DialogControl<QPushButton>(d, IDOK);
    auto* no = AppTest::DialogControl<QPushButton>(d, IDCANCEL);
    ASSERT_TRUE(summary && details && toggle && close && no);
    seen.title = d->windowTitle();
    seen.summary = summary->toPlainText();
    seen.details = details->toPlainText();
    seen.closeShown = close->isVisible() && close->text() == QString::fromUtf8("关闭");
    seen.noShown = no->isVisible();
    seen.detailsEnabled = details->isEnabled();
    // Read before the first toggle, as the height that the second toggle must bring back.
    seen.openHeight = d->height();
    for (int i = 0; i < 2; ++i) {
        toggle->click();
        seen.heightsAndEnabled.emplace_back(d->height(), details->isEnabled());
    }
    // Ends the modal loop; without it the batch would not return to the test.
    close->click();
}

TEST_F(StartedProgram, BatchWithDetailsOpensThePromptDialogCollapsed)
{
    ASSERT_NE(Start(), nullptr);
    // Drops beeps from the start, since the whole list is later compared with a single warning
    // beep.
    recorder.beeps.clear();
    PromptSeen seen;
    AppTest::ModalAnswers answers([&](QDialog* d) { LookAtPrompt(d, seen); });
    {
        // The batch only collects while the scope lives; its end shows the two texts and two
        // details together in one dialog.
        CMsgBatch scope;
        CMsgBatch::AddText(G("数据库与项目不符。"));
        CMsgBatch::AddText(G("请检查。"));
        CMsgBatch::AddDetail(G("表 甲 缺少字段 乙"));
        CMsgBatch::AddDetail(G("表 丙 缺少字段 丁"));
    }
    ASSERT_EQ(answers.seen, 1);
    EXPECT_TRUE(recorder.boxes.empty()) << "not in a plain box";
    EXPECT_EQ(seen.title, QString::fromUtf8("提示"));
    EXPECT_EQ(seen.summary, QString::fromUtf8("数据库与项目不符。\n请检查。"));
    EXPECT_EQ(seen.details, QString::fromUtf8("表 甲 缺少字段 乙\n表 丙 缺少字段 丁"));
    EXPECT_TRUE(seen.closeShown);
    EXPECT_FALSE(seen.noShown) << "only 关闭 and 详细信息 without the yes/no flag";
    EXPECT_FALSE(seen.detailsEnabled) << "opens collapsed";
    ASSERT_EQ(seen.heightsAndEnabled.size(), 2u);
    // The margin of 100 keeps a small layout change from passing as the details being shown: a
    // dialog opening at 200 must grow to at least 301.
    EXPECT_GT(seen.heightsAndEnabled[0].first, seen.openHeight + 100) << "详细信息 shows the details";
    EXPECT_TRUE(seen.heightsAndEnabled[0].second);
    EXPECT_EQ(seen.heightsAndEnabled[1], std::make_pair(seen.openHeight, false)) << "and hides them again";

    EXPECT_EQ(recorder.beeps, std::vector<UINT>{MB_ICONWARNING}) << "the dialog sounds the warning beep";

    // Texts alone stay a plain box.
    {
        CMsgBatch scope;
        CMsgBatch::AddText(G("只有文字"));
    }
    // Still 1 from the first batch: without a detail the second one opens no dialog.
    EXPECT_EQ(answers.seen, 1);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "只有文字");
}

TEST_F(StartedProgram, PromptWithTheYesNoFlagAsksAndAnswersNo)
{
    ASSERT_NE(Start(), nullptr);
    const CString question = G("忽略此记录并继续吗？");
    const CString details = G("错误 3022");
    QString yes, noText;
    for (const int button : {IDOK, IDCANCEL}) {
        AppTest::ModalAnswers answers([&](QDialog* d) {
            yes = AppTest::DialogControl<QPushButton>(d, IDOK)->text();
            auto* no = AppTest::DialogControl<QPushButton>(d, IDCANCEL);
            // A hidden button yields an empty string, so the later text comparison also proves
            // that the button is visible.
            noText = no->isVisible() ? no->text() : QString();
            AppTest::DialogControl<QPushButton>(d, button)->click();
        });
        CDlgPrompt dlg(&details, &question, TRUE, m_app->m_pMainWnd);
        // The yes/no form still returns the ids of its buttons: IDOK for yes and IDCANCEL for no.
        EXPECT_EQ(dlg.DoModal(), button);
        EXPECT_EQ(yes, QString::fromUtf8("是[&Y]"));
        EXPECT_EQ(noText, QString::fromUtf8("否[&N]"));
    }
}

TEST_F(StartedProgram, BusyGuardPlaysTheBrowseBarAnimationUntilTheLastOneEnds)
{
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    CAnimateCtrl& animation = frame->BusyAnimation();
    // A clip of one frame could never get past frame 0, and the check for movement below would be
    // pointless.
    ASSERT_GT(animation.GetFrameCount(), 1);
    ASSERT_FALSE(animation.IsPlaying());
    {
        CBusyAnimGuard outer;
        {
            // Guards nest: the end of the inner one must not stop the animation, only the end of
            // the last one does.
            CBusyAnimGuard inner;
            EXPECT_TRUE(animation.IsPlaying());
        }
        EXPECT_TRUE(animation.IsPlaying()) << "the outer guard still lives";
        // The clip needs a running event loop to advance, and the test itself provides none.
        SpinEvents(400);
        EXPECT_GT(animation.GetCurrentFrame(), 0) << "the clip moves on while the guard lives";
    }
    EXPECT_FALSE(animation.IsPlaying());
    // Stopping also rewinds, so the next guard begins at the first frame.
    EXPECT_EQ(animation.GetCurrentFrame(), 0);
}

TEST_F(StartedProgram, DesignerHasNoBrowseBarAndSoNoBusyAnimation)
{
    CMainFrame* frame = Start(CProgramVariant::Designer());
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->BrowseReBar().IsWindowVisible());
    // Code that creates guards need not know which program runs: here the guard has no effect.
    CBusyAnimGuard busy;
    EXPECT_FALSE(frame->BusyAnimation().IsPlaying());
}

TEST_F(StartedProgram, HooksGoWithTheProgram)
{
    ASSERT_NE(Start(), nullptr);
    EXPECT_NE(GetProjectSetOpener(), nullptr) << "a set's tabs open their projects";
    EXPECT_NE(GetNavigatorHost(), nullptr) << "the navigator's objects open";
    EXPECT_NE(GetProjectDialogs(), nullptr);
    EXPECT_TRUE(bool(GetIconPicker()));
    EXPECT_TRUE(bool(GetNewFormAsker()));
    EXPECT_TRUE(bool(InstalledChangePasswordDialog())) << "更改口令 shows its dialog";
    EXPECT_TRUE(bool(InstalledConnectionDialog())) << "设置连接 shows its dialog";
    EXPECT_TRUE(bool(InstalledIndexDialog())) << "索引 shows its dialog";
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    // Lets events left over from closing the window run before the program object is destroyed.
    QApplication::processEvents();
    m_app.reset();
    EXPECT_EQ(GetProjectSetOpener(), nullptr);
    EXPECT_EQ(GetNavigatorHost(), nullptr);
    EXPECT_EQ(GetProjectDialogs(), nullptr);
    EXPECT_FALSE(bool(GetIconPicker()));
    EXPECT_FALSE(bool(GetNewFormAsker()));
    EXPECT_FALSE(bool(InstalledChangePasswordDialog()));
    EXPECT_FALSE(bool(InstalledConnectionDialog()));
    EXPECT_FALSE(bool(InstalledIndexDialog()));
    m_app = std::make_unique<CZarnApp>(); // not started: installs nothing
    {
        CBusyAnimGuard busy; // reaches no frame
        CMsgBatch scope;
        CMsgBatch::AddText(G("文字"));
        CMsgBatch::AddDetail(G("细节"));
    }
    ASSERT_EQ(recorder.boxes.size(), 1u) << "no prompt dialog is left installed";
    // Without the dialog hook nothing is lost: texts and details go into one plain box, with an
    // empty line between them.
    EXPECT_EQ(U(recorder.boxes[0].text), "文字\r\n\r\n细节");
}

// Two programs side by side in one process share the hooks: the first to go
// leaves them to the other, the last takes them all away; a batch then
// reaches no prompt dialog of theirs.
TEST_F(StartedProgram, HooksGoWithTheLastOfTwoPrograms)
{
    ASSERT_NE(Start(CProgramVariant::Designer()), nullptr);
    // Moved aside because the next Start fills m_app again, and both programs must be alive at
    // once.
    std::unique_ptr<CZarnApp> first = std::move(m_app);
    ASSERT_NE(Start(), nullptr);
    first->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    first.reset();
    EXPECT_NE(GetNavigatorHost(), nullptr) << "the runtime still runs";
    EXPECT_TRUE(bool(GetNewFormAsker()));
    EXPECT_TRUE(bool(InstalledChangePasswordDialog())) << "更改口令 shows its dialog";
    EXPECT_TRUE(bool(InstalledConnectionDialog())) << "设置连接 shows its dialog";
    EXPECT_TRUE(bool(InstalledIndexDialog())) << "索引 shows its dialog";
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    m_app.reset();
    EXPECT_EQ(GetNavigatorHost(), nullptr);
    EXPECT_FALSE(bool(GetNewFormAsker()));
    // Rejects a dialog that should not appear, so a leftover hook fails the check on seen instead
    // of blocking the test.
    AppTest::ModalAnswers prompts([](QDialog* d) { d->reject(); });
    {
        CMsgBatch scope;
        CMsgBatch::AddText(G("文字"));
        CMsgBatch::AddDetail(G("细节"));
    }
    EXPECT_EQ(prompts.seen, 0) << "no prompt dialog is left installed";
    EXPECT_EQ(recorder.boxes.size(), 1u);
}

// A project whose system user is 管理员/sys, opened in the designer as
// its 打开 would open it.
class ProtectedProject : public StartedProgram {
protected:
    // The order matters: the project file must exist before its tail can be read, and reading the
    // tail before changing name and password keeps its other contents. The one table added here is
    // what a successful login later counts.
    void SetUp() override
    {
        StartedProgram::SetUp();
        path = CString::FromQString(dir.filePath("进销存.ddp"));
        CZarnDoc doc;
        doc.GetTables().Add(G("客户"), "form", 4, 0x0001, G("1"), CString(), 0);
        ASSERT_TRUE(doc.WriteProjectFile(path, TRUE));
        CProjectTailRecord tail;
        ASSERT_TRUE(ReadProjectTail(path, tail));
        tail.SetSystemName(G("管理员"));
        tail.SetSystemPassword("sys");
        ASSERT_TRUE(WriteProjectTail(path, tail));
        ASSERT_NE(Start(CProgramVariant::Designer()), nullptr);
    }

    // Gives null when the project is not opened. The login dialog runs inside this call, so the
    // object returned by Typing must already be held in a variable.
    CZarnDoc* Open() { return dynamic_cast<CZarnDoc*>(m_app->GetFirstDocTemplate()->OpenDocumentFile(path)); }

    // Types each pair into the login dialog in turn; past the last pair, cancels.
    AppTest::ModalAnswers Typing(std::vector<std::pair<const char*, const char*>> pairs)
    {
        return AppTest::ModalAnswers([this, pairs = std::move(pairs)](QDialog* d) {
            auto* user = AppTest::DialogControl<QLineEdit>(d, 1317);
            auto* password = AppTest::DialogControl<QLineEdit>(d, 1316);
            ASSERT_TRUE(user && password);
            captions.push_back(d->windowTitle());
            // Once a dialog shows the password openly, this stays false for the rest of the test.
            passwordHidden = passwordHidden && password->echoMode() == QLineEdit::Password;
            // The caption just added makes this the index of the current try: at the third dialog
            // there are 3 captions, so pair 2 is typed.
            const size_t at = captions.size() - 1;
            if (at >= pairs.size()) {
                d->reject();
                return;
            }
            user->setText(QString::fromUtf8(pairs[at].first));
            password->setText(QString::fromUtf8(pairs[at].second));
            AppTest::DialogControl<QPushButton>(d, IDOK)->click();
        });
    }

    QTemporaryDir dir;
    CString path;
    std::vector<QString> captions;
    // Also true when no dialog appeared, so it only means something together with a check on the
    // number of captions.
    bool passwordHidden = true;
};

TEST_F(ProtectedProject, ThreeWrongLoginsGive462ThreeTimesAndOpenNothing)
{
    // A wrong password, a wrong user with the right password, and the right password in the wrong
    // case. The fourth pair is correct, so a fourth try would open the project and be noticed.
    auto typing = Typing({{"管理员", "bad"}, {"张三", "sys"}, {"管理员", "SYS"}, {"管理员", "sys"}});
    CMDIChildWnd* const before = m_app->MainFrame()->MDIGetActive(); // the designer's new project
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(captions.size(), 3u) << "no fourth try";
    EXPECT_EQ(CountBoxes(462), 3u);
    EXPECT_EQ(m_app->MainFrame()->MDIGetActive(), before) << "no window opened";
    EXPECT_TRUE(passwordHidden) << "typed passwords are never shown";
}

TEST_F(ProtectedProject, CancellingTheLoginOpensNothingAndSaysNothing)
{
    // With no pairs, index 0 is already past the end and the first dialog is cancelled.
    auto typing = Typing({});
    CMDIChildWnd* const before = m_app->MainFrame()->MDIGetActive();
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(captions.size(), 1u);
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_EQ(m_app->MainFrame()->MDIGetActive(), before) << "no window opened";
}

TEST_F(ProtectedProject, RightLoginAfterAWrongOneOpensTheProject)
{
    auto typing = Typing({{"管理员", "x"}, {"管理员", "sys"}});
    CZarnDoc* doc = Open();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(captions.size(), 2u);
    // The caption carries the project's file name without folder and extension.
    EXPECT_EQ(captions[0], QString::fromUtf8("身份验证(进销存)"));
    // Only the wrong first try is reported; the right one adds no box.
    EXPECT_EQ(CountBoxes(462), 1u);
    EXPECT_TRUE(doc->GetLogin().systemUser);
    EXPECT_EQ(doc->GetTables().GetCount(), 1);
}

} // namespace
