// The undo records of inserted and deleted rows and columns. Each keeps the
// columns and row blocks as they were before the edit: the undo puts them
// back as they were, the redo makes the edit again from the same cell. The
// layout: forms/RegularFormUndoLayout.h. The eight values: 0x1810 after flag,
// width, count; 0x1820 after flag, height, count, own-block flag, the four
// cell marks; 0x1830 the four cell marks, the deleted row's height, 1;
// 0x1840 current row, current column, the column's width, 0.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"
#include "forms/RegularFormUndoLayout.h"

#include "grid/TableFormPrivate.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "units/UndoRecordWriter.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>

namespace {

constexpr int kUndoInsertColumns = 0x1810;
constexpr int kUndoInsertRows = 0x1820;
constexpr int kUndoDeleteRow = 0x1830;
constexpr int kUndoDeleteColumn = 0x1840;
int ValueOf(const BYTE* record, int index) { return RecordInt(record, regular_structure_record::kValues + 4 * index); }

} // namespace

int CRegularForm::WriteStructureRecord(UndoRecordWriter& w, const int* values)
{
    std::vector<BYTE> structure, lists;
    try {
        for (std::vector<BYTE>* bytes : {&structure, &lists}) {
            CMemFile file;
            {
                CArchive ar(&file, CArchive::store);
                if (bytes == &structure)
                    WriteColumnsAndRows(ar, 0, nullptr);
                else
                    SerializeColumnFieldLists(ar);
                ar.Close();
            }
            *bytes = TakeBytes(file);
        }
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    namespace field = regular_structure_record;
    for (int i = 0; i < field::kValueCount; ++i)
        w.Int(values[i]);
    const int listsAt = field::kHead + int(structure.size());
    const RowPosition& cur = rd->m_rows.Cur();
    for (int v : {cur.row, rd->m_nCurCol, rd->m_rows.Top().row, field::kHead, int(structure.size()), listsAt, int(lists.size())})
        w.Int(v);
    w.Bytes(structure.data(), int(structure.size()));
    w.Bytes(lists.data(), int(lists.size()));
    return 1;
}

int CRegularForm::RestoreColumnFieldLists(const BYTE* record, int offset, int length)
{
    if (length <= 0 || !ReplayFits(offset, length))
        return 0;
    try {
        CMemFile file(const_cast<BYTE*>(record + offset), UINT(length));
        CArchive ar(&file, CArchive::load);
        SerializeColumnFieldLists(ar);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

int CRegularForm::HasColumnUnits() const
{
    for (int c = 0; c < rd->m_aEditUnits.GetSize(); ++c)
        if (rd->m_aEditUnits[c])
            return 1;
    return 0;
}

void CRegularForm::FreeColumnsAndRows(CPtrList* rows, CPtrArray& styles, CPtrArray& bindings, CPtrArray& units,
                                      CPtrArray& units2)
{
    while (!rows->IsEmpty())
        delete static_cast<CUnitArray*>(rows->RemoveHead());
    delete rows;
    for (int i = 0; i < styles.GetSize(); ++i)
        delete static_cast<CLineStyle*>(styles[i]);
    for (int i = 0; i < bindings.GetSize(); ++i)
        delete static_cast<CUnitField*>(bindings[i]);
    for (CPtrArray* list : {&units, &units2})
        for (int i = 0; i < list->GetSize(); ++i)
            if (list->GetAt(i) != d->m_pActiveUnit)
                DeleteColumnUnit(static_cast<CUnit*>(list->GetAt(i)));
}

int CRegularForm::RestoreStructure(const BYTE* record, int offset, int length)
{
    if (!ReplayFits(offset, length))
        return 0;
    // The old columns and rows go only once the stored ones have been read.
    CPtrList* oldRows = rd->m_rows.List();
    CDWordArray widths;
    CPtrArray styles, bindings, units, units2;
    widths.Copy(rd->m_aColWidths);
    styles.Copy(rd->m_aColLineStyles);
    bindings.Copy(rd->m_aBindings);
    units.Copy(rd->m_aEditUnits);
    units2.Copy(rd->m_aEditUnits2);
    rd->m_rows.SetList(new CPtrList);
    rd->m_aColWidths.RemoveAll();
    rd->m_aColLineStyles.RemoveAll();
    rd->m_aBindings.RemoveAll();
    rd->m_aEditUnits.RemoveAll();
    rd->m_aEditUnits2.RemoveAll();
    bool read = false;
    try {
        CMemFile file(const_cast<BYTE*>(record + offset), UINT(length));
        CArchive ar(&file, CArchive::load);
        ReadColumnsAndRowsAsWritten(ar);
        read = true;
    } catch (CException* e) {
        e->Delete();
    }
    if (!read) {
        FreeColumnsAndRows(rd->m_rows.List(), rd->m_aColLineStyles, rd->m_aBindings, rd->m_aEditUnits, rd->m_aEditUnits2);
        rd->m_rows.SetList(oldRows);
        rd->m_aColWidths.Copy(widths);
        rd->m_aColLineStyles.Copy(styles);
        rd->m_aBindings.Copy(bindings);
        rd->m_aEditUnits.Copy(units);
        rd->m_aEditUnits2.Copy(units2);
        return 0;
    }
    if (d->m_pActiveUnit) {
        d->m_pActiveUnit->AttachContent(nullptr, nullptr, nullptr, nullptr);
        d->m_pActiveUnit->DetachBinding();
    }
    // A column's editing unit standing in for the form's own unit goes with
    // its column: the form's unit takes its place again.
    auto holds = [this](const CPtrArray& list) {
        for (int i = 0; i < list.GetSize(); ++i)
            if (list.GetAt(i) == d->m_pActiveUnit)
                return true;
        return false;
    };
    if (rd->m_pSavedUnit && d->m_pActiveUnit && (holds(units) || holds(units2))) {
        d->m_pActiveUnit = rd->m_pSavedUnit;
        rd->m_pSavedUnit = nullptr;
    }
    FreeColumnsAndRows(oldRows, styles, bindings, units, units2);
    rd->m_aEditUnits2.SetSize(rd->m_aEditUnits.GetSize());
    RebuildColumnDefaults();
    return 1;
}

int CRegularForm::ReplayStructureRecord(const BYTE* record, bool undo)
{
    namespace field = regular_structure_record;
    const int type = RecordInt(record, 0);
    const int row = RecordInt(record, field::kCurrentRow), column = RecordInt(record, field::kCurrentColumn);
    if (!undo) {
        // The edit is made again from the cell it was made at.
        ActivateCell(row, column, kClearSelection);
        switch (type) {
        case kUndoInsertColumns: return InsertColumnAtLine(ValueOf(record, 0), ValueOf(record, 1), ValueOf(record, 2));
        case kUndoInsertRows:
            return InsertRowAtLine(ValueOf(record, 0), ValueOf(record, 1), ValueOf(record, 2), -1, -1, 0,
                                   ValueOf(record, 3));
        case kUndoDeleteRow: return DeleteCurrentRow(-1, -1, 0);
        default: return DeleteCurrentColumn();
        }
    }
    FinishCellInput();
    const int hadColumnUnits = HasColumnUnits();
    if (!RestoreStructure(record, RecordInt(record, field::kStructureAt), RecordInt(record, field::kStructureLength)))
        return 1;
    RestoreColumnFieldLists(record, RecordInt(record, field::kListsAt), RecordInt(record, field::kListsLength));
    // The columns read back have no editing units yet: a bound form makes
    // them again for the columns as they were.
    if (hadColumnUnits)
        CreateColumnUnits(nullptr);
    if (type == kUndoInsertColumns) {
        const int at = column + (ValueOf(record, 0) ? 1 : 0), count = ValueOf(record, 2);
        ShiftColumnCalcs(at + count, -count);
    } else if (type == kUndoDeleteColumn) {
        ShiftColumnCalcs(column, 1);
    }
    rd->m_nCurCol = std::clamp(column, 0, std::max(0, GetColumnCount() - 1));
    RelocatePositions(row, RecordInt(record, field::kTopRow));
    UseColumnUnit();
    BindUnitToColumn();
    AttachCurrentCell();
    RedrawAfterSizeChange();
    return 1;
}
