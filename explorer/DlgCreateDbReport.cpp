/*
 * Shows a creation report as text under a heading that depends on whether the database was
 * created.
 */
#include "explorer/DlgCreateDbReport.h"

namespace {

enum : int { IDC_HEADING = 1315, IDC_REPORT = 1210 };

} // namespace

CDlgCreateDbReport::CDlgCreateDbReport(const CString& report, BOOL warningsOnly, CWnd* pParent)
    : CDialog(IDD, pParent), m_strReport(report), m_bWarningsOnly(warningsOnly)
{
}

BOOL CDlgCreateDbReport::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Otherwise the heading from the dialog template stays.
    if (m_bWarningsOnly)
        SetDlgItemText(IDC_HEADING, CString::FromUtf8("数据库创建成功，但有如下警告:"));
    SetDlgItemText(IDC_REPORT, m_strReport);
    return TRUE;
}
