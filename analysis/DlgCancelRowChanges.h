// Asked when a row could not be added or changed: drop the row's changes?
// The message shows at once; the details under it on request.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgCancelRowChanges : public CDialog {
public:
    static constexpr UINT IDD = 375;
    static constexpr int IDC_DETAILS_BUTTON = 1476;
    static constexpr int IDC_MESSAGE = 1329;
    static constexpr int IDC_DETAILS = 1477;

    CDlgCancelRowChanges(const CString& table, const CString& details, const CString& message,
                         CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    CString GetTable() const { return m_strTable; }
    BOOL IsExpanded() const { return m_bExpanded; }
    void ToggleDetails();

private:
    void ApplyHeight();

    CString m_strTable;
    CString m_strDetails;
    CString m_strMessage;
    CRect m_rcFull;
    int m_nCollapsedHeight = 0;
    BOOL m_bExpanded = FALSE;
};
