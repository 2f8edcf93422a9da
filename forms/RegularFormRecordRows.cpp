// Record rows in index order: the visible rows reloaded from the current
// record, moves by a number of records and to a row, and seeks in an index;
// the current field's name and cell references in texts.
#include "forms/RegularForm_p.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "forms/CaretGuard.h"
#include "forms/UpdateGuard.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/ScrollBar.h"
#include "units/FieldType.h"
#include "units/TextToVariant.h"
#include "units/Unit.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsNotFoundRefreshed = 637; // "本记录集中没有找到指定的记录。记录集已经被刷新。"
// DAO's Seek accepts at most 13 key values; SeekInIndex drops further ones.
constexpr int kMaxSeekKeys = 13;

} // namespace

// Puts the record the set stands on into the first row and reads on until the window is full or
// the records end, then returns to where it began. The result is 0 without a record set, without
// rows or after an exception.
int CRegularForm::ReloadVisibleRows()
{
    if (!rd->m_pRecordset)
        return 0;
    RowBlocks spare;
    // The old rows move to spare, which is handed to MakeRecordBlock for each new row.
    TakeRowBlocks(&spare);
    COleVariant bookmark;
    // A bookmark can be taken only on a record; at BOF or EOF there is no place to return to.
    const bool marked = !rd->m_pRecordset->IsBOF() && !rd->m_pRecordset->IsEOF();
    if (marked)
        bookmark = rd->m_pRecordset->GetBookmark();
    NewCellLooks looks;
    const RecordRowLayout layout = MakeRowLayout();
    CDaoDatabase* database = rd->m_pProjectDb ? &rd->m_pProjectDb->GetDaoDatabase() : nullptr;
    int result = 1;
    try {
        for (int i = 0; i < rd->m_nVisibleRows; ++i) {
            if (rd->m_pRecordset->IsEOF()) {
                // With no record at all one block is still made, so that the list is not empty
                // when the current row is placed.
                if (i == 0)
                    MakeRecordBlock(&spare, &looks);
                break;
            }
            const NewCellLooks* renew = nullptr;
            CUnitArray* block = MakeRecordBlock(&spare, &looks, &renew);
            block->LoadFromRecord(rd->m_pRecordset, layout, database, renew);
            ClearRowMarks(block);
            CString message;
            // A refused row ends the loading and makes the first row current. The result stays 1,
            // as no exception occurred.
            if (!AcceptLoadedRow(i, message)) {
                rd->m_rows.Cur().row = 0;
                break;
            }
            RecalcReadRow(block);
            rd->m_pRecordset->MoveNext();
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        result = 0;
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        result = 0;
    } catch (CException* e) {
        e->Delete();
        result = 0;
    }
    // The loop has moved the set on by up to a window of records. GoToRow and MoveRows count on
    // finding it where it was before the load.
    if (marked)
        rd->m_pRecordset->SetBookmark(bookmark);
    if (rd->m_rows.List()->IsEmpty())
        return 0;
    // Append rows are counted only if records can be added at all.
    PlaceCurrentAfterLoad(!result, CanAddRecords() ? rd->m_nAppendRows : 0);
    InvalidateLogical(GetRecordAreaOuterBounds());
    return result;
}

// The number of record rows loaded (the blocks, not their further rows).
static int LoadedRecordRows(const CPtrList* rows) { return rows ? int(rows->GetCount()) : 0; }

int CRegularForm::MoveRows(int delta)
{
    if (!rd->m_pRecordset)
        return 0;
    // Edits belong to the record the set stands on, so they are saved before it moves. A row that
    // cannot be saved holds the form in place, and the result is 1 then too.
    if (!SaveRecord())
        return 1;
    try {
        rd->m_pRecordset->Move(delta);
    } catch (CException* e) {
        e->Delete();
    }
    // A move past either end is pulled back to the nearest record: on the ninth of ten records,
    // Move(5) ends at EOF and MoveLast goes to the tenth. With both flags set the set is empty and
    // neither call is made.
    if (rd->m_pRecordset->IsEOF() && !rd->m_pRecordset->IsBOF())
        rd->m_pRecordset->MoveLast();
    else if (rd->m_pRecordset->IsBOF() && !rd->m_pRecordset->IsEOF())
        rd->m_pRecordset->MoveFirst();
    CUpdateGuard update(this);
    CCaretGuard caret(GetViewWnd());
    const int result = ReloadVisibleRows();
    // The record set stands on the current row's record, as GoToRow expects.
    const int loaded = std::min(rd->m_nVisibleRows, LoadedRecordRows(rd->m_rows.List()));
    // Near the end fewer rows may load than before: with 3 rows loaded and current row 5 the
    // result is row 2. With none loaded it is 0.
    const int row = std::clamp(rd->m_rows.Cur().row, 0, std::max(0, loaded - 1));
    if (row > 0)
        rd->m_pRecordset->Move(row);
    ActivateLoadedCell(row, rd->m_nCurCol, 1);
    return result;
}

// The record set must stand on the current row's record, since the move is relative: from row 2 to
// row 5 it is Move(3). The row may lie above or below the window.
int CRegularForm::GoToRow(int row, int column)
{
    if (!rd->m_pRecordset)
        return 0;
    // Moving within one row keeps its edits unsaved; only a change of row saves them.
    if (row != rd->m_rows.Cur().row && !SaveRecord())
        return 0;
    if (column != rd->m_nCurCol && RefusesToLeaveCell())
        return 0;
    try {
        rd->m_pRecordset->Move(row - rd->m_rows.Cur().row);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return 0;
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        return 0;
    }
    rd->m_nCurCol = std::clamp(column, 0, std::max(0, GetColumnCount() - 1));
    // The move ran off the records. These two do the loading themselves, so nothing below may
    // follow them.
    if (rd->m_pRecordset->IsBOF())
        return MoveFirstRecord(1, 1, 1);
    if (rd->m_pRecordset->IsEOF())
        return MoveLastRecord(1, 1);
    CUpdateGuard update(this);
    CCaretGuard caret(GetViewWnd());
    if (row >= rd->m_nVisibleRows || row >= LoadedRecordRows(rd->m_rows.List())) {
        // Past the window: the rows are loaded again with the record at the
        // same place in the next window.
        const int place = row % std::max(1, rd->m_nVisibleRows);
        rd->m_pRecordset->Move(-place);
        if (rd->m_pRecordset->IsBOF())
            rd->m_pRecordset->MoveFirst();
        ReloadVisibleRows();
        rd->m_pRecordset->Move(place);
        ActivateLoadedCell(place, rd->m_nCurCol, 1);
    } else if (row < 0) {
        // The wanted record lies above the window and becomes its first row.
        ReloadVisibleRows();
        ActivateLoadedCell(0, rd->m_nCurCol, 1);
    } else {
        ActivateCell(row, rd->m_nCurCol, kFinishOldCell);
    }
    return 1;
}

// Keys, kinds and formats are paired by index; a key without a kind is read as text, one without a
// format gets an empty format. The result is 1 only if a record was found.
int CRegularForm::SeekInIndex(const CString& index, const CStringArray& keys, const std::vector<int>& kinds,
                              const CStringArray& formats, const CString& comparison)
{
    if (!IsTableType() || !SaveRecord())
        return 0;
    if (keys.GetSize() < 1)
        return 0;
    try {
        CString op = comparison;
        op.Trim();
        std::vector<COleVariant> values(size_t(std::min<int>(keys.GetSize(), kMaxSeekKeys)));
        for (size_t i = 0; i < values.size(); ++i) {
            const int kind = i < kinds.size() ? kinds[i] : kFieldText;
            const CString format = int(i) < formats.GetSize() ? formats[int(i)] : CString();
            TextToVariant(keys[int(i)], values[i], short(FieldKindToDaoType(kind)), CString(), format, FALSE,
                          FALSE);
        }
        // Seek works on a table-type record set with a current index, so the index is set first.
        rd->m_pRecordset->SetCurrentIndex(index);
        if (rd->m_pRecordset->Seek(op, values.data(), WORD(values.size()))) {
            // Rows now follow the index, where the record bar's positions do not apply; hence it
            // is disabled.
            rd->m_bIndexOrder = 1;
            if (CScrollBar* bar = GetRecordBar(); bar && bar->GetSafeHwnd())
                bar->EnableWindow(FALSE);
            CUpdateGuard update(this);
            CCaretGuard caret(GetViewWnd());
            // The found record becomes the first row of the reloaded window.
            rd->m_rows.Cur().row = 0;
            ReloadVisibleRows();
            ActivateLoadedCell(0, rd->m_nCurCol, 1);
            return 1;
        }
        // After a failed Seek DAO leaves the current record undefined, so the form is refreshed
        // before anything uses the position.
        Refresh();
        CMsgBatch::AddStringId(kIdsNotFoundRefreshed);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
    }
    return 0;
}

CString CRegularForm::GetCurrentFieldName()
{
    // A column beyond the map or without a field gives an empty name; otherwise "Orders.Code"
    // gives "Code".
    const int field = rd->m_nCurCol < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(rd->m_nCurCol)] : -1;
    if (field < 0 || !rd->m_pFieldNames)
        return CString();
    const CString& name = rd->m_pFieldNames->GetAt(field);
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : name;
}

