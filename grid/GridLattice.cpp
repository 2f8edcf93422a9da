// The lattice of nodes: the node pool, the links and the walks that find a
// cell's corners.
#include "grid/GridLattice.h"

#include "grid/LatticeAxis.h"

#include <cstdlib>

// Each link is stored at both ends, so both are written together. With -1 on one side the other
// node becomes a line end: LinkRight(5, -1) sets node 5's right link to -1. Former neighbours of
// either node are not touched; the caller relinks them.
void CGridLattice::LinkRight(int left, int right)
{
    if (left >= 0)
        Node(left).right = right;
    if (right >= 0)
        Node(right).left = left;
}

void CGridLattice::LinkDown(int upper, int lower)
{
    if (upper >= 0)
        Node(upper).down = lower;
    if (lower >= 0)
        Node(lower).up = upper;
}

int CGridLattice::NewNodeAt(int x, int y)
{
    const int n = NewNode();
    // Taken only after NewNode, which may resize the array and so invalidate earlier references.
    CGridNode& node = Node(n);
    node.x = x;
    node.y = y;
    // The displayed position is truncated: x = 15 at zoom 1.5 gives 22.
    node.zoomX = ZoomOf(x);
    node.zoomY = ZoomOf(y);
    // NewNode leaves the links alone, and a blank slot holds 0 there, which is a valid node index;
    // -1 has to be set explicitly.
    node.left = node.up = node.right = node.down = -1;
    return n;
}

int CGridLattice::NewNodeLike(int from)
{
    const int n = NewNode();
    CGridNode& node = Node(n);
    // The model is addressed by index and looked up after NewNode, since the pool may have moved.
    const CGridNode& model = Node(from);
    node.x = model.x;
    node.y = model.y;
    node.zoomX = model.zoomX;
    node.zoomY = model.zoomY;
    node.left = node.up = node.right = node.down = -1;
    return n;
}

// Only the vertical neighbours are joined. Horizontal neighbours would keep an index to the freed
// slot, so the node should have none. The upper node's downStyle then covers the whole joined
// segment.
void CGridLattice::UnlinkVerticallyAndFree(int node)
{
    LinkDown(Node(node).up, Node(node).down);
    FreeNode(node);
}

void CGridLattice::UnlinkHorizontallyAndFree(int node)
{
    LinkRight(Node(node).left, Node(node).right);
    FreeNode(node);
}

// ---- node pool --------------------------------------------------------------

void CGridLattice::EnsureRoom(int count)
{
    // Asking for 130 with a capacity of 100 gives 150; asking for 80 keeps 100, but still
    // allocates the slots if the array is shorter than the capacity.
    const int capacity = count > m_nNodeCapacity ? count + m_nNodeGrowStep : m_nNodeCapacity;
    if (int(m_nodes.size()) < capacity)
        m_nodes.resize(size_t(capacity));
    // Set after the resize, so a failed allocation leaves the old capacity.
    m_nNodeCapacity = capacity;
}

void CGridLattice::ResetSlots(int count)
{
    m_nodes.assign(size_t(count), CGridNode{});
    m_nNodeCapacity = count;
    m_nNodeCount = 0;
}

// Links in a blank slot are 0, not -1; whoever reuses the slot must set them.
void CGridLattice::BlankSlots()
{
    for (CGridNode& node : m_nodes)
        node = CGridNode{};
}

void CGridLattice::Release()
{
    m_nodes.clear();
    m_nNodeCapacity = 0;
}

