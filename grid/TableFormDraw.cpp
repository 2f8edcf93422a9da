// Drawing the table lines of a form: runs of segments along a row or column
// of nodes, unit borders, whole lines with the segments that cross them, and
// the part of the form inside the view. Each segment paints its style into
// its rectangle, clipped to its outline with the joins.
#include "grid/TableForm.h"

#include "grid/FormDocument.h"
#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Rgn.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

// Draws the form's lines by walking the node lattice along its right and down links, one segment
// between neighbouring nodes at a time. DrawForm sets the DC that the screen routines share, draws
// the units with their borders, then the outer edges; DrawVisibleArea redraws borders alone on the
// DC already set. Both end in DrawRun, which replaces the clip for each segment and calls
// RestoreViewClip when the run is done. The print routines take their own DC and put its state
// back after each segment.
void CTableForm::RestoreViewClip(CDC* dc)
{
    CRgn* rgn = d->m_pView ? d->m_pView->GetFormClipRgn() : nullptr;
    dc->SelectClipRgn(rgn);
}

// Follows right or down links from one node to the other, so `from` must be the left or upper end.
// If `to` is not on that path, drawing goes on to the end of the line. Equal or negative nodes
// draw nothing.
void CTableForm::DrawRun(int from, int to, int erase, bool vertical)
{
    if (from == to || from < 0 || to < 0 || !d->m_pDC)
        return;
    CDC* dc = d->m_pDC;
    int n = from;
    // The guard bounds the walk by the slot count, so links that form a ring cannot hang the
    // drawing.
    for (size_t guard = 0; guard <= d->m_lattice.SlotCount(); ++guard) {
        const int next = vertical ? Node(n).down : Node(n).right;
        if (next < 0)
            break;
        // Besides returning the rectangle, GetSegmentOutline leaves the outline as a path in the
        // DC, which the code below must either turn into the clip or discard.
        const CRect rect = GetSegmentOutline(dc, n, next);
        if (!rect.IsRectEmpty()) {
            // RGN_COPY replaces the clip instead of narrowing it; otherwise the second segment
            // would be cut to the outline of the first. It also drops the view's clip, hence the
            // restore after the loop.
            dc->SelectClipPath(RGN_COPY);
            const CLineStyle& style = vertical ? Node(n).downStyle : Node(n).rightStyle;
            // A hidden line is painted with the background even when not erasing, so that a line
            // visible before disappears. Without a view the background is plain white.
            if (erase || style.hidden) {
                if (d->m_pView)
                    d->m_pView->PaintWindowBackground(dc, rect);
                else
                    dc->FillSolidRect(&rect, RGB(255, 255, 255));
            } else {
                style.Draw(dc, rect, vertical);
            }
        } else {
            // An empty segment paints nothing, but its path must still be dropped, or it would
            // stay in the DC.
            dc->AbortPath();
        }
        n = next;
        if (n == to)
            break;
    }
    RestoreViewClip(dc);
}

void CTableForm::DrawHorizontalSegments(int from, int to, int erase) { DrawRun(from, to, erase, false); }
void CTableForm::DrawVerticalSegments(int from, int to, int erase) { DrawRun(from, to, erase, true); }

namespace {

// Prints one segment; a negative `end` stands for the next node along the line, and a node without
// one prints nothing. Unlike DrawRun, a hidden style leaves the paper untouched instead of
// painting a background.
void PrintSegment(CTableForm& form, CDC* dc, int node, int end, POINT offset, int preview, bool vertical)
{
    const CGridNode& n = form.GetGridNodes()[node];
    if (end < 0)
        end = vertical ? n.down : n.right;
    if (end < 0)
        return;
    // Saving the DC here and restoring it at the end confines the clip to this segment. The early
    // return above comes before the save, so the two stay paired.
    const int saved = dc->SaveDC();
    CRect rect = form.GetSegmentOutline(dc, node, end, 1, &offset);
    const CLineStyle& style = vertical ? n.downStyle : n.rightStyle;
    if (preview) {
        // A preview page is too coarse for the outline; the line keeps the
        // printer's least stroke instead.
        dc->AbortPath();
        style.EnsureRectFitsLine(&rect, vertical, dc);
    } else {
        // RGN_AND keeps whatever clip the caller has set for the page and narrows it to the
        // outline.
        dc->SelectClipPath(RGN_AND);
    }
    rect.OffsetRect(offset.x, offset.y);
    if (!style.hidden)
        style.Draw(dc, rect, vertical, TRUE, form.GetDocument());
    dc->RestoreDC(saved);
}

} // namespace

void CTableForm::PrintRowSegment(CDC* dc, int node, POINT offset, int preview, int end)
{
    PrintSegment(*this, dc, node, end, offset, preview, false);
}

void CTableForm::PrintColumnSegment(CDC* dc, int node, POINT offset, int preview, int end)
{
    PrintSegment(*this, dc, node, end, offset, preview, true);
}

