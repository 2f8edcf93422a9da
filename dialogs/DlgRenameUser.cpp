/*
 * Asks for a new user name, prefilled with the old one; OnNewChange ties the OK button to the
 * field being filled.
 */
#include "dialogs/DlgRenameUser.h"

CDlgRenameUser::CDlgRenameUser(const CString& oldName, CWnd* pParent)
    : CDialog(IDD, pParent), m_strOldName(oldName), m_strNewName(oldName)
{
    MapNotify(EN_CHANGE, IDC_NEW, &CDlgRenameUser::OnNewChange);
}

BOOL CDlgRenameUser::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_OLD, m_strOldName);
    SetDlgItemText(IDC_NEW, m_strNewName);
    // Called directly so that an empty starting name has OK disabled from the start.
    OnNewChange();
    GotoDlgCtrl(GetDlgItem(IDC_NEW));
    return FALSE;
}

void CDlgRenameUser::OnNewChange()
{
    CString text;
    GetDlgItemText(IDC_NEW, text);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!text.IsEmpty());
}

void CDlgRenameUser::OnOK()
{
    GetDlgItemText(IDC_NEW, m_strNewName);
    // The dialog stays open, with m_strNewName already overwritten by the empty text.
    if (m_strNewName.IsEmpty())
        return;
    EndDialog(IDOK);
}
