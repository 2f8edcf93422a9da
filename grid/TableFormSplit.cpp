// Splitting units by new lines (in two at the middle, at a position, or into
// a grid), adding a column or row of one cell along a side of the form, and
// the inner margins of units.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "grid/LatticeAxis.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

#include <cmath>
#include <vector>

namespace {

// Each edit below hands its own one of these codes to RecordUndo, so two operations must not share
// a value.
constexpr int kSplitTopBottomUndo = 0x1020;
constexpr int kSplitLeftRightUndo = 0x1030;
constexpr int kSplitGridUndo = 0x1035;
constexpr int kAddLeftColumnUndo = 0x1040;
constexpr int kAddRightColumnUndo = 0x1050;
constexpr int kAddTopRowUndo = 0x1060;
constexpr int kAddBottomRowUndo = 0x1070;
constexpr int kMarginsActiveUndo = 0x12C0;
constexpr int kMarginsSelectionUndo = 0x12D0;
constexpr int kMarginsAllUndo = 0x12E0;
constexpr UINT kStrInvalidData = 126;

// The numbers are the side argument of AddEdgeColumn and AddEdgeRow. Each of them lets through
// just its own pair, because AddEdgeStrip goes on to ask no more than whether the side is a far
// one (right or bottom) or a near one.
enum EdgeSide { kRightEdge = 1, kLeftEdge = 2, kTopEdge = 3, kBottomEdge = 4 };

} // namespace

// ---- splitting at a position ----------------------------------------------------------------

// The new line runs along the axis at `position` across it, from the cell's
// first side (from the top-left corner) to its far side.
BOOL CTableFormAxisEdits::SplitUnitAt(CTableForm& form, const LatticeAxis& axis, int node, int position, int redraw,
                                      const CLineStyle* style)
{
    RECT rc;
    int c[4];
    // The index range is tested first because the later terms use node as an index.
    if (node < 0 || node >= int(form.d->m_lattice.SlotCount()) || !form.Node(node).holdsUnit
        || !form.GetCellRectFromTopLeft(node, &rc, c))
        return FALSE;
    // Corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left. A line across is bounded by the bottom left corner, a line down by the top right one.
    const int farCorner = axis.rows ? c[3] : c[1];
    // Both bounds are exclusive, since a line on an existing edge would leave a half of no size.
    // For a cell from 0 to 40, positions 1 to 39 pass and 0 and 40 are refused.
    if (position <= axis.Across(form.Node(c[0])) || position >= axis.Across(form.Node(farCorner)))
        return FALSE;
    // The area is taken from the cell before it is cut, so it covers both halves.
    if (redraw)
        if (CWnd* wnd = form.GetFormWnd(); wnd && wnd->GetSafeHwnd() && form.d->m_pDC) {
            CRect area(rc);
            form.d->m_pDC->LPtoDP(area);
            wnd->InvalidateRect(area, TRUE);
        }
    // Where the new line meets a side: a node there, or a new one in the side.
    auto meet = [&](int corner, bool* made) {
        // Walks to the last node of the side that is not past the position. With nodes at 0, 20
        // and 40, position 20 stops on the middle node and reuses it, while 30 also stops there
        // but needs a new node between 20 and 40. The guard ends the walk after as many steps as
        // there are slots, even if the links formed a ring.
        int n = corner;
        for (size_t guard = 0; guard <= form.d->m_lattice.SlotCount(); ++guard) {
            const int next = axis.After(form.Node(n));
            if (next < 0 || axis.Across(form.Node(next)) > position)
                break;
            n = next;
        }
        *made = axis.Across(form.Node(n)) != position;
        if (!*made)
            return n;
        // The old neighbour is read before the links change, because linking n to the new node
        // replaces the link that leads to it. The strict range check above means there is a node
        // past the position to link on to.
        const int below = axis.After(form.Node(n));
        const int m = form.NewNodeLike(n);
        CGridNode& fresh = form.Node(m);
        axis.Across(fresh) = position;
        axis.ZoomAcross(fresh) = form.ZoomOf(position);
        // The side goes on in its style.
        axis.CrossStyle(fresh) = axis.CrossStyle(form.Node(n));
        axis.rows ? form.LinkDown(n, m) : form.LinkRight(n, m);
        axis.rows ? form.LinkDown(m, below) : form.LinkRight(m, below);
        return m;
    };
    bool firstMade = false, lastMade = false;
    const int first = meet(c[0], &firstMade);
    // The second side starts at the top right corner for a line across and at the bottom left
    // corner for a line down. Both sides are walked in the same direction, so one lambda serves
    // them.
    const int last = meet(axis.rows ? c[1] : c[3], &lastMade);
    axis.rows ? form.LinkRight(first, last) : form.LinkDown(first, last);
    // Without a style from the caller the new line takes the form's current pen for its direction.
    const CLineStyle& lineStyle = style ? *style : (axis.rows ? form.d->m_penRowLineStyle : form.d->m_penColumnLineStyle);
    axis.LineStyle(form.Node(first)) = lineStyle;
    // A line style belongs to the segment that starts at its node. A last node that was already
    // there keeps its own, since a neighbour's line may go on from it.
    if (lastMade)
        axis.LineStyle(form.Node(last)) = lineStyle;
    // The original node keeps the upper or left half and its unit, and the new line's first node
    // holds the unit of the other half. Cutting a cell from 0 to 40 at 15 leaves the old unit 0 to
    // 15, which is why it is refitted, and gives the new one 15 to 40.
    form.MakeCellUnit(first, redraw);
    form.RefitUnit(node);
    if (redraw)
        form.RedrawUnit(form.Node(node).unit);
    return TRUE;
}

