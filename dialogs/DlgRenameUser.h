// Dialog 410: a user's new name; 确定 only while it is not empty.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CDlgRenameUser : public CDialog {
public:
    static constexpr UINT IDD = 410;
    static constexpr int IDC_OLD = 1519;
    static constexpr int IDC_NEW = 1520;

    explicit CDlgRenameUser(const CString& oldName, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strOldName;
    CString m_strNewName;

private:
    void OnNewChange();
};
