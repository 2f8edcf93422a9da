// The lattice of a form: building it, the node pool and the walks that find
// a cell's corners, rectangles and outline.
#include "grid/TableForm.h"

#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/Wnd.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"

#include <algorithm>
#include <new>

namespace {

// HalfUp and HalfDown add up to w, so a border of odd width is shared between its two sides
// without losing or doubling a pixel: for 3, HalfUp gives 2 and HalfDown 1. Left and top insets
// take HalfUp, right and bottom insets HalfDown.
int HalfUp(int w) { return w - w / 2; }
int HalfDown(int w) { return w / 2; }

// A client DC of the form's window for the length of a build.
class ClientDC {
public:
    // With a null window the DC is null too, so callers must test Get(). A DC that was obtained
    // implies a window, which is what the destructor relies on.
    explicit ClientDC(CWnd* wnd) : m_wnd(wnd), m_dc(wnd ? wnd->GetDC() : nullptr) {}
    ~ClientDC()
    {
        if (m_dc)
            m_wnd->ReleaseDC(m_dc);
    }
    CDC* Get() const { return m_dc; }

private:
    CWnd* m_wnd;
    CDC* m_dc;
};

} // namespace

// The lattice is emptied before the message box opens: the box runs its own message loop, and a
// paint request may arrive while it is still up.
void CTableForm::FailBuild(int stringId)
{
    d->m_lattice.SetCount(0);
    AfxMessageBox(UINT(stringId), MB_OK);
}

