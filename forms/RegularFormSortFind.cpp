// Sorting the record set by a column or a typed sort, finding a record by a
// value of the current column, by a condition or by a text its fields hold,
// and filling cells of the current row from related main tables. A typed
// value reaches the SQL only as a literal of its field's kind: text that is
// no value of the kind is refused, never pasted into the statement.
#include "forms/RegularForm.h"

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

bool IsOpenDynamic(CDaoRecordset* rs)
{
    return rs && rs->IsOpen() && (rs->GetType() == dbOpenDynaset || rs->GetType() == dbOpenSnapshot);
}

bool IsLongBinaryKind(int kind) { return FieldKindToDaoType(kind) == dbLongBinary; }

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
    const int field = m_nCurCol < int(m_aColumnField.size()) ? m_aColumnField[size_t(m_nCurCol)] : -1;
    if (field < 0 || !m_pFieldNames || field >= m_pFieldNames->GetSize())
        return CString();
    return BracketQualifiedName(m_pFieldNames->GetAt(field));
}

int CRegularForm::CanSortByColumn()
{
    if (!m_pRecordset)
        return 0;
    const int field = m_nCurCol < int(m_aColumnField.size()) ? m_aColumnField[size_t(m_nCurCol)] : -1;
    if (!IsFieldPresent(field) || IsLongBinaryKind(m_aFieldKinds[size_t(field)]))
        return 0;
    return !IsRecordSetEmpty() && IsOpenDynamic(m_pRecordset);
}

int CRegularForm::CanSort() { return m_pRecordset && !IsRecordSetEmpty() && IsOpenDynamic(m_pRecordset); }

int CRegularForm::SortAscending() { return CanSortByColumn() ? SortBy(GetSortFieldName() + " ASC") : 0; }

int CRegularForm::SortDescending() { return CanSortByColumn() ? SortBy(GetSortFieldName() + " DESC") : 0; }

int CRegularForm::SetSortText(const CString& sort) { return CanSort() ? SortBy(sort) : 0; }

