// Row heights and column widths: the rows (columns) of a header selection
// taking the heights of the form's list, the rows (columns) of a selected
// block taking the sizes of the size dialog, and a block's rows (columns)
// made equal. Rows and columns share the code through their axis; a row's
// size is measured across its lines.
#include "grid/TableForm.h"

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
    m_rowHeights.assign(heights.GetData(), heights.GetData() + heights.GetSize());
}

void CTableForm::SetColumnWidthList(const CUIntArray& widths)
{
    m_columnWidths.assign(widths.GetData(), widths.GetData() + widths.GetSize());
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

int CTableForm::SetHeaderSizes(const LatticeAxis& axis)
{
    const std::vector<UINT>& sizes = axis.rows ? m_rowHeights : m_columnWidths;
    if (sizes.empty() || m_bLinesProtected || m_nSelectionAnchor < 0 || m_nSelectionEnd < 0)
        return 0;
    int start = m_nSelectionAnchor;
    int end = m_nSelectionEnd;
    if (axis.Across(Node(end)) < axis.Across(Node(start)))
        std::swap(start, end);
    // The selected rows along the line from start to end, each taking the
    // next size of the list; a list too short for them is refused.
    std::vector<int> rows;
    for (int n = start; n >= 0; n = axis.After(Node(n))) {
        if (IsUnitSelected(n) && axis.After(Node(n)) >= 0)
            rows.push_back(n);
        if (n == end)
            break;
    }
    if (rows.empty() || sizes.size() < rows.size())
        return 0;
    UpdateScope update(this);
    RECT oldExtent;
    GetFormDisplayOuterRect(&oldExtent);
    const int trackedNode = FindNodeByPosition(&m_trackedPosition);
    RecordUndo(axis.rows ? kHeaderRowHeightsUndo : kHeaderColumnWidthsUndo);
    const int startAt = axis.Across(Node(start));
    const int oldFar = axis.Across(Node(m_nBottomRightNode));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int y0 = axis.Across(Node(rows[i]));
        const int d = axis.Across(Node(axis.After(Node(rows[i]))));
        MoveNodesFrom(*this, axis, d, int(sizes[i]) + y0 - d);
    }
    FinishSizeChange(axis, startAt, oldFar, oldExtent, trackedNode);
    return 1;
}

int CTableForm::SetSelectedRowHeightsInHeader() { return SetHeaderSizes(kRowAxis); }
int CTableForm::SetSelectedColumnWidthsInHeader() { return SetHeaderSizes(kColumnAxis); }

// After the lines moved: the units from the first changed row on take their
// cells' rectangles, the forms below follow a changed height, and the
// screen and the tracked position catch up.
void CTableForm::FinishSizeChange(const LatticeAxis& axis, int from, int oldFar, const RECT& oldExtent,
                                  int trackedNode)
{
    std::vector<int> holders;
    ForEachNode([&](int index, CGridNode& n) {
        if (n.holdsUnit && axis.Across(n) >= from)
            holders.push_back(index);
    });
    for (const int n : holders)
        RefitUnit(n, 1);
    const int change = axis.Across(Node(m_nBottomRightNode)) - oldFar;
    if (axis.rows && change && m_pView)
        m_pView->MoveFormsBelow(this, change);
    RECT newExtent;
    GetFormDisplayOuterRect(&newExtent);
    InvalidateDisplayRect(CRect(oldExtent) | CRect(newExtent));
    if (m_pView)
        m_pView->InvalidateOutsideForms();
    if (trackedNode >= 0 && Node(trackedNode).inUse == 1)
        m_trackedPosition = CPoint(Node(trackedNode).x, Node(trackedNode).y);
    PlaceActiveCaretAt(m_pDC);
    UpdateCellSizeIndicator();
    RelayoutDocumentForms();
}

// ---- the rows (columns) of a selected block ----------------------------------------------------

int CTableForm::GetBlockSizes(const LatticeAxis& axis, CUIntArray* sizes)
{
    sizes->RemoveAll();
    if (!CanSetBlockSizes(axis))
        return 0;
    const std::vector<int>& merged = axis.rows ? m_mergedHorizontalEdges : m_mergedVerticalEdges;
    for (size_t i = 0; i + 3 < merged.size(); i += 2) {
        // The row counts where a selected unit starts on its upper line.
        for (int n = merged[i]; n >= 0; n = axis.Next(Node(n))) {
            if (IsUnitSelected(n)) {
                sizes->Add(UINT(axis.Across(Node(merged[i + 2])) - axis.Across(Node(merged[i]))));
                break;
            }
            if (n == merged[i + 1])
                break;
        }
    }
    return 1;
}

int CTableForm::GetSelectedRowHeights(CUIntArray* heights, int, int) { return GetBlockSizes(kRowAxis, heights); }
int CTableForm::GetSelectedColumnWidths(CUIntArray* widths) { return GetBlockSizes(kColumnAxis, widths); }

