/*
 * Adds length limits to the base exchange and a tidied name to OK, through two free functions that
 * other naming dialogs can share.
 */
#include "dialogs/DlgNameReclist.h"

#include "platform/ui/DataExchange.h"

CDlgNameReclist::CDlgNameReclist(const CString& name, const CString& tip, CZarnDoc* doc, CWnd* pParent)
    : CDlgNameQuery(IDD, IDC_ICON, name, tip, doc, pParent)
{
    SetHelpTopic("::/Web/dlg_name_reclist.txt");
}

void CDlgNameReclist::DoDataExchange(CDataExchange* pDX)
{
    CDlgNameQuery::DoDataExchange(pDX);
    DDV_MaxChars(pDX, m_strName, kMaxName);
    DDV_MaxChars(pDX, m_strTip, kMaxTip);
}

void CDlgNameReclist::OnOK() { EndWithTidyName(*this, m_strName); }

BOOL EndWithTidyName(CDialog& dialog, CString& name)
{
    if (!dialog.UpdateData(TRUE))
        return FALSE;
    // Follows the exchange, which would otherwise overwrite the tidied name.
    name = TidyFolderName(name);
    dialog.EndDialog(IDOK);
    return TRUE;
}

CString TidyFolderName(const CString& name)
{
    CString tidy = name;
    tidy.TrimLeft('\\');
    tidy.TrimRight('\\');
    // One pass turns four backslashes into two, so passes repeat until no pair is left.
    while (tidy.Find("\\\\") >= 0)
        tidy.Replace("\\\\", "\\");
    return tidy;
}
