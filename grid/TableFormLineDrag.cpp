// Dragging the selected table line sideways. Its inner nodes simply move;
// each end slides along the line that crosses it, passing nodes of that line,
// landing on one of them, or, where the dragged line went on beyond the end,
// leaving the old node on the longer line and taking a new one. Vertical and
// horizontal lines share the code through their axis: the line runs along
// axis.Next, the crossing lines along axis.Before/After.
#include "grid/TableForm.h"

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

CRect CTableForm::GetViewRectLogical() const
{
    CWnd* wnd = GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd() || !m_pDC)
        return CRect(0, 0, kFormExtentLimit, kFormExtentLimit);
    CRect client;
    wnd->GetClientRect(client);
    m_pDC->DPtoLP(client);
    return client;
}

// ---- limits and ranges ----------------------------------------------------------------------

void CTableForm::GetLineLimits(const LatticeAxis& axis, int node, int* lo, int* hi, int* loNode, int* hiNode) const
{
    const CRect view = GetViewRectLogical();
    *lo = axis.rows ? view.top : view.left;
    *hi = axis.rows ? view.bottom : view.right;
    *loNode = *hiNode = -1;
    // The nearest nodes on the crossing line from which a line runs along
    // the dragged one: the cells between may not close up.
    int n = axis.Before(Node(node));
    for (size_t guard = 0; n >= 0 && guard <= m_nodes.size(); ++guard, n = axis.Before(Node(n)))
        if (axis.Next(Node(n)) >= 0) {
            *lo = axis.ZoomAcross(Node(n)) + kLineGap;
            *loNode = n;
            break;
        }
    n = axis.After(Node(node));
    for (size_t guard = 0; n >= 0 && guard <= m_nodes.size(); ++guard, n = axis.After(Node(n)))
        if (axis.Next(Node(n)) >= 0) {
            *hi = axis.ZoomAcross(Node(n)) - kLineGap;
            *hiNode = n;
            break;
        }
}

void CTableForm::GetVerticalLineLimits(int node, int* minX, int* maxX, int* leftNode, int* rightNode) const
{
    GetLineLimits(kColumnAxis, node, minX, maxX, leftNode, rightNode);
}

void CTableForm::GetHorizontalLineLimits(int node, int* minY, int* maxY, int* upperNode, int* lowerNode) const
{
    GetLineLimits(kRowAxis, node, minY, maxY, upperNode, lowerNode);
}

// The crossing line looks different on the two sides of the end.
int CTableForm::IsLineEndPinned(const LatticeAxis& axis, int end) const
{
    const CGridNode& e = Node(end);
    const int before = axis.Before(e);
    return before >= 0 && axis.After(e) >= 0 && axis.CrossStyle(Node(before)).IsDifferent(axis.CrossStyle(e));
}

int CTableForm::LineDragRange(const LatticeAxis& axis, int first, int second, int ignoreStyles, RECT* range) const
{
    const CRect view = GetViewRectLogical();
    int lo = axis.rows ? view.top : view.left;
    int hi = axis.rows ? view.bottom : view.right;
    int n = first;
    for (size_t guard = 0; n >= 0 && n != second && guard <= m_nodes.size(); ++guard, n = axis.Next(Node(n))) {
        int a, b, na, nb;
        GetLineLimits(axis, n, &a, &b, &na, &nb);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
    }
    int pinned = 0;
    if (!ignoreStyles && (IsLineEndPinned(axis, first) || IsLineEndPinned(axis, second))) {
        lo = axis.ZoomAcross(Node(first));
        hi = lo + 1;
        pinned = 1;
    }
    const int alongFirst = axis.ZoomAlong(Node(first));
    const int alongSecond = axis.ZoomAlong(Node(second));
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
    return first.x == second.x ? kColumnAxis : kRowAxis;
}

int CTableForm::GetLineDragRange(RECT* range, int ignoreStyles)
{
    *range = RECT{};
    if (!HasLineSelection())
        return 0;
    const LatticeAxis& axis = AxisOfKind(g_nToolKind, Node(m_nLineSelFirst), Node(m_nLineSelSecond));
    return LineDragRange(axis, m_nLineSelFirst, m_nLineSelSecond, ignoreStyles, range);
}

int CTableForm::GetLineDragRangeFor(RECT* range, int first, int second)
{
    const BYTE state = m_nLineSelState;
    const int savedFirst = m_nLineSelFirst;
    const int savedSecond = m_nLineSelSecond;
    m_nLineSelFirst = first;
    m_nLineSelSecond = second;
    m_nLineSelState = 2;
    const int pinned = GetLineDragRange(range, 1);
    m_nLineSelState = state;
    m_nLineSelFirst = savedFirst;
    m_nLineSelSecond = savedSecond;
    return pinned;
}

