// Dialog 326: the system user adds, deletes and renames users and opens the
// access control of ordinary users. It edits the lists it is given (copies
// of the project's users and rights); the command commits them on 确定.
#pragma once

#include "project/UserAdminLists.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"

class CUserInfo;
class CZarnDoc;

class CDlgUserAdmin : public CDialog {
public:
    static constexpr UINT IDD = 326;
    static constexpr int IDC_USERS = 1347;
    static constexpr int IDC_ADD = 1334;
    static constexpr int IDC_DELETE = 1335;
    static constexpr int IDC_RENAME = 1336;
    static constexpr int IDC_ACCESS = 1337;
    static constexpr int kMaxUsers = 101;

    CDlgUserAdmin(CZarnDoc* doc, UserAdminLists& lists, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    CListCtrl& List() { return m_list; }

    void OnAddUser();
    void OnDeleteUser();
    void OnRenameUser();
    void OnAccessControl();

private:
    void FillRow(int row);
    void OnItemChanged(NMHDR* header, intptr_t* result);
    void UpdateButtons();
    void Changed();
    int SelectedRow() const;
    // The row of a user of that name ignoring letter case; -1 for none.
    int FindUser(const CString& name) const;
    BOOL RefuseTakenName(const CString& name) const;
    CUserInfo* FindUserInfo(const CString& name) const;
    void DeleteUserInfosNamed(const CString& name);

    CZarnDoc* m_pDoc;
    UserAdminLists& m_lists;
    CListCtrl m_list;
};
