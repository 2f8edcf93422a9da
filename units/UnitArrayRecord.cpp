// A row block and a record: the cells filled from the current record (with
// values looked up in other tables), written back into it, and the checks that
// required fields are not left empty and that every text is its field's value.
#include "units/UnitArray.h"

#include "calc/VariantText.h"
#include "units/RecordFingerprint.h"

#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "units/ContentBlock.h"
#include "units/FieldType.h"
#include "units/LongBinary.h"
#include "units/TextToVariant.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr UINT kIdsRequiredEmpty = 362; // "字段“%”的值不能为空！"

// A list shorter than the columns counts as not set for the rest.
bool Flagged(const std::vector<int>& flags, size_t i) { return i < flags.size() && flags[i] != 0; }

// The lookup's statement; its key values are SQL literals, quotes doubled.
CString LookupSql(const RowLookup& lookup, const std::vector<COleVariant>& values)
{
    // Each opening bracket is written by the piece before the name it encloses. Result fields A
    // and B with key K and the literal 7 give SELECT [A],[B] FROM [T] WHERE [K]=7.
    CString sql = "SELECT [";
    for (size_t i = 0; i < lookup.resultFields.size(); ++i) {
        if (i)
            sql += "],[";
        sql += lookup.resultFields[i];
    }
    sql += "]";
    sql += " FROM [" + lookup.table + "] WHERE [";
    for (size_t i = 0; i < lookup.keyFields.size(); ++i) {
        if (i)
            sql += " AND [";
        // A key without a valid column is compared with the literal of an empty value instead of
        // reading outside the row.
        const int column = i < lookup.keyColumns.size() ? lookup.keyColumns[i] : -1;
        const COleVariant none;
        const COleVariant& key = column >= 0 && size_t(column) < values.size() ? values[size_t(column)] : none;
        sql += lookup.keyFields[i] + "]=" + VariantToText(key, nullptr, nullptr, 1);
    }
    return sql;
}

// Each lookup in turn; the first that fails ends them without a message.
void RunLookups(const RecordRowLayout& layout, CDaoDatabase* database, std::vector<COleVariant>& values)
{
    if (!database)
        return;
    try {
        // The lookups share one list of values, so a later one can use as its key a column that an
        // earlier one has just filled.
        for (const RowLookup& lookup : layout.lookups) {
            CDaoRecordset found(database);
            found.Open(dbOpenDynaset, LookupSql(lookup, values), dbReadOnly);
            // Only the first row found is read. When none matches, the result columns keep what
            // ReadFieldValues left in them.
            for (size_t k = 0; !found.IsEOF() && k < lookup.resultFields.size() && k < lookup.resultColumns.size();
                 ++k) {
                const int column = lookup.resultColumns[k];
                if (column >= 0 && size_t(column) < values.size())
                    found.GetFieldValue(int(k), values[size_t(column)]);
            }
            found.Close();
        }
    } catch (CException* e) {
        // Swallowed here so that the record's own values still reach the cells; columns filled
        // before the failure keep their values.
        e->Delete();
    }
}

// The common values' text, made without a string: what a cell that is no
// union's and no long binary's takes as it is.
bool PlainValueText(const COleVariant& value, const CString& format, int fieldKind, const CUIntArray* descriptor,
                    char (&buffer)[kScientificChars], std::string_view& text)
{
    // On success text is a view that owns no characters, so it must be used while the buffer and
    // the value are still unchanged.
    return !descriptor && FieldKindToDaoType(fieldKind) != dbLongBinary &&
           PlainCellText(value, format.GetString(), buffer, text);
}

} // namespace

int CUnitArray::LoadFromRecord(CDaoRecordset* recordset, const RecordRowLayout& layout, CDaoDatabase* database,
                               const std::vector<CellStart>* starts)
{
    // Cleared first so that a failed read does not leave the previous record's fingerprint on a
    // reused block.
    m_shownRecord = 0;
    if (!starts) {
        m_shownRecord = ReadRowValues(recordset, layout, database);
        FillCells(layout);
        return 1;
    }
    // Only the reading is guarded here, since FillCellsRenewing renews the remaining cells itself
    // when it fails.
    try {
        m_shownRecord = ReadRowValues(recordset, layout, database);
    } catch (...) {
        RenewCells(*starts); // the row shows empty, as a block made for it would
        throw;
    }
    FillCellsRenewing(layout, *starts);
    return 1;
}

