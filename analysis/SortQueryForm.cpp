/*
 * Uses the condition grid to build an ORDER BY list. The operator cell holds one of three sort
 * marks and the value cell an order number, which ChooseEditor limits to whole numbers.
 * BuildOrderBy gathers the marked rows, sorts them by that number and joins them into text. The
 * positions in m_sortCodes carry meaning: 0 is unsorted, 1 ascending, 2 descending.
 */
#include "analysis/SortQueryForm.h"

#include "units/NumberUnit.h"

#include <algorithm>
#include <cstdlib>

CSortQueryForm::CSortQueryForm()
{
    m_nGroups = 1;
    const char* const headers[] = {"字段", "排序", "次序", "逻辑"};
    for (int i = 0; i < 4; ++i)
        m_headers[i] = CString::FromUtf8(headers[i]);
    for (const char* code : {"否", "升", "降"})
        m_sortCodes.Add(CString::FromUtf8(code));
    // A new cell reads 否 and 或.
    m_operators.RemoveAll();
    // Both inherited operator lists get the sort marks, so text fields and other fields offer the
    // same ones.
    m_operators.Copy(m_sortCodes);
    m_textOperators.RemoveAll();
    m_textOperators.Copy(m_sortCodes);
}

const CStringArray& CSortQueryForm::OperatorCodes(int) const { return m_sortCodes; }

const CStringArray& CSortQueryForm::OperatorChoices(int) const { return m_sortCodes; }

void CSortQueryForm::InitColumnWidths()
{
    const int c = m_nCharWidth;
    m_widths[0] = 12 * c;
    m_widths[1] = 4 * c;
    m_widths[2] = 6 * c;
    m_widths[3] = 2 * c + c / 2;
}

// The order number is a whole number, whatever the field's kind.
void CSortQueryForm::ChooseEditor()
{
    // The kind is set before GetEditor() is called, since the cast below relies on getting the
    // number editor.
    m_editorKind = (GetCurrentColumn() - 1) % 3 == kValue ? kNumberEditor : kTextEditor;
    if (m_editorKind == kNumberEditor)
        static_cast<CNumberUnit*>(GetEditor())->SetNumberType(CNumberUnit::kInteger);
    GetEditor()->SetFormatText(CString());
}

BOOL CSortQueryForm::ConvertValueForSql(CString& value, int)
{
    // The order number is only trimmed, and no value is refused.
    value.Trim();
    return TRUE;
}

CString CSortQueryForm::BuildOrderBy() const
{
    struct Entry {
        CString name;
        bool descending;
        unsigned order;
    };
    std::vector<Entry> entries;
    for (int row = 0; row < GetRowCount(); ++row) {
        const CString op = GetCellPart(row, 0, kOperator);
        if (op == m_sortCodes[0])
            continue;
        CString number = GetCellPart(row, 0, kValue);
        number.Trim();
        char* end = nullptr;
        // An empty cell leaves end null and counts as 0. Text with a tail, such as "2a", leaves
        // end on the "a" and counts as 0 as well.
        const long n = number.IsEmpty() ? 0 : std::strtol(number, &end, 10);
        // Compared unsigned: a negative number sorts after all others.
        entries.push_back({GetFieldName(row), op == m_sortCodes[2], end && *end ? 0u : unsigned(n)});
    }
    // The sort is stable, so rows with equal numbers keep their grid order. Rows A descending 2, B
    // ascending with no number and C ascending 1 give "B ASC, C ASC, A DESC".
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    CString text;
    for (const Entry& e : entries)
        text += (text.IsEmpty() ? "" : ", ") + e.name + (e.descending ? " DESC" : " ASC");
    return text;
}
