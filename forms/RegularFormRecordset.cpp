// Opening a regular form's record set: the per-field DAO types, defaults and
// required flags, the check of the columns' units against the field types,
// and the record count (RegularFormCount.cpp).
#include "forms/LookupRule.h"
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "forms/CaretGuard.h"
#include "forms/UpdateGuard.h"
#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "units/FieldType.h"
#include "units/MaxLengthTextUnit.h"
#include "units/Unit.h"

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kIdsNoMemory = 235;      // "内存空间不够！"
constexpr UINT kIdsUnknownError = 154;  // "未知异常！"
constexpr UINT kIdsSameField = 527;     // two units point at one field
constexpr LONG kErrNoCurrentRecord = 3021;
constexpr LONG kErrItemNotFound = 3265;

// Gives 0 when the exception carries no error information, which matches neither code compared
// against it, so such errors take the general path.
LONG DaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

} // namespace

CWnd* CRegularForm::GetViewWnd() const
{
    return d->m_pView ? d->m_pView->GetFormWnd() : nullptr;
}

// The row height is raised to at least 1 so the division cannot fail, and a partly visible last
// row is not counted. An area of 100 with rows of 30 gives 3; an area of 10 still gives 1.
int CRegularForm::ComputeVisibleRows() const
{
    const int height = std::max(1, rd->m_nRowHeight);
    return std::max(1, rd->m_nAreaHeight / height);
}

// Leaves a state of one row that is itself the append row, so row count minus append rows gives
// zero records. The verdict in m_nTypeCheck is not touched.
void CRegularForm::ResetRecordState(int dropTypes)
{
    rd->m_nRowCount = 1;
    rd->m_bCountPending = 0;
    rd->m_nCurRecord = 0;
    rd->m_nTopRecord = 0;
    rd->m_nAppendRows = 1;
    rd->m_bRecordRows = 1;
    rd->m_nScrollRecord = -1;
    rd->m_bIndexOrder = 0;
    if (dropTypes) {
        // rsPrepareColsType returns early while a list exists, so the types of a new record set
        // are read only once the old list is gone.
        delete rd->m_pFieldTypes;
        rd->m_pFieldTypes = nullptr;
    }
}

// The number set is that of the rows after the block's first one: 0 leaves a block of a single
// row.
void CRegularForm::SetLastBlockRowCount(int rows)
{
    if (rd->m_rows.List() && !rd->m_rows.List()->IsEmpty())
        static_cast<CUnitArray*>(rd->m_rows.List()->GetTail())->SetFurtherRows(rows);
}

RecordRowLayout CRegularForm::MakeRowLayout() const
{
    RecordRowLayout layout;
    FillRowLayout(layout);
    return layout;
}

