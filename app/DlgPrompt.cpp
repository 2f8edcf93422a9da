/*
 * Shows a summary with a details box that a button folds away by changing the window's height.
 * Both sizes are measured once at opening, and the current height alone tells which state the
 * window is in.
 */
#include "app/DlgPrompt.h"

#include "calc/MsgBatch.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/WinApp.h"

namespace {

// Space left between the collapsed window's bottom and the details box.
constexpr int kCollapsedGap = 2;

} // namespace

CDlgPrompt::CDlgPrompt(const CString* pDetails, const CString* pSummary, BOOL bYesNo, CWnd* pParent)
    : CDialog(IDD, pParent), m_pDetails(pDetails), m_pSummary(pSummary), m_bYesNo(bYesNo)
{
    MapNotify(BN_CLICKED, IDC_DETAILS_BUTTON, &CDlgPrompt::OnDetails);
}

BOOL CDlgPrompt::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Measured before the first ShowDetails call, which shrinks the window.
    GetWindowRect(&m_rcFull);
    m_rcCollapsed = m_rcFull;
    if (CWnd* details = GetDlgItem(IDC_DETAILS)) {
        CRect box;
        details->GetWindowRect(&box);
        // A window from 100 to 400 with the box starting at 300 gets its bottom at 298: 198 high
        // when folded, 300 when open.
        m_rcCollapsed.bottom = box.top - kCollapsedGap;
    }
    ShowDetails(FALSE);
    SetDlgItemText(IDC_DETAILS, m_pDetails ? m_pDetails->GetString() : "");
    SetDlgItemText(IDC_SUMMARY, m_pSummary ? m_pSummary->GetString() : "");
    if (m_bYesNo) {
        SetDlgItemText(IDOK, CString::FromUtf8("是[&Y]"));
        if (CWnd* no = GetDlgItem(IDCANCEL)) {
            no->SetWindowText(CString::FromUtf8("否[&N]"));
            no->ShowWindow(SW_SHOW);
        }
    }
    MessageBeep(MB_ICONWARNING);
    return TRUE;
}

void CDlgPrompt::ShowDetails(BOOL show)
{
    const CRect& r = show ? m_rcFull : m_rcCollapsed;
    // Only width and height are used, so the stored screen rectangles still serve after the user
    // has moved the window.
    SetWindowPos(nullptr, 0, 0, r.Width(), r.Height(), SWP_NOMOVE | SWP_NOZORDER);
    if (CWnd* details = GetDlgItem(IDC_DETAILS))
        details->EnableWindow(show);
}

void CDlgPrompt::OnDetails()
{
    CRect now;
    GetWindowRect(&now);
    // Any height other than the full one counts as folded and opens the window.
    ShowDetails(now.Height() != m_rcFull.Height());
}

void ShowBatchInPrompt(const CString& texts, const CString& details)
{
    CDlgPrompt dlg(&details, &texts, FALSE, AfxGetMainWnd());
    if (dlg.DoModal() == -1) // the layout could not be had: the texts still reach the person
        MessageBoxWithCaption(texts + "\r\n\r\n" + details, CMsgBatch::GetBoxTitle(), MB_OK);
}
