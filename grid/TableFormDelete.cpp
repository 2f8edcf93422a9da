// Deleting the column (row) beside the selected line, deleting the selected
// line itself so that the cells on both sides merge, and merging the active
// unit with its neighbour. Rows and columns share one routine through their
// axis; the lattice surgery under them is DeleteLineSeg and
// MakeRightGridLikeLeft (MakeGridBellowLikeAbove for rows).
#include "grid/TableForm.h"

#include "grid/LatticeAxis.h"
#include "platform/core/MessageBox.h"
#include "units/Unit.h"

#include <vector>

namespace {

constexpr int kDeleteColumnUndo = 0x1150;
constexpr int kDeleteRowUndo = 0x1170;
constexpr int kDeleteVerticalLineUndo = 0x1190;
constexpr int kDeleteHorizontalLineUndo = 0x1180;

} // namespace

int CTableForm::IsSelectedLineVertical() const
{
    return HasLineSelection() && Node(m_nLineSelFirst).x == Node(m_nLineSelSecond).x;
}

int CTableForm::IsSelectedLineHorizontal() const
{
    return HasLineSelection() && Node(m_nLineSelFirst).y == Node(m_nLineSelSecond).y;
}

// ---- permission tests -----------------------------------------------------------------------

// The strip between the selected (whole) line and its neighbour line on one
// side may go when the neighbour line runs whole from one neighbour of the
// ends to the other, no other node lies in the strip, and the lattice beyond
// keeps its crossings.
int CTableForm::CanDeleteStrip(const LatticeAxis& axis, bool before)
{
    const int s = m_nLineSelFirst;
    const int e = m_nLineSelSecond;
    if (!HasLineSelection() || !IsStraightRun(s, e, axis.NextDir()) || !IsWholeLine(axis, s, e))
        return 0;
    auto beyond = [&](int n) { return before ? axis.Before(Node(n)) : axis.After(Node(n)); };
    auto behind = [&](int n) { return before ? axis.After(Node(n)) : axis.Before(Node(n)); };
    const int ns = beyond(s);
    const int ne = beyond(e);
    if (ns < 0 || ne < 0 || !IsStraightRun(ns, ne, axis.NextDir()) || !IsWholeLine(axis, ns, ne))
        return 0;
    if ((behind(s) < 0 || behind(e) < 0) && (beyond(ns) < 0 || beyond(ne) < 0))
        return 0;
    const CGridNode& tl = Node(m_nTopLeftNode);
    const CGridNode& br = Node(m_nBottomRightNode);
    const int neighbour = axis.Across(Node(ns));
    if (neighbour == axis.Across(before ? tl : br)) {
        if (axis.Along(Node(ns)) != axis.Along(tl) || axis.Along(Node(ne)) != axis.Along(br))
            return 0;
    } else if (before && (beyond(ns) < 0 || beyond(ne) < 0)) {
        return 0;
    }
    const int line = axis.Across(Node(s));
    const int lo = before ? neighbour : line;
    const int hi = before ? line : neighbour;
    int stray = 0;
    ForEachNode([&](int index, CGridNode& n) {
        if (stray || axis.Across(n) <= lo || axis.Across(n) > hi)
            return;
        stray = before ? !IsOnRun(index, s, e, axis.NextDir()) : !IsOnRun(index, ns, ne, axis.NextDir());
    });
    return !stray;
}

int CTableForm::CanDeleteLeftColumn() { return !m_bLinesProtected && CanDeleteStrip(kColumnAxis, true); }
int CTableForm::CanDeleteRightColumn() { return !m_bLinesProtected && CanDeleteStrip(kColumnAxis, false); }
int CTableForm::CanDeleteRowAbove() { return !m_bLinesProtected && CanDeleteStrip(kRowAxis, true); }
int CTableForm::CanDeleteRowBelow() { return !m_bLinesProtected && CanDeleteStrip(kRowAxis, false); }

int CTableForm::CanDeleteSelectedLine()
{
    if (!HasLineSelection())
        return 0;
    const LatticeAxis& axis = IsSelectedLineHorizontal() ? kRowAxis : kColumnAxis;
    if (!IsStraightRun(m_nLineSelFirst, m_nLineSelSecond, axis.NextDir()))
        return 0;
    for (int n = m_nLineSelFirst; n >= 0; n = axis.Next(Node(n))) {
        if (axis.Before(Node(n)) < 0 || axis.After(Node(n)) < 0)
            return 0;
        if (n == m_nLineSelSecond)
            break;
    }
    return 1;
}

// ---- the lattice surgery -------------------------------------------------------------------

