// The unit tip: when the mouse rests on the current cell of a form bound to a
// database, the column's tip text shows after a second and goes after four.
// States: -1 tips off, 0 waiting, 1 armed (resting on the cell), 2 shown,
// 3 suppressed until the next input. The clock is monotonic, so waits do not
// depend on the time of day.
#include "forms/RegularForm.h"

#include "forms/UnitTipWindow.h"
#include "grid/FormPopups.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

namespace {

constexpr auto kShowAfter = std::chrono::milliseconds(1000);
constexpr auto kHideAfter = std::chrono::milliseconds(4000);

bool EndsTip(UINT message)
{
    return message == WM_KILLFOCUS || message == WM_KEYDOWN || message == WM_LBUTTONDOWN
        || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

} // namespace

void CRegularForm::HandleUnitTip(const POINT* point, UINT message)
{
    IUnitTipWindow* tip = GetUnitTipWindow();
    if (!IsBoundToDatabase() || !m_pActiveUnit || !tip)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (point) {
        if (point->x != m_ptTip.x || point->y != m_ptTip.y) {
            if (m_nTipState == kTipOff) {
                tip->HideTip();
                m_nTipState = kTipWaiting;
            }
            m_ptTip = *point;
        }
        return;
    }
    if (message) {
        tip->HideTip();
        if (message == WM_SHOWWINDOW)
            m_nTipState = kTipOff;
        else if (EndsTip(message))
            m_nTipState = kTipSuppressed;
        return;
    }
    CWnd* wnd = GetFormWnd();
    if (m_nTipState == kTipOff || !wnd || CWnd::GetFocus() != wnd)
        return;
    if (FormPopups::VisibleSimpleInput() || FormPopups::VisibleRecordHint()) {
        tip->HideTip();
        m_nTipState = kTipSuppressed;
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    POINT client = cursor;
    wnd->ScreenToClient(&client);
    CRect area;
    wnd->GetClientRect(&area);
    if (!area.PtInRect(CPoint(client))) {
        if (tip->IsTipShown())
            tip->HideTip();
        return;
    }
    POINT logical = client;
    if (m_pDC)
        m_pDC->DPtoLP(&logical);
    RECT unitRect;
    m_pActiveUnit->GetRect(&unitRect);
    if (!CRect(unitRect).PtInRect(CPoint(logical))) {
        if (tip->IsTipShown())
            tip->HideTip();
        m_nTipState = kTipWaiting;
        return;
    }
    if (tip->IsTipShown()) {
        if (tip->IsTipHeld()) {
            tip->HideTip();
            m_nTipState = kTipWaiting;
        } else if (now - m_tipTime > kHideAfter) {
            tip->HideTip();
            m_nTipState = kTipSuppressed;
        }
        return;
    }
    if (m_nTipState == kTipWaiting) {
        m_nTipState = kTipArmed;
        m_tipTime = now;
        m_ptTip = logical;
    } else if (m_nTipState == kTipArmed) {
        if (logical.x != m_ptTip.x || logical.y != m_ptTip.y) {
            m_tipTime = now;
            m_ptTip = logical;
        } else if (now - m_tipTime > kShowAfter) {
            tip->ShowTip(GetColumnTipText(m_nCurCol), cursor);
            m_nTipState = kTipShown;
            m_tipTime = now;
        }
    }
}
