// Applying a line-style change of the table-line dialog to the lines of a
// scope: the selected line, the selection's edges (all, outer or inner),
// every line, the active unit's borders or the table's outer border. One
// undo record holds the whole change; the units refit to the new widths.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"

#include <vector>

namespace {

constexpr int kLineStylesUndo = 0x1135;
constexpr UINT kStrTooManyUnits = 389;

// These numbers are compared with settings.scope, which the caller fills in, so they cannot be
// renumbered here alone.
enum Scope {
    kSelectedLine = 1,
    kSelectionEdges = 2,
    kSelectionBorder = 3,
    kSelectionInnerEdges = 4,
    kAllLines = 5,
    kActiveUnitBorders = 6,
    kTableBorder = 7,
};

// Direction 0 means vertical lines, 1 horizontal lines and 2 both; with any other value neither
// test holds and no segment is restyled.
bool Verticals(int direction) { return direction == 0 || direction == 2; }
bool Horizontals(int direction) { return direction == 1 || direction == 2; }

} // namespace

void CTableFormLineMoves::RefitAllUnits(CTableForm& form)
{
    // The slot numbers are gathered first, so that RefitUnit runs after the node walk has ended
    // and not inside it.
    std::vector<int> holders;
    form.ForEachNode([&](int index, CGridNode& n) {
        if (n.holdsUnit)
            holders.push_back(index);
    });
    for (const int n : holders)
        form.RefitUnit(n);
}

void CTableFormLineMoves::RefitUnitsAlongSelectedLine(CTableForm& form)
{
    if (!form.HasLineSelection())
        return;
    const CGridNode& a = form.Node(form.d->m_nLineSelFirst);
    const CGridNode& b = form.Node(form.d->m_nLineSelSecond);
    // Equal x means a vertical line, equal y a horizontal one; ends that share neither leave the
    // units as they are.
    if (a.x == b.x)
        form.RefitUnitsOnLineSide(5);
    else if (a.y == b.y)
        form.RefitUnitsOnLineSide(6);
}

// Walks the top border rightwards from the top-left node and the bottom border leftwards from the
// bottom-right node, invalidating the outline of each segment. ApplyLineStyleChange calls it
// before and after the change, so that both the old and the new outline get repainted.
void CTableForm::InvalidateLineArea()
{
    CWnd* wnd = GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd() || !d->m_pDC || !d->m_bLatticeReady)
        return;
    auto invalidate = [&](int a, int b) {
        const CRect r = GetSegmentOutline(d->m_pDC, a, b);
        // Discards any path still held by the DC, so that the next segment's outline starts
        // without it.
        d->m_pDC->AbortPath();
        if (!r.IsRectEmpty())
            wnd->InvalidateRect(r, TRUE);
    };
    for (int n = d->m_lattice.TopLeft(); n >= 0 && Node(n).right >= 0; n = Node(n).right)
        invalidate(n, Node(n).right);
    // Walking left, the neighbour is passed first, so that here too the left end of the segment
    // comes before the right one.
    for (int n = d->m_lattice.BottomRight(); n >= 0 && Node(n).left >= 0; n = Node(n).left)
        invalidate(Node(n).left, n);
}

// Changes the style of every segment from one node to another along a
// straight run, erasing the old line first when asked.
void CTableFormLineMoves::ApplyChangeToRun(CTableForm& form, int from, int to, const LineStyleChange& change,
                                           bool vertical, bool erase)
{
    if (from < 0 || to < 0 || from == to)
        return;
    // EraseLine is told only the nodes, so it has to run while they still hold the old style.
    if (erase)
        form.EraseLine(from, to, 0);
    // A segment's style is kept in the node at its upper or left end, so "from" must be the upper
    // or left end of the run. For a horizontal run A, B, C the rightStyle of A and B changes,
    // while that of C, which belongs to the segment beyond, does not. The walk also ends where the
    // links run out, and the guard stops it if the links form a loop.
    int n = from;
    for (size_t guard = 0; n >= 0 && n != to && guard <= form.d->m_lattice.SlotCount(); ++guard) {
        CGridNode& node = form.Node(n);
        (vertical ? node.downStyle : node.rightStyle).ApplyChange(change, vertical, form.d->m_lattice.Zoom());
        n = vertical ? node.down : node.right;
    }
}

// The four sides of a rectangle of corners (TL, TR, BR, BL), by direction.
void CTableFormLineMoves::ApplyChangeToSides(CTableForm& form, const int corners[4], const LineStyleChange& change,
                                             int direction)
{
    // The bottom side runs from corner 3 to corner 2, not the other way round, because
    // ApplyChangeToRun can only follow links to the right or down.
    if (Horizontals(direction)) {
        ApplyChangeToRun(form, corners[0], corners[1], change, false, true);
        ApplyChangeToRun(form, corners[3], corners[2], change, false, true);
    }
    if (Verticals(direction)) {
        ApplyChangeToRun(form, corners[0], corners[3], change, true, true);
        ApplyChangeToRun(form, corners[1], corners[2], change, true, true);
    }
}