// Returns 1 once the lattice stands, 0 when a count is not positive, a limit is exceeded or memory
// runs out. If units is given, it must hold rows times columns units, row by row; they are placed
// in the cells and not deleted on failure. Without it each cell gets a new unit. The counts are
// only read, although they come by pointer.
int CTableForm::BuildLattice(int* rows, int* columns, int columnWidth, int rowHeight, int* rowHeightIn,
                             const int* columnWidths, CUnit* const* units, int redraw)
{
    const int nRows = *rows;
    const int nColumns = *columns;
    if (nRows <= 0 || nColumns <= 0)
        return 0;
    ClientDC clientDC(GetFormWnd());
    // The client DC is preferred for measuring and the form's own DC is the fallback. Both may be
    // missing; the cells are then built without being measured.
    CDC* measureDC = clientDC.Get() ? clientDC.Get() : d->m_pDC;

    // A positive rowHeight is applied after rowHeightIn and so wins over it. A rowHeight or
    // columnWidth of zero or less leaves the default in place.
    if (rowHeightIn)
        d->m_nDefaultRowHeight = *rowHeightIn;
    if (rowHeight > 0)
        d->m_nDefaultRowHeight = rowHeight;
    if (columnWidth > 0)
        d->m_nDefaultColumnWidth = columnWidth;

    // The limits are tested before anything is allocated; wide arithmetic so
    // that a huge count cannot wrap past them.
    const int lastBottom = d->m_pView ? d->m_pView->GetLastFormBottom() : 0;
    // A form placed below another one is taken to start 10 units under it: with a last bottom of
    // 200, five rows of 20 are tested as 210 + 100 = 310. A last bottom of 0 means that the form's
    // own origin counts.
    const long long baseY = lastBottom != 0 ? lastBottom + 10LL : d->m_origin.y;
    if (baseY + (long long)d->m_nDefaultRowHeight * nRows >= kFormExtentLimit) {
        FailBuild(119);
        return 0;
    }
    if ((long long)d->m_nDefaultColumnWidth * nColumns >= kFormExtentLimit) {
        FailBuild(120);
        return 0;
    }
    // Nodes are the crossings of the lines, so there is one more each way than there are cells: 2
    // rows of 3 columns need 3 * 4 = 12 nodes.
    const int count = (nRows + 1) * (nColumns + 1);
    try {
        d->m_lattice.EnsureRoom(count);
    } catch (const std::bad_alloc&) {
        FailBuild(235);
        return 0;
    }
    d->m_lattice.SetCount(count);

    // Nodes are numbered row by row. With 3 columns the stride is 4, so the node at j = 1, k = 2
    // has index 6, with 5 and 7 beside it, 2 above and 10 below.
    const int stride = nColumns + 1;
    int y = d->m_origin.y;
    for (int j = 0; j <= nRows; ++j) {
        int x = d->m_origin.x;
        for (int k = 0; k <= nColumns; ++k) {
            const int index = j * stride + k;
            CGridNode& n = Node(index);
            n.x = x;
            n.y = y;
            // x and y stay in stored coordinates while the zoom pair holds the displayed ones. The
            // cast cuts off the fraction: 15 at a zoom of 1.5 gives 22.
            n.zoomX = int(float(x) * d->m_lattice.Zoom());
            n.zoomY = int(float(y) * d->m_lattice.Zoom());
            n.rightStyle = d->m_lattice.DefaultRowStyle();
            n.downStyle = d->m_lattice.DefaultColumnStyle();
            n.inUse = 1;
            n.holdsUnit = 0;
            n.unit = nullptr;
            n.marginX = d->m_lattice.DefaultMarginX();
            n.marginY = d->m_lattice.DefaultMarginY();
            // A link of -1 marks the end of a line, and the walks below stop on it.
            n.left = k > 0 ? index - 1 : -1;
            n.right = k < nColumns ? index + 1 : -1;
            n.up = j > 0 ? index - stride : -1;
            n.down = j < nRows ? index + stride : -1;
            // columnWidths[k] is the distance from node k to node k + 1, so the last node of a row
            // has no entry; the test on k keeps the read within nColumns entries.
            x += (columnWidths && k < nColumns) ? columnWidths[k] : d->m_nDefaultColumnWidth;
        }
        y += d->m_nDefaultRowHeight;
    }
    // The corners must be set before the cells are fitted, because GetUnitInnerRect compares each
    // cell with the form's bottom-right node.
    d->m_lattice.SetTopLeft(0);
    d->m_lattice.SetBottomRight(count - 1);

    // Remembers the units created here, so that a failure deletes these and not the caller's.
    // Reserving room first means that push_back cannot fail after a unit has been created, which
    // would leak it.
    std::vector<CUnit*> made;
    try {
        made.reserve(size_t(nRows) * size_t(nColumns));
        for (int j = 0; j < nRows; ++j)
            for (int k = 0; k < nColumns; ++k) {
                const int tl = j * stride + k;
                CGridNode& n = Node(tl);
                n.holdsUnit = 1;
                RECT inner;
                // This call is for the rectangle only. The node has no unit yet, so an outline, if
                // there is one, comes back to be deleted here. The cell's far corner is one row
                // and one column on: with a stride of 4, cell 0 ends at node 5.
                CUIntArray* outline = GetUnitInnerRect(&inner, tl, tl + stride + 1);
                delete outline; // a regular cell is a plain rectangle
                CUnit* unit;
                if (units) {
                    unit = units[j * nColumns + k];
                    unit->SetRect(inner);
                } else {
                    unit = new CUnit(inner, GetFormWnd(), nullptr, 1);
                    made.push_back(unit);
                }
                n.unit = unit;
                int changed = 0;
                // Now that the node has its unit, the same call hands the outline to the unit and
                // returns null, so there is nothing to delete.
                GetUnitInnerRect(&inner, tl, tl + stride + 1, nullptr, &changed);
                if (measureDC)
                    unit->MeasureLine(measureDC, 0);
            }
    } catch (const std::bad_alloc&) {
        for (CUnit* u : made)
            delete u;
        // The nodes are cleared so that none keeps a pointer to a unit just deleted. This comes
        // before FailBuild, which sets the count to 0.
        for (int i = 0; i < count; ++i) {
            Node(i) = CGridNode{};
        }
        FailBuild(235);
        return 0;
    } catch (CMemoryException* e) {
        // Exceptions of this class are thrown by pointer, and the handler has to release them with
        // Delete().
        e->Delete();
        for (CUnit* u : made)
            delete u;
        for (int i = 0; i < count; ++i)
            Node(i) = CGridNode{};
        FailBuild(235);
        return 0;
    }

    // GetUnitInnerRect grants the extra pixel at outer edges without width only while this is set.
    d->m_bLatticeReady = 1;
    // Activation and drawing need a DC; a form made without one borrows the
    // client DC for the build.
    const bool borrowed = d->m_pDC == nullptr && clientDC.Get() != nullptr;
    if (borrowed)
        d->m_pDC = clientDC.Get();
    SetActive(d->m_lattice.TopLeft());
    if (redraw) {
        if (d->m_pView)
            d->m_pView->RelayoutDocumentForms();
        if (d->m_pDC)
            DrawForm(d->m_pDC, nullptr, 0);
        if (CWnd* wnd = GetFormWnd())
            wnd->ShowCaret();
    }
    // The borrowed DC is released when clientDC goes out of scope, so the form must not keep the
    // pointer past the return.
    if (borrowed)
        d->m_pDC = nullptr;
    return 1;
}

