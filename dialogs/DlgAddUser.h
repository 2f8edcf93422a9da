// Dialog 327: an ordinary user's name, password and description.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

// The strings are copied from the controls at the start of OnOK, before any check, so after a
// cancel they may hold refused input.
class CDlgAddUser : public CDialog {
public:
    static constexpr UINT IDD = 327;
    static constexpr int IDC_PASSWORD = 1316;
    static constexpr int IDC_DESCRIPTION = 1317;
    static constexpr int IDC_NAME = 1349;

    explicit CDlgAddUser(CWnd* pParent = nullptr);
    void OnOK() override;

    CString m_strName;
    CString m_strPassword;
    CString m_strDescription;
};
