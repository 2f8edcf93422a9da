// The lattice of a form: grid nodes joined by table-line segments. Nodes are
// addressed by index in one array, so links survive the array's growth and
// the records store as they are.
//
// Every loop over the nodes walks the slots from 0, skips free slots and
// stops after as many live nodes as the lattice counts (ForEach).
#pragma once

#include "grid/GridNode.h"
#include "units/LineStyle.h"
#include "platform/core/Rect.h"

#include <vector>

struct LatticeAxis;

// A lattice may not reach this many pixels down or across.
constexpr int kFormExtentLimit = 0x7F00;

// Node links in direction order.
enum NodeDirection { DIR_LEFT = 0, DIR_UP = 1, DIR_RIGHT = 2, DIR_DOWN = 3 };

class CGridLattice {
public:
    explicit CGridLattice(float zoom = 1.0f) : m_fZoom(zoom) {}

    // ---- the nodes -----------------------------------------------------------
    CGridNode& Node(int n) { return m_nodes[size_t(n)]; }
    const CGridNode& Node(int n) const { return m_nodes[size_t(n)]; }
    CGridNode* Nodes() { return m_nodes.data(); }
    const CGridNode* Nodes() const { return m_nodes.data(); }
    // Slots, free ones included.
    size_t SlotCount() const { return m_nodes.size(); }
    // Live nodes.
    int Count() const { return m_nNodeCount; }
    void SetCount(int count) { m_nNodeCount = count; }
    int Capacity() const { return m_nNodeCapacity; }
    int TopLeft() const { return m_nTopLeftNode; }
    int BottomRight() const { return m_nBottomRightNode; }
    void SetTopLeft(int node) { m_nTopLeftNode = node; }
    void SetBottomRight(int node) { m_nBottomRightNode = node; }
    // Calls f(index, node) for every node in use.
    template <typename F> void ForEach(F&& f);

    // ---- the displayed positions -----------------------------------------------
    float Zoom() const { return m_fZoom; }
    void SetZoom(float zoom) { m_fZoom = zoom; }
    int ZoomOf(int stored) const { return int(float(stored) * m_fZoom); }

    // ---- what a new node takes -------------------------------------------------
    CLineStyle& DefaultRowStyle() { return m_defaultRowLineStyle; }
    const CLineStyle& DefaultRowStyle() const { return m_defaultRowLineStyle; }
    CLineStyle& DefaultColumnStyle() { return m_defaultColumnLineStyle; }
    const CLineStyle& DefaultColumnStyle() const { return m_defaultColumnLineStyle; }
    int DefaultMarginX() const { return m_nDefaultMarginX; }
    int DefaultMarginY() const { return m_nDefaultMarginY; }
    void SetDefaultMargins(int x, int y)
    {
        m_nDefaultMarginX = x;
        m_nDefaultMarginY = y;
    }

    // ---- the node pool -----------------------------------------------------------
    // Room for count live nodes, a grow step beyond when it must grow. Throws
    // std::bad_alloc.
    void EnsureRoom(int count);
    // count blank slots, none of them live, as a stored lattice is read.
    void ResetSlots(int count);
    // Every slot blank again; the count stays for the caller to set.
    void BlankSlots();
    // No slots and no room: a form without a lattice.
    void Release();
    int NewNode();
    void FreeNode(int node);
    // One beyond the last slot in use.
    int SlotsInUse() const;
    int FindByPosition(const POINT* position) const;

    // ---- links -------------------------------------------------------------------
    // Joins two nodes along a line; either may be -1.
    void LinkRight(int left, int right);
    void LinkDown(int upper, int lower);
    // A node from the pool at a stored position, unlinked.
    int NewNodeAt(int x, int y);
    // A node from the pool where another node is (stored and displayed), unlinked.
    int NewNodeLike(int from);
    // Takes a node out of its vertical (horizontal) line, joining its two
    // neighbours, and frees it.
    void UnlinkVerticallyAndFree(int node);
    void UnlinkHorizontallyAndFree(int node);

    // ---- walks -------------------------------------------------------------------
    int LinkOf(int node, int direction) const;
    int WalkToCrossing(int node, int direction, int crossing) const;
    // The node the line from `from` reaches last going one way.
    int LineEndFrom(int from, int direction) const;
    // corners receive {top-left, top-right, bottom-right, bottom-left};
    // rect the displayed rectangle. 0 (nothing written) when a walk fails.
    int GetCellRectFromTopLeft(int node, RECT* rect, int corners[4]) const;
    int GetCellRectFromTopRight(int node, RECT* rect, int corners[4]) const;
    int GetCellRectFromBottomLeft(int node, RECT* rect, int corners[4]) const;
    int GetCellRectFromBottomRight(int node, RECT* rect, int corners[4]) const;
    // The cell from any of its corners, as an index of {TL, TR, BR, BL}.
    int GetCellRectFromCorner(int corner, int node, RECT* rect, int corners[4]) const;
    int FindNextJunction(int node, int direction) const;
    // Whether a node lies on the run from first to last (inclusive).
    int IsOnRun(int node, int first, int last, int direction) const;
    // A straight run of links from first to last; the line is whole when
    // nothing continues it beyond either end.
    int IsStraightRun(int first, int last, int direction) const;
    int IsWholeLine(const LatticeAxis& axis, int first, int last) const;
    // The two ends of the whole straight line through a side of a cell
    // (0 left, 1 top, 2 right, 3 bottom).
    int GetCellSideLineEnds(int node, int side, int* first, int* second) const;
    // The far corners of the lattice's outer lines.
    int GetBottomLeftNode() const;
    int GetTopRightNode() const;

    // ---- lines across an axis ------------------------------------------------------
    // The distance from the start node to the nearest node across the line (one
    // way) from which a line runs along; 0 when there is none.
    int NeighbourStripSize(const LatticeAxis& axis, int start, bool before) const;
    // The nodes between a and b that no line crosses leave the line.
    void RemovePlainNodes(const LatticeAxis& axis, int a, int b);
    // Whether the edge from a to b may move across its line.
    int IsEdgeMovable(const LatticeAxis& axis, int a, int b, int ignoreStyles) const;
    // The crossing line looks different on the two sides of the end.
    int IsLineEndPinned(const LatticeAxis& axis, int end) const;
    // Whether the line from first to second may go to a stored position.
    int CanDragLineTo(const LatticeAxis& axis, int first, int second, int position) const;
    // Pairs of nodes kept in order of the first node's y (byY) or x.
    void InsertNodePairSorted(std::vector<int>& pairs, int a, int b, int byY) const;

private:
    std::vector<CGridNode> m_nodes;
    int m_nNodeCount = 0;
    int m_nNodeCapacity = 100;
    int m_nNodeGrowStep = 20;
    int m_nTopLeftNode = 0;
    int m_nBottomRightNode = 0;
    float m_fZoom = 1.0f;
    int m_nDefaultMarginX = 0;
    int m_nDefaultMarginY = 0;
    CLineStyle m_defaultRowLineStyle;
    CLineStyle m_defaultColumnLineStyle;
};

template <typename F> void CGridLattice::ForEach(F&& f)
{
    int met = 0;
    const int slotCount = int(m_nodes.size());
    for (int i = 0; i < slotCount && met < m_nNodeCount; ++i) {
        if (m_nodes[size_t(i)].inUse != 1)
            continue;
        ++met;
        f(i, m_nodes[size_t(i)]);
    }
}
