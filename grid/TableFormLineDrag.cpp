// Dragging the selected table line sideways. Its inner nodes simply move;
// each end slides along the line that crosses it, passing nodes of that line,
// landing on one of them, or, where the dragged line went on beyond the end,
// leaving the old node on the longer line and taking a new one. Vertical and
// horizontal lines share the code through their axis: the line runs along
// axis.Next, the crossing lines along axis.Before/After.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "grid/LatticeAxis.h"
#include "grid/ToolKind.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <algorithm>
#include <climits>

namespace {

// A dragged line keeps this many displayed pixels from the next crossing.
constexpr int kLineGap = 4;
constexpr int kDragVerticalUndo = 0x1080;
constexpr int kDragHorizontalUndo = 0x1090;

} // namespace

// Without a window or a DC the whole form extent stands in for the view, so callers still get
// usable limits. Otherwise the client area is converted to logical units, in which the nodes'
// zoomed positions are compared with it.
CRect CTableFormLineMoves::GetViewRectLogical(const CTableForm& form)
{
    CWnd* wnd = form.GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd() || !form.d->m_pDC)
        return CRect(0, 0, kFormExtentLimit, kFormExtentLimit);
    CRect client;
    wnd->GetClientRect(client);
    form.d->m_pDC->DPtoLP(client);
    return client;
}

// ---- limits and ranges ----------------------------------------------------------------------

void CTableFormLineMoves::GetLineLimits(const CTableForm& form, const LatticeAxis& axis, int node, int* lo, int* hi,
                                        int* loNode, int* hiNode)
{
    // The view's edges are the limits until a neighbouring line is found, and a node of -1 tells
    // the caller that none was. With neighbours displayed at 100 and 200, the line may move
    // between 104 and 196.
    const CRect view = GetViewRectLogical(form);
    *lo = axis.rows ? view.top : view.left;
    *hi = axis.rows ? view.bottom : view.right;
    *loNode = *hiNode = -1;
    // The nearest nodes on the crossing line from which a line runs along
    // the dragged one: the cells between may not close up.
    int n = axis.Before(form.Node(node));
    // A node without a link along the dragged line is passed over, since no line starts there to
    // run beside this segment. The walk goes outwards, so the first match is the nearest.
    for (size_t guard = 0; n >= 0 && guard <= form.d->m_lattice.SlotCount(); ++guard, n = axis.Before(form.Node(n)))
        if (axis.Next(form.Node(n)) >= 0) {
            *lo = axis.ZoomAcross(form.Node(n)) + kLineGap;
            *loNode = n;
            break;
        }
    n = axis.After(form.Node(node));
    for (size_t guard = 0; n >= 0 && guard <= form.d->m_lattice.SlotCount(); ++guard, n = axis.After(form.Node(n)))
        if (axis.Next(form.Node(n)) >= 0) {
            *hi = axis.ZoomAcross(form.Node(n)) - kLineGap;
            *hiNode = n;
            break;
        }
}

void CTableFormLineMoves::GetVerticalLineLimits(const CTableForm& form, int node, int* minX, int* maxX, int* leftNode,
                                                int* rightNode)
{
    GetLineLimits(form, kColumnAxis, node, minX, maxX, leftNode, rightNode);
}

void CTableFormLineMoves::GetHorizontalLineLimits(const CTableForm& form, int node, int* minY, int* maxY,
                                                  int* upperNode, int* lowerNode)
{
    GetLineLimits(form, kRowAxis, node, minY, maxY, upperNode, lowerNode);
}

