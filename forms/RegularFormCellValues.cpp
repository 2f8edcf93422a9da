// Cells of a regular form as values of their fields: the text of a cell,
// converted by the field's DAO type when asked, the current cell's value,
// writing a text into a cell, and the link fields of a new detail record.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "forms/UpdateGuard.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "units/FieldType.h"
#include "units/TextToVariant.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

// Moves values between the cells of a record row and the recordset. Reads pass through
// GetRowCellText, which the row, block and current-row getters call once they have the block; it
// gives the text and, on request, a converted value. Writes change a cell and then attach the
// active unit anew if it was editing that cell. The field types are prepared on first need. The
// last methods carry a master's keys into a detail record, into its fields and into its visible
// cells.
const char kPrepareFailed[] = "rsPrepareColsType() failed!";

} // namespace

// The text is set before the type and the value, so a caller has it even when no conversion
// follows. value is not cleared here: on each early return it keeps what was passed in. daoType is
// written only for a bound column whose field types are already loaded.
void CRegularForm::GetRowCellText(CString& text, CUnitArray* block, int column, COleVariant* value, short* daoType,
                                  const RecordRowLayout* layout)
{
    text.Empty();
    if (!block)
        return;
    const int index = GetColumnRecordsetField(column);
    const int field = column >= 0 && size_t(column) < rd->m_aColumnField.size() ? rd->m_aColumnField[size_t(column)] : -1;
    if (daoType && rd->m_pFieldTypes && !rd->m_pFieldTypes->empty() && index >= 0)
        *daoType = (*rd->m_pFieldTypes)[size_t(field)];
    const CUIntArray* group = size_t(column) < rd->m_aColumnUnions.size() ? rd->m_aColumnUnions[size_t(column)].get() : nullptr;
    // A column in a union takes the text of its whole group. The layout is built here only for
    // callers that did not pass one.
    if (group) {
        text = block->GetUnionText(*group, layout ? *layout : MakeRowLayout());
    } else if (CContentBlock* cell = block->GetCell(column)) {
        text = cell->GetText();
    }
    if (!value || !rd->m_pRecordset)
        return;
    const CString format = GetColumnFormat(column);
    // A column without a recordset field converts by its own value type. Past the end of that list
    // it counts as 5, the type that newly inserted columns get.
    if (index < 0) {
        const int kind = size_t(column) < rd->m_aColumnValueTypes.size() ? rd->m_aColumnValueTypes[size_t(column)] : 5;
        TextToVariant(text, *value, short(FieldKindToDaoType(kind)), CString(), format, FALSE, FALSE);
        return;
    }
    if (!rd->m_pFieldTypes && !rsPrepareColsType()) {
        CMsgBatch::AddText(kPrepareFailed);
        return;
    }
    const short type = (*rd->m_pFieldTypes)[size_t(field)];
    if (type == dbLongBinary)
        return;
    TextToVariant(text, *value, type, CString(), format, FALSE, FALSE);
}

void CRegularForm::GetCellTextAtRow(CString& text, int row, int column, COleVariant* value, short* daoType)
{
    text.Empty();
    // Row -1 is the block being recalculated outside the rows (an export).
    if (CUnitArray* block = row < 0 ? rd->m_pCalcBlock : LocateRow(row))
        GetRowCellText(text, block, column, value, daoType);
}

void CRegularForm::GetBlockCellText(CString& text, CUnitArray* block, int column, COleVariant* value)
{
    text.Empty();
    if (column < 0 || column >= GetColumnCount()) {
        CMsgBatch::AddText(CString::FromUtf8("错误: 非法序号(列号)!"));
        return;
    }
    GetRowCellText(text, block, column, value, nullptr);
}

void CRegularForm::GetCurrentRowCellText(CString& text, int column, COleVariant* value)
{
    text.Empty();
    if (column < 0 || column >= GetColumnCount()) {
        CMsgBatch::AddText(CString::FromUtf8("错误: 非法序号(列号)!"));
        return;
    }
    // A non-zero offset means the current row has no block of its own, as with the append row; the
    // text then stays empty instead of repeating that of the block before it.
    if (rd->m_rows.Cur().offset != 0 || !rd->m_rows.Cur().block)
        return;
    GetRowCellText(text, BlockAt(rd->m_rows.Cur().block), column, value, nullptr);
}

