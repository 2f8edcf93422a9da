// The selection as a block of rows and columns: the shape tests on its
// merged edges and the merging of the cells of each row (column).
#include "grid/TableForm_p.h"

#include "grid/LatticeAxis.h"
#include "units/Unit.h"

#include <vector>

namespace {

constexpr int kMergeGroupEnd = 0x1980;
constexpr int kMergeColumnsGroup = 0x1990;
constexpr int kMergeRowsGroup = 0x19A0;

} // namespace

int CTableForm::TakesPartInCalculation(int node) const
{
    if (node < 0 || node >= int(d->m_lattice.SlotCount()))
        return 0;
    const CGridNode& n = Node(node);
    return n.inUse == 1 && n.holdsUnit && n.unit && (n.unit->IsCalculated() || n.unit->HasDependents());
}

// Every merged edge along the axis's lines starts and ends where the first
// one does: the rows (columns) of the block are all equally long.
int CTableFormAxisEdits::HasFullBlock(CTableForm& form, const LatticeAxis& axis)
{
    if (!form.HasSelectionEdges() || !(axis.rows ? form.MergeSelectionTopEdges() : form.MergeSelectionLeftEdges()))
        return 0;
    const std::vector<int>& merged = axis.rows ? form.d->m_mergedHorizontalEdges : form.d->m_mergedVerticalEdges;
    const int start = axis.Along(form.Node(merged[0]));
    const int end = axis.Along(form.Node(merged[1]));
    for (size_t i = 0; i + 1 < merged.size(); i += 2)
        if (axis.Along(form.Node(merged[i])) != start || axis.Along(form.Node(merged[i + 1])) != end)
            return 0;
    return 1;
}

int CTableFormAxisEdits::HasFullRows(CTableForm& form) { return CTableFormAxisEdits::HasFullBlock(form, kRowAxis); }
int CTableFormAxisEdits::HasFullColumns(CTableForm& form)
{
    return CTableFormAxisEdits::HasFullBlock(form, kColumnAxis);
}
int CTableForm::IsSelectionRectangular()
{
    return CTableFormAxisEdits::HasFullRows(*this) && CTableFormAxisEdits::HasFullColumns(*this);
}
int CTableFormAxisEdits::CanMergeRows(CTableForm& form) { return form.IsSelectionFusible(1) && HasFullRows(form); }
int CTableFormAxisEdits::CanMergeColumns(CTableForm& form)
{
    return form.IsSelectionFusible(1) && HasFullColumns(form);
}

// At least three lines along the axis, neighbouring lines overlapping, and
// every selected unit one row (column) exactly: its sides across the lines
// are single segments.
int CTableFormAxisEdits::CanSetBlockSizes(CTableForm& form, const LatticeAxis& axis)
{
    if (form.d->m_selectedNodes.size() < 2 || !form.HasSelectionEdges()
        || !(axis.rows ? form.MergeSelectionTopEdges() : form.MergeSelectionLeftEdges()))
        return 0;
    const std::vector<int>& merged = axis.rows ? form.d->m_mergedHorizontalEdges : form.d->m_mergedVerticalEdges;
    if (merged.size() <= 5)
        return 0;
    for (size_t i = 0; i + 3 < merged.size(); i += 2) {
        const int firstStart = axis.Along(form.Node(merged[i]));
        const int firstEnd = axis.Along(form.Node(merged[i + 1]));
        const int secondStart = axis.Along(form.Node(merged[i + 2]));
        const int secondEnd = axis.Along(form.Node(merged[i + 3]));
        if (!(firstStart < secondEnd && secondStart < firstEnd))
            return 0;
    }
    for (const int n : form.d->m_selectedNodes) {
        RECT rc;
        int c[4];
        if (!form.GetCellRectFromTopLeft(n, &rc, c))
            return 0;
        // Rows: the left and right sides; columns: the top and bottom.
        const int a = axis.rows ? c[3] : c[1];
        const int b = c[2];
        const int fromA = axis.rows ? form.Node(c[0]).down : form.Node(c[0]).right;
        const int fromB = axis.rows ? form.Node(c[1]).down : form.Node(c[3]).right;
        if (fromA != a || fromB != b)
            return 0;
    }
    return 1;
}

int CTableForm::CanSetRowHeights() { return CTableFormAxisEdits::CanSetBlockSizes(*this, kRowAxis); }
int CTableForm::CanSetColumnWidths() { return CTableFormAxisEdits::CanSetBlockSizes(*this, kColumnAxis); }

// 水平合并 removes the inner vertical lines of the block (each row becomes
// one cell), 垂直合并 the inner horizontal ones; one undo group holds the
// deleted lines.
int CTableFormAxisEdits::MergeBlock(CTableForm& form, const LatticeAxis& lines)
{
    if (form.d->m_bLinesProtected)
        return 0;
    if (!(lines.rows ? CanMergeColumns(form) : CanMergeRows(form)))
        return 0;
    const std::vector<int> merged = lines.rows ? form.d->m_mergedHorizontalEdges : form.d->m_mergedVerticalEdges;
    if (merged.size() <= 4)
        return 0;
    form.ClearUnitSelection(1);
    int count = int(merged.size() / 2) - 2;
    form.RecordUndo(lines.rows ? kMergeColumnsGroup : kMergeRowsGroup, &count);
    for (size_t i = 2; i + 3 < merged.size(); i += 2) {
        form.SetSelectedLine(merged[i], merged[i + 1]);
        form.DeleteSelectedLine();
    }
    form.RecordUndo(kMergeGroupEnd, &count);
    form.d->m_nLineSelState = 0;
    return 1;
}

int CTableForm::MergeRows() { return CTableFormAxisEdits::MergeBlock(*this, kColumnAxis); }
int CTableForm::MergeColumns() { return CTableFormAxisEdits::MergeBlock(*this, kRowAxis); }
