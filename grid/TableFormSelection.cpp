// The unit selection: units picked by clicks, rectangles of cells dragged
// from an anchor, or all at once. Each selected unit is shown inverted and
// adds its four edges to the sorted edge lists, as long as the selection
// stays small enough for them.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/ProgressCtrl.h"
#include "units/Unit.h"

#include <algorithm>
#include <optional>

namespace {

// Selecting all shows its progress from this many nodes on.
constexpr int kProgressNodeCount = 500;
constexpr UINT kStrSelecting = 171;

// A vertical pair goes before the first pair whose start lies further right,
// or on the same x at or below it; horizontal pairs the other way round.
void InsertPair(std::vector<int>& list, const CGridLattice& nodes, int a, int b, bool vertical)
{
    // Keeps the list sorted by a linear search, which MergeEdges relies on. With vertical pairs
    // starting at (10,5), (10,20) and (30,5), a new one at (10,12) passes the first and stops at
    // the second, so it goes in between.
    const CGridNode& na = nodes.Node(a);
    size_t at = 0;
    for (; at + 1 < list.size(); at += 2) {
        const CGridNode& s = nodes.Node(list[at]);
        const int major = vertical ? s.x - na.x : s.y - na.y;
        const int minor = vertical ? s.y - na.y : s.x - na.x;
        if (major > 0 || (major == 0 && minor >= 0))
            break;
    }
    list.insert(list.begin() + std::ptrdiff_t(at), {a, b});
}

// Removes one match only: two selected neighbours with the same shared edge each enter it, and the
// other unit's copy has to stay.
void RemovePair(std::vector<int>& list, int a, int b)
{
    for (size_t i = 0; i + 1 < list.size(); i += 2)
        if (list[i] == a && list[i + 1] == b) {
            list.erase(list.begin() + std::ptrdiff_t(i), list.begin() + std::ptrdiff_t(i + 2));
            return;
        }
}

} // namespace

// The unit's selected flag mirrors the list, so the test needs no search.
int CTableForm::IsUnitSelected(int node) const
{
    if (node < 0 || node >= int(d->m_lattice.SlotCount()))
        return 0;
    const CGridNode& n = Node(node);
    return n.inUse == 1 && n.holdsUnit && n.unit && n.unit->IsMarked();
}

void CTableForm::SelectUnit(int node)
{
    if (node < 0 || node >= int(d->m_lattice.SlotCount()))
        return;
    CGridNode& n = Node(node);
    // A unit already marked is left alone; inverting it again would make it look unselected, and
    // its node would stand in the list twice.
    if (n.inUse != 1 || !n.holdsUnit || !n.unit || n.unit->IsMarked())
        return;
    n.unit->SetMarked(1);
    if (d->m_pActiveUnit && d->m_pActiveUnit->IsSelecting() && d->m_pDC)
        d->m_pActiveUnit->ClearSelection(d->m_pDC);
    if (d->m_pDC)
        n.unit->InvertArea(d->m_pDC);
    // The node joins the list before its edges are added, because AddUnitEdges compares the list's
    // size with the limit.
    d->m_selectedNodes.push_back(node);
    CTableFormAxisEdits::AddUnitEdges(*this, node);
    ClearLineSelection();
}

// Adds the four sides of the unit's cell, or gives up the edges of the whole selection when it has
// more than kMaxEdgeUnits units or the cell's corners cannot be found. The flag then keeps later
// units from filling lists that would cover only part of the selection.
void CTableFormAxisEdits::AddUnitEdges(CTableForm& form, int node)
{
    RECT rc;
    int c[4];
    if (int(form.d->m_selectedNodes.size()) > CTableForm::kMaxEdgeUnits || form.d->m_bEdgesDropped
        || !form.GetCellRectFromTopLeft(node, &rc, c)) {
        form.d->m_verticalEdges.clear();
        form.d->m_horizontalEdges.clear();
        form.d->m_mergedVerticalEdges.clear();
        form.d->m_mergedHorizontalEdges.clear();
        form.d->m_bEdgesDropped = true;
        return;
    }
    // The corners run clockwise from the top left, c[0] to c[3]. Each pair is passed left to right
    // or top to bottom, as merging expects.
    InsertPair(form.d->m_horizontalEdges, form.d->m_lattice, c[0], c[1], false);
    InsertPair(form.d->m_horizontalEdges, form.d->m_lattice, c[3], c[2], false);
    InsertPair(form.d->m_verticalEdges, form.d->m_lattice, c[0], c[3], true);
    InsertPair(form.d->m_verticalEdges, form.d->m_lattice, c[1], c[2], true);
}

