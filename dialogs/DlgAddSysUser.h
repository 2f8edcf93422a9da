// Dialog 395: the system user's name, password twice and description.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

// The strings are refilled from the controls on each OK attempt, even a refused one, so their
// values are settled only after the dialog has closed with IDOK.
class CDlgAddSysUser : public CDialog {
public:
    static constexpr UINT IDD = 395;
    static constexpr int IDC_NAME = 1089;
    static constexpr int IDC_PASSWORD = 1316;
    static constexpr int IDC_DESCRIPTION = 1317;
    static constexpr int IDC_CONFIRM = 1318;

    explicit CDlgAddSysUser(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_strName;
    CString m_strPassword;
    CString m_strConfirm;
    CString m_strDescription;
};
