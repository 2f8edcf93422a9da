// The outline of the selection: its edges joined into whole lines, the tests
// whether the edges may be dragged and whether the selection is one
// rectangle that can be fused, and the edge under the mouse.
#include "grid/TableForm_p.h"

#include "grid/LatticeAxis.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>
#include <climits>

#include <cstdlib>

namespace {

// Joins the sorted edge pairs that lie on one line and touch or overlap.
void MergeEdges(const CGridLattice& nodes, const std::vector<int>& edges, std::vector<int>& merged,
                bool vertical)
{
    // Relies on the order InsertPair keeps: with pairs sorted by line and then by start, only the
    // run merged last can touch the next pair, so one pass is enough.
    merged.clear();
    auto across = [&](int n) { return vertical ? nodes.Node(n).x : nodes.Node(n).y; };
    auto along = [&](int n) { return vertical ? nodes.Node(n).y : nodes.Node(n).x; };
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        const int a = edges[i];
        const int b = edges[i + 1];
        if (!merged.empty()) {
            const int start = merged[merged.size() - 2];
            int& end = merged.back();
            // On one line, 0 to 30 and 30 to 60 become 0 to 60, and a pair starting at 90 opens a
            // new run. The end only moves forward, because a pair may lie wholly within the run,
            // as a side shared by two selected cells does.
            if (across(a) == across(start) && along(a) <= along(end)) {
                if (along(b) > along(end))
                    end = b;
                continue;
            }
        }
        merged.push_back(a);
        merged.push_back(b);
    }
}

} // namespace

// A selection that outgrew the edge lists has no outline to merge.
static const std::vector<int> kNoEdges;

// Joins the vertical edges on both sides of the cells, not just the left ones, and returns whether
// there are any.
int CTableForm::MergeSelectionLeftEdges()
{
    MergeEdges(d->m_lattice, d->m_bEdgesDropped ? kNoEdges : d->m_verticalEdges, d->m_mergedVerticalEdges, true);
    return !d->m_mergedVerticalEdges.empty();
}

// Takes the top and the bottom edges alike; the result is 0 when the edges were dropped.
int CTableForm::MergeSelectionTopEdges()
{
    MergeEdges(d->m_lattice, d->m_bEdgesDropped ? kNoEdges : d->m_horizontalEdges, d->m_mergedHorizontalEdges, false);
    return !d->m_mergedHorizontalEdges.empty();
}

// The vertical edges run down (the column axis), the horizontal ones right.
int CTableFormAxisEdits::CanMoveSelectionEdges(CTableForm& form, const LatticeAxis& axis)
{
    if (!form.HasSelectionEdges())
        return 0;
    // The merge also refreshes the merged list that MoveSelectionEdges copies right after this
    // test.
    if (!(axis.rows ? form.MergeSelectionTopEdges() : form.MergeSelectionLeftEdges()))
        return 0;
    const std::vector<int>& merged = axis.rows ? form.d->m_mergedHorizontalEdges : form.d->m_mergedVerticalEdges;
    // The runs move together, so a single immovable one refuses the move for all.
    for (size_t i = 0; i + 1 < merged.size(); i += 2)
        if (!form.d->m_lattice.IsEdgeMovable(axis, merged[i], merged[i + 1], 1))
            return 0;
    return 1;
}

int CTableForm::CanMoveSelectionVerticalEdges()
{
    return CTableFormAxisEdits::CanMoveSelectionEdges(*this, kColumnAxis);
}
int CTableForm::CanMoveSelectionHorizontalEdges()
{
    return CTableFormAxisEdits::CanMoveSelectionEdges(*this, kRowAxis);
}

// Needs at least two selected units whose outline is one rectangle without a gap. Unless
// ignoreStyles is set, each outer side must also have a single line style from corner to corner.
int CTableForm::IsSelectionFusible(int ignoreStyles)
{
    if (d->m_selectedNodes.size() < 2 || !HasSelectionEdges())
        return 0;
    if (!MergeSelectionLeftEdges() || !MergeSelectionTopEdges())
        return 0;
    const std::vector<int>& v = d->m_mergedVerticalEdges;
    const std::vector<int>& h = d->m_mergedHorizontalEdges;
    // Vertical runs are sorted by x, so the first is the left side and the last the right one; the
    // horizontal list begins with the top and ends with the bottom. For two cells side by side
    // there are three vertical runs, and tr is the start of the third. Both lists hold at least
    // one pair here, so the indexes are valid.
    const int tl = v.front();
    const int bl = v[1];
    const int tr = v[v.size() - 2];
    const int br = v.back();
    // One rectangle: the outer edges meet at its four corners.
    if (tl != h.front() || br != h.back() || tr != h[1] || bl != h[h.size() - 2])
        return 0;
    if (!ignoreStyles) {
        const struct {
            int from, to;
            const LatticeAxis& axis;
        } sides[4] = {{tl, tr, kRowAxis}, {bl, br, kRowAxis}, {tl, bl, kColumnAxis}, {tr, br, kColumnAxis}};
        for (const auto& side : sides) {
            const CLineStyle& style = side.axis.LineStyle(Node(side.from));
            // A node carries the style of the line that leaves it, so the walk stops before the
            // far corner, whose style belongs to the line beyond.
            for (int n = side.from; n >= 0 && n != side.to; n = side.axis.Next(Node(n)))
                if (side.axis.LineStyle(Node(n)).IsDifferent(style))
                    return 0;
        }
    }
    // No hole: every unit that starts inside is selected.
    const CRect area(Node(tl).x, Node(tl).y, Node(br).x, Node(br).y);
    // The walk over the nodes has no early exit; once a hole is found, the remaining visits do
    // nothing.
    int hole = 0;
    ForEachNode([&](int index, CGridNode& n) {
        if (!hole && n.holdsUnit && n.x >= area.left && n.x < area.right && n.y >= area.top && n.y < area.bottom)
            hole = !IsUnitSelected(index);
    });
    return !hole;
}

