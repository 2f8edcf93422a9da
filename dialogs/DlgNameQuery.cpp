/*
 * Runs a naming dialog whose members pass to and from the controls by data exchange, while change
 * notifications keep OK in step with the name. Both constructors end in the protected one, which
 * lets a derived dialog supply another template and icon edit; the code therefore goes through
 * m_nIconId, not a fixed id. The icon picker writes its result to the edit, so m_nIcon follows at
 * the next exchange.
 */
#include "dialogs/DlgNameQuery.h"

#include "dialogs/DlgSelIcon.h"
#include "project/ZarnDoc.h"
#include "platform/ui/DataExchange.h"

#include <cstdlib>

CDlgNameQuery::CDlgNameQuery(const CString& name, const CString& tip, CZarnDoc* doc, CWnd* pParent)
    : CDlgNameQuery(IDD, IDC_ICON, name, tip, doc, pParent)
{
    SetHelpTopic("::/Web/dlg_name_query.txt");
}

CDlgNameQuery::CDlgNameQuery(UINT templateId, int iconId, const CString& name, const CString& tip, CZarnDoc* doc,
                             CWnd* pParent)
    : CDialog(templateId, pParent), m_strName(name), m_strTip(tip), m_pDoc(doc), m_nIconId(iconId)
{
    MapNotify(BN_CLICKED, IDC_CHOOSE_ICON, &CDlgNameQuery::OnChooseIcon);
    MapNotify(EN_CHANGE, IDC_NAME, &CDlgNameQuery::OnChange);
    MapNotify(EN_CHANGE, IDC_TIP, &CDlgNameQuery::OnChange);
    MapNotify(EN_CHANGE, iconId, &CDlgNameQuery::OnChange);
}

BOOL CDlgNameQuery::OnInitDialog()
{
    CDialog::OnInitDialog();
    SelectTextOnFocus(IDC_NAME);
    SelectTextOnFocus(IDC_TIP);
    // Sets OK's first state, since an empty starting name must disable it before anything is
    // typed.
    OnChange();
    if (CWnd* choose = GetDlgItem(IDC_CHOOSE_ICON))
        choose->EnableWindow(m_pDoc != nullptr);
    if (CWnd* field = GetDlgItem(IDC_NAME))
        GotoDlgCtrl(field);
    // FALSE keeps the focus just placed on the name; TRUE would let the dialog manager move it.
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
    const int count = m_pDoc->GetImageList().GetImageCount();
    CString text;
    GetDlgItemText(m_nIconId, text);
    int icon = std::atoi(text.GetString());
    CDlgSelIcon picker(m_pDoc, FALSE, this);
    // atoi gives 0 for text that is no number, and with 12 icons both -1 and 12 start the picker
    // at 0.
    picker.m_nCurrent = icon <= 0 || icon >= count ? 0 : icon;
    if (picker.DoModal() != IDOK)
        return;
    icon = picker.m_nCurrent >= 0 && picker.m_nCurrent < count ? picker.m_nCurrent : 0;
    text.Format("%d", icon);
    SetDlgItemText(m_nIconId, text);
    OnChange();
}

void CDlgNameQuery::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_TIP, m_strTip);
    DDX_Text(pDX, m_nIconId, m_nIcon);
    DDV_MinMaxInt(pDX, m_nIcon, 0, kMaxIcon);
}