BOOL CTableForm::SplitUnitHorizontally(int node, int y, int redraw, const CLineStyle* style)
{
    return CTableFormAxisEdits::SplitUnitAt(*this, kRowAxis, node, y, redraw, style);
}

BOOL CTableForm::SplitUnitVertically(int node, int x, int redraw, const CLineStyle* style)
{
    return CTableFormAxisEdits::SplitUnitAt(*this, kColumnAxis, node, x, redraw, style);
}

// Kind 1 cuts with a line across and kind 2 with a line down. Zero means that the request was
// turned away at once for protected lines or an unknown kind; once past that test the result is 1,
// even when the cell cannot be split.
int CTableForm::SplitActiveUnit(int kind, const CLineStyle* style)
{
    if (d->m_bLinesProtected || (kind != 1 && kind != 2))
        return 0;
    TableFormUpdateScope update(this);
    ClearUnitSelection(1);
    int unions = IsNodeInUnion(d->m_nActiveNode);
    int subs = HasSubStructMarkAt(d->m_nActiveNode);
    const bool topBottom = kind == 1;
    if (!(topBottom ? CanSplitActiveByHorizontalLine() : CanSplitActiveByVerticalLine()))
        return 1;
    RECT rc;
    int c[4];
    if (!GetCellRectFromTopLeft(d->m_nActiveNode, &rc, c))
        return 1;
    // Recorded after all the checks, so a refused split leaves no undo step, and before the cut,
    // while the cell is still whole. The union and sub-structure marks were read above, before
    // DropNotedStructures acts on them.
    RecordUndo(topBottom ? kSplitTopBottomUndo : kSplitLeftRightUndo, &unions, &subs);
    DropNotedStructures(0, unions, subs);
    const CGridNode& tl = Node(c[0]);
    // The halves' border: an arithmetic shift, so it rounds down.
    if (topBottom)
        SplitUnitHorizontally(d->m_nActiveNode, tl.y + ((Node(c[3]).y - tl.y) >> 1), 1, style);
    else
        SplitUnitVertically(d->m_nActiveNode, tl.x + ((Node(c[1]).x - tl.x) >> 1), 1, style);
    PlaceActiveCaretAt(d->m_pDC);
    return 1;
}

