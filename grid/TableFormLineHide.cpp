// Hidden table lines: they keep their place in the lattice and still divide
// cells, but are painted with the view's background. And bringing the cells
// and the screen up to date around the selected line after it moved or took
// a new width.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "grid/LatticeAxis.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/Wnd.h"

#include <cmath>

namespace {

constexpr int kHideLineUndo = 0x11A0;
constexpr int kShowLineUndo = 0x11A2;
constexpr int kHideAllUndo = 0x11A4;
constexpr int kShowAllUndo = 0x11A6;
constexpr UINT kStrAllHidden = 123;
constexpr UINT kStrAllShown = 124;

} // namespace

// Whether every segment's hidden flag is as given; a form without nodes counts.
static int EverySegmentHidden(const CTableForm& form, int hidden)
{
    int all = 1;
    const_cast<CTableForm&>(form).ForEachNode([&](int, CGridNode& n) {
        if ((n.right >= 0 && (n.rightStyle.hidden != 0) != (hidden != 0))
            || (n.down >= 0 && (n.downStyle.hidden != 0) != (hidden != 0)))
            all = 0;
    });
    return all;
}

int CTableFormLineMoves::AreAllLinesHidden(const CTableForm& form) { return EverySegmentHidden(form, 1); }
int CTableFormLineMoves::AreAllLinesShown(const CTableForm& form) { return EverySegmentHidden(form, 0); }

// Sets the hidden flag of every segment of the selected line.
static void MarkRun(CTableForm& form, int first, int second, bool vertical, int hidden)
{
    CGridNode* nodes = form.GetGridNodes();
    int n = first;
    for (int guard = 0; n >= 0 && n != second && guard <= form.GetNodeCapacity(); ++guard) {
        (vertical ? nodes[n].downStyle : nodes[n].rightStyle).hidden = hidden;
        n = vertical ? nodes[n].down : nodes[n].right;
    }
}

// Hiding erases the line and redraws the lines that cross it; showing draws
// its segments again.
int CTableFormLineMoves::SetSelectedLineHidden(CTableForm& form, int hidden)
{
    if (form.d->m_bLinesProtected || !form.HasLineSelection())
        return 0;
    TableFormUpdateScope update(&form);
    form.RecordUndo(hidden ? kHideLineUndo : kShowLineUndo);
    const int first = form.d->m_nLineSelFirst;
    const int second = form.d->m_nLineSelSecond;
    const CGridNode& a = form.Node(first);
    const CGridNode& b = form.Node(second);
    if (a.x != b.x && a.y != b.y)
        return 1;
    const bool vertical = a.x == b.x;
    if (hidden)
        form.EraseLine(first, second, 0);
    MarkRun(form, first, second, vertical, hidden);
    if (hidden)
        form.RedrawLineWithCrossings(first, second, 2);
    else
        vertical ? form.DrawVerticalSegments(first, second, 0) : form.DrawHorizontalSegments(first, second, 0);
    return 1;
}

int CTableForm::HideSelectedLine() { return CTableFormLineMoves::SetSelectedLineHidden(*this, 1); }
int CTableForm::ShowSelectedLine() { return CTableFormLineMoves::SetSelectedLineHidden(*this, 0); }

// Nothing changes, but for the message, when every line is as asked already.
int CTableFormLineMoves::SetAllLinesHidden(CTableForm& form, int hidden)
{
    if (form.d->m_bLinesProtected)
        return 0;
    if (hidden ? AreAllLinesHidden(form) : AreAllLinesShown(form)) {
        form.MessageBoxAndRepaint(hidden ? kStrAllHidden : kStrAllShown, MB_OK);
        return 0;
    }
    TableFormUpdateScope update(&form);
    form.RecordUndo(hidden ? kHideAllUndo : kShowAllUndo);
    form.ForEachNode([hidden](int, CGridNode& n) {
        if (n.right >= 0)
            n.rightStyle.hidden = hidden;
        if (n.down >= 0)
            n.downStyle.hidden = hidden;
    });
    form.DrawVisibleArea(0);
    return 1;
}

int CTableForm::HideAllLines() { return CTableFormLineMoves::SetAllLinesHidden(*this, 1); }
int CTableForm::ShowAllLines() { return CTableFormLineMoves::SetAllLinesHidden(*this, 0); }

// ---- around the selected line ----------------------------------------------------------------

void CTableFormLineMoves::UpdateAroundSelectedLine(CTableForm& form, int value, int store)
{
    if (!form.HasLineSelection())
        return;
    const int first = form.d->m_nLineSelFirst;
    const int second = form.d->m_nLineSelSecond;
    const CGridNode& a = form.Node(first);
    const CGridNode& b = form.Node(second);
    if (a.x != b.x && a.y != b.y)
        return;
    const LatticeAxis& axis = a.x == b.x ? kColumnAxis : kRowAxis;
    const int zoomed = int(std::trunc(float(value) * form.d->m_lattice.Zoom()));
    // The cells that start or end at a node of the line (on its far side a
    // cell starts there, on its near side one ends there).
    for (int n = first; n >= 0 && n != second; n = axis.Next(form.Node(n))) {
        if (store)
            axis.LineStyle(form.Node(n)).drawnWidth = zoomed;
        form.RefitUnit(n, 1);
        RECT rc;
        int c[4];
        if (form.GetCellRectFromCorner(axis.BeforeCorner(), n, &rc, c))
            form.RefitUnit(c[0], 1);
    }
    const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
    const CGridNode& br = form.Node(form.d->m_lattice.BottomRight());
    const int at = axis.Across(form.Node(first));
    RECT shown;
    form.GetFormDisplayRect(&shown, nullptr, nullptr);
    const int half = axis.LineStyle(form.Node(first)).drawnWidth / 2 + 1;
    auto strip = [&](int lineZoom, bool before) {
        CRect r(shown);
        if (axis.rows) {
            r.top = before ? lineZoom - half - std::abs(zoomed) : lineZoom;
            r.bottom = before ? lineZoom : lineZoom + half + std::abs(zoomed);
        } else {
            r.left = before ? lineZoom - half - std::abs(zoomed) : lineZoom;
            r.right = before ? lineZoom : lineZoom + half + std::abs(zoomed);
        }
        r.InflateRect(1, 1);
        InvalidateDisplayRect(form, r);
    };
    const int atZoom = axis.ZoomAcross(form.Node(first));
    if (at == axis.Across(tl))
        strip(atZoom, true);
    if (at == axis.Across(br)) {
        // Moved, the bottom border takes the following forms along; a new
        // width only needs the strip beside it painted again.
        if (axis.rows && !store && form.d->m_pView) {
            form.d->m_pView->MoveFormsBelow(&form, value);
            form.d->m_pView->InvalidateOutsideForms();
        }
        strip(atZoom, false);
    }
    // The crossings at the ends take the line's new width into their joins.
    for (const int end : {first, second}) {
        const int before = axis.Before(form.Node(end)) >= 0 ? axis.Before(form.Node(end)) : end;
        const int after = axis.After(form.Node(end)) >= 0 ? axis.After(form.Node(end)) : end;
        axis.rows ? form.DrawVerticalSegments(before, after, 0) : form.DrawHorizontalSegments(before, after, 0);
    }
    axis.rows ? form.DrawHorizontalSegments(first, second, 0) : form.DrawVerticalSegments(first, second, 0);
    form.PlaceActiveCaretAt(form.d->m_pDC);
}