int CGridLattice::NewNode()
{
    int slot = -1;
    // Searching the first m_nNodeCount slots is enough: if all of them are in use they are all the
    // live nodes, so the slot right after them is free. This holds only while the count is exact.
    for (int i = 0; i < m_nNodeCount && i < int(m_nodes.size()); ++i)
        if (m_nodes[size_t(i)].inUse != 1) {
            slot = i;
            break;
        }
    if (slot >= 0) {
        ++m_nNodeCount;
    } else {
        // The pool keeps at least one free slot beyond the last one used.
        const int count = m_nNodeCount + 1;
        // With 99 live nodes and a capacity of 100, count is 100 and the pool grows to 120. The
        // other branch covers the first allocation, when the capacity is already 100 but the array
        // is still empty.
        if (count >= m_nNodeCapacity) {
            m_nodes.resize(size_t(count + m_nNodeGrowStep));
            m_nNodeCapacity = count + m_nNodeGrowStep;
        } else if (int(m_nodes.size()) < m_nNodeCapacity) {
            m_nodes.resize(size_t(m_nNodeCapacity));
        }
        m_nNodeCount = count;
        slot = count - 1;
    }
    CGridNode& n = m_nodes[size_t(slot)];
    n.inUse = 1;
    n.marginX = m_nDefaultMarginX;
    n.marginY = m_nDefaultMarginY;
    n.holdsUnit = 0;
    n.unit = nullptr;
    n.rightStyle = m_defaultRowLineStyle;
    n.downStyle = m_defaultColumnLineStyle;
    // -1 marks that no position from before a scaling is saved.
    n.savedX = n.savedY = -1;
    return slot;
}

// A bad index or an already free slot is ignored, so freeing twice cannot lower the count twice.
// Links and the unit pointer stay as they are; the caller must have unlinked the node and dealt
// with its unit.
void CGridLattice::FreeNode(int node)
{
    if (node < 0 || node >= int(m_nodes.size()) || m_nodes[size_t(node)].inUse != 1)
        return;
    m_nodes[size_t(node)].inUse = 0;
    --m_nNodeCount;
}

// Freed slots may lie between live ones: with nodes in slots 0, 1 and 4 the result is 5 while the
// count is 3. An empty lattice gives 0.
int CGridLattice::SlotsInUse() const
{
    int met = 0;
    int last = -1;
    for (int i = 0; i < int(m_nodes.size()) && met < m_nNodeCount; ++i)
        if (m_nodes[size_t(i)].inUse == 1) {
            ++met;
            last = i;
        }
    return last + 1;
}

// Compares stored positions, not displayed ones, and needs an exact match. If several nodes share
// the position, the lowest slot is returned.
int CGridLattice::FindByPosition(const POINT* position) const
{
    if (position->x < 0 || position->y < 0)
        return -1;
    int met = 0;
    for (int i = 0; i < int(m_nodes.size()) && met < m_nNodeCount; ++i) {
        const CGridNode& n = m_nodes[size_t(i)];
        if (n.inUse != 1)
            continue;
        ++met;
        if (n.x == position->x && n.y == position->y)
            return i;
    }
    return -1;
}

// ---- walks -------------------------------------------------------------------

int CGridLattice::LinkOf(int node, int direction) const
{
    if (node < 0 || node >= int(m_nodes.size()))
        return -1;
    const CGridNode& n = m_nodes[size_t(node)];
    switch (direction) {
    case DIR_LEFT: return n.left;
    case DIR_UP: return n.up;
    case DIR_RIGHT: return n.right;
    case DIR_DOWN: return n.down;
    default: return -1;
    }
}

// Steps from node in a direction until a node with a link in the crossing
// direction; -1 when the line ends first.
int CGridLattice::WalkToCrossing(int node, int direction, int crossing) const
{
    int n = node;
    // A line cannot have more steps than there are slots, so the guard ends the walk even if the
    // links form a loop.
    for (size_t guard = 0; guard <= m_nodes.size(); ++guard) {
        n = LinkOf(n, direction);
        if (n < 0)
            return -1;
        if (LinkOf(n, crossing) >= 0)
            return n;
    }
    return -1;
}

// A node without a link that way is its own line end, so the result is from itself, even when from
// is -1.
int CGridLattice::LineEndFrom(int from, int direction) const
{
    int n = from;
    for (size_t guard = 0; guard <= m_nodes.size(); ++guard) {
        const int next = LinkOf(n, direction);
        if (next < 0)
            break;
        n = next;
    }
    return n;
}