// Cuts the active cell into rows by columns parts of whole-number size. Zero is returned before
// anything is changed or recorded: for protected lines, counts below one, a one by one grid, or
// parts that would be too small.
int CTableForm::SplitActiveUnitIntoGrid(int rows, int columns, const CLineStyle* vertical,
                                        const CLineStyle* horizontal)
{
    if (d->m_bLinesProtected || rows < 1 || columns < 1 || (rows == 1 && columns == 1))
        return 0;
    RECT rc;
    int c[4];
    if (!GetCellRectFromTopLeft(d->m_nActiveNode, &rc, c))
        return 0;
    const int top = Node(c[0]).y;
    const int left = Node(c[0]).x;
    const int right = Node(c[2]).x;
    // The division drops the remainder. A height of 50 in 3 rows gives a step of 16 and rows of
    // 16, 16 and 18, so the last row takes what is left over.
    const int rowStep = (Node(c[2]).y - top) / rows;
    const int columnStep = (right - left) / columns;
    // Parts narrower than a pixel would cut outside the cell.
    if ((rows > 1 && rowStep < 1) || (columns > 1 && columnStep < 1))
        return 0;
    TableFormUpdateScope update(this);
    int unions = IsNodeInUnion(d->m_nActiveNode);
    int subs = HasSubStructMarkAt(d->m_nActiveNode);
    int counts[2] = {rows, columns};
    RecordUndo(kSplitGridUndo, counts, &unions, &subs);
    DropNotedStructures(0, unions, subs);
    int current = d->m_nActiveNode;
    for (int i = 1; i <= rows && current >= 0; ++i) {
        // The row is cut off before its columns are made. What lies below stays one cell of full
        // width, which the next turn takes as current. Redraw is off for the single cuts, because
        // the whole area is invalidated once after the loop.
        if (i < rows && !SplitUnitHorizontally(current, top + i * rowStep, 0, horizontal))
            break;
        // Columns are cut from the right, because current keeps the left part after each cut and
        // the next position must still lie inside it. A width of 100 in 3 columns has a step of
        // 33, cuts at 67 and 34, and gives widths of 34, 33 and 33.
        for (int k = 1; k < columns; ++k)
            SplitUnitVertically(current, right - k * columnStep, 0, vertical);
        if (i == rows)
            break;
        // The next row starts at the first node below from which a line runs to the right. Nodes
        // without one are where a line of the left neighbour ends, and they are passed over.
        int next = Node(current).down;
        while (next >= 0 && Node(next).right < 0)
            next = Node(next).down;
        current = next;
    }
    if (CWnd* wnd = GetFormWnd(); wnd && wnd->GetSafeHwnd() && d->m_pDC) {
        CRect area(rc);
        d->m_pDC->LPtoDP(area);
        wnd->InvalidateRect(area, TRUE);
    }
    // The corner nodes read at the start still mark the outer frame, since the cuts add nodes
    // between them and leave the corners in place.
    DrawUnitBorders(c, 0);
    PlaceActiveCaretAt(d->m_pDC);
    UpdateCellSizeIndicator();
    return 1;
}

// ---- a column or row along a side of the form ----------------------------------------------------

void CTableFormAxisEdits::RedrawRightSegment(CTableForm& form, int node)
{
    if (node >= 0 && form.Node(node).right >= 0)
        form.DrawHorizontalSegments(node, form.Node(node).right, 0);
}

void CTableFormAxisEdits::RedrawLowerSegment(CTableForm& form, int node)
{
    if (node >= 0 && form.Node(node).down >= 0)
        form.DrawVerticalSegments(node, form.Node(node).down, 0);
}

int CTableForm::AddEdgeColumn(int side, int width)
{
    if (side != kRightEdge && side != kLeftEdge)
        return 0;
    return CanAddEdgeColumn() ? CTableFormAxisEdits::AddEdgeStrip(*this, kColumnAxis, side, width) : 0;
}

int CTableForm::AddEdgeRow(int side, int height)
{
    if (side != kTopEdge && side != kBottomEdge)
        return 0;
    return CanAddEdgeRow() ? CTableFormAxisEdits::AddEdgeStrip(*this, kRowAxis, side, height) : 0;
}