// Narrows the range to what suits each segment of the line: limits of 104 to 196 for one and 120
// to 180 for another leave 120 to 180. Returns 1 if an end is pinned, else 0.
int CTableFormLineMoves::LineDragRange(const CTableForm& form, const LatticeAxis& axis, int first, int second,
                                       int ignoreStyles, RECT* range)
{
    const CRect view = GetViewRectLogical(form);
    int lo = axis.rows ? view.top : view.left;
    int hi = axis.rows ? view.bottom : view.right;
    int n = first;
    // The second node is left out because the limits concern the segment that starts at a node,
    // and the dragged run has none starting there.
    for (size_t guard = 0; n >= 0 && n != second && guard <= form.d->m_lattice.SlotCount();
         ++guard, n = axis.Next(form.Node(n))) {
        int a, b, na, nb;
        GetLineLimits(form, axis, n, &a, &b, &na, &nb);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    }
    int pinned = 0;
    const CGridLattice& lattice = form.d->m_lattice;
    // A pinned end shrinks the range to a single unit at the line's present place, whatever the
    // neighbours would allow. ignoreStyles skips this test.
    if (!ignoreStyles && (lattice.IsLineEndPinned(axis, first) || lattice.IsLineEndPinned(axis, second))) {
        lo = axis.ZoomAcross(form.Node(first));
        hi = lo + 1;
        pinned = 1;
    }
    // Along the line the rectangle spans from end to end; across it, it spans the positions the
    // line may take.
    const int alongFirst = axis.ZoomAlong(form.Node(first));
    const int alongSecond = axis.ZoomAlong(form.Node(second));
    *range = axis.rows ? RECT{alongFirst, lo, alongSecond, hi} : RECT{lo, alongFirst, hi, alongSecond};
    return pinned;
}

// The axis of the line between two nodes: the tool kind in force decides,
// else the line's own shape.
static const LatticeAxis& AxisOfKind(int kind, const CGridNode& first, const CGridNode& second)
{
    if (kind == TOOL_ROW_LINE)
        return kRowAxis;
    if (kind == TOOL_COLUMN_LINE)
        return kColumnAxis;
    // Two nodes with the same x lie on a vertical line.
    return first.x == second.x ? kColumnAxis : kRowAxis;
}

// The range is cleared first, so without a selected line the caller gets an empty rectangle and 0.
int CTableFormLineMoves::GetLineDragRange(CTableForm& form, RECT* range, int ignoreStyles)
{
    *range = RECT{};
    if (!form.HasLineSelection())
        return 0;
    const LatticeAxis& axis =
        AxisOfKind(g_nToolKind, form.Node(form.d->m_nLineSelFirst), form.Node(form.d->m_nLineSelSecond));
    return LineDragRange(form, axis, form.d->m_nLineSelFirst, form.d->m_nLineSelSecond, ignoreStyles, range);
}

// Asks for the range of a line that is not selected by putting it in the selection for one call
// and then restoring all three fields. Pinned ends are ignored, so the answer is 0 in each case;
// the result is in range. The axis still follows the tool kind in force.
int CTableFormLineMoves::GetLineDragRangeFor(CTableForm& form, RECT* range, int first, int second)
{
    const BYTE state = form.d->m_nLineSelState;
    const int savedFirst = form.d->m_nLineSelFirst;
    const int savedSecond = form.d->m_nLineSelSecond;
    form.d->m_nLineSelFirst = first;
    form.d->m_nLineSelSecond = second;
    form.d->m_nLineSelState = 2;
    const int pinned = GetLineDragRange(form, range, 1);
    form.d->m_nLineSelState = state;
    form.d->m_nLineSelFirst = savedFirst;
    form.d->m_nLineSelSecond = savedSecond;
    return pinned;
}

// ---- the drag --------------------------------------------------------------------------------

// A node takes over another's place in the lists that name nodes.
void CTableFormLineMoves::ReplaceNodeReferences(CTableForm& form, int from, int to)
{
    // Has to run before the old node is freed, or the corners, the active node, the line selection
    // or the lists would go on naming a freed slot. The lists keep their order, and duplicates are
    // not removed.
    if (form.d->m_lattice.TopLeft() == from)
        form.d->m_lattice.SetTopLeft(to);
    if (form.d->m_lattice.BottomRight() == from)
        form.d->m_lattice.SetBottomRight(to);
    if (form.d->m_nActiveNode == from)
        form.d->m_nActiveNode = to;
    if (form.d->m_nLineSelFirst == from)
        form.d->m_nLineSelFirst = to;
    if (form.d->m_nLineSelSecond == from)
        form.d->m_nLineSelSecond = to;
    for (std::vector<int>* list : {&form.d->m_selectedNodes, &form.d->m_verticalEdges, &form.d->m_horizontalEdges,
                                   &form.d->m_mergedVerticalEdges, &form.d->m_mergedHorizontalEdges})
        std::replace(list->begin(), list->end(), from, to);
}

