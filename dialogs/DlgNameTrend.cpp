/*
 * Extends the naming dialog with a condition text, exchanged and length-checked after the base
 * fields.
 */
#include "dialogs/DlgNameTrend.h"

#include "dialogs/DlgNameReclist.h"
#include "platform/ui/DataExchange.h"

// Passes its own icon edit, 1092, because 1091, the base dialog's icon id, is the condition edit
// in this template.
CDlgNameTrend::CDlgNameTrend(const CString& name, const CString& tip, CZarnDoc* doc, CWnd* pParent)
    : CDlgNameQuery(IDD, IDC_TREND_ICON, name, tip, doc, pParent)
{
    SetHelpTopic("::/Web/dlg_name_trend.txt");
    MapNotify(EN_CHANGE, IDC_CONDITION, &CDlgNameTrend::OnChange);
}

void CDlgNameTrend::DoDataExchange(CDataExchange* pDX)
{
    CDlgNameQuery::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CONDITION, m_strCondition);
    DDV_MaxChars(pDX, m_strName, kMaxName);
    DDV_MaxChars(pDX, m_strTip, kMaxTip);
    DDV_MaxChars(pDX, m_strCondition, kMaxCondition);
}

void CDlgNameTrend::OnOK() { EndWithTidyName(*this, m_strName); }
