// SQL made from the values of a regular form's current row: the select
// list of its bound fields, the condition of a choice list, the condition of
// the record-hint popup, and the lookups that fill the row from main tables.
// Values enter the SQL only as literals of their fields' kinds.
#include "forms/LookupRule.h"
#include "forms/RecordHintSettings.h"
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "forms/SqlLiterals.h"
#include "forms/UpdateGuard.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"

namespace {

constexpr UINT kIdsNoFields = 496;        // "视图中没有包含字段单元。"
constexpr UINT kIdsUndefinedField = 497;  // "存在未明确定义的视图单元。"
constexpr UINT kIdsKeySeparator = 421;    // ";"

// Yields at least one name: "a;b" gives two, "a;;b" gives three with an empty middle one, and
// empty text gives one empty name.
CStringArray SplitNames(const CString& text)
{
    CStringArray names;
    const CString separator = LoadStringById(kIdsKeySeparator);
    CString rest = text;
    for (;;) {
        // An empty separator is not searched for: a match of length zero would never shorten rest,
        // and the loop would not end. The whole text is then one name.
        const int at = separator.IsEmpty() ? -1 : rest.Find(separator);
        names.Add(at < 0 ? rest : rest.Left(at));
        if (at < 0)
            break;
        rest = rest.Mid(at + separator.GetLength());
    }
    return names;
}

} // namespace

// Fills text only at the end, so the caller gets either the full list or an empty string. One
// present field without a name gives up the whole list with a message; no present field at all
// gives an empty string without one.
void CRegularForm::BuildSelectList(CString& text)
{
    text.Empty();
    if (GetFieldCount() == 0) {
        CMsgBatch::AddStringId(kIdsNoFields);
        return;
    }
    CString list;
    for (int j = 0; j < GetFieldCount(); ++j) {
        if (!IsFieldPresent(j))
            continue;
        const CString& name = rd->m_pFieldNames->GetAt(j);
        if (name.IsEmpty()) {
            CMsgBatch::AddStringId(kIdsUndefinedField);
            return;
        }
        list += (list.IsEmpty() ? "" : ",") + BracketQualifiedName(name);
    }
    if (!list.IsEmpty())
        text = "SELECT " + list;
}

void CRegularForm::SetChoiceConditions(int field, const std::vector<ChoiceEntry>& entries)
{
    if (field < 0)
        return;
    if (rd->m_aChoiceConditions.size() <= size_t(field))
        rd->m_aChoiceConditions.resize(size_t(field) + 1);
    // Entries are kept by field, not by column, and a second call replaces the first.
    rd->m_aChoiceConditions[size_t(field)] = entries;
}

// The literal of the current row's cell of a column, by its field's kind;
// FALSE for an empty cell or a text that is no value of the field.
static BOOL CurrentCellLiteral(CRegularForm& form, int column, int kind, CString& literal)
{
    CString text;
    form.GetCurrentRowCellText(text, column, nullptr);
    // The column's editing unit takes part in the conversion, so there is no literal until
    // CreateColumnUnits has made it.
    CUnit* unit = form.GetColumnUnit(column);
    return !text.IsEmpty() && unit && KeyLiteral(*unit, text, kind, form.GetColumnFormat(column), literal);
}

// The bound field decides; a column without one falls back to its value type, and to 0 when it has
// none.
int CRegularForm::GetColumnFieldKind(int column) const
{
    const int field = column >= 0 && size_t(column) < rd->m_aColumnField.size() ? rd->m_aColumnField[size_t(column)] : -1;
    if (field >= 0)
        return rd->m_aFieldKinds[size_t(field)];
    return column >= 0 && size_t(column) < rd->m_aColumnValueTypes.size() ? rd->m_aColumnValueTypes[size_t(column)] : 0;
}

// Joins one equality per usable cell of the current column's choice entries. An empty string comes
// back both when nothing is set up for the column and when no cell has a usable value.
CString CRegularForm::GetCurrentRecordCondition()
{
    CString condition;
    if (!rd->m_pRecordset || rd->m_aChoiceConditions.empty())
        return condition;
    const int field = rd->m_nCurCol < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(rd->m_nCurCol)] : -1;
    if (GetFieldToRecordset(field) < 0 || size_t(field) >= rd->m_aChoiceConditions.size())
        return condition;
    for (const ChoiceEntry& entry : rd->m_aChoiceConditions[size_t(field)]) {
        const CStringArray names = SplitNames(entry.targetNames);
        // Columns and names pair by position, and the shorter list ends the pairing: columns {2,
        // 5, 7} with names "A;B" use 2 for A and 5 for B.
        for (size_t j = 0; j < entry.columns.size() && int(j) < names.GetSize(); ++j) {
            CString literal;
            // A cell without a literal drops out, which widens the condition instead of failing
            // it.
            if (!CurrentCellLiteral(*this, entry.columns[j], GetColumnFieldKind(entry.columns[j]), literal))
                continue;
            if (!condition.IsEmpty())
                condition += " AND ";
            // The name goes in as written, so it must already carry any brackets it needs.
            condition += names[int(j)] + " = " + literal;
        }
    }
    return condition;
}