void CRegularForm::FillRowLayout(RecordRowLayout& layout) const
{
    // Refilled for every page loaded: the lists keep their room.
    const size_t fields = size_t(std::max(0, GetFieldCount()));
    const size_t columns = size_t(std::max(0, GetColumnCount()));
    // These four lists run parallel, one entry per field, and are filled by push_back, so they
    // must be emptied first. The text lists below are resized instead, since each of their entries
    // is assigned.
    for (auto* list : {&layout.columnKinds, &layout.columnCells, &layout.columnRead, &layout.columnWrite}) {
        list->clear();
        list->reserve(fields);
    }
    layout.defaultTexts.resize(fields);
    layout.cellFormats.resize(columns);
    layout.cellUnions.clear();
    layout.cellUnions.reserve(columns);
    layout.optionTexts.resize(columns);
    for (int j = 0; j < GetFieldCount(); ++j) {
        layout.columnKinds.push_back(rd->m_aFieldKinds[size_t(j)]);
        layout.columnCells.push_back(rd->m_aFieldColumns[size_t(j)]);
        layout.columnRead.push_back(IsFieldPresent(j));
        layout.columnWrite.push_back(IsFieldPresent(j) && IsFieldEditable(j));
        // The defaults may be missing, as ReadSourceFieldInfo empties them when it fails; an empty
        // text then stands in.
        layout.defaultTexts[size_t(j)] = j < rd->m_aDefaultValues.GetSize() ? rd->m_aDefaultValues[j] : CString();
    }
    for (int c = 0; c < GetColumnCount(); ++c) {
        layout.cellFormats[size_t(c)] = GetColumnFormat(c);
        // The layout gets a bare pointer and does not own the union: it stays good only as long as
        // m_aColumnUnions holds the object.
        layout.cellUnions.push_back(size_t(c) < rd->m_aColumnUnions.size() ? rd->m_aColumnUnions[size_t(c)].get()
                                                                      : nullptr);
        layout.optionTexts[size_t(c)] = c < rd->m_aCheckedValues.GetSize() ? rd->m_aCheckedValues[c] : CString();
    }
    layout.lookups.clear();
    for (const auto& rule : rd->m_aLookupRules) {
        RowLookup lookup;
        lookup.table = rule->m_strTable;
        // A key pair needs both its name and its column, so the shorter list ends the loop.
        for (int i = 0; i < rule->m_aKeyNames.GetSize() && i < rule->m_aKeyFieldIndexes.GetSize(); ++i) {
            lookup.keyFields.push_back(rule->m_aKeyNames[i]);
            lookup.keyColumns.push_back(int(rule->m_aKeyFieldIndexes[i]));
        }
        for (int i = 0; i < rule->m_aFieldNames.GetSize(); ++i) {
            lookup.resultFields.push_back(rule->m_aFieldNames[i]);
            lookup.resultColumns.push_back(int(rule->m_aFieldIndexes[i]));
        }
        layout.lookups.push_back(std::move(lookup));
    }
}

