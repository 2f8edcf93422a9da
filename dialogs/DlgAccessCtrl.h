// Dialog 411: the rights of one ordinary user on every object of the project
// and the user's query right; 确定 rewrites the user's entries.
#pragma once

#include "dialogs/AccessListCtrl.h"
#include "platform/ui/Dialog.h"

class CUserInfo;
class CZarnDoc;
struct NMHDR;

class CDlgAccessCtrl : public CDialog {
public:
    static constexpr UINT IDD = 411;
    static constexpr int IDC_USER = 1349;
    static constexpr int IDC_LIST = 1520;
    static constexpr int IDC_QUERY = 1521;

    CDlgAccessCtrl(CZarnDoc* doc, CUserInfo* user, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    CAccessListCtrl& List() { return m_list; }

private:
    void OnItemChanged(NMHDR* header, intptr_t* result);
    CZarnDoc* m_pDoc;
    CUserInfo* m_pUser;
    CAccessListCtrl m_list;
};
