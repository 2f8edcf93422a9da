// Inserting a row (column) at the selected table line: the line and
// everything beyond it move by the new row's height (column's width), a new
// line is laid where the line was, and plain units fill the new cells.
// Rows and columns share one routine through their axis.
#include "grid/TableForm.h"

#include "grid/FormHostView.h"
#include "grid/LatticeAxis.h"
#include "platform/core/MessageBox.h"
#include "units/Unit.h"

#include <cstdlib>

namespace {

constexpr UINT kStrRowsTooLong = 119;
constexpr UINT kStrColumnsTooWide = 120;
constexpr UINT kStrGrowTooWide = 121;
constexpr UINT kStrGrowTooLong = 122;

enum InsertMode { kLikeBefore = 0, kEmpty = 1, kLikeAfter = 2 };

// Undo records of the modes 0, 1, 2.
constexpr int kRowInsertUndo[3] = {0x10F0, 0x1110, 0x1100};
constexpr int kColumnInsertUndo[3] = {0x10C0, 0x10E0, 0x10D0};

} // namespace

// ---- permission tests --------------------------------------------------------------

// The selected line must run along the axis with crossing lines at both ends
// (or be a whole border line of the table), and have the crossing the mode
// copies. A line that goes on beyond an end is only part of a line: the new
// line could not start (end) there, so it is refused.
int CTableForm::InsertTestAt(const LatticeAxis& axis, int mode) const
{
    const int s = m_nLineSelFirst;
    const int e = m_nLineSelSecond;
    if (!HasLineSelection() || !m_bLatticeReady)
        return 0;
    if (!IsStraightRun(s, e, axis.NextDir()) || !IsWholeLine(axis, s, e))
        return 0;
    const CGridNode& a = Node(s);
    const CGridNode& b = Node(e);
    const CGridNode& tl = Node(m_nTopLeftNode);
    const CGridNode& br = Node(m_nBottomRightNode);
    const bool crossed = axis.Before(a) >= 0 && axis.After(a) >= 0 && axis.Before(b) >= 0 && axis.After(b) >= 0;
    const bool wholeBorder = (axis.Across(a) == axis.Across(tl) || axis.Across(a) == axis.Across(br))
        && axis.Along(a) == axis.Along(tl) && axis.Along(b) == axis.Along(br);
    if (!crossed && !wholeBorder)
        return 0;
    switch (mode) {
    case kLikeBefore: return axis.Before(a) >= 0;
    case kEmpty: return axis.Before(a) >= 0 && axis.After(a) >= 0;
    case kLikeAfter: return axis.After(a) >= 0;
    default: return 0;
    }
}

int CTableForm::CanInsertColumnLikeLeft() const { return InsertTestAt(kColumnAxis, kLikeBefore); }
int CTableForm::CanInsertColumnLikeRight() const { return InsertTestAt(kColumnAxis, kLikeAfter); }
int CTableForm::CanInsertEmptyColumn() const { return InsertTestAt(kColumnAxis, kEmpty); }
int CTableForm::CanInsertRowLikeAbove() const { return InsertTestAt(kRowAxis, kLikeBefore); }
int CTableForm::CanInsertRowLikeBelow() const { return InsertTestAt(kRowAxis, kLikeAfter); }
int CTableForm::CanInsertEmptyRow() const { return InsertTestAt(kRowAxis, kEmpty); }

// ---- growth ---------------------------------------------------------------------------

int CTableForm::CanGrow(const LatticeAxis& axis, int distance)
{
    if (distance <= 0)
        return 1;
    const CSize screen = m_pView ? m_pView->GetScreenExtent() : CSize(0, 0);
    const CSize extent = m_pView ? m_pView->GetScrollExtent() : CSize(0, 0);
    long long need = distance;
    if (axis.rows) {
        need += (m_pView ? m_pView->GetLastFormBottom() : GetFormBottom()) + (long long)screen.cy;
        if (need <= extent.cy)
            return 1;
    } else {
        POINT right{};
        GetBottomRightPosition(&right);
        need += right.x + (long long)screen.cx;
        if (need <= extent.cx)
            return 1;
    }
    if (need > kFormExtentLimit) {
        MessageBoxAndRepaint(axis.rows ? kStrGrowTooLong : kStrGrowTooWide, MB_OK);
        return 0;
    }
    if (m_pView)
        m_pView->SetFormExtent(axis.rows ? CSize(extent.cx, int(need)) : CSize(int(need), extent.cy));
    return 1;
}

int CTableForm::CanGrowDown(int distance) { return CanGrow(kRowAxis, distance); }
int CTableForm::CanGrowRight(int distance) { return CanGrow(kColumnAxis, distance); }

void CTableForm::RelayoutDocumentForms()
{
    if (m_pView)
        m_pView->RelayoutDocumentForms();
}

// ---- inserting ----------------------------------------------------------------------------

// The distance from the start node to the nearest node across the line (one
// way) from which a line runs along; 0 when there is none.
int CTableForm::NeighbourStripSize(const LatticeAxis& axis, int start, bool before) const
{
    int n = start;
    for (size_t guard = 0; guard <= m_nodes.size(); ++guard) {
        n = before ? axis.Before(Node(n)) : axis.After(Node(n));
        if (n < 0)
            return 0;
        if (axis.Next(Node(n)) >= 0)
            return std::abs(axis.Across(Node(n)) - axis.Across(Node(start)));
    }
    return 0;
}

int CTableForm::InsertRowAtLine(int mode, int height, int, int, int, int, int)
{
    return InsertAtLine(kRowAxis, mode, height);
}