namespace {

// The view's client rectangle in the DC's logical coordinates; FALSE without one.
BOOL ViewRectLogical(CWnd* wnd, CDC* dc, RECT* rc)
{
    // GetSafeHwnd also covers a window object whose window does not exist yet or is already gone.
    if (!wnd || !dc || !wnd->GetSafeHwnd())
        return FALSE;
    wnd->GetClientRect(rc);
    // The client rectangle comes in device units, while the zoomed node positions are compared in
    // logical ones.
    dc->DPtoLP(rc);
    return TRUE;
}

} // namespace

// Narrows a run to the nodes that enclose the view, so that segments crossing its edges are still
// drawn whole. With nodes at 0, 100, 200, 300 and 400 and a view from 150 to 250, the result is
// the run from 100 to 300. Without a window or DC the whole run is returned.
void CTableForm::ClipVerticalRunToView(int from, int to, int* first, int* last) const
{
    *first = from;
    *last = to;
    RECT view;
    if (from < 0 || to < 0 || !ViewRectLogical(GetFormWnd(), d->m_pDC, &view))
        return;
    int prev = from;
    int n = Node(from).down;
    size_t guard = 0;
    for (; n >= 0 && guard <= d->m_lattice.SlotCount(); ++guard) {
        // The node before the first one inside is kept, because the segment between them crosses
        // the upper edge of the view.
        if (Node(n).zoomY >= view.top) {
            *first = prev;
            break;
        }
        // A run that lies wholly above the view comes back unnarrowed; its drawing is then left to
        // the clip.
        if (n == to)
            return;
        prev = n;
        n = Node(n).down;
    }
    // Starts at the same node the first loop stopped at, since that node may already lie below the
    // view: with a view from 110 to 190 the nodes 100 and 200 enclose it.
    for (; n >= 0 && guard <= d->m_lattice.SlotCount(); ++guard) {
        if (Node(n).zoomY > view.bottom) {
            *last = n;
            return;
        }
        if (n == to)
            return;
        n = Node(n).down;
    }
}

// Same method as ClipVerticalRunToView, along right links and against the left and right edges of
// the view.
void CTableForm::ClipHorizontalRunToView(int from, int to, int* first, int* last) const
{
    *first = from;
    *last = to;
    RECT view;
    if (from < 0 || to < 0 || !ViewRectLogical(GetFormWnd(), d->m_pDC, &view))
        return;
    int prev = from;
    int n = Node(from).right;
    size_t guard = 0;
    for (; n >= 0 && guard <= d->m_lattice.SlotCount(); ++guard) {
        if (Node(n).zoomX >= view.left) {
            *first = prev;
            break;
        }
        if (n == to)
            return;
        prev = n;
        n = Node(n).right;
    }
    for (; n >= 0 && guard <= d->m_lattice.SlotCount(); ++guard) {
        if (Node(n).zoomX > view.right) {
            *last = n;
            return;
        }
        if (n == to)
            return;
        n = Node(n).right;
    }
}

// The corners go clockwise from the top left. The bottom runs from corner 3 to corner 2 and the
// left from 0 to 3, because DrawRun only goes right and down.
void CTableForm::DrawUnitBorders(const int corners[4], int erase)
{
    DrawHorizontalSegments(corners[0], corners[1], erase);
    DrawHorizontalSegments(corners[3], corners[2], erase);
    DrawVerticalSegments(corners[0], corners[3], erase);
    DrawVerticalSegments(corners[1], corners[2], erase);
}

void CTableForm::EraseLine(int from, int to, int redrawCrossing)
{
    if (from < 0 || to < 0)
        return;
    // Unzoomed positions decide the direction, and nodes that share neither x nor y are refused.
    // For a single node both tests hold and it counts as vertical.
    const bool vertical = Node(from).x == Node(to).x;
    const bool horizontal = Node(from).y == Node(to).y;
    if (!vertical && !horizontal)
        return;
    if (vertical)
        DrawVerticalSegments(from, to, 1);
    else
        DrawHorizontalSegments(from, to, 1);
    if (!redrawCrossing)
        return;
    // Erasing also wipes the joins at each node, so the segments that cross or touch the line
    // there are drawn again.
    int n = from;
    for (size_t guard = 0; n >= 0 && guard <= d->m_lattice.SlotCount(); ++guard) {
        const CGridNode& node = Node(n);
        if (vertical) {
            // A missing neighbour is replaced by the node itself, so at a T join only the existing
            // side is drawn; with neither, both ends are equal and DrawRun returns at once.
            const int a = node.left >= 0 ? node.left : n;
            const int b = node.right >= 0 ? node.right : n;
            DrawHorizontalSegments(a, b, 0);
        } else {
            const int a = node.up >= 0 ? node.up : n;
            const int b = node.down >= 0 ? node.down : n;
            DrawVerticalSegments(a, b, 0);
        }
        if (n == to)
            break;
        n = vertical ? node.down : node.right;
    }
}

