// Dragging the edges of the combined form's record area: the bottom edge
// changes how many lines of records show, the right edge how many records
// stand side by side, an edge between two records the gap between them.
#include "forms/CombinedForm.h"

#include "grid/FormList.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>

namespace {

constexpr int kDragVisibleRows = 6;
constexpr int kDragRecordsPerLine = 8;
constexpr int kDragRecordGap = 9;

bool IsAcrossDrag(int code) { return code == kDragRecordsPerLine || code == kDragRecordGap; }

} // namespace

int CCombinedForm::BeginAreaDrag(int x, int y)
{
    UINT stringId = 0;
    const int code = HitCodeAt(x, y, &stringId);
    // The lines of a form in design are set through its design, with undo.
    if ((code != kDragVisibleRows || !m_pRecordset) && !IsAcrossDrag(code))
        return 0;
    m_nAreaDrag = code;
    m_areaDragFrom = CPoint(x, y);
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
    if (distance != 0)
        MoveTableLine(code, distance, 0, -1, -1);
    return 1;
}

int CCombinedForm::MoveTableLine(int kind, int distance, int keep, int outerRow, int outerColumn)
{
    switch (kind) {
    case kDragVisibleRows:
        return ChangeVisibleHeight(distance);
    case kDragRecordsPerLine:
        // The records shown change: the current record is written first.
        if (m_pRecordset && !SaveRecord())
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

int CCombinedForm::ChangeVisibleHeight(int distance)
{
    if (m_pRecordset && !SaveRecord())
        return 0;
    const int oldHeight = m_nAreaHeight;
    const int oldShown = m_nVisibleRows;
    LayoutRecordRows(m_nAreaHeight + distance);
    if (m_origin.y + m_nAreaHeight >= kFormBottomLimit) {
        LayoutRecordRows(oldHeight);
        return 0;
    }
    if (m_nVisibleRows == oldShown)
        return 0;
    RelayoutRecordLines();
    if (CFormList* list = GetFormList(); list && list->GetCurrentForm() == this)
        list->MoveFormsAfterCurrent(m_pDC, m_nAreaHeight - oldHeight, 1);
    return 1;
}

void CCombinedForm::RelayoutRecordLines()
{
    LayoutRecordRows(m_nAreaHeight);
    if (m_pRecordset)
        LoadRows(GetTopRecord(), 0);
    if (m_cur.row >= m_nFirstVisibleRow + m_nVisibleRows)
        PlaceCurrentRow(m_nFirstVisibleRow + m_nVisibleRows - 1);
    PlaceActiveUnit();
    if (CWnd* wnd = GetFormWnd(); wnd && wnd->GetSafeHwnd())
        wnd->Invalidate();
    UpdateCellSizeIndicator();
}
