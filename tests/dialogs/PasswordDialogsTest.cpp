// The login, password and change-password dialogs, shown offscreen: where the
// caret starts, which edits open as the one before them fills, and what OK
// accepts.
#include "dialogs/DlgChangePassword.h"
#include "dialogs/DlgLogin.h"
#include "dialogs/DlgPasswordCheck.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>

namespace {

// The tests drive the dialogs in two ways. Some create them modeless with Create and ShowWindow,
// change the edits, read the state through these helpers and finish with DestroyWindow. Others run
// them modally, where a ModalAnswers object has to exist before the blocking call, since its
// callback does the typing and clicking. The helpers dereference what they look up without a
// check, so an id passed to them must belong to a control of the dialog, and for Edit to a line
// edit.
QLineEdit* Edit(CDialog& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->GetWidget()); }
bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
// The edit the caret goes to once the window is active.
bool Focused(CDialog& dlg, int id) { return Edit(dlg, id)->window()->focusWidget() == Edit(dlg, id); }

QString Caption(CDialog& dlg)
{
    CString text;
    dlg.GetWindowText(text);
    return text.ToQString();
}

} // namespace

// The caption shows the project's file name without folder or extension: C:\数据\进销存.ddp gives 进销存.
// The caret goes to the first edit still to be filled, the user name when it is empty and the
// password when the name is already known.
TEST(PasswordDialogs, LoginNamesTheProjectAndStartsWhereTypingIsLeft)
{
    struct Case {
        const char* user;
        int focused;
    };
    for (const Case c : {Case{"", CDlgLogin::IDC_USER}, Case{"张三", CDlgLogin::IDC_PASSWORD}}) {
        CDlgLogin dlg(G("C:\\数据\\进销存.ddp"));
        // Set before Create, because the starting focus checked below depends on whether a name is
        // present.
        dlg.m_strUserName = G(c.user);
        ASSERT_TRUE(dlg.Create(CDlgLogin::IDD));
        dlg.ShowWindow(SW_SHOW);
        EXPECT_EQ(Caption(dlg), QString::fromUtf8("身份验证(进销存)"));
        EXPECT_TRUE(Focused(dlg, c.focused)) << c.user;
        EXPECT_EQ(Edit(dlg, CDlgLogin::IDC_PASSWORD)->echoMode(), QLineEdit::Password);
        // One character over the limit, 21 in all. UpdateData(TRUE) copies the edits into the
        // members and returns FALSE when a value fails its check.
        Edit(dlg, CDlgLogin::IDC_USER)->setText(QString(CDlgLogin::kMaxChars + 1, 'x'));
        EXPECT_FALSE(dlg.UpdateData(TRUE)) << "at most 20 characters";
        dlg.DestroyWindow();
    }
}

