// Deleting the column (row) beside the selected line, deleting the selected
// line itself so that the cells on both sides merge, and merging the active
// unit with its neighbour. Rows and columns share one routine through their
// axis; the lattice surgery under them is DeleteLineSeg and
// MakeRightGridLikeLeft (MakeGridBellowLikeAbove for rows).
#include "grid/TableForm_p.h"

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

int CTableFormAxisEdits::IsSelectedLineVertical(const CTableForm& form)
{
    // The selection is tested first because the two node indices are used for lookups only when a
    // line is selected. Equal x at both ends means vertical.
    return form.HasLineSelection() && form.Node(form.d->m_nLineSelFirst).x == form.Node(form.d->m_nLineSelSecond).x;
}

int CTableFormAxisEdits::IsSelectedLineHorizontal(const CTableForm& form)
{
    return form.HasLineSelection() && form.Node(form.d->m_nLineSelFirst).y == form.Node(form.d->m_nLineSelSecond).y;
}

// ---- permission tests -----------------------------------------------------------------------

// The strip between the selected (whole) line and its neighbour line on one
// side may go when the neighbour line runs whole from one neighbour of the
// ends to the other, no other node lies in the strip, and the lattice beyond
// keeps its crossings.
int CTableFormAxisEdits::CanDeleteStrip(CTableForm& form, const LatticeAxis& axis, bool before)
{
    const int s = form.d->m_nLineSelFirst;
    const int e = form.d->m_nLineSelSecond;
    if (!form.HasLineSelection() || !form.IsStraightRun(s, e, axis.NextDir()) || !form.IsWholeLine(axis, s, e))
        return 0;
    // "beyond" steps from a node across the strip that is to go, "behind" steps the opposite way.
    // A negative index means that no line leaves the node in that direction.
    auto beyond = [&](int n) { return before ? axis.Before(form.Node(n)) : axis.After(form.Node(n)); };
    auto behind = [&](int n) { return before ? axis.After(form.Node(n)) : axis.Before(form.Node(n)); };
    const int ns = beyond(s);
    const int ne = beyond(e);
    if (ns < 0 || ne < 0 || !form.IsStraightRun(ns, ne, axis.NextDir()) || !form.IsWholeLine(axis, ns, ne))
        return 0;
    // At least one side of the strip must have further cells at both ends; otherwise it could be
    // the last strip of the form.
    if ((behind(s) < 0 || behind(e) < 0) && (beyond(ns) < 0 || beyond(ne) < 0))
        return 0;
    const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
    const CGridNode& br = form.Node(form.d->m_lattice.BottomRight());
    const int neighbour = axis.Across(form.Node(ns));
    // If the neighbour line lies on the form's outer edge it must cover that edge from corner to
    // corner, since it or its replacement becomes the edge.
    if (neighbour == axis.Across(before ? tl : br)) {
        if (axis.Along(form.Node(ns)) != axis.Along(tl) || axis.Along(form.Node(ne)) != axis.Along(br))
            return 0;
    } else if (before && (beyond(ns) < 0 || beyond(ne) < 0)) {
        return 0;
    }
    const int line = axis.Across(form.Node(s));
    // The tested range leaves out lo and includes hi. With the line at 200 and the neighbour
    // before it at 120, nodes at 121 to 200 must lie on the selected run. With a neighbour after
    // it at 280, nodes at 201 to 280 must lie on the neighbour's run.
    const int lo = before ? neighbour : line;
    const int hi = before ? line : neighbour;
    int stray = 0;
    form.ForEachNode([&](int index, CGridNode& n) {
        // The walk over the nodes has no early exit, so the first stray node turns the remaining
        // calls into no-ops.
        if (stray || axis.Across(n) <= lo || axis.Across(n) > hi)
            return;
        stray = before ? !form.IsOnRun(index, s, e, axis.NextDir()) : !form.IsOnRun(index, ns, ne, axis.NextDir());
    });
    return !stray;
}

int CTableForm::CanDeleteLeftColumn()
{
    return !d->m_bLinesProtected && CTableFormAxisEdits::CanDeleteStrip(*this, kColumnAxis, true);
}
int CTableForm::CanDeleteRightColumn()
{
    return !d->m_bLinesProtected && CTableFormAxisEdits::CanDeleteStrip(*this, kColumnAxis, false);
}
int CTableForm::CanDeleteRowAbove()
{
    return !d->m_bLinesProtected && CTableFormAxisEdits::CanDeleteStrip(*this, kRowAxis, true);
}
int CTableForm::CanDeleteRowBelow()
{
    return !d->m_bLinesProtected && CTableFormAxisEdits::CanDeleteStrip(*this, kRowAxis, false);
}

