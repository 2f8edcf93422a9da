// The form's mouse tools. Every position is classified into a tool kind that
// decides the cursor, the status-bar hint and what a press does; a table line
// is selected by choosing its two end nodes and shown by blinking marks.
#include "grid/TableForm_p.h"

#include "grid/LatticeAxis.h"
#include "grid/ToolCursors.h"
#include "grid/ToolKind.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiDefs.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"

#include <cmath>
#include <cstdlib>

// Turns mouse movement over the form into edits of its lattice. OnMouseMove tests places in a
// fixed order and stores the winning kind in g_nToolKind; the press, drag and release handlers
// branch on that stored kind instead of testing the place again. During a line or edge drag,
// DrawDragFeedback draws XOR lines and keeps their last point in m_dragRect, where the release
// erases them before it scales or moves. The line selection is a separate state machine:
// m_nLineSelState is 0 with nothing chosen, 1 with one end and 2 with a whole line, which the pen,
// nudge and restyling commands read.
BYTE g_nToolKind = TOOL_ARROW;
// While set, a hover inside the form becomes TOOL_FILL_BOTTLE unless the pen is armed, and the
// release then calls ApplyFillBottle.
int g_bFillBottleArmed = 0;
// Counts like Shift when a line drag is released, and is cleared at the end of that release.
int g_bMouseDragging = 0;

// These are globals rather than members of a form, so a kind left over from one form would steer
// the next press on another.
void ResetFormTools()
{
    g_nToolKind = TOOL_ARROW;
    g_bFillBottleArmed = 0;
    g_bFormatPainterArmed = 0;
    g_bMouseDragging = 0;
}

namespace {

// The mark line cycles through these.
const int kMarkPenStyles[3] = {PS_DASH, PS_DASHDOT, PS_DOT};

// The kinds from TOOL_RIGHT_EDGE to TOOL_LAST_LINE_KIND are tested as a range, so a kind added
// between them in the enum becomes a line tool too. SetToolCursor refuses all of these while the
// lines are protected.
bool IsLineTool(int kind)
{
    return kind == TOOL_ROW_LINE || kind == TOOL_COLUMN_LINE || kind == TOOL_NODE
        || (kind >= TOOL_RIGHT_EDGE && kind <= TOOL_LAST_LINE_KIND);
}

// The painter replaces the cursor only over a unit; other kinds keep their own cursor even while
// it is armed.
HCURSOR CursorForKind(int kind)
{
    return kind == TOOL_UNIT && g_bFormatPainterArmed ? ToolCursors::Painter() : ToolCursors::OfKind(kind);
}

// The XOR lines drawn while a tool kind drags.
enum FeedbackKind : int {
    FEEDBACK_NONE = -1,
    FEEDBACK_VERTICAL = 0,     // a vertical line (or the selection's vertical edges)
    FEEDBACK_HORIZONTAL = 1,
    FEEDBACK_RIGHT_EDGE = 2,   // the form's right edge
    FEEDBACK_BOTTOM_EDGE = 3,
    FEEDBACK_CORNER = 4,       // both edges to the bottom-right corner
};

// A row line lies across the form, so its drag shows a horizontal line, and a column line a
// vertical one. FEEDBACK_NONE tells the release that there are no XOR lines to erase.
int FeedbackKindOf(int toolKind)
{
    switch (toolKind) {
    case TOOL_ROW_LINE: return FEEDBACK_HORIZONTAL;
    case TOOL_COLUMN_LINE: return FEEDBACK_VERTICAL;
    case TOOL_RIGHT_EDGE: return FEEDBACK_RIGHT_EDGE;
    case TOOL_BOTTOM_EDGE: return FEEDBACK_BOTTOM_EDGE;
    case TOOL_CORNER: return FEEDBACK_CORNER;
    default: return FEEDBACK_NONE;
    }
}

// The main frame's status bar says the string.
void StatusText(UINT stringId)
{
    // The cast gives null when there is no main window or it is not a frame; the hint is then
    // dropped.
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(LoadStringById(stringId));
}

} // namespace

// ---- cursors and hints ----------------------------------------------------------

int CTableForm::SetToolCursor(int kind)
{
    // A refusal leaves both g_nToolKind and the cursor as they were; the 0 lets ClassifyKind skip
    // the hint as well.
    if (d->m_bLinesProtected && IsLineTool(kind))
        return 0;
    const HCURSOR cursor = CursorForKind(kind);
    // The kind can stay the same while its cursor changes: arming the painter over a unit keeps
    // TOOL_UNIT but needs another picture. The comparison avoids setting a cursor that is already
    // shown.
    if (kind == g_nToolKind) {
        if (GetCursor() != cursor)
            SetCursor(cursor);
        return 1;
    }
    g_nToolKind = BYTE(kind);
    SetCursor(cursor);
    return 1;
}

int CTableForm::IsArrowCursor() const
{
    return GetCursor() == ToolCursors::Arrow();
}

// The painter's cursor is accepted for any kind. Any other cursor means something else has taken
// the pointer since the last hover, so OnLButtonDown ignores the press.
int CTableForm::IsToolCursorShown() const
{
    const HCURSOR shown = GetCursor();
    return shown == ToolCursors::OfKind(g_nToolKind) || shown == ToolCursors::Painter();
}

// The hint follows only when the kind was accepted, so the status bar does not announce a tool
// that protection has refused. A stringId of 0 leaves the present hint standing.
int CTableForm::ClassifyKind(int kind, UINT stringId)
{
    if (!SetToolCursor(kind))
        return 0;
    if (stringId)
        StatusText(stringId);
    return 1;
}

