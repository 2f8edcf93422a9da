/*
 * Manages user accounts in a list view: adding, deleting, renaming and setting access rights. Row
 * n of the view and index n of the names, passwords, descriptions and levels belong to the same
 * user, so these must grow and shrink together; row 0 is the system user. Access records are kept
 * apart in m_lists.users and are found by user name, not by row. Each completed action calls
 * Changed, which enables OK, while UpdateButtons fits the buttons to the selection.
 */
#include "dialogs/DlgUserAdmin.h"

#include "db/UserInfo.h"
#include "dialogs/DlgAccessCtrl.h"
#include "dialogs/DlgAddSysUser.h"
#include "dialogs/DlgAddUser.h"
#include "dialogs/DlgRenameUser.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

#include <memory>

namespace {

constexpr UINT IDS_SYSTEM_USER = 532;
constexpr UINT IDS_NAME_TAKEN = 574;
constexpr WORD kSystemLevel = 0;
constexpr WORD kOrdinaryLevel = 1;
constexpr char kOrdinaryUser[] = "普通用户";
constexpr char kPasswordShown[] = "*******";
constexpr char kTooManyStart[] = "用户太多(最多";
constexpr char kTooManyEnd[] = "个)";
constexpr char kSystemUserFirst[] = "此为系统用户。欲删除系统用户，\r\n请首先删除所有普通用户。";
constexpr char kDeleteSystemUser[] = "此为系统用户，确实删除？";


CString AdminUtf(const char* s) { return CString::FromUtf8(s); }

} // namespace

CDlgUserAdmin::CDlgUserAdmin(CZarnDoc* doc, UserAdminLists& lists, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDoc(doc), m_lists(lists)
{

    SetHelpTopic("::/Web/dlg_user_admin.txt");
    MapNotify(BN_CLICKED, IDC_ADD, &CDlgUserAdmin::OnAddUser);
    MapNotify(BN_CLICKED, IDC_DELETE, &CDlgUserAdmin::OnDeleteUser);
    MapNotify(BN_CLICKED, IDC_RENAME, &CDlgUserAdmin::OnRenameUser);
    MapNotify(BN_CLICKED, IDC_ACCESS, &CDlgUserAdmin::OnAccessControl);
    MapNotifyHdr(LVN_ITEMCHANGED, IDC_USERS, &CDlgUserAdmin::OnItemChanged);
}

BOOL CDlgUserAdmin::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(IDC_USERS, this);
    CRect client;
    m_list.GetClientRect(&client);
    const char* titles[] = {"用户名", "用户类型", "口令", "描述", ""};
    for (int c = 0; c < 5; ++c)
        m_list.InsertColumn(c, AdminUtf(titles[c]), LVCFMT_LEFT, client.Width() / 4);
    // The view is built in list order, which makes a row number usable as an index into the lists.
    for (int row = 0; row < m_lists.names.GetSize(); ++row) {
        m_list.InsertItem(row, m_lists.names[row]);
        FillRow(row);
    }
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    UpdateButtons();
    return TRUE;
}

void CDlgUserAdmin::FillRow(int row)
{
    m_list.SetItemText(row, 0, m_lists.names[row]);
    // The type is judged by the row, not by the stored level. Row 0 also shows a fixed description
    // in place of the stored one.
    m_list.SetItemText(row, 1, row == 0 ? LoadStringById(IDS_SYSTEM_USER) : AdminUtf(kOrdinaryUser));
    // Passwords are never shown.
    m_list.SetItemText(row, 2, kPasswordShown);
    m_list.SetItemText(row, 3, row == 0 ? LoadStringById(IDS_SYSTEM_USER) : m_lists.descriptions[row]);
}

// Gives -1 when no row is selected.
int CDlgUserAdmin::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CDlgUserAdmin::OnItemChanged(NMHDR*, intptr_t*) { UpdateButtons(); }

void CDlgUserAdmin::UpdateButtons()
{
    const int row = SelectedRow();
    const int count = m_lists.names.GetSize();
    auto enable = [this](int id, BOOL on) {
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(on);
    };
    enable(IDC_RENAME, row >= 0);
    // Access rights are edited for ordinary users only, so row 0 is left out.
    enable(IDC_ACCESS, row > 0);
    if (row < 0 || row > 0 || count == 1)
        enable(IDC_DELETE, row >= 0);
    // The system user among others keeps the button's state: its click explains.
}

void CDlgUserAdmin::Changed()
{
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}

int CDlgUserAdmin::FindUser(const CString& name) const
{
    // Case is ignored, so "Abc" is taken once "ABC" exists; FindUserInfo, in contrast, compares
    // exactly.
    for (int i = 0; i < m_lists.names.GetSize(); ++i)
        if (m_lists.names[i].CompareNoCase(name) == 0)
            return i;
    return -1;
}

BOOL CDlgUserAdmin::RefuseTakenName(const CString& name) const
{
    if (FindUser(name) < 0)
        return FALSE;
    CString text = LoadStringById(IDS_NAME_TAKEN);
    // The message text holds a "%" where the name goes.
    text.Replace("%", name);
    AfxMessageBox(text, MB_OK);
    return TRUE;
}

