// The button-column dialog (501): what the current column's button fetches,
// hints and shows.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CDlgButtonEdit : public CDialog {
public:
    enum { IDD = 501 };
    static constexpr int IDC_FETCH_SQL = 1278;
    explicit CDlgButtonEdit(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    UINT m_nHintColumn = 0;
    CString m_strFetchSql;
    CString m_strHintSql;
    CString m_strCaption;
    CString m_strSearchField;
    CString m_strWindowTitle;
};