// Draws the segments that meet the line, not those between `from` and `to`. Side 0 takes only
// those to the left or above, side 1 only those to the right or below, and other values take both.
void CTableForm::RedrawLineWithCrossings(int from, int to, int side)
{
    if (from < 0 || to < 0)
        return;
    const bool vertical = Node(from).x == Node(to).x;
    int n = from;
    for (size_t guard = 0; n >= 0 && guard <= d->m_lattice.SlotCount(); ++guard) {
        const CGridNode& node = Node(n);
        const int before = vertical ? node.left : node.up;
        const int after = vertical ? node.right : node.down;
        if (side != 1 && before >= 0)
            vertical ? DrawHorizontalSegments(before, n, 0) : DrawVerticalSegments(before, n, 0);
        if (side != 0 && after >= 0)
            vertical ? DrawHorizontalSegments(n, after, 0) : DrawVerticalSegments(n, after, 0);
        if (n == to)
            break;
        n = vertical ? node.down : node.right;
    }
    // The segments that continue the line beyond its two ends share a join with it, so they are
    // drawn too.
    const CGridNode& a = Node(from);
    const CGridNode& b = Node(to);
    if (vertical) {
        if (a.up >= 0)
            DrawVerticalSegments(a.up, from, 0);
        if (b.down >= 0)
            DrawVerticalSegments(to, b.down, 0);
    } else {
        if (a.left >= 0)
            DrawHorizontalSegments(a.left, from, 0);
        if (b.right >= 0)
            DrawHorizontalSegments(to, b.right, 0);
    }
}

// The four outer edges of the form, each narrowed to the view: right,
// bottom, left, top.
void CTableForm::DrawOuterEdges(int erase)
{
    const int topRight = LineEndFrom(d->m_lattice.TopLeft(), DIR_RIGHT);
    const int bottomLeft = LineEndFrom(d->m_lattice.TopLeft(), DIR_DOWN);
    int first, last;
    ClipVerticalRunToView(topRight, d->m_lattice.BottomRight(), &first, &last);
    DrawVerticalSegments(first, last, erase);
    ClipHorizontalRunToView(bottomLeft, d->m_lattice.BottomRight(), &first, &last);
    DrawHorizontalSegments(first, last, erase);
    ClipVerticalRunToView(d->m_lattice.TopLeft(), bottomLeft, &first, &last);
    DrawVerticalSegments(first, last, erase);
    ClipHorizontalRunToView(d->m_lattice.TopLeft(), topRight, &first, &last);
    DrawHorizontalSegments(first, last, erase);
}

void CTableForm::DrawVisibleArea(int erase)
{
    if (!d->m_bLatticeReady || !d->m_pDC)
        return;
    ForEachNode([&](int index, CGridNode&) {
        RECT rc;
        int corners[4];
        // Nodes that give no cell rectangle are passed over, and RectVisible drops cells outside
        // the current clip.
        if (GetCellRectFromTopLeft(index, &rc, corners) && d->m_pDC->RectVisible(&rc))
            DrawUnitBorders(corners, erase);
    });
    DrawOuterEdges(erase);
}

// A selected unit shows as selecting it made it: drawn plain, then its whole
// area inverted once. Its own drawing would invert its text bands as well,
// and the two inversions cancelled out: a repaint showed it unselected. Units
// with an object mark themselves.
namespace {

void DrawUnitOf(CUnit* unit, CDC* dc, const RECT* context, int drawAll)
{
    const bool inverted = unit->IsMarked() && !unit->HasOleItem();
    // The mark is taken off for the drawing, so that Redraw does not invert the text bands, and is
    // put back before the area is inverted.
    if (inverted)
        unit->SetMarked(0);
    unit->Redraw(dc, context, 0, drawAll);
    if (!inverted)
        return;
    unit->SetMarked(1);
    unit->InvertArea(dc);
}

} // namespace

void CTableForm::DrawForm(CDC* dc, const RECT* context, int drawAll)
{
    // Stored before the checks, so a null DC is kept as well and stops later screen drawing.
    // DrawUnitBorders and DrawOuterEdges below draw on this member, not on the parameter.
    d->m_pDC = dc;
    if (!d->m_bLatticeReady || !dc)
        return;
    ForEachNode([&](int index, CGridNode& node) {
        RECT rc;
        int corners[4];
        // This return leaves only the lambda, so the walk goes on with the next node.
        if (!GetCellRectFromTopLeft(index, &rc, corners))
            return;
        if (!drawAll && !dc->RectVisible(&rc))
            return;
        if (node.holdsUnit && node.unit)
            DrawUnitOf(node.unit, dc, context, drawAll);
        // Borders come after the unit's content, so the lines lie on top of it. Drawing them also
        // sets the clip back to the view's before the next unit is drawn.
        DrawUnitBorders(corners, 0);
    });
    DrawOuterEdges(0);
}
