// The unit selection as far as the mouse tools use it: a set of selected
// cells that a Ctrl click toggles and a Shift click or a drag extends to a
// rectangle of cells from the anchor. Header zones, selection edges and the
// drawing of the selection come with the selection commands.
#include "grid/TableForm.h"

#include <algorithm>

int CTableForm::IsUnitSelected(int node) const
{
    return std::find(m_selectedNodes.begin(), m_selectedNodes.end(), node) != m_selectedNodes.end();
}

void CTableForm::ClearUnitSelection(int)
{
    m_selectedNodes.clear();
}

void CTableForm::ToggleUnitSelection(int node)
{
    if (node < 0 || node >= int(m_nodes.size()) || !m_nodes[size_t(node)].holdsUnit)
        return;
    auto it = std::find(m_selectedNodes.begin(), m_selectedNodes.end(), node);
    if (it == m_selectedNodes.end())
        m_selectedNodes.push_back(node);
    else
        m_selectedNodes.erase(it);
}

// Every cell whose top-left corner lies in the rectangle spanned by the
// anchor's cell and the cell under the point.
void CTableForm::ExtendSelectionToPoint(int x, int y)
{
    const int anchor = m_nSelectionAnchor >= 0 ? m_nSelectionAnchor : m_nActiveNode;
    const int target = FindCellAtPoint(x, y);
    RECT a, b;
    int ca[4], cb[4];
    if (anchor < 0 || target < 0 || !GetCellRectFromTopLeft(anchor, &a, ca) || !GetCellRectFromTopLeft(target, &b, cb))
        return;
    const CGridNode& na = m_nodes[size_t(anchor)];
    const CGridNode& nb = m_nodes[size_t(target)];
    const int left = std::min(na.zoomX, nb.zoomX);
    const int top = std::min(na.zoomY, nb.zoomY);
    const int right = std::max(m_nodes[size_t(ca[2])].zoomX, m_nodes[size_t(cb[2])].zoomX);
    const int bottom = std::max(m_nodes[size_t(ca[2])].zoomY, m_nodes[size_t(cb[2])].zoomY);
    m_selectedNodes.clear();
    ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit && n.zoomX >= left && n.zoomX < right && n.zoomY >= top && n.zoomY < bottom)
            m_selectedNodes.push_back(i);
    });
}

int CTableForm::HitSelectionHeaderZone(int, int) { return 0; }

int CTableForm::FindSelectionEdgePair(int, int, int) const { return -1; }

void CTableForm::SelectHeaderBlockTo(int, int) {}

void CTableForm::EndSelectionDrag() {}

// Selection edges are not offered yet (FindSelectionEdgePair finds none), so
// no edge drag reaches this.
void CTableForm::MoveSelectionEdges(int, int) {}