// Converts the cell itself, not its text, and passes the field's kind and default text along.
// value is cleared first, so it stays empty when there is no field, cell or field type. Failed
// preparation shows a message box here, while GetRowCellText writes to the batch.
void CRegularForm::GetCurrentValue(COleVariant& value)
{
    value.Clear();
    if (!rd->m_pRecordset)
        return;
    const int field = rd->m_nCurCol < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(rd->m_nCurCol)] : -1;
    if (GetFieldToRecordset(field) < 0)
        return;
    CContentBlock* cell = GetCurrentContentBlock();
    if (!cell)
        return;
    if (!rd->m_pFieldTypes && !rsPrepareColsType()) {
        AfxMessageBox(kPrepareFailed);
        return;
    }
    const CString format = GetColumnFormat(rd->m_nCurCol);
    const CString defaultText = field < rd->m_aDefaultValues.GetSize() ? rd->m_aDefaultValues[field] : CString();
    cell->TextToVariant(value, (*rd->m_pFieldTypes)[size_t(field)], rd->m_aFieldKinds[size_t(field)], defaultText, format);
}

int CRegularForm::SetCellTextAt(CDC* dc, int row, int column, const CString& text)
{
    POSITION pos = nullptr;
    int at = row;
    // Rows from the current one on are counted from the current block, earlier ones from the
    // start. With the current row 10 at offset 0, row 12 gives at = 2; row 4 keeps at = 4 and a
    // null position.
    if (row >= rd->m_rows.Cur().row) {
        pos = rd->m_rows.Cur().block;
        at = row - rd->m_rows.Cur().row + rd->m_rows.Cur().offset;
    }
    CUnitArray* block = SplitRowBlockAt(&pos, at);
    CContentBlock* cell = block ? block->GetCell(column) : nullptr;
    if (!cell || !cell->SetText(text))
        return 0;
    const bool current = row == rd->m_rows.Cur().row && column == rd->m_nCurCol && d->m_pActiveUnit;
    // The unit editing the cell holds places in the lists the text replaced.
    if (current)
        d->m_pActiveUnit->AttachContent(cell, nullptr, dc, nullptr);
    // Without a DC the text is stored but nothing is drawn. ReplayCellTexts relies on this to
    // write several cells and invalidate the row once.
    if (!dc)
        return 1;
    if (current) {
        ReattachCurrentCell();
        MoveUnitToCurrentCell();
        d->m_pActiveUnit->Redraw(dc, nullptr, 1);
    } else {
        InvalidateCellRange(row, row, column, column);
    }
    return 1;
}

int CRegularForm::SetCurrentRowCellText(CDC* dc, int column, const CString& text)
{
    return SetCellTextAt(dc, rd->m_rows.Cur().row, column, text);
}

int CRegularForm::SetBlockCellText(CUnitArray* block, int column, const CString& text)
{
    CContentBlock* cell = block ? block->GetCell(column) : nullptr;
    if (!cell || !cell->SetText(text))
        return 0;
    KeepUnitOnWrittenCell(block, column);
    return 1;
}

// A negative column means that the whole block was written, so the unit is attached again
// whichever column it edits. With a non-zero offset the current row is not the block's own row and
// nothing is done.
void CRegularForm::KeepUnitOnWrittenCell(CUnitArray* block, int column)
{
    // The unit editing the cell holds places in the lists a new text replaced.
    if (d->m_pActiveUnit && rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block && BlockAt(rd->m_rows.Cur().block) == block
        && (column < 0 || column == rd->m_nCurCol))
        d->m_pActiveUnit->AttachContent(GetCurrentContentBlock(), nullptr, nullptr, nullptr);
}

