// Inserting a row (column) at the selected table line: the line and
// everything beyond it move by the new row's height (column's width), a new
// line is laid where the line was, and plain units fill the new cells.
// Rows and columns share one routine through their axis.
#include "grid/TableForm_p.h"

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
int CTableFormAxisEdits::InsertTestAt(const CTableForm& form, const LatticeAxis& axis, int mode)
{
    const int s = form.d->m_nLineSelFirst;
    const int e = form.d->m_nLineSelSecond;
    if (!form.HasLineSelection() || !form.d->m_bLatticeReady)
        return 0;
    if (!form.IsStraightRun(s, e, axis.NextDir()) || !form.IsWholeLine(axis, s, e))
        return 0;
    const CGridNode& a = form.Node(s);
    const CGridNode& b = form.Node(e);
    const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
    const CGridNode& br = form.Node(form.d->m_lattice.BottomRight());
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

int CTableForm::CanInsertColumnLikeLeft() const
{
    return CTableFormAxisEdits::InsertTestAt(*this, kColumnAxis, kLikeBefore);
}
int CTableForm::CanInsertColumnLikeRight() const
{
    return CTableFormAxisEdits::InsertTestAt(*this, kColumnAxis, kLikeAfter);
}
int CTableForm::CanInsertEmptyColumn() const { return CTableFormAxisEdits::InsertTestAt(*this, kColumnAxis, kEmpty); }
int CTableForm::CanInsertRowLikeAbove() const
{
    return CTableFormAxisEdits::InsertTestAt(*this, kRowAxis, kLikeBefore);
}
int CTableForm::CanInsertRowLikeBelow() const { return CTableFormAxisEdits::InsertTestAt(*this, kRowAxis, kLikeAfter); }
int CTableForm::CanInsertEmptyRow() const { return CTableFormAxisEdits::InsertTestAt(*this, kRowAxis, kEmpty); }

// ---- growth ---------------------------------------------------------------------------

int CTableFormAxisEdits::CanGrow(CTableForm& form, const LatticeAxis& axis, int distance)
{
    if (distance <= 0)
        return 1;
    const CSize screen = form.d->m_pView ? form.d->m_pView->GetScreenExtent() : CSize(0, 0);
    const CSize extent = form.d->m_pView ? form.d->m_pView->GetScrollExtent() : CSize(0, 0);
    long long need = distance;
    if (axis.rows) {
        need += (form.d->m_pView ? form.d->m_pView->GetLastFormBottom() : form.GetFormBottom()) + (long long)screen.cy;
        if (need <= extent.cy)
            return 1;
    } else {
        POINT right{};
        form.GetBottomRightPosition(&right);
        need += right.x + (long long)screen.cx;
        if (need <= extent.cx)
            return 1;
    }
    if (need > kFormExtentLimit) {
        form.MessageBoxAndRepaint(axis.rows ? kStrGrowTooLong : kStrGrowTooWide, MB_OK);
        return 0;
    }
    if (form.d->m_pView)
        form.d->m_pView->SetFormExtent(axis.rows ? CSize(extent.cx, int(need)) : CSize(int(need), extent.cy));
    return 1;
}

int CTableForm::CanGrowDown(int distance) { return CTableFormAxisEdits::CanGrow(*this, kRowAxis, distance); }
int CTableForm::CanGrowRight(int distance) { return CTableFormAxisEdits::CanGrow(*this, kColumnAxis, distance); }

void CTableForm::RelayoutDocumentForms()
{
    if (d->m_pView)
        d->m_pView->RelayoutDocumentForms();
}

// ---- inserting ----------------------------------------------------------------------------

int CTableForm::InsertRowAtLine(int mode, int height, int, int, int, int, int)
{
    return CTableFormAxisEdits::InsertAtLine(*this, kRowAxis, mode, height);
}

int CTableForm::InsertColumnAtLine(int mode, int width, int, int)
{
    return CTableFormAxisEdits::InsertAtLine(*this, kColumnAxis, mode, width);
}

int CTableFormAxisEdits::InsertAtLine(CTableForm& form, const LatticeAxis& axis, int mode, int size)
{
    if (!form.HasLineSelection() || form.d->m_bLinesProtected || mode < kLikeBefore || mode > kLikeAfter)
        return 0;
    const int s = form.d->m_nLineSelFirst;
    const int e = form.d->m_nLineSelSecond;
    if (!form.IsStraightRun(s, e, axis.NextDir()))
        return 0;
    TableFormUpdateScope update(&form);
    const int h = size > 0 ? size
        : mode == kEmpty ? (axis.rows ? form.d->m_nDefaultRowHeight : form.d->m_nDefaultColumnWidth)
                         : form.d->m_lattice.NeighbourStripSize(axis, s, mode == kLikeBefore);
    if (!CanGrow(form, axis, h)) {
        form.MessageBoxAndRepaint(axis.rows ? kStrRowsTooLong : kStrColumnsTooWide, MB_OK);
        return 0;
    }
    int calc = 0, unions = 0, subs = 0;
    form.NoteRunInvolvement(s, e, axis.NextDir(), &calc, &unions, &subs);
    if (!InsertTestAt(form, axis, mode) || h <= 0)
        return 0;
    const bool startWasTopLeft = mode == kLikeAfter && s == form.d->m_lattice.TopLeft();
    form.RecordUndo((axis.rows ? kRowInsertUndo : kColumnInsertUndo)[mode], &calc, &unions, &subs);
    form.DropNotedStructures(calc, unions, subs);

    const int line = axis.Across(form.Node(s));
    const int lineZoom = axis.ZoomAcross(form.Node(s));
    if (form.d->m_trackedPosition.x >= 0 && form.d->m_trackedPosition.y >= 0) {
        const int tracked = axis.rows ? form.d->m_trackedPosition.y : form.d->m_trackedPosition.x;
        if (tracked > line || form.IsOnRun(form.FindNodeByPosition(&form.d->m_trackedPosition), s, e, axis.NextDir()))
            form.ShiftTrackedPosition(axis.rows ? 0 : h, axis.rows ? h : 0);
    }

    // The following forms make room first, so that the scroll of this
    // form's lower part lands in space already cleared.
    if (axis.rows && form.d->m_pView)
        form.d->m_pView->MoveFormsBelow(&form, h);
    // The cells before the line keep their size: the new line takes the
    // moved line's place on their side.
    const CGridNode& start = form.Node(s);
    ShiftBeyondLine(form, axis, POINT{start.x, start.y}, POINT{start.zoomX, start.zoomY}, line + h, 0);

    // The new line at the line's former place, from start to end: its nodes
    // stand where the moved line's nodes stood.
    auto newNodeOver = [&](int from) {
        const int n = form.NewNodeLike(from);
        axis.Across(form.Node(n)) = line;
        axis.ZoomAcross(form.Node(n)) = lineZoom;
        return n;
    };
    // A node between an end of the moved line and what lay before it.
    auto endNode = [&](int end) {
        const int n = newNodeOver(end);
        CGridNode& node = form.Node(n);
        CGridNode& old = form.Node(end);
        axis.Before(node) = axis.Before(old);
        if (axis.Before(old) >= 0)
            axis.After(form.Node(axis.Before(old))) = n;
        axis.After(node) = end;
        axis.Before(old) = n;
        node.rightStyle = old.rightStyle;
        node.downStyle = old.downStyle;
        return n;
    };
    const int first = endNode(s);
    int prev = first;
    for (int E = axis.Next(form.Node(s)); E >= 0 && E != e; E = axis.Next(form.Node(E))) {
        const int before = axis.Before(form.Node(E));
        const int after = axis.After(form.Node(E));
        if (mode != kLikeAfter && before < 0)
            continue;
        const int n = newNodeOver(E);
        CGridNode& node = form.Node(n);
        CGridNode& old = form.Node(E);
        axis.Before(node) = before;
        if (before >= 0)
            axis.After(form.Node(before)) = n;
        const bool continues = mode == kLikeAfter ? after >= 0 : mode == kLikeBefore;
        if (continues) {
            axis.After(node) = E;
            axis.Before(old) = n;
            axis.CrossStyle(node) = mode == kLikeAfter ? axis.CrossStyle(old) : axis.CrossStyle(form.Node(before));
        } else {
            axis.Before(old) = -1;
            if (mode == kEmpty)
                axis.CrossStyle(node) =
                    axis.rows ? form.d->m_lattice.DefaultColumnStyle() : form.d->m_lattice.DefaultRowStyle();
        }
        axis.LineStyle(node) = axis.LineStyle(old);
        axis.rows ? form.LinkRight(prev, n) : form.LinkDown(prev, n);
        prev = n;
    }
    const int last = endNode(e);
    axis.rows ? form.LinkRight(prev, last) : form.LinkDown(prev, last);

    // Crossings that no longer go on beyond the moved line are plain points now.
    if (mode != kLikeBefore) {
        for (int E = axis.Next(form.Node(s)); E >= 0 && E != e;) {
            const int next = axis.Next(form.Node(E));
            if (axis.After(form.Node(E)) < 0)
                axis.rows ? form.UnlinkHorizontallyAndFree(E) : form.UnlinkVerticallyAndFree(E);
            E = next;
        }
    }

    // An empty row is one cell; a copied one has the cells of its model.
    const int endAlong = axis.Along(form.Node(e));
    if (mode == kEmpty) {
        form.MakeCellUnit(first, 1);
    } else {
        for (int n = first; n >= 0 && axis.Along(form.Node(n)) < endAlong; n = axis.Next(form.Node(n)))
            if (form.Node(n).down >= 0 && form.Node(n).right >= 0)
                form.MakeCellUnit(n, 1);
    }
    form.RefitUnitsOnLineSide(axis.rows ? 3 : 2);
    if (startWasTopLeft)
        form.d->m_lattice.SetTopLeft(first);
    form.UpdateCellSizeIndicator();
    form.RelayoutDocumentForms();
    return 1;
}
