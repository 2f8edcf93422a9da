// The login state of the open project and what the rest of the system asks of
// it: who is logged in, the current user's rights, and password changes.
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/ProjectTailFile.h"
#include "db/UserInfo.h"
#include "project/DatabaseCommandDialogs.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/ui/CmdUI.h"

namespace {

// Answers who is logged in and with which rights, from the login state m_login and the user list
// m_users, and carries out password changes. The flag loginNeeded steers the answers: while it is
// off, everybody has full object rights and counts as the system user of an open database. A
// password change is stored first, and m_login follows only on success, so the state in memory
// keeps the old password after a reported failure.
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr char kChangeDone[] = "更改口令成功!";
constexpr char kChangeFailed[] = "更改口令失败!";

// Takes over the exception and deletes it, so callers must not touch it afterwards. Kinds other
// than archive and memory errors pass without a message, and the constant FALSE lets a loader
// return the call directly.
BOOL ShowBlobException(CException* e)
{
    if (auto* archive = dynamic_cast<CArchiveException*>(e))
        GetArchiveExceptionText(archive, TRUE);
    else if (dynamic_cast<CMemoryException*>(e))
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
    e->Delete();
    return FALSE;
}

// The project has users: its system user has a password.
BOOL HasUsers(const CZarnDoc& doc) { return doc.GetLogin().loginNeeded; }

} // namespace

// The login state is forgotten: no user, no object rights.
void CZarnDoc::ClearUserLogin()
{
    DeleteUserInfos(m_users);
    m_login = ProjectLogin();
    m_bHasLogins = FALSE;
}

void CZarnDoc::RemoveAllUsers() { DeleteUserInfos(m_users); }

BOOL CZarnDoc::IsSystemUserLogin() const
{
    // A closed database answers FALSE even for a project without users; this test has to precede
    // the next one.
    if (!IsDatabaseOpen())
        return FALSE;
    if (!HasUsers(*this))
        return TRUE;
    return m_login.userName == m_login.systemName && m_login.password == m_login.systemPassword;
}

WORD CZarnDoc::GetUserRights() const { return HasUsers(*this) ? m_login.rights : WORD(0); }

int CZarnDoc::GetUserQueryRight() const
{
    if (!HasUsers(*this))
        return 1;
    const CUserInfo* user = FindUserInfo(m_users, m_login.userName);
    // A user missing from the list gets 1, the same as in a project without users.
    return user ? user->m_nQueryRight : 1;
}

WORD CZarnDoc::GetObjectRight(const CString& name, DWORD kind, WORD key) const
{
    // Without a system password every user holds every right.
    if (!HasUsers(*this) || name.IsEmpty())
        return CUserInfo::RIGHT_READ_WRITE;
    return FindUserObjectRight(m_users, m_login.userName, name, kind, key);
}

void CZarnDoc::GetCurrentUser(CString& name, CString& password) const
{
    name = m_login.userName;
    password = m_login.password;
}

void CZarnDoc::GetSystemUser(CString& name, CString& password) const
{
    name = m_login.systemName;
    password = m_login.systemPassword;
}

BOOL CZarnDoc::ChangeUserPassword(const CString& userName, const CString& newPassword, BOOL systemUser,
                                  BOOL hasDatabase)
{
    BOOL ok = FALSE;
    if (systemUser && hasDatabase && !IsDatabaseOpen()) {
        // The database's password changes with the system user's, so the
        // file is opened for it when the project does not hold it open.
        try {
            CDaoDatabase database;
            // Opened exclusively and for writing, with the old password, which m_login still holds
            // at this point.
            database.Open(ProjectDatabasePath(m_strProjectPath), TRUE, FALSE, ";pwd=" + m_login.systemPassword);
            ok = SetProjectPassword(&database, m_strProjectPath, userName, newPassword, TRUE, TRUE);
            database.Close();
        } catch (CException* e) {
            // Only database errors leave a text in the batch; others are just deleted. In both
            // cases the function returns before m_login changes.
            if (auto* dao = dynamic_cast<CDaoException*>(e))
                CMsgBatch::AddDaoError(dao);
            e->Delete();
            return FALSE;
        }
    } else {
        // An open project lends its own connection. The pointer is null when the project is closed
        // and either the user is not the system user or there is no database of its own.
        CDaoDatabase* database = IsDatabaseOpen() ? &m_pDatabase->GetDaoDatabase() : nullptr;
        ok = SetProjectPassword(database, m_strProjectPath, userName, newPassword, systemUser, hasDatabase);
    }
    if (!ok)
        return FALSE;
    m_login.userName = userName;
    m_login.password = newPassword;
    // Updating both pairs keeps the system user recognised, since IsSystemUserLogin compares the
    // current name and password with the system's.
    if (systemUser) {
        m_login.systemName = userName;
        m_login.systemPassword = newPassword;
    }
    return TRUE;
}

BYTE* CZarnDoc::StoreUserListBlob(int& size) const
{
    size = 0;
    try {
        return StoreUserInfoBlob(m_users, size);
    } catch (CException* e) {
        // A failure may come after size was set, so it is zeroed again to match the null block.
        size = 0;
        ShowBlobException(e);
        return nullptr;
    }
}

BOOL CZarnDoc::LoadUserListBlob(const BYTE* block, int size)
{
    try {
        return LoadUserInfoBlob(m_users, block, size);
    } catch (CException* e) {
        return ShowBlobException(e);
    }
}

BOOL HasOwnDatabase(const CZarnDoc& doc)
{
    // A connect string rules out an own database. Otherwise an open database is proof enough, and
    // the disk is checked only for a closed one.
    return doc.GetDatabaseConnect().IsEmpty()
        && (doc.IsDatabaseOpen() || CFile::Exists(ProjectDatabasePath(doc.GetProjectPath())));
}

void CZarnDoc::OnUpdateChangePassword(CCmdUI* cmdUI) { cmdUI->Enable(!m_login.password.IsEmpty()); }

void CZarnDoc::OnChangePassword()
{
    CMsgBatch batch;
    CString user, password;
    GetCurrentUser(user, password);
    if (password.IsEmpty())
        return;
    // Decided before the change, which overwrites the values compared here. Both name and password
    // must match for the database password to change too.
    const BOOL systemUser = user == m_login.systemName && password == m_login.systemPassword;
    const ChangePasswordDialog& ask = InstalledChangePasswordDialog();
    CString newPassword;
    // Without an installed dialog, or when it returns false, nothing changes and no message
    // appears.
    if (!ask || !ask(user, password, newPassword))
        return;
    if (ChangeUserPassword(user, newPassword, systemUser, HasOwnDatabase(*this)))
        AfxMessageBox(CString::FromUtf8(kChangeDone), MB_OK | MB_ICONINFORMATION);
    else
        CMsgBatch::AddText(CString::FromUtf8(kChangeFailed));
}