// A node within the grip tolerance both ways: a corner of the active cell
// first, else any node in use. The form's bottom-right node is left to the
// stretch tools, which own that corner.
int CTableFormLineMoves::NodeNearPoint(const CTableForm& form, int x, int y)
{
    // Both sides of the comparison are zoomed coordinates. With a tolerance of 3 and a node at
    // (100, 50), the point (103, 47) hits and (104, 50) misses.
    const int tol = form.d->m_nGripTolerance;
    auto near = [&](int n) {
        const CGridNode& node = form.Node(n);
        return std::abs(x - node.zoomX) <= tol && std::abs(y - node.zoomY) <= tol;
    };
    RECT rc;
    int c[4];
    // When several nodes lie within the tolerance, the active cell's corner must win over a node
    // that merely has a lower slot number.
    if (form.d->m_nActiveNode >= 0 && form.GetCellRectFromTopLeft(form.d->m_nActiveNode, &rc, c))
        for (int n : c)
            if (n != form.d->m_lattice.BottomRight() && near(n))
                return n;
    // Slots may be unused, so the scan counts the nodes in use and stops once it has met them all.
    // With 4 nodes among 10 slots it ends right after the fourth.
    int met = 0;
    for (int i = 0; i < int(form.d->m_lattice.SlotCount()) && met < form.d->m_lattice.Count(); ++i) {
        if (form.Node(i).inUse != 1)
            continue;
        // Counted before the bottom-right node is skipped, because that node is in use too and
        // belongs to the total.
        ++met;
        if (i != form.d->m_lattice.BottomRight() && near(i))
            return i;
    }
    return -1;
}

// The first test that matches wins, so the order is the priority: header area or armed pen and
// fill bottle, selection edges, pending move, nodes, the selected line, the active cell's sides,
// the form's edges, the corner, and last the unit or plain arrow. Moving a test changes which tool
// wins where two places overlap.
void CTableForm::OnMouseMove(int x, int y)
{
    // Cleared on each hover and set again only when a side of the active cell is hit; otherwise a
    // later drag would take its ends from the old cell side instead of the selected line.
    d->m_bCellSideDrag = 0;
    if (!d->m_bLatticeReady)
        return;
    const int tol = d->m_nGripTolerance;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    const CGridNode& br = Node(d->m_lattice.BottomRight());
    const bool inForm = IsPointInForm(x, y);
    // Strict at both ends, so a point level with an end node is not on the line between the nodes.
    auto between = [](int v, int a, int b) { return v > a && v < b; };
    auto near = [tol](int v, int a) { return std::abs(v - a) <= tol; };

    if (!inForm) {
        // Without a header hit the tests go on even outside the form, because the grips of the
        // outer nodes and edges reach a tolerance beyond it.
        if (const int kind = CTableFormSelectionDrag::HitTestHeaderArea(*this, x, y, nullptr); kind > 0) {
            ClassifyKind(kind, kind < TOOL_ROWS_RIGHT ? 105 : 106);
            return;
        }
    } else if (d->m_nToolMode == 1) {
        ClassifyKind(TOOL_PEN, 103);
        return;
    } else if (g_bFillBottleArmed) {
        ClassifyKind(TOOL_FILL_BOTTLE, 347);
        return;
    }

    bool corner = false;
    // With units selected, their outer edges are dragged together. The index of the pair that was
    // hit is kept because both the feedback and the release measure the shift from that pair.
    if (HasUnitSelection()) {
        int pair = CTableFormAxisEdits::FindSelectionEdgePair(*this, x, y, 1);
        if (pair >= 0) {
            d->m_nEdgePairIndex = pair;
            ClassifyKind(TOOL_COLUMN_LINE, 172);
            return;
        }
        pair = CTableFormAxisEdits::FindSelectionEdgePair(*this, x, y, 0);
        if (pair >= 0) {
            d->m_nEdgePairIndex = pair;
            ClassifyKind(TOOL_ROW_LINE, 173);
            return;
        }
    }
    RECT unitRect{};
    // The comma operator makes GetRect fill unitRect before the point is tested against it.
    // Without an active unit nothing is read and the result is false.
    const bool inUnit = d->m_pActiveUnit && (d->m_pActiveUnit->GetRect(&unitRect), CRect(unitRect).PtInRect(CPoint(x, y)));
    // A pending move claims the whole form and leaves the hint alone. Outside the form only the
    // corner, unit and arrow tests at the end remain.
    if (d->m_bPendingMove) {
        if (inForm) {
            SetToolCursor(TOOL_MOVE_SELECTION);
            return;
        }
        corner = true;
    }
    if (!corner) {
        inUnit ? ShowInputPanel(0) : (void)HideInputPanel();

        const int node = CTableFormLineMoves::NodeNearPoint(*this, x, y);
        if (node >= 0) {
            d->m_nHoverNode = node;
            // The eraser shows only on a node, since its stroke has to start at one. The arrow
            // case is the pen just outside the form, because inside it the pen has already
            // returned above.
            if (d->m_nToolMode == 2)
                ClassifyKind(TOOL_ERASER, 104);
            else if (d->m_nToolMode != 0)
                ClassifyKind(TOOL_ARROW, 113);
            else
                ClassifyKind(TOOL_NODE, 107);
            return;
        }
        // The selected line is tried before the active cell's sides, so where the two coincide the
        // drag moves the whole selected line and not just the cell's side.
        if (d->m_nLineSelState == 2 && IsSelectedLineMovable()) {
            const CGridNode& f = Node(d->m_nLineSelFirst);
            const CGridNode& s = Node(d->m_nLineSelSecond);
            if (f.x == s.x && near(x, f.zoomX) && between(y, f.zoomY, s.zoomY)) {
                ClassifyKind(TOOL_COLUMN_LINE, 108);
                return;
            }
            if (f.y == s.y && near(y, f.zoomY) && between(x, f.zoomX, s.zoomX)) {
                ClassifyKind(TOOL_ROW_LINE, 109);
                return;
            }
        }
        RECT rc;
        int c[4];
        if (!HasUnitSelection() && d->m_nActiveNode >= 0 && GetCellRectFromTopLeft(d->m_nActiveNode, &rc, c)) {
            const CGridNode& ctl = Node(c[0]);
            const CGridNode& ctr = Node(c[1]);
            const CGridNode& cbr = Node(c[2]);
            const CGridNode& cbl = Node(c[3]);
            // The rows match the tests in on[] one for one: top, bottom, left, right. The side
            // numbers are 0 left, 1 top, 2 right and 3 bottom, the same numbering that NudgeLine
            // uses for its direction.
            static const struct {
                int kind;
                UINT text;
                int side;
            } sides[4] = {{TOOL_ROW_LINE, 177, 1}, {TOOL_ROW_LINE, 178, 3}, {TOOL_COLUMN_LINE, 179, 0}, {TOOL_COLUMN_LINE, 180, 2}};
            const bool on[4] = {
                near(y, ctl.zoomY) && between(x, ctl.zoomX, ctr.zoomX),
                near(y, cbr.zoomY) && between(x, ctl.zoomX, ctr.zoomX),
                near(x, ctl.zoomX) && between(y, ctl.zoomY, cbl.zoomY),
                near(x, cbr.zoomX) && between(y, ctl.zoomY, cbl.zoomY),
            };
            for (int i = 0; i < 4; ++i) {
                if (!on[i])
                    continue;
                // The line's ends are stored only if the kind was accepted. A refusal still ends
                // the search, so the form's edges are not tried for this point.
                if (ClassifyKind(sides[i].kind, sides[i].text)) {
                    d->m_bCellSideDrag = 1;
                    d->m_lattice.GetCellSideLineEnds(d->m_nActiveNode, sides[i].side, &d->m_nCellSideFirst,
                                                             &d->m_nCellSideSecond);
                }
                return;
            }
        }
        if (near(x, br.zoomX) && between(y, tl.zoomY, br.zoomY)) {
            ClassifyKind(TOOL_RIGHT_EDGE, 110);
            return;
        }
        if (near(y, br.zoomY)) {
            ClassifyKind(TOOL_BOTTOM_EDGE, 111);
            return;
        }
    }
    // The corner has twice the tolerance, which is what leaves it room beside the edge tests
    // above. With a tolerance of 3, a point 5 right of and 5 below the last node passes both edges
    // and lands here, while a point 1 left of and 1 above it has already become the right edge.
    if (std::abs(x - br.zoomX) <= 2 * tol && std::abs(y - br.zoomY) <= 2 * tol)
        ClassifyKind(TOOL_CORNER, 112);
    else if (inUnit)
        ClassifyKind(d->m_pActiveUnit->HasOleItem() ? TOOL_ARROW : TOOL_UNIT, 113);
    else
        ClassifyKind(TOOL_ARROW, 113);
}

