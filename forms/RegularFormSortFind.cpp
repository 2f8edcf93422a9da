// Sorting the record set by a column or a typed sort, finding a record by a
// value of the current column, by a condition or by a text its fields hold,
// and filling cells of the current row from related main tables. A typed
// value reaches the SQL only as a literal of its field's kind: text that is
// no value of the kind is refused, never pasted into the statement.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "forms/CaretGuard.h"
#include "forms/SqlLiterals.h"
#include "forms/UpdateGuard.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/JetLiteral.h"
#include "units/FieldType.h"
#include "units/Unit.h"

#include <algorithm>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsNotFoundAfter = 464;    // between the current and the last record
constexpr UINT kIdsNoRecordset = 482;      // "尚未打开记录集。"
constexpr UINT kIdsTableTypeFind = 489;    // a table-type set is searched through its index
constexpr UINT kIdsCannotFind = 498;       // "不能查找指定的记录。"
constexpr UINT kIdsConditionLine = 510;    // "本次查找条件: "
constexpr UINT kIdsNotFieldColumn = 517;
constexpr UINT kIdsFilledColumn = 518;
constexpr UINT kIdsBlobColumn = 534;
constexpr UINT kIdsNotFoundBefore = 564;   // between the current and the first record
constexpr UINT kIdsNotFound = 565;

// Sorting through m_strSort and the Find calls work on dynasets and snapshots, not on table-type
// record sets, which DAO orders and searches by an index. A null or closed set gives false before
// its type is asked for.
bool IsOpenDynamic(CDaoRecordset* rs)
{
    return rs && rs->IsOpen() && (rs->GetType() == dbOpenDynaset || rs->GetType() == dbOpenSnapshot);
}

bool IsLongBinaryKind(int kind) { return FieldKindToDaoType(kind) == dbLongBinary; }

// The message follows the search direction; a find from the first or the last record gets the
// general text.
UINT NotFoundText(LONG direction)
{
    if (direction == AFX_DAO_NEXT)
        return kIdsNotFoundAfter;
    if (direction == AFX_DAO_PREV)
        return kIdsNotFoundBefore;
    return kIdsNotFound;
}

// A text pattern of a find: Jet's LIKE wildcards beside other characters. A
// text of wildcards alone would match any record; it is looked for as it is.
bool IsPattern(const CString& text)
{
    constexpr char kWildcards[] = "*?#";
    bool wildcard = false, other = false;
    for (int i = 0; i < text.GetLength(); ++i)
        (std::strchr(kWildcards, text[i]) ? wildcard : other) = true;
    return wildcard && other;
}

} // namespace

// ---- sorting -------------------------------------------------------------------------

CString CRegularForm::GetSortFieldName()
{
    const int field = rd->m_nCurCol < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(rd->m_nCurCol)] : -1;
    if (field < 0 || !rd->m_pFieldNames || field >= rd->m_pFieldNames->GetSize())
        return CString();
    return BracketQualifiedName(rd->m_pFieldNames->GetAt(field));
}

int CRegularForm::CanSortByColumn()
{
    if (!rd->m_pRecordset)
        return 0;
    const int field = rd->m_nCurCol < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(rd->m_nCurCol)] : -1;
    // IsFieldPresent must be asked first, because the field number then serves as an index into
    // the kinds. Long binary fields are refused, as Jet cannot order by them.
    if (!IsFieldPresent(field) || IsLongBinaryKind(rd->m_aFieldKinds[size_t(field)]))
        return 0;
    return !IsRecordSetEmpty() && IsOpenDynamic(rd->m_pRecordset);
}

int CRegularForm::CanSort() { return rd->m_pRecordset && !IsRecordSetEmpty() && IsOpenDynamic(rd->m_pRecordset); }

int CRegularForm::SortAscending() { return CanSortByColumn() ? SortBy(GetSortFieldName() + " ASC") : 0; }

int CRegularForm::SortDescending() { return CanSortByColumn() ? SortBy(GetSortFieldName() + " DESC") : 0; }

int CRegularForm::SetSortText(const CString& sort) { return CanSort() ? SortBy(sort) : 0; }