int CTableForm::CanDeleteSelectedLine()
{
    if (!HasLineSelection())
        return 0;
    // A selected line that is not horizontal is treated as a column line; the straight-run test
    // below then rejects it if it is not vertical either.
    const LatticeAxis& axis = CTableFormAxisEdits::IsSelectedLineHorizontal(*this) ? kRowAxis : kColumnAxis;
    if (!IsStraightRun(d->m_nLineSelFirst, d->m_nLineSelSecond, axis.NextDir()))
        return 0;
    // Both end nodes are tested too. A crossing line that stops at the selected line fails the
    // test, because the cells on the two sides would not pair up. For example, a vertical line
    // with nodes at y 0, 20 and 40 is refused if the node at 20 has a left link but no right one.
    for (int n = d->m_nLineSelFirst; n >= 0; n = axis.Next(Node(n))) {
        if (axis.Before(Node(n)) < 0 || axis.After(Node(n)) < 0)
            return 0;
        if (n == d->m_nLineSelSecond)
            break;
    }
    return 1;
}

// ---- the lattice surgery -------------------------------------------------------------------

int CTableFormAxisEdits::DeleteLineSeg(CTableForm& form, int a, int b)
{
    // Removes the piece of line from a to b, where b must be reached from a by Next links. Nodes
    // in between leave the lattice; an end node survives if the line continues past it. The result
    // is -1 on success and the message box's answer when a and b share neither x nor y.
    const bool vertical = form.Node(a).x == form.Node(b).x;
    if (!vertical && form.Node(a).y != form.Node(b).y)
        return form.MessageBoxTextAndRepaint("Error in DeleteLineSeg()!", MB_OK);
    const LatticeAxis& axis = vertical ? kColumnAxis : kRowAxis;
    // The cell after the line merges into the one before it: the activation
    // goes to that cell's corner.
    auto leaveLine = [&](int n) {
        // Only the active node matters here. The walk goes back across the lattice to the first
        // node with a Next link, because a cell begins there; a node without one is just a
        // crossing on another cell's border.
        if (n != form.d->m_nActiveNode)
            return;
        for (int m = axis.Before(form.Node(n)); m >= 0; m = axis.Before(form.Node(m)))
            if (axis.Next(form.Node(m)) >= 0) {
                form.SetActive(m, 1);
                return;
            }
    };
    auto dropFromCrossing = [&](int n) {
        // The nodes of a vertical line sit on horizontal lines and are taken out of those, and the
        // other way round for a horizontal line.
        vertical ? form.UnlinkHorizontallyAndFree(n) : form.UnlinkVerticallyAndFree(n);
    };
    // The inner nodes are collected before any link is cut, since cutting at a or freeing a node
    // would break the walk along Next.
    std::vector<int> inner;
    for (int n = axis.Next(form.Node(a)); n >= 0 && n != b; n = axis.Next(form.Node(n)))
        inner.push_back(n);
    // The activation has to leave a while its links are still intact. No such step is needed for
    // b, whose cell starts past the removed piece.
    leaveLine(a);
    // Without a Prev link the line starts at a, so the node has no further use on this line. With
    // one, a still ends the piece that remains, and only its Next link is cut.
    if (axis.Prev(form.Node(a)) < 0)
        dropFromCrossing(a);
    else
        axis.Next(form.Node(a)) = -1;
    if (axis.Next(form.Node(b)) < 0)
        dropFromCrossing(b);
    else
        axis.Prev(form.Node(b)) = -1;
    for (const int n : inner) {
        leaveLine(n);
        dropFromCrossing(n);
    }
    return -1;
}