// ---- press, drag and release ------------------------------------------------------

int CTableForm::OnLButtonDown(int flags, int x, int y)
{
    // The press trusts the kind from the last hover, so that kind's cursor must still be the one
    // on screen.
    if (!d->m_bLatticeReady || !IsToolCursorShown())
        return 0;
    const int kind = g_nToolKind;
    const bool ctrl = flags & MK_CONTROL;
    const bool shift = flags & MK_SHIFT;
    // The unit selection survives Ctrl, which adds to it, a pending move, and a press on a line,
    // whose drag may be about to move the selection's edges.
    if (!d->m_bPendingMove && !ctrl && kind != TOOL_ROW_LINE && kind != TOOL_COLUMN_LINE)
        ClearUnitSelection(1);
    switch (kind) {
    case TOOL_UNIT:
        if (ctrl) {
            ToggleUnitSelection(d->m_nActiveNode);
            d->m_nSelectionAnchor = d->m_nActiveNode;
        } else if (d->m_pActiveUnit) {
            d->m_pActiveUnit->OnButtonDown(d->m_pDC, UINT(flags), CPoint(x, y));
        }
        break;
    case TOOL_ROW_LINE:
    case TOOL_COLUMN_LINE:
        ConfineCursorToForm(flags, kind);
        break;
    case TOOL_ARROW:
    case TOOL_FILL_BOTTLE: {
        const int node = FindCellAtPoint(x, y);
        if (ctrl) {
            if (node >= 0) {
                ToggleUnitSelection(node);
                d->m_nSelectionAnchor = node;
            }
        } else if (shift) {
            // Shift extends from an anchor. With nothing selected yet, the active cell becomes
            // that anchor, so the range runs from it to the pressed point.
            if (!HasUnitSelection())
                d->m_nSelectionAnchor = d->m_nActiveNode;
            ExtendSelectionToPoint(x, y);
        } else if (node >= 0) {
            SetActive(node, 1);
        }
        break;
    }
    case TOOL_NODE:
        // The first two presses choose the two ends; a press on a node while a whole line is
        // selected only drops that line.
        if (d->m_nLineSelState < 2)
            CTableFormLineMoves::ChooseLineEnd(*this, d->m_nHoverNode);
        else
            ClearLineSelection();
        break;
    case TOOL_PEN: {
        const int node = FindCellAtPoint(x, y);
        if (node >= 0)
            SetActive(node, 1);
        // The stroke starts with no length. Outside the cells the node is -1, but the points are
        // still set.
        d->m_strokeStart = d->m_strokeEnd = CPoint(x, y);
        d->m_nStrokeFirst = d->m_nStrokeLast = node;
        d->m_bRubberShown = 0;
        break;
    }
    case TOOL_COLUMNS_BELOW:
    case TOOL_COLUMNS_ABOVE:
    case TOOL_ROWS_RIGHT:
    case TOOL_ROWS_LEFT:
        OnSelectionButtonDown(flags, CPoint(x, y));
        break;
    case TOOL_ERASER: {
        int found = -1;
        ForEachNode([&](int i, CGridNode& n) {
            if (found < 0 && std::abs(n.x - x) <= 2 && std::abs(n.y - y) <= 2)
                found = i;
        });
        d->m_strokeStart = d->m_strokeEnd = found >= 0 ? CPoint(x, y) : CPoint(-1, -1);
        d->m_nStrokeFirst = d->m_nStrokeLast = found;
        d->m_bRubberShown = 0;
        break;
    }
    default:
        break;
    }
    // The pressed cell counts as already entered. Without this, the first small movement of a Ctrl
    // drag would toggle the cell again and undo the press.
    d->m_nDragLastNode = FindCellAtPoint(x, y);
    return 1;
}