// Applies the sort to the open record set and returns 1 only if it took effect. A failed requery
// is reported and the sort cleared, and the form is then brought back in line with whatever state
// the set is left in.
int CRegularForm::SortBy(const CString& sort)
{
    // The sort is tried first: a refresh reports a failure but goes on.
    try {
        rd->m_pRecordset->m_strSort = sort;
        rd->m_pRecordset->Requery();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        rd->m_pRecordset->m_strSort.Empty();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        rd->m_pRecordset->m_strSort.Empty();
    }
    // The catch blocks empty m_strSort, so comparing it with the requested text tells whether the
    // requery went through. The form then copies the sort really in force, not the one asked for.
    const int sorted = rd->m_pRecordset->m_strSort == sort;
    rd->m_strSort = rd->m_pRecordset->m_strSort;
    if (rd->m_pRecordset->IsOpen()) {
        Refresh();
        return sorted;
    }
    // The set closed on the way: it opens again in its own order.
    auto* zarn = dynamic_cast<CZarnRecordset*>(rd->m_pRecordset);
    if (!zarn || !rd->m_pProjectDb)
        return 0;
    try {
        // A failed requery can leave the set closed. It is reopened on the project's database and
        // the records are counted afresh, but the result stays 0 because the requested order was
        // not reached.
        zarn->Reopen(rd->m_pProjectDb->GetDaoDatabase());
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return 0;
    }
    CountRecords(1, 1, 1);
    return 0;
}

void CRegularForm::AppendFieldNames(CStringArray& names) const
{
    if (rd->m_pFieldNames)
        names.Append(*rd->m_pFieldNames);
}

// ---- finding -------------------------------------------------------------------------

CString CRegularForm::BuildFindCondition(const CString& text, int* refused)
{
    *refused = 1;
    const int field = rd->m_nCurCol < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(rd->m_nCurCol)] : -1;
    if (field < 0) {
        AfxMessageBox(kIdsNotFieldColumn, MB_OK);
        return CString();
    }
    // A field of the form need not be a field of the record set; a negative index marks a column
    // whose content is filled in from elsewhere and cannot be searched here.
    const int index = GetFieldToRecordset(field);
    if (index < 0) {
        AfxMessageBox(kIdsFilledColumn, MB_OK);
        return CString();
    }
    const int kind = rd->m_aFieldKinds[size_t(field)];
    if (IsLongBinaryKind(kind)) {
        AfxMessageBox(kIdsBlobColumn, MB_OK);
        return CString();
    }
    CDaoFieldInfo info;
    rd->m_pRecordset->GetFieldInfo(index, info);
    CUnit* unit = GetColumnUnit(rd->m_nCurCol);
    CString literal;
    if (!unit || !KeyLiteral(*unit, text, kind, GetColumnFormat(rd->m_nCurCol), literal)) {
        // No value of the field's kind: nothing to compare it with.
        CMsgBatch::AddStringId(kIdsCannotFind);
        return CString();
    }
    *refused = 0;
    // LIKE is used only for text and memo fields. A numeric or date field is compared for equality
    // even if the typed text has passed as one of its values.
    const bool pattern = (kind == kFieldText || kind == kFieldMemo) && IsPattern(text);
    return BracketName(info.m_strName) + (pattern ? " LIKE " : " = ") + literal;
}

// The three lists run in parallel, one entry for each field of the record set and not of the form,
// with the formats left empty. After an exception the entries added so far remain, and the result
// 0 tells the caller not to use them.
int CRegularForm::FillFindLists(CStringArray& names, std::vector<int>& kinds, CStringArray& formats)
{
    if (!rd->m_pRecordset)
        return 0;
    try {
        for (int i = 0; i < rd->m_pRecordset->GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            rd->m_pRecordset->GetFieldInfo(i, info);
            names.Add(info.m_strName);
            kinds.push_back(DaoTypeToFieldKind(info.m_nType));
            formats.Add(CString());
        }
    } catch (CException* e) {
        e->Delete();
        return 0;
    }
    return names.GetSize() > 0;
}

