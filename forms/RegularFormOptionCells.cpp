// Option and OLE object cells of the record area. The option buttons of one
// union exclude each other within a row; a toggle is one undo record naming
// the clicked column and the one it cleared. OLE objects have no host here:
// their stored bytes stay as they are and only answer whether one is there.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "forms/UpdateGuard.h"
#include "grid/TableFormPrivate.h"
#include "platform/dao/DaoRecordset.h"
#include "units/FieldType.h"
#include "units/OptionButtonUnit.h"
#include "units/UndoRecordWriter.h"

namespace {

constexpr int kOptionToggled = 0x1955;

} // namespace

// 0x1955 an option or check cell toggled: type first.
namespace regular_option_record {
constexpr int kColumn = 4;
constexpr int kCleared = 8; // the column whose check was cleared, the column itself when none
constexpr int kRow = 12;
constexpr int kBefore = 16; // the column's check
constexpr int kSize = 20;
} // namespace regular_option_record

// The option union the column is a member of; null for none.
const CUIntArray* CRegularForm::OptionUnionOf(int column) const
{
    for (const auto& group : rd->m_aColumnUnions) {
        const int members = group && group->GetSize() >= 2 ? group->GetSize() - 2 : 0;
        if (members == 0 || group->GetAt(members) != kUnionOptionGroup)
            continue;
        for (int i = 0; i < members; ++i)
            if (int(group->GetAt(i)) == column)
                return group.get();
    }
    return nullptr;
}

int CRegularForm::IsOptionCellChecked(CUnitArray* block, int column) const
{
    const auto* unit = dynamic_cast<const COptionButtonUnit*>(GetColumnUnit(column));
    const CContentBlock* cell = block ? block->GetCell(column) : nullptr;
    return unit && cell && !unit->GetCheckedValue().IsEmpty() && cell->GetText() == unit->GetCheckedValue();
}

void CRegularForm::SetOptionCell(CUnitArray* block, int row, int column, int checked)
{
    const auto* unit = dynamic_cast<const COptionButtonUnit*>(GetColumnUnit(column));
    if (!unit || !block)
        return;
    if (SetBlockCellText(block, column, checked ? unit->GetCheckedValue() : unit->GetUncheckedValue()))
        InvalidateCellRange(row, row, column, column);
    if (column == rd->m_nCurCol && block == LocateRow(rd->m_rows.Cur().row))
        if (auto* current = dynamic_cast<COptionButtonUnit*>(d->m_pActiveUnit))
            current->SyncCheckWithText();
}

void CRegularForm::ToggleOptionCell(POINT point, int fromMouse, int state)
{
    auto* unit = dynamic_cast<COptionButtonUnit*>(d->m_pActiveUnit);
    if ((rd->m_pRecordset && !rd->m_pRecordset->CanUpdate()) || !unit || unit->IsReadOnly() || unit->IsReadOnlyByBinding())
        return;
    RECT rect;
    unit->GetRect(&rect);
    if (fromMouse && !CRect(rect).PtInRect(CPoint(point)))
        return;
    RecordActivePositionUndo(); // the row becomes a block of its own
    CUnitArray* block = LocateRow(rd->m_rows.Cur().row);
    const int before = unit->GetCheck();
    int row = rd->m_rows.Cur().row, column = rd->m_nCurCol, cleared = rd->m_nCurCol;
    const CUIntArray* group = OptionUnionOf(column);
    if (!group) {
        RecordUndo(kOptionToggled, &row, &column, &cleared, &before);
        unit->SetCheck(d->m_pDC, !before);
        return;
    }
    CUpdateGuard guard(this);
    unit->SetCheck(d->m_pDC, state);
    for (int i = 0; i + 2 < group->GetSize(); ++i) {
        const int other = int(group->GetAt(i));
        if (other == column || !IsOptionCellChecked(block, other))
            continue;
        cleared = other;
        SetOptionCell(block, row, other, 0);
    }
    if (unit->GetCheck() != before)
        RecordUndo(kOptionToggled, &row, &column, &cleared, &before);
}

int CRegularForm::WriteOptionRecord(UndoRecordWriter& w, const void* a1, const void* a2, const void* a3,
                                    const void* a4)
{
    w.Int(*static_cast<const int*>(a2));
    w.Int(*static_cast<const int*>(a3));
    w.Int(*static_cast<const int*>(a1));
    w.Int(a4 ? *static_cast<const int*>(a4) : 0);
    return 1;
}

int CRegularForm::ReplayOptionRecord(const BYTE* r, bool undo)
{
    namespace field = regular_option_record;
    if (!ReplayFits(0, field::kSize))
        return 1;
    const int column = RecordInt(r, field::kColumn), cleared = RecordInt(r, field::kCleared);
    const int row = RecordInt(r, field::kRow);
    const int before = RecordInt(r, field::kBefore) != 0;
    if (column < 0 || column >= GetColumnCount() || cleared < 0 || cleared >= GetColumnCount())
        return 1;
    ActivateCell(row, column, 0);
    CUnitArray* block = LocateRow(row);
    if (!block)
        return 1;
    CUpdateGuard guard(this);
    SetOptionCell(block, row, column, undo ? before : !before);
    if (cleared != column)
        SetOptionCell(block, row, cleared, undo ? 1 : 0);
    return 1;
}

int CRegularForm::IsOleColumn() const { return GetColumnFieldKind(rd->m_nCurCol) == kFieldOle; }

int CRegularForm::HasOleObject() const
{
    if (!rd->m_pRecordset || rd->m_rows.Cur().offset != 0 || !rd->m_rows.Cur().block || !IsOleColumn())
        return 0;
    const CContentBlock* cell = BlockAt(rd->m_rows.Cur().block)->GetCell(rd->m_nCurCol);
    return cell && cell->HasBinaryData();
}