int CTableForm::InsertColumnAtLine(int mode, int width, int, int)
{
    return InsertAtLine(kColumnAxis, mode, width);
}

int CTableForm::InsertAtLine(const LatticeAxis& axis, int mode, int size)
{
    if (!HasLineSelection() || m_bLinesProtected || mode < kLikeBefore || mode > kLikeAfter)
        return 0;
    const int s = m_nLineSelFirst;
    const int e = m_nLineSelSecond;
    if (!IsStraightRun(s, e, axis.NextDir()))
        return 0;
    UpdateScope update(this);
    const int h = size > 0 ? size
        : mode == kEmpty ? (axis.rows ? m_nDefaultRowHeight : m_nDefaultColumnWidth)
                         : NeighbourStripSize(axis, s, mode == kLikeBefore);
    if (!CanGrow(axis, h)) {
        MessageBoxAndRepaint(axis.rows ? kStrRowsTooLong : kStrColumnsTooWide, MB_OK);
        return 0;
    }
    int calc = 0, unions = 0, subs = 0;
    NoteRunInvolvement(s, e, axis.NextDir(), &calc, &unions, &subs);
    if (!InsertTestAt(axis, mode) || h <= 0)
        return 0;
    const bool startWasTopLeft = mode == kLikeAfter && s == m_nTopLeftNode;
    RecordUndo((axis.rows ? kRowInsertUndo : kColumnInsertUndo)[mode], &calc, &unions, &subs);
    DropNotedStructures(calc, unions, subs);

    const int line = axis.Across(Node(s));
    const int lineZoom = axis.ZoomAcross(Node(s));
    if (m_trackedPosition.x >= 0 && m_trackedPosition.y >= 0) {
        const int tracked = axis.rows ? m_trackedPosition.y : m_trackedPosition.x;
        if (tracked > line || IsOnRun(FindNodeByPosition(&m_trackedPosition), s, e, axis.NextDir()))
            ShiftTrackedPosition(axis.rows ? 0 : h, axis.rows ? h : 0);
    }

    // The following forms make room first, so that the scroll of this
    // form's lower part lands in space already cleared.
    if (axis.rows && m_pView)
        m_pView->MoveFormsBelow(this, h);
    // The cells before the line keep their size: the new line takes the
    // moved line's place on their side.
    const CGridNode& start = Node(s);
    ShiftBeyondLine(axis, POINT{start.x, start.y}, POINT{start.zoomX, start.zoomY}, line + h, 0);

    // The new line at the line's former place, from start to end: its nodes
    // stand where the moved line's nodes stood.
    auto newNodeOver = [&](int from) {
        const int n = NewNodeLike(from);
        axis.Across(Node(n)) = line;
        axis.ZoomAcross(Node(n)) = lineZoom;
        return n;
    };
    // A node between an end of the moved line and what lay before it.
    auto endNode = [&](int end) {
        const int n = newNodeOver(end);
        CGridNode& node = Node(n);
        CGridNode& old = Node(end);
        axis.Before(node) = axis.Before(old);
        if (axis.Before(old) >= 0)
            axis.After(Node(axis.Before(old))) = n;
        axis.After(node) = end;
        axis.Before(old) = n;
        node.rightStyle = old.rightStyle;
        node.downStyle = old.downStyle;
        return n;
    };
    const int first = endNode(s);
    int prev = first;
    for (int E = axis.Next(Node(s)); E >= 0 && E != e; E = axis.Next(Node(E))) {
        const int before = axis.Before(Node(E));
        const int after = axis.After(Node(E));
        if (mode != kLikeAfter && before < 0)
            continue;
        const int n = newNodeOver(E);
        CGridNode& node = Node(n);
        CGridNode& old = Node(E);
        axis.Before(node) = before;
        if (before >= 0)
            axis.After(Node(before)) = n;
        const bool continues = mode == kLikeAfter ? after >= 0 : mode == kLikeBefore;
        if (continues) {
            axis.After(node) = E;
            axis.Before(old) = n;
            axis.CrossStyle(node) = mode == kLikeAfter ? axis.CrossStyle(old) : axis.CrossStyle(Node(before));
        } else {
            axis.Before(old) = -1;
            if (mode == kEmpty)
                axis.CrossStyle(node) = axis.rows ? m_defaultColumnLineStyle : m_defaultRowLineStyle;
        }
        axis.LineStyle(node) = axis.LineStyle(old);
        axis.rows ? LinkRight(prev, n) : LinkDown(prev, n);
        prev = n;
    }
    const int last = endNode(e);
    axis.rows ? LinkRight(prev, last) : LinkDown(prev, last);

    // Crossings that no longer go on beyond the moved line are plain points now.
    if (mode != kLikeBefore) {
        for (int E = axis.Next(Node(s)); E >= 0 && E != e;) {
            const int next = axis.Next(Node(E));
            if (axis.After(Node(E)) < 0)
                axis.rows ? UnlinkHorizontallyAndFree(E) : UnlinkVerticallyAndFree(E);
            E = next;
        }
    }

    // An empty row is one cell; a copied one has the cells of its model.
    const int endAlong = axis.Along(Node(e));
    if (mode == kEmpty) {
        MakeCellUnit(first, 1);
    } else {
        for (int n = first; n >= 0 && axis.Along(Node(n)) < endAlong; n = axis.Next(Node(n)))
            if (Node(n).down >= 0 && Node(n).right >= 0)
                MakeCellUnit(n, 1);
    }
    RefitUnitsOnLineSide(axis.rows ? 3 : 2);
    if (startWasTopLeft)
        m_nTopLeftNode = first;
    UpdateCellSizeIndicator();
    RelayoutDocumentForms();
    return 1;
}
