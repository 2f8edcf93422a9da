// The unit tip: when the mouse rests on the current cell of a form bound to a
// database, the column's tip text shows after a second and goes after four.
// States: -1 tips off, 0 waiting, 1 armed (resting on the cell), 2 shown,
// 3 suppressed until the next input. The clock is monotonic, so waits do not
// depend on the time of day.
#include "forms/RegularForm_p.h"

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
    m_pTip->Handle(point, message);
}

int CRegularForm::GetTipState() const
{
    return m_pTip->State();
}

void CRegularForm::SetTipClock(TipClock clock)
{
    m_pTip->SetClock(std::move(clock));
}

void CRegularFormTip::Handle(const POINT* point, UINT message)
{
    CRegularForm& f = m_form;
    IUnitTipWindow* tip = GetUnitTipWindow();
    if (!f.IsBoundToDatabase() || !f.m_pActiveUnit || !tip)
        return;
    const auto now = m_clock();
    if (point) {
        if (point->x != m_point.x || point->y != m_point.y) {
            if (m_state == kTipOff) {
                tip->HideTip();
                m_state = kTipWaiting;
            }
            m_point = *point;
        }
        return;
    }
    if (message) {
        tip->HideTip();
        if (message == WM_SHOWWINDOW)
            m_state = kTipOff;
        else if (EndsTip(message))
            m_state = kTipSuppressed;
        return;
    }
    CWnd* wnd = f.GetFormWnd();
    if (m_state == kTipOff || !wnd || CWnd::GetFocus() != wnd)
        return;
    if (FormPopups::VisibleSimpleInput() || FormPopups::VisibleRecordHint()) {
        tip->HideTip();
        m_state = kTipSuppressed;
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
    if (f.m_pDC)
        f.m_pDC->DPtoLP(&logical);
    RECT unitRect;
    f.m_pActiveUnit->GetRect(&unitRect);
    if (!CRect(unitRect).PtInRect(CPoint(logical))) {
        if (tip->IsTipShown())
            tip->HideTip();
        m_state = kTipWaiting;
        return;
    }
    if (tip->IsTipShown()) {
        if (tip->IsTipHeld()) {
            tip->HideTip();
            m_state = kTipWaiting;
        } else if (now - m_time > kHideAfter) {
            tip->HideTip();
            m_state = kTipSuppressed;
        }
        return;
    }
    if (m_state == kTipWaiting) {
        m_state = kTipArmed;
        m_time = now;
        m_point = logical;
    } else if (m_state == kTipArmed) {
        if (logical.x != m_point.x || logical.y != m_point.y) {
            m_time = now;
            m_point = logical;
        } else if (now - m_time > kShowAfter) {
            tip->ShowTip(f.GetColumnTipText(f.m_nCurCol), cursor);
            m_state = kTipShown;
            m_time = now;
        }
    }
}