// The neighbour line after the selected one takes over the crossings the
// selected line has towards the cells before it, so that it can take the
// selected line's place.
void CTableFormAxisEdits::MakeAfterLineLikeBefore(CTableForm& form, const LatticeAxis& axis)
{
    const int s = form.d->m_nLineSelFirst;
    const int e = form.d->m_nLineSelSecond;
    const char* error = axis.rows ? "Error in function MakeGridBellowLikeAbove()!"
                                  : "Error in function MakeRightGridLikeLeft()!";
    // r is a cursor on the neighbour line. The crossings are visited in order along the line, so r
    // only has to move forward.
    int r = axis.After(form.Node(s));
    // The two end nodes are left out, so their crossings to the neighbour line must exist already;
    // CanDeleteStrip has checked this.
    for (int n = axis.Next(form.Node(s)); n >= 0 && n != e;) {
        // The links are read up front because n may be freed below.
        const int next = axis.Next(form.Node(n));
        const int before = axis.Before(form.Node(n));
        const int after = axis.After(form.Node(n));
        // Here the crossing exists only on the strip's side. Its far node is freed if nothing
        // continues beyond it, otherwise it merely loses its link back into the strip.
        if (before < 0 && after >= 0) {
            // A line that only crosses the strip goes with it.
            if (axis.After(form.Node(after)) < 0)
                axis.rows ? form.UnlinkHorizontallyAndFree(after) : form.UnlinkVerticallyAndFree(after);
            else
                axis.Before(form.Node(after)) = -1;
            axis.rows ? form.UnlinkHorizontallyAndFree(n) : form.UnlinkVerticallyAndFree(n);
        } else if (before < 0) {
            // A node between the ends with no crossing on either side does not belong in the
            // lattice; it is reported and the walk goes on.
            form.MessageBoxTextAndRepaint(error, MB_OK);
        } else {
            if (after < 0) {
                // The line from before goes on to the neighbour line.
                const int along = axis.Along(form.Node(n));
                // r stops at the last node at or ahead of this crossing. With neighbour nodes at
                // 0, 40 and 90 and a crossing at 60, r stops at 40; no node lies at 60, so one is
                // inserted between 40 and 90.
                while (r >= 0 && axis.Next(form.Node(r)) >= 0
                       && axis.Along(form.Node(axis.Next(form.Node(r)))) <= along)
                    r = axis.Next(form.Node(r));
                int target = r;
                if (r < 0 || axis.Along(form.Node(r)) != along) {
                    target = form.NewNodeLike(r);
                    CGridNode& t = form.Node(target);
                    (axis.rows ? t.x : t.y) = along;
                    (axis.rows ? t.zoomX : t.zoomY) = axis.ZoomAlong(form.Node(n));
                    // The successor of r is read before r is linked to the new node, as that link
                    // replaces it.
                    const int below = axis.Next(form.Node(r));
                    axis.rows ? form.LinkRight(r, target) : form.LinkDown(r, target);
                    axis.rows ? form.LinkRight(target, below) : form.LinkDown(target, below);
                    // The inserted node splits a piece of the neighbour line, so its half takes
                    // the style of the half that starts at r.
                    axis.LineStyle(t) = axis.LineStyle(form.Node(r));
                    r = target;
                }
                axis.rows ? form.LinkDown(n, target) : form.LinkRight(n, target);
            }
            // The crossing's piece inside the strip takes the style of the piece before the line,
            // so the crossing keeps one look up to the neighbour line.
            if (axis.CrossStyle(form.Node(n)).IsDifferent(axis.CrossStyle(form.Node(before))))
                axis.CrossStyle(form.Node(n)) = axis.CrossStyle(form.Node(before));
        }
        n = next;
    }
}

void CTableFormAxisEdits::MakeRightGridLikeLeft(CTableForm& form)
{
    CTableFormAxisEdits::MakeAfterLineLikeBefore(form, kColumnAxis);
}
void CTableFormAxisEdits::MakeGridBellowLikeAbove(CTableForm& form)
{
    CTableFormAxisEdits::MakeAfterLineLikeBefore(form, kRowAxis);
}