CUserInfo* CDlgUserAdmin::FindUserInfo(const CString& name) const
{
    for (int i = 0; i < m_lists.users.GetSize(); ++i) {
        auto* user = static_cast<CUserInfo*>(m_lists.users[i]);
        if (user->m_strUserName == name)
            return user;
    }
    // A user may have no record yet; OnAccessControl makes one when needed.
    return nullptr;
}

void CDlgUserAdmin::DeleteUserInfosNamed(const CString& name)
{
    // Runs backwards so that RemoveAt does not shift entries still to be visited. The list holds
    // plain pointers, so each record is deleted before its entry goes.
    for (int i = m_lists.users.GetSize() - 1; i >= 0; --i) {
        auto* user = static_cast<CUserInfo*>(m_lists.users[i]);
        if (user->m_strUserName == name) {
            delete user;
            m_lists.users.RemoveAt(i);
        }
    }
}

void CDlgUserAdmin::OnAddUser()
{
    CString name, password, description;
    WORD level = kOrdinaryLevel;
    // The first user becomes the system user, which puts it in row 0. With empty lists there is no
    // limit to reach and no name to clash with.
    if (m_lists.names.GetSize() == 0) {
        CDlgAddSysUser dialog(this);
        if (dialog.DoModal() != IDOK)
            return;
        name = dialog.m_strName;
        password = dialog.m_strPassword;
        description = dialog.m_strDescription;
        level = kSystemLevel;
    } else {
        CDlgAddUser dialog(this);
        if (dialog.DoModal() != IDOK)
            return;
        // The count includes the system user.
        if (m_lists.names.GetSize() >= kMaxUsers) {
            AfxMessageBox(AdminUtf(kTooManyStart) + FormatString("%d", kMaxUsers) + AdminUtf(kTooManyEnd), MB_OK);
            return;
        }
        if (RefuseTakenName(dialog.m_strName))
            return;
        name = dialog.m_strName;
        password = dialog.m_strPassword;
        description = dialog.m_strDescription;
    }
    // All four lists are extended before FillRow, which reads the name and description by row. The
    // view's item count equals the new user's index, so the row is added at the end.
    m_lists.names.Add(name);
    m_lists.passwords.Add(password);
    m_lists.descriptions.Add(description);
    m_lists.levels.Add(level);
    const int row = m_list.InsertItem(m_list.GetItemCount(), name);
    FillRow(row);
    Changed();
    UpdateButtons();
}

void CDlgUserAdmin::OnDeleteUser()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (row == 0) {
        // The system user can go only as the last one; otherwise the next ordinary user would move
        // up to row 0 and be treated as the system user.
        if (m_lists.names.GetSize() > 1) {
            AfxMessageBox(AdminUtf(kSystemUserFirst), MB_OK);
            return;
        }
        if (AfxMessageBox(AdminUtf(kDeleteSystemUser), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_lists.loginName.Empty();
    }
    // Done while names[row] still holds this user; after the removal below, the index means the
    // next user or none.
    DeleteUserInfosNamed(m_lists.names[row]);
    m_lists.names.RemoveAt(row);
    m_lists.passwords.RemoveAt(row);
    m_lists.descriptions.RemoveAt(row);
    m_lists.levels.RemoveAt(row);
    m_list.DeleteItem(row);
    Changed();
    // The selected row is gone, so the buttons must be fitted again.
    UpdateButtons();
}

void CDlgUserAdmin::OnRenameUser()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Copied before the entry is overwritten, because the access record and the login name are
    // matched by the old name.
    const CString oldName = m_lists.names[row];
    CDlgRenameUser dialog(oldName, this);
    if (dialog.DoModal() != IDOK || RefuseTakenName(dialog.m_strNewName))
        return;
    m_lists.names[row] = dialog.m_strNewName;
    m_list.SetItemText(row, 0, dialog.m_strNewName);
    // The record is linked to an ordinary user by name alone, so it must take the new name or
    // FindUserInfo would no longer find it.
    if (row > 0)
        if (CUserInfo* user = FindUserInfo(oldName))
            user->m_strUserName = dialog.m_strNewName;
    // The login name follows the rename, whether the user is the system user or an ordinary one.
    if (m_lists.loginName == oldName)
        m_lists.loginName = dialog.m_strNewName;
    Changed();
}

void CDlgUserAdmin::OnAccessControl()
{
    const int row = SelectedRow();
    if (row <= 0)
        return;
    CUserInfo* user = FindUserInfo(m_lists.names[row]);
    // A new record belongs to this pointer until the dialog is confirmed, so cancelling frees it
    // and leaves the users list unchanged.
    std::unique_ptr<CUserInfo> made;
    if (!user) {
        made = std::make_unique<CUserInfo>();
        made->m_strUserName = m_lists.names[row];
        user = made.get();
    }
    // An existing record is handed to the dialog itself, not a copy.
    CDlgAccessCtrl dialog(m_pDoc, user, this);
    if (dialog.DoModal() != IDOK)
        return;
    // release() passes the ownership to the list; DeleteUserInfosNamed later deletes the record
    // with its user.
    if (made)
        m_lists.users.Add(made.release());
    Changed();
}