CString CRegularForm::SubstituteCellRefs(const CString& text)
{
    // The cell numbers of "[n]" and "{n}" belong to the forms built over
    // others; a form on its own keeps the text as it is.
    return text;
}

CString CRegularForm::ExpandFieldReferences(CString text) { return SubstituteCellRefs(text); }

int CRegularForm::GetCurrentRowHeight() const
{
    // Just a row at offset 0 with its own block has a height of its own; other rows take the
    // form's.
    if (rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block)
        return BlockAt(rd->m_rows.Cur().block)->GetHeight();
    return rd->m_nRowHeight;
}

int CRegularForm::FindTextInTable(const CString& text, int forward, int fromCurrent)
{
    return FindTextInCells(text, forward, fromCurrent, -1);
}

int CRegularForm::FindTextInColumn(const CString& text, int forward, int fromCurrent)
{
    return FindTextInCells(text, forward, fromCurrent, rd->m_nCurCol);
}

// Searches the active unit first if asked to, then the cells in reading order from the current
// one. The search does not wrap round at the end. An onlyColumn below 0 takes all columns.
int CRegularForm::FindTextInCells(const CString& text, int forward, int fromCurrent, int onlyColumn)
{
    if (text.IsEmpty() || !rd->m_rows.List())
        return 0;
    // A further match in the same cell comes before any move to another cell.
    if (fromCurrent && d->m_pActiveUnit && d->m_pActiveUnit->GetContent() &&
        d->m_pActiveUnit->FindText(d->m_pDC, text, forward, TRUE))
        return 1;
    // The cells in reading order: rows without a block of their own have none.
    struct Place {
        int row;
        int column;
        CUnitArray* block;
    };
    std::vector<Place> places;
    int row = 0;
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;) {
        auto* block = static_cast<CUnitArray*>(rd->m_rows.List()->GetNext(p));
        for (int c = 0; c < GetColumnCount(); ++c)
            if (onlyColumn < 0 || c == onlyColumn)
                places.push_back({row, c, block});
        // Row numbers count spans, not blocks: blocks spanning 1, 3 and 1 rows start at rows 0, 1
        // and 4.
        row += block->GetRowSpan();
    }
    const int count = int(places.size());
    int at = forward ? 0 : count - 1;
    if (fromCurrent) {
        for (int i = 0; i < count; ++i)
            if (places[size_t(i)].row == rd->m_rows.Cur().row && places[size_t(i)].column == rd->m_nCurCol)
                at = forward ? i + 1 : i - 1;
    }
    for (; at >= 0 && at < count; at += forward ? 1 : -1) {
        const Place& place = places[size_t(at)];
        const CContentBlock* cell = place.block->GetCell(place.column);
        // The stored text is tested first, so that cells without a match are not activated one
        // after another.
        if (!cell || cell->GetText().Find(text) < 0)
            continue;
        MoveToCell(place.row, place.column, kFinishOldCell | kClearSelection);
        if (rd->m_rows.Cur().row != place.row || rd->m_nCurCol != place.column)
            return 0; // the cell could not be left
        // If the unit does not find the text after all, the walk goes on from this cell.
        if (d->m_pActiveUnit && d->m_pActiveUnit->FindText(d->m_pDC, text, forward, FALSE))
            return 1;
    }
    return 0;
}