int CTableForm::CanShrink(const LatticeAxis& axis, const int corners[4], int size) const
{
    const int top = axis.Across(Node(corners[0]));
    const int bottom = axis.Across(Node(corners[2]));
    if (g_bUndoReplaying || size >= bottom - top)
        return 1;
    int ok = 1;
    const_cast<CTableForm*>(this)->ForEachNode([&](int, CGridNode& n) {
        const int at = axis.Across(n);
        if (at > top && at < bottom && at + m_nSplitMinHalf - top >= size)
            ok = 0;
    });
    return ok;
}

int CTableForm::CanShrinkRow(const int corners[4], int size) const { return CanShrink(kRowAxis, corners, size); }
int CTableForm::CanShrinkColumn(const int corners[4], int size) const { return CanShrink(kColumnAxis, corners, size); }

int CTableForm::SetBlockSizes(const LatticeAxis& axis, const CUIntArray& sizes)
{
    if (m_bLinesProtected)
        return 0;
    CUIntArray current;
    if (!GetBlockSizes(axis, &current))
        return 1;
    const std::vector<int> merged = axis.rows ? m_mergedHorizontalEdges : m_mergedVerticalEdges;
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
        while (cell >= 0 && !IsUnitSelected(cell) && cell != merged[size_t(2 * applied + 1)])
            cell = axis.Next(Node(cell));
        if (h <= 0 || cell < 0 || !GetCellRectFromTopLeft(cell, &rc, c) || !CanShrink(axis, c, h)) {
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
    UpdateScope update(this);
    RECT oldExtent;
    GetFormDisplayOuterRect(&oldExtent);
    const int trackedNode = FindNodeByPosition(&m_trackedPosition);
    CUIntArray list;
    list.Copy(sizes);
    RecordUndo(axis.rows ? kBlockRowHeightsUndo : kBlockColumnWidthsUndo, &list);
    const int from = axis.Across(Node(merged[size_t(2 * firstChanged)]));
    const int oldFar = axis.Across(Node(m_nBottomRightNode));
    for (int i = 0; i < applied; ++i) {
        const int change = int(sizes[i]) - int(current[i]);
        if (change)
            MoveNodesFrom(*this, axis, axis.Across(Node(merged[size_t(2 * i + 2)])), change);
    }
    FinishSizeChange(axis, from, oldFar, oldExtent, trackedNode);
    return refused ? 1 : 0;
}

int CTableForm::SetSelectedRowHeightsInBlock(const CUIntArray& heights) { return SetBlockSizes(kRowAxis, heights); }
int CTableForm::SetSelectedColumnWidthsInBlock(const CUIntArray& widths) { return SetBlockSizes(kColumnAxis, widths); }

// ---- equal rows (columns) ----------------------------------------------------------------------

int CTableForm::EqualizeBlock(const LatticeAxis& axis)
{
    if (m_bLinesProtected || !(axis.rows ? CanMergeRows() : CanMergeColumns()))
        return 0;
    const std::vector<int> merged = axis.rows ? m_mergedHorizontalEdges : m_mergedVerticalEdges;
    if (merged.size() <= 4)
        return 0;
    UpdateScope update(this);
    const int top = axis.Across(Node(merged.front()));
    const int total = axis.Across(Node(merged[merged.size() - 2])) - top;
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
        inner.push_back({a, b, y, axis.Across(Node(a)) == y});
    }
    if (std::all_of(inner.begin(), inner.end(), [](const Inner& l) { return l.done; }))
        return 1;
    ClearUnitSelection(1);
    // The group's records are its drags, one per line that must move.
    const int planned = int(std::count_if(inner.begin(), inner.end(), [](const Inner& l) { return !l.done; }));
    int moves = 0;
    RecordUndo(kLineGroupBegin, &planned);
    // A line moves only once its place lies between its neighbours, so
    // lines never pass each other; each pass moves at least one.
    for (bool moved = true; moved;) {
        moved = false;
        for (Inner& l : inner) {
            if (l.done)
                continue;
            int above = INT32_MIN, below = INT32_MAX;
            for (const int end : {l.first, l.second}) {
                if (axis.Before(Node(end)) >= 0)
                    above = std::max(above, int(axis.Across(Node(axis.Before(Node(end))))));
                if (axis.After(Node(end)) >= 0)
                    below = std::min(below, int(axis.Across(Node(axis.After(Node(end))))));
            }
            if (l.target <= above || l.target >= below)
                continue;
            SelectLine(l.first, l.second);
            if (!DragGridLine(axis.rows ? 1 : 0, l.target, 1, 0, nullptr, nullptr))
                continue;
            // The drag may have given the line new ends.
            l.first = m_nLineSelFirst;
            l.second = m_nLineSelSecond;
            l.done = true;
            moved = true;
            ++moves;
        }
    }
    // A line that never got between its neighbours leaves the group short;
    // undo then takes back the drags that were made.
    RecordUndo(kLineGroupEnd, &moves);
    m_nLineSelState = 0;
    return 1;
}

int CTableForm::EqualizeRowHeights() { return EqualizeBlock(kRowAxis); }
int CTableForm::EqualizeColumnWidths() { return EqualizeBlock(kColumnAxis); }
