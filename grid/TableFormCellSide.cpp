// Moving a table line by a typed distance or by the side of the active cell
// the mouse took, and the ranges within which such a line may move: alone,
// between the crossings that bound it, or with the table beyond it, as far
// as the view reaches.
#include "grid/TableForm_p.h"

#include "grid/LatticeAxis.h"
#include "grid/ToolKind.h"

#include <algorithm>

RECT* CTableFormLineMoves::LineRange(CTableForm& form, const LatticeAxis& axis, RECT* out, int useSelection, int first,
                                     int second, bool whole)
{
    const BYTE savedState = form.d->m_nLineSelState;
    const int savedFirst = form.d->m_nLineSelFirst;
    const int savedSecond = form.d->m_nLineSelSecond;
    const BYTE savedKind = g_nToolKind;
    auto restore = [&] {
        form.d->m_nLineSelState = savedState;
        form.d->m_nLineSelFirst = savedFirst;
        form.d->m_nLineSelSecond = savedSecond;
        g_nToolKind = savedKind;
    };
    if (!useSelection) {
        form.d->m_nLineSelFirst = first;
        form.d->m_nLineSelSecond = second;
        form.d->m_nLineSelState = 2;
    }
    if (!form.HasLineSelection() || !form.IsStraightRun(form.d->m_nLineSelFirst, form.d->m_nLineSelSecond, axis.NextDir())) {
        restore();
        *out = form.d->m_moveRange;
        return out;
    }
    const int f = form.d->m_nLineSelFirst;
    const int s = form.d->m_nLineSelSecond;
    g_nToolKind = axis.rows ? TOOL_ROW_LINE : TOOL_COLUMN_LINE;
    const bool movable = form.IsSelectedLineMovable();
    if (whole && !movable) {
        restore();
        *out = form.d->m_moveRange;
        return out;
    }
    RECT range;
    if (!whole) {
        LineDragRange(form, axis, f, s, 0, &range);
        if (!movable) {
            const CGridNode& a = form.Node(f);
            range = RECT{a.zoomX, a.zoomY, a.zoomX, a.zoomY};
        }
    } else {
        LineDragRange(form, axis, f, s, 1, &range);
        LONG& lo = axis.rows ? range.top : range.left;
        LONG& hi = axis.rows ? range.bottom : range.right;
        // Every node at or before the line that is not its own holds it back
        // (the line's continuation beyond its ends among them); forward the
        // table follows, as far as the view goes.
        const CRect view = GetViewRectLogical(form);
        hi = axis.rows ? view.bottom : view.right;
        const int at = axis.ZoomAcross(form.Node(f));
        form.ForEachNode([&](int index, CGridNode& n) {
            if (axis.ZoomAcross(n) <= at && !form.IsOnRun(index, f, s, axis.NextDir()))
                lo = std::max(lo, LONG(axis.ZoomAcross(n)));
        });
    }
    restore();
    form.d->m_moveRange = range;
    *out = range;
    return out;
}

RECT* CTableForm::GetWholeLineRangeX(RECT* out, int useSelection, int first, int second)
{
    return CTableFormLineMoves::LineRange(*this, kColumnAxis, out, useSelection, first, second, true);
}

RECT* CTableForm::GetWholeLineRangeY(RECT* out, int useSelection, int first, int second)
{
    return CTableFormLineMoves::LineRange(*this, kRowAxis, out, useSelection, first, second, true);
}

RECT* CTableForm::GetLineRangeX(RECT* out, int useSelection, int first, int second)
{
    return CTableFormLineMoves::LineRange(*this, kColumnAxis, out, useSelection, first, second, false);
}

RECT* CTableForm::GetLineRangeY(RECT* out, int useSelection, int first, int second)
{
    return CTableFormLineMoves::LineRange(*this, kRowAxis, out, useSelection, first, second, false);
}

// The line from first to second becomes the selected line and moves; the
// selection stays on it (its ends may be other nodes now).
int CTableFormLineMoves::MoveLineBetween(CTableForm& form, int first, int second, int orientation, int position,
                                         int withTable)
{
    form.SelectLine(first, second);
    return withTable ? form.MoveWholeLine(orientation, position, 0, 0)
                     : form.DragGridLine(orientation, position, 1, 1, nullptr, nullptr);
}

void CTableForm::MoveActiveCellSide(int side, int direction, int distance, int withTable)
{
    if (distance <= 0 || side < 0 || side > 4 || direction < 0 || direction > 3)
        return;
    int first = -1, second = -1;
    if (side == 0) {
        if (!HasLineSelection())
            return;
        first = d->m_nLineSelFirst;
        second = d->m_nLineSelSecond;
    } else {
        RECT rc;
        int c[4];
        if (d->m_nActiveNode < 0 || !GetCellRectFromTopLeft(d->m_nActiveNode, &rc, c))
            return;
        // left, right, top, bottom: the corners (TL, TR, BR, BL) at its ends
        static const int kEnds[4][2] = {{0, 3}, {1, 2}, {0, 1}, {3, 2}};
        first = c[kEnds[side - 1][0]];
        second = c[kEnds[side - 1][1]];
    }
    const int orientation = direction < 2 ? 0 : 1;
    const CGridNode& start = Node(first);
    const int from = orientation ? start.y : start.x;
    const int position = direction % 2 ? from + distance : from - distance;
    ClearUnitSelection(1);
    const BYTE savedState = d->m_nLineSelState;
    const int savedFirst = d->m_nLineSelFirst;
    const int savedSecond = d->m_nLineSelSecond;
    const int result = CTableFormLineMoves::MoveLineBetween(*this, first, second, orientation, position, withTable);
    if (!result)
        CTableFormLineMoves::RedrawLineSelectionMarks(*this);
    if (side == 0)
        return;
    // The selection the move borrowed goes back, if its ends are still a line.
    auto live = [this](int n) { return n >= 0 && n < int(d->m_lattice.SlotCount()) && Node(n).inUse == 1; };
    const bool intact = savedState == 2 && live(savedFirst) && live(savedSecond)
        && (IsStraightRun(savedFirst, savedSecond, DIR_DOWN) || IsStraightRun(savedFirst, savedSecond, DIR_RIGHT));
    d->m_nLineSelFirst = intact ? savedFirst : -1;
    d->m_nLineSelSecond = intact ? savedSecond : -1;
    d->m_nLineSelState = intact ? 2 : 0;
}

int CTableFormLineMoves::MoveRememberedSideWithTable(CTableForm& form, int orientation, int position)
{
    RedrawLineSelectionMarks(form);
    const int result =
        MoveLineBetween(form, form.d->m_nCellSideFirst, form.d->m_nCellSideSecond, orientation, position, 1);
    RedrawLineSelectionMarks(form);
    return result;
}

int CTableFormLineMoves::DragRememberedSide(CTableForm& form, int orientation, int position)
{
    RedrawLineSelectionMarks(form);
    const int result =
        MoveLineBetween(form, form.d->m_nCellSideFirst, form.d->m_nCellSideSecond, orientation, position, 0);
    RedrawLineSelectionMarks(form);
    return result;
}

RECT CTableFormLineMoves::GetRememberedSideRangeX(CTableForm& form)
{
    RECT r{};
    form.GetWholeLineRangeX(&r, 0, form.d->m_nCellSideFirst, form.d->m_nCellSideSecond);
    return r;
}

RECT CTableFormLineMoves::GetRememberedSideRangeY(CTableForm& form)
{
    RECT r{};
    form.GetWholeLineRangeY(&r, 0, form.d->m_nCellSideFirst, form.d->m_nCellSideSecond);
    return r;
}
