/*
 * Asks for the span of records a trend chart prints. The from and to fields open disabled and
 * OnRangeClicked enables them for the part radio; OnOK lets the dialog close only when the fields
 * have been read and the range is not reversed.
 */
#include "dialogs/DlgPrintTrend.h"

namespace {

enum : int { IDC_ALL = 1204, IDC_PART = 1205, IDC_FROM = 1168, IDC_TO = 1169 };

const DWORD kHelpPopups[] = {1460, 1, 1204, 2, 1205, 3, 1168, 4, 1169, 5, 1461, 6, 1374, 7,
                             IDOK, 8, IDCANCEL, 9, IDHELP_BUTTON, 10, 0, 0};

} // namespace

CDlgPrintTrend::CDlgPrintTrend(const CString& printerName, BOOL preview, CWnd* pParent)
    : CDlgPrintBase(IDD, printerName, preview, pParent)
{
    SetHelpTopic("::/Web/dlg_print_trend.txt", kHelpPopups);
    MapNotifyRange(BN_CLICKED, IDC_ALL, IDC_PART, &CDlgPrintTrend::OnRangeClicked);
}

BOOL CDlgPrintTrend::OnInitDialog()
{
    CDlgPrintBase::OnInitDialog();
    // Disabled whatever the range until 局部 is chosen.
    EnableItem(IDC_FROM, FALSE);
    EnableItem(IDC_TO, FALSE);
    SelectOnFocus({IDC_FROM, IDC_TO});
    return TRUE;
}

void CDlgPrintTrend::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_ALL, m_nRange);
    DDX_Text(pDX, IDC_FROM, m_nFrom);
    DDX_Text(pDX, IDC_TO, m_nTo);
}

void CDlgPrintTrend::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // A negative end marks an open range and skips the test: from 5 to -1 passes, from 5 to 3
    // shows the message and keeps the dialog open.
    if (m_nTo >= 0 && m_nTo < m_nFrom) {
        AfxMessageBox(CString::FromUtf8("打印范围设置错误。"));
        return;
    }
    EndDialog(IDOK);
}

void CDlgPrintTrend::OnRangeClicked(UINT id)
{
    EnableItem(IDC_FROM, id == IDC_PART);
    EnableItem(IDC_TO, id == IDC_PART);
}
