// The compaction dialog (307): which closed database to compact, and its
// password.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgCompactDb : public CDialog {
public:
    enum { IDD = 307 };

    explicit CDlgCompactDb(CWnd* pParent = nullptr);

    CString m_strDatabasePath;
    CString m_strPassword;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnPathChange();
    void OnBrowse();
};
