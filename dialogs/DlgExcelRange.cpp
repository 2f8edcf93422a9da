/*
 * Extends the list's range dialog with one check box, whose caption and enabled state the caller
 * sets.
 */
#include "dialogs/DlgExcelRange.h"

#include "platform/core/StringTable.h"
#include "platform/ui/DataExchange.h"

// Hands its own IDD to the base, so the base builds template 392.
CDlgExcelRange::CDlgExcelRange(UINT checkTextId, BOOL checkEnabled, CWnd* pParent)
    : CDlgListExcelRange(pParent, IDD), m_nCheckTextId(checkTextId), m_bCheckEnabled(checkEnabled)
{
}

BOOL CDlgExcelRange::OnInitDialog()
{
    const BOOL result = CDlgListExcelRange::OnInitDialog();
    if (CWnd* check = GetDlgItem(IDC_CURRENT_PART)) {
        check->EnableWindow(m_bCheckEnabled);
        // Passing 680 means no replacement, so the template's caption stays.
        if (m_nCheckTextId != kLayoutText)
            check->SetWindowText(LoadStringById(m_nCheckTextId));
    }
    return result;
}

void CDlgExcelRange::DoDataExchange(CDataExchange* pDX)
{
    CDlgListExcelRange::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CURRENT_PART, m_bCurrentPartOnly);
}
