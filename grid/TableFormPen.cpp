// The pen and the eraser. While the button is held a straight rubber line
// follows the mouse (XOR, so drawing it again takes it away); on release the
// pen splits the units its line crosses or, along an existing line, gives
// that line its style, and the eraser deletes (with Shift hides) the line it
// ran along. Positions are displayed ones.
//
// A stroke:  pressed --(moved 4 px or more)--> shown --(back within 4 px)--> pressed
//            shown --(released)--> applied;  pressed --(released)--> nothing
#include "grid/TableForm_p.h"

#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A stroke shorter than this both ways is no stroke.
constexpr int kStrokeMinimum = 4;
// A pen line this close to a cell's side means the side.
constexpr int kSideTolerance = 3;
constexpr int kPenStrokeUndo = 0x1032;
constexpr UINT kStrCannotErase = 245;

} // namespace

// ---- tracking -----------------------------------------------------------------------------

// The end point made straight: it keeps the start's y (x) along the
// direction the mouse moved farther.
static CPoint StraightEnd(CPoint start, POINT p)
{
    // A tie counts as horizontal. From (10, 10) a mouse at (30, 18) moved 20 across and 8 down, so
    // the end becomes (30, 10).
    return std::abs(p.x - start.x) >= std::abs(p.y - start.y) ? CPoint(p.x, start.y) : CPoint(start.x, p.y);
}

static bool IsShortStroke(CPoint start, POINT p)
{
    // Both distances must be small: a move of 3 and 3 is still short, one of 4 and 0 is a stroke.
    return std::abs(p.x - start.x) < kStrokeMinimum && std::abs(p.y - start.y) < kStrokeMinimum;
}

void CTableFormLineMoves::ErasePenRubberLine(CTableForm& form)
{
    // Drawing again removes the line only while the stroke's end and last unit are those it was
    // drawn with, so this must run before either changes. With the flag cleared, a second call
    // draws nothing.
    if (form.d->m_bRubberShown)
        DrawPenRubberLine(form);
    form.d->m_bRubberShown = 0;
}

void CTableFormLineMoves::EraseEraserRubberLine(CTableForm& form)
{
    int a, b;
    // The run is found anew from the stored stroke, so the nodes it passes must not have moved
    // since it was drawn. The ends it reports are not needed here.
    if (form.d->m_bRubberShown)
        DrawEraserRubberLine(form, &a, &b);
    form.d->m_bRubberShown = 0;
}

void CTableFormLineMoves::TrackPenLine(CTableForm& form, POINT p)
{
    if (form.d->m_nStrokeFirst < 0)
        return;
    // The old line goes before the short-stroke test, so coming back near the start leaves nothing
    // shown and the release then applies nothing.
    ErasePenRubberLine(form);
    if (IsShortStroke(form.d->m_strokeStart, p))
        return;
    CPoint end = StraightEnd(form.d->m_strokeStart, p);
    RECT rc;
    int c[4];
    // While the end stays in the unit last reached, neither the clamping nor the search for a unit
    // is needed.
    const bool inCurrent = form.d->m_nStrokeLast >= 0 && form.GetCellRectFromTopLeft(form.d->m_nStrokeLast, &rc, c)
        && CRect(rc).PtInRect(end);
    if (!inCurrent) {
        // The line stays inside the table, and its far end names the unit it reaches.
        const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
        const CGridNode& br = form.Node(form.d->m_lattice.BottomRight());
        if (end.y == form.d->m_strokeStart.y)
            end.x = std::clamp(int(end.x), tl.zoomX + 1, br.zoomX - 1);
        else
            end.y = std::clamp(int(end.y), tl.zoomY + 1, br.zoomY - 1);
        const int node = form.FindCellAtPoint(end.x, end.y);
        // When no unit is found, the last one reached stays in force.
        if (node >= 0)
            form.d->m_nStrokeLast = node;
    }
    // The end is stored before drawing because DrawPenRubberLine reads it from there, now and when
    // the line is taken away.
    form.d->m_strokeEnd = end;
    DrawPenRubberLine(form);
    form.d->m_bRubberShown = 1;
}