// With byColumn set, the text is a value for the current column: a record number in a serial
// column, otherwise a literal for the column's field. Without it, the text is used as a complete
// condition. The result is 1 when the record is already current, and otherwise that of the move.
int CRegularForm::FindRecord(const CString& text, LONG direction, int byColumn)
{
    if (!rd->m_pRecordset) {
        CMsgBatch::AddText(LoadStringById(kIdsNoRecordset) + LoadStringById(kIdsCannotFind));
        return 0;
    }
    if (IsTableType()) {
        AfxMessageBox(kIdsTableTypeFind, MB_OK);
        return 0;
    }
    // The edited row is saved first, because the search moves the record set away from it; if it
    // cannot be saved, the search does not start.
    if (!SaveRecord())
        return 0;
    CString condition = text;
    try {
        if (byColumn) {
            for (int i = 0; i < rd->m_aSerialColumns.GetSize(); ++i) {
                if (int(rd->m_aSerialColumns[i]) != rd->m_nCurCol)
                    continue;
                CString digits = text;
                digits.Trim();
                char* end = nullptr;
                const long number = digits.IsEmpty() ? 0 : std::strtol(digits, &end, 10);
                // The whole text must be a number: "12" passes, while "12a" leaves end at the "a"
                // and is refused.
                if (digits.IsEmpty() || *end)
                    return 0;
                // This has to come before the clamp below, which reads m_nRowCount: records up to
                // the typed number should be known by then.
                KnowRecords(LONG(std::clamp<long>(number, 0, std::numeric_limits<LONG>::max() - 1)));
                // Serial numbers start at 1 and record positions at 0, so 12 leads to position 11.
                // A number past the end goes to the last row, so with 10 rows the 12 leads to
                // position 9, and 0 goes to the first.
                const LONG record = LONG(std::clamp<long>(number - 1, 0, std::max(0, rd->m_nRowCount - 1)));
                return record == rd->m_nCurRecord ? 1 : MoveToFoundRecord(record);
            }
            int refused = 0;
            condition = BuildFindCondition(text, &refused);
            if (refused)
                return 0;
        }
        // A find that fails loses the current record, so its bookmark is kept and set again below.
        // At BOF or EOF there is no current record to mark, and the variant stays empty.
        const COleVariant bookmark =
            !rd->m_pRecordset->IsBOF() && !rd->m_pRecordset->IsEOF() ? rd->m_pRecordset->GetBookmark() : COleVariant();
        if (rd->m_pRecordset->Find(direction, condition)) {
            const LONG position = rd->m_pRecordset->GetAbsolutePosition();
            return position == rd->m_nCurRecord ? 1 : MoveToFoundRecord(position);
        }
        if (bookmark.vt != VT_EMPTY)
            rd->m_pRecordset->SetBookmark(bookmark);
        CMsgBatch::AddStringId(NotFoundText(direction));
        // The condition is added as a detail so that the user can see what was really searched
        // for, which differs from the typed text in a search by column.
        CMsgBatch::AddDetail(LoadStringById(kIdsConditionLine) + condition);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        CMsgBatch::AddDetail(LoadStringById(kIdsConditionLine) + condition);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
    }
    return 0;
}

// Every field the form shows as text or as a number, holding the text
// somewhere in its value; empty when the form shows no such field.
CString CRegularForm::BuildTextCondition(const CString& text)
{
    CString condition;
    // One literal serves every term. InStr looks for plain text, so wildcard characters such as
    // "*" are found as themselves, unlike with LIKE.
    const CString literal = jet::TextLiteral(text);
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int field = c < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(c)] : -1;
        if (!IsFieldPresent(field) || IsLongBinaryKind(rd->m_aFieldKinds[size_t(field)]))
            continue;
        CDaoFieldInfo info;
        rd->m_pRecordset->GetFieldInfo(GetFieldToRecordset(field), info);
        const CString term = "InStr(" + BracketName(info.m_strName) + ", " + literal + ") > 0";
        // Two columns can show the same field; its term is then added once. Two different fields
        // give two terms joined by OR, so a hit in either is enough.
        if (condition.Find(term) < 0)
            condition += (condition.IsEmpty() ? "" : " OR ") + term;
    }
    return condition;
}

// A form shows only the records in sight: the rest are looked for in the
// record set, as the record list does, after the current record and then
// from the first.
int CRegularForm::FindTextInRecords(const CString& text)
{
    // The rows already loaded are searched first, and the record set is touched only if they do
    // not hold the text.
    if (FindTextInTable(text, 1, 1))
        return 1;
    if (!rd->m_pRecordset || IsTableType() || text.IsEmpty() || IsRecordSetEmpty())
        return 0;
    try {
        const CString condition = BuildTextCondition(text);
        if (condition.IsEmpty())
            return 0;
        // The form's current record and the record set's position can differ, so the set is moved
        // to the current record to make the search start after it. Rows at the end that are still
        // being appended have no position in the set and are left out.
        if (rd->m_nCurRecord < rd->m_nRowCount - rd->m_nAppendRows)
            rd->m_pRecordset->SetAbsolutePosition(rd->m_nCurRecord);
        // The second search starts at the first record and so wraps round. It can end on the
        // current record itself, which then needs no move.
        if (!rd->m_pRecordset->Find(AFX_DAO_NEXT, condition) && !rd->m_pRecordset->Find(AFX_DAO_FIRST, condition))
            return 0;
        const LONG position = rd->m_pRecordset->GetAbsolutePosition();
        return position == rd->m_nCurRecord ? 1 : MoveToFoundRecord(position);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
    }
    return 0;
}

// Makes the found record current and loads the visible rows around it. The callers pass a position
// counted from 0, and skip the call when that record is current already.
int CRegularForm::MoveToFoundRecord(LONG position)
{
    CCaretGuard caret(GetViewWnd());
    CUpdateGuard update(this);
    rd->m_nCurRecord = position;
    // Puts the found record on the last visible row. With 10 visible rows, position 25 gives top
    // record 16 and row 9 in the window; position 3 would give -6, so the window starts at 0
    // instead.
    rd->m_nTopRecord = position - rd->m_nVisibleRows + 1;
    if (rd->m_nTopRecord < 0 || rd->m_nRowCount < rd->m_nVisibleRows)
        rd->m_nTopRecord = 0;
    rd->m_pRecordset->SetAbsolutePosition(rd->m_nTopRecord);
    const int result = LoadRows(rd->m_nTopRecord, 1);
    // The set was placed on the top record for loading. It must return to the found record before
    // the cell is activated, so that the form's current record and the set's position agree.
    rd->m_pRecordset->SetAbsolutePosition(position);
    ActivateLoadedCell(position - rd->m_nTopRecord, rd->m_nCurCol, 1);
    UpdateRecordScrollBar();
    return result;
}