void CUnitArray::RenewCells(const std::vector<CellStart>& starts)
{
    // Cells beyond the end of starts keep their contents.
    const int cells = std::min(GetSize(), int(starts.size()));
    for (int c = 0; c < cells; ++c)
        if (CContentBlock* cell = GetCell(c))
            cell->Renew(starts[size_t(c)]);
}

bool CUnitArray::ShowsStoredRecord(CDaoRecordset* recordset, const RecordRowLayout& layout) const
{
    if (!m_shownRecord)
        return true;
    // Read into a list of its own, as layout.rowValues belongs to the row being loaded. Columns
    // that are not read are cleared here just as they were when the fingerprint was taken, so
    // lookup results play no part in the comparison.
    std::vector<COleVariant> stored;
    ReadFieldValues(recordset, layout, stored);
    return RecordFingerprint(stored) == m_shownRecord;
}

size_t CUnitArray::ReadRowValues(CDaoRecordset* recordset, const RecordRowLayout& layout, CDaoDatabase* database)
{
    ReadFieldValues(recordset, layout, layout.rowValues);
    // Taken before the lookups put other tables' values beside the record's.
    const size_t fingerprint = RecordFingerprint(layout.rowValues);
    if (!layout.lookups.empty())
        RunLookups(layout, database, layout.rowValues);
    return fingerprint;
}

void CUnitArray::ReadFieldValues(CDaoRecordset* recordset, const RecordRowLayout& layout,
                                 std::vector<COleVariant>& values)
{
    // Every row of every page comes here: the layout's lists are looked up
    // once for the row, not again after each call that reads or sets a value.
    const size_t columns = layout.columnKinds.size();
    // The list is reused from row to row, so a column that is not read has to be cleared below;
    // otherwise a lookup that finds nothing would leave the previous row's value showing.
    values.resize(columns);
    COleVariant* value = values.data();
    const int* read = layout.columnRead.data();
    const size_t reads = std::min(columns, layout.columnRead.size());
    int field = 0;
    for (size_t j = 0; j < columns; ++j) {
        // The field number advances on read columns only, in step with FieldIndexOf: columnRead
        // {1, 0, 1} puts fields 0 and 1 into columns 0 and 2.
        if (j < reads && read[j] != 0)
            recordset->GetFieldValue(field++, value[j]);
        else
            value[j].Clear();
    }
}

void CUnitArray::FillCells(const RecordRowLayout& layout)
{
    // Expects layout.rowValues to hold one value per column, as ReadFieldValues sizes it; the loop
    // indexes it unchecked.
    const size_t columns = layout.columnKinds.size();
    const COleVariant* value = layout.rowValues.data();
    const int* kinds = layout.columnKinds.data();
    const int* cells = layout.columnCells.data();
    const size_t placed = std::min(columns, layout.columnCells.size());
    for (size_t j = 0; j < columns; ++j) {
        const int cell = j < placed ? cells[j] : int(j);
        try {
            SetCellFromVariant(value[j], cell, layout.FormatOf(cell), kinds[j], layout.UnionOf(cell), layout);
        } catch (CDaoException* e) {
            e->Delete(); // one column's value does not stop the row
        }
    }
}

