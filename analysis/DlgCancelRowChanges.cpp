/*
 * Shows a failure message over a details box that stays cut off below the window's edge until the
 * details button is clicked. OnInitDialog measures the full and the collapsed height once, and
 * ApplyHeight switches between them by m_bExpanded.
 */
#include "analysis/DlgCancelRowChanges.h"

#include "calc/MsgBatch.h"
#include "platform/ui/UiConstants.h"

namespace {

constexpr int kGapAboveDetails = 2;

} // namespace

CDlgCancelRowChanges::CDlgCancelRowChanges(const CString& table, const CString& details, const CString& message,
                                           CWnd* pParent)
    : CDialog(IDD, pParent), m_strTable(table), m_strDetails(details), m_strMessage(message)
{
    MapNotify(BN_CLICKED, IDC_DETAILS_BUTTON, &CDlgCancelRowChanges::ToggleDetails);
}

BOOL CDlgCancelRowChanges::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetWindowRect(&m_rcFull);
    if (CWnd* box = GetDlgItem(IDC_DETAILS)) {
        CRect rect;
        box->GetWindowRect(&rect);
        // Both tops are screen coordinates: a box at 300 in a window at 100 gives 300 - 2 - 100 =
        // 198.
        m_nCollapsedHeight = rect.top - kGapAboveDetails - m_rcFull.top;
    }
    SetDlgItemText(IDC_DETAILS, m_strDetails);
    CString message = m_strMessage;
    if (message.IsEmpty())
        message = CMsgBatch::GetDaoErrorText();
    if (message.IsEmpty())
        message = m_strDetails;
    SetDlgItemText(IDC_MESSAGE, message);
    ApplyHeight();
    MessageBeep(MB_ICONEXCLAMATION);
    // Enter keeps the row's edits: dropping them takes a deliberate 是.
    if (CWnd* keep = GetDlgItem(IDCANCEL)) {
        GotoDlgCtrl(keep);
        return FALSE;
    }
    return TRUE;
}

void CDlgCancelRowChanges::ToggleDetails()
{
    m_bExpanded = !m_bExpanded;
    ApplyHeight();
}

void CDlgCancelRowChanges::ApplyHeight()
{
    // Disabled while cut off, so Tab does not move into a box nobody sees.
    if (CWnd* box = GetDlgItem(IDC_DETAILS))
        box->EnableWindow(m_bExpanded);
    // A collapsed height of 0 means there was no box to measure; the window then keeps its full
    // height.
    const int height = m_bExpanded || m_nCollapsedHeight <= 0 ? m_rcFull.Height() : m_nCollapsedHeight;
    SetWindowPos(nullptr, 0, 0, m_rcFull.Width(), height, SWP_NOMOVE | SWP_NOZORDER);
}
