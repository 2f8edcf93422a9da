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
    return std::abs(p.x - start.x) >= std::abs(p.y - start.y) ? CPoint(p.x, start.y) : CPoint(start.x, p.y);
}

static bool IsShortStroke(CPoint start, POINT p)
{
    return std::abs(p.x - start.x) < kStrokeMinimum && std::abs(p.y - start.y) < kStrokeMinimum;
}

void CTableFormLineMoves::ErasePenRubberLine(CTableForm& form)
{
    if (form.m_bRubberShown)
        form.DrawPenRubberLine();
    form.m_bRubberShown = 0;
}

void CTableFormLineMoves::EraseEraserRubberLine(CTableForm& form)
{
    int a, b;
    if (form.m_bRubberShown)
        form.DrawEraserRubberLine(&a, &b);
    form.m_bRubberShown = 0;
}

void CTableForm::TrackPenLine(POINT p)
{
    if (m_nStrokeFirst < 0)
        return;
    CTableFormLineMoves::ErasePenRubberLine(*this);
    if (IsShortStroke(m_strokeStart, p))
        return;
    CPoint end = StraightEnd(m_strokeStart, p);
    RECT rc;
    int c[4];
    const bool inCurrent = m_nStrokeLast >= 0 && GetCellRectFromTopLeft(m_nStrokeLast, &rc, c)
        && CRect(rc).PtInRect(end);
    if (!inCurrent) {
        // The line stays inside the table, and its far end names the unit it reaches.
        const CGridNode& tl = Node(m_nTopLeftNode);
        const CGridNode& br = Node(m_nBottomRightNode);
        if (end.y == m_strokeStart.y)
            end.x = std::clamp(int(end.x), tl.zoomX + 1, br.zoomX - 1);
        else
            end.y = std::clamp(int(end.y), tl.zoomY + 1, br.zoomY - 1);
        const int node = FindCellAtPoint(end.x, end.y);
        if (node >= 0)
            m_nStrokeLast = node;
    }
    m_strokeEnd = end;
    DrawPenRubberLine();
    m_bRubberShown = 1;
}

void CTableForm::TrackEraserLine(POINT p)
{
    if (m_nStrokeFirst < 0)
        return;
    CTableFormLineMoves::EraseEraserRubberLine(*this);
    if (IsShortStroke(m_strokeStart, p))
        return;
    m_strokeEnd = StraightEnd(m_strokeStart, p);
    m_bRubberShown = DrawEraserRubberLine(&m_nRubberFirst, &m_nRubberLast);
}

// ---- the rubber lines ---------------------------------------------------------------------