void CUnitArray::FillCellsRenewing(const RecordRowLayout& layout, const std::vector<CellStart>& starts)
{
    // Column j fills cell j (no union, every cell one column's): each cell
    // is renewed and filled in one step. Else all are renewed first, as a
    // union fills its members after that.
    const size_t columns = layout.columnKinds.size();
    // The loop below indexes cells and starts without checks. FillsCellsOneByOne guarantees as
    // many columns as cells, and the second test guarantees a start for each column.
    if (!layout.FillsCellsOneByOne(GetSize()) || starts.size() < columns) {
        RenewCells(starts);
        FillCells(layout);
        return;
    }
    // Every cell of every page comes here: the lists are walked by pointer.
    const COleVariant* value = layout.rowValues.data();
    const int* kinds = layout.columnKinds.data();
    const CellStart* start = starts.data();
    void* const* cells = GetData();
    const CString* formats = layout.cellFormats.data();
    const size_t formatted = std::min(columns, layout.cellFormats.size());
    static const CString none;
    char buffer[kScientificChars];
    std::string_view plain;
    // Declared outside the try so that the handler knows which cell the loop had reached.
    size_t j = 0;
    try {
        for (; j < columns; ++j) {
            auto* block = static_cast<CContentBlock*>(cells[j]);
            if (!block)
                continue;
            const CString& format = j < formatted ? formats[j] : none;
            // Text that needs no conversion is set together with the renewal; anything else is
            // renewed first and then takes the general path through SetCellFromVariant.
            if (PlainValueText(value[j], format, kinds[j], nullptr, buffer, plain)) {
                block->RenewWithText(start[j], plain);
                continue;
            }
            block->Renew(start[j]);
            try {
                SetCellFromVariant(value[j], int(j), format, kinds[j], nullptr, layout);
            } catch (CDaoException* e) {
                e->Delete(); // one column's value does not stop the row
            }
        }
    } catch (...) {
        // Starts at cell j itself, which may be untouched or half filled. Cells before it keep the
        // new record's values, and none is left showing the record the block held before.
        for (; j < columns; ++j) // the cells not filled show empty
            if (auto* block = static_cast<CContentBlock*>(cells[j]))
                block->Renew(start[j]);
        throw;
    }
}

CContentBlock* CUnitArray::SetCellFromVariant(const COleVariant& value, int cell, const CString& format,
                                              int fieldKind, const CUIntArray* descriptor,
                                              const RecordRowLayout& layout)
{
    // Answers null when the row has no such cell, otherwise the cell, even when it ends up empty.
    CContentBlock* block = GetCell(cell);
    if (!block)
        return nullptr;
    // The common values go into the cell without a string made for them.
    char buffer[kScientificChars];
    std::string_view plain;
    if (PlainValueText(value, format, fieldKind, descriptor, buffer, plain)) {
        block->SetTextChars(plain);
        return block;
    }
    // The value becomes either text or, when array is set, a byte array. The array is only read
    // here and not destroyed.
    SAFEARRAY* array = nullptr;
    CString text = VariantToCellText(value, format, &array);
    if (!array) {
        // A long binary field that delivered no bytes shows an empty cell, whatever text the
        // conversion made of its value.
        if (FieldKindToDaoType(fieldKind) == dbLongBinary)
            text.Empty();
        // A record without a value empties a union's members too.
        if (descriptor)
            SetUnionText(*descriptor, text, layout);
        else
            block->SetText(text);
        return block;
    }
    const BYTE* bytes = static_cast<const BYTE*>(array->pvData);
    const int length = int(SafeArrayByteCount(array));
    // The field kind decides how the bytes are understood. Formatted text that cannot be loaded
    // empties the cell, so that a reused cell does not keep older contents, and a kind not listed
    // shows the converted text.
    switch (fieldKind) {
    case kFieldFormattedText:
        if (!block->LoadFormattedValue(bytes, length))
            block->SetText(CString());
        break;
    case kFieldPicture:
    case kFieldDocument:
        block->SetContents(bytes, length);
        break;
    case kFieldOle:
    case kFieldMetafile:
        block->SetDataBuffer(bytes, length);
        break;
    default:
        block->SetText(text);
        break;
    }
    return block;
}

CString CUnitArray::ColumnText(int column, const RecordRowLayout& layout) const
{
    // A column without an entry in columnCells shows in the cell of its own number, the same rule
    // by which the cells are filled and written.
    const int cell = size_t(column) < layout.columnCells.size() ? layout.columnCells[size_t(column)] : column;
    if (const CUIntArray* descriptor = layout.UnionOf(cell))
        return GetUnionText(*descriptor, layout);
    return CellText(cell);
}