// Deletes the units of the cells that begin on the selected line, on its right or lower side. If
// one of them is active, the activation is moved first, provided a cell with a unit is found for
// it. It reads the selection, so callers must run it before they change or clear that.
void CTableFormAxisEdits::RemoveUnitsAfterLine(CTableForm& form, const LatticeAxis& axis)
{
    const int s = form.d->m_nLineSelFirst;
    const int e = form.d->m_nLineSelSecond;
    if (!form.HasLineSelection())
        return;
    // On the form's first edge no cell lies before the line, so the new active cell must be sought
    // on the far side of the strip.
    const bool onEdge = axis.Across(form.Node(s)) == axis.Across(form.Node(form.d->m_lattice.TopLeft()));
    // A cell outside the strip to activate instead of the one at n.
    auto refuge = [&](int n) {
        if (onEdge) {
            // Starts on the neighbour line and goes back along it to a node with links both across
            // and along, which is the corner of a cell.
            for (int m = axis.After(form.Node(n)); m >= 0; m = axis.Prev(form.Node(m)))
                if (axis.After(form.Node(m)) >= 0 && axis.Next(form.Node(m)) >= 0)
                    return m;
            return -1;
        }
        // Goes back along the line to a crossing that continues before it, then follows that
        // crossing to the node where a cell begins.
        int m = n;
        while (m >= 0 && axis.Before(form.Node(m)) < 0)
            m = axis.Prev(form.Node(m));
        for (m = m >= 0 ? axis.Before(form.Node(m)) : -1; m >= 0; m = axis.Before(form.Node(m)))
            if (axis.Next(form.Node(m)) >= 0)
                return m;
        return -1;
    };
    // The end node's cell lies beyond the line's end, not beside it.
    for (int n = s; n >= 0 && n != e; n = axis.Next(form.Node(n))) {
        // No crossing starts at this node, so no cell has its corner here.
        if (axis.After(form.Node(n)) < 0)
            continue;
        if (n == form.d->m_nActiveNode)
            if (const int m = refuge(n); m >= 0 && form.Node(m).holdsUnit)
                form.SetActive(m, 1);
        if (form.Node(n).holdsUnit)
            form.DeleteCellUnit(n);
    }
}

void CTableFormAxisEdits::RemoveUnitsRightOfLine(CTableForm& form)
{
    CTableFormAxisEdits::RemoveUnitsAfterLine(form, kColumnAxis);
}
void CTableFormAxisEdits::RemoveUnitsBelowLine(CTableForm& form)
{
    CTableFormAxisEdits::RemoveUnitsAfterLine(form, kRowAxis);
}

// ---- deleting a column or row -----------------------------------------------------------------

int CTableFormAxisEdits::DeleteStripAfter(CTableForm& form, const LatticeAxis& axis)
{
    TableFormUpdateScope update(&form);
    const int s = form.d->m_nLineSelFirst;
    const int e = form.d->m_nLineSelSecond;
    int calc = 0, unions = 0, subs = 0;
    // The structures touched by the line are noted, then the undo step is recorded, and only then
    // are they dropped. The record has to precede the first change to the form.
    form.NoteRunInvolvement(s, e, axis.NextDir(), &calc, &unions, &subs);
    form.RecordUndo(axis.rows ? kDeleteRowUndo : kDeleteColumnUndo, &calc, &unions, &subs);
    form.DropNotedStructures(calc, unions, subs);
    // Whether the form's corners are affected must be found out now, since the surgery may free
    // the nodes concerned.
    const bool startWasTopLeft = s == form.d->m_lattice.TopLeft();
    const bool bottomRightBeyond = axis.After(form.Node(e)) == form.d->m_lattice.BottomRight();

    const int line = axis.Across(form.Node(s));
    const int ns = axis.After(form.Node(s));
    const int ne = axis.After(form.Node(e));
    // A tracked position on the line is cleared, and one past it moves back by the strip's size.
    // With the line at 100 and a strip of 40, a tracked 180 becomes 140. Negative coordinates mean
    // that nothing is tracked.
    if (form.d->m_trackedPosition.x >= 0 && form.d->m_trackedPosition.y >= 0) {
        const int tracked = axis.rows ? form.d->m_trackedPosition.y : form.d->m_trackedPosition.x;
        const int width = form.d->m_lattice.NeighbourStripSize(axis, s, false);
        if (tracked == line)
            form.d->m_trackedPosition = CPoint(-1, -1);
        else if (tracked > line)
            form.ShiftTrackedPosition(axis.rows ? 0 : -width, axis.rows ? -width : 0);
    }
    // The neighbour's coordinates are copied before the surgery so that the shift below still has
    // its old place.
    const POINT neighbour{form.Node(ns).x, form.Node(ns).y};
    const POINT neighbourZoom{form.Node(ns).zoomX, form.Node(ns).zoomY};

    // The order matters: both calls work on the selected line, so the old line must still be
    // selected. The selection then moves to the neighbour line, which survives, before the old
    // nodes are deleted.
    RemoveUnitsAfterLine(form, axis);
    MakeAfterLineLikeBefore(form, axis);
    form.SelectLine(ns, ne);
    DeleteLineSeg(form, s, e);
    ShiftBeyondLine(form, axis, neighbour, neighbourZoom, line, 1);
    // The old corner node went with the line, so the form's top left is now the start of the line
    // that took its place.
    if (startWasTopLeft)
        form.d->m_lattice.SetTopLeft(form.d->m_nLineSelFirst);
    if (bottomRightBeyond)
        form.d->m_lattice.SetBottomRight(form.d->m_nLineSelSecond);
    form.RedrawLineWithCrossings(form.d->m_nLineSelFirst, form.d->m_nLineSelSecond, 2);
    form.RefitUnitsOnLineSide(axis.rows ? 1 : 0);
    form.RefitUnitsOnLineSide(axis.rows ? 3 : 2);
    form.KeepActiveUnit();
    form.UpdateCellSizeIndicator();
    form.RelayoutDocumentForms();
    return 1;
}