namespace {

// A failed walk hands its -1 through to here, so rect and corners are written only when all four
// corners were found. The top-left and bottom-right nodes alone give the rectangle.
int FinishCell(const CGridLattice& nodes, int tl, int tr, int br, int bl, RECT* rect, int corners[4])
{
    if (tl < 0 || tr < 0 || br < 0 || bl < 0)
        return 0;
    rect->left = nodes.Node(tl).zoomX;
    rect->top = nodes.Node(tl).zoomY;
    rect->right = nodes.Node(br).zoomX;
    rect->bottom = nodes.Node(br).zoomY;
    corners[0] = tl;
    corners[1] = tr;
    corners[2] = br;
    corners[3] = bl;
    return 1;
}

} // namespace

// Walks clockwise: right to the first node with a line down, down to the first with a line left,
// then left to the first with a line up. Nodes on a side whose crossing line runs only away from
// the cell are passed over, so a cell may have more than four nodes on its border.
int CGridLattice::GetCellRectFromTopLeft(int node, RECT* rect, int corners[4]) const
{
    if (LinkOf(node, DIR_DOWN) < 0 || LinkOf(node, DIR_RIGHT) < 0)
        return 0;
    const int tr = WalkToCrossing(node, DIR_RIGHT, DIR_DOWN);
    const int br = tr < 0 ? -1 : WalkToCrossing(tr, DIR_DOWN, DIR_LEFT);
    const int bl = br < 0 ? -1 : WalkToCrossing(br, DIR_LEFT, DIR_UP);
    return FinishCell(*this, node, tr, br, bl, rect, corners);
}

// Goes counter-clockwise from the top right: left, down, then right. The other corners use the
// same scheme, each turning into the cell.
int CGridLattice::GetCellRectFromTopRight(int node, RECT* rect, int corners[4]) const
{
    if (LinkOf(node, DIR_DOWN) < 0 || LinkOf(node, DIR_LEFT) < 0)
        return 0;
    const int tl = WalkToCrossing(node, DIR_LEFT, DIR_DOWN);
    const int bl = tl < 0 ? -1 : WalkToCrossing(tl, DIR_DOWN, DIR_RIGHT);
    const int br = bl < 0 ? -1 : WalkToCrossing(bl, DIR_RIGHT, DIR_UP);
    return FinishCell(*this, tl, node, br, bl, rect, corners);
}

int CGridLattice::GetCellRectFromBottomLeft(int node, RECT* rect, int corners[4]) const
{
    if (LinkOf(node, DIR_UP) < 0 || LinkOf(node, DIR_RIGHT) < 0)
        return 0;
    const int br = WalkToCrossing(node, DIR_RIGHT, DIR_UP);
    const int tr = br < 0 ? -1 : WalkToCrossing(br, DIR_UP, DIR_LEFT);
    const int tl = tr < 0 ? -1 : WalkToCrossing(tr, DIR_LEFT, DIR_DOWN);
    return FinishCell(*this, tl, tr, br, node, rect, corners);
}

int CGridLattice::GetCellRectFromBottomRight(int node, RECT* rect, int corners[4]) const
{
    if (LinkOf(node, DIR_UP) < 0 || LinkOf(node, DIR_LEFT) < 0)
        return 0;
    const int bl = WalkToCrossing(node, DIR_LEFT, DIR_UP);
    const int tl = bl < 0 ? -1 : WalkToCrossing(bl, DIR_UP, DIR_RIGHT);
    const int tr = tl < 0 ? -1 : WalkToCrossing(tl, DIR_RIGHT, DIR_DOWN);
    return FinishCell(*this, tl, tr, node, bl, rect, corners);
}

