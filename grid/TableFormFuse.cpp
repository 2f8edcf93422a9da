// Fusing a rectangle of selected units into one, and giving the units along
// changed lines the inner rectangles of their cells again.
#include "grid/TableForm_p.h"

#include "grid/LatticeAxis.h"
#include "platform/gdi/DC.h"
#include "units/Unit.h"

#include <vector>

namespace {

// Fuses a selected rectangle of cells into its top-left cell and fits units beside changed lines
// to their cells again. A fuse records undo first, then deletes the other units, frees the inner
// nodes, cuts the links that led to them and drops side nodes that became plain. Units are
// refitted after that, because cell rectangles are read from the node links. The routines for a
// line side and for a rectangle collect top-left nodes first and pass each to the same single-cell
// step.
constexpr int kFuseUndo = 0x1240;

} // namespace

// Returns nonzero when the unit's rectangle or outline changed, even if nothing was drawn. Free
// slots, nodes without a unit and indexes out of range give 0, so callers need not filter nodes.
int CTableForm::RefitUnit(int node, int drawBorders)
{
    if (node < 0 || node >= int(d->m_lattice.SlotCount()))
        return 0;
    CGridNode& n = Node(node);
    RECT rc;
    int c[4];
    if (n.inUse != 1 || !n.holdsUnit || !n.unit || !GetCellRectFromTopLeft(node, &rc, c))
        return 0;
    RECT inner;
    int outlineChanged = 0;
    // The returned object is owned here and deleted at once; what is wanted is the inner rectangle
    // and the outline flag.
    delete GetUnitInnerRect(&inner, c[0], c[2], nullptr, &outlineChanged);
    const int changed = n.unit->SetRect(inner) | outlineChanged;
    if (!changed || !d->m_pDC)
        return changed;
    // A narrower or wider cell wraps its text again; drawing is clipped to the view.
    n.unit->Refresh(d->m_pDC, nullptr);
    if (IsShown(rc)) {
        ShowSelectionMark(n.unit);
        if (drawBorders)
            DrawUnitBorders(c, 0);
    }
    return changed;
}

// The cells on one side of a straight line, from the nearest junction on
// that side before the line's first node to its last node.
static void RefitLineSide(CTableForm& form, const LatticeAxis& axis, int first, int last, bool before)
{
    const CGridNode* nodes = form.GetGridNodes();
    int n = first;
    // A cell can reach past the line's start, so the walk steps back to the junction that bounds
    // it on this side. The guard ends the walk even if the links form a ring.
    for (int guard = 0; guard <= form.GetNodeCapacity(); ++guard) {
        const int link = before ? axis.Before(nodes[n]) : axis.After(nodes[n]);
        const int prev = axis.Prev(nodes[n]);
        if (link >= 0 || prev < 0)
            break;
        n = prev;
    }
    std::vector<int> holders;
    for (int guard = 0; n >= 0 && guard <= form.GetNodeCapacity(); ++guard) {
        RECT rc;
        int c[4];
        // Cells before the line are found by the corner they have on it; cells after it start on
        // the line, so the node itself is the holder.
        if (before ? form.GetCellRectFromCorner(axis.BeforeCorner(), n, &rc, c) : nodes[n].holdsUnit != 0)
            holders.push_back(before ? c[0] : n);
        if (n == last)
            break;
        n = axis.Next(nodes[n]);
    }
    for (const int holder : holders)
        form.RefitUnit(holder);
}

void CTableForm::RefitUnitsOnLineSide(int side, int first, int second)
{
    if (first < 0 || second < 0) {
        if (!HasLineSelection())
            return;
        first = d->m_nLineSelFirst;
        second = d->m_nLineSelSecond;
    }
    if (first < 0 || second < 0 || first == second)
        return;
    // Sides 0 and 1 mean the cells before the line, 2 and 3 those after, 5 and 6 both. Side 6 thus
    // takes kRowAxis and passes both tests below; 4 is refused.
    const bool rows = side == 1 || side == 3 || side == 6;
    const LatticeAxis& axis = rows ? kRowAxis : kColumnAxis;
    if (side < 0 || side == 4 || side > 6 || !IsStraightRun(first, second, axis.NextDir()))
        return;
    if (side == 0 || side == 1 || side >= 5)
        RefitLineSide(*this, axis, first, second, true);
    if (side == 2 || side == 3 || side >= 5)
        RefitLineSide(*this, axis, first, second, false);
}

void CTableFormAxisEdits::RefitUnitsAroundRect(CTableForm& form, int topLeft, int topRight, int bottomRight,
                                               int bottomLeft)
{
    // Each side with the corner of the cells beyond it (or, below and to the
    // right, the cells that start there, the rectangle's own first).
    const struct {
        // Corners run clockwise from 0 at the top left: a cell above touches the top side with its
        // bottom-left corner, 3, a cell on the left with its top-right corner, 1.
        int from, to, direction, corner;
    } sides[4] = {
        {topLeft, topRight, DIR_RIGHT, 3},
        {topRight, bottomRight, DIR_DOWN, 0},
        {topLeft, bottomLeft, DIR_DOWN, 1},
        {bottomLeft, bottomRight, DIR_RIGHT, 0},
    };
    std::vector<int> holders;
    for (const auto& side : sides) {
        int n = side.from;
        for (size_t guard = 0; n >= 0 && guard <= form.d->m_lattice.SlotCount(); ++guard) {
            RECT rc;
            int c[4];
            if (form.GetCellRectFromCorner(side.corner, n, &rc, c))
                holders.push_back(c[0]);
            if (n == side.to)
                break;
            n = form.LinkOf(n, side.direction);
        }
    }
    for (const int holder : holders)
        form.RefitUnit(holder);
}

