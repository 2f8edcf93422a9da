// Scrolling the record area row by row: making a row visible, setting the
// first visible row, and the record scroll bar beside the area (without a
// database it walks the rows themselves).
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/UnitTipWindow.h"
#include "grid/FormHostView.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>

namespace {

// The rows' heights from a position on, for count rows.
int HeightOfRows(const CRegularForm& form, POSITION block, int offset, int count)
{
    // Walks forward from the offset-th row of the given block. A block's first row has its own
    // height and its further rows share the record row height. In a block with 2 further rows,
    // offset 1 and count 3 add two record row heights and then the next block's own height. The
    // walk ends early when the blocks run out.
    const CPtrList* rows = form.GetRows();
    int height = 0;
    while (block && count-- > 0) {
        const CUnitArray* b = form.BlockAt(block);
        height += offset == 0 ? b->GetHeight() : form.GetRecordRowHeight();
        if (++offset > b->GetFurtherRows()) {
            offset = 0;
            rows->GetNext(block);
        }
    }
    return height;
}

} // namespace

void CRegularForm::ScrollArea(int dx, int dy, const RECT& scroll, const RECT* clip, int erase)
{
    CWnd* wnd = GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    // Copies are converted, since the window scrolls in device units while the callers pass
    // logical rectangles. Without a clip the scrolled rectangle also bounds the drawing.
    CRect s(scroll), c(clip ? *clip : scroll);
    if (GetDC()) {
        GetDC()->LPtoDP(&s);
        GetDC()->LPtoDP(&c);
    }
    wnd->ScrollWindowEx(dx, dy, &s, &c, nullptr, nullptr, SW_INVALIDATE | (erase ? SW_ERASE : 0));
}

// Moves the top position, then brings everything that depends on it into line: picture, selection
// rectangle, editing unit and scroll bar. Those steps read the new top, so they must stay behind
// its assignment.
void CRegularForm::SetFirstVisibleRow(int row)
{
    // The clamp needs a row limit of at least 1, which loading a form enforces. With a limit of
    // 50, row 80 becomes row 49.
    row = std::clamp(row, 0, rd->m_nRowLimit - 1);
    if (row == rd->m_rows.Top().row)
        return;
    // A copy is kept because Top() is overwritten below, while the scroll direction still depends
    // on the old row.
    const RowPosition old = rd->m_rows.Top();
    RowPosition next = rd->m_rows.Top();
    StepPosition(next, row - rd->m_rows.Top().row);
    if (next.row == rd->m_rows.Top().row)
        return;
    // Measured from the upper of the two tops in either direction: going from row 3 to 7, or back
    // from 7 to 3, both add up rows 3 to 6.
    const int distance = next.row > old.row ? HeightOfRows(*this, old.block, old.offset, next.row - old.row)
                                            : HeightOfRows(*this, next.block, next.offset, old.row - next.row);
    rd->m_rows.Top() = next;
    const CRect area = GetRecordAreaBounds();
    // A shown highlight lies where the rows were: the area is drawn again whole.
    if (distance < rd->m_nAreaHeight && !rd->m_bSelection) {
        // Rows further down move the picture up, hence the negative distance. Scrolling pays only
        // while part of the old picture stays inside the area; otherwise all of it is redrawn.
        ScrollArea(0, next.row > old.row ? -distance : distance, area, &area, 1);
        InvalidateBorderStrips();
    } else {
        InvalidateLogical(GetRecordAreaOuterBounds());
    }
    // The rectangle is kept in view coordinates, so the same cells now lie elsewhere.
    if (rd->m_bSelection)
        rd->m_rcSelection = GetCellsRect(rd->m_nSelAnchorRow, rd->m_nSelAnchorCol, rd->m_nSelEndRow, rd->m_nSelEndCol);
    // When the rows end above the bottom of the area, runOut is where they end, and the strip
    // below them is drawn again.
    int crossing = 0, runOut = -1;
    GetRowsThatFit(&crossing, &runOut);
    if (runOut >= 0)
        InvalidateLogical(CRect(area.left, runOut, area.right, area.bottom));
    MoveUnitToCurrentCell();
    UpdateRecordScrollBar();
}