int CTableForm::DeleteLineSeg(int a, int b)
{
    const bool vertical = Node(a).x == Node(b).x;
    if (!vertical && Node(a).y != Node(b).y)
        return MessageBoxTextAndRepaint("Error in DeleteLineSeg()!", MB_OK);
    const LatticeAxis& axis = vertical ? kColumnAxis : kRowAxis;
    // The cell after the line merges into the one before it: the activation
    // goes to that cell's corner.
    auto leaveLine = [&](int n) {
        if (n != m_nActiveNode)
            return;
        for (int m = axis.Before(Node(n)); m >= 0; m = axis.Before(Node(m)))
            if (axis.Next(Node(m)) >= 0) {
                SetActive(m, 1);
                return;
            }
    };
    auto dropFromCrossing = [&](int n) {
        vertical ? UnlinkHorizontallyAndFree(n) : UnlinkVerticallyAndFree(n);
    };
    std::vector<int> inner;
    for (int n = axis.Next(Node(a)); n >= 0 && n != b; n = axis.Next(Node(n)))
        inner.push_back(n);
    leaveLine(a);
    if (axis.Prev(Node(a)) < 0)
        dropFromCrossing(a);
    else
        axis.Next(Node(a)) = -1;
    if (axis.Next(Node(b)) < 0)
        dropFromCrossing(b);
    else
        axis.Prev(Node(b)) = -1;
    for (const int n : inner) {
        leaveLine(n);
        dropFromCrossing(n);
    }
    return -1;
}

// The neighbour line after the selected one takes over the crossings the
// selected line has towards the cells before it, so that it can take the
// selected line's place.
void CTableForm::MakeAfterLineLikeBefore(const LatticeAxis& axis)
{
    const int s = m_nLineSelFirst;
    const int e = m_nLineSelSecond;
    const char* error = axis.rows ? "Error in function MakeGridBellowLikeAbove()!"
                                  : "Error in function MakeRightGridLikeLeft()!";
    int r = axis.After(Node(s));
    for (int n = axis.Next(Node(s)); n >= 0 && n != e;) {
        const int next = axis.Next(Node(n));
        const int before = axis.Before(Node(n));
        const int after = axis.After(Node(n));
        if (before < 0 && after >= 0) {
            // A line that only crosses the strip goes with it.
            if (axis.After(Node(after)) < 0)
                axis.rows ? UnlinkHorizontallyAndFree(after) : UnlinkVerticallyAndFree(after);
            else
                axis.Before(Node(after)) = -1;
            axis.rows ? UnlinkHorizontallyAndFree(n) : UnlinkVerticallyAndFree(n);
        } else if (before < 0) {
            MessageBoxTextAndRepaint(error, MB_OK);
        } else {
            if (after < 0) {
                // The line from before goes on to the neighbour line.
                const int along = axis.Along(Node(n));
                while (r >= 0 && axis.Next(Node(r)) >= 0 && axis.Along(Node(axis.Next(Node(r)))) <= along)
                    r = axis.Next(Node(r));
                int target = r;
                if (r < 0 || axis.Along(Node(r)) != along) {
                    target = NewNodeLike(r);
                    CGridNode& t = Node(target);
                    (axis.rows ? t.x : t.y) = along;
                    (axis.rows ? t.zoomX : t.zoomY) = axis.ZoomAlong(Node(n));
                    const int below = axis.Next(Node(r));
                    axis.rows ? LinkRight(r, target) : LinkDown(r, target);
                    axis.rows ? LinkRight(target, below) : LinkDown(target, below);
                    axis.LineStyle(t) = axis.LineStyle(Node(r));
                    r = target;
                }
                axis.rows ? LinkDown(n, target) : LinkRight(n, target);
            }
            if (axis.CrossStyle(Node(n)).IsDifferent(axis.CrossStyle(Node(before))))
                axis.CrossStyle(Node(n)) = axis.CrossStyle(Node(before));
        }
        n = next;
    }
}

void CTableForm::MakeRightGridLikeLeft() { MakeAfterLineLikeBefore(kColumnAxis); }
void CTableForm::MakeGridBellowLikeAbove() { MakeAfterLineLikeBefore(kRowAxis); }

