// The login dialog of a project with users: a user name and a password that
// is never shown. It only collects them; the caller checks them against the
// project's users.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CDlgLogin : public CDialog {
public:
    static constexpr UINT IDD = 302;
    static constexpr int IDC_PASSWORD = 1316;
    static constexpr int IDC_USER = 1317;
    static constexpr int kMaxChars = 20;

    explicit CDlgLogin(const CString& projectPath, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strPassword;
    CString m_strUserName;
    CString m_strProjectPath;
};

// Asks with the dialog, `userName` as the name it starts with; FALSE when the
// user cancels or it cannot be shown.
BOOL AskProjectLogin(const CString& projectPath, CString& userName, CString& password);