int CRegularForm::SortBy(const CString& sort)
{
    // The sort is tried first: a refresh reports a failure but goes on.
    try {
        m_pRecordset->m_strSort = sort;
        m_pRecordset->Requery();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        m_pRecordset->m_strSort.Empty();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
        m_pRecordset->m_strSort.Empty();
    }
    const int sorted = m_pRecordset->m_strSort == sort;
    m_strSort = m_pRecordset->m_strSort;
    if (m_pRecordset->IsOpen()) {
        Refresh();
        return sorted;
    }
    // The set closed on the way: it opens again in its own order.
    auto* zarn = dynamic_cast<CZarnRecordset*>(m_pRecordset);
    if (!zarn || !m_pProjectDb)
        return 0;
    try {
        zarn->Reopen(m_pProjectDb->GetDaoDatabase());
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
    if (m_pFieldNames)
        names.Append(*m_pFieldNames);
}

// ---- finding -------------------------------------------------------------------------

CString CRegularForm::BuildFindCondition(const CString& text, int* refused)
{
    *refused = 1;
    const int field = m_nCurCol < int(m_aColumnField.size()) ? m_aColumnField[size_t(m_nCurCol)] : -1;
    if (field < 0) {
        AfxMessageBox(kIdsNotFieldColumn, MB_OK);
        return CString();
    }
    const int index = GetFieldToRecordset(field);
    if (index < 0) {
        AfxMessageBox(kIdsFilledColumn, MB_OK);
        return CString();
    }
    const int kind = m_aFieldKinds[size_t(field)];
    if (IsLongBinaryKind(kind)) {
        AfxMessageBox(kIdsBlobColumn, MB_OK);
        return CString();
    }
    CDaoFieldInfo info;
    m_pRecordset->GetFieldInfo(index, info);
    CUnit* unit = GetColumnUnit(m_nCurCol);
    CString literal;
    if (!unit || !KeyLiteral(*unit, text, kind, GetColumnFormat(m_nCurCol), literal)) {
        // No value of the field's kind: nothing to compare it with.
        CMsgBatch::AddStringId(kIdsCannotFind);
        return CString();
    }
    *refused = 0;
    const bool pattern = (kind == kFieldText || kind == kFieldMemo) && IsPattern(text);
    return BracketName(info.m_strName) + (pattern ? " LIKE " : " = ") + literal;
}

int CRegularForm::FillFindLists(CStringArray& names, std::vector<int>& kinds, CStringArray& formats)
{
    if (!m_pRecordset)
        return 0;
    try {
        for (int i = 0; i < m_pRecordset->GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            m_pRecordset->GetFieldInfo(i, info);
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

int CRegularForm::FindRecord(const CString& text, LONG direction, int byColumn)
{
    if (!m_pRecordset) {
        CMsgBatch::AddText(LoadStringById(kIdsNoRecordset) + LoadStringById(kIdsCannotFind));
        return 0;
    }
    if (IsTableType()) {
        AfxMessageBox(kIdsTableTypeFind, MB_OK);
        return 0;
    }
    if (!SaveRecord())
        return 0;
    CString condition = text;
    try {
        if (byColumn) {
            for (int i = 0; i < m_aSerialColumns.GetSize(); ++i) {
                if (int(m_aSerialColumns[i]) != m_nCurCol)
                    continue;
                CString digits = text;
                digits.Trim();
                char* end = nullptr;
                const long number = digits.IsEmpty() ? 0 : std::strtol(digits, &end, 10);
                if (digits.IsEmpty() || *end)
                    return 0;
                KnowRecords(LONG(std::clamp<long>(number, 0, std::numeric_limits<LONG>::max() - 1)));
                const LONG record = LONG(std::clamp<long>(number - 1, 0, std::max(0, m_nRowCount - 1)));
                return record == m_nCurRecord ? 1 : MoveToFoundRecord(record);
            }
            int refused = 0;
            condition = BuildFindCondition(text, &refused);
            if (refused)
                return 0;
        }
        const COleVariant bookmark =
            !m_pRecordset->IsBOF() && !m_pRecordset->IsEOF() ? m_pRecordset->GetBookmark() : COleVariant();
        if (m_pRecordset->Find(direction, condition)) {
            const LONG position = m_pRecordset->GetAbsolutePosition();
            return position == m_nCurRecord ? 1 : MoveToFoundRecord(position);
        }
        if (bookmark.vt != VT_EMPTY)
            m_pRecordset->SetBookmark(bookmark);
        CMsgBatch::AddStringId(NotFoundText(direction));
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
    const CString literal = jet::TextLiteral(text);
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int field = c < int(m_aColumnField.size()) ? m_aColumnField[size_t(c)] : -1;
        if (!IsFieldPresent(field) || IsLongBinaryKind(m_aFieldKinds[size_t(field)]))
            continue;
        CDaoFieldInfo info;
        m_pRecordset->GetFieldInfo(GetFieldToRecordset(field), info);
        const CString term = "InStr(" + BracketName(info.m_strName) + ", " + literal + ") > 0";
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
    if (FindTextInTable(text, 1, 1))
        return 1;
    if (!m_pRecordset || IsTableType() || text.IsEmpty() || IsRecordSetEmpty())
        return 0;
    try {
        const CString condition = BuildTextCondition(text);
        if (condition.IsEmpty())
            return 0;
        if (m_nCurRecord < m_nRowCount - m_nAppendRows)
            m_pRecordset->SetAbsolutePosition(m_nCurRecord);
        if (!m_pRecordset->Find(AFX_DAO_NEXT, condition) && !m_pRecordset->Find(AFX_DAO_FIRST, condition))
            return 0;
        const LONG position = m_pRecordset->GetAbsolutePosition();
        return position == m_nCurRecord ? 1 : MoveToFoundRecord(position);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(kIdsNoMemory);
        e->Delete();
    }
    return 0;
}

int CRegularForm::MoveToFoundRecord(LONG position)
{
    CCaretGuard caret(GetViewWnd());
    CUpdateGuard update(this);
    m_nCurRecord = position;
    m_nTopRecord = position - m_nVisibleRows + 1;
    if (m_nTopRecord < 0 || m_nRowCount < m_nVisibleRows)
        m_nTopRecord = 0;
    m_pRecordset->SetAbsolutePosition(m_nTopRecord);
    const int result = LoadRows(m_nTopRecord, 1);
    m_pRecordset->SetAbsolutePosition(position);
    ActivateLoadedCell(position - m_nTopRecord, m_nCurCol, 1);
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
        condition += (condition.IsEmpty() ? " WHERE " : " AND ") + BracketName(key.field) + " = " + literal;
        *involvesCurrent |= key.column == m_nCurCol;
    }
    return condition;
}

int CRegularForm::AutoFill(int redraw)
{
    if (!m_pProjectDb)
        return 0;
    if (m_aAutoFillRules.empty()) {
        FillFromLookupTables(redraw);
        return 0;
    }
    if (!IsDocumentModified())
        return 0;
    CUnitArray* block = m_rows.Cur().offset == 0 && m_rows.Cur().block ? BlockAt(m_rows.Cur().block) : nullptr;
    const RecordRowLayout layout = MakeRowLayout();
    for (const AutoFillRule& rule : m_aAutoFillRules) {
        int current = 0;
        const CString condition = BuildAutoFillCondition(rule, &current);
        const int dot = rule.source.Find('.');
        if (condition.IsEmpty() || !current || dot < 0 || !block)
            continue;
        const CString table = rule.source.Left(dot), field = rule.source.Mid(dot + 1);
        const CString from = rule.inPath.IsEmpty() ? BracketName(table) : BracketName(table) + " IN " + rule.inPath;
        const CString sql = "SELECT " + BracketName(field) + " FROM " + from + condition;
        std::unique_ptr<CZarnRecordset> found(m_pProjectDb->OpenRecordset(dbOpenSnapshot, sql, 0, nullptr, nullptr));
        bool filled = false;
        if (found) {
            try {
                if (!found->IsBOF() && !found->IsEOF()) {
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
        if (!filled)
            CMsgBatch::AddText(CString::FromUtf8("字段' ") + field + CString::FromUtf8("' 不能被自动填充"));
        else if (redraw) {
            CUpdateGuard update(this);
            InvalidateCellRange(m_rows.Cur().row, m_rows.Cur().row, rule.column, rule.column);
        }
    }
    FillFromLookupTables(redraw);
    return 0;
}
