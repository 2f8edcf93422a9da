#include "dialogs/DlgWindowBackground.h"

#include "platform/ui/DataExchange.h"

CDlgWindowBackground::CDlgWindowBackground(const CString& current, CWnd* pParent)
    : CDialog(IDD, pParent), m_strCurrent(current), m_bNoPicture(current.IsEmpty() ? 1 : 0)
{
}

BOOL CDlgWindowBackground::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_CURRENT, m_strCurrent);
    CheckDlgButton(m_bNoPicture ? IDC_NO_PICTURE : IDC_USE_PICTURE, 1);
    return TRUE;
}

void CDlgWindowBackground::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_PATH, m_strPath);
    if (pDX->m_bSaveAndValidate)
        m_bNoPicture = IsDlgButtonChecked(IDC_NO_PICTURE) ? 1 : 0;
}