// Two new nodes beyond the corners of one side, joined into a line: the new
// strip is one cell. On the far side it grows the form; on the near side the
// content moves over by the strip so that the form keeps its place.
int CTableFormAxisEdits::AddEdgeStrip(CTableForm& form, const LatticeAxis& axis, int side, int size)
{
    if (form.d->m_bLinesProtected || !form.d->m_bLatticeReady)
        return 0;
    TableFormUpdateScope update(&form);
    // A size of zero or less asks for the form's default row height or column width.
    const int d = size > 0 ? size : (axis.rows ? form.d->m_nDefaultRowHeight : form.d->m_nDefaultColumnWidth);
    if (!CanGrow(form, axis, d)) {
        MessageBeep(MB_OK);
        return 0;
    }
    const bool far = side == kRightEdge || side == kBottomEdge;
    form.RecordUndo(far ? (axis.rows ? kAddBottomRowUndo : kAddRightColumnUndo)
                   : (axis.rows ? kAddTopRowUndo : kAddLeftColumnUndo));
    // The far side's first corner, or the near side's second, by following the side.
    const int cornerA = far ? form.LineEndFrom(form.d->m_lattice.BottomRight(), axis.PrevDir()) : form.d->m_lattice.TopLeft();
    const int cornerB = far ? form.d->m_lattice.BottomRight() : form.LineEndFrom(form.d->m_lattice.TopLeft(), axis.NextDir());
    // Only a new row makes the form taller, so only then are the forms below told to make room.
    if (axis.rows && form.d->m_pView)
        form.d->m_pView->MoveFormsBelow(&form, d);
    // On the near side the new nodes first go outside the form, and ShiftFormContent then brings
    // everything back. With the top at 10 and a strip of 20 they start at -10; after the shift
    // they are at 10 and the old top is at 30.
    const int shift = far ? d : -d;
    auto beyond = [&](int corner) {
        const int n = form.NewNodeLike(corner);
        CGridNode& node = form.Node(n);
        axis.Across(node) += shift;
        // Truncation towards zero gives the same amount for both signs, so this cancels exactly
        // against the shift of the content. At zoom 1.5 a strip of 15 gives -22 here and +22
        // there, where rounding down would give -23.
        axis.ZoomAcross(node) += int(std::trunc(float(shift) * form.d->m_lattice.Zoom()));
        far ? (axis.rows ? form.LinkDown(corner, n) : form.LinkRight(corner, n))
            : (axis.rows ? form.LinkDown(n, corner) : form.LinkRight(n, corner));
        return n;
    };
    const int newA = beyond(cornerA);
    const int newB = beyond(cornerB);
    axis.rows ? form.LinkRight(newA, newB) : form.LinkDown(newA, newB);
    int holder;
    // The holder is the top left node of the new cell: the old corner A on the far side, the new
    // node on the near side.
    if (far) {
        form.d->m_lattice.SetBottomRight(newB);
        holder = cornerA;
    } else {
        form.d->m_lattice.SetTopLeft(newA);
        holder = newA;
        ShiftFormContent(form, axis.rows ? 1 : 0, d);
    }
    // The unit is made after the shift, when the cell's corners have their final coordinates.
    form.MakeCellUnit(holder, 1);
    // The three new segments: two across from the old side, one along it.
    auto redrawAcross = [&](int node) { axis.rows ? RedrawLowerSegment(form, node) : RedrawRightSegment(form, node); };
    // Segments are followed to the right or down, so each is asked for at its upper or left end.
    // That is the old corner on the far side and the new node on the near side.
    redrawAcross(far ? cornerA : newA);
    redrawAcross(far ? cornerB : newB);
    axis.rows ? RedrawRightSegment(form, newA) : RedrawLowerSegment(form, newA);
    RECT rc;
    int c[4];
    if (form.GetCellRectFromTopLeft(holder, &rc, c)) {
        if (CWnd* wnd = form.GetFormWnd(); wnd && wnd->GetSafeHwnd() && form.d->m_pDC) {
            CRect area(rc);
            area.InflateRect(2, 2);
            form.d->m_pDC->LPtoDP(area);
            wnd->InvalidateRect(area, TRUE);
        }
    }
    form.PlaceActiveCaretAt(form.d->m_pDC);
    form.UpdateCellSizeIndicator();
    form.RelayoutDocumentForms();
    return 1;
}