void CTableFormLineMoves::TrackEraserLine(CTableForm& form, POINT p)
{
    if (form.d->m_nStrokeFirst < 0)
        return;
    EraseEraserRubberLine(form);
    if (IsShortStroke(form.d->m_strokeStart, p))
        return;
    form.d->m_strokeEnd = StraightEnd(form.d->m_strokeStart, p);
    // The flag takes the result of the drawing, so a stroke that reaches no further node counts as
    // not shown.
    form.d->m_bRubberShown = DrawEraserRubberLine(form, &form.d->m_nRubberFirst, &form.d->m_nRubberLast);
}

// ---- the rubber lines ---------------------------------------------------------------------

void CTableFormLineMoves::DrawPenRubberLine(CTableForm& form)
{
    // The line drawn runs across the whole of the first and last units, not just from the press to
    // the mouse, and so shows the full length of the cut.
    RECT first, last;
    int c[4];
    if (!form.d->m_pDC || form.d->m_nStrokeFirst < 0 || form.d->m_nStrokeLast < 0
        || !form.GetCellRectFromTopLeft(form.d->m_nStrokeFirst, &first, c)
        || !form.GetCellRectFromTopLeft(form.d->m_nStrokeLast, &last, c))
        return;
    CDC* dc = form.d->m_pDC;
    // Inverting: drawn twice, the pixels are as they were.
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    // Black suits this mode, which flips the pixels under it; with plain XOR a black pen would
    // change nothing. The transparent background leaves the gaps of the dotted pen unpainted.
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    if (form.d->m_strokeEnd.y == form.d->m_strokeStart.y) {
        dc->MoveTo(std::min(first.left, last.left), form.d->m_strokeStart.y);
        dc->LineTo(std::max(first.right, last.right), form.d->m_strokeStart.y);
    } else {
        dc->MoveTo(form.d->m_strokeStart.x, std::min(first.top, last.top));
        dc->LineTo(form.d->m_strokeStart.x, std::max(first.bottom, last.bottom));
    }
    // The local pen ends with this method, so the DC must get its old pen back first.
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldBk);
    dc->SetROP2(oldRop);
}

