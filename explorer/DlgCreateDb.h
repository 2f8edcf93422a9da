// The create-database dialog (250): the project file, and the user name and
// password that will guard the new database (both or neither).
#pragma once

#include "platform/ui/Dialog.h"

class CDlgCreateDb : public CDialog {
public:
    enum { IDD = 250 };

    explicit CDlgCreateDb(CWnd* pParent = nullptr);

    CString m_strProjectPath;
    CString m_strUserName;
    CString m_strPassword;
    CString m_strConfirm;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnPathChange();
    void OnUserNameChange();
    void OnPasswordChange();
    void OnBrowse();
    // Enables the edit while `enable`; a disabled edit is emptied.
    void EnableEdit(int id, BOOL enable);
};
