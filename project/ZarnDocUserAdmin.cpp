// 33014 用户管理: the dialog edits copies of the users and their rights; on
// 确定 the trailer takes the system users, the database password follows the
// system user's, and the project file is written again with the rights.
#include "project/ZarnDoc.h"
#include "project/ZarnDoc_p.h"

#include "calc/MsgBatch.h"
#include "db/SystemUsers.h"
#include "db/UserInfo.h"
#include "project/UserAdminLists.h"
#include "platform/ui/CmdUI.h"

namespace {

UserAdminDialog g_userAdminDialog;

BOOL WriteLists(const CString& path, const UserAdminLists& lists)
{
    return WriteSystemUsers(path, lists.names, lists.passwords, lists.descriptions, lists.levels);
}

void EmptyLists(UserAdminLists& lists)
{
    lists.names.RemoveAll();
    lists.passwords.RemoveAll();
    lists.descriptions.RemoveAll();
    lists.levels.RemoveAll();
}

} // namespace

UserAdminLists::~UserAdminLists() { DeleteUserInfos(users); }

UserAdminDialog SetUserAdminDialog(UserAdminDialog dialog)
{
    UserAdminDialog previous = std::move(g_userAdminDialog);
    g_userAdminDialog = std::move(dialog);
    return previous;
}

void CZarnDoc::OnUpdateUserAdmin(CCmdUI* cmdUI) { cmdUI->Enable(IsDatabaseOpen() && IsSystemUserLogin()); }

// 33014 用户管理: the system user edits the users and their rights; on
// 确定 the trailer, the database password and the project file follow.
void CZarnDoc::OnUserAdmin()
{
    if (!IsDatabaseOpen() || !IsSystemUserLogin() || !g_userAdminDialog)
        return;
    CMsgBatch batch;
    UserAdminLists lists;
    if (!ReadSystemUsers(m_strProjectPath, lists.names, lists.passwords, lists.descriptions, lists.levels))
        return;
    const BOOL hadNone = lists.names.GetSize() == 0;
    CopyUserInfos(m_users, lists.users);
    lists.loginName = m_login.userName;
    if (!g_userAdminDialog(this, lists))
        return;
    const BOOL hasNone = lists.names.GetSize() == 0;
    if (hadNone && !hasNone) {
        // The password reaches the trailer only through the change below,
        // which sets the database's first.
        const CString password = lists.passwords[0];
        lists.passwords[0].Empty();
        WriteLists(m_strProjectPath, lists);
        if (!ChangeUserPassword(lists.names[0], password, TRUE, HasOwnDatabase(*this))) {
            EmptyLists(lists);
            WriteLists(m_strProjectPath, lists);
            return;
        }
        m_login.loginNeeded = TRUE;
        m_login.systemUser = TRUE;
        m_login.rights = 0;
    } else if (!hadNone && hasNone) {
        if (!ChangeUserPassword(m_login.systemName, CString(), TRUE, HasOwnDatabase(*this)))
            return;
        ClearUserLogin();
        WriteLists(m_strProjectPath, lists);
    } else {
        WriteLists(m_strProjectPath, lists);
        if (lists.loginName != m_login.systemName) {
            m_login.systemName = lists.loginName;
            m_login.userName = lists.loginName;
        }
    }
    DeleteUserInfos(m_users);
    m_users.Append(lists.users);
    lists.users.RemoveAll();
    WriteProjectFile(m_strProjectPath);
}