void CTableForm::RemoveUnitsAfterLine(const LatticeAxis& axis)
{
    const int s = m_nLineSelFirst;
    const int e = m_nLineSelSecond;
    if (!HasLineSelection())
        return;
    const bool onEdge = axis.Across(Node(s)) == axis.Across(Node(m_nTopLeftNode));
    // A cell outside the strip to activate instead of the one at n.
    auto refuge = [&](int n) {
        if (onEdge) {
            for (int m = axis.After(Node(n)); m >= 0; m = axis.Prev(Node(m)))
                if (axis.After(Node(m)) >= 0 && axis.Next(Node(m)) >= 0)
                    return m;
            return -1;
        }
        int m = n;
        while (m >= 0 && axis.Before(Node(m)) < 0)
            m = axis.Prev(Node(m));
        for (m = m >= 0 ? axis.Before(Node(m)) : -1; m >= 0; m = axis.Before(Node(m)))
            if (axis.Next(Node(m)) >= 0)
                return m;
        return -1;
    };
    // The end node's cell lies beyond the line's end, not beside it.
    for (int n = s; n >= 0 && n != e; n = axis.Next(Node(n))) {
        if (axis.After(Node(n)) < 0)
            continue;
        if (n == m_nActiveNode)
            if (const int m = refuge(n); m >= 0 && Node(m).holdsUnit)
                SetActive(m, 1);
        if (Node(n).holdsUnit)
            DeleteCellUnit(n);
    }
}

void CTableForm::RemoveUnitsRightOfLine() { RemoveUnitsAfterLine(kColumnAxis); }
void CTableForm::RemoveUnitsBelowLine() { RemoveUnitsAfterLine(kRowAxis); }

// ---- deleting a column or row -----------------------------------------------------------------

int CTableForm::DeleteStripAfter(const LatticeAxis& axis)
{
    UpdateScope update(this);
    const int s = m_nLineSelFirst;
    const int e = m_nLineSelSecond;
    int calc = 0, unions = 0, subs = 0;
    NoteRunInvolvement(s, e, axis.NextDir(), &calc, &unions, &subs);
    RecordUndo(axis.rows ? kDeleteRowUndo : kDeleteColumnUndo, &calc, &unions, &subs);
    DropNotedStructures(calc, unions, subs);
    const bool startWasTopLeft = s == m_nTopLeftNode;
    const bool bottomRightBeyond = axis.After(Node(e)) == m_nBottomRightNode;

    const int line = axis.Across(Node(s));
    const int ns = axis.After(Node(s));
    const int ne = axis.After(Node(e));
    if (m_trackedPosition.x >= 0 && m_trackedPosition.y >= 0) {
        const int tracked = axis.rows ? m_trackedPosition.y : m_trackedPosition.x;
        const int width = NeighbourStripSize(axis, s, false);
        if (tracked == line)
            m_trackedPosition = CPoint(-1, -1);
        else if (tracked > line)
            ShiftTrackedPosition(axis.rows ? 0 : -width, axis.rows ? -width : 0);
    }
    const POINT neighbour{Node(ns).x, Node(ns).y};
    const POINT neighbourZoom{Node(ns).zoomX, Node(ns).zoomY};

    RemoveUnitsAfterLine(axis);
    MakeAfterLineLikeBefore(axis);
    SelectLine(ns, ne);
    DeleteLineSeg(s, e);
    ShiftBeyondLine(axis, neighbour, neighbourZoom, line, 1);
    if (startWasTopLeft)
        m_nTopLeftNode = m_nLineSelFirst;
    if (bottomRightBeyond)
        m_nBottomRightNode = m_nLineSelSecond;
    RedrawLineWithCrossings(m_nLineSelFirst, m_nLineSelSecond, 2);
    RefitUnitsOnLineSide(axis.rows ? 1 : 0);
    RefitUnitsOnLineSide(axis.rows ? 3 : 2);
    KeepActiveUnit();
    UpdateCellSizeIndicator();
    RelayoutDocumentForms();
    return 1;
}

int CTableForm::DeleteStripBefore(const LatticeAxis& axis)
{
    const int ns = axis.Before(Node(m_nLineSelFirst));
    const int ne = axis.Before(Node(m_nLineSelSecond));
    SelectLine(ns, ne);
    return DeleteStripAfter(axis);
}

int CTableForm::DeleteRightColumn() { return CanDeleteRightColumn() ? DeleteStripAfter(kColumnAxis) : 0; }
int CTableForm::DeleteRowBelow() { return CanDeleteRowBelow() ? DeleteStripAfter(kRowAxis) : 0; }
int CTableForm::DeleteLeftColumn() { return CanDeleteLeftColumn() ? DeleteStripBefore(kColumnAxis) : 0; }
int CTableForm::DeleteRowAbove() { return CanDeleteRowAbove() ? DeleteStripBefore(kRowAxis) : 0; }

// ---- deleting a line ----------------------------------------------------------------------------

