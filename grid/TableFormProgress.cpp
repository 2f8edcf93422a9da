// The progress display a long form operation shows in the first pane of the
// main window's status bar: its text, then a progress bar to the pane's end.
#include "grid/TableForm.h"

#include "grid/TableFormPrivate.h"
#include "platform/gdi/DC.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/Static.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/WinApp.h"

#include <memory>

// Builds two child windows over the status bar's first pane: a label as wide as the text measured
// in the bar's own font, and a progress bar in the space left. The form's state keeps the label,
// while the progress bar goes to the caller, who must hand it back to HideStatusProgress to have
// both destroyed. The result is null when the bar cannot be shown, so callers have to test it.
CProgressCtrl* CTableForm::ShowStatusProgress(const CString& text)
{
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* bar = frame ? dynamic_cast<CStatusBar*>(frame->GetMessageBar()) : nullptr;
    if (!bar || !bar->GetSafeHwnd() || bar->GetPaneCount() < 1)
        return nullptr;
    CRect pane;
    bar->GetItemRect(0, pane);
    int width = 0;
    if (CDC* dc = bar->GetDC()) {
        CFont* old = bar->GetFont() ? dc->SelectObject(bar->GetFont()) : nullptr;
        width = dc->GetTextExtent(text, text.GetLength()).cx;
        if (old)
            dc->SelectObject(old);
        bar->ReleaseDC(dc);
    }
    // Null removes only a label left by an earlier call; a progress bar returned then stays with
    // its caller.
    HideStatusProgress(nullptr);
    auto label = std::make_unique<CStatic>();
    const CRect labelRect(pane.left, pane.top, pane.left + width, pane.bottom);
    if (!label->Create(text, WS_CHILD | WS_VISIBLE, labelRect, bar))
        return nullptr;
    label->SetFont(bar->GetFont());
    auto progress = std::make_unique<CProgressCtrl>();
    const CRect barRect(labelRect.right + 1, pane.top, pane.right, pane.bottom);
    if (!progress->Create(WS_CHILD | WS_VISIBLE, barRect, bar, 0xFFFF))
        return nullptr;
    progress->SetFont(bar->GetFont());
    // Ownership is given up only once both windows exist, so an early return above frees the label
    // and leaves m_pStatusLabel null.
    d->m_pStatusLabel = label.release();
    return progress.release();
}

void CTableForm::HideStatusProgress(CProgressCtrl* progress)
{
    if (progress) {
        progress->DestroyWindow();
        delete progress;
    }
    if (d->m_pStatusLabel) {
        d->m_pStatusLabel->DestroyWindow();
        delete d->m_pStatusLabel;
        d->m_pStatusLabel = nullptr;
    }
}
