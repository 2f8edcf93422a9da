// The change-password dialog: the current password, then the new one twice.
// Each edit opens only once the one before it holds text.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CDlgChangePassword : public CDialog {
public:
    static constexpr UINT IDD = 336;
    static constexpr int IDC_NEW = 1316;
    static constexpr int IDC_CONFIRM = 1317;
    static constexpr int IDC_CURRENT = 1318;
    static constexpr int IDC_USER = 1508;
    static constexpr int kMaxChars = 14;

    CDlgChangePassword(const CString& userName, const CString& password, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strNewPassword;
    CString m_strConfirm;
    CString m_strEntered;

private:
    void OnCurrentChange();
    void OnNewChange();
    void OnConfirmChange();
    // Enables `id` when `source` holds text, else empties and disables it.
    void FollowEdit(int source, int id);

    CString m_strUserName;
    CString m_strPassword;
};

// Asks with the dialog over the main window; TRUE with `newPassword` on 确定.
BOOL AskNewPassword(const CString& userName, const CString& password, CString& newPassword);