// The strip before a line is the strip after the line one step earlier. That line is selected and
// deleted instead, which leaves the originally selected line selected in its place. Both Before
// links must exist, as CanDeleteStrip ensures.
int CTableFormAxisEdits::DeleteStripBefore(CTableForm& form, const LatticeAxis& axis)
{
    const int ns = axis.Before(form.Node(form.d->m_nLineSelFirst));
    const int ne = axis.Before(form.Node(form.d->m_nLineSelSecond));
    form.SelectLine(ns, ne);
    return DeleteStripAfter(form, axis);
}

int CTableForm::DeleteRightColumn()
{
    // The permission test is required, because DeleteStripAfter uses the neighbour nodes without
    // checking that they exist.
    return CanDeleteRightColumn() ? CTableFormAxisEdits::DeleteStripAfter(*this, kColumnAxis) : 0;
}
int CTableForm::DeleteRowBelow()
{
    return CanDeleteRowBelow() ? CTableFormAxisEdits::DeleteStripAfter(*this, kRowAxis) : 0;
}
int CTableForm::DeleteLeftColumn()
{
    return CanDeleteLeftColumn() ? CTableFormAxisEdits::DeleteStripBefore(*this, kColumnAxis) : 0;
}
int CTableForm::DeleteRowAbove()
{
    return CanDeleteRowAbove() ? CTableFormAxisEdits::DeleteStripBefore(*this, kRowAxis) : 0;
}

// ---- deleting a line ----------------------------------------------------------------------------

int CTableForm::DeleteSelectedLine(int)
{
    // CanDeleteSelectedLine does not look at the protection flag, so it is tested here.
    if (d->m_bLinesProtected || !CanDeleteSelectedLine())
        return 0;
    return CTableFormAxisEdits::DeleteLine(
        *this, CTableFormAxisEdits::IsSelectedLineHorizontal(*this) ? kRowAxis : kColumnAxis);
}

// Removes the line without moving any other: the cells before it grow over those after it, whose
// units are deleted. Nodes needed for refitting are looked up first, because DeleteLineSeg can
// free the line's nodes and cut the links that lead to them.
int CTableFormAxisEdits::DeleteLine(CTableForm& form, const LatticeAxis& axis)
{
    TableFormUpdateScope update(&form);
    const int s = form.d->m_nLineSelFirst;
    const int e = form.d->m_nLineSelSecond;
    // Where the cells beside the line's two ends begin before it.
    auto nearestBefore = [&](int from, bool towardsPrev) {
        // Goes back from the given node until a line leaves in the wanted direction along the
        // axis, and returns -1 when there is none.
        for (int m = axis.Before(form.Node(from)); m >= 0; m = axis.Before(form.Node(m)))
            if ((towardsPrev ? axis.Prev(form.Node(m)) : axis.Next(form.Node(m))) >= 0)
                return m;
        return -1;
    };
    const int startBefore = nearestBefore(s, true);
    const int endBefore = nearestBefore(e, false);
    const int startAfter = axis.After(form.Node(s));
    const int endAfter = axis.After(form.Node(e));
    int calc = 0, unions = 0, subs = 0;
    form.NoteRunInvolvement(s, e, axis.NextDir(), &calc, &unions, &subs);
    form.RecordUndo(axis.rows ? kDeleteHorizontalLineUndo : kDeleteVerticalLineUndo, &calc, &unions, &subs);
    form.DropNotedStructures(calc, unions, subs);

    // These are the corner nodes of the cells that will grow, found while the links from the line
    // still exist. The end node is left out, as its cell lies past the line.
    std::vector<int> growing;
    for (int n = s; n >= 0 && n != e; n = axis.Next(form.Node(n)))
        if (const int holder = nearestBefore(n, false); holder >= 0)
            growing.push_back(holder);
    const int line = axis.Across(form.Node(s));
    RemoveUnitsAfterLine(form, axis);
    // RemoveUnitsAfterLine still needed the selection, so it is cleared only now.
    form.d->m_nLineSelState = 0;
    DeleteLineSeg(form, s, e);
    for (const int holder : growing)
        form.RefitUnit(holder, 1);
    if (form.d->m_trackedPosition.x >= 0 && (axis.rows ? form.d->m_trackedPosition.y : form.d->m_trackedPosition.x) == line)
        form.d->m_trackedPosition = CPoint(-1, -1);

    // The cells that met the line's ends from beyond them take their new shape.
    auto refitRun = [&](int from, int to, int corner) {
        // The cells are gathered over the whole run first and refitted afterwards. c[0] is the
        // top-left node, under which a cell's unit is held.
        std::vector<int> holders;
        for (int n = from; n >= 0; n = axis.After(form.Node(n))) {
            RECT rc;
            int c[4];
            if (form.GetCellRectFromCorner(corner, n, &rc, c))
                holders.push_back(c[0]);
            if (n == to)
                break;
        }
        for (const int holder : holders)
            form.RefitUnit(holder, 1);
    };
    // At its start the line meets cells that end there. Corner 1 (top right) finds those left of a
    // horizontal line, corner 3 (bottom left) those above a vertical one. At its end the cells
    // begin, hence corner 0.
    if (startBefore >= 0)
        refitRun(startBefore, startAfter, axis.rows ? 1 : 3);
    if (endBefore >= 0)
        refitRun(endBefore, endAfter, 0);
    form.KeepActiveUnit();
    form.PlaceActiveCaretAt(form.d->m_pDC);
    form.UpdateCellSizeIndicator();
    form.RelayoutDocumentForms();
    return 1;
}

