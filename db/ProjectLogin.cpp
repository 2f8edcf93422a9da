/*
 * Checks a name and password against a project's trailer record and fills in who logged in. Login
 * settles a project without a system password at once; otherwise each pair goes through Accept,
 * which asks MatchProjectUser for a user number and copies name, password and rights only on a
 * match. The installed dialog is state shared by SetLoginDialog and PromptFor, and PromptFor wraps
 * it into a prompt that Login can take.
 */
#include "db/ProjectLogin.h"

#include "db/LastProjectUser.h"
#include "db/ProjectTailRecord.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"

namespace {

constexpr UINT IDS_BAD_LOGIN = 462; // "非法口令或用户!"

BOOL Accept(const CProjectTailRecord& tail, const CString& name, const CString& password, BOOL allowOrdinary,
            ProjectLogin& out)
{
    const int user = MatchProjectUser(tail, name, password, allowOrdinary);
    if (user < 0)
        return FALSE;
    out.userName = name;
    out.password = password;
    out.systemUser = user == 0;
    out.rights = user == 0 ? WORD(0) : tail.GetUserRights(user);
    return TRUE;
}

// A function-local static is built on first use, so it exists whenever a dialog is installed.
LoginDialog& InstalledDialog()
{
    static LoginDialog dialog;
    return dialog;
}

} // namespace

CString ProjectNameOfPath(const CString& path)
{
    CString name = CFile::NameOfPath(path);
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Left(dot) : name;
}

int MatchProjectUser(const CProjectTailRecord& tail, const CString& name, const CString& password,
                     BOOL allowOrdinary)
{
    const CString systemName = tail.GetSystemName();
    // The system name is decided here for good: an ordinary user who shares it is never reached,
    // even when the password differs.
    if (name == systemName)
        return password == tail.GetSystemPassword() ? 0 : -1;
    if (!allowOrdinary)
        return -1;
    for (int k = 1; k <= tail.GetOrdinaryUserCount(); ++k)
        if (tail.GetUserName(k) == name)
            return tail.GetUserPassword(k) == password ? k : -1;
    return -1;
}

BOOL CProjectLoginCheck::Login(const CProjectTailRecord& tail, const CString& suppliedUser,
                               const CString& suppliedPassword, const LoginPrompt& prompt, ProjectLogin& out,
                               BOOL allowOrdinary)
{
    out = ProjectLogin();
    out.systemName = tail.GetSystemName();
    out.systemPassword = tail.GetSystemPassword();
    if (out.systemPassword.IsEmpty()) { // no users: everyone has every right
        out.systemUser = TRUE;
        return TRUE;
    }
    out.loginNeeded = TRUE;
    // Both parts must be non-empty, so an ordinary user whose password is empty gets in only
    // through the prompt.
    if (!suppliedUser.IsEmpty() && !suppliedPassword.IsEmpty()
        && Accept(tail, suppliedUser, suppliedPassword, allowOrdinary, out))
        return TRUE;
    if (!prompt) {
        AfxMessageBox(IDS_BAD_LOGIN, MB_OK); // nobody can be asked: say why nothing opens
        return FALSE;
    }
    for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
        CString name, password;
        if (!prompt(name, password))
            return FALSE;
        if (Accept(tail, name, password, allowOrdinary, out))
            return TRUE;
        AfxMessageBox(IDS_BAD_LOGIN, MB_OK);
    }
    return FALSE;
}

LoginDialog CProjectLoginCheck::SetLoginDialog(LoginDialog dialog)
{
    std::swap(InstalledDialog(), dialog);
    return dialog;
}

LoginPrompt CProjectLoginCheck::PromptFor(const CString& projectPath, const LoginPrompt& prompt)
{
    if (prompt || !InstalledDialog())
        return prompt;
    // The path is captured by value because the prompt can outlive this call. The dialog is looked
    // up again at each attempt, so one removed meanwhile acts like a cancel.
    return [projectPath](CString& userName, CString& password) {
        userName = LastProjectUser(projectPath);
        return InstalledDialog() && InstalledDialog()(projectPath, userName, password);
    };
}