int CUnitArray::SaveToRecord(CDaoRecordset* recordset, const RecordRowLayout& layout)
{
    // DAO accepts field values only between Edit and Update. IsColumnChanged reads each field from
    // the edit buffer just before that field is set, so it still compares with the stored value.
    recordset->Edit();
    WriteFields(recordset, layout, kChangedColumns);
    recordset->Update();
    return 1;
}

// Tests run from cheap to costly: a union answers by its marks alone, an unmarked cell answers
// false without touching the record set, and only a marked plain cell has its field read and
// compared. Apart from those early answers the column must be a read one, since FieldIndexOf gives
// a field number for any column; TakesColumn and MarksOnlyStoredValues check that first.
bool CUnitArray::IsColumnChanged(size_t column, CDaoRecordset* recordset, const RecordRowLayout& layout) const
{
    const int cell = column < layout.columnCells.size() ? layout.columnCells[column] : int(column);
    if (const CUIntArray* descriptor = layout.UnionOf(cell))
        return IsUnionModified(*descriptor);
    const CContentBlock* block = GetCell(cell);
    if (!block || !block->IsModified())
        return false;
    const int kind = column < layout.columnKinds.size() ? layout.columnKinds[column] : kFieldText;
    if (FieldKindToDaoType(kind) == dbLongBinary)
        return true;
    // Typed back, picked again or filled with what it showed: the stored
    // value stays, with the decimals and the time its text leaves out.
    COleVariant stored;
    recordset->GetFieldValue(layout.FieldIndexOf(int(column)), stored);
    const CString& format = layout.FormatOf(cell);
    char buffer[kScientificChars];
    std::string_view plain;
    // The stored value goes through the same two conversions as in SetCellFromVariant, so equal
    // texts mean the cell shows what loading would show. If 3.14159 is displayed as 3.14 and 3.14
    // is typed again, the column counts as unchanged and the stored decimals survive. Changing one
    // conversion without the other would make untouched values look edited.
    if (PlainValueText(stored, format, kind, nullptr, buffer, plain))
        return block->GetText() != CString(plain);
    return block->GetText() != VariantToCellText(stored, format.GetString());
}

bool CUnitArray::MarksOnlyStoredValues(CDaoRecordset* recordset, const RecordRowLayout& layout) const
{
    // Notes the cells whose marks a read column has accounted for; the second loop looks for marks
    // on the others.
    std::vector<char> compared(size_t(GetSize()), 0);
    for (size_t j = 0; j < layout.columnKinds.size(); ++j) {
        const int cell = j < layout.columnCells.size() ? layout.columnCells[j] : int(j);
        // Skipped columns are not accounted for, so a marked cell of a union or of a lookup result
        // still makes the answer false below.
        if (!Flagged(layout.columnRead, j) || layout.UnionOf(cell) || cell < 0 || cell >= GetSize())
            continue;
        if (IsColumnChanged(j, recordset, layout))
            return false;
        // Reached only when the cell is unmarked or shows the stored value again.
        compared[size_t(cell)] = 1;
    }
    for (int c = 0; c < GetSize(); ++c)
        if (GetCell(c) && GetCell(c)->IsModified() && !compared[size_t(c)])
            return false;
    return true;
}

bool CUnitArray::TakesColumn(size_t column, CDaoRecordset* recordset, const RecordRowLayout& layout,
                             WrittenColumns which) const
{
    // Tested first because IsColumnChanged relies on the column being a field of the record set.
    // With kEveryColumn the record set is not read at all.
    if (!Flagged(layout.columnRead, column) || !Flagged(layout.columnWrite, column))
        return false;
    return which == kEveryColumn || IsColumnChanged(column, recordset, layout);
}