// Returns 1 after asking for a new first row and 0 when the row is already wholly in view. A row
// above the top becomes the first row; a row below moves up only as far as needed to fit.
int CRegularForm::MakeRowVisible(int row, int redraw)
{
    (void)redraw;
    if (rd->m_rows.Top().offset < 0 || !rd->m_rows.Top().block)
        return 0;
    row = std::clamp(row, 0, rd->m_nRowLimit - 1);
    if (row == rd->m_rows.Top().row)
        return 0;
    if (row < rd->m_rows.Top().row) {
        SetFirstVisibleRow(row);
        return 1;
    }
    // With top row 10, a fit of 5 and the last row crossing the bottom, rows 10 to 13 count as
    // visible, and asking for row 14 scrolls.
    const int fit = GetRowsThatFit();
    int crossing = 0;
    GetRowsThatFit(&crossing);
    // A row crossing the bottom is only partly seen: it does not fit yet.
    const int whole = crossing ? fit - 1 : fit;
    if (row - rd->m_rows.Top().row < whole)
        return 0;
    // Up from the row while the rows from there to it keep within the area.
    RowPosition at = rd->m_rows.Top();
    StepPosition(at, row - rd->m_rows.Top().row);
    // With a room of 100 and rows 30 high, a walk up from row 20 takes rows 20, 19 and 18 (90
    // used); row 17 would make 120, so row 18 becomes the first.
    const int room = rd->m_nAreaHeight + GetBottomReserve();
    int used = 0;
    RowPosition first = at;
    for (RowPosition p = at; p.row >= 0;) {
        // The used > 0 test below lets the wanted row through even if it alone is higher than the
        // room, so it can still become the first row.
        const int h = p.offset == 0 ? BlockAt(p.block)->GetHeight() : rd->m_nRowHeight;
        if (used + h > room && used > 0)
            break;
        used += h;
        first = p;
        if (p.row == 0)
            break;
        StepPosition(p, -1);
    }
    SetFirstVisibleRow(first.row);
    return 1;
}

CScrollBar* CRegularForm::GetRecordBar() const
{
    // Bar 1 belongs to a subform and bar 0 to the main form. The result is null without a view, so
    // callers test it.
    return GetView() ? GetView()->GetRecordScrollBar(rd->m_bSubForm ? 1 : 0) : nullptr;
}

CRect CRegularForm::GetRecordScrollBarRect() const
{
    const int s = GetSystemMetrics(SM_CXVSCROLL);
    int x = GetOrigin().x + GetRecordAreaWidth();
    CWnd* wnd = GetFormWnd();
    if (wnd && wnd->GetSafeHwnd()) {
        // The client rectangle is converted to logical units before it is compared with the form's
        // own coordinates. A bar that would stick out is pulled back over the area: with the area
        // ending at 500, a bar 17 wide and the client ending at 510, it starts at 493.
        CRect client;
        wnd->GetClientRect(&client);
        if (GetDC())
            GetDC()->DPtoLP(&client);
        if (x + s > client.right)
            x = client.right - s;
    }
    return CRect(x, GetOrigin().y, x + s, GetOrigin().y + rd->m_nAreaHeight);
}

int CRegularForm::IsPointOnScrollStrip(int x, int y) const
{
    const int s = GetSystemMetrics(SM_CXVSCROLL);
    const int right = GetOrigin().x + GetRecordAreaWidth();
    if (y < GetOrigin().y || y >= GetOrigin().y + rd->m_nAreaHeight)
        return 0;
    // With a bar 17 wide beside an area ending at 500, x from 504 to 516 hits the strip. A bar
    // pulled in over the area counts over its full width.
    const CRect bar = GetRecordScrollBarRect();
    // Beside the area the strip starts a quarter bar away from the edge.
    if (bar.left == right)
        return x >= right + s / 4 && x < right + s;
    return x >= bar.left && x < bar.right;
}

