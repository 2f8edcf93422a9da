/*
 * Builds the SELECT texts of a data view, reads the table names out of a typed SELECT, and turns a
 * master record's key values into the condition that picks its detail records. The scans pass over
 * double-byte characters and bracketed names, so that a keyword or comma inside such a name does
 * not count. PairDetailKeys takes the detail fields out of a relation row, and BuildKeyEqualities
 * matches detail fields by position with the master's values.
 */
#include "forms/DataViewSql.h"

#include "calc/VariantText.h"
#include "db/SqlTextScan.h"
#include "forms/RelationKeys.h"
#include "forms/SqlLiterals.h"
#include "platform/core/Types.h"
#include "platform/dao/DaoConstants.h"

#include <cctype>

namespace {

constexpr int kWhereWordLength = 5; // "WHERE"
constexpr int kStartsWithWhereLength = 6;
constexpr UINT kIdsNoFieldUnit = 496;
constexpr UINT kIdsUndefinedUnit = 497;
constexpr int kRelationHeadCount = 3; // relation, master table, detail table

bool IsBlank(char c) { return c == ' '; }

// The word at `at`, in any case of its ASCII letters.
bool WordAt(const CString& text, int at, const char* word)
{
    // Only the text's side is raised to upper case, so `word` has to be given in capitals; what
    // follows the word is left to the callers to check. The cast keeps toupper defined for bytes
    // above 127.
    for (int i = 0; word[i]; ++i) {
        if (at + i >= text.GetLength())
            return false;
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != word[i])
            return false;
    }
    return true;
}

// A clause keyword that ends the FROM list: a blank, the word and a blank.
bool EndsFromList(const CString& text, int blank)
{
    for (const char* word : {"WHERE", "ORDER", "GROUP", "HAVING"}) {
        const int length = int(std::char_traits<char>::length(word));
        if (WordAt(text, blank + 1, word) && blank + 1 + length < text.GetLength() &&
            IsBlank(text[blank + 1 + length]))
            return true;
    }
    return false;
}

// The first blank outside brackets at which `at` holds, double-byte
// characters stepped over; -1 for none.
template <class Test> int FindBlankOutsideBrackets(const CString& sql, Test at)
{
    bool bracketed = false;
    for (int i = 0; i < sql.GetLength();) {
        const char c = sql[i];
        // The trail byte of a double-byte character can have the value of '[' or ']', and reading
        // it alone would switch the bracket state for the text after it.
        if (IsDBCSLeadByte(BYTE(c)) && i + 1 < sql.GetLength()) {
            i += 2;
            continue;
        }
        if (c == '[')
            bracketed = true;
        else if (c == ']')
            bracketed = false;
        else if (!bracketed && IsBlank(c) && at(i))
            return i;
        ++i;
    }
    return -1;
}

// The text before its first top-level clause after the FROM list.
CString CutAtClauses(const CString& sql)
{
    const int blank = FindBlankOutsideBrackets(sql, [&](int i) { return EndsFromList(sql, i); });
    return blank < 0 ? sql : sql.Left(blank);
}

// The blank before the first top-level " FROM ", or -1.
int FindFromBlank(const CString& sql)
{
    // In "SELECT a FROM T" the answer is 8: FROM fills 9 to 12 and the blank at 13 closes it.
    // ParseSourceTables relies on this and skips six characters to reach the list.
    return FindBlankOutsideBrackets(
        sql, [&](int i) { return WordAt(sql, i + 1, "FROM") && i + 5 < sql.GetLength() && IsBlank(sql[i + 5]); });
}

// The piece without its blanks and brackets; a trail byte stays as it is.
CString StripTablePiece(const CString& piece)
{
    CString name;
    for (int i = 0; i < piece.GetLength(); ++i) {
        const char c = piece[i];
        if (IsDBCSLeadByte(BYTE(c)) && i + 1 < piece.GetLength()) {
            name += c;
            name += piece[++i];
        } else if (!IsBlank(c) && c != '[' && c != ']') {
            name += c;
        }
    }
    return name;
}

// The field type under which a value's literal is written: integers of each width share dbLong,
// currency and decimals go with dbDouble. 0 makes RecordValueLiteral refuse the value.
short DaoTypeOfVariant(VARTYPE vt)
{
    switch (vt) {
    case VT_BSTR:
        return dbText;
    case VT_DATE:
        return dbDate;
    case VT_BOOL:
        return dbBoolean;
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
        return dbLong;
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL:
        return dbDouble;
    default:
        return 0;
    }
}

} // namespace

CString AppendViewCondition(const CString& sql, const CString& condition)
{
    if (condition.IsEmpty())
        return sql;
    // The search runs on an upper-case copy, while the original is what gets appended, so quoted
    // text in the condition keeps its case.
    CString upper = condition;
    upper.MakeUpper();
    int where = -1;
    if (FindTopLevelKeyword(upper, "WHERE", &where) && where >= 0)
        return sql + condition;
    return sql + " WHERE " + condition;
}

int StartsWithWhere(const CString& text)
{
    return text.GetLength() >= kStartsWithWhereLength && WordAt(text, 0, "WHERE") &&
           IsBlank(text[kWhereWordLength]);
}

CString BuildTableSelect(const CStringArray& fieldNames, const CString& table, const CString& condition)
{
    CString sql = "SELECT ";
    for (int i = 0; i < fieldNames.GetSize(); ++i)
        sql += (i ? "," : "") + BracketQualifiedName(fieldNames[i]);
    sql += " FROM " + BracketName(table);
    return AppendViewCondition(sql, condition);
}