void CUnitArray::WriteFields(CDaoRecordset* recordset, const RecordRowLayout& layout, WrittenColumns which)
{
    for (size_t j = 0; j < layout.columnKinds.size(); ++j) {
        if (!TakesColumn(j, recordset, layout, which))
            continue;
        // Field numbers skip the columns that are not read, so the column number itself would
        // address the wrong field whenever a lookup column comes earlier.
        const int field = layout.FieldIndexOf(int(j));
        const int kind = layout.columnKinds[j];
        const short daoType = short(FieldKindToDaoType(kind));
        const int cell = j < layout.columnCells.size() ? layout.columnCells[j] : int(j);
        const CString defaultText = j < layout.defaultTexts.size() ? layout.defaultTexts[j] : CString();
        COleVariant value;
        BOOL converted = FALSE;
        if (const CUIntArray* descriptor = layout.UnionOf(cell)) {
            converted = TextToVariant(GetUnionText(*descriptor, layout), value, daoType, defaultText,
                                      layout.FormatOf(cell), FALSE, FALSE);
        } else if (CContentBlock* block = GetCell(cell)) {
            converted = block->TextToVariant(value, daoType, kind, defaultText, layout.FormatOf(cell));
        }
        // A text that does not convert, or converts to no value, is passed over without a report.
        // CheckFieldValues picks its columns through the same TakesColumn, so calling it first
        // with the same choice lets the user hear of a refused text.
        if (!converted || value.vt == VT_EMPTY)
            continue;
        // Null goes through its own call, so an emptied cell can clear the field; VT_EMPTY above
        // leaves the stored value standing.
        if (value.vt == VT_NULL)
            recordset->SetFieldValueNull(field);
        else
            recordset->SetFieldValue(field, value);
    }
}

int CUnitArray::CheckFieldValues(CDaoRecordset* recordset, const RecordRowLayout& layout, CString* message,
                                 WrittenColumns which)
{
    for (size_t j = 0; j < layout.columnKinds.size(); ++j) {
        if (!TakesColumn(j, recordset, layout, which))
            continue;
        const int cell = j < layout.columnCells.size() ? layout.columnCells[j] : int(j);
        CDaoFieldInfo info;
        recordset->GetFieldInfo(layout.FieldIndexOf(int(j)), info, AFX_DAO_PRIMARY_INFO);
        // An empty answer means the text is accepted. The first refused column in column order
        // ends the check, so one message names one field.
        const CString why = RefusalOfText(ColumnText(int(j), layout), short(FieldKindToDaoType(layout.columnKinds[j])),
                                          layout.FormatOf(cell), info.m_nScale);
        if (why.IsEmpty())
            continue;
        if (message)
            *message = NameFieldInRefusal(info.m_strName, why);
        return 0;
    }
    return 1;
}

int CUnitArray::CheckRequiredFields(CDaoRecordset* recordset, const RecordRowLayout& layout, CString* message)
{
    // Looks at every read and writable column, changed or not, since a required field can be empty
    // without anyone having touched its cell.
    for (size_t j = 0; j < layout.columnKinds.size(); ++j) {
        if (!Flagged(layout.columnRead, j) || !Flagged(layout.columnWrite, j))
            continue;
        CDaoFieldInfo info;
        // Whether a field is required belongs to DAO's secondary information; the primary level
        // would not fill it in.
        recordset->GetFieldInfo(layout.FieldIndexOf(int(j)), info, AFX_DAO_SECONDARY_INFO);
        // The database engine numbers such a field itself, so its empty cell in a new record is no
        // omission.
        const bool autoNumber = info.m_nType == dbLong && (info.m_lAttributes & dbAutoIncrField);
        // These types pass even when the field is required.
        if (info.m_nType == dbDate || info.m_nType == dbLongBinary || autoNumber)
            continue;
        // The required flag is tested first, so a union's text is put together only for fields
        // that need it.
        if (info.m_bRequired && ColumnText(int(j), layout).IsEmpty()) {
            if (message) {
                *message = LoadStringById(kIdsRequiredEmpty);
                // The message string carries a percent sign where the field's name belongs. A
                // caller that passes null still gets the 0.
                message->Replace("%", info.m_strName.GetString());
            }
            return 0;
        }
    }
    return 1;
}
