// Logging in to a project: the credentials are checked against the users of
// its trailer record. A project whose system user has no password has no
// users: it opens without a login and with every right.
#pragma once

#include "platform/core/String.h"

#include <functional>

class CProjectTailRecord;

struct ProjectLogin {
    CString userName;
    CString password;
    WORD rights = 0;        // the user's level word; 0 for the system user
    BOOL systemUser = FALSE; // also TRUE for a project without users
    BOOL loginNeeded = FALSE;
    // The system user as the trailer names it; an empty password means the
    // project has no users.
    CString systemName;
    CString systemPassword;
};

// Who the pair logs in as: 0 the system user, k ≥ 1 ordinary user k, -1 nobody.
// With `allowOrdinary` FALSE only the system user is accepted. Names and
// passwords compare byte for byte; the first ordinary user of that name
// decides, a wrong password for it ends the search.
int MatchProjectUser(const CProjectTailRecord& tail, const CString& name, const CString& password,
                     BOOL allowOrdinary = TRUE);

// The project's name for the login caption: the file name without folder
// and extension (C:\数据\进销存.ddp gives "进销存").
CString ProjectNameOfPath(const CString& path);

// Asks for a user name and a password; FALSE when the user cancels.
using LoginPrompt = std::function<BOOL(CString& userName, CString& password)>;
// The same for the project at a path: the login dialog the shell installs.
using LoginDialog = std::function<BOOL(const CString& projectPath, CString& userName, CString& password)>;

class CProjectLoginCheck {
public:
    static constexpr int MAX_ATTEMPTS = 3;

    // Logs in to the project of `tail`: a supplied pair (both non-empty) is
    // tried first and silently; then `prompt` up to three times, each refusal
    // shown as string 462. TRUE with `out` filled when the project may be
    // opened; FALSE on cancel or after the third refusal. Without a prompt
    // nothing can be asked, and 462 says why the project stays shut.
    static BOOL Login(const CProjectTailRecord& tail, const CString& suppliedUser, const CString& suppliedPassword,
                      const LoginPrompt& prompt, ProjectLogin& out, BOOL allowOrdinary = TRUE);

    // Installs the dialog that asks when a caller brings no prompt; returns the previous one.
    static LoginDialog SetLoginDialog(LoginDialog dialog);
    // `prompt` when there is one, else the installed dialog for `projectPath` (empty when none).
    static LoginPrompt PromptFor(const CString& projectPath, const LoginPrompt& prompt);
};