int CTableForm::OnMouseDrag(int flags, int x, int y)
{
    if (!d->m_bLatticeReady)
        return 0;
    const int kind = g_nToolKind;
    switch (kind) {
    case TOOL_UNIT:
        if (d->m_pActiveUnit)
            d->m_pActiveUnit->OnMouseMove(d->m_pDC, CPoint(x, y));
        break;
    // A drag only redraws feedback; the lattice itself stays untouched until the release.
    case TOOL_ROW_LINE:
    case TOOL_COLUMN_LINE:
    case TOOL_RIGHT_EDGE:
    case TOOL_BOTTOM_EDGE:
    case TOOL_CORNER:
        DrawDragFeedback(FeedbackKindOf(kind), x, y);
        break;
    case TOOL_ARROW:
    case TOOL_FILL_BOTTLE:
    case TOOL_MOVE_SELECTION: {
        const int node = FindCellAtPoint(x, y);
        // True once for each cell the pointer moves into, so movement within a cell does not flip
        // its selection back and forth.
        const bool entered = node >= 0 && node != d->m_nDragLastNode;
        if (kind == TOOL_MOVE_SELECTION) {
            // Sweeping with a pending move only adds cells; one that is already selected is left
            // alone.
            if (entered && !IsUnitSelected(node))
                ToggleUnitSelection(node);
        } else if (flags & MK_CONTROL) {
            if (entered) {
                ToggleUnitSelection(node);
                d->m_nSelectionAnchor = node;
            }
        } else {
            ExtendSelectionToPoint(x, y);
        }
        // The last real cell is kept while the pointer is off the cells, so coming back into the
        // same cell is no new entry.
        if (node >= 0)
            d->m_nDragLastNode = node;
        break;
    }
    case TOOL_COLUMNS_BELOW:
    case TOOL_COLUMNS_ABOVE:
    case TOOL_ROWS_RIGHT:
    case TOOL_ROWS_LEFT:
        ExtendHeaderSelection(x, y);
        break;
    case TOOL_PEN:
        CTableFormLineMoves::TrackPenLine(*this, CPoint(x, y));
        break;
    case TOOL_ERASER:
        CTableFormLineMoves::TrackEraserLine(*this, CPoint(x, y));
        break;
    default:
        break;
    }
    return 1;
}