// Axis 0 moves along x and any other value along y. The distance is in unzoomed units and applies
// to x and y of the nodes, while zoomed coordinates, units and pixels move by the truncated
// product with the zoom.
void CTableFormAxisEdits::ShiftFormContent(CTableForm& form, int axis, int distance)
{
    if (!distance)
        return;
    const int dz = int(std::trunc(float(distance) * form.d->m_lattice.Zoom()));
    const int dx = axis == 0 ? dz : 0;
    const int dy = axis == 0 ? 0 : dz;
    RECT before;
    // Taken before the nodes move, because it has to name the pixels that are on the screen now.
    form.GetFormDisplayRect(&before, nullptr, nullptr);
    form.ForEachNode([&](int, CGridNode& n) {
        (axis == 0 ? n.x : n.y) += distance;
        (axis == 0 ? n.zoomX : n.zoomY) += dz;
        if (n.holdsUnit)
            form.MoveUnitBy(n.unit, dx, dy);
    });
    form.ShiftTrackedPosition(axis == 0 ? distance : 0, axis == 0 ? 0 : distance);
    // The view follows the content, so that what was on the screen stays
    // there. Its scroll moved every pixel back; the form's own pixels move
    // on by the content's distance, wherever the view could not follow.
    CSize done(0, 0);
    if (form.d->m_pView)
        done = form.d->m_pView->ScrollFormView(CSize(dx, dy));
    CWnd* wnd = form.GetFormWnd();
    if (form.d->m_pDC) {
        // The origin is changed before the old rectangle is converted, so that LPtoDP finds those
        // pixels where the view's scroll has put them. If the view followed by 10 of 30, they were
        // moved back by 10 and now go on by 30, ending 20 further along.
        form.d->m_pDC->OffsetViewportOrg(-done.cx, -done.cy);
        if (wnd && wnd->GetSafeHwnd()) {
            CRect area(before);
            area.InflateRect(1, 1);
            form.d->m_pDC->LPtoDP(area);
            CRect client;
            wnd->GetClientRect(client);
            wnd->ScrollWindowEx(dx, dy, area, client, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
        }
    }
    form.PlaceActiveCaretAt(form.d->m_pDC);
}

// ---- inner margins ------------------------------------------------------------------------------

int CTableForm::SetUnitInnerMargins(const RECT& margins, int scope)
{
    if (d->m_bLinesProtected || scope < 0 || scope > 2)
        return 0;
    TableFormUpdateScope update(this);
    CWnd* wnd = GetFormWnd();
    // Windows counts hide calls, so this one needs its matching ShowCaret below. A return added
    // between the two would leave the caret hidden.
    if (wnd)
        wnd->HideCaret();
    std::vector<CUnit*> units;
    if (scope == 0) {
        if (d->m_pActiveUnit)
            units.push_back(d->m_pActiveUnit);
    } else if (scope == 1) {
        for (const int n : d->m_selectedNodes)
            if (Node(n).holdsUnit && Node(n).unit)
                units.push_back(Node(n).unit);
    } else {
        ForEachNode([&](int, CGridNode& n) {
            if (n.holdsUnit && n.unit)
                units.push_back(n.unit);
        });
    }
    // Negative insets would lay the text over the table lines.
    auto fits = [&margins](const CUnit* unit) {
        // Something must be left of the unit in both directions. A width of 100 with left and
        // right margins of 50 each fails, since the two edges meet.
        CRect outer = unit->GetOuterRect();
        outer.DeflateRect(margins.left, margins.top, margins.right, margins.bottom);
        return margins.left >= 0 && margins.top >= 0 && margins.right >= 0 && margins.bottom >= 0
            && outer.left < outer.right && outer.top < outer.bottom;
    };
    // An empty list counts as not fitting, so no undo step is recorded; the message is kept for
    // the case where there was a unit to refuse.
    bool allFit = !units.empty();
    for (const CUnit* unit : units)
        allFit = allFit && fits(unit);
    if (!allFit) {
        if (!units.empty())
            MessageBoxAndRepaint(kStrInvalidData, MB_OK);
    } else {
        RECT copy = margins;
        RecordUndo(scope == 0 ? kMarginsActiveUndo : scope == 1 ? kMarginsSelectionUndo : kMarginsAllUndo, &copy);
        for (CUnit* unit : units) {
            unit->SetMargins(margins);
            if (d->m_pDC)
                unit->Refresh(d->m_pDC, nullptr);
            ShowSelectionMark(unit);
        }
    }
    if (wnd)
        wnd->ShowCaret();
    PlaceActiveCaret();
    return 1;
}
