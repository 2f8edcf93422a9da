// The outline of the selection: its edges joined into whole lines, the tests
// whether the edges may be dragged and whether the selection is one
// rectangle that can be fused, and the edge under the mouse.
#include "grid/TableForm.h"

#include "grid/LatticeAxis.h"

#include <cstdlib>

namespace {

// Joins the sorted edge pairs that lie on one line and touch or overlap.
void MergeEdges(const std::vector<CGridNode>& nodes, const std::vector<int>& edges, std::vector<int>& merged,
                bool vertical)
{
    merged.clear();
    auto across = [&](int n) { return vertical ? nodes[size_t(n)].x : nodes[size_t(n)].y; };
    auto along = [&](int n) { return vertical ? nodes[size_t(n)].y : nodes[size_t(n)].x; };
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        const int a = edges[i];
        const int b = edges[i + 1];
        if (!merged.empty()) {
            const int start = merged[merged.size() - 2];
            int& end = merged.back();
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

int CTableForm::MergeSelectionLeftEdges()
{
    MergeEdges(m_nodes, m_bEdgesDropped ? kNoEdges : m_verticalEdges, m_mergedVerticalEdges, true);
    return !m_mergedVerticalEdges.empty();
}

int CTableForm::MergeSelectionTopEdges()
{
    MergeEdges(m_nodes, m_bEdgesDropped ? kNoEdges : m_horizontalEdges, m_mergedHorizontalEdges, false);
    return !m_mergedHorizontalEdges.empty();
}

// An edge along the axis's lines may move across when both ends have
// neighbours on both sides and one straight run joins them; the lines that
// continue it beyond its ends must then look different from it.
int CTableForm::IsEdgeMovable(const LatticeAxis& axis, int a, int b, int ignoreStyles) const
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
    if (prev >= 0 && axis.LineStyle(Node(prev)).IsEqual(axis.LineStyle(na)))
        return 0;
    const int last = axis.Prev(nb);
    if (axis.Next(nb) >= 0 && last >= 0 && axis.LineStyle(nb).IsEqual(axis.LineStyle(Node(last))))
        return 0;
    return 1;
}

// The vertical edges run down (the column axis), the horizontal ones right.
int CTableForm::CanMoveSelectionEdges(const LatticeAxis& axis)
{
    if (!HasSelectionEdges())
        return 0;
    if (!(axis.rows ? MergeSelectionTopEdges() : MergeSelectionLeftEdges()))
        return 0;
    const std::vector<int>& merged = axis.rows ? m_mergedHorizontalEdges : m_mergedVerticalEdges;
    for (size_t i = 0; i + 1 < merged.size(); i += 2)
        if (!IsEdgeMovable(axis, merged[i], merged[i + 1], 1))
            return 0;
    return 1;
}

int CTableForm::CanMoveSelectionVerticalEdges() { return CanMoveSelectionEdges(kColumnAxis); }
int CTableForm::CanMoveSelectionHorizontalEdges() { return CanMoveSelectionEdges(kRowAxis); }

int CTableForm::IsSelectionFusible(int ignoreStyles)
{
    if (m_selectedNodes.size() < 2 || !HasSelectionEdges())
        return 0;
    if (!MergeSelectionLeftEdges() || !MergeSelectionTopEdges())
        return 0;
    const std::vector<int>& v = m_mergedVerticalEdges;
    const std::vector<int>& h = m_mergedHorizontalEdges;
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
            for (int n = side.from; n >= 0 && n != side.to; n = side.axis.Next(Node(n)))
                if (side.axis.LineStyle(Node(n)).IsDifferent(style))
                    return 0;
        }
    }
    // No hole: every unit that starts inside is selected.
    const CRect area(Node(tl).x, Node(tl).y, Node(br).x, Node(br).y);
    int hole = 0;
    ForEachNode([&](int index, CGridNode& n) {
        if (!hole && n.holdsUnit && n.x >= area.left && n.x < area.right && n.y >= area.top && n.y < area.bottom)
            hole = !IsUnitSelected(index);
    });
    return !hole;
}

int CTableForm::FindSelectionEdgePair(int x, int y, int vertical) const
{
    if (!HasSelectionEdges())
        return -1;
    const std::vector<int>& edges = vertical ? m_verticalEdges : m_horizontalEdges;
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        const CGridNode& a = Node(edges[i]);
        const CGridNode& b = Node(edges[i + 1]);
        const bool on = vertical ? std::abs(x - a.zoomX) <= m_nGripTolerance && y > a.zoomY && y < b.zoomY
                                 : std::abs(y - a.zoomY) <= m_nGripTolerance && x > a.zoomX && x < b.zoomX;
        if (on)
            return int(i / 2);
    }
    return -1;
}

// Dragging the selection's edges moves nothing: grid lines are not dragged.
void CTableForm::MoveSelectionEdges(int, int) {}