int CTableForm::OnLButtonUp(int flags, int x, int y)
{
    // Lifts any confinement of the pointer. This comes before the lattice check so that an early
    // return cannot leave the pointer locked in.
    ClipCursor(nullptr);
    d->m_nSelectionAnchor = -1;
    CTableFormSelectionDrag::EndSelectionDrag(*this);
    if (!d->m_bLatticeReady)
        return 0;
    const int kind = g_nToolKind;
    const int shift = (flags & MK_SHIFT) ? 1 : 0;
    const int feedback = FeedbackKindOf(kind);
    // Drawing the same XOR lines at the same point once more removes them. This has to happen
    // before the nodes move, because the lines are computed from node positions.
    auto endDrag = [&] {
        if (feedback != FEEDBACK_NONE)
            CTableFormLineMoves::XorDragFeedback(*this, feedback, d->m_dragRect.left, d->m_dragRect.top);
        d->m_bDragInProgress = 0;
    };
    // The rectangle is taken before any scaling, so the factors below compare the release point
    // with the old size.
    RECT form;
    GetFormDisplayRect(&form, nullptr, nullptr);
    if (kind == TOOL_CORNER && d->m_bDragInProgress) {
        endDrag();
        if (form.right > form.left) {
            // Only x sets the factor for both directions. With left 10, right 410 and a release at
            // 510, the form grows by 500 / 400 = 1.25.
            ScaleBoth(float(x - form.left) / float(form.right - form.left), shift);
        }
    } else if (d->m_bDragInProgress && !HasUnitSelection()) {
        const bool whole = shift || g_bMouseDragging;
        // Moving a whole line takes another way out, through EndDragFeedback. A cell side does not
        // qualify, so it goes through ReleaseLineDrag even with Shift held.
        if ((kind == TOOL_ROW_LINE || kind == TOOL_COLUMN_LINE) && whole && !d->m_bCellSideDrag) {
            EndDragFeedback();
        } else {
            endDrag();
            // A release on the old edge scales nothing. With left 10, right 410 and a release at
            // 310 the factor is 300 / 400 = 0.75; fabs keeps it positive even when the pointer
            // ends up left of the form.
            if (kind == TOOL_RIGHT_EDGE && x != form.right && form.right > form.left)
                ScaleHorizontally(std::fabs(float(form.left - x) / float(form.left - form.right)), shift);
            else if (kind == TOOL_BOTTOM_EDGE && y != form.bottom && form.bottom > form.top)
                ScaleVertically(std::fabs(float(form.top - y) / float(form.top - form.bottom)), shift);
            else if (kind == TOOL_ROW_LINE || kind == TOOL_COLUMN_LINE)
                CTableFormLineMoves::ReleaseLineDrag(
                    *this, kind == TOOL_COLUMN_LINE ? 0 : 1,
                    int(float(kind == TOOL_COLUMN_LINE ? x : y) / d->m_lattice.Zoom()), whole);
        }
    } else if (d->m_bDragInProgress) {
        endDrag();
        const std::vector<int>& edges = kind == TOOL_COLUMN_LINE ? d->m_verticalEdges : d->m_horizontalEdges;
        // The edge lists are flat, with two nodes for each edge, so pair 2 starts at entry 4. A
        // negative index falls back to the first pair, and the size check below covers an empty
        // list.
        const size_t pair = size_t(std::max(d->m_nEdgePairIndex, 0)) * 2;
        if ((kind == TOOL_ROW_LINE || kind == TOOL_COLUMN_LINE) && pair < edges.size()) {
            const CGridNode& edge = Node(edges[pair]);
            // The mouse works in zoomed units and the nodes' x and y do not. At zoom 1.5 a release
            // at 450 is 300; with the grabbed edge at 280 the selection's edges move by 20.
            const int released = int(float(kind == TOOL_COLUMN_LINE ? x : y) / d->m_lattice.Zoom());
            MoveSelectionEdges(kind == TOOL_COLUMN_LINE ? 0 : 1, released - (kind == TOOL_COLUMN_LINE ? edge.x : edge.y));
        }
    }
    switch (kind) {
    case TOOL_UNIT:
        if (d->m_pActiveUnit)
            d->m_pActiveUnit->OnButtonUp(d->m_pDC);
        break;
    case TOOL_MOVE_SELECTION: {
        const int node = FindCellAtPoint(x, y);
        if (node >= 0)
            ToggleUnitSelection(node);
        break;
    }
    case TOOL_PEN:
        CTableFormLineMoves::DropPenLine(*this);
        d->m_nStrokeFirst = d->m_nStrokeLast = -1;
        break;
    case TOOL_ERASER:
        // Without a rubber line on screen there was no run to erase, so a plain click of the
        // eraser changes nothing.
        if (d->m_bRubberShown) {
            // The ends are copied before the rubber line is taken away, so EraseLineRun gets the
            // run that was shown whatever that call does to the members.
            const int a = d->m_nRubberFirst;
            const int b = d->m_nRubberLast;
            CTableFormLineMoves::EraseEraserRubberLine(*this);
            CTableFormLineMoves::EraseLineRun(*this, a, b, shift);
        }
        d->m_nStrokeFirst = d->m_nStrokeLast = -1;
        break;
    case TOOL_FILL_BOTTLE:
        ApplyFillBottle();
        break;
    default:
        break;
    }
    d->m_nDragLastNode = -1;
    g_bMouseDragging = 0;
    return 1;
}

// ---- drag feedback ------------------------------------------------------------------

void CTableFormLineMoves::XorDragFeedback(CTableForm& form, int kind, int x, int y)
{
    if (!form.d->m_pDC || !form.d->m_pDragPen)
        return;
    CDC* dc = form.d->m_pDC;
    // XOR makes drawing reversible: the second pass over the same pixels restores them, so no
    // background has to be saved.
    const int oldRop = dc->SetROP2(R2_XORPEN);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    CPen* oldPen = dc->SelectObject(form.d->m_pDragPen);
    auto line = [dc](int x1, int y1, int x2, int y2) {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
    switch (kind) {
    case FEEDBACK_VERTICAL:
    case FEEDBACK_HORIZONTAL: {
        if (form.HasUnitSelection()) {
            // Every edge of the selection, shifted as the grabbed one is.
            const std::vector<int>& edges = kind == FEEDBACK_VERTICAL ? form.d->m_verticalEdges : form.d->m_horizontalEdges;
            const size_t grabbed = size_t(std::max(form.d->m_nEdgePairIndex, 0)) * 2;
            // This leaves the switch, not the function, so the pen and modes selected above are
            // still put back at the end. A return here would leave the DC in XOR mode.
            if (grabbed >= edges.size())
                break;
            const CGridNode& g = form.Node(edges[grabbed]);
            // The grabbed edge follows the pointer and the others keep their distance. With the
            // grabbed edge at 200 and the pointer at 230, an edge at 80 is drawn at 110.
            const int shift = kind == FEEDBACK_VERTICAL ? x - g.zoomX : y - g.zoomY;
            for (size_t i = 0; i + 1 < edges.size(); i += 2) {
                const CGridNode& a = form.Node(edges[i]);
                const CGridNode& b = form.Node(edges[i + 1]);
                if (kind == FEEDBACK_VERTICAL)
                    line(a.zoomX + shift, a.zoomY, a.zoomX + shift, b.zoomY);
                else
                    line(a.zoomX, a.zoomY + shift, b.zoomX, a.zoomY + shift);
            }
            break;
        }
        // One line: the selected one or the active cell's side.
        const int from = form.d->m_bCellSideDrag ? form.d->m_nCellSideFirst : form.d->m_nLineSelFirst;
        const int to = form.d->m_bCellSideDrag ? form.d->m_nCellSideSecond : form.d->m_nLineSelSecond;
        if (from < 0 || to < 0)
            break;
        const CGridNode& f = form.Node(from);
        const CGridNode& s = form.Node(to);
        if (kind == FEEDBACK_VERTICAL)
            line(x, f.zoomY, x, s.zoomY);
        else
            line(f.zoomX, y, s.zoomX, y);
        break;
    }
    case FEEDBACK_RIGHT_EDGE: line(x, tl.zoomY, x, form.Node(form.d->m_lattice.BottomRight()).zoomY); break;
    case FEEDBACK_BOTTOM_EDGE: line(tl.zoomX, y, form.Node(form.d->m_lattice.BottomRight()).zoomX, y); break;
    // Two lines from the form's top and left sides meet at the pointer and outline the size to
    // come.
    case FEEDBACK_CORNER:
        line(x, tl.zoomY, x, y);
        line(tl.zoomX, y, x, y);
        break;
    default: break;
    }
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldBk);
    dc->SetROP2(oldRop);
}