// Returns 0 when the lines are protected or the scope has nothing to work on, and in those cases
// no style has been changed. Otherwise each scope checks its preconditions, records the undo step,
// and only then restyles and redraws; the refitting at the end is shared.
int CTableForm::ApplyLineStyleChange(const LineStyleSettings& settings, int direction)
{
    if (d->m_bLinesProtected)
        return 0;
    TableFormUpdateScope update(this);
    InvalidateLineArea();
    const LineStyleChange& change = settings.change;
    // RecordUndo takes pointers, so it is handed copies and the caller's settings stay out of its
    // reach.
    LineStyleSettings recorded = settings;
    int recordedDirection = direction;
    auto record = [&] { RecordUndo(kLineStylesUndo, &recorded, &recordedDirection); };
    auto tooMany = [&] {
        // Exactly kMaxEdgeUnits selected nodes still pass; one more brings up the message and ends
        // the change.
        if (int(d->m_selectedNodes.size()) <= kMaxEdgeUnits)
            return false;
        MessageBoxAndRepaint(kStrTooManyUnits, MB_OK);
        return true;
    };
    switch (settings.scope) {
    case kSelectedLine: {
        if (!HasLineSelection())
            return 0;
        record();
        const int first = d->m_nLineSelFirst;
        const int second = d->m_nLineSelSecond;
        const CGridNode& a = Node(first);
        const CGridNode& b = Node(second);
        if (a.x == b.x || a.y == b.y) {
            const bool vertical = a.x == b.x;
            CTableFormLineMoves::ApplyChangeToRun(*this, first, second, change, vertical, true);
            vertical ? DrawVerticalSegments(first, second, 0) : DrawHorizontalSegments(first, second, 0);
            RedrawLineWithCrossings(first, second, 2);
        }
        CTableFormLineMoves::RefitUnitsAlongSelectedLine(*this);
        break;
    }
    case kSelectionBorder: {
        if (tooMany() || !IsSelectionFusible(1))
            return 0;
        record();
        const std::vector<int>& v = d->m_mergedVerticalEdges;
        // The list holds pairs of upper and lower end, the leftmost edge first and the rightmost
        // last. With {3, 9, 5, 11} the corners become 3, 5, 11, 9, the order TL, TR, BR, BL that
        // ApplyChangeToSides expects.
        const int corners[4] = {v.front(), v[v.size() - 2], v.back(), v[1]};
        CTableFormLineMoves::ApplyChangeToSides(*this, corners, change, direction);
        DrawVisibleArea(0);
        break;
    }
    case kAllLines:
        record();
        // The old lines go first: a narrower line leaves no trace of the wider.
        DrawVisibleArea(1);
        // No erasing per run is needed here, as the whole area was dealt with above. A node
        // without a neighbour below or to the right has no segment that way, so that style is
        // skipped.
        ForEachNode([&](int, CGridNode& n) {
            if (n.down >= 0 && Verticals(direction))
                n.downStyle.ApplyChange(change, TRUE, d->m_lattice.Zoom());
            if (n.right >= 0 && Horizontals(direction))
                n.rightStyle.ApplyChange(change, FALSE, d->m_lattice.Zoom());
        });
        DrawVisibleArea(0);
        break;
    case kActiveUnitBorders: {
        RECT rc;
        int c[4];
        if (d->m_nActiveNode < 0 || !GetCellRectFromTopLeft(d->m_nActiveNode, &rc, c))
            return 0;
        record();
        CTableFormLineMoves::ApplyChangeToSides(*this, c, change, direction);
        // Only the unit's own four sides are redrawn, not the whole visible area; the lines that
        // cross them follow, side by side: top, bottom, left, right.
        DrawUnitBorders(c, 0);
        RedrawLineWithCrossings(c[0], c[1], 2);
        RedrawLineWithCrossings(c[3], c[2], 2);
        RedrawLineWithCrossings(c[0], c[3], 2);
        RedrawLineWithCrossings(c[1], c[2], 2);
        break;
    }
    case kTableBorder: {
        record();
        const int corners[4] = {d->m_lattice.TopLeft(), d->m_lattice.GetTopRightNode(), d->m_lattice.BottomRight(),
                                d->m_lattice.GetBottomLeftNode()};
        CTableFormLineMoves::ApplyChangeToSides(*this, corners, change, direction);
        DrawVisibleArea(0);
        break;
    }
    case kSelectionEdges:
    case kSelectionInnerEdges: {
        if (d->m_selectedNodes.empty() || tooMany())
            return 0;
        // Both merges come before apply reads the edge lists, and before the undo step is
        // recorded.
        MergeSelectionLeftEdges();
        MergeSelectionTopEdges();
        record();
        // Scope 4 leaves out the outer edges, the first and last of each list.
        const size_t skip = settings.scope == kSelectionInnerEdges ? 2 : 0;
        auto apply = [&](const std::vector<int>& edges, bool vertical) {
            // Entries come in pairs, one pair per edge. With three edges (six entries) scope 4
            // handles only i = 2, the middle edge, and with two edges none. The bound is written
            // as a sum because size() is unsigned: subtracting from the size of a short or empty
            // list would wrap around.
            for (size_t i = skip; i + 1 + skip < edges.size(); i += 2)
                CTableFormLineMoves::ApplyChangeToRun(*this, edges[i], edges[i + 1], change, vertical, true);
        };
        if (Verticals(direction))
            apply(d->m_mergedVerticalEdges, true);
        if (Horizontals(direction))
            apply(d->m_mergedHorizontalEdges, false);
        DrawVisibleArea(0);
        break;
    }
    default:
        return 0;
    }
    // Reached only after a scope has gone through; the units are refitted last, when every line
    // has its new style.
    CTableFormLineMoves::RefitAllUnits(*this);
    if (d->m_pView)
        d->m_pView->InvalidateOutsideForms();
    InvalidateLineArea();
    return 1;
}