// ---- auto-fill -----------------------------------------------------------------------

CString CRegularForm::BuildAutoFillCondition(const AutoFillRule& rule, int* involvesCurrent)
{
    *involvesCurrent = 0;
    CString condition;
    for (const AutoFillCondition& key : rule.conditions) {
        if (key.column < 0)
            return CString();
        CString text;
        GetCurrentRowCellText(text, key.column, nullptr);
        CUnit* unit = GetColumnUnit(key.column);
        CString literal;
        const int kind = DaoTypeToFieldKind(key.daoType);
        if (text.IsEmpty() || !unit || !KeyLiteral(*unit, text, kind, GetColumnFormat(key.column), literal))
            return CString(); // no usable key: the rule waits
        // The first key opens the clause and the others join it, so two keys give " WHERE [A] = 1
        // AND [B] = 2". The leading space matters, because the caller appends the clause directly
        // to the table name.
        condition += (condition.IsEmpty() ? " WHERE " : " AND ") + BracketName(key.field) + " = " + literal;
        *involvesCurrent |= key.column == rd->m_nCurCol;
    }
    return condition;
}

// Runs after a cell of the current row has changed: each rule that has the current column among
// its keys looks up one value and writes it into its own column. The lookup tables are filled
// last, after the rules have set their cells, and are the sole source when the form has no rules.
int CRegularForm::AutoFill(int redraw)
{
    if (!rd->m_pProjectDb)
        return 0;
    if (rd->m_aAutoFillRules.empty()) {
        FillFromLookupTables(redraw);
        return 0;
    }
    if (!IsDocumentModified())
        return 0;
    // A cell can be written only when the current row is the first row of its block; otherwise
    // block is null and the loop skips each rule.
    CUnitArray* block = rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block ? BlockAt(rd->m_rows.Cur().block) : nullptr;
    const RecordRowLayout layout = MakeRowLayout();
    for (const AutoFillRule& rule : rd->m_aAutoFillRules) {
        int current = 0;
        const CString condition = BuildAutoFillCondition(rule, &current);
        const int dot = rule.source.Find('.');
        // A rule is skipped silently when its keys are incomplete, when the current column is not
        // one of them, or when its source has no dot between table and field.
        if (condition.IsEmpty() || !current || dot < 0 || !block)
            continue;
        // The source splits at its first dot: "Goods.Price" gives table "Goods" and field "Price".
        const CString table = rule.source.Left(dot), field = rule.source.Mid(dot + 1);
        // Jet's IN clause reads the table from another database; without a path it comes from the
        // project's own.
        const CString from = rule.inPath.IsEmpty() ? BracketName(table) : BracketName(table) + " IN " + rule.inPath;
        const CString sql = "SELECT " + BracketName(field) + " FROM " + from + condition;
        // The pointer owns the record set and deletes it at the end of each turn of the loop, also
        // after an exception has been caught. It may be null, which leads to the message below.
        std::unique_ptr<CZarnRecordset> found(rd->m_pProjectDb->OpenRecordset(dbOpenSnapshot, sql, 0, nullptr, nullptr));
        bool filled = false;
        if (found) {
            try {
                if (!found->IsBOF() && !found->IsEOF()) {
                    // Only the first matching record counts. If the keys match several, the others
                    // are ignored, so the keys should identify one record.
                    found->MoveFirst();
                    COleVariant value;
                    found->GetFieldValue(0, value);
                    block->SetCellFromVariant(value, rule.column, GetColumnFormat(rule.column),
                                              GetColumnFieldKind(rule.column), layout.UnionOf(rule.column), layout);
                    filled = true;
                }
            } catch (CException* e) {
                e->Delete();
            }
        }
        // No match, a set that did not open and an exception while reading all end in the same
        // message, and the loop goes on with the next rule. The cell keeps its former content
        // unless SetCellFromVariant had already begun to write it.
        if (!filled)
            CMsgBatch::AddText(CString::FromUtf8("字段' ") + field + CString::FromUtf8("' 不能被自动填充"));
        else if (redraw) {
            CUpdateGuard update(this);
            InvalidateCellRange(rd->m_rows.Cur().row, rd->m_rows.Cur().row, rule.column, rule.column);
        }
    }
    FillFromLookupTables(redraw);
    return 0;
}