void CTableFormAxisEdits::RemovePlainNodesRight(CTableForm& form, int a, int b)
{
    form.d->m_lattice.RemovePlainNodes(kRowAxis, a, b);
}
void CTableFormAxisEdits::RemovePlainNodesDown(CTableForm& form, int a, int b)
{
    form.d->m_lattice.RemovePlainNodes(kColumnAxis, a, b);
}

int CTableForm::FuseSelectedUnits()
{
    if (d->m_bLinesProtected || !IsSelectionFusible(1))
        return 0;
    TableFormUpdateScope update(this);
    // The first two entries are the left edge's top and bottom, the last two the right edge's.
    const std::vector<int>& vertical = d->m_mergedVerticalEdges;
    const int tl = vertical.front();
    const int bl = vertical[1];
    const int tr = vertical[vertical.size() - 2];
    const int br = vertical.back();
    const CGridNode& formTL = Node(d->m_lattice.TopLeft());
    const CGridNode& formBR = Node(d->m_lattice.BottomRight());
    // The borders of the table are drawn again once the inner lines are gone.
    if (Node(tl).y == formTL.y)
        EraseLine(tl, tr, 0);
    if (Node(bl).y == formBR.y)
        EraseLine(bl, br, 0);
    if (Node(tl).x == formTL.x)
        EraseLine(tl, bl, 0);
    if (Node(tr).x == formBR.x)
        EraseLine(tr, br, 0);

    // The surviving cell becomes active before any unit is deleted, so the form is not left with a
    // deleted one as active.
    SetActive(tl);
    const CRect area(Node(tl).x, Node(tl).y, Node(br).x, Node(br).y);
    // Right and bottom are exclusive: with an area from 100 to 300, x = 300 belongs to the next
    // cell and the position stays.
    if (d->m_trackedPosition.x >= area.left && d->m_trackedPosition.y >= area.top && d->m_trackedPosition.x < area.right
        && d->m_trackedPosition.y < area.bottom) {
        RecordActivePositionUndo();
        d->m_trackedPosition = CPoint(area.left, area.top);
    }
    int calc = 0, unions = 0, subs = 0;
    for (const int n : d->m_selectedNodes) {
        calc = calc || TakesPartInCalculation(n);
        unions = unions || IsNodeInUnion(n);
        subs = subs || HasSubStructMarkAt(n);
    }
    RecordUndo(kFuseUndo, &calc, &unions, &subs);
    DropNotedStructures(calc, unions, subs);

    // The loop runs over a copy, so clearing the selection cannot take its nodes away. Only the
    // top-left unit is kept; the others go with their content.
    const std::vector<int> fused = d->m_selectedNodes;
    ClearUnitSelection(1);
    for (const int n : fused)
        if (n != tl)
            DeleteCellUnit(n);
    // Collected first: freeing lowers the count the walk over the nodes stops at.
    std::vector<int> inside;
    ForEachNode([&](int index, CGridNode& n) {
        if (n.x > area.left && n.x < area.right && n.y > area.top && n.y < area.bottom)
            inside.push_back(index);
    });
    for (const int n : inside)
        FreeGridNode(n);
    // The sides no longer lead inwards.
    for (int n = Node(tl).right; n >= 0 && n != tr; n = Node(n).right)
        Node(n).down = -1;
    for (int n = Node(tl).down; n >= 0 && n != bl; n = Node(n).down)
        Node(n).right = -1;
    for (int n = Node(bl).right; n >= 0 && n != br; n = Node(n).right)
        Node(n).up = -1;
    for (int n = Node(tr).down; n >= 0 && n != br; n = Node(n).down)
        Node(n).left = -1;
    // This must follow the cutting of the links: a side node whose inward line is gone may now be
    // a plain point.
    CTableFormAxisEdits::RemovePlainNodesRight(*this, tl, tr);
    CTableFormAxisEdits::RemovePlainNodesRight(*this, bl, br);
    CTableFormAxisEdits::RemovePlainNodesDown(*this, tl, bl);
    CTableFormAxisEdits::RemovePlainNodesDown(*this, tr, br);

    CTableFormAxisEdits::RefitUnitsAroundRect(*this, tl, tr, br, bl);
    RECT rc;
    int c[4];
    if (GetCellRectFromTopLeft(tl, &rc, c)) {
        RefitUnit(tl);
        // RefitUnit draws nothing when the size is unchanged, so the fused unit is redrawn
        // regardless.
        RedrawUnit(Node(tl).unit);
        DrawUnitBorders(c, 0);
    }
    SetActive(tl);
    PlaceActiveCaretAt(d->m_pDC);
    return 1;
}