// After the lattice under the selection changed: the edges as the selected
// units' cells have them now.
void CTableFormAxisEdits::RebuildSelectionEdges(CTableForm& form)
{
    form.d->m_verticalEdges.clear();
    form.d->m_horizontalEdges.clear();
    form.d->m_mergedVerticalEdges.clear();
    form.d->m_mergedHorizontalEdges.clear();
    // Once dropped, the edges stay away until the selection is empty, even if enough units have
    // been deselected to fit again.
    if (form.d->m_bEdgesDropped)
        return;
    for (const int node : form.d->m_selectedNodes)
        AddUnitEdges(form, node);
}

void CTableForm::DeselectUnit(int node)
{
    const auto it = std::find(d->m_selectedNodes.begin(), d->m_selectedNodes.end(), node);
    if (it == d->m_selectedNodes.end())
        return;
    d->m_selectedNodes.erase(it);
    CGridNode& n = Node(node);
    if (n.inUse == 1 && n.holdsUnit && n.unit) {
        n.unit->SetMarked(0);
        if (d->m_pDC)
            n.unit->InvertArea(d->m_pDC);
        RECT rc;
        int c[4];
        // RemovePair matches node numbers, so the cell must still have the corners it was selected
        // with. After a change of the lattice RebuildSelectionEdges has to run first, or old pairs
        // stay behind.
        if (!d->m_bEdgesDropped && GetCellRectFromTopLeft(node, &rc, c)) {
            RemovePair(d->m_horizontalEdges, c[0], c[1]);
            RemovePair(d->m_horizontalEdges, c[3], c[2]);
            RemovePair(d->m_verticalEdges, c[0], c[3]);
            RemovePair(d->m_verticalEdges, c[1], c[2]);
        }
    }
    // Only an empty selection lets edges be collected again, since units that are still selected
    // have no pairs in the emptied lists.
    if (d->m_selectedNodes.empty()) {
        d->m_nSelectionAnchor = d->m_nSelectionEnd = -1;
        d->m_bEdgesDropped = false;
    }
}

void CTableForm::ToggleUnitSelection(int node)
{
    if (IsUnitSelected(node))
        DeselectUnit(node);
    else
        SelectUnit(node);
}

// Empties the selection and the edge lists in one go instead of removing pairs unit by unit. With
// redraw 0 the marks go but nothing is inverted back, so the caller has to see to the repainting.
void CTableForm::ClearUnitSelection(int redraw)
{
    for (const int node : d->m_selectedNodes) {
        // A listed node may have lost its unit since it was selected; its entry is then simply
        // dropped with the list.
        if (node < 0 || node >= int(d->m_lattice.SlotCount()))
            continue;
        CGridNode& n = Node(node);
        if (n.inUse != 1 || !n.holdsUnit || !n.unit)
            continue;
        if (redraw && d->m_pDC && n.unit->IsMarked())
            n.unit->InvertArea(d->m_pDC);
        n.unit->SetMarked(0);
    }
    d->m_selectedNodes.clear();
    d->m_verticalEdges.clear();
    d->m_horizontalEdges.clear();
    d->m_mergedVerticalEdges.clear();
    d->m_mergedHorizontalEdges.clear();
    d->m_bEdgesDropped = false;
    d->m_nSelectionAnchor = d->m_nSelectionEnd = -1;
    d->m_nHeaderKind = 0;
    d->m_nHeaderHit = -1;
}

void CTableForm::SelectAllUnits()
{
    ClearUnitSelection(1);
    const int total = d->m_lattice.Count();
    CProgressCtrl* progress = nullptr;
    std::optional<CWaitCursor> wait;
    if (total > kProgressNodeCount) {
        // The result may be null when there is no usable status bar, hence the tests below.
        progress = ShowStatusProgress(LoadStringById(kStrSelecting));
        wait.emplace();
    }
    int done = 0;
    ForEachNode([&](int index, CGridNode&) {
        SelectUnit(index);
        ++done;
        // Multiplying first keeps the integer division from giving 0 almost to the end: 250 of
        // 1000 nodes give 25.
        if (progress)
            progress->SetPos(100 * done / total);
    });
    if (progress)
        HideStatusProgress(progress);
}