void CTableForm::DrawDragFeedback(int kind, int x, int y)
{
    // The old lines are erased with the kind given now, so the kind, the selection and the grabbed
    // edge must stay the same throughout a drag, or traces remain on screen.
    if (d->m_bDragInProgress)
        CTableFormLineMoves::XorDragFeedback(*this, kind, d->m_dragRect.left, d->m_dragRect.top);
    CTableFormLineMoves::XorDragFeedback(*this, kind, x, y);
    // The rectangle has no size; only its left and top are used, as the last point drawn. The flag
    // below also tells OnLButtonUp that there is a drag to finish.
    d->m_dragRect = CRect(x, y, x, y);
    d->m_bDragInProgress = 1;
}

// ---- the line selection -------------------------------------------------------------

void CTableFormLineMoves::ChooseLineEnd(CTableForm& form, int node)
{
    // Node numbers are slot indexes, and a slot may be unused, so the range check alone is not
    // enough.
    if (node < 0 || node >= int(form.d->m_lattice.SlotCount()) || form.Node(node).inUse != 1)
        return;
    // Pressing the first end again takes it back.
    if (form.d->m_nLineSelState == 1 && node == form.d->m_nLineSelFirst) {
        form.ClearLineSelection();
        return;
    }
    // Clearing sets the state to 0, so the block below takes this node as the first end of a new
    // line.
    if (form.d->m_nLineSelState == 2)
        form.ClearLineSelection();
    if (form.d->m_nLineSelState == 0) {
        form.d->m_nLineSelFirst = node;
        form.d->m_nLineSelState = 1;
        form.DrawLineSelectionMarks(1);
        return;
    }
    // The second end: the one end's marks give way to the line's.
    form.DrawLineSelectionMarks(0);
    int first = form.d->m_nLineSelFirst;
    int second = node;
    const CGridNode& a = form.Node(first);
    const CGridNode& b = form.Node(second);
    bool reachable = true;
    if (a.x == b.x || a.y == b.y) {
        const bool vertical = a.x == b.x;
        // The ends are put in order, top to bottom or left to right, because the walk below
        // follows only the down or right links, and so do the methods that later step along the
        // line.
        if (vertical ? a.y > b.y : a.x > b.x)
            std::swap(first, second);
        // Sharing a coordinate is not enough: the nodes must also be joined by links, since merged
        // cells can leave a gap between them. Ends that share neither coordinate skip this walk
        // and are accepted as they are.
        reachable = false;
        int n = first;
        // The guard ends the walk after about as many steps as there are slots, so a ring of links
        // cannot hang it.
        for (size_t guard = 0; n >= 0 && guard <= form.d->m_lattice.SlotCount(); ++guard) {
            if (n == second) {
                reachable = true;
                break;
            }
            n = form.LinkOf(n, vertical ? DIR_DOWN : DIR_RIGHT);
        }
    }
    if (!reachable) {
        MessageBeep(UINT(-1));
        // The state is set directly because the first end's marks have already been erased above.
        form.d->m_nLineSelState = 0;
        return;
    }
    form.d->m_nLineSelFirst = first;
    form.d->m_nLineSelSecond = second;
    form.d->m_nLineSelState = 2;
    form.DrawLineSelectionMarks(1);
}

int CTableForm::IsSelectedLineMovable() const
{
    // Both ends must be set and the state must be 2, because the indexes keep old values after the
    // selection is cleared.
    if (d->m_nLineSelState != 2 || d->m_nLineSelFirst < 0 || d->m_nLineSelSecond < 0)
        return 0;
    const CGridNode& f = Node(d->m_nLineSelFirst);
    const CGridNode& s = Node(d->m_nLineSelSecond);
    auto has = [](int link) { return link >= 0; };
    if (f.x == s.x) {
        // Each end is crossed by lines to both sides, so the line can move between its neighbours
        // with its ends sliding along those crossing lines.
        if (has(f.left) && has(f.right) && has(s.left) && has(s.right))
            return 1;
        // A line with nothing on one side is an outer border, and it moves only in full length.
        // The right border from top to bottom passes; its upper half does not, because its lower
        // end still has a down link.
        const bool sideless = (!has(f.right) && !has(s.right)) || (!has(f.left) && !has(s.left));
        return sideless && !has(f.up) && !has(s.down);
    }
    if (f.y == s.y) {
        if (has(f.up) && has(f.down) && has(s.up) && has(s.down))
            return 1;
        const bool sideless = (!has(f.down) && !has(s.down)) || (!has(f.up) && !has(s.up));
        return sideless && !has(f.left) && !has(s.right);
    }
    // Ends that share neither coordinate also get 1, so callers check the alignment themselves, as
    // OnMouseMove and NudgeLine do.
    return 1;
}

