/*
 * Shows the progress of a long operation in a modeless window. MakeProgressWindow builds, fills
 * and shows it; the operation then reports through SetPos, which turns steps into a percentage and
 * touches the bar only when that changes.
 */
#include "dialogs/DlgProgress.h"

CDlgProgress::CDlgProgress(const CString& text, CWnd* pParent) : CDialog(IDD, pParent), m_pParent(pParent), m_strText(text)
{
}

// Ended while the window's own handlers still run.
CDlgProgress::~CDlgProgress()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CDlgProgress::Create() { return CDialog::Create(IDD, m_pParent); }

BOOL CDlgProgress::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_bar.SubclassDlgItem(IDC_BAR, this);
    SetDlgItemText(IDC_TEXT, m_strText);
    return TRUE;
}

void CDlgProgress::InitRange(int total)
{
    m_bar.SetRange(0, 100);
    // Forgets the last percentage, so the next SetPos reaches the bar even when it gives 0.
    m_nShownPercent = -1;
    m_nTotal = total;
}

// The steps fill what base leaves of the bar: base 20 and step 50 of 200 give 20 + 80 * 50 / 200 =
// 40. The long long product keeps large step counts from overflowing.
void CDlgProgress::SetPos(int step, int base)
{
    if (m_nTotal <= 0) // no total yet: nothing to divide by
        return;
    // Record after record mostly gives the percent the bar already shows.
    const int percent = int(base + (100LL - base) * step / m_nTotal);
    if (percent == m_nShownPercent)
        return;
    m_nShownPercent = percent;
    m_bar.SetPos(percent);
}

void CDlgProgress::SetText(const CString& text)
{
    SetDlgItemText(IDC_TEXT, text);
    // Painted at once, without waiting for the message loop.
    if (CWnd* label = GetDlgItem(IDC_TEXT))
        label->UpdateWindow();
}

std::unique_ptr<IProgressWindow> MakeProgressWindow(const CString& text, int total, CWnd* parent)
{
    auto window = std::make_unique<CDlgProgress>(text, parent);
    if (!window->Create())
        return nullptr;
    window->InitRange(total);
    window->CenterWindow();
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    return window;
}