// Moves the unit together with its companion and position, so that just one of the two nodes holds
// it afterwards. If from holds none, nothing changes, not even at to.
void CTableFormLineMoves::HandOverUnit(CTableForm& form, int from, int to)
{
    CGridNode& a = form.Node(from);
    CGridNode& b = form.Node(to);
    if (!a.holdsUnit)
        return;
    b.holdsUnit = 1;
    b.unit = a.unit;
    b.companionUnit = a.companionUnit;
    b.unitPosition = a.unitPosition;
    a.holdsUnit = 0;
    a.unit = nullptr;
    a.companionUnit = nullptr;
}

// Places the end of the moved line on its crossing line at p and answers
// the node that is the end now. upper: the end the line starts from.
int CTableFormLineMoves::SlideLineEnd(CTableForm& form, const LatticeAxis& axis, int end, bool upper, int p,
                                      const CLineStyle& runStyle)
{
    // Take a crossing line with nodes at 50, 80 and 120 and the end at 50. Moving to 100 gives
    // passed = 80 and next = 120, so the end belongs between them. Moving to 80 stops at that
    // node, which becomes exact.
    const int old = axis.Across(form.Node(end));
    const bool forward = p > old;
    auto step = [&](int n) { return forward ? axis.After(form.Node(n)) : axis.Before(form.Node(n)); };
    auto beyond = [&](int n) { return forward ? axis.Across(form.Node(n)) > p : axis.Across(form.Node(n)) < p; };
    // The last node passed and the first one not passed.
    int passed = end;
    int next = step(end);
    const size_t slots = form.d->m_lattice.SlotCount();
    for (size_t guard = 0; next >= 0 && guard <= slots && !beyond(next) && axis.Across(form.Node(next)) != p;
         ++guard) {
        passed = next;
        next = step(next);
    }
    const int exact = next >= 0 && axis.Across(form.Node(next)) == p ? next : -1;
    // Tells whether the line goes on past this end. It must be read now, as the links along the
    // line are changed below.
    const bool continues = upper ? axis.Prev(form.Node(end)) >= 0 : axis.Next(form.Node(end)) >= 0;

    // Out of the crossing line and into its new place between passed and next.
    auto unlinkCrossing = [&](int n) {
        const int before = axis.Before(form.Node(n));
        const int after = axis.After(form.Node(n));
        axis.rows ? form.LinkDown(before, after) : form.LinkRight(before, after);
    };
    auto linkCrossing = [&](int n) {
        // passed is the neighbour on the side the end came from: the left or upper one when moving
        // forward, the right or lower one when moving back. The links are made in that fixed order
        // because a segment's style is read from its left or upper node.
        const int left = forward ? passed : next;
        const int right = forward ? next : passed;
        axis.rows ? form.LinkDown(left, n) : form.LinkRight(left, n);
        axis.rows ? form.LinkDown(n, right) : form.LinkRight(n, right);
        // The segment now split takes the style it had on both halves.
        if (left >= 0)
            axis.CrossStyle(form.Node(n)) = axis.CrossStyle(form.Node(left));
    };

    int target;
    // The end finishes in one of three ways: it stays on the longer line while another node takes
    // over its part, it merges into a node already at p, or it moves itself.
    if (continues) {
        // The old node stays on the longer line; the run loses its link to it.
        if (upper)
            axis.Next(form.Node(end)) = -1;
        else
            axis.Prev(form.Node(end)) = -1;
        if (exact >= 0) {
            target = exact;
        } else {
            // No node lies at p, so one is made and put into the crossing line, with the old end's
            // margins and its own position, stored and zoomed.
            target = form.NewNodeLike(end);
            form.Node(target).marginX = form.Node(end).marginX;
            form.Node(target).marginY = form.Node(end).marginY;
            axis.Across(form.Node(target)) = p;
            axis.ZoomAcross(form.Node(target)) = form.ZoomOf(p);
            linkCrossing(target);
        }
        // Only the upper end carries the style of the run's first segment and the unit of the cell
        // whose top-left corner it is. The lower end has nothing to hand on. Other references to
        // the old node stay, because it still exists.
        if (upper) {
            axis.LineStyle(form.Node(target)) = runStyle;
            if (form.Node(end).holdsUnit) {
                HandOverUnit(form, end, target);
                std::replace(form.d->m_selectedNodes.begin(), form.d->m_selectedNodes.end(), end, target);
            }
        }
        return target;
    }
    // The end merges into the node at p. Unlinking and handing over still read the old end, and
    // the references must leave it, so it is freed last.
    if (exact >= 0) {
        unlinkCrossing(end);
        if (upper) {
            axis.LineStyle(form.Node(exact)) = runStyle;
            HandOverUnit(form, end, exact);
        }
        ReplaceNodeReferences(form, end, exact);
        form.FreeGridNode(end);
        return exact;
    }
    // Only when a node was passed does the order on the crossing line change. The end is unlinked
    // first, while its links still name its old neighbours. If none was passed, the new position
    // is enough.
    if (passed != end) {
        unlinkCrossing(end);
        linkCrossing(end);
    }
    axis.Across(form.Node(end)) = p;
    axis.ZoomAcross(form.Node(end)) = form.ZoomOf(p);
    return end;
}

