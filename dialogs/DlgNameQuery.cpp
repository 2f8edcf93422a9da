#include "dialogs/DlgNameQuery.h"

#include "platform/ui/DataExchange.h"

CDlgNameQuery::CDlgNameQuery(const CString& name, const CString& tip, CWnd* pParent)
    : CDialog(IDD, pParent), m_strName(name), m_strTip(tip)
{
    MapNotify(EN_CHANGE, IDC_NAME, &CDlgNameQuery::OnChange);
    MapNotify(EN_CHANGE, IDC_TIP, &CDlgNameQuery::OnChange);
    MapNotify(EN_CHANGE, IDC_ICON, &CDlgNameQuery::OnChange);
}

BOOL CDlgNameQuery::OnInitDialog()
{
    CDialog::OnInitDialog();
    SelectTextOnFocus(IDC_NAME);
    SelectTextOnFocus(IDC_TIP);
    OnChange();
    if (CWnd* field = GetDlgItem(IDC_NAME))
        GotoDlgCtrl(field);
    return FALSE;
}

void CDlgNameQuery::OnChange()
{
    CString name;
    if (CWnd* field = GetDlgItem(IDC_NAME))
        field->GetWindowText(name);
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!name.IsEmpty());
}

void CDlgNameQuery::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_TIP, m_strTip);
    DDX_Text(pDX, IDC_ICON, m_nIcon);
    DDV_MinMaxInt(pDX, m_nIcon, 0, kMaxIcon);
}