// Shows a lattice that was built with redraw off. Unlike the end of BuildLattice it borrows no DC,
// so without m_pDC nothing is drawn here, and it activates the first cell after drawing instead of
// before.
void CTableForm::RedrawAfterBuild()
{
    if (d->m_pView)
        d->m_pView->RelayoutDocumentForms();
    if (d->m_pDC)
        DrawForm(d->m_pDC, nullptr, 0);
    SetActive(d->m_lattice.TopLeft());
    if (CWnd* wnd = GetFormWnd())
        wnd->ShowCaret();
}

// ---- inner rectangle and outline ------------------------------------------------

// The widest drawn width of the segments from `from` along a direction until
// the node whose coordinate across equals stop's (that node excluded).
int CTableForm::BorderMaxWidth(int from, int direction, int stopNode, bool vertical) const
{
    // A segment's style is kept in its upper or left node, so the stop node is left out: its style
    // belongs to the segment beyond. Segments drawn 1, 3 and 1 wide give 3. The guard ends the
    // walk even if the links form a loop.
    int widest = 0;
    const CGridNode& stop = Node(stopNode);
    int n = from;
    for (size_t guard = 0; n >= 0 && guard <= d->m_lattice.SlotCount(); ++guard) {
        const CGridNode& node = Node(n);
        // The test is on the coordinate, not the index, because a left border ends at the
        // bottom-left node, which shares only its y with the bottom-right node given as the stop.
        if (vertical ? node.y == stop.y : node.x == stop.x)
            break;
        const CLineStyle& s = vertical ? node.downStyle : node.rightStyle;
        widest = std::max(widest, int(s.drawnWidth));
        n = LinkOf(n, direction);
    }
    return widest;
}

namespace {

// The node reached from `from` along a direction whose coordinate equals
// the target's; -1 when the line ends first.
int WalkToCoordinate(const CGridLattice& nodes, int from, bool vertical, int coordinate)
{
    // The start node itself may match. The match must be exact: if no node lies on the coordinate,
    // the walk runs to the end of the line.
    int n = from;
    for (size_t guard = 0; n >= 0 && guard <= nodes.SlotCount(); ++guard) {
        const CGridNode& node = nodes.Node(n);
        if ((vertical ? node.y : node.x) == coordinate)
            return n;
        n = vertical ? node.down : node.right;
    }
    return -1;
}

// A cell's outline is mostly its rectangle, or a few steps more where borders
// of different widths meet: room for eight points.
constexpr int kOutlineWordsReserved = 16;

void AddPoint(CUIntArray& pts, int x, int y)
{
    pts.Add(UINT(x));
    pts.Add(UINT(y));
}

} // namespace