// In stored positions and without the gap: the line must stay strictly
// between the crossings that bound it, or cells would close up or turn over.
int CTableForm::CanDragLineTo(const LatticeAxis& axis, int first, int second, int position) const
{
    if (position < 0 || position > kFormExtentLimit)
        return 0;
    int n = first;
    for (size_t guard = 0; n >= 0 && n != second && guard <= m_nodes.size(); ++guard, n = axis.Next(Node(n))) {
        for (int m = axis.Before(Node(n)); m >= 0; m = axis.Before(Node(m)))
            if (axis.Next(Node(m)) >= 0) {
                if (position <= axis.Across(Node(m)))
                    return 0;
                break;
            }
        for (int m = axis.After(Node(n)); m >= 0; m = axis.After(Node(m)))
            if (axis.Next(Node(m)) >= 0) {
                if (position >= axis.Across(Node(m)))
                    return 0;
                break;
            }
    }
    return 1;
}

// ---- the drag --------------------------------------------------------------------------------

// A node takes over another's place in the lists that name nodes.
void CTableForm::ReplaceNodeReferences(int from, int to)
{
    if (m_nTopLeftNode == from)
        m_nTopLeftNode = to;
    if (m_nBottomRightNode == from)
        m_nBottomRightNode = to;
    if (m_nActiveNode == from)
        m_nActiveNode = to;
    if (m_nLineSelFirst == from)
        m_nLineSelFirst = to;
    if (m_nLineSelSecond == from)
        m_nLineSelSecond = to;
    for (std::vector<int>* list : {&m_selectedNodes, &m_verticalEdges, &m_horizontalEdges, &m_mergedVerticalEdges,
                                   &m_mergedHorizontalEdges})
        std::replace(list->begin(), list->end(), from, to);
}