// Replaces the record set in the slot and returns the new one, or null. The flag behind failed is
// raised only when opening returns null; a refused type check or an exception shows just in the
// null result and the batched messages. An empty sql closes the old set and leaves one empty row
// block.
CDaoRecordset* CRegularForm::OpenRecordsetBySql(const CString& sql, CContentBlock* block, const CString& source,
                                                int unused, int* failed, int move, CPtrArray* oldRecordsets,
                                                int ignoreTypes)
{
    (void)unused;
    if (!rd->m_pProjectDb)
        return nullptr;
    CUpdateGuard update(this);
    CCaretGuard caret(GetViewWnd());
    if (failed)
        *failed = 0;
    // The slot: the content block's when one is given, else the form's own.
    auto slot = [&]() { return block ? block->GetRecordset() : rd->m_pRecordset; };
    auto setSlot = [&](CDaoRecordset* rs) {
        if (block)
            block->SetRecordset(rs);
        else
            rd->m_pRecordset = rs;
    };
    // The pointers are cleared before the delete, so neither the block nor the form is left
    // holding a dead record set.
    auto dropSlot = [&]() {
        CDaoRecordset* rs = slot();
        if (block)
            block->TakeRecordset();
        rd->m_pRecordset = nullptr;
        delete rs;
    };
    // A record set a content block holds stays that block's.
    if (!block && rd->m_pRecordsetBlock)
        rd->m_pRecordset = nullptr;
    try {
        if (CDaoRecordset* old = slot()) {
            if (block)
                block->TakeRecordset();
            // With a list given, the old record set stays alive and passes to the caller, who has
            // to delete it.
            if (oldRecordsets)
                oldRecordsets->Add(old);
            else
                delete old;
        }
        rd->m_pRecordset = nullptr;
        // Remembered for the next call: when that one comes without a block, the test above
        // forgets the pointer instead of deleting a set the block holds.
        rd->m_pRecordsetBlock = block;
        rd->m_nVisibleRows = ComputeVisibleRows();
        if (!sql.IsEmpty()) {
            ResetRecordState(1);
            // A table opening needs one table for all present fields. Fields from two tables give
            // an empty name, and the sql is opened as a dynaset instead. The sort order is passed
            // on only in the dynaset case.
            const CString table = rd->m_nOpenType == dbOpenTable ? SingleTableName() : CString();
            const int options = GetRecordsetOptions();
            CDaoRecordset* rs =
                table.IsEmpty()
                    ? rd->m_pProjectDb->OpenRecordset(dbOpenDynaset, sql, options,
                                                  rd->m_strSort.IsEmpty() ? nullptr : rd->m_strSort.GetString(), nullptr)
                    : rd->m_pProjectDb->OpenRecordset(dbOpenTable, table, options, nullptr, nullptr);
            setSlot(rs);
            if (!rs) {
                if (failed)
                    *failed = 1;
            } else {
                // The helpers below read the record set through rd, so it has to point at the new
                // one even when a content block holds it.
                rd->m_pRecordset = rs;
                // Said once, as the form first opens, before anything is typed.
                const bool first = rd->m_nTypeCheck == 0;
                // The check stands first in the condition, so it runs even with ignoreTypes set:
                // its message and the locking of the columns still happen, and only the closing of
                // the record set is avoided.
                if (CheckFieldTypes(547, 546) || ignoreTypes) {
                    if (first && !rs->GetReadOnlyReason().IsEmpty())
                        CMsgBatch::AddText(rs->GetReadOnlyReason());
                    CountServerTextsByCharacters();
                    ReadSourceFieldInfo();
                    rd->m_strRecordSource = source;
                    PrepareAutoFillRules();
                    rsPrepareColsType();
                    CountRecords(move, 0, 1);
                } else {
                    // The refused record set is closed here, and the empty slot then leads to
                    // ClearToOneEmptyBlock below.
                    dropSlot();
                }
            }
        }
        if (sql.IsEmpty() || !slot())
            ClearToOneEmptyBlock();
    } catch (CDaoException* e) {
        // An empty result is no failure: the record set stays open in its slot and is returned,
        // with the last block cut to a single row.
        if (DaoCode(e) == kErrNoCurrentRecord) {
            SetLastBlockRowCount(0);
        } else {
            CMsgBatch::AddDaoError(e);
            dropSlot();
        }
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        dropSlot();
        e->Delete();
    } catch (CException* e) {
        CMsgBatch::AddStringId(kIdsUnknownError);
        dropSlot();
        e->Delete();
    }
    // The block gets its own copy of the position and counters. The values are matched by order,
    // and the current row comes last, after the column. With 11 rows of which 1 is for appending,
    // the record count saved is 10.
    if (block)
        block->SavePosition(SavedRowPosition{rd->m_rows.Top().block, rd->m_rows.Top().row, rd->m_rows.Top().offset,
                                             rd->m_rows.Cur().block, rd->m_rows.Cur().offset, rd->m_nCurCol, rd->m_rows.Cur().row},
                            SavedRecordCounters{rd->m_nRowCount, rd->m_nRowCount - rd->m_nAppendRows, rd->m_nCurRecord, rd->m_nTopRecord});
    // Brings the form's pointer in line with the slot on every path that gets here, including the
    // ones through a catch.
    rd->m_pRecordset = slot();
    return rd->m_pRecordset;
}

BOOL CRegularForm::ReadsTableItself(const CZarnDoc& doc, const CViewRequest& request)
{
    // A condition cannot narrow the table itself: such a request stays a query.
    return request.m_strBrowseSql.IsEmpty() && request.m_strCondition.IsEmpty() && doc.HasNoDatabase();
}