// Fits a cell between two corner nodes. inner is in zoomed coordinates and clears the widest
// border on each side, while the outline follows each border segment in stored coordinates. If the
// top-left node has a unit, the outline goes to it and null is returned. Otherwise the caller gets
// a new array to delete, or null when the outline is a plain rectangle.
CUIntArray* CTableForm::GetUnitInnerRect(RECT* inner, int topLeft, int bottomRight, RECT* outlineBounds,
                                         int* outlineFlag)
{
    const CGridNode& tl = Node(topLeft);
    const CGridNode& br = Node(bottomRight);
    const CGridNode& formBR = Node(d->m_lattice.BottomRight());
    // A corner is -1 when the line ends before reaching it. The border beyond it then counts as
    // width 0, and the outline is left with its first point only.
    const int trIndex = WalkToCoordinate(d->m_lattice, topLeft, false, br.x);
    const int blIndex = WalkToCoordinate(d->m_lattice, topLeft, true, br.y);

    const int maxL = BorderMaxWidth(topLeft, DIR_DOWN, bottomRight, true);
    const int maxT = BorderMaxWidth(topLeft, DIR_RIGHT, bottomRight, false);
    const int maxR = trIndex >= 0 ? BorderMaxWidth(trIndex, DIR_DOWN, bottomRight, true) : 0;
    const int maxB = blIndex >= 0 ? BorderMaxWidth(blIndex, DIR_RIGHT, bottomRight, false) : 0;

    // With zoomX 10, a margin of 2 and a left border 3 wide, the inside starts at 10 + 2 + 2 = 14.
    // At the right side the same border takes only 1.
    inner->left = tl.zoomX + tl.marginX + HalfUp(maxL);
    inner->top = tl.zoomY + tl.marginY + HalfUp(maxT);
    inner->right = br.zoomX - br.marginX - HalfDown(maxR);
    inner->bottom = br.zoomY - br.marginY - HalfDown(maxB);
    if (d->m_bLatticeReady) {
        // A border without width on the outer edge leaves the last pixel to the cell.
        if (br.x == formBR.x && maxR == 0)
            ++inner->right;
        if (br.y == formBR.y && maxB == 0)
            ++inner->bottom;
    }

    // The outline along the inner edges of the borders, clockwise from the
    // top-left corner, in stored coordinates.
    auto width = [&](int n, bool vertical) {
        return n < 0 ? 0 : int(vertical ? Node(n).downStyle.drawnWidth : Node(n).rightStyle.drawnWidth);
    };
    auto node = [&](int n) -> const CGridNode& { return Node(n); };
    CUIntArray pts;
    pts.Reserve(kOutlineWordsReserved);
    const size_t guardMax = d->m_lattice.SlotCount();

    // cur is the inner edge of the stretch being followed. Where the next segment's width shifts
    // it, two points are added at that node, one on the old edge and one on the new, which makes a
    // square step.
    int cur = tl.y + HalfUp(tl.rightStyle.drawnWidth);
    AddPoint(pts, tl.x + HalfUp(tl.downStyle.drawnWidth), cur);
    if (trIndex >= 0 && blIndex >= 0) {
        // top border, left to right
        int n = tl.right;
        for (size_t g = 0; n >= 0 && n != trIndex && g <= guardMax; ++g) {
            int w = width(n, false);
            // A segment without width takes the width of the line that meets its node from outside
            // the cell, here from above. The other three borders do the same with the line from
            // the right, from below and from the left.
            if (w == 0 && node(n).up >= 0)
                w = width(node(n).up, true);
            const int inset = node(n).y + HalfUp(w);
            if (inset != cur) {
                AddPoint(pts, node(n).x, cur);
                AddPoint(pts, node(n).x, inset);
                cur = inset;
            }
            n = node(n).right;
        }
        // right border, top to bottom
        const CGridNode& tr = node(trIndex);
        auto rightInset = [&](const CGridNode& at, int w) {
            // On the form's outer edge a border without width leaves one more pixel, as for inner,
            // but here without asking whether the lattice is ready.
            return at.x - HalfDown(w) + ((w == 0 && at.x == formBR.x) ? 1 : 0);
        };
        int xr = rightInset(tr, tr.downStyle.drawnWidth);
        AddPoint(pts, xr, cur);
        n = tr.down;
        for (size_t g = 0; n >= 0 && node(n).y != br.y && g <= guardMax; ++g) {
            int w = width(n, true);
            if (w == 0 && node(n).right >= 0)
                w = width(n, false);
            const int inset = rightInset(node(n), w);
            if (inset != xr) {
                AddPoint(pts, xr, node(n).y);
                AddPoint(pts, inset, node(n).y);
                xr = inset;
            }
            n = node(n).down;
        }
        // bottom border, right to left
        auto bottomInset = [&](const CGridNode& at, int w) {
            return at.y - HalfDown(w) + ((w == 0 && at.y == formBR.y) ? 1 : 0);
        };
        // Going right to left, the segment that ends at a node is kept in the node to its left,
        // hence br.left. The left border is walked upwards and reads the node above for the same
        // reason.
        int yb = bottomInset(br, width(br.left, false));
        AddPoint(pts, xr, yb);
        n = br.left;
        for (size_t g = 0; n >= 0 && n != blIndex && g <= guardMax; ++g) {
            int w = width(node(n).left, false);
            if (w == 0 && node(n).down >= 0)
                w = width(n, true);
            const int inset = bottomInset(node(n), w);
            if (inset != yb) {
                AddPoint(pts, node(n).x, yb);
                AddPoint(pts, node(n).x, inset);
                yb = inset;
            }
            n = node(n).left;
        }
        // left border, bottom to top
        const CGridNode& bl = node(blIndex);
        int xl = bl.x + HalfUp(width(bl.up, true));
        AddPoint(pts, xl, yb);
        n = bl.up;
        for (size_t g = 0; n >= 0 && n != topLeft && g <= guardMax; ++g) {
            int w = width(node(n).up, true);
            if (w == 0 && node(n).left >= 0)
                w = width(node(n).left, false);
            const int inset = node(n).x + HalfUp(w);
            if (inset != xl) {
                AddPoint(pts, xl, node(n).y);
                AddPoint(pts, inset, node(n).y);
                xl = inset;
            }
            n = node(n).up;
        }
    }

    // The box starts inside out so that the first point sets all four sides. At least one point
    // has been added by now, so it cannot stay that way.
    CRect bounds(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int i = 0; i + 1 < pts.GetSize(); i += 2) {
        const int x = int(pts[i]);
        const int y = int(pts[i + 1]);
        bounds.left = std::min(bounds.left, x);
        bounds.top = std::min(bounds.top, y);
        bounds.right = std::max(bounds.right, x);
        bounds.bottom = std::max(bounds.bottom, y);
    }
    if (outlineBounds)
        *outlineBounds = bounds;
    if (outlineFlag)
        *outlineFlag = 0;

    // The unit is given the local array, which exists only until this method returns.
    CGridNode& owner = Node(topLeft);
    if (owner.holdsUnit && owner.unit) {
        int changed = 0;
        owner.unit->SetOutline(&pts, bounds, outlineFlag ? outlineFlag : &changed);
        return nullptr;
    }
    // Eight words are four points, the bare corners. Each step adds two more points, so a larger
    // array means that the cell is not a plain rectangle.
    if (pts.GetSize() <= 8)
        return nullptr;
    CUIntArray* result = new CUIntArray;
    result->Copy(pts);
    return result;
}