void CRegularForm::ShowRecordScrollBar(int show)
{
    CScrollBar* bar = GetRecordBar();
    // The wish is stored even when no bar window exists yet.
    rd->m_bScrollBarShown = show ? 1 : 0;
    if (!bar || !bar->GetSafeHwnd())
        return;
    // Place, enabled state and range are set before the window is shown, so it doesn't appear with
    // old values.
    if (show) {
        CRect rect = GetRecordScrollBarRect();
        if (GetDC())
            GetDC()->LPtoDP(&rect);
        bar->MoveWindow(&rect);
        bar->EnableWindow(!IsIndexOrderMode());
        UpdateRecordScrollBar();
    }
    bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CRegularForm::UpdateRecordScrollBar()
{
    CScrollBar* bar = GetRecordBar();
    if (!bar || !bar->GetSafeHwnd() || !rd->m_rows.List())
        return;
    if (IsBoundToDatabase() && rd->m_pRecordset) {
        UpdateBoundScrollBar(bar);
        return;
    }
    const int fit = GetRowsThatFit();
    // The scale reaches one past the start of the last block; that block's further rows, which run
    // on to the row limit, do not stretch it. With a fit of 10, the last block starting at row 24
    // and the current row 3, the maximum is 25.
    POSITION last = rd->m_rows.List()->GetTailPosition();
    const int lastStart = last ? BlockStartRow(last) : 0;
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    info.nMin = 0;
    info.nPage = UINT(fit);
    info.nPos = rd->m_rows.Top().row;
    info.nMax = std::max({fit, lastStart + 1, rd->m_rows.Cur().row});
    bar->SetScrollInfo(&info, TRUE);
}

// Line steps move the rows at once. Paging, the ends and the thumb only move the bar's thumb; the
// rows follow at SB_ENDSCROLL, which reads the thumb's position back.
int CRegularForm::OnRecordScroll(UINT code, UINT pos, CScrollBar* bar, int fromWheel)
{
    if (IsBoundToDatabase())
        return rd->m_pRecordset ? OnBoundRecordScroll(code, pos, bar, fromWheel) : 0;
    if (!bar)
        bar = GetRecordBar();
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    if (!bar || !bar->GetScrollInfo(&info)) {
        // No bar to keep the position: the rows themselves are the scale.
        info.nMin = 0;
        info.nMax = std::max(GetRowsThatFit(), rd->m_rows.Cur().row);
        info.nPage = UINT(GetRowsThatFit());
        info.nPos = rd->m_rows.Top().row;
    }
    const int fit = GetRowsThatFit();
    int position = info.nPos;
    auto place = [&](int p) {
        if (bar)
            bar->SetScrollPos(p);
    };
    switch (code) {
    case SB_LINEUP:
        position = std::max(info.nMin, position - 1);
        place(position);
        SetFirstVisibleRow(position);
        break;
    case SB_LINEDOWN:
        if (rd->m_rows.Top().row + fit < CountRows()) {
            // A scroll bar's thumb goes no further than the maximum less the page plus one: 16 for
            // a maximum of 25 and a page of 10.
            position = std::min(position + 1, info.nMax - int(info.nPage) + 1);
            place(position);
            SetFirstVisibleRow(position);
        }
        break;
    case SB_PAGEUP:
        place(std::max(info.nMin, position - fit));
        break;
    case SB_PAGEDOWN:
        place(position + fit);
        break;
    case SB_TOP:
        place(info.nMin);
        MessageBeep(MB_ICONWARNING);
        break;
    case SB_BOTTOM:
        place(info.nMax);
        MessageBeep(MB_ICONWARNING);
        break;
    case SB_ENDSCROLL:
        if (IUnitTipWindow* tip = GetUnitTipWindow())
            tip->HideTip();
        // Windows sends this code when the user lets go, so a drag changes the rows once, at its
        // end.
        SetFirstVisibleRow(bar ? bar->GetScrollPos() : position);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        place(int(pos));
        // While the thumb is dragged the rows stand still, so the tip tells which row it points
        // to, counted from one: position 4 shows as 5.
        if (IUnitTipWindow* tip = GetUnitTipWindow(); tip && code == SB_THUMBTRACK) {
            CString text;
            text.Format("%s%d ", CString::FromUtf8(" 行：").GetString(), int(pos) + 1);
            POINT at{};
            GetCursorPos(&at);
            tip->ShowTip(text, at);
        }
        break;
    }
    default:
        break;
    }
    return 1;
}