// Finds the next node on a line from which another line runs down (moving left or right) or right
// (moving up or down). The start node itself is not considered.
int CGridLattice::FindNextJunction(int node, int direction) const
{
    int crossing;
    switch (direction) {
    case DIR_LEFT:
    case DIR_RIGHT: crossing = DIR_DOWN; break;
    case DIR_UP:
    case DIR_DOWN: crossing = DIR_RIGHT; break;
    default: return -1;
    }
    const int n = WalkToCrossing(node, direction, crossing);
    if (n < 0)
        return -1;
    // Walking right or down ends only where the line itself goes on.
    if ((direction == DIR_RIGHT || direction == DIR_DOWN) && LinkOf(n, direction) < 0)
        return -1;
    return n;
}

int CGridLattice::GetCellRectFromCorner(int corner, int node, RECT* rect, int corners[4]) const
{
    switch (corner) {
    case 0: return GetCellRectFromTopLeft(node, rect, corners);
    case 1: return GetCellRectFromTopRight(node, rect, corners);
    case 2: return GetCellRectFromBottomRight(node, rect, corners);
    case 3: return GetCellRectFromBottomLeft(node, rect, corners);
    default: return 0;
    }
}

int CGridLattice::IsOnRun(int node, int first, int last, int direction) const
{
    int n = first;
    for (size_t guard = 0; n >= 0 && guard <= m_nodes.size(); ++guard) {
        // Tested before the end test, so that last itself counts as on the run.
        if (n == node)
            return 1;
        if (n == last)
            return 0;
        n = LinkOf(n, direction);
    }
    return 0;
}

int CGridLattice::IsStraightRun(int first, int last, int direction) const
{
    return first >= 0 && last >= 0 && first != last && IsOnRun(last, first, last, direction);
}

// Both indexes must be valid; they are not checked here.
int CGridLattice::IsWholeLine(const LatticeAxis& axis, int first, int last) const
{
    return axis.Prev(Node(first)) < 0 && axis.Next(Node(last)) < 0;
}

// ---- lines -------------------------------------------------------------------

// The distance from the start node to the nearest node across the line (one
// way) from which a line runs along; 0 when there is none.
int CGridLattice::NeighbourStripSize(const LatticeAxis& axis, int start, bool before) const
{
    int n = start;
    for (size_t guard = 0; guard <= m_nodes.size(); ++guard) {
        n = before ? axis.Before(Node(n)) : axis.After(Node(n));
        if (n < 0)
            return 0;
        // Nodes crossed by no line along the axis are skipped. With the start at 100 and
        // neighbours at 80 (no line along) and 60 (a line along), the result is 40.
        if (axis.Next(Node(n)) >= 0)
            return std::abs(axis.Across(Node(n)) - axis.Across(Node(start)));
    }
    return 0;
}

void CGridLattice::RemovePlainNodes(const LatticeAxis& axis, int a, int b)
{
    if (a < 0 || b < 0 || a == b)
        return;
    for (int n = axis.Next(Node(a)); n >= 0 && n != b;) {
        // Read before the node may be freed and its neighbours joined.
        const int next = axis.Next(Node(n));
        // Nodes with a crossing line on even one side stay, because they are corners of cells
        // there.
        if (axis.Before(Node(n)) < 0 && axis.After(Node(n)) < 0)
            axis.rows ? UnlinkHorizontallyAndFree(n) : UnlinkVerticallyAndFree(n);
        n = next;
    }
}