int CTableForm::DeleteSelectedLine(int)
{
    if (m_bLinesProtected || !CanDeleteSelectedLine())
        return 0;
    return DeleteLine(IsSelectedLineHorizontal() ? kRowAxis : kColumnAxis);
}

int CTableForm::DeleteLine(const LatticeAxis& axis)
{
    UpdateScope update(this);
    const int s = m_nLineSelFirst;
    const int e = m_nLineSelSecond;
    // Where the cells beside the line's two ends begin before it.
    auto nearestBefore = [&](int from, bool towardsPrev) {
        for (int m = axis.Before(Node(from)); m >= 0; m = axis.Before(Node(m)))
            if ((towardsPrev ? axis.Prev(Node(m)) : axis.Next(Node(m))) >= 0)
                return m;
        return -1;
    };
    const int startBefore = nearestBefore(s, true);
    const int endBefore = nearestBefore(e, false);
    const int startAfter = axis.After(Node(s));
    const int endAfter = axis.After(Node(e));
    int calc = 0, unions = 0, subs = 0;
    NoteRunInvolvement(s, e, axis.NextDir(), &calc, &unions, &subs);
    RecordUndo(axis.rows ? kDeleteHorizontalLineUndo : kDeleteVerticalLineUndo, &calc, &unions, &subs);
    DropNotedStructures(calc, unions, subs);

    std::vector<int> growing;
    for (int n = s; n >= 0 && n != e; n = axis.Next(Node(n)))
        if (const int holder = nearestBefore(n, false); holder >= 0)
            growing.push_back(holder);
    const int line = axis.Across(Node(s));
    RemoveUnitsAfterLine(axis);
    m_nLineSelState = 0;
    DeleteLineSeg(s, e);
    for (const int holder : growing)
        RefitUnit(holder, 1);
    if (m_trackedPosition.x >= 0 && (axis.rows ? m_trackedPosition.y : m_trackedPosition.x) == line)
        m_trackedPosition = CPoint(-1, -1);

    // The cells that met the line's ends from beyond them take their new shape.
    auto refitRun = [&](int from, int to, int corner) {
        std::vector<int> holders;
        for (int n = from; n >= 0; n = axis.After(Node(n))) {
            RECT rc;
            int c[4];
            if (GetCellRectFromCorner(corner, n, &rc, c))
                holders.push_back(c[0]);
            if (n == to)
                break;
        }
        for (const int holder : holders)
            RefitUnit(holder, 1);
    };
    if (startBefore >= 0)
        refitRun(startBefore, startAfter, axis.rows ? 1 : 3);
    if (endBefore >= 0)
        refitRun(endBefore, endAfter, 0);
    KeepActiveUnit();
    PlaceActiveCaretAt(m_pDC);
    UpdateCellSizeIndicator();
    RelayoutDocumentForms();
    return 1;
}

// ---- merging with the neighbour --------------------------------------------------------------------

// The neighbour after the active unit must have its height (width): it
// starts at the active cell's far corner along the line and ends at its
// bottom-right corner.
int CTableForm::CanMergeWithNeighbour(const LatticeAxis& axis)
{
    RECT rc;
    int c[4];
    if (m_bLinesProtected || m_nActiveNode < 0 || !GetCellRectFromTopLeft(m_nActiveNode, &rc, c))
        return 0;
    const int start = axis.rows ? c[3] : c[1];
    int n[4];
    if (!GetCellRectFromTopLeft(start, &rc, n) || (axis.rows ? n[1] : n[3]) != c[2])
        return 0;
    const BYTE state = m_nLineSelState;
    const int first = m_nLineSelFirst;
    const int second = m_nLineSelSecond;
    SetSelectedLine(start, c[2]);
    const int deletable = CanDeleteSelectedLine();
    m_nLineSelState = state;
    m_nLineSelFirst = first;
    m_nLineSelSecond = second;
    return deletable;
}

int CTableForm::MergeWithNeighbour(const LatticeAxis& axis)
{
    if (!CanMergeWithNeighbour(axis))
        return 0;
    RECT rc;
    int c[4];
    GetCellRectFromTopLeft(m_nActiveNode, &rc, c);
    ClearUnitSelection(1);
    SelectLine(axis.rows ? c[3] : c[1], c[2]);
    return DeleteSelectedLine();
}

int CTableForm::CanMergeWithRightCell() { return CanMergeWithNeighbour(kColumnAxis); }
int CTableForm::CanMergeWithLowerCell() { return CanMergeWithNeighbour(kRowAxis); }
int CTableForm::MergeWithRightUnit() { return MergeWithNeighbour(kColumnAxis); }
int CTableForm::MergeWithLowerUnit() { return MergeWithNeighbour(kRowAxis); }
