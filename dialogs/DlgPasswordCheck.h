// Asks for the password of a protected database; OK waits for some text.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CDlgPasswordCheck : public CDialog {
public:
    static constexpr UINT IDD = 412;
    static constexpr int IDC_PASSWORD = 1316;

    explicit CDlgPasswordCheck(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strPassword;

private:
    void OnPasswordChange();
};

// Asks with the dialog; FALSE when the user cancels.
BOOL AskDatabasePassword(CString& password);
