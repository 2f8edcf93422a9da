// The extents of a form that the hit tests and the layout use: the rectangle
// of its corner nodes, widened by the widths of its border lines.
#include "grid/TableForm.h"

#include "grid/TableFormPrivate.h"
#include "units/Unit.h"

#include <algorithm>

namespace {

// Splits a border width around its node line without losing a unit: a width of 5 gives 2 here and
// 3 in HalfUp. The smaller part goes to the left and top, the larger to the right and bottom.
int HalfDown(int w) { return w / 2; }
int HalfUp(int w) { return w - w / 2; }

} // namespace

int CTableForm::IsPointInForm(int x, int y) const
{
    if (!d->m_bLatticeReady)
        return 0;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    // All four edges count as inside, in zoomed coordinates.
    return x >= tl.zoomX && x <= br.zoomX && y >= tl.zoomY && y <= br.zoomY;
}

// Spans the corner nodes in unzoomed coordinates, without any border width. A form whose lattice
// is not ready gives an empty rectangle.
void CTableForm::GetFormRect(RECT* rect) const
{
    *rect = RECT{};
    if (!d->m_bLatticeReady)
        return;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    *rect = RECT{tl.x, tl.y, br.x, br.y};
}

int CTableForm::GetTopBorderWidth() const
{
    if (!d->m_bLatticeReady)
        return 0;
    return BorderMaxWidth(d->m_lattice.TopLeft(), DIR_RIGHT, d->m_lattice.BottomRight(), false);
}

// Widest segment of the left, top, right and bottom borders.
static void BorderWidths(const CTableForm& form, int widths[4])
{
    const CGridNode* nodes = form.GetGridNodes();
    const int tl = form.GetTopLeftNode();
    int tr = tl, bl = tl;
    // Starting at the top left node, the walk to the right finds the top right corner and the walk
    // down the bottom left one. The capacity bounds each walk in case links form a ring.
    for (int guard = 0; nodes[tr].right >= 0 && guard < form.GetNodeCapacity(); ++guard)
        tr = nodes[tr].right;
    for (int guard = 0; nodes[bl].down >= 0 && guard < form.GetNodeCapacity(); ++guard)
        bl = nodes[bl].down;
    // A segment's style belongs to its left or upper node, so the last node of a line, which has
    // no next one, adds nothing.
    auto widest = [&](int n, bool vertical) {
        int w = 0;
        for (int guard = 0; n >= 0 && guard < form.GetNodeCapacity(); ++guard) {
            const int next = vertical ? nodes[n].down : nodes[n].right;
            if (next < 0)
                break;
            w = std::max(w, int((vertical ? nodes[n].downStyle : nodes[n].rightStyle).drawnWidth));
            n = next;
        }
        return w;
    };
    widths[0] = widest(tl, true);
    widths[1] = widest(tl, false);
    // The right border is measured downwards from the top right corner and the bottom one
    // rightwards from the bottom left.
    widths[2] = widest(tr, true);
    widths[3] = widest(bl, false);
}

int CTableForm::GetLeftBorderWidth() const
{
    if (!d->m_bLatticeReady)
        return 0;
    int w[4];
    BorderWidths(*this, w);
    return w[0];
}

int CTableForm::GetBottomBorderWidth() const
{
    if (!d->m_bLatticeReady)
        return 0;
    int w[4];
    BorderWidths(*this, w);
    return w[3];
}

// Widens the unzoomed rectangle to where centred lines end. With corners at x 100 and 300 and side
// borders 5 wide, it spans 98 to 303.
void CTableForm::GetFormDrawnRect(RECT* rect) const
{
    GetFormRect(rect);
    if (!d->m_bLatticeReady)
        return;
    int w[4];
    BorderWidths(*this, w);
    rect->left -= HalfDown(w[0]);
    rect->top -= HalfDown(w[1]);
    rect->right += HalfUp(w[2]);
    rect->bottom += HalfUp(w[3]);
}

// Takes each border's whole width instead of half: the same corners and widths give 95 to 305.
void CTableForm::GetFormOuterRect(RECT* rect) const
{
    GetFormRect(rect);
    if (!d->m_bLatticeReady)
        return;
    int w[4];
    BorderWidths(*this, w);
    rect->left -= w[0];
    rect->top -= w[1];
    rect->right += w[2];
    rect->bottom += w[3];
}

// The zoomed counterpart of GetFormDrawnRect; the drawn widths are added as they are, with no
// scaling. Both points are optional and stay unset if the lattice is not ready. The first is the
// corner node itself, the second what was taken off at the left and top, so rect->left equals
// topLeft->x - halfWidths->x.
void CTableForm::GetFormDisplayRect(RECT* rect, POINT* topLeft, POINT* halfWidths) const
{
    *rect = RECT{};
    if (!d->m_bLatticeReady)
        return;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    int w[4];
    BorderWidths(*this, w);
    *rect = RECT{tl.zoomX - HalfDown(w[0]), tl.zoomY - HalfDown(w[1]), br.zoomX + HalfUp(w[2]), br.zoomY + HalfUp(w[3])};
    if (topLeft)
        *topLeft = POINT{tl.zoomX, tl.zoomY};
    if (halfWidths)
        *halfWidths = POINT{HalfDown(w[0]), HalfDown(w[1])};
}

// The zoomed counterpart of GetFormOuterRect, with whole border widths.
void CTableForm::GetFormDisplayOuterRect(RECT* rect) const
{
    *rect = RECT{};
    if (!d->m_bLatticeReady)
        return;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    int w[4];
    BorderWidths(*this, w);
    *rect = RECT{tl.zoomX - w[0], tl.zoomY - w[1], br.zoomX + w[2], br.zoomY + w[3]};
}

// Shifts plain and zoomed positions by the same delta and takes the units along, so that text and
// lines stay together. Returns the number of nodes.
int CTableForm::OffsetForm(POINT delta)
{
    ForEachNode([&](int, CGridNode& n) {
        n.x += delta.x;
        n.y += delta.y;
        n.zoomX += delta.x;
        n.zoomY += delta.y;
        if (n.holdsUnit)
            MoveUnitBy(n.unit, delta.x, delta.y);
    });
    return d->m_lattice.Count();
}

int CTableForm::FindCellAtPoint(int x, int y) const
{
    if (!d->m_bLatticeReady)
        return -1;
    int met = 0;
    // Slots can be unused, so the loop runs over slots but ends early once it has met as many live
    // nodes as the lattice counts.
    for (int i = 0; i < int(d->m_lattice.SlotCount()) && met < d->m_lattice.Count(); ++i) {
        const CGridNode& n = Node(i);
        if (n.inUse != 1)
            continue;
        ++met;
        if (!n.holdsUnit || x < n.zoomX || y < n.zoomY)
            continue;
        RECT rc;
        int c[4];
        // Left and top edges belong to the cell, right and bottom ones do not, so a point on a
        // shared line hits one cell only. With cells from 0 to 100 and 100 to 200, x = 100 finds
        // the second.
        if (GetCellRectFromTopLeft(i, &rc, c) && x < rc.right && y < rc.bottom)
            return i;
    }
    return -1;
}