// Gives both rectangles as left, top, right, bottom in points, relative to origin. It works from
// stored coordinates and the styles' real widths, not the drawn ones. If a corner cannot be
// reached, both arrays are left untouched.
void CTableForm::GetUnitRectInPoints(int topLeft, int bottomRight, const POINT* origin, float inner[4],
                                     float outer[4])
{
    const CGridNode& tl = Node(topLeft);
    const CGridNode& br = Node(bottomRight);
    auto px = [&](int x) { return CScreenScale::PixelsToPointsX(x - origin->x); };
    auto py = [&](int y) { return CScreenScale::PixelsToPointsY(y - origin->y); };
    auto node = [&](int n) -> const CGridNode& { return Node(n); };
    const int trIndex = WalkToCoordinate(d->m_lattice, topLeft, false, br.x);
    const int blIndex = WalkToCoordinate(d->m_lattice, topLeft, true, br.y);
    if (trIndex < 0 || blIndex < 0)
        return;
    const CGridNode& tr = node(trIndex);
    const CGridNode& bl = node(blIndex);

    float maxTop = 0, maxLeft = 0, maxRight = 0, maxBottom = 0;
    // top border
    float top = py(tl.y) + tl.rightStyle.width / 2;
    // outer reaches to the thinnest border on each side, inner clears the widest. On a line at 100
    // points with widths 3 and then 1, top goes from 101.5 to 100.5 while maxTop stays 3. w is the
    // width of the segment before, so a run of equal widths is not worked out again.
    float w = tl.rightStyle.width;
    maxTop = w;
    for (int n = tl.right; n >= 0 && n != trIndex; n = node(n).right) {
        const float nw = node(n).rightStyle.width;
        maxTop = std::max(maxTop, nw);
        if (nw != w)
            top = std::min(top, py(node(n).y) + nw / 2);
        w = nw;
    }
    // right border
    float right = px(tr.x) - tr.downStyle.width / 2;
    w = tr.downStyle.width;
    maxRight = w;
    for (int n = tr.down; n >= 0 && node(n).y != br.y; n = node(n).down) {
        const float nw = node(n).downStyle.width;
        maxRight = std::max(maxRight, nw);
        // Right and bottom edges lie before their line, so here the larger value is the one nearer
        // to it, and max replaces min.
        if (nw != w)
            right = std::max(right, px(node(n).x) - nw / 2);
        w = nw;
    }
    // left border
    float left = px(tl.x) + tl.downStyle.width / 2;
    w = tl.downStyle.width;
    maxLeft = w;
    for (int n = tl.down; n >= 0 && n != blIndex; n = node(n).down) {
        const float nw = node(n).downStyle.width;
        maxLeft = std::max(maxLeft, nw);
        if (nw != w)
            left = std::min(left, px(node(n).x) + nw / 2);
        w = nw;
    }
    // bottom border
    float bottom = py(bl.y) - bl.rightStyle.width / 2;
    w = bl.rightStyle.width;
    maxBottom = w;
    for (int n = bl.right; n >= 0 && node(n).x != br.x; n = node(n).right) {
        const float nw = node(n).rightStyle.width;
        maxBottom = std::max(maxBottom, nw);
        if (nw != w)
            bottom = std::max(bottom, py(node(n).y) - nw / 2);
        w = nw;
    }
    outer[0] = left;
    outer[1] = top;
    outer[2] = right;
    outer[3] = bottom;

    // The insets stay zero when the top-left node holds no unit.
    RECT insets{};
    if (tl.holdsUnit && tl.unit)
        insets = *tl.unit->GetMargins();
    // The pixel distances are added up and converted together; the half border is added afterwards
    // because it is already in points.
    inner[0] = CScreenScale::PixelsToPointsX(insets.left + tl.x + tl.marginX - origin->x) + maxLeft / 2;
    inner[1] = CScreenScale::PixelsToPointsY(insets.top + tl.y + tl.marginY - origin->y) + maxTop / 2;
    inner[2] = CScreenScale::PixelsToPointsX(br.x - br.marginX - origin->x - insets.right) - maxRight / 2;
    inner[3] = CScreenScale::PixelsToPointsY(br.y - br.marginY - origin->y - insets.bottom) - maxBottom / 2;
}
