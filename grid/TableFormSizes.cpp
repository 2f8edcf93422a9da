// Row heights and column widths: the rows (columns) of a header selection
// taking the heights of the form's list, the rows (columns) of a selected
// block taking the sizes of the size dialog, and a block's rows (columns)
// made equal. Rows and columns share the code through their axis; a row's
// size is measured across its lines.
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "grid/LatticeAxis.h"
#include "platform/core/UIntArray.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kHeaderRowHeightsUndo = 0x1250;
constexpr int kHeaderColumnWidthsUndo = 0x1260;
constexpr int kBlockRowHeightsUndo = 0x1263;
constexpr int kBlockColumnWidthsUndo = 0x1266;
constexpr int kLineGroupBegin = 0x1990;
constexpr int kLineGroupEnd = 0x1980;

} // namespace

void CTableForm::SetRowHeightList(const CUIntArray& heights)
{
    d->m_rowHeights.assign(heights.GetData(), heights.GetData() + heights.GetSize());
}

void CTableForm::SetColumnWidthList(const CUIntArray& widths)
{
    d->m_columnWidths.assign(widths.GetData(), widths.GetData() + widths.GetSize());
}

// Every node at or beyond a position moves across by a distance.
static void MoveNodesFrom(CTableForm& form, const LatticeAxis& axis, int from, int distance)
{
    const float zoom = form.GetZoom();
    form.ForEachNode([&](int, CGridNode& n) {
        if (axis.Across(n) >= from) {
            axis.Across(n) += distance;
            axis.ZoomAcross(n) = int(float(axis.Across(n)) * zoom);
        }
    });
}

// ---- the rows (columns) of a header selection --------------------------------------------------