// locked reports only what the column and the type check forbid. A right of 1 or a read-only unit
// also makes the result 0 but leaves locked at 0.
int CRegularForm::CanEditCell(int row, int column, int* locked) const
{
    (void)row;
    const int kept = !IsColumnEnabled(column) || rd->m_nTypeCheck == 32;
    if (locked)
        *locked = kept;
    const CUnit* unit = GetColumnUnit(column);
    return !kept && rd->m_nUserRight != 1 && !(unit && unit->IsReadOnly());
}

// Names, captions and kinds grow in step, and what the arrays held before stays. A failure gives 0
// but keeps the entries added up to then.
int CRegularForm::GetSourceFields(CStringArray& names, CStringArray& captions, std::vector<int>& kinds)
{
    if (!rd->m_pRecordset)
        return 0;
    try {
        for (int i = 0; i < rd->m_pRecordset->GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            // The source table and field are filled in only when the secondary information is
            // asked for.
            rd->m_pRecordset->GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
            // A calculated field has no source table or field, so there is nothing to name it by.
            if (info.m_strSourceTable.IsEmpty() || info.m_strSourceField.IsEmpty())
                continue;
            names.Add(info.m_strSourceTable + "." + info.m_strSourceField);
            kinds.push_back(DaoTypeToFieldKind(info.m_nType));
            captions.Add(info.m_strName);
        }
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return 1;
}
