// Scrolling aids of the record list: a long list follows a dragged thumb
// with a tip naming the row it would show, the rows moving when the thumb is
// let go; the wheel moves one row at a time.
#include "recview/RecordsetView.h"

#include "forms/ProgramTips.h"
#include "forms/TipWnd.h"
#include "platform/ui/UiConstants.h"

#include <algorithm>

namespace {

constexpr char kRowTipFormat[] = "行: %d [共%d行]";

} // namespace

CString CRecordsetView::GetScrollTipText(int row)
{
    if (!m_pRecordset)
        return CString();
    CString tip;
    tip.Format(CString::FromUtf8(kRowTipFormat).GetString(), row + 1, m_nRecordCount - m_nNewRows);
    const CString cell = GetCellText(row, m_nCurCol);
    if (!cell.IsEmpty())
        tip += "\n" + cell;
    return tip;
}

void CRecordsetView::ShowScrollTip(int row)
{
    CTipWnd* tip = GetProgramTextTip();
    if (!tip || !tip->GetSafeHwnd())
        return;
    const CString text = GetScrollTipText(row);
    tip->SetTipText(this, text, TRUE, FALSE, nullptr);
    if (!text.IsEmpty())
        tip->ShowTip(this, TRUE, FALSE, nullptr);
}

void CRecordsetView::HideScrollTip()
{
    if (CTipWnd* tip = GetProgramTextTip(); tip && tip->GetSafeHwnd() && tip->GetTipOwner() == this)
        tip->HideTip();
}

// The thumb and the ends set the position alone; the rows follow when the
// scrolling ends, so a long drag reads only the record the tip names.
void CRecordsetView::OnLargeVScroll(UINT code, UINT pos)
{
    const int rowHeight = std::max(1, m_nRowHeight);
    switch (code) {
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        const int y = std::clamp(int(ThumbPosition(SB_VERT, code, pos)), 0, std::max(0, GetScrollLimit(SB_VERT)));
        SetScrollPos(SB_VERT, y, FALSE);
        ShowScrollTip(y / rowHeight);
        return;
    }
    case SB_TOP: SetScrollPos(SB_VERT, 0, FALSE); return;
    case SB_BOTTOM: SetScrollPos(SB_VERT, GetScrollLimit(SB_VERT), FALSE); return;
    case SB_ENDSCROLL:
        HideScrollTip();
        HideDropButtons();
        Invalidate();
        return;
    default: CScrollView::OnVScroll(code, pos, nullptr);
    }
}

BOOL CRecordsetView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (m_wndCalendar.GetSafeHwnd() && m_wndCalendar.IsWindowVisible())
        return FALSE;
    if (zDelta == 0 || !m_pRecordset)
        return FALSE;
    // One row a message, however far the wheel turned.
    if (OnScrollBy(CSize(0, zDelta < 0 ? m_nRowHeight : -m_nRowHeight), TRUE))
        UpdateWindow();
    return FALSE;
}