int CTableFormAxisEdits::SetHeaderSizes(CTableForm& form, const LatticeAxis& axis)
{
    const std::vector<UINT>& sizes = axis.rows ? form.d->m_rowHeights : form.d->m_columnWidths;
    if (sizes.empty() || form.d->m_bLinesProtected || form.d->m_nSelectionAnchor < 0 || form.d->m_nSelectionEnd < 0)
        return 0;
    int start = form.d->m_nSelectionAnchor;
    int end = form.d->m_nSelectionEnd;
    if (axis.Across(form.Node(end)) < axis.Across(form.Node(start)))
        std::swap(start, end);
    // The selected rows along the line from start to end, each taking the
    // next size of the list; a list too short for them is refused.
    std::vector<int> rows;
    for (int n = start; n >= 0; n = axis.After(form.Node(n))) {
        if (form.IsUnitSelected(n) && axis.After(form.Node(n)) >= 0)
            rows.push_back(n);
        if (n == end)
            break;
    }
    if (rows.empty() || sizes.size() < rows.size())
        return 0;
    TableFormUpdateScope update(&form);
    RECT oldExtent;
    form.GetFormDisplayOuterRect(&oldExtent);
    const int trackedNode = form.FindNodeByPosition(&form.d->m_trackedPosition);
    form.RecordUndo(axis.rows ? kHeaderRowHeightsUndo : kHeaderColumnWidthsUndo);
    const int startAt = axis.Across(form.Node(start));
    const int oldFar = axis.Across(form.Node(form.d->m_lattice.BottomRight()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int y0 = axis.Across(form.Node(rows[i]));
        const int d = axis.Across(form.Node(axis.After(form.Node(rows[i]))));
        MoveNodesFrom(form, axis, d, int(sizes[i]) + y0 - d);
    }
    FinishSizeChange(form, axis, startAt, oldFar, oldExtent, trackedNode);
    return 1;
}

int CTableForm::SetSelectedRowHeightsInHeader() { return CTableFormAxisEdits::SetHeaderSizes(*this, kRowAxis); }
int CTableForm::SetSelectedColumnWidthsInHeader() { return CTableFormAxisEdits::SetHeaderSizes(*this, kColumnAxis); }

// After the lines moved: the units from the first changed row on take their
// cells' rectangles, the forms below follow a changed height, and the
// screen and the tracked position catch up.
void CTableFormAxisEdits::FinishSizeChange(CTableForm& form, const LatticeAxis& axis, int from, int oldFar,
                                           const RECT& oldExtent, int trackedNode)
{
    std::vector<int> holders;
    form.ForEachNode([&](int index, CGridNode& n) {
        if (n.holdsUnit && axis.Across(n) >= from)
            holders.push_back(index);
    });
    for (const int n : holders)
        form.RefitUnit(n, 1);
    const int change = axis.Across(form.Node(form.d->m_lattice.BottomRight())) - oldFar;
    if (axis.rows && change && form.d->m_pView)
        form.d->m_pView->MoveFormsBelow(&form, change);
    RECT newExtent;
    form.GetFormDisplayOuterRect(&newExtent);
    CTableFormLineMoves::InvalidateDisplayRect(form, CRect(oldExtent) | CRect(newExtent));
    if (form.d->m_pView)
        form.d->m_pView->InvalidateOutsideForms();
    if (trackedNode >= 0 && form.Node(trackedNode).inUse == 1)
        form.d->m_trackedPosition = CPoint(form.Node(trackedNode).x, form.Node(trackedNode).y);
    form.PlaceActiveCaretAt(form.d->m_pDC);
    form.UpdateCellSizeIndicator();
    form.RelayoutDocumentForms();
}

// ---- the rows (columns) of a selected block ----------------------------------------------------

int CTableFormAxisEdits::GetBlockSizes(CTableForm& form, const LatticeAxis& axis, CUIntArray* sizes)
{
    sizes->RemoveAll();
    if (!CanSetBlockSizes(form, axis))
        return 0;
    const std::vector<int>& merged = axis.rows ? form.d->m_mergedHorizontalEdges : form.d->m_mergedVerticalEdges;
    for (size_t i = 0; i + 3 < merged.size(); i += 2) {
        // The row counts where a selected unit starts on its upper line.
        for (int n = merged[i]; n >= 0; n = axis.Next(form.Node(n))) {
            if (form.IsUnitSelected(n)) {
                sizes->Add(UINT(axis.Across(form.Node(merged[i + 2])) - axis.Across(form.Node(merged[i]))));
                break;
            }
            if (n == merged[i + 1])
                break;
        }
    }
    return 1;
}

int CTableForm::GetSelectedRowHeights(CUIntArray* heights, int, int)
{
    return CTableFormAxisEdits::GetBlockSizes(*this, kRowAxis, heights);
}
int CTableForm::GetSelectedColumnWidths(CUIntArray* widths)
{
    return CTableFormAxisEdits::GetBlockSizes(*this, kColumnAxis, widths);
}

int CTableFormAxisEdits::CanShrink(const CTableForm& form, const LatticeAxis& axis, const int corners[4], int size)
{
    const int top = axis.Across(form.Node(corners[0]));
    const int bottom = axis.Across(form.Node(corners[2]));
    if (g_bUndoReplaying || size >= bottom - top)
        return 1;
    int ok = 1;
    const_cast<CTableForm*>(&form)->ForEachNode([&](int, CGridNode& n) {
        const int at = axis.Across(n);
        if (at > top && at < bottom && at + form.d->m_nSplitMinHalf - top >= size)
            ok = 0;
    });
    return ok;
}

int CTableFormAxisEdits::CanShrinkRow(const CTableForm& form, const int corners[4], int size)
{
    return CanShrink(form, kRowAxis, corners, size);
}
int CTableFormAxisEdits::CanShrinkColumn(const CTableForm& form, const int corners[4], int size)
{
    return CanShrink(form, kColumnAxis, corners, size);
}

int CTableFormAxisEdits::SetBlockSizes(CTableForm& form, const LatticeAxis& axis, const CUIntArray& sizes)
{
    if (form.d->m_bLinesProtected)
        return 0;
    CUIntArray current;
    if (!GetBlockSizes(form, axis, &current))
        return 1;
    const std::vector<int> merged = axis.rows ? form.d->m_mergedHorizontalEdges : form.d->m_mergedVerticalEdges;
    const int rows = std::min(int(current.GetSize()), int(sizes.GetSize()));
    // The rows up to the first that may not shrink as asked change; the
    // earlier ones move everything after them alike, so the test holds on
    // the positions as they are.
    int applied = 0;
    bool refused = false;
    for (; applied < rows; ++applied) {
        const int h = int(sizes[applied]);
        if (h >= int(current[applied]))
            continue;
        RECT rc;
        int c[4];
        const int upper = merged[size_t(2 * applied)];
        int cell = upper;
        while (cell >= 0 && !form.IsUnitSelected(cell) && cell != merged[size_t(2 * applied + 1)])
            cell = axis.Next(form.Node(cell));
        if (h <= 0 || cell < 0 || !form.GetCellRectFromTopLeft(cell, &rc, c) || !CanShrink(form, axis, c, h)) {
            refused = true;
            break;
        }
    }
    int firstChanged = -1;
    for (int i = 0; i < applied; ++i)
        if (int(sizes[i]) != int(current[i])) {
            firstChanged = i;
            break;
        }
    if (firstChanged < 0)
        return refused ? 1 : 0;
    TableFormUpdateScope update(&form);
    RECT oldExtent;
    form.GetFormDisplayOuterRect(&oldExtent);
    const int trackedNode = form.FindNodeByPosition(&form.d->m_trackedPosition);
    CUIntArray list;
    list.Copy(sizes);
    form.RecordUndo(axis.rows ? kBlockRowHeightsUndo : kBlockColumnWidthsUndo, &list);
    const int from = axis.Across(form.Node(merged[size_t(2 * firstChanged)]));
    const int oldFar = axis.Across(form.Node(form.d->m_lattice.BottomRight()));
    for (int i = 0; i < applied; ++i) {
        const int change = int(sizes[i]) - int(current[i]);
        if (change)
            MoveNodesFrom(form, axis, axis.Across(form.Node(merged[size_t(2 * i + 2)])), change);
    }
    FinishSizeChange(form, axis, from, oldFar, oldExtent, trackedNode);
    return refused ? 1 : 0;
}

int CTableForm::SetSelectedRowHeightsInBlock(const CUIntArray& heights)
{
    return CTableFormAxisEdits::SetBlockSizes(*this, kRowAxis, heights);
}
int CTableForm::SetSelectedColumnWidthsInBlock(const CUIntArray& widths)
{
    return CTableFormAxisEdits::SetBlockSizes(*this, kColumnAxis, widths);
}

// ---- equal rows (columns) ----------------------------------------------------------------------

int CTableFormAxisEdits::EqualizeBlock(CTableForm& form, const LatticeAxis& axis)
{
    if (form.d->m_bLinesProtected || !(axis.rows ? CanMergeRows(form) : CanMergeColumns(form)))
        return 0;
    const std::vector<int> merged = axis.rows ? form.d->m_mergedHorizontalEdges : form.d->m_mergedVerticalEdges;
    if (merged.size() <= 4)
        return 0;
    TableFormUpdateScope update(&form);
    const int top = axis.Across(form.Node(merged.front()));
    const int total = axis.Across(form.Node(merged[merged.size() - 2])) - top;
    const int n = int(merged.size() / 2) - 1;
    // Each inner line's place: the first total % n rows take a pixel more.
    struct Inner {
        int first, second, target;
        bool done;
    };
    std::vector<Inner> inner;
    int y = top;
    for (int i = 0; i + 1 < n; ++i) {
        y += total / n + (i < total % n ? 1 : 0);
        const int a = merged[size_t(2 * i + 2)];
        const int b = merged[size_t(2 * i + 3)];
        inner.push_back({a, b, y, axis.Across(form.Node(a)) == y});
    }
    if (std::all_of(inner.begin(), inner.end(), [](const Inner& l) { return l.done; }))
        return 1;
    form.ClearUnitSelection(1);
    // The group's records are its drags, one per line that must move.
    const int planned = int(std::count_if(inner.begin(), inner.end(), [](const Inner& l) { return !l.done; }));
    int moves = 0;
    form.RecordUndo(kLineGroupBegin, &planned);
    // A line moves only once its place lies between its neighbours, so
    // lines never pass each other; each pass moves at least one.
    for (bool moved = true; moved;) {
        moved = false;
        for (Inner& l : inner) {
            if (l.done)
                continue;
            int above = INT32_MIN, below = INT32_MAX;
            for (const int end : {l.first, l.second}) {
                if (axis.Before(form.Node(end)) >= 0)
                    above = std::max(above, int(axis.Across(form.Node(axis.Before(form.Node(end))))));
                if (axis.After(form.Node(end)) >= 0)
                    below = std::min(below, int(axis.Across(form.Node(axis.After(form.Node(end))))));
            }
            if (l.target <= above || l.target >= below)
                continue;
            form.SelectLine(l.first, l.second);
            if (!form.DragGridLine(axis.rows ? 1 : 0, l.target, 1, 0, nullptr, nullptr))
                continue;
            // The drag may have given the line new ends.
            l.first = form.d->m_nLineSelFirst;
            l.second = form.d->m_nLineSelSecond;
            l.done = true;
            moved = true;
            ++moves;
        }
    }
    // A line that never got between its neighbours leaves the group short;
    // undo then takes back the drags that were made.
    form.RecordUndo(kLineGroupEnd, &moves);
    form.d->m_nLineSelState = 0;
    return 1;
}

int CTableForm::EqualizeRowHeights() { return CTableFormAxisEdits::EqualizeBlock(*this, kRowAxis); }
int CTableForm::EqualizeColumnWidths() { return CTableFormAxisEdits::EqualizeBlock(*this, kColumnAxis); }
