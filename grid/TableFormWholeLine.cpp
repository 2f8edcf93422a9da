// Moving the selected line together with everything beyond it (the columns
// right of a vertical line, the rows below a horizontal one), the release of
// such a drag, and keeping the pointer within the range of a drag while the
// button is held.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "grid/LatticeAxis.h"
#include "grid/ToolKind.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"

#include <algorithm>

namespace {

constexpr int kMoveColumnsUndo = 0x10A0;
constexpr int kMoveRowsUndo = 0x10B0;

} // namespace

// Moving back, the line may not reach any node at or before it that is not
// its own (one at its own place beyond its ends holds it where it is), nor
// the form above it.
int CTableFormLineMoves::CanMoveWholeLineTo(const CTableForm& form, const LatticeAxis& axis, int first, int second,
                                            int position)
{
    const int at = axis.Across(form.Node(first));
    if (position >= at)
        return 1;
    int bound = -1;
    const int last = second;
    const_cast<CTableForm*>(&form)->ForEachNode([&](int index, CGridNode& n) {
        if (axis.Across(n) <= at && !form.IsOnRun(index, first, last, axis.NextDir()))
            bound = std::max(bound, int(axis.Across(n)));
    });
    if (axis.rows && form.d->m_pView)
        bound = std::max(bound, form.d->m_pView->GetPreviousFormBottom());
    return position > bound;
}

int CTableForm::MoveWholeLine(int orientation, int position, int, int)
{
    if (orientation != 0 && orientation != 1) {
        UpdateCellSizeIndicator();
        return TRUE;
    }
    if (d->m_bLinesProtected || !HasLineSelection())
        return FALSE;
    const LatticeAxis& axis = orientation ? kRowAxis : kColumnAxis;
    const int first = d->m_nLineSelFirst;
    const int second = d->m_nLineSelSecond;
    if (!IsStraightRun(first, second, axis.NextDir()))
        return FALSE;
    ClearUnitSelection(1);
    TableFormUpdateScope update(this);
    const CGridNode& start = Node(first);
    const POINT from{start.x, start.y};
    const POINT fromZoom{start.zoomX, start.zoomY};
    const int line = axis.Across(start);
    const int distance = position - line;
    if (!distance)
        return TRUE;
    if (!CTableFormAxisEdits::CanGrow(*this, axis, distance)
        || !CTableFormLineMoves::CanMoveWholeLineTo(*this, axis, first, second, position)) {
        MessageBeep(UINT(-1));
        return FALSE;
    }
    // The ends that lie inside the table may be units of structures that
    // the new shape breaks.
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    int calc = 0, unions = 0, subs = 0;
    for (const int end : {axis.Along(start) != axis.Along(tl) ? first : -1,
                          axis.Along(Node(second)) != axis.Along(br) ? second : -1}) {
        if (end < 0)
            continue;
        calc = calc || TakesPartInCalculation(end);
        unions = unions || IsNodeInUnion(end);
        subs = subs || HasSubStructMarkAt(end);
    }
    int moved = distance;
    POINT remembered = from;
    RecordUndo(orientation ? kMoveRowsUndo : kMoveColumnsUndo, &moved, &remembered, &calc, &unions, &subs);
    DropNotedStructures(calc, unions, subs);
    if (d->m_trackedPosition.x >= 0 && d->m_trackedPosition.y >= 0) {
        const int tracked = orientation ? d->m_trackedPosition.y : d->m_trackedPosition.x;
        if (tracked > line || IsOnRun(FindNodeByPosition(&d->m_trackedPosition), first, second, axis.NextDir()))
            ShiftTrackedPosition(orientation ? 0 : distance, orientation ? distance : 0);
    }
    // The following forms make room first, as the rows do when inserted.
    if (orientation && d->m_pView)
        d->m_pView->MoveFormsBelow(this, distance);
    orientation ? CTableFormAxisEdits::ShiftRowsDown(*this, from, fromZoom, position, 1)
                : CTableFormAxisEdits::ShiftColumnsRight(*this, from, fromZoom, position, 1);
    UpdateCellSizeIndicator();
    RelayoutDocumentForms();
    return TRUE;
}