// Moves the selected line to p, in stored coordinates; orientation 1 is a horizontal line, 0 a
// vertical one. Returns 0 if the drag is refused and 1 if it is done, which includes a line
// already at p.
int CTableForm::DragGridLine(int orientation, int p, int recordUndo, int, const CLineStyle* firstEndStyle,
                             const CLineStyle* secondEndStyle)
{
    if (d->m_bLinesProtected || !HasLineSelection() || (orientation != 0 && orientation != 1))
        return 0;
    const LatticeAxis& axis = orientation ? kRowAxis : kColumnAxis;
    const int first = d->m_nLineSelFirst;
    const int second = d->m_nLineSelSecond;
    if (!IsStraightRun(first, second, axis.NextDir()))
        return 0;
    const int delta = p - axis.Across(Node(first));
    if (!delta)
        return 1;
    // This is tested before anything is changed, so a refused drag leaves the lattice as it was.
    if (!d->m_lattice.CanDragLineTo(axis, first, second, p)) {
        MessageBeep(UINT(-1));
        return 0;
    }
    TableFormUpdateScope update(this);
    // Must be read before the ends slide, since the first node may give way to another.
    const bool wasActive = first == d->m_nActiveNode;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    // The ends on the table's outer lines change the border's joins.
    const bool firstOnBorder = axis.Along(Node(first)) == axis.Along(tl);
    const bool secondOnBorder = axis.Along(Node(second)) == axis.Along(br);
    auto eraseCrossing = [&](int n) {
        // Reaches to the neighbour on each side, or stays at the node where there is none, so that
        // both crossing segments that meet at the end are erased.
        const int a = axis.Before(Node(n)) >= 0 ? axis.Before(Node(n)) : n;
        const int b = axis.After(Node(n)) >= 0 ? axis.After(Node(n)) : n;
        EraseLine(a, b, 0);
    };
    // Measured before the move and later joined with the new extent, so that the area the form
    // leaves is repainted too.
    RECT oldExtent;
    GetFormDisplayOuterRect(&oldExtent);
    if (recordUndo) {
        if (firstOnBorder)
            eraseCrossing(first);
        if (secondOnBorder)
            eraseCrossing(second);
        int calc = 0, unions = 0, subs = 0;
        // An end on the outer line is replaced by -1 and skipped. The three flags tell whether at
        // least one of the other ends takes part in a calculation, a union or a marked structure.
        for (const int end : {firstOnBorder ? -1 : first, secondOnBorder ? -1 : second}) {
            if (end < 0)
                continue;
            calc = calc || TakesPartInCalculation(end);
            unions = unions || IsNodeInUnion(end);
            subs = subs || HasSubStructMarkAt(end);
        }
        // The undo step is recorded while the lattice still has its old shape, with the signed
        // distance of the move.
        int distance = delta;
        RecordUndo(orientation ? kDragHorizontalUndo : kDragVerticalUndo, &distance, &calc, &unions, &subs);
        DropNotedStructures(calc, unions, subs);
        // The tracked position moves along only if it lies on the dragged run. It is looked up
        // before the nodes move, while it still matches their old place.
        if (d->m_trackedPosition.x >= 0 && d->m_trackedPosition.y >= 0
            && IsOnRun(FindNodeByPosition(&d->m_trackedPosition), first, second, axis.NextDir()))
            ShiftTrackedPosition(orientation ? 0 : delta, orientation ? delta : 0);
    }
    // The inner nodes move; the ends slide along their crossing lines.
    const int firstInner = axis.Next(Node(first));
    const int lastInner = axis.Prev(Node(second));
    // Inner nodes keep their links, as the range lets no crossing be passed there; only their
    // position across the line changes.
    for (int n = firstInner; n >= 0 && n != second; n = axis.Next(Node(n))) {
        axis.Across(Node(n)) = p;
        axis.ZoomAcross(Node(n)) = ZoomOf(p);
    }
    // A copy, not a reference, because the first node may be freed while its end slides.
    const CLineStyle runStyle = axis.LineStyle(Node(first));
    const int upper = CTableFormLineMoves::SlideLineEnd(*this, axis, first, true, p, runStyle);
    const int lower = CTableFormLineMoves::SlideLineEnd(*this, axis, second, false, p, runStyle);
    auto linkAlong = [&](int a, int b) { axis.rows ? LinkRight(a, b) : LinkDown(a, b); };
    // Ties the ends as they are now to the inner nodes. A single segment has no inner nodes, and
    // firstInner would name the old second end, so the two new ends are joined directly.
    if (firstInner != second) {
        linkAlong(upper, firstInner);
        linkAlong(lastInner, lower);
    } else {
        linkAlong(upper, lower);
    }
    if (firstEndStyle)
        axis.CrossStyle(Node(upper)) = *firstEndStyle;
    if (secondEndStyle)
        axis.CrossStyle(Node(lower)) = *secondEndStyle;
    // When the line went on beyond an end, the selection still names the old node there. It must
    // name the new ends before the update around the selected line.
    d->m_nLineSelFirst = upper;
    d->m_nLineSelSecond = lower;
    if (recordUndo)
        CTableFormLineMoves::UpdateAroundSelectedLine(*this, delta, 0);
    // A node that stays on the longer line also stays the active one until here; the activity
    // follows the unit to the new end.
    if (wasActive && Node(upper).holdsUnit) {
        d->m_nActiveNode = upper;
        d->m_pActiveUnit = Node(upper).unit;
    }
    RefitUnitsOnLineSide(axis.rows ? 6 : 5, upper, lower);
    RECT newExtent;
    GetFormDisplayOuterRect(&newExtent);
    // The union covers the form both before and after the move.
    CTableFormLineMoves::InvalidateDisplayRect(*this, CRect(oldExtent) | CRect(newExtent));
    RelayoutDocumentForms();
    // Dragging an outer line can move the top-left corner, so the origin is read back from the
    // form.
    POINT origin;
    GetTopLeftPosition(&origin);
    d->m_origin = origin;
    UpdateCellSizeIndicator();
    return 1;
}

void CTableFormLineMoves::InvalidateDisplayRect(CTableForm& form, const RECT& rect)
{
    CWnd* wnd = form.GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd() || !form.d->m_pDC)
        return;
    // Works on a copy, leaving the caller's rectangle alone. It is widened by one logical unit on
    // each side before the conversion to device units, and FALSE asks for a repaint without
    // erasing the background.
    CRect device(rect);
    device.InflateRect(1, 1);
    form.d->m_pDC->LPtoDP(device);
    wnd->InvalidateRect(device, FALSE);
}
