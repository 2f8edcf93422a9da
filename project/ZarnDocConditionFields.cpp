// Condition fields of statistics, queries and trend charts: the custom
// condition text of an item taken apart into the fields the user may add
// conditions on, each matched against the fields of the item's tables.
// Keywords and tags are found case-blind; names, captions and input lists
// keep the case in which they were written.
#include "project/ZarnDoc.h"

#include "db/DefinitionRows.h"
#include "project/FormListBlob.h"
#include "db/SqlTextScan.h"
#include "project/TaggedText.h"
#include "project/TrendConditionFile.h"
#include "grid/FormList.h"
#include "units/DefaultFieldFormat.h"
#include "units/FieldType.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Items of these kinds have their condition text matched against the fields of their tables. Items
// of the typed kinds below carry a type name in the text itself and need no table.
constexpr DWORD kPlainStatKinds[] = {0x2100, 0x2110, 0x2300};
constexpr DWORD kTypedStatKinds[] = {0x2500, 0x2510, 0x2700};
constexpr WORD kRightNoAccess = 8;
constexpr char kCaptionKeyword[] = "AS";
// Must equal the length of the keyword: it is the distance skipped to reach the caption behind
// "AS".
constexpr int kCaptionKeywordLength = 2;

template <size_t N> bool IsOneOf(DWORD kind, const DWORD (&kinds)[N])
{
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

// A piece of condition text as written and upper-cased, at equal offsets.
struct CaseText {
    // Keywords are searched in the upper-cased copy and the offsets found there cut both strings,
    // so every operation has to treat the two alike.
    CString text;
    CString upper;

    static CaseText Of(const CString& text)
    {
        CaseText t{text, text};
        t.upper.MakeUpper();
        return t;
    }
    CaseText Left(int count) const { return {text.Left(count), upper.Left(count)}; }
    CaseText Mid(int from) const { return {text.Mid(from), upper.Mid(from)}; }
    void Trim()
    {
        // Upper-casing leaves the outer blanks where they were, so trimming both removes the same
        // characters and the offsets still agree.
        text.Trim();
        upper.Trim();
    }
};

// The caption stays empty when the item has no "AS"; the matching then uses the qualified field
// name instead.
struct ConditionItem {
    CaseText expression;
    CString caption;
};

// The items between the top-level commas, each split at its top-level "AS".
std::vector<ConditionItem> SplitConditionItems(const CString& text)
{
    std::vector<ConditionItem> items;
    CaseText rest = CaseText::Of(text);
    for (;;) {
        // For "A.X AS Foo,B.Y" the comma is at 10 and "AS" at 4, which gives the expression "A.X"
        // and the caption "Foo"; the next round starts with "B.Y".
        const int comma = FindConditionSeparator(rest.upper, 0);
        const CaseText item = comma < 0 ? rest : rest.Left(comma);
        ConditionItem c;
        int as = -1;
        if (FindTopLevelKeyword(item.upper, kCaptionKeyword, &as)) {
            c.expression = item.Left(as);
            c.caption = item.text.Mid(as + kCaptionKeywordLength);
            c.caption.Trim();
        } else {
            c.expression = item;
        }
        c.expression.Trim();
        items.push_back(std::move(c));
        // The test comes after the push, so the piece behind the last comma is kept too. An empty
        // text gives one item with an empty expression.
        if (comma < 0)
            break;
        rest = rest.Mid(comma + 1);
    }
    return items;
}

// Spaces, then a leading "[" and a trailing "]".
CString BareName(CString name)
{
    // Blanks go first, as otherwise they would hide the brackets from the two trims below. Blanks
    // inside the brackets stay.
    name.Trim();
    name.TrimLeft('[');
    name.TrimRight(']');
    return name;
}

// The expression without its input list; `list` receives the list as written.
CaseText WithoutInputList(const CaseText& expression, CString& list)
{
    CString upperList;
    // Only the length of the upper-cased front part is used: it is the offset at which the written
    // text is cut, so the list keeps its case.
    const int at = SplitInputList(expression.upper, upperList).GetLength();
    list = expression.text.Mid(at);
    return expression.Left(at);
}

// Names differing only in case count as one table. The first spelling stays and later becomes the
// front of the field names.
void AddTable(std::vector<CString>& tables, const CString& table)
{
    if (table.IsEmpty())
        return;
    for (const CString& t : tables) {
        if (t.CompareNoCase(table) == 0)
            return;
    }
    tables.push_back(table);
}

// The table parts of the qualified expressions.
void AddQualifyingTables(std::vector<CString>& tables, const std::vector<ConditionItem>& items)
{
    for (const ConditionItem& item : items) {
        CString list;
        // The input list is cut off first so that a dot within its values is not taken for the one
        // between table and field.
        const CString field = WithoutInputList(item.expression, list).text;
        const int dot = field.Find('.');
        if (dot >= 0)
            AddTable(tables, BareName(field.Left(dot)));
    }
}

// Each field once, in the order of the tables and, within a table, of the
// expressions; an unqualified field goes to the first table that has it.
void MatchConditionFields(CZarnDoc& doc, const std::vector<CString>& tables, std::vector<ConditionItem>& pending,
                          CConditionFieldCache& cache, int header, const ConditionFieldLists& out)
{
    for (const CString& table : tables) {
        CStringArray names, formats;
        CWordArray kinds;
        // A table whose definitions cannot be read is passed over; its expressions stay pending
        // and an unqualified one may still match a later table.
        if (!doc.GetTableFieldDefs(table, &names, nullptr, nullptr, nullptr, nullptr, &kinds, nullptr, &formats, nullptr,
                               nullptr, nullptr, nullptr, nullptr))
            continue;
        // Holds indexes, not names, because the same index also addresses the kinds and formats. A
        // matched index is removed, so a second expression for that field finds nothing in this
        // table.
        std::vector<int> remaining;
        for (int i = 0; i < names.GetSize(); ++i)
            remaining.push_back(i);
        // The position moves on only when an expression is left pending. After a match the erase
        // brings the next expression to the same position.
        for (size_t e = 0; e < pending.size();) {
            CString list;
            const CaseText expression = WithoutInputList(pending[e].expression, list);
            CString field = expression.text;
            const int dot = field.Find('.');
            if (dot >= 0) {
                if (BareName(field.Left(dot)).CompareNoCase(table) != 0) {
                    ++e;
                    continue;
                }
                field = BareName(field.Mid(dot + 1));
            }
            const auto hit = std::find_if(remaining.begin(), remaining.end(),
                                          [&](int i) { return names[i].CompareNoCase(field) == 0; });
            if (hit == remaining.end()) {
                ++e;
                continue;
            }
            // An unqualified "X" found in table T becomes "T.X". The field part keeps the spelling
            // of the condition text, not that of the table definition.
            const CString name = table + "." + field;
            const CString caption = pending[e].caption.IsEmpty() ? name : pending[e].caption;
            const int i = *hit;
            // The kinds and formats may be shorter than the names; a field beyond their end gets
            // type 0 or an empty format.
            const UINT type = i < kinds.GetSize() ? kinds[i] : 0;
            const CString format = i < formats.GetSize() ? formats[i] : CString();
            // The caller's lists and the cache get the same values, so that a later call can be
            // answered from the cache alone.
            out.Add(name, caption, type, format, list);
            cache.AddField(header, name, caption, type, format, list);
            remaining.erase(hit);
            pending.erase(pending.begin() + ptrdiff_t(e));
        }
    }
}

} // namespace