// Makes the selection the rectangle of cells between the anchor and the cell under the point. The
// first call only takes the active node as anchor, so nothing is selected until a later point
// falls into another cell.
void CTableForm::ExtendSelectionToPoint(int x, int y)
{
    if (d->m_nSelectionAnchor < 0) {
        d->m_nSelectionAnchor = d->m_nSelectionEnd = d->m_nActiveNode;
        d->m_nHeaderKind = 0;
        return;
    }
    RECT rc;
    int c[4];
    // Moves within the cell reached last leave the rectangle as it is, so the walk over the nodes
    // is spared.
    if (d->m_nSelectionEnd >= 0 && GetCellRectFromTopLeft(d->m_nSelectionEnd, &rc, c) && CRect(rc).PtInRect(CPoint(x, y)))
        return;
    const int target = CTableFormSelectionDrag::UnitAtPoint(*this, CPoint(x, y));
    if (target < 0)
        return;
    const int anchor = d->m_nSelectionAnchor;
    if (target == anchor) {
        // Back on the anchor cell the selection becomes empty. Clearing it also forgets both ends,
        // which are set again so that the drag can go on.
        ClearUnitSelection(1);
        d->m_nSelectionAnchor = d->m_nSelectionEnd = anchor;
        return;
    }
    RECT a, b;
    int ca[4], cb[4];
    if (!GetCellRectFromTopLeft(anchor, &a, ca) || !GetCellRectFromTopLeft(target, &b, cb))
        return;
    d->m_nSelectionEnd = target;
    const CRect box(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom));
    // The right and bottom sides are excluded: in a box from 0 to 120, a cell starting at 60 is
    // inside, while one starting at 120 lies beyond it.
    auto inside = [&box](const CGridNode& n) {
        return n.zoomX >= box.left && n.zoomX < box.right && n.zoomY >= box.top && n.zoomY < box.bottom;
    };
    // A copy, because DeselectUnit erases from m_selectedNodes during the loop.
    const std::vector<int> before = d->m_selectedNodes;
    for (const int node : before)
        if (!inside(Node(node)))
            DeselectUnit(node);
    ForEachNode([&](int index, CGridNode& n) {
        // Units selected before are passed over by SelectUnit, so only the newly covered cells are
        // inverted.
        if (n.holdsUnit && inside(n))
            SelectUnit(index);
    });
    // Deselecting the last unit forgets the ends; the drag goes on from them.
    d->m_nSelectionAnchor = anchor;
    d->m_nSelectionEnd = target;
    CTableFormSelectionDrag::ScrollToUnit(*this, target, 1, 1, 1);
}

int CTableFormSelectionDrag::UnitAtPoint(const CTableForm& form, POINT p) { return form.FindCellAtPoint(p.x, p.y); }

// When no unit's node is at the position, the result is the unit that was active before, not null.
CUnit* CTableForm::ActivateNodeAtPosition(const POINT* position)
{
    const int node = FindNodeByPosition(position);
    if (node >= 0 && Node(node).holdsUnit && Node(node).unit)
        SetActive(node);
    return d->m_pActiveUnit;
}

// Returns how far the cell sticks out of the window in device units, or, after scrolling, how far
// the view really moved. With scroll 0 it only measures.
CSize CTableFormSelectionDrag::ScrollToUnit(CTableForm& form, int node, int scroll, int vertical, int horizontal)
{
    CWnd* wnd = form.GetFormWnd();
    RECT rc;
    int c[4];
    if (!wnd || !wnd->GetSafeHwnd() || !form.d->m_pDC || !form.GetCellRectFromTopLeft(node, &rc, c))
        return CSize(0, 0);
    CRect cell(rc);
    form.d->m_pDC->LPtoDP(cell);
    CRect client;
    wnd->GetClientRect(client);
    // The near edge wins when the cell is larger than the view.
    auto delta = [](int lo, int hi, int viewLo, int viewHi) {
        if (lo < viewLo)
            return lo - viewLo;
        // For a cell from 50 to 400 in a view from 0 to 300, min(100, 50) = 50 brings its near
        // edge to 0 instead of pushing it out of sight.
        if (hi > viewHi)
            return std::min(hi - viewHi, lo - viewLo);
        return 0;
    };
    CSize by(horizontal ? delta(cell.left, cell.right, client.left, client.right) : 0,
             vertical ? delta(cell.top, cell.bottom, client.top, client.bottom) : 0);
    if (!scroll || (!by.cx && !by.cy) || !form.d->m_pView)
        return by;
    const CSize done = form.d->m_pView->ScrollFormView(by);
    // The origin follows the distance the view reports, not the one asked for, so that drawing
    // still lands in place when the view scrolls less.
    form.d->m_pDC->OffsetViewportOrg(-done.cx, -done.cy);
    return done;
}