// An edge along the axis's lines may move across when both ends have
// neighbours on both sides and one straight run joins them; the lines that
// continue it beyond its ends must then look different from it.
int CGridLattice::IsEdgeMovable(const LatticeAxis& axis, int a, int b, int ignoreStyles) const
{
    const CGridNode& na = Node(a);
    const CGridNode& nb = Node(b);
    if (axis.Before(na) < 0 || axis.After(na) < 0 || axis.Before(nb) < 0 || axis.After(nb) < 0)
        return 0;
    if (!IsStraightRun(a, b, axis.NextDir()))
        return 0;
    if (ignoreStyles)
        return 1;
    const int prev = axis.Prev(na);
    // A node carries the style of the segment that starts at it, so the segment before a is
    // described by its predecessor. An equal style means the edge is part of a longer line.
    if (prev >= 0 && axis.LineStyle(Node(prev)).IsEqual(axis.LineStyle(na)))
        return 0;
    // At b the comparison is between the edge's last segment, held by b's predecessor, and the
    // segment that b starts.
    const int last = axis.Prev(nb);
    if (axis.Next(nb) >= 0 && last >= 0 && axis.LineStyle(nb).IsEqual(axis.LineStyle(Node(last))))
        return 0;
    return 1;
}

// The crossing line looks different on the two sides of the end.
int CGridLattice::IsLineEndPinned(const LatticeAxis& axis, int end) const
{
    // The segment reaching the end from before is styled by that neighbour, the one leaving it by
    // the end itself. If the crossing line stops at the end, there is nothing to compare and the
    // result is 0.
    const CGridNode& e = Node(end);
    const int before = axis.Before(e);
    return before >= 0 && axis.After(e) >= 0 && axis.CrossStyle(Node(before)).IsDifferent(axis.CrossStyle(e));
}

// In stored positions and without the gap: the line must stay strictly
// between the crossings that bound it, or cells would close up or turn over.
int CGridLattice::CanDragLineTo(const LatticeAxis& axis, int first, int second, int position) const
{
    if (position < 0 || position > kFormExtentLimit)
        return 0;
    // The second end is not visited: each node stands for the strip beside the segment that starts
    // at it, and the last one starts none.
    int n = first;
    for (size_t guard = 0; n >= 0 && n != second && guard <= m_nodes.size();
         ++guard, n = axis.Next(Node(n))) {
        // Looks for the nearest line bordering this segment's strip; nodes without a line along
        // are no limit. With bounds at 40 and 100, positions 41 to 99 pass.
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

int CGridLattice::GetCellSideLineEnds(int node, int side, int* first, int* second) const
{
    RECT rc;
    int c[4];
    // On failure first and second stay unwritten.
    if (side < 0 || side > 3 || !GetCellRectFromTopLeft(node, &rc, c))
        return 0;
    // The two corners of the side and the ways to the line's ends.
    static const struct {
        int first, second, firstWay, secondWay;
    } sides[4] = {
        {0, 3, DIR_UP, DIR_DOWN},    // left: TL up, BL down
        {0, 1, DIR_LEFT, DIR_RIGHT}, // top: TL left, TR right
        {1, 2, DIR_UP, DIR_DOWN},    // right: TR up, BR down
        {3, 2, DIR_LEFT, DIR_RIGHT}, // bottom: BL left, BR right
    };
    // The ends may lie far beyond the cell: the walk follows the line across neighbouring cells
    // until its links stop.
    const auto& s = sides[side];
    *first = LineEndFrom(c[s.first], s.firstWay);
    *second = LineEndFrom(c[s.second], s.secondWay);
    return 1;
}

int CGridLattice::GetBottomLeftNode() const
{
    return LineEndFrom(m_nTopLeftNode, DIR_DOWN);
}

int CGridLattice::GetTopRightNode() const
{
    return LineEndFrom(m_nTopLeftNode, DIR_RIGHT);
}

// The vector is flat, with the first node of each pair at an even index, hence the steps of two.
// With keys 10 and 30, a new key of 20 goes in at index 2. A pair with an equal key lands before
// the existing one.
void CGridLattice::InsertNodePairSorted(std::vector<int>& pairs, int a, int b, int byY) const
{
    const int key = byY ? Node(a).y : Node(a).x;
    size_t at = 0;
    while (at + 1 < pairs.size() && (byY ? Node(pairs[at]).y : Node(pairs[at]).x) < key)
        at += 2;
    pairs.insert(pairs.begin() + std::ptrdiff_t(at), {a, b});
}
