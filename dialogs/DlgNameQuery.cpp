#include "dialogs/DlgNameQuery.h"

#include "dialogs/DlgSelIcon.h"
#include "doc/ZarnDoc.h"
#include "platform/ui/DataExchange.h"

#include <cstdlib>

CDlgNameQuery::CDlgNameQuery(const CString& name, const CString& tip, CZarnDoc* doc, CWnd* pParent)
    : CDialog(IDD, pParent), m_strName(name), m_strTip(tip), m_pDoc(doc)
{
    MapNotify(BN_CLICKED, IDC_CHOOSE_ICON, &CDlgNameQuery::OnChooseIcon);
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
    if (CWnd* choose = GetDlgItem(IDC_CHOOSE_ICON))
        choose->EnableWindow(m_pDoc != nullptr);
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

// The picker shows the project's icons without editing them.
void CDlgNameQuery::OnChooseIcon()
{
    if (!m_pDoc)
        return;
    const int count = m_pDoc->m_imageList.GetImageCount();
    CString text;
    GetDlgItemText(IDC_ICON, text);
    int icon = std::atoi(text.GetString());
    CDlgSelIcon picker(m_pDoc, FALSE, this);
    picker.m_nCurrent = icon <= 0 || icon >= count ? 0 : icon;
    if (picker.DoModal() != IDOK)
        return;
    icon = picker.m_nCurrent >= 0 && picker.m_nCurrent < count ? picker.m_nCurrent : 0;
    text.Format("%d", icon);
    SetDlgItemText(IDC_ICON, text);
    OnChange();
}

void CDlgNameQuery::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_TIP, m_strTip);
    DDX_Text(pDX, IDC_ICON, m_nIcon);
    DDV_MinMaxInt(pDX, m_nIcon, 0, kMaxIcon);
}