void CTableForm::HandOverUnit(int from, int to)
{
    CGridNode& a = Node(from);
    CGridNode& b = Node(to);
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
int CTableForm::SlideLineEnd(const LatticeAxis& axis, int end, bool upper, int p, const CLineStyle& runStyle)
{
    const int old = axis.Across(Node(end));
    const bool forward = p > old;
    auto step = [&](int n) { return forward ? axis.After(Node(n)) : axis.Before(Node(n)); };
    auto beyond = [&](int n) { return forward ? axis.Across(Node(n)) > p : axis.Across(Node(n)) < p; };
    // The last node passed and the first one not passed.
    int passed = end;
    int next = step(end);
    for (size_t guard = 0; next >= 0 && guard <= m_nodes.size() && !beyond(next) && axis.Across(Node(next)) != p;
         ++guard) {
        passed = next;
        next = step(next);
    }
    const int exact = next >= 0 && axis.Across(Node(next)) == p ? next : -1;
    const bool continues = upper ? axis.Prev(Node(end)) >= 0 : axis.Next(Node(end)) >= 0;

    // Out of the crossing line and into its new place between passed and next.
    auto unlinkCrossing = [&](int n) {
        const int before = axis.Before(Node(n));
        const int after = axis.After(Node(n));
        axis.rows ? LinkDown(before, after) : LinkRight(before, after);
    };
    auto linkCrossing = [&](int n) {
        const int left = forward ? passed : next;
        const int right = forward ? next : passed;
        axis.rows ? LinkDown(left, n) : LinkRight(left, n);
        axis.rows ? LinkDown(n, right) : LinkRight(n, right);
        // The segment now split takes the style it had on both halves.
        if (left >= 0)
            axis.CrossStyle(Node(n)) = axis.CrossStyle(Node(left));
    };

    int target;
    if (continues) {
        // The old node stays on the longer line; the run loses its link to it.
        if (upper)
            axis.Next(Node(end)) = -1;
        else
            axis.Prev(Node(end)) = -1;
        if (exact >= 0) {
            target = exact;
        } else {
            target = NewNodeLike(end);
            Node(target).marginX = Node(end).marginX;
            Node(target).marginY = Node(end).marginY;
            axis.Across(Node(target)) = p;
            axis.ZoomAcross(Node(target)) = ZoomOf(p);
            linkCrossing(target);
        }
        if (upper) {
            axis.LineStyle(Node(target)) = runStyle;
            if (Node(end).holdsUnit) {
                HandOverUnit(end, target);
                std::replace(m_selectedNodes.begin(), m_selectedNodes.end(), end, target);
            }
        }
        return target;
    }
    if (exact >= 0) {
        unlinkCrossing(end);
        if (upper) {
            axis.LineStyle(Node(exact)) = runStyle;
            HandOverUnit(end, exact);
        }
        ReplaceNodeReferences(end, exact);
        FreeGridNode(end);
        return exact;
    }
    if (passed != end) {
        unlinkCrossing(end);
        linkCrossing(end);
    }
    axis.Across(Node(end)) = p;
    axis.ZoomAcross(Node(end)) = ZoomOf(p);
    return end;
}

int CTableForm::DragGridLine(int orientation, int p, int recordUndo, int, const CLineStyle* firstEndStyle,
                             const CLineStyle* secondEndStyle)
{
    if (m_bLinesProtected || !HasLineSelection() || (orientation != 0 && orientation != 1))
        return 0;
    const LatticeAxis& axis = orientation ? kRowAxis : kColumnAxis;
    const int first = m_nLineSelFirst;
    const int second = m_nLineSelSecond;
    if (!IsStraightRun(first, second, axis.NextDir()))
        return 0;
    const int delta = p - axis.Across(Node(first));
    if (!delta)
        return 1;
    if (!CanDragLineTo(axis, first, second, p)) {
        MessageBeep(UINT(-1));
        return 0;
    }
    UpdateScope update(this);
    const bool wasActive = first == m_nActiveNode;
    const CGridNode& tl = Node(m_nTopLeftNode);
    const CGridNode& br = Node(m_nBottomRightNode);
    // The ends on the table's outer lines change the border's joins.
    const bool firstOnBorder = axis.Along(Node(first)) == axis.Along(tl);
    const bool secondOnBorder = axis.Along(Node(second)) == axis.Along(br);
    auto eraseCrossing = [&](int n) {
        const int a = axis.Before(Node(n)) >= 0 ? axis.Before(Node(n)) : n;
        const int b = axis.After(Node(n)) >= 0 ? axis.After(Node(n)) : n;
        EraseLine(a, b, 0);
    };
    RECT oldExtent;
    GetFormDisplayOuterRect(&oldExtent);
    if (recordUndo) {
        if (firstOnBorder)
            eraseCrossing(first);
        if (secondOnBorder)
            eraseCrossing(second);
        int calc = 0, unions = 0, subs = 0;
        for (const int end : {firstOnBorder ? -1 : first, secondOnBorder ? -1 : second}) {
            if (end < 0)
                continue;
            calc = calc || TakesPartInCalculation(end);
            unions = unions || IsNodeInUnion(end);
            subs = subs || HasSubStructMarkAt(end);
        }
        int distance = delta;
        RecordUndo(orientation ? kDragHorizontalUndo : kDragVerticalUndo, &distance, &calc, &unions, &subs);
        DropNotedStructures(calc, unions, subs);
        if (m_trackedPosition.x >= 0 && m_trackedPosition.y >= 0
            && IsOnRun(FindNodeByPosition(&m_trackedPosition), first, second, axis.NextDir()))
            ShiftTrackedPosition(orientation ? 0 : delta, orientation ? delta : 0);
    }
    // The inner nodes move; the ends slide along their crossing lines.
    const int firstInner = axis.Next(Node(first));
    const int lastInner = axis.Prev(Node(second));
    for (int n = firstInner; n >= 0 && n != second; n = axis.Next(Node(n))) {
        axis.Across(Node(n)) = p;
        axis.ZoomAcross(Node(n)) = ZoomOf(p);
    }
    const CLineStyle runStyle = axis.LineStyle(Node(first));
    const int upper = SlideLineEnd(axis, first, true, p, runStyle);
    const int lower = SlideLineEnd(axis, second, false, p, runStyle);
    auto linkAlong = [&](int a, int b) { axis.rows ? LinkRight(a, b) : LinkDown(a, b); };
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
    m_nLineSelFirst = upper;
    m_nLineSelSecond = lower;
    if (recordUndo)
        UpdateAroundSelectedLine(delta, 0);
    if (wasActive && Node(upper).holdsUnit) {
        m_nActiveNode = upper;
        m_pActiveUnit = Node(upper).unit;
    }
    RefitUnitsOnLineSide(axis.rows ? 6 : 5, upper, lower);
    RECT newExtent;
    GetFormDisplayOuterRect(&newExtent);
    InvalidateDisplayRect(CRect(oldExtent) | CRect(newExtent));
    RelayoutDocumentForms();
    POINT origin;
    GetTopLeftPosition(&origin);
    m_origin = origin;
    UpdateCellSizeIndicator();
    return 1;
}

void CTableForm::InvalidateDisplayRect(const RECT& rect)
{
    CWnd* wnd = GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd() || !m_pDC)
        return;
    CRect device(rect);
    device.InflateRect(1, 1);
    m_pDC->LPtoDP(device);
    wnd->InvalidateRect(device, FALSE);
}