void CTableForm::DrawLineSelectionMarks(int show)
{
    // Without focus nothing is drawn or erased. These returns must stay ahead of BeginUpdate,
    // whose EndUpdate is reached only at the very end.
    if (!d->m_bFocused || !d->m_pDC || d->m_nLineSelState == 0 || d->m_nLineSelFirst < 0)
        return;
    if (d->m_nLineSelState == 2 && d->m_nLineSelSecond < 0)
        return;
    CDC* dc = d->m_pDC;
    if (!show)
        BeginUpdate();
    // Erasing is drawing in the window colour. The style follows m_nMarkPhase, which the timer
    // advances, so the dashes change from tick to tick.
    CPen pen(kMarkPenStyles[d->m_nMarkPhase % 3], 1, show ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOW));
    CPen* oldPen = dc->SelectObject(&pen);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    auto line = [&](int a, int b) {
        const CGridNode& p = Node(a);
        const CGridNode& q = Node(b);
        dc->MoveTo(p.zoomX, p.zoomY);
        dc->LineTo(q.zoomX, q.zoomY);
    };
    const int first = d->m_nLineSelFirst;
    // With one end chosen, the marks run to each linked neighbour, showing where the line could go
    // on. Inside the loop d is the direction and hides the member d.
    if (d->m_nLineSelState == 1) {
        for (int d = DIR_LEFT; d <= DIR_DOWN; ++d)
            if (const int next = LinkOf(first, d); next >= 0)
                line(first, next);
    } else {
        line(first, d->m_nLineSelSecond);
    }
    dc->SetBkMode(oldBk);
    // The old pen goes back before the local one is destroyed, as a pen still selected into a DC
    // cannot be deleted properly.
    dc->SelectObject(oldPen);
    if (show)
        return;
    // Erasing painted over the table lines under the marks.
    if (d->m_nLineSelState == 1) {
        // The segment drawers are given the left or upper node first, so the neighbour leads for
        // left and up and follows for right and down.
        if (const int n = LinkOf(first, DIR_LEFT); n >= 0)
            DrawHorizontalSegments(n, first, 0);
        if (const int n = LinkOf(first, DIR_RIGHT); n >= 0)
            DrawHorizontalSegments(first, n, 0);
        if (const int n = LinkOf(first, DIR_UP); n >= 0)
            DrawVerticalSegments(n, first, 0);
        if (const int n = LinkOf(first, DIR_DOWN); n >= 0)
            DrawVerticalSegments(first, n, 0);
    } else {
        const CGridNode& a = Node(first);
        const CGridNode& b = Node(d->m_nLineSelSecond);
        // Only a straight pair has table lines beneath its marks; for a sloping one there is
        // nothing to redraw.
        if (a.x == b.x || a.y == b.y) {
            (a.x == b.x) ? DrawVerticalSegments(first, d->m_nLineSelSecond, 0)
                         : DrawHorizontalSegments(first, d->m_nLineSelSecond, 0);
            RedrawLineWithCrossings(first, d->m_nLineSelSecond, 2);
        }
    }
    EndUpdate();
}

void CTableFormLineMoves::RedrawLineSelectionMarks(CTableForm& form)
{
    CWnd* wnd = form.GetFormWnd();
    // HideCaret calls add up, so the hide needs exactly one ShowCaret after the painting. Both
    // depend on the same window pointer, which keeps them paired.
    if (wnd)
        wnd->HideCaret();
    form.DrawLineSelectionMarks(0);
    if (wnd)
        wnd->ShowCaret();
}

void CTableForm::ClearLineSelection()
{
    if (d->m_nLineSelState == 0)
        return;
    // The marks must go while the state still says what was drawn; once it is 0,
    // DrawLineSelectionMarks returns at once.
    DrawLineSelectionMarks(0);
    d->m_nLineSelState = 0;
}

void CTableForm::OnTimerTick()
{
    // A second phase counter that advances only while m_bMarksShown is set. The line marks do not
    // use it; they follow m_nMarkPhase below.
    if (d->m_bMarksShown)
        d->m_nMarkPhaseA = (d->m_nMarkPhaseA + 1) % 3;
    d->m_nMarkPhase = (d->m_nMarkPhase + 1) % 3;
    DrawLineSelectionMarks(1);
}

// ---- tools -----------------------------------------------------------------------------

int CTableForm::CancelMouseOperation(int keepPainter)
{
    // Reports only whether a pen, eraser, fill bottle or pending move was put away. Disarming the
    // painter or dropping the line selection happens as well but does not count.
    int cancelled = 0;
    d->m_nToolMode = 0;
    if (g_nToolKind == TOOL_PEN || g_nToolKind == TOOL_ERASER || g_nToolKind == TOOL_FILL_BOTTLE) {
        g_bFillBottleArmed = 0;
        SetToolCursor(TOOL_ARROW);
        cancelled = 1;
    }
    if (!keepPainter)
        g_bFormatPainterArmed = 0;
    if (d->m_bPendingMove) {
        d->m_bPendingMove = 0;
        SetToolCursor(TOOL_ARROW);
        cancelled = 1;
    }
    ClearLineSelection();
    return cancelled;
}

// Pen (1) and eraser (2) share one switch: pressing the armed tool again puts it away.
// True when the tool is armed now.
bool CTableFormLineMoves::ArmLineTool(CTableForm& form, int mode, int cursor)
{
    // Painter and fill bottle are disarmed even if the lines turn out to be protected, so a
    // refused pen still ends them.
    g_bFormatPainterArmed = 0;
    g_bFillBottleArmed = 0;
    if (form.d->m_bLinesProtected)
        return false;
    if (form.d->m_nToolMode == mode) {
        form.d->m_nToolMode = 0;
        form.SetToolCursor(TOOL_ARROW);
        return false;
    }
    form.d->m_nToolMode = mode;
    form.SetToolCursor(cursor);
    return true;
}