CString BuildTableRequestSelect(const CStringArray& fieldNames, const CString& table, const CString& condition,
                                const CString& ownSql)
{
    CString upper = ownSql;
    upper.MakeUpper();
    int from = -1;
    if (ownSql.IsEmpty() || !FindTopLevelKeyword(upper, "FROM", &from) || from < 0)
        return BuildTableSelect(fieldNames, table, condition);
    const CString select = BuildTableSelect(fieldNames, table, CString());
    // With the field "a" and the own text "SELECT * FROM T ORDER BY b" the result is "SELECT [a]
    // FROM T ORDER BY b". `condition` is not used on this path. `from` was found in the upper-case
    // copy and cuts the original, so both must have the same positions.
    return select.Left(FindFromBlank(select)) + " " + ownSql.Mid(from);
}

void ParseSourceTables(const CString& sql, CStringArray& tables, int* singleTable)
{
    const CString cut = CutAtClauses(sql);
    const int blank = FindFromBlank(cut);
    if (blank < 0)
        return;
    const CString list = cut.Mid(blank + 6);
    int single = 1;
    bool bracketed = false;
    int start = 0;
    // The loop runs one step past the last character so that the piece after the last comma is
    // added too; "a,[b,c]" gives "a" and "b,c" and clears the single mark.
    for (int i = 0; i <= list.GetLength();) {
        if (i == list.GetLength()) {
            tables.Add(StripTablePiece(list.Mid(start)));
            break;
        }
        const char c = list[i];
        if (IsDBCSLeadByte(BYTE(c)) && i + 1 < list.GetLength()) {
            i += 2;
            continue;
        }
        if (c == '[') {
            bracketed = true;
        } else if (c == ']') {
            bracketed = false;
        } else if (c == ',' && !bracketed) {
            tables.Add(StripTablePiece(list.Mid(start, i - start)));
            start = i + 1;
            single = 0;
        }
        ++i;
    }
    if (singleTable)
        *singleTable = single;
}

CString BuildExternalSelectText(const ExternalSelectParts& parts, CStringArray& tables, int* singleTable,
                                unsigned* messageId)
{
    tables.RemoveAll();
    if (messageId)
        *messageId = 0;
    if (parts.fieldNames.GetSize() == 0) {
        if (messageId)
            *messageId = kIdsNoFieldUnit;
        return CString();
    }
    CString list;
    for (int i = 0; i < parts.fieldNames.GetSize(); ++i) {
        // A field beyond the end of the flags counts as unflagged. As the skip comes before the
        // name check, an empty name stops the build only for a flagged field.
        if (size_t(i) >= parts.mainTableFlags.size() || !parts.mainTableFlags[size_t(i)])
            continue;
        const CString& name = parts.fieldNames[i];
        if (name.IsEmpty()) {
            if (messageId)
                *messageId = kIdsUndefinedUnit;
            tables.RemoveAll();
            return CString();
        }
        list += (list.IsEmpty() ? "" : ",") + BracketQualifiedName(name);
        const CString table = TableNameOf(name);
        bool known = false;
        for (int t = 0; t < tables.GetSize() && !known; ++t)
            known = tables[t] == table;
        if (!table.IsEmpty() && !known)
            tables.Add(table);
    }
    if (singleTable)
        *singleTable = tables.GetSize() <= 1;
    CString from;
    for (int t = 0; t < tables.GetSize(); ++t)
        from += (t ? "," : "") + BracketName(tables[t]);
    // The blank after the path keeps it apart from a condition that brings its own WHERE, which
    // AppendViewCondition joins on without adding one.
    const CString sql = "SELECT " + list + " FROM " + from + " IN " + parts.inPath + " ";
    return AppendViewCondition(sql, parts.condition);
}

BOOL RecordValueLiteral(const COleVariant& value, CString& literal)
{
    literal.Empty();
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return FALSE;
    const short daoType = DaoTypeOfVariant(value.vt);
    if (!daoType)
        return FALSE;
    const CString text = VariantToText(value);
    // An empty text is a value of its own, not a missing one.
    if (text.IsEmpty() && daoType != dbText)
        return FALSE;
    return CellValueLiteral(text, value, daoType, literal);
}

BOOL BuildKeyEqualities(const CString& detailTable, const CStringArray& detailKeys,
                        const std::vector<COleVariant>& masterValues, CString& equalities)
{
    equalities.Empty();
    // An empty condition would restrict nothing and let in every detail record, so a master
    // without key values is refused.
    if (masterValues.empty() || detailKeys.GetSize() < int(masterValues.size()))
        return FALSE;
    CString built;
    for (size_t i = 0; i < masterValues.size(); ++i) {
        CString literal;
        if (!RecordValueLiteral(masterValues[i], literal))
            return FALSE;
        const CString table = BracketName(detailTable);
        const CString key = BracketName(detailKeys[int(i)]);
        if (table.IsEmpty() || key.IsEmpty())
            return FALSE;
        built += (i ? " AND " : "") + table + "." + key + "=" + literal;
    }
    // Handed over only when every pair is in: a text cut short at a failing value could match
    // detail records of other masters.
    equalities = built;
    return TRUE;
}

BOOL PairDetailKeys(const CStringArray& relation, int masterKeyCount, CStringArray& detailKeys)
{
    detailKeys.RemoveAll();
    // A row of seven entries gives (7 - 3) / 2 = 2 pairs, whose detail fields stand at 4 and 6; a
    // left-over single entry is dropped.
    const int pairs = relation.GetSize() > kRelationHeadCount ? (relation.GetSize() - kRelationHeadCount) / 2 : 0;
    if (masterKeyCount <= 0 || pairs < masterKeyCount)
        return FALSE;
    // Pairs beyond the master's key count are added as well; BuildKeyEqualities reads only as many
    // as there are values.
    for (int i = 0; i < pairs; ++i)
        detailKeys.Add(relation[kRelationHeadCount + 2 * i + 1]);
    return TRUE;
}