// ---- merging with the neighbour --------------------------------------------------------------------

// The neighbour after the active unit must have its height (width): it
// starts at the active cell's far corner along the line and ends at its
// bottom-right corner.
int CTableFormAxisEdits::CanMergeWithNeighbour(CTableForm& form, const LatticeAxis& axis)
{
    RECT rc;
    int c[4];
    if (form.d->m_bLinesProtected || form.d->m_nActiveNode < 0 || !form.GetCellRectFromTopLeft(form.d->m_nActiveNode, &rc, c))
        return 0;
    // Corners are numbered clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
    // bottom left. For a right neighbour the shared border runs from c[1] to c[2], so the
    // neighbour's bottom left, n[3], must be c[2]. For a lower one it runs from c[3] to c[2], and
    // n[1] must match.
    const int start = axis.rows ? c[3] : c[1];
    int n[4];
    if (!form.GetCellRectFromTopLeft(start, &rc, n) || (axis.rows ? n[1] : n[3]) != c[2])
        return 0;
    const BYTE state = form.d->m_nLineSelState;
    const int first = form.d->m_nLineSelFirst;
    const int second = form.d->m_nLineSelSecond;
    // CanDeleteSelectedLine tests the current selection, so the shared border is selected for the
    // moment. The three saved fields are put back afterwards, so the test leaves the user's
    // selection unchanged.
    form.SetSelectedLine(start, c[2]);
    const int deletable = form.CanDeleteSelectedLine();
    form.d->m_nLineSelState = state;
    form.d->m_nLineSelFirst = first;
    form.d->m_nLineSelSecond = second;
    return deletable;
}

// Merging is done by deleting the shared border. The active cell lies before that line, so its
// unit stays and grows, while the neighbour's unit is deleted.
int CTableFormAxisEdits::MergeWithNeighbour(CTableForm& form, const LatticeAxis& axis)
{
    if (!CanMergeWithNeighbour(form, axis))
        return 0;
    RECT rc;
    int c[4];
    form.GetCellRectFromTopLeft(form.d->m_nActiveNode, &rc, c);
    form.ClearUnitSelection(1);
    form.SelectLine(axis.rows ? c[3] : c[1], c[2]);
    return form.DeleteSelectedLine();
}

int CTableForm::CanMergeWithRightCell() { return CTableFormAxisEdits::CanMergeWithNeighbour(*this, kColumnAxis); }
int CTableForm::CanMergeWithLowerCell() { return CTableFormAxisEdits::CanMergeWithNeighbour(*this, kRowAxis); }
int CTableForm::MergeWithRightUnit() { return CTableFormAxisEdits::MergeWithNeighbour(*this, kColumnAxis); }
int CTableForm::MergeWithLowerUnit() { return CTableFormAxisEdits::MergeWithNeighbour(*this, kRowAxis); }