// Reads the recordset's field and not the cell, so text still waiting in the cell is not seen.
// Returns 0 only when the read throws; without a recordset or bound field it returns 1 and leaves
// value alone.
int CRegularForm::GetColumnFieldValue(int column, COleVariant& value, short* daoType)
{
    const int index = GetColumnRecordsetField(column);
    const int field = column >= 0 && size_t(column) < rd->m_aColumnField.size() ? rd->m_aColumnField[size_t(column)] : -1;
    if (daoType && rd->m_pFieldTypes && !rd->m_pFieldTypes->empty() && index >= 0)
        *daoType = (*rd->m_pFieldTypes)[size_t(field)];
    if (!rd->m_pRecordset || index < 0)
        return 1;
    try {
        rd->m_pRecordset->GetFieldValue(index, value);
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

int CRegularForm::GetColumnPackKind(int column) const
{
    const CUnitField* binding = GetColumnBinding(column);
    return binding && binding->GetContentType() == CUnitField::kPicture ? 3 : 1;
}

void CRegularForm::SetLinkFields(const std::vector<int>& valueIndexes, LinkValueSource source)
{
    // One index for each link field, in field order, pointing into the values that the source
    // delivers. FillLinkFields needs both and does nothing while either is empty.
    rd->m_aLinkValueIndexes = valueIndexes;
    rd->m_linkValues = std::move(source);
}

int CRegularForm::FillLinkFields()
{
    if (!rd->m_pRecordset || !rd->m_linkValues || rd->m_aLinkValueIndexes.empty())
        return 1;
    // A detail record never goes in without its master's keys: a value that
    // is missing (the master stands on no record) or cannot be set cancels
    // the addition, and the batch says why.
    std::vector<COleVariant> values;
    const int n = int(rd->m_aLinkValueIndexes.size());
    try {
        const bool supplied = rd->m_linkValues(values);
        const int count = rd->m_pRecordset->GetFieldCount();
        for (int i = 0; i < n; ++i) {
            const int at = rd->m_aLinkValueIndexes[size_t(i)];
            // The throw lands in the DAO catch below, so a missing key is reported in the batch
            // like a failed write.
            if (!supplied || at < 0 || size_t(at) >= values.size())
                ThrowDaoError(daoerr::NoCurrentRecord);
            // The link fields are the last n of the recordset. With 8 fields and indexes {1, 0},
            // field 6 takes values[1] and field 7 takes values[0].
            rd->m_pRecordset->SetFieldValue(count - n + i, values[size_t(at)]);
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return 0;
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}

// The append row of a form with a master shows the keys the new record will
// take from it. 0 when the master has none to give.
int CRegularForm::RefreshKeyCells()
{
    std::vector<COleVariant> values;
    if (!HasMasterRecord() || !rd->m_masterKeyValues || rd->m_aKeyColumns.empty())
        return 1;
    // values[i] belongs to key column i, so a list that is too short is refused before a cell
    // changes.
    if (!rd->m_masterKeyValues(values) || values.size() < rd->m_aKeyColumns.size())
        return 0;
    // The new-record row is a further row of the last block until it gets its own.
    CUnitArray* block = SplitRowBlockAtCurrent(0);
    if (!block)
        return 0;
    const RecordRowLayout layout = MakeRowLayout();
    bool changed = false, currentChanged = false;
    for (size_t i = 0; i < rd->m_aKeyColumns.size(); ++i) {
        const int column = rd->m_aKeyColumns[i];
        CContentBlock* cell = block->GetCell(column);
        if (!cell)
            continue;
        const CString before = cell->GetText();
        block->SetCellFromVariant(values[i], column, GetColumnFormat(column), GetColumnFieldKind(column),
                                  layout.UnionOf(column), layout);
        if (cell->GetText() != before) {
            changed = true;
            currentChanged = currentChanged || column == rd->m_nCurCol;
        }
    }
    if (!changed)
        return 1;
    CUpdateGuard update(this);
    InvalidateCellRange(rd->m_rows.Cur().row, rd->m_rows.Cur().row, 0, GetColumnCount() - 1);
    if (currentChanged)
        ReattachCurrentCell();
    return 1;
}
