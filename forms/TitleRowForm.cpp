/*
 * Adds a stored mode to the table form and lets it rule which column edits are allowed. The
 * insert, merge and inner-line checks answer no unless the mode is 1, without asking the base
 * class. A strip along an edge is added by the base class first; then NewEdgeCellNode finds the
 * new cell through the table's links and BindNewTitleCell resets its title binding.
 */
#include "forms/TitleRowForm.h"

#include "grid/TableFormPrivate.h"
#include "platform/core/Archive.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

constexpr int kTitleCellSource = 5;
// The edges AddEdgeColumn and AddEdgeRow add along.
constexpr int kEdgeRight = 1;
constexpr int kEdgeLeft = 2;
constexpr int kEdgeTop = 3;
constexpr int kEdgeBottom = 4;

} // namespace

int CTitleRowForm::Serialize(CArchive& ar, int pooled, CArchiveRecordPool* pool, const char* version)
{
    const int result = CTableForm::Serialize(ar, pooled, pool, version);
    // The mode follows the base class's data, so storing and loading must both keep this order or
    // the archive falls out of step.
    if (ar.IsStoring())
        ar << m_nMode;
    else
        ar >> m_nMode;
    return result;
}

int CTitleRowForm::CanInsertColumnLikeLeft() const { return IsEditing() && CTableForm::CanInsertColumnLikeLeft(); }
int CTitleRowForm::CanInsertColumnLikeRight() const { return IsEditing() && CTableForm::CanInsertColumnLikeRight(); }
int CTitleRowForm::CanInsertEmptyColumn() const { return IsEditing() && CTableForm::CanInsertEmptyColumn(); }

// The 对照 commands fall back to the active cell's sides.
int CTitleRowForm::IsCellSideInnerLine(int side) { return IsEditing() && CTableForm::IsCellSideInnerLine(side); }

int CTitleRowForm::CanMergeWithRightCell() { return IsEditing() && CTableForm::CanMergeWithRightCell(); }
int CTitleRowForm::CanMergeWithLowerCell() { return IsEditing() && CTableForm::CanMergeWithLowerCell(); }

int CTitleRowForm::AddEdgeColumn(int side, int width)
{
    const int added = CTableForm::AddEdgeColumn(side, width);
    if (added)
        BindNewTitleCell(side);
    return added;
}

int CTitleRowForm::AddEdgeRow(int side, int height)
{
    const int added = CTableForm::AddEdgeRow(side, height);
    if (added)
        BindNewTitleCell(side);
    return added;
}

// Where the added strip's cell is held: right of the old top-right corner,
// at the new top-left corner, or at the old bottom-left corner.
int CTitleRowForm::NewEdgeCellNode(int side) const
{
    const int br = GetBottomRightNode();
    switch (side) {
    case kEdgeRight: {
        // The links are read after the strip is in, so the bottom-right node already belongs to
        // the new column; one up and one left lead to the node that holds its cell.
        const int above = LinkOf(br, DIR_UP);
        return above < 0 ? -1 : LinkOf(above, DIR_LEFT);
    }
    case kEdgeLeft:
    case kEdgeTop: return GetTopLeftNode();
    case kEdgeBottom: {
        const int left = LinkOf(br, DIR_LEFT);
        return left < 0 ? -1 : LinkOf(left, DIR_UP);
    }
    default: return -1;
    }
}

void CTitleRowForm::BindNewTitleCell(int side)
{
    const int node = NewEdgeCellNode(side);
    CUnit* cell = node < 0 ? nullptr : GetCellUnit(node);
    if (!cell)
        return;
    CUnitField* binding = cell->GetBinding();
    // A cell that already has a binding keeps that object; only its field name and source kind are
    // overwritten.
    if (!binding) {
        binding = new CUnitField(1, 1);
        cell->SetBinding(binding);
    }
    binding->Definition().fieldName.Empty();
    binding->Definition().sourceKind = kTitleCellSource;
}