// A server counts its text fields' lengths in characters: the cells over
// them do too, or a Chinese text would stop at half its length.
void CRegularForm::CountServerTextsByCharacters()
{
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int field = c < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(c)] : -1;
        // A column without a field, or with a field that is absent, ends up at -1 and is passed
        // over.
        const int index = field >= 0 && IsFieldPresent(field) ? GetFieldToRecordset(field) : -1;
        if (index < 0)
            continue;
        CDaoFieldInfo info;
        // Nothing is caught here: an exception goes up to OpenRecordsetBySql, which drops the
        // record set.
        rd->m_pRecordset->GetFieldInfo(index, info, AFX_DAO_PRIMARY_INFO);
        if (!info.m_bLengthInCharacters)
            continue;
        // A column can have a unit in either array. The cast gives null for other kinds of unit
        // and for empty entries, which are left alone.
        for (const CPtrArray* units : {&rd->m_aEditUnits, &rd->m_aEditUnits2})
            if (c < units->GetSize())
                if (auto* unit = dynamic_cast<CMaxLengthTextUnit*>(static_cast<CUnit*>(units->GetAt(c))))
                    unit->SetCountsCharacters(1);
    }
}

int CRegularForm::GetRecordsetOptions() const
{
    // User right 1 opens read-only whatever the form asks for. Otherwise the deny-write bit is the
    // one option let through, and other bits of m_nOpenOptions are masked off.
    return rd->m_nUserRight == 1 ? dbReadOnly : rd->m_nOpenOptions & dbDenyWrite;
}

// Takes the text before the first dot of each present field name. "Orders.Id" and "Orders.Name"
// give "Orders"; a second table, a name without a dot or one starting with a dot gives an empty
// string, as does a form with no present field.
CString CRegularForm::SingleTableName() const
{
    CString table;
    for (int j = 0; j < GetFieldCount(); ++j) {
        const CString& name = rd->m_pFieldNames->GetAt(j);
        const int dot = name.Find('.');
        const CString part = dot > 0 ? name.Left(dot) : CString();
        if (!IsFieldPresent(j))
            continue;
        if (part.IsEmpty() || (!table.IsEmpty() && part != table))
            return CString();
        table = part;
    }
    return table;
}

void CRegularForm::ClearToOneEmptyBlock()
{
    // The units let go of the cells of the blocks going.
    for (CUnit* unit : {d->m_pActiveUnit, rd->m_pSavedUnit})
        if (unit)
            unit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    // Blocks go from the head, so the one that survives is the old tail.
    while (rd->m_rows.List()->GetCount() > 1)
        delete static_cast<CUnitArray*>(rd->m_rows.List()->RemoveHead());
    if (rd->m_rows.List()->IsEmpty())
        GetFirstRowBlock();
    static_cast<CUnitArray*>(rd->m_rows.List()->GetHead())->ClearCells(1);
    ResetRecordState(1);
    SetLastBlockRowCount(0);
    // Both positions may still point at deleted blocks, so they are set again before a cell is
    // activated.
    rd->m_rows.Top() = RowPosition{rd->m_rows.List()->GetHeadPosition(), 0, 0};
    rd->m_rows.Cur() = RowPosition{rd->m_rows.List()->GetHeadPosition(), 0, 0};
    ActivateLoadedCell(0, rd->m_nCurCol, 1);
    InvalidateLogical(GetRecordAreaOuterBounds());
}