int CTableForm::EndDragFeedback()
{
    ClipCursor(nullptr);
    if (!d->m_bDragInProgress)
        return 0;
    const int kind = g_nToolKind;
    CTableFormLineMoves::XorDragFeedback(*this, kind == TOOL_COLUMN_LINE ? 0 : 1, d->m_dragRect.left, d->m_dragRect.top);
    d->m_bDragInProgress = 0;
    if (!HasLineSelection())
        return 1;
    const CGridNode& start = Node(d->m_nLineSelFirst);
    if (kind == TOOL_COLUMN_LINE) {
        const int x = int(float(d->m_dragRect.left) / d->m_lattice.Zoom());
        return start.zoomX == d->m_dragRect.left ? 1 : MoveWholeLine(0, x);
    }
    if (kind == TOOL_ROW_LINE) {
        const int y = int(float(d->m_dragRect.top) / d->m_lattice.Zoom());
        return start.zoomY == d->m_dragRect.top ? 1 : MoveWholeLine(1, y);
    }
    return 1;
}

// The release of a drag of the selected line or of the active cell's side.
void CTableFormLineMoves::ReleaseLineDrag(CTableForm& form, int orientation, int position, bool whole)
{
    form.ClearUnitSelection(1);
    if (form.d->m_bCellSideDrag)
        whole ? MoveRememberedSideWithTable(form, orientation, position)
              : DragRememberedSide(form, orientation, position);
    else if (whole)
        form.MoveWholeLine(orientation, position);
    else
        form.DragGridLine(orientation, position, 1, 1);
}

// ---- confining the pointer ----------------------------------------------------------------------

int CTableForm::ConfineCursorToForm(int flags, int kind)
{
    CWnd* wnd = GetFormWnd();
    if (!wnd || !d->m_pDC || (kind != TOOL_ROW_LINE && kind != TOOL_COLUMN_LINE))
        return 0;
    const bool vertical = kind == TOOL_COLUMN_LINE;
    CRect range;
    if (HasUnitSelection()) {
        int before = 0, after = 0;
        if (!CTableFormAxisEdits::GetSelectionEdgeDragRange(*this, vertical ? 0 : 1, &before, &after))
            before = after = 0;
        const std::vector<int>& edges = vertical ? d->m_verticalEdges : d->m_horizontalEdges;
        const size_t pair = size_t(std::max(d->m_nEdgePairIndex, 0)) * 2;
        if (pair >= edges.size())
            return 0;
        const CGridNode& edge = Node(edges[pair]);
        RECT form;
        GetFormDisplayRect(&form, nullptr, nullptr);
        range = vertical ? CRect(edge.zoomX - before, form.top, edge.zoomX + after, form.bottom)
                         : CRect(form.left, edge.zoomY - before, form.right, edge.zoomY + after);
    } else {
        const bool whole = flags & MK_SHIFT;
        if (whole)
            g_bMouseDragging = 1;
        const int first = d->m_bCellSideDrag ? d->m_nCellSideFirst : d->m_nLineSelFirst;
        const int second = d->m_bCellSideDrag ? d->m_nCellSideSecond : d->m_nLineSelSecond;
        if (first < 0 || second < 0)
            return 0;
        RECT r;
        if (vertical)
            whole ? GetWholeLineRangeX(&r, 0, first, second) : GetLineRangeX(&r, 0, first, second);
        else
            whole ? GetWholeLineRangeY(&r, 0, first, second) : GetLineRangeY(&r, 0, first, second);
        range = r;
        if (!vertical && d->m_pView) {
            const int above = d->m_pView->GetPreviousFormBottom();
            if (above >= 0)
                range.top = std::max(range.top, LONG(ZoomOf(above) + 1));
        }
    }
    // As the cursor clipping takes it, the far edges lie beyond the range.
    range.NormalizeRect();
    d->m_pDC->LPtoDP(range);
    wnd->ClientToScreen(&range);
    ClipCursor(&range);
    return 1;
}
