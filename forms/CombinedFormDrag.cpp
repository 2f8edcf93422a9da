// Dragging the edges of the combined form's record area: the top edge moves
// the form and the forms below it up or down, the left edge moves it across,
// the bottom edge changes how many lines of records show, a line between
// two record lines their spacing, the right edge how many records stand
// side by side, an edge between two records the gap between them.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "grid/FormList.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>

namespace {

constexpr int kDragMoveDown = 5;
constexpr int kDragVisibleRows = 6;
constexpr int kDragMoveAcross = 7;
constexpr int kDragRecordsPerLine = 8;
constexpr int kDragRecordGap = 9;
constexpr int kDragRowSpacing = 10;
// A table moved across to the right stops with its left edge here.
constexpr int kFarthestLeft = 640;

bool IsAcrossDrag(int code)
{
    return code == kDragMoveAcross || code == kDragRecordsPerLine || code == kDragRecordGap;
}

} // namespace

int CCombinedForm::BeginAreaDrag(int x, int y)
{
    UINT stringId = 0;
    const int code = HitCodeAt(x, y, &stringId);
    if (code < kDragMoveDown || code > kDragRowSpacing)
        return 0;
    m_nAreaDrag = code;
    m_areaDragFrom = CPoint(x, y);
    // The spacing line dragged is the k-th below the area's top.
    m_nAreaDragLine = rd->m_nRowHeight > 0 ? std::max(1, (y - GetOrigin().y + rd->m_nRowHeight / 2) / rd->m_nRowHeight) : 1;
    DrawDragLine(IsAcrossDrag(code) ? kLineColumnRight : kLineAreaBottom, x, y);
    return 1;
}

int CCombinedForm::FollowAreaDrag(int x, int y)
{
    DrawDragLine(IsAcrossDrag(m_nAreaDrag) ? kLineColumnRight : kLineAreaBottom, x, y);
    return 1;
}

int CCombinedForm::EndAreaDrag(int x, int y)
{
    EraseDragLine();
    const int code = m_nAreaDrag;
    m_nAreaDrag = -1;
    const int distance = IsAcrossDrag(code) ? x - m_areaDragFrom.x : y - m_areaDragFrom.y;
    if (distance == 0)
        return 1;
    if (code == kDragRowSpacing)
        ChangeRowSpacing(m_nSpacing + distance / m_nAreaDragLine);
    else
        MoveTableLine(code, distance, 0, -1, -1);
    return 1;
}

int CCombinedForm::MoveTableLine(int kind, int distance, int keep, int outerRow, int outerColumn)
{
    switch (kind) {
    case kDragMoveDown:
        // Never above the window's top: the forms below move along.
        distance = std::max(distance, -GetOrigin().y);
        return distance != 0 && CRegularForm::MoveTableLine(kind, distance, keep, outerRow, outerColumn);
    case kDragVisibleRows:
        return ChangeVisibleHeight(distance);
    case kDragMoveAcross:
        return MoveAcross(distance);
    case kDragRecordsPerLine:
        // The records shown change: the current record is written first.
        if (rd->m_pRecordset && !SaveRecord())
            return 0;
        if (!AdjustRecordsPerLine(distance))
            return 0;
        RelayoutRecordLines();
        return 1;
    case kDragRecordGap: {
        const int old = GetRecordGap();
        SetRecordGap(old + distance);
        if (GetRecordGap() == old)
            return 0;
        RelayoutRecordLines();
        return 1;
    }
    default:
        return CRegularForm::MoveTableLine(kind, distance, keep, outerRow, outerColumn);
    }
}

int CCombinedForm::MoveAcross(int distance)
{
    int d = std::max(distance, -GetOrigin().x);
    if (d > 0)
        d = std::min(d, kFarthestLeft - GetOrigin().x);
    if (d == 0 || !RecordLineMove(kDragMoveAcross, d))
        return 0;
    OffsetForm(POINT{d, 0});
    RedrawAfterSizeChange();
    if (CWnd* wnd = GetFormWnd(); wnd && wnd->GetSafeHwnd())
        wnd->Invalidate();
    return 1;
}

int CCombinedForm::ChangeRowSpacing(int pixels)
{
    pixels = std::clamp(pixels, 0, kMaxRowSpacing);
    if (!IsLaidOut() || pixels == m_nSpacing)
        return 0;
    if (rd->m_pRecordset && !SaveRecord())
        return 0;
    const int oldHeight = rd->m_nAreaHeight;
    SetRowSpacing(pixels, 1);
    if (m_nSpacing != pixels)
        return 0;
    RelayoutRecordLines();
    if (CFormList* list = GetFormList(); list && list->GetCurrentForm() == this && rd->m_nAreaHeight != oldHeight)
        list->MoveFormsAfterCurrent(GetDC(), rd->m_nAreaHeight - oldHeight, 1);
    return 1;
}

int CCombinedForm::ChangeVisibleHeight(int distance)
{
    if (rd->m_pRecordset && !SaveRecord())
        return 0;
    const int oldHeight = rd->m_nAreaHeight;
    const int oldShown = rd->m_nVisibleRows;
    LayoutRecordRows(rd->m_nAreaHeight + distance);
    if (GetOrigin().y + rd->m_nAreaHeight >= kFormBottomLimit) {
        LayoutRecordRows(oldHeight);
        return 0;
    }
    if (rd->m_nVisibleRows == oldShown)
        return 0;
    // Undone by the height it really changed, whole rows.
    if (!RecordLineMove(kDragVisibleRows, rd->m_nAreaHeight - oldHeight)) {
        LayoutRecordRows(oldHeight);
        return 0;
    }
    RelayoutRecordLines();
    if (CFormList* list = GetFormList(); list && list->GetCurrentForm() == this)
        list->MoveFormsAfterCurrent(GetDC(), rd->m_nAreaHeight - oldHeight, 1);
    return 1;
}

void CCombinedForm::RelayoutRecordLines()
{
    LayoutRecordRows(rd->m_nAreaHeight);
    if (rd->m_pRecordset)
        LoadRows(GetTopRecord(), 0);
    if (rd->m_rows.Cur().row >= m_nFirstVisibleRow + rd->m_nVisibleRows)
        PlaceCurrentRow(m_nFirstVisibleRow + rd->m_nVisibleRows - 1);
    PlaceActiveUnit();
    if (CWnd* wnd = GetFormWnd(); wnd && wnd->GetSafeHwnd())
        wnd->Invalidate();
    UpdateCellSizeIndicator();
}