// Builds one type per form field, present or not, so the list can be indexed by form field.
// Returns FALSE without a record set or after an error, and leaves an existing list as it is.
int CRegularForm::rsPrepareColsType()
{
    if (!rd->m_pRecordset)
        return FALSE;
    if (rd->m_pFieldTypes)
        return TRUE;
    auto types = std::make_unique<std::vector<short>>();
    types->reserve(size_t(std::max(0, GetFieldCount())));
    try {
        // Counts only the present fields, because absent ones take no place in the record set. If
        // field 1 of 0, 1, 2 is absent, field 2 is read at index 1.
        int index = 0;
        for (int j = 0; j < GetFieldCount(); ++j) {
            if (!IsFieldPresent(j)) {
                types->push_back(short(FieldKindToDaoType(rd->m_aFieldKinds[size_t(j)])));
                continue;
            }
            const short type = rd->m_pRecordset->GetFieldType(index);
            const LONG attributes = rd->m_pRecordset->GetFieldAttributes(index++);
            types->push_back(type);
            // The database fills an auto-increment field itself, so its column is locked and the
            // field marked as not editable.
            if (type == dbLong && (attributes & dbAutoIncrField)) {
                SetColumnReadOnly(rd->m_aFieldColumns[size_t(j)], 1);
                rd->m_aFieldEditable[size_t(j)] = 0;
            }
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        if (DaoCode(e) == kErrItemNotFound)
            CMsgBatch::AddDetail(LoadStringById(kIdsSameField));
        e->Delete();
        return FALSE;
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        return FALSE;
    }
    // Handed over only once complete. On an error the unique_ptr frees the partial list and
    // m_pFieldTypes stays null.
    rd->m_pFieldTypes = types.release();
    return TRUE;
}

// The verdict is kept in m_nTypeCheck: 0 is not yet checked, 16 accepted, 32 refused. Later
// openings reuse it without looking at the fields. A call without a record set fails but stores no
// verdict.
int CRegularForm::CheckFieldTypes(UINT titleId, UINT textId)
{
    if (rd->m_nTypeCheck != 0)
        return rd->m_nTypeCheck != 32;
    if (!rd->m_pRecordset)
        return FALSE;
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int field = c < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(c)] : -1;
        if (field < 0 || !IsFieldPresent(field))
            continue;
        // An empty map means that form fields and record set fields share the same numbering.
        const int index = rd->m_aFieldToRecordset.empty() ? field : GetFieldToRecordset(field);
        CDaoFieldInfo info;
        rd->m_pRecordset->GetFieldInfo(index, info, AFX_DAO_PRIMARY_INFO);
        CUnit* unit = GetColumnUnit(c);
        // A column without a unit has nothing to object with and passes.
        if (!unit || ColumnAcceptsFieldType(c, unit, info.m_nType))
            continue;
        // The first mismatch decides: it is the one field named in the message, and all columns
        // become read-only, not just the one at fault.
        rd->m_nTypeCheck = 32;
        CMsgBatch::AddStringId(titleId);
        CString text = LoadStringById(textId);
        text.Replace("%", rd->m_pFieldNames->GetAt(field));
        CMsgBatch::AddDetail(text);
        for (int k = 0; k < GetColumnCount(); ++k)
            SetColumnReadOnly(k, 1);
        return FALSE;
    }
    rd->m_nTypeCheck = 16;
    return TRUE;
}

int CRegularForm::ColumnAcceptsFieldType(int column, CUnit* unit, short daoType)
{
    (void)column;
    return unit->IsFieldTypeSupported(daoType);
}

// Fills two lists parallel to the form's fields, with an empty default and no required flag for
// absent ones. The caller ignores the result, so a failure here does not stop the opening.
int CRegularForm::ReadSourceFieldInfo()
{
    rd->m_aDefaultValues.RemoveAll();
    rd->m_aRequired.clear();
    if (!rd->m_pRecordset)
        return FALSE;
    try {
        int index = 0;
        for (int j = 0; j < GetFieldCount(); ++j) {
            if (!IsFieldPresent(j)) {
                rd->m_aDefaultValues.Add(CString());
                rd->m_aRequired.push_back(0);
                continue;
            }
            rd->m_aDefaultValues.Add(rd->m_pRecordset->GetFieldDefaultValue(index));
            // The index moves on only here, after both the default and the flag of the same field
            // have been read.
            rd->m_aRequired.push_back(rd->m_pRecordset->IsFieldRequired(index++) ? 1 : 0);
        }
    } catch (CException* e) {
        // Other errors pass without a message. Both lists are emptied below, so a half-filled one
        // is never used.
        if (dynamic_cast<CMemoryException*>(e))
            CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        rd->m_aDefaultValues.RemoveAll();
        rd->m_aRequired.clear();
        return FALSE;
    }
    return TRUE;
}