void CTableForm::DrawPenRubberLine()
{
    RECT first, last;
    int c[4];
    if (!m_pDC || m_nStrokeFirst < 0 || m_nStrokeLast < 0 || !GetCellRectFromTopLeft(m_nStrokeFirst, &first, c)
        || !GetCellRectFromTopLeft(m_nStrokeLast, &last, c))
        return;
    CDC* dc = m_pDC;
    // Inverting: drawn twice, the pixels are as they were.
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    CPen pen(PS_DOT, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    if (m_strokeEnd.y == m_strokeStart.y) {
        dc->MoveTo(std::min(first.left, last.left), m_strokeStart.y);
        dc->LineTo(std::max(first.right, last.right), m_strokeStart.y);
    } else {
        dc->MoveTo(m_strokeStart.x, std::min(first.top, last.top));
        dc->LineTo(m_strokeStart.x, std::max(first.bottom, last.bottom));
    }
    dc->SelectObject(oldPen);
    dc->SetBkMode(oldBk);
    dc->SetROP2(oldRop);
}

int CTableForm::DrawEraserRubberLine(int* start, int* end)
{
    *start = *end = m_nStrokeFirst;
    if (m_nStrokeFirst < 0)
        return 0;
    // Along the line from the start node, as far as the nodes go without
    // passing the end point.
    const bool horizontal = m_strokeEnd.y == m_strokeStart.y;
    const int target = horizontal ? m_strokeEnd.x : m_strokeEnd.y;
    const bool forward = target > (horizontal ? m_strokeStart.x : m_strokeStart.y);
    const int direction = horizontal ? (forward ? DIR_RIGHT : DIR_LEFT) : (forward ? DIR_DOWN : DIR_UP);
    int n = m_nStrokeFirst;
    for (size_t guard = 0; guard <= m_nodes.size(); ++guard) {
        const int next = LinkOf(n, direction);
        if (next < 0)
            break;
        const int at = horizontal ? Node(next).zoomX : Node(next).zoomY;
        if (forward ? at > target : at < target)
            break;
        n = next;
    }
    *end = n;
    if (n == m_nStrokeFirst || !m_pDC)
        return n != m_nStrokeFirst;
    CDC* dc = m_pDC;
    const int oldRop = dc->SetROP2(R2_XORPEN);
    CPen pen(PS_SOLID, 3, RGB(0, 255, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    dc->MoveTo(Node(m_nStrokeFirst).zoomX, Node(m_nStrokeFirst).zoomY);
    dc->LineTo(Node(n).zoomX, Node(n).zoomY);
    dc->SelectObject(oldPen);
    dc->SetROP2(oldRop);
    return 1;
}

// ---- applying the pen ---------------------------------------------------------------------

void CTableForm::InsertNodePairSorted(std::vector<int>& pairs, int a, int b, int byY) const
{
    const int key = byY ? Node(a).y : Node(a).x;
    size_t at = 0;
    while (at + 1 < pairs.size() && (byY ? Node(pairs[at]).y : Node(pairs[at]).x) < key)
        at += 2;
    pairs.insert(pairs.begin() + std::ptrdiff_t(at), {a, b});
}

int CTableForm::DropPenLine()
{
    if (!m_bRubberShown || m_nStrokeFirst < 0 || m_strokeEnd == m_strokeStart)
        return 0;
    CTableFormLineMoves::ErasePenRubberLine(*this);
    if (m_bLinesProtected)
        return 0;
    const bool vertical = m_strokeEnd.x == m_strokeStart.x;
    // The line's place across and its two ends along, displayed.
    const int at = vertical ? m_strokeStart.x : m_strokeStart.y;
    const int from = std::min(vertical ? m_strokeStart.y : m_strokeStart.x, vertical ? m_strokeEnd.y : m_strokeEnd.x);
    const int to = std::max(vertical ? m_strokeStart.y : m_strokeStart.x, vertical ? m_strokeEnd.y : m_strokeEnd.x);
    std::vector<int> candidates{m_nStrokeFirst};
    if (m_nStrokeLast >= 0 && m_nStrokeLast != m_nStrokeFirst)
        candidates.push_back(m_nStrokeLast);
    ForEachNode([&](int index, CGridNode& n) {
        RECT rc;
        int c[4];
        if (!n.holdsUnit || index == m_nStrokeFirst || index == m_nStrokeLast || !GetCellRectFromTopLeft(index, &rc, c))
            return;
        const bool spans = vertical ? rc.left <= at && at < rc.right : rc.top <= at && at < rc.bottom;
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
        if (!GetCellRectFromTopLeft(node, &rc, c))
            continue;
        const int lo = vertical ? rc.left : rc.top;
        const int hi = vertical ? rc.right : rc.bottom;
        if (at - lo > m_nGridPartHalf && hi - at > m_nGridPartHalf) {
            splits.push_back(node);
            unions = unions || IsNodeInUnion(node);
            subs = subs || HasSubStructMarkAt(node);
        } else if (std::abs(at - lo) <= kSideTolerance) {
            vertical ? InsertNodePairSorted(edges, c[0], c[3], 1) : InsertNodePairSorted(edges, c[0], c[1], 0);
        } else if (std::abs(hi - at) <= kSideTolerance) {
            vertical ? InsertNodePairSorted(edges, c[1], c[2], 1) : InsertNodePairSorted(edges, c[3], c[2], 0);
        }
    }
    // Edges that meet become one run.
    for (size_t i = 0; i + 3 < edges.size();) {
        if (edges[i + 1] == edges[i + 2]) {
            edges[i + 1] = edges[i + 3];
            edges.erase(edges.begin() + std::ptrdiff_t(i + 2), edges.begin() + std::ptrdiff_t(i + 4));
        } else {
            i += 2;
        }
    }
    if (splits.empty() && edges.empty())
        return 0;
    TableFormUpdateScope update(this);
    RecordUndo(kPenStrokeUndo, &splits, &edges, &unions, &subs);
    DropNotedStructures(0, unions, subs);
    const int stored = int(float(at) / m_fZoom);
    for (const int node : splits)
        vertical ? SplitUnitVertically(node, stored, 1, nullptr) : SplitUnitHorizontally(node, stored, 1, nullptr);
    const CGridNode& tl = Node(m_nTopLeftNode);
    const CGridNode& br = Node(m_nBottomRightNode);
    const CLineStyle& style = vertical ? m_penColumnLineStyle : m_penRowLineStyle;
    for (size_t i = 0; i + 1 < edges.size(); i += 2) {
        const int a = edges[i];
        const int b = edges[i + 1];
        const int across = vertical ? Node(a).x : Node(a).y;
        if (across == (vertical ? tl.x : tl.y) || across == (vertical ? br.x : br.y))
            EraseLine(a, b, 0);
        for (int n = a; n >= 0 && n != b; n = vertical ? Node(n).down : Node(n).right)
            (vertical ? Node(n).downStyle : Node(n).rightStyle) = style;
        vertical ? DrawVerticalSegments(a, b, 0) : DrawHorizontalSegments(a, b, 0);
        RedrawLineWithCrossings(a, b, 2);
        RefitUnitsOnLineSide(vertical ? 5 : 6, a, b);
    }
    return 1;
}

// ---- applying the eraser ------------------------------------------------------------------

int CTableForm::EraseLineRun(int a, int b, int hide)
{
    if (a == b || a < 0 || b < 0)
        return 0;
    if (Node(a).x > Node(b).x || Node(a).y > Node(b).y)
        std::swap(a, b);
    SelectLine(a, b);
    CWnd* wnd = GetFormWnd();
    if (wnd)
        wnd->HideCaret();
    int result;
    if (hide) {
        result = HideSelectedLine();
        ClearLineSelection();
    } else {
        result = DeleteSelectedLine();
        if (!result) {
            MessageBoxAndRepaint(kStrCannotErase, MB_OK);
            ClearLineSelection();
        }
    }
    if (wnd)
        wnd->ShowCaret();
    return result;
}
