// The unit tip: when the mouse rests on the current cell of a form bound to a
// database, the column's tip text shows after a second and goes after four;
// on any cell whose number shows as a fill of '#', its whole value.
// States: -1 tips off, 0 waiting, 1 armed (resting on the cell), 2 shown,
// 3 suppressed until the next input. The clock is monotonic, so waits do not
// depend on the time of day.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "forms/UnitTipWindow.h"
#include "grid/FormPopups.h"
#include "grid/TableFormPrivate.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"

#include <algorithm>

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
    rd->m_pTip->Handle(point, message);
}

int CRegularForm::GetTipState() const
{
    return rd->m_pTip->State();
}

void CRegularForm::SetTipClock(TipClock clock)
{
    rd->m_pTip->SetClock(std::move(clock));
}

void CRegularFormTip::Handle(const POINT* point, UINT message)
{
    CRegularForm& f = m_form;
    IUnitTipWindow* tip = GetUnitTipWindow();
    if (!f.IsBoundToDatabase() || !tip)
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
    if (f.d->m_pDC)
        f.d->m_pDC->DPtoLP(&logical);
    CString text;
    CRect place;
    const BOOL there = TipAt(logical, &text, &place);
    if (!there || place != m_place) {
        // Each place has a wait of its own; a suppressed tip ends on leaving.
        if (tip->IsTipShown())
            tip->HideTip();
        m_state = kTipWaiting;
        m_place = there ? place : CRect();
        if (!there)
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
            tip->ShowTip(text, cursor);
            m_state = kTipShown;
            m_time = now;
        }
    }
}

BOOL CRegularFormTip::TipAt(POINT logical, CString* text, CRect* place) const
{
    *text = m_form.GetFilledValueAt(m_form.d->m_pDC, logical, place);
    if (!text->IsEmpty())
        return TRUE;
    if (!m_form.d->m_pActiveUnit)
        return FALSE;
    RECT unitRect;
    m_form.d->m_pActiveUnit->GetRect(&unitRect);
    if (!CRect(unitRect).PtInRect(CPoint(logical)))
        return FALSE;
    *text = m_form.GetColumnTipText(m_form.rd->m_nCurCol);
    *place = unitRect;
    return TRUE;
}

CString CRegularForm::GetFilledValueAt(CDC* dc, POINT point, CRect* cell)
{
    CellHit hit;
    CRect outer = CellFromPoint(point.x, point.y, &hit);
    // Further rows of a block draw no cells; the current cell shows its whole value.
    const bool current = hit.row == rd->m_rows.Cur().row && hit.column == rd->m_nCurCol && d->m_pActiveUnit;
    if (outer.IsRectEmpty() || hit.column < 0 || hit.offset != 0 || !hit.block || current || !dc)
        return CString();
    CContentBlock* content = BlockAt(hit.block)->GetCell(hit.column);
    CUnit* painter = GetColumnPainter(hit.column);
    if (!painter)
        painter = rd->m_pPainter;
    if (!content || !painter || painter == d->m_pActiveUnit)
        return CString();
    // Measured as the row draws it.
    outer.bottom = std::min(outer.bottom, d->m_origin.y + rd->m_nAreaHeight);
    *cell = GetInnerCellRect(outer, hit.block, 0, hit.column);
    return FilledValueOf(dc, painter, content, *cell);
}

CString CRegularForm::FilledValueOf(CDC* dc, CUnit* painter, CContentBlock* content, const RECT& cell)
{
    painter->AttachContent(content, &cell, dc, nullptr);
    const CString value = painter->ValueUnderFill(dc);
    painter->AttachContent(nullptr, nullptr, nullptr, nullptr);
    return value;
}