// Returns the number of the pair, not its place in the list: entries 4 and 5 give 2. The point is
// compared in zoomed coordinates, with the grip tolerance across the edge and both end points
// excluded, so a corner alone is no hit.
int CTableFormAxisEdits::FindSelectionEdgePair(const CTableForm& form, int x, int y, int vertical)
{
    if (!form.HasSelectionEdges())
        return -1;
    const std::vector<int>& edges = vertical ? form.d->m_verticalEdges : form.d->m_horizontalEdges;
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        const CGridNode& a = form.Node(edges[i]);
        const CGridNode& b = form.Node(edges[i + 1]);
        const bool on = vertical ? std::abs(x - a.zoomX) <= form.d->m_nGripTolerance && y > a.zoomY && y < b.zoomY
                                 : std::abs(y - a.zoomY) <= form.d->m_nGripTolerance && x > a.zoomX && x < b.zoomX;
        if (on)
            return int(i / 2);
    }
    return -1;
}

// How far the merged edges of an orientation may move together: the
// nearest node across each edge that no moved edge carries along bounds it.
int CTableFormAxisEdits::GetSelectionEdgeDragRange(CTableForm& form, int orientation, int* before, int* after)
{
    *before = *after = 0;
    // A nonzero orientation means horizontal edges moving up or down, zero means vertical ones
    // moving sideways.
    const LatticeAxis& axis = orientation ? kRowAxis : kColumnAxis;
    if (!form.HasSelectionEdges() || !(orientation ? form.MergeSelectionTopEdges() : form.MergeSelectionLeftEdges()))
        return 0;
    const std::vector<int>& merged = orientation ? form.d->m_mergedHorizontalEdges : form.d->m_mergedVerticalEdges;
    if (merged.size() < 4)
        return 0;
    // Nodes on a merged run go along with the move, so they are marked here and skipped below when
    // looking for the node that limits it.
    std::vector<char> moving(form.d->m_lattice.SlotCount(), 0);
    for (size_t i = 0; i + 1 < merged.size(); i += 2)
        for (int n = merged[i]; n >= 0; n = axis.Next(form.Node(n))) {
            moving[size_t(n)] = 1;
            if (n == merged[i + 1])
                break;
        }
    const CRect view = CTableFormLineMoves::GetViewRectLogical(form);
    int lo = INT32_MAX, hi = INT32_MAX;
    for (size_t i = 0; i + 1 < merged.size(); i += 2)
        for (int n = merged[i]; n >= 0; n = axis.Next(form.Node(n))) {
            const int at = axis.ZoomAcross(form.Node(n));
            int m = axis.Before(form.Node(n));
            while (m >= 0 && moving[size_t(m)])
                m = axis.Before(form.Node(m));
            // Four zoomed units are always kept free: an edge at 100 with its nearest fixed node
            // at 60 can go back 36. Where no such node exists, the side of the view is the limit.
            lo = std::min(
                lo, (m >= 0 ? at - axis.ZoomAcross(form.Node(m)) : at - int(orientation ? view.top : view.left)) - 4);
            m = axis.After(form.Node(n));
            while (m >= 0 && moving[size_t(m)])
                m = axis.After(form.Node(m));
            hi = std::min(
                hi,
                (m >= 0 ? axis.ZoomAcross(form.Node(m)) - at : int(orientation ? view.bottom : view.right) - at) - 4);
            if (n == merged[i + 1])
                break;
        }
    *before = std::max(lo, 0);
    *after = std::max(hi, 0);
    return 1;
}