CString CRegularForm::GetRecordHintCondition(const RecordHintSettings* settings)
{
    CString condition;
    if (!rd->m_bBuiltByOwner || !settings || rd->m_rows.Cur().offset != 0 || !rd->m_rows.Cur().block)
        return condition;
    // firstColumns is searched before secondColumns, and the first non-empty name wins. A column
    // found at place 1 takes name 1 of the same list; one with no name or no literal is left out.
    for (int column : rd->m_aHintKeyColumns) {
        CString name;
        for (size_t j = 0; j < settings->firstColumns.size() && name.IsEmpty(); ++j)
            if (settings->firstColumns[j] == column && int(j) < settings->firstNames.GetSize())
                name = settings->firstNames[int(j)];
        for (size_t j = 0; j < settings->secondColumns.size() && name.IsEmpty(); ++j)
            if (settings->secondColumns[j] == column && int(j) < settings->secondNames.GetSize())
                name = settings->secondNames[int(j)];
        CString literal;
        if (name.IsEmpty() || !CurrentCellLiteral(*this, column, GetColumnFieldKind(column), literal))
            continue;
        if (!condition.IsEmpty())
            condition += " AND ";
        condition += name + "=" + literal;
    }
    return condition;
}

// Unlike the conditions above, each key must have a value: a missing one returns an empty string,
// which tells FillFromLookupTables to skip the rule. With numeric keys K1 and K2 holding 7 and 9,
// the end reads WHERE K1=7 AND K2=9, with the names bracketed.
CString CRegularForm::BuildLookupSql(const CLookupRule& rule)
{
    CString sql = "SELECT ";
    for (int i = 0; i < rule.m_aFieldNames.GetSize(); ++i)
        sql += (i ? "," : "") + BracketName(rule.m_aFieldNames[i]);
    sql += " FROM " + BracketName(rule.m_strTable) + " WHERE ";
    for (int i = 0; i < rule.m_aKeyNames.GetSize(); ++i) {
        if (i >= rule.m_aKeyFieldIndexes.GetSize())
            return CString();
        const int field = int(rule.m_aKeyFieldIndexes[i]);
        CString literal;
        if (!CurrentCellLiteral(*this, rd->m_aFieldColumns[size_t(field)], rd->m_aFieldKinds[size_t(field)], literal))
            return CString(); // no key value: nothing to look up
        sql += (i ? " AND " : "") + BracketName(rule.m_aKeyNames[i]) + "=" + literal;
    }
    return sql;
}

// Goes ahead only when the current column is a lookup key, and then applies all rules, not just
// those using that key. Returns 1 from there on, even if no rule finds anything, and 0 when
// lookups do not apply.
int CRegularForm::FillFromLookupTables(int show)
{
    if (!rd->m_pRecordset || !rd->m_pRecordset->CanUpdate() || rd->m_aLookupRules.empty() || !rd->m_bLookupRulesEnabled ||
        !rd->m_pProjectDb)
        return 0;
    const int field = rd->m_nCurCol < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(rd->m_nCurCol)] : -1;
    if (GetFieldToRecordset(field) < 0 || size_t(field) >= rd->m_abLookupKey.size() || !rd->m_abLookupKey[size_t(field)] ||
        !CanAutoFillColumn(rd->m_nCurCol))
        return 0;
    CUpdateGuard guard(this);
    CUnitArray* block = rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block ? BlockAt(rd->m_rows.Cur().block) : nullptr;
    if (!block)
        return 1;
    const RecordRowLayout layout = MakeRowLayout();
    for (const auto& rule : rd->m_aLookupRules) {
        const CString sql = BuildLookupSql(*rule);
        if (sql.IsEmpty())
            continue;
        CZarnRecordset found(&rd->m_pProjectDb->GetDaoDatabase());
        try {
            found.Open(dbOpenDynaset, sql, dbReadOnly);
            // A newly opened record set stands on its first record and is not moved, so one match
            // fills the cells. No match clears them, so that values of the former key do not stay
            // behind.
            const bool none = found.IsBOF() || found.IsEOF();
            for (int i = 0; i < rule->m_aFieldNames.GetSize() && i < rule->m_aFieldIndexes.GetSize(); ++i) {
                const int target = int(rule->m_aFieldIndexes[i]);
                const int column = rd->m_aFieldColumns[size_t(target)];
                CContentBlock* cell = block->GetCell(column);
                if (!cell)
                    continue;
                if (none) {
                    cell->ClearCellTexts();
                } else {
                    COleVariant value;
                    found.GetFieldValue(rule->m_aFieldNames[i], value);
                    block->SetCellFromVariant(value, column, GetColumnFormat(column), rd->m_aFieldKinds[size_t(target)],
                                              layout.UnionOf(column), layout);
                }
                // show affects only the repaint; the cells are filled or cleared either way.
                if (show)
                    InvalidateCellRange(rd->m_rows.Cur().row, rd->m_rows.Cur().row, column, column);
            }
        } catch (CException* e) {
            e->Delete(); // a lookup that fails leaves its cells as they were
        }
    }
    return 1;
}