TEST(PasswordDialogs, LoginHandsBackWhatWasTyped)
{
    // Has to be in place before AskProjectLogin, which does not return until the dialog has been
    // answered.
    ModalAnswers person([](QDialog* dialog) {
        EXPECT_EQ(ChildById<QLineEdit>(dialog, CDlgLogin::IDC_USER)->text(), QString::fromUtf8("李四"));
        ChildById<QLineEdit>(dialog, CDlgLogin::IDC_PASSWORD)->setText("pw");
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    // user works in both directions: its value fills the edit on opening and it receives the
    // edit's text after OK. password starts empty and is only filled on return.
    CString user = G("李四"), password;
    ASSERT_TRUE(AskProjectLogin(G("/数据/进销存.ddp"), user, password));
    EXPECT_EQ(U(user), "李四");
    EXPECT_EQ(U(password), "pw");
}

// OK follows the text in both directions: one character enables it and emptying the edit disables
// it again.
TEST(PasswordDialogs, PasswordCheckAcceptsOnlyText)
{
    CDlgPasswordCheck dlg;
    ASSERT_TRUE(dlg.Create(CDlgPasswordCheck::IDD));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_TRUE(Focused(dlg, CDlgPasswordCheck::IDC_PASSWORD));
    EXPECT_FALSE(Enabled(dlg, IDOK));
    Edit(dlg, CDlgPasswordCheck::IDC_PASSWORD)->setText("x");
    EXPECT_TRUE(Enabled(dlg, IDOK));
    Edit(dlg, CDlgPasswordCheck::IDC_PASSWORD)->setText("");
    EXPECT_FALSE(Enabled(dlg, IDOK));
    dlg.DestroyWindow();
}

TEST(PasswordDialogs, ChangePasswordOpensEachEditAfterTheOneBefore)
{
    // The second argument is the password that the current-password edit is compared with when OK
    // is pressed.
    CDlgChangePassword dlg(G("张三"), "old");
    ASSERT_TRUE(dlg.Create(CDlgChangePassword::IDD));
    dlg.ShowWindow(SW_SHOW);
    using D = CDlgChangePassword;
    EXPECT_EQ(Edit(dlg, D::IDC_USER)->text(), QString::fromUtf8("张三"));
    EXPECT_TRUE(Focused(dlg, D::IDC_CURRENT));
    EXPECT_FALSE(Enabled(dlg, D::IDC_NEW));
    EXPECT_FALSE(Enabled(dlg, D::IDC_CONFIRM));
    EXPECT_FALSE(Enabled(dlg, IDOK));

    // The edits are filled in order, since each one opens only when the one before it has text.
    // Having text is enough: a wrong current password is refused later, by OK, as the next test
    // shows.
    Edit(dlg, D::IDC_CURRENT)->setText("old");
    EXPECT_TRUE(Enabled(dlg, D::IDC_NEW));
    Edit(dlg, D::IDC_NEW)->setText("new");
    EXPECT_TRUE(Enabled(dlg, D::IDC_CONFIRM));
    Edit(dlg, D::IDC_CONFIRM)->setText("new");
    EXPECT_TRUE(Enabled(dlg, IDOK));

    // Clearing the current password empties and closes both edits after it.
    Edit(dlg, D::IDC_CURRENT)->setText("");
    EXPECT_FALSE(Enabled(dlg, D::IDC_NEW));
    EXPECT_TRUE(Edit(dlg, D::IDC_NEW)->text().isEmpty());
    EXPECT_FALSE(Enabled(dlg, D::IDC_CONFIRM));
    EXPECT_TRUE(Edit(dlg, D::IDC_CONFIRM)->text().isEmpty());
    EXPECT_FALSE(Enabled(dlg, IDOK));
    // 15 characters, one more than the limit; the check happens in UpdateData, not while the text
    // is being set.
    Edit(dlg, D::IDC_CURRENT)->setText(QString(D::kMaxChars + 1, 'x'));
    EXPECT_FALSE(dlg.UpdateData(TRUE)) << "at most 14 characters";
    dlg.DestroyWindow();
}

// The first case has a matching confirmation, so its message can only come from the current
// password. In the second, "neW" against "new" shows that the comparison is case-sensitive.
TEST(PasswordDialogs, ChangePasswordOkChecksTheCurrentPasswordAndTheConfirmation)
{
    struct Case {
        const char* current;
        const char* fresh;
        const char* confirm;
        const char* message; // null: the dialog closes with OK
    };
    const Case cases[] = {
        {"wrong", "new", "new", "请正确输入当前口令。"},
        {"old", "new", "neW", "请确认口令。"},
        {"old", "new", "new", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirm);
        // A new recorder for each case, so that boxes holds the messages of this case alone and
        // the count of one below is exact.
        MessageRecorder recorder;
        bool closed = false;
        ModalAnswers person([&](QDialog* dialog) {
            using D = CDlgChangePassword;
            ChildById<QLineEdit>(dialog, D::IDC_CURRENT)->setText(c.current);
            ChildById<QLineEdit>(dialog, D::IDC_NEW)->setText(c.fresh);
            ChildById<QLineEdit>(dialog, D::IDC_CONFIRM)->setText(c.confirm);
            ChildById<QAbstractButton>(dialog, IDOK)->click();
            // A refused OK leaves the dialog visible. It must then be cancelled, or DoModal would
            // never return; that second click is also why the refused cases expect IDCANCEL.
            closed = !dialog->isVisible();
            if (!closed)
                ChildById<QAbstractButton>(dialog, IDCANCEL)->click();
        });
        CDlgChangePassword dlg(G("张三"), "old");
        const INT_PTR result = dlg.DoModal();
        EXPECT_EQ(closed, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            ASSERT_EQ(recorder.boxes.size(), 1u);
            EXPECT_EQ(U(recorder.boxes[0].text), c.message);
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(U(dlg.m_strNewPassword), "new");
            EXPECT_TRUE(recorder.boxes.empty());
        }
    }
}

// What the programs install: the answer given with 确定 comes back, a
// cancelled dialog leaves the caller's text as it was.
TEST(PasswordDialogs, PasswordAndNewPasswordComeBackOnlyWithOk)
{
    // Both buttons go through the same steps with the same typed text, so the button alone decides
    // whether the caller's string changes.
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        const bool ok = button == IDOK;
        {
            // The enclosing block ends this object's life before the next ModalAnswers is made, so
            // each one counts only its own dialog in seen.
            ModalAnswers person([&](QDialog* dialog) {
                ChildById<QLineEdit>(dialog, CDlgPasswordCheck::IDC_PASSWORD)->setText("pw");
                ChildById<QAbstractButton>(dialog, button)->click();
            });
            // A marker value: after Cancel it must still be there, after OK it must have been
            // replaced by "pw".
            CString password = "before";
            EXPECT_EQ(AskDatabasePassword(password) != FALSE, ok);
            EXPECT_EQ(U(password), ok ? "pw" : "before");
            EXPECT_EQ(person.seen, 1);
        }
        ModalAnswers person([&](QDialog* dialog) {
            using D = CDlgChangePassword;
            ChildById<QLineEdit>(dialog, D::IDC_CURRENT)->setText("old");
            ChildById<QLineEdit>(dialog, D::IDC_NEW)->setText("fresh");
            ChildById<QLineEdit>(dialog, D::IDC_CONFIRM)->setText("fresh");
            ChildById<QAbstractButton>(dialog, button)->click();
        });
        CString fresh = "before";
        // "old" is both the password given here and the text typed as the current one, so OK gets
        // past that check and only the button matters.
        EXPECT_EQ(AskNewPassword(G("张三"), "old", fresh) != FALSE, ok);
        EXPECT_EQ(U(fresh), ok ? "fresh" : "before");
        EXPECT_EQ(person.seen, 1);
    }
}