int CTableFormLineMoves::DrawEraserRubberLine(CTableForm& form, int* start, int* end)
{
    *start = *end = form.d->m_nStrokeFirst;
    if (form.d->m_nStrokeFirst < 0)
        return 0;
    // Along the line from the start node, as far as the nodes go without
    // passing the end point.
    const bool horizontal = form.d->m_strokeEnd.y == form.d->m_strokeStart.y;
    const int target = horizontal ? form.d->m_strokeEnd.x : form.d->m_strokeEnd.y;
    const bool forward = target > (horizontal ? form.d->m_strokeStart.x : form.d->m_strokeStart.y);
    const int direction = horizontal ? (forward ? DIR_RIGHT : DIR_LEFT) : (forward ? DIR_DOWN : DIR_UP);
    int n = form.d->m_nStrokeFirst;
    // The count of slots bounds the walk, so links that form a ring cannot keep it running.
    for (size_t guard = 0; guard <= form.d->m_lattice.SlotCount(); ++guard) {
        const int next = form.LinkOf(n, direction);
        if (next < 0)
            break;
        const int at = horizontal ? form.Node(next).zoomX : form.Node(next).zoomY;
        // A node exactly at the end point still counts. With nodes at 100, 200 and 300, a start at
        // 100 and a target of 250, the walk ends at 200.
        if (forward ? at > target : at < target)
            break;
        n = next;
    }
    *end = n;
    // Without a DC the result still tells whether the run has any length.
    if (n == form.d->m_nStrokeFirst || !form.d->m_pDC)
        return n != form.d->m_nStrokeFirst;
    CDC* dc = form.d->m_pDC;
    const int oldRop = dc->SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 3, RGB(0, 255, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(form.Node(form.d->m_nStrokeFirst).zoomX, form.Node(form.d->m_nStrokeFirst).zoomY);
    dc->LineTo(form.Node(n).zoomX, form.Node(n).zoomY);
    dc->SelectObject(oldPen);
    dc->SetROP2(oldRop);
    return 1;
}

// ---- applying the pen ---------------------------------------------------------------------

int CTableFormLineMoves::DropPenLine(CTableForm& form)
{
    if (!form.d->m_bRubberShown || form.d->m_nStrokeFirst < 0 || form.d->m_strokeEnd == form.d->m_strokeStart)
        return 0;
    // The rubber line goes first, while the units still have the rectangles it was drawn from. It
    // also goes when the lines turn out to be protected.
    ErasePenRubberLine(form);
    if (form.d->m_bLinesProtected)
        return 0;
    const bool vertical = form.d->m_strokeEnd.x == form.d->m_strokeStart.x;
    // The line's place across and its two ends along, displayed.
    const int at = vertical ? form.d->m_strokeStart.x : form.d->m_strokeStart.y;
    // The stroke may have been drawn either way, so the ends are put in ascending order.
    const int from = std::min(vertical ? form.d->m_strokeStart.y : form.d->m_strokeStart.x,
                              vertical ? form.d->m_strokeEnd.y : form.d->m_strokeEnd.x);
    const int to = std::max(vertical ? form.d->m_strokeStart.y : form.d->m_strokeStart.x,
                            vertical ? form.d->m_strokeEnd.y : form.d->m_strokeEnd.x);
    std::vector<int> candidates{form.d->m_nStrokeFirst};
    if (form.d->m_nStrokeLast >= 0 && form.d->m_nStrokeLast != form.d->m_nStrokeFirst)
        candidates.push_back(form.d->m_nStrokeLast);
    form.ForEachNode([&](int index, CGridNode& n) {
        RECT rc;
        int c[4];
        if (!n.holdsUnit || index == form.d->m_nStrokeFirst || index == form.d->m_nStrokeLast
            || !form.GetCellRectFromTopLeft(index, &rc, c))
            return;
        // The far side is excluded, so a line exactly on a side shared by two units picks one of
        // them, not both.
        const bool spans = vertical ? rc.left <= at && at < rc.right : rc.top <= at && at < rc.bottom;
        // Only units wholly within the stroke are added here. A stroke from 110 to 390 over units
        // 100-200, 200-300 and 300-400 adds the middle one; the outer two are already in as first
        // and last.
        const bool between = vertical ? rc.top > from && rc.bottom < to : rc.left > from && rc.right < to;
        if (spans && between)
            candidates.push_back(index);
    });
    std::vector<int> splits;
    std::vector<int> edges;
    int unions = 0, subs = 0;
    for (const int node : candidates) {
        RECT rc;
        int c[4];
        if (!form.GetCellRectFromTopLeft(node, &rc, c))
            continue;
        const int lo = vertical ? rc.left : rc.top;
        const int hi = vertical ? rc.right : rc.bottom;
        // A split needs more than m_nGridPartHalf on both sides. If that were 10, a unit from 100
        // to 200 would be split at 150, its side at 100 taken for a line at 102, and a line at 106
        // ignored.
        if (at - lo > form.d->m_nGridPartHalf && hi - at > form.d->m_nGridPartHalf) {
            splits.push_back(node);
            unions = unions || form.IsNodeInUnion(node);
            subs = subs || form.HasSubStructMarkAt(node);
        } else if (std::abs(at - lo) <= kSideTolerance) {
            // The corners go clockwise from the top left, so the left side is c[0] to c[3]. Each
            // pair names its upper or left node first, as the walk below needs.
            vertical ? form.d->m_lattice.InsertNodePairSorted(edges, c[0], c[3], 1)
                     : form.d->m_lattice.InsertNodePairSorted(edges, c[0], c[1], 0);
        } else if (std::abs(hi - at) <= kSideTolerance) {
            vertical ? form.d->m_lattice.InsertNodePairSorted(edges, c[1], c[2], 1)
                     : form.d->m_lattice.InsertNodePairSorted(edges, c[3], c[2], 0);
        }
    }
    // Edges that meet become one run.
    for (size_t i = 0; i + 3 < edges.size();) {
        // The pairs 5-8 and 8-11 become 5-11. The index stays put after a merge so that the longer
        // run is compared with the next pair too.
        if (edges[i + 1] == edges[i + 2]) {
            edges[i + 1] = edges[i + 3];
            edges.erase(edges.begin() + std::ptrdiff_t(i + 2), edges.begin() + std::ptrdiff_t(i + 4));
        } else {
            i += 2;
        }
    }
    if (splits.empty() && edges.empty())
        return 0;
    TableFormUpdateScope update(&form);
    // The undo record is made before the first change to the table, and only once there is
    // something to split or restyle.
    form.RecordUndo(kPenStrokeUndo, &splits, &edges, &unions, &subs);
    form.DropNotedStructures(0, unions, subs);
    // The stroke is in displayed units and the split wants stored ones: 150 at zoom 1.5 becomes
    // 100. Fractions are cut off.
    const int stored = int(float(at) / form.d->m_lattice.Zoom());
    for (const int node : splits)
        vertical ? form.SplitUnitVertically(node, stored, 1, nullptr)
                 : form.SplitUnitHorizontally(node, stored, 1, nullptr);
    const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
    const CGridNode& br = form.Node(form.d->m_lattice.BottomRight());
    const CLineStyle& style = vertical ? form.d->m_penColumnLineStyle : form.d->m_penRowLineStyle;
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        const int a = edges[i];
        const int b = edges[i + 1];
        const int across = vertical ? form.Node(a).x : form.Node(a).y;
        // A run on the table's outer border is erased while its nodes still hold the old style;
        // the new style is written after that.
        if (across == (vertical ? tl.x : tl.y) || across == (vertical ? br.x : br.y))
            form.EraseLine(a, b, 0);
        // Each node holds the style of the segment that starts at it, so b itself is left out; its
        // own segment lies beyond the run.
        for (int n = a; n >= 0 && n != b; n = vertical ? form.Node(n).down : form.Node(n).right)
            (vertical ? form.Node(n).downStyle : form.Node(n).rightStyle) = style;
        vertical ? form.DrawVerticalSegments(a, b, 0) : form.DrawHorizontalSegments(a, b, 0);
        form.RedrawLineWithCrossings(a, b, 2);
        form.RefitUnitsOnLineSide(vertical ? 5 : 6, a, b);
    }
    return 1;
}

// ---- applying the eraser ------------------------------------------------------------------

int CTableFormLineMoves::EraseLineRun(CTableForm& form, int a, int b, int hide)
{
    if (a == b || a < 0 || b < 0)
        return 0;
    // The run is put in order from the left or upper node, since the eraser may have moved toward
    // either end.
    if (form.Node(a).x > form.Node(b).x || form.Node(a).y > form.Node(b).y)
        std::swap(a, b);
    // Hiding and deleting both work on the selected line, so the run has to be selected first.
    form.SelectLine(a, b);
    CWnd* wnd = form.GetFormWnd();
    // HideCaret calls add up, so each needs its ShowCaret. No path between the two may return
    // early.
    if (wnd)
        wnd->HideCaret();
    int result;
    if (hide) {
        result = form.HideSelectedLine();
        form.ClearLineSelection();
    } else {
        result = form.DeleteSelectedLine();
        // A refused deletion leaves the selection in place during the message and clears it
        // afterwards.
        if (!result) {
            form.MessageBoxAndRepaint(kStrCannotErase, MB_OK);
            form.ClearLineSelection();
        }
    }
    if (wnd)
        wnd->ShowCaret();
    return result;
}