// Moves the merged edges of one orientation by a distance in stored units, one grid line drag
// after the other but under a single undo record. Afterwards the edge lists, the units' fit and
// the tracked position are brought up to date.
void CTableForm::MoveSelectionEdges(int orientation, int distance)
{
    if (!distance || d->m_selectedNodes.empty() || d->m_bLinesProtected || (orientation != 0 && orientation != 1))
        return;
    if (!(orientation ? CanMoveSelectionHorizontalEdges() : CanMoveSelectionVerticalEdges()))
        return;
    const LatticeAxis& axis = orientation ? kRowAxis : kColumnAxis;
    // A copy, since the member lists are merged again by the range check and emptied by
    // RebuildSelectionEdges while these ends are still needed.
    std::vector<int> merged = orientation ? d->m_mergedHorizontalEdges : d->m_mergedVerticalEdges;
    // Refused when an edge would reach a node it may not pass.
    int before = 0, after = 0;
    CTableFormAxisEdits::GetSelectionEdgeDragRange(*this, orientation, &before, &after);
    // The range is in zoomed units, so the distance is converted before the comparison. With
    // before 36 and after 16, values from -36 to 16 pass.
    const int zoomed = ZoomOf(distance);
    if (zoomed < -before || zoomed > after) {
        MessageBeep(UINT(-1));
        return;
    }
    TableFormUpdateScope update(this);
    int calc = 0, unions = 0;
    // Gathers over all runs whether calculations or unions are touched; the undo record and
    // DropNotedStructures both need the answer before the first line moves.
    for (size_t i = 0; i + 1 < merged.size(); i += 2) {
        int c = 0, u = 0, s = 0;
        NoteRunInvolvement(merged[i], merged[i + 1], axis.NextDir(), &c, &u, &s);
        calc = calc || c || TakesPartInCalculation(merged[i + 1]);
        unions = unions || u || IsNodeInUnion(merged[i + 1]);
    }
    CWnd* wnd = GetFormWnd();
    if (wnd)
        wnd->HideCaret();
    int moved = distance;
    RecordUndo(orientation ? 0x11C0 : 0x11B0, &moved, &calc, &unions);
    // After the record: its image is the form as the user left it.
    ClearLineSelection();
    SetActive(d->m_selectedNodes.front(), 1);
    DropNotedStructures(calc, unions, 0);
    // The unit at the tracked position, to follow wherever it goes.
    const int trackedNode = FindNodeByPosition(&d->m_trackedPosition);
    CUnit* trackedUnit = trackedNode >= 0 && Node(trackedNode).holdsUnit ? Node(trackedNode).unit : nullptr;
    // Settled before the drags, while positions and run ends still match: the tracked position
    // goes along when its unit is selected or its node lies on the last run.
    const bool trackedFollows = (trackedUnit && IsUnitSelected(trackedNode))
        || (trackedNode >= 0 && IsOnRun(trackedNode, merged[merged.size() - 2], merged.back(), axis.NextDir()));
    // Moved edges never pass each other: the far one goes first.
    const size_t count = merged.size() / 2;
    for (size_t k = 0; k < count; ++k) {
        // With three runs a positive distance takes i as 4, 2, 0 and a negative one as 0, 2, 4.
        const size_t i = 2 * (distance > 0 ? count - 1 - k : k);
        SelectLine(merged[i], merged[i + 1]);
        // The drag works on the selected line and expects the target position, hence the line's
        // own coordinate plus the distance.
        DragGridLine(orientation, axis.Across(Node(merged[i])) + distance, 0, 0, nullptr, nullptr);
        // The line may end on other nodes after the drag, so its ends are read back for the refit
        // below.
        merged[i] = d->m_nLineSelFirst;
        merged[i + 1] = d->m_nLineSelSecond;
    }
    d->m_nLineSelState = 0;
    // Takes the pointer afresh from the active node, so that the two agree after the drags.
    if (d->m_nActiveNode >= 0 && Node(d->m_nActiveNode).holdsUnit)
        d->m_pActiveUnit = Node(d->m_nActiveNode).unit;
    // Comes after the last drag, because the edge lists still name the corners the cells had
    // before it.
    CTableFormAxisEdits::RebuildSelectionEdges(*this);
    for (const int n : d->m_selectedNodes)
        RefitUnit(n, 1);
    for (size_t i = 0; i + 1 < merged.size(); i += 2)
        RefitUnitsOnLineSide(orientation ? 6 : 5, merged[i], merged[i + 1]);
    if (trackedFollows) {
        if (trackedUnit) {
            // The unit is found by its pointer, as it may stand on a node with another number now.
            ForEachNode([&](int index, CGridNode& n) {
                if (n.holdsUnit && n.unit == trackedUnit)
                    d->m_trackedPosition = CPoint(Node(index).x, Node(index).y);
            });
        } else {
            ShiftTrackedPosition(orientation ? 0 : distance, orientation ? distance : 0);
        }
    }
    if (wnd)
        wnd->ShowCaret();
}