// Finds the item, checks the right, then answers from the cache or loads the item's form list and
// works the fields out.
BOOL CZarnDoc::GetStatConditionFields(const CString& name, CStringArray& names, CStringArray& captions,
                                      CUIntArray& types, CStringArray& formats, CStringArray& lists)
{
    const ConditionFieldLists out{names, captions, types, formats, lists};
    int index = -1;
    for (int i = 0; i < m_statistics.GetCount(); ++i) {
        const DWORD kind = m_statistics.m_kinds[i];
        // The kind is tested along with the name, so an entry of the same name but another kind
        // does not end the search.
        if (m_statistics.m_names[i] == name && (IsOneOf(kind, kPlainStatKinds) || IsOneOf(kind, kTypedStatKinds))) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return FALSE;
    const DWORD kind = m_statistics.m_kinds[index];
    // Asked before the cache is consulted, so fields cached earlier are not handed out once the
    // right is gone.
    if (GetObjectRight(name, kind, 0) == kRightNoAccess)
        return FALSE;
    const int cached = m_statConditions.Find(name);
    if (cached >= 0)
        return m_statConditions.CopyFields(cached, out);
    std::unique_ptr<CFormList> forms(
        LoadFormListFromBlob(m_statistics.m_blobs[index], m_statistics.m_sizes[index], this));
    if (!forms)
        return FALSE;
    // Added only after the form list has loaded, so a failed load leaves no entry and is tried
    // again on the next call.
    const int header = m_statConditions.AddHeader(name);
    const CString& tableList = forms->DocumentText(FormText::StatTable);
    const CString& text = forms->DocumentText(FormText::CustomCondition);
    if (tableList.IsEmpty() || text.IsEmpty())
        return FALSE;
    std::vector<ConditionItem> items = SplitConditionItems(text);
    // Each item here reads "field;type name". The field name serves as its own caption, the format
    // follows from the type, and there is no input list.
    if (IsOneOf(kind, kTypedStatKinds)) {
        for (const ConditionItem& item : items) {
            const CString& typed = item.expression.text;
            const int semicolon = typed.Find(';');
            // Covers both a missing semicolon and one at the very start, which would leave the
            // field without a name.
            if (semicolon <= 0)
                return FALSE;
            const CString field = typed.Left(semicolon);
            CString typeName = typed.Mid(semicolon + 1);
            typeName.Trim();
            const int type = FieldKindFromDescription(typeName);
            const CString format = GetDefaultFormatForFieldType(type);
            out.Add(field, field, UINT(type), format, CString());
            m_statConditions.AddField(header, field, field, UINT(type), format, CString());
        }
        return TRUE;
    }
    std::vector<CString> tables;
    // For "A,B" the rounds start at 0 and 2, and 4 ends the loop. A trailing comma yields an empty
    // piece, which AddTable drops.
    for (int from = 0; from <= tableList.GetLength();) {
        int comma = tableList.Find(',', from);
        if (comma < 0)
            comma = tableList.GetLength();
        AddTable(tables, BareName(tableList.Mid(from, comma - from)));
        from = comma + 1;
    }
    // Comes after the listed tables, so those have the first claim on unqualified fields.
    AddQualifyingTables(tables, items);
    MatchConditionFields(*this, tables, items, m_statConditions, header, out);
    return out.GetCount() > 0;
}

BOOL CZarnDoc::GetQueryConditionFields(const CString& name, CStringArray& names, CStringArray& captions,
                                       CUIntArray& types, CStringArray& formats, CStringArray& lists,
                                       CString& parameter)
{
    const ConditionFieldLists out{names, captions, types, formats, lists};
    int row = -1;
    // The rows lie flat in one array, QueryRow::Width cells each; the bound keeps an incomplete
    // last row from being read.
    for (int at = 0; at + QueryRow::Width <= m_queryRows.GetSize(); at += QueryRow::Width) {
        if (m_queryRows[at + QueryRow::Name] == name && !m_queryRows[at + QueryRow::CustomCondition].IsEmpty()) {
            row = at;
            break;
        }
    }
    if (row < 0)
        return FALSE;
    // Done before the cache lookup because the cache holds only fields: the parameter must be
    // filled on a cached answer as well.
    const CString text = SplitParameterText(m_queryRows[row + QueryRow::CustomCondition], parameter);
    if (text.IsEmpty())
        return FALSE;
    const int cached = m_queryConditions.Find(name);
    if (cached >= 0)
        return m_queryConditions.CopyFields(cached, out);
    const int header = m_queryConditions.AddHeader(name);
    std::vector<ConditionItem> items = SplitConditionItems(text);
    std::vector<CString> tables;
    static const CString tableMark = CString::FromUtf8("[表]");
    const CString& frame = m_queryRows[row + QueryRow::Frame];
    const int bracket = frame.ReverseFind('[');
    // "Orders[表]" gives the single table "Orders", and expressions qualified with another table
    // stay unmatched. Without the mark the tables come from the expressions, so if none is
    // qualified no field is found.
    if (bracket >= 0 && frame.Mid(bracket) == tableMark)
        tables.push_back(frame.Left(bracket));
    else
        AddQualifyingTables(tables, items);
    MatchConditionFields(*this, tables, items, m_queryConditions, header, out);
    return out.GetCount() > 0;
}

// Needs no search for the item: the condition text is read by project path and name, and the
// tables are those the expressions name.
BOOL CZarnDoc::GetTrendConditionFields(const CString& name, CStringArray& names, CStringArray& captions,
                                       CUIntArray& types, CStringArray& formats, CStringArray& lists)
{
    const ConditionFieldLists out{names, captions, types, formats, lists};
    const int cached = m_trendConditions.Find(name);
    if (cached >= 0)
        return m_trendConditions.CopyFields(cached, out);
    const int header = m_trendConditions.AddHeader(name);
    std::vector<ConditionItem> items = SplitConditionItems(ReadTrendConditionText(m_strProjectPath, name));
    std::vector<CString> tables;
    AddQualifyingTables(tables, items);
    MatchConditionFields(*this, tables, items, m_trendConditions, header, out);
    return out.GetCount() > 0;
}

// While an entry stands, its condition text is not read again, so this is needed for changed text
// to take effect.
void CZarnDoc::ClearTrendConditionCache() { m_trendConditions.Clear(); }