void CTableForm::TogglePen()
{
    // False also means the pen was just put away, and then its styles are left alone.
    if (!CTableFormLineMoves::ArmLineTool(*this, 1, TOOL_PEN))
        return;
    // Without a whole selected line the pen takes the lattice's default styles; otherwise it
    // copies the style of the first segment of that line.
    if (d->m_nLineSelState != 2) {
        d->m_penRowLineStyle = d->m_lattice.DefaultRowStyle();
        d->m_penColumnLineStyle = d->m_lattice.DefaultColumnStyle();
        return;
    }
    const CGridNode& f = Node(d->m_nLineSelFirst);
    const CGridNode& s = Node(d->m_nLineSelSecond);
    // A width in pixels across is another number of pixels down.
    if (f.x == s.x) {
        d->m_penRowLineStyle = d->m_penColumnLineStyle = f.downStyle;
        d->m_penRowLineStyle.drawnWidth = d->m_penColumnLineStyle.drawnWidth * CScreenScale::m_nLogPixelsX / CScreenScale::m_nLogPixelsY;
    } else {
        d->m_penRowLineStyle = d->m_penColumnLineStyle = f.rightStyle;
        d->m_penColumnLineStyle.drawnWidth = d->m_penRowLineStyle.drawnWidth * CScreenScale::m_nLogPixelsY / CScreenScale::m_nLogPixelsX;
    }
}

void CTableForm::ToggleEraser()
{
    CTableFormLineMoves::ArmLineTool(*this, 2, TOOL_ERASER);
}

// ---- the selected line's colour, width and nudging ---------------------------------------

// Changes the style of every segment of the selected straight line and redraws it.
template <class Change>
void CTableForm::RestyleSelectedLine(Change change)
{
    if (d->m_nLineSelState != 2)
        return;
    const CGridNode& a = Node(d->m_nLineSelFirst);
    const CGridNode& b = Node(d->m_nLineSelSecond);
    const bool vertical = a.x == b.x;
    // A sloping pair has no chain of segments to follow, so nothing is changed.
    if (!vertical && a.y != b.y)
        return;
    BeginUpdate();
    int n = d->m_nLineSelFirst;
    // A segment's style is stored in the node it starts from, so the walk stops before the second
    // end. For a line through nodes 4, 7 and 9 it changes the styles of 4 and 7 only.
    for (size_t guard = 0; n >= 0 && n != d->m_nLineSelSecond && guard <= d->m_lattice.SlotCount(); ++guard) {
        CGridNode& node = Node(n);
        const int next = vertical ? node.down : node.right;
        // Leaves by break so that EndUpdate still runs.
        if (next < 0)
            break;
        change(vertical ? node.downStyle : node.rightStyle);
        vertical ? DrawVerticalSegments(n, next, 0) : DrawHorizontalSegments(n, next, 0);
        n = next;
    }
    EndUpdate();
}

void CTableForm::SetSelectedLineColor(COLORREF colour)
{
    const int value = int(colour);
    // Recorded before the change, while the segments still have their old colour.
    RecordUndo(0x1130, &value);
    RestyleSelectedLine([colour](CLineStyle& style) { style.lineColour = colour; });
}

void CTableForm::SetSelectedLineWidth(int width)
{
    if (!HasLineSelection())
        return;
    // A local object, so its scope lasts through the undo record and the update and ends on
    // return.
    TableFormUpdateScope update(this);
    int recorded = width;
    RecordUndo(0x1120, &recorded);
    CTableFormLineMoves::UpdateAroundSelectedLine(*this, width, 1);
}

int CTableForm::NudgeLine(int, int direction)
{
    if (direction < 0 || direction > 3)
        return 0;
    // Without a whole selected line, the side of the active cell in that direction is borrowed for
    // this one step.
    const bool borrowed = d->m_nLineSelState != 2;
    if (borrowed && !SelectCellSideLine(d->m_nActiveNode, direction, 0))
        return 0;
    int result = 0;
    const CGridNode& f = Node(d->m_nLineSelFirst);
    const CGridNode& s = Node(d->m_nLineSelSecond);
    const bool wantVertical = direction == 0 || direction == 2;
    const bool vertical = f.x == s.x;
    // A vertical line moves only left or right and a horizontal one only up or down; a direction
    // along the line gives 0. The last condition rules out sloping pairs.
    if (IsSelectedLineMovable() && vertical == wantVertical && (vertical || f.y == s.y)) {
        // Directions 0 and 1 go left and up, 2 and 3 right and down: a vertical line at 120 goes
        // to 119 for direction 0 and to 121 for direction 2.
        const int step = direction >= 2 ? 1 : -1;
        const int coordinate = (vertical ? f.x : f.y) + step;
        // Only while the drag range leaves room for the step.
        RECT range;
        const int pinned = CTableFormLineMoves::LineDragRange(*this, vertical ? kColumnAxis : kRowAxis, d->m_nLineSelFirst,
                                                              d->m_nLineSelSecond, 0, &range);
        const int zoomed = ZoomOf(coordinate);
        // The range is in zoomed units, hence ZoomOf. Its near bound is allowed and its far bound
        // is not, and a nonzero pinned blocks the step altogether.
        const bool room = !pinned && (vertical ? zoomed >= range.left && zoomed < range.right
                                               : zoomed >= range.top && zoomed < range.bottom);
        if (room)
            result = DragGridLine(vertical ? 0 : 1, coordinate, 1);
    }
    // A borrowed line must not stay behind as the user's selection. The state is reset directly,
    // without the erasing that ClearLineSelection does.
    if (borrowed)
        d->m_nLineSelState = 0;
    return result;
}
