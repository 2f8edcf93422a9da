/*
 * Holds the rows of a condition grid and turns their cells into the text of an SQL condition.
 * SetFields builds the rows and gives each one an empty cell per group, and SetCellPart changes
 * one part of a cell. BuildWhere then walks the cells row by row, has ConvertValueForSql turn each
 * value into a literal and joins the results by the link words. A value that cannot be converted
 * is left out, and the first such refusal stays in m_strRefusal for ReportRefusal to show. Each
 * cell is one packed string, so its parts are cut and rejoined at fixed byte widths.
 */
#include "analysis/GeneralQueryForm.h"

#include "calc/DateFormat.h"
#include "calc/NumberFormat.h"
#include "calc/YesNoText.h"
#include "forms/SqlLiterals.h"
#include "platform/core/MessageBox.h"
#include "platform/core/NumberParse.h"
#include "platform/core/StringTable.h"
#include "platform/dao/JetLiteral.h"
#include "units/FieldType.h"
#include "units/TextToVariant.h"
#include "units/Unit.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/StockObjects.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr UINT kIdsTrue = 410; // "True"

// The grid's font until the parent gives its own.
LOGFONTA DefaultGridFont()
{
    // Zeroed first, so the fields are defined even if GetObject fills nothing in.
    LOGFONTA font{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return font;
}

// SetFields makes no row for types 10 to 14; memo (9) and decimal (15) lie just outside the range
// and keep theirs.
bool IsLongBinaryType(int type) { return type >= 10 && type <= 14; }

// A number as SQL takes it: separators and a currency sign go; anything
// else that is not a number refuses the value.
bool NumberLiteral(CString& value, const CString& format)
{
    if (!UnformatNumberText(value, format))
        return false;
    value.Remove(',');
    value.Remove('$');
    value.Replace(CString::FromUtf8("￥"), "");
    return jet::NumberLiteral(value, value);
}

// The length test keeps a lone quote as text, and only one outer pair is taken off.
CString QuotedText(CString value)
{
    // A value typed with its own quotes means the text between them.
    if (value.GetLength() >= 2 && value[0] == '"' && value[value.GetLength() - 1] == '"')
        value = value.Mid(1, value.GetLength() - 2);
    return jet::TextLiteral(value);
}

// A cell holds its operator, value and link as one text: the operator and
// the link take two bytes each. The parts are cut by bytes, as a value being
// typed may end in the first byte of a double-byte character.
constexpr int kPartBytes = 2;

CString CellBytes(const CString& cell, int first, int count)
{
    const int length = cell.GetLength();
    // Both clamps turn a cut beyond the cell into a shorter or empty one; substr would throw for a
    // start past the end.
    first = std::clamp(first, 0, length);
    return CString(cell.str().substr(size_t(first), size_t(std::clamp(count, 0, length - first))));
}

CString CellOperator(const CString& cell) { return CellBytes(cell, 0, kPartBytes); }
// For the five bytes of "= 5或" the count is 5 - 4 = 1, which gives "5". A cell of four bytes gives
// a count of 0 and so an empty value.
CString CellValue(const CString& cell) { return CellBytes(cell, kPartBytes, cell.GetLength() - 2 * kPartBytes); }
CString CellLink(const CString& cell) { return CellBytes(cell, cell.GetLength() - kPartBytes, kPartBytes); }

bool ValueHoldsNoDigit(const CString& value)
{
    return std::none_of(value.str().begin(), value.str().end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes the code out of a "code\nlabel" entry. An entry without a line feed is a bare code and
// comes back whole, so both kinds of list can be passed.
CString Choice(const CString& entry)
{
    const int feed = entry.Find('\n');
    return feed < 0 ? entry : entry.Left(feed);
}

} // namespace

CGeneralQueryForm::CGeneralQueryForm()
{
    const char* const headers[] = {"字段", "比较", "数值", "逻辑"};
    for (int i = 0; i < 4; ++i)
        m_headers[i] = CString::FromUtf8(headers[i]);
    // One-character comparisons carry a space to fill their two bytes. Without it a cell ">5或"
    // would be cut into the comparison ">5" and an empty value. "= " has to stay first, as NewCell
    // and the yes/no case of BuildWhere take it by position.
    const char* const choices[][2] = {{"= ", "等于"}, {"> ", "大于"}, {">=", "大于等于"},
                                      {"< ", "小于"}, {"<=", "小于等于"}, {"<>", "不等于"}};
    for (const auto& [code, label] : choices) {
        m_operators.Add(code);
        m_textOperators.Add(code);
        m_operatorChoices.Add(CString(code) + "\n" + CString::FromUtf8(label));
    }
    // Copied before 似 is added, so only text rows offer that comparison. It has to stay last in
    // m_textOperators, where BuildWhere looks for the one that becomes LIKE.
    m_textOperatorChoices.Copy(m_operatorChoices);
    m_textOperators.Add(CString::FromUtf8("似"));
    m_textOperatorChoices.Add(CString::FromUtf8("似\n相似于"));
    // The order counts: BuildWhere reads the first link as OR and any other as AND, and takes the
    // second one by position when a row ends.
    m_links.Add(CString::FromUtf8("或"));
    m_links.Add(CString::FromUtf8("且"));
    MakeEditors(DefaultGridFont());
}

void CGeneralQueryForm::ResetRows()
{
    m_rows.clear();
    // With the column at -1, SetCellPart treats no cell as the one being edited and leaves the
    // editor alone.
    m_nCurRow = -1;
    m_nCurCol = -1;
    m_nTopRow = 0;
}

CString CGeneralQueryForm::NewCell() const { return Choice(m_operators[0]) + m_links[0]; }

int CGeneralQueryForm::SetFields(const CStringArray& names, const std::vector<int>& types, const CStringArray& formats,
                                 const std::vector<std::vector<CString>>* valueLists, const std::vector<int>* freeEntry,
                                 const CStringArray* displayNames, int startColumn, int datePart)
{
    // The edited text has to go back while its row still exists; ResetRows drops the rows and the
    // current cell.
    if (m_bActive)
        CommitEdit();
    ResetRows();
    for (int i = 0; i < names.GetSize(); ++i) {
        // The lists beside names may be shorter: a missing type means text, a missing format is
        // empty, and a missing free-entry flag is 1.
        const int type = size_t(i) < types.size() ? types[size_t(i)] : kTypeText;
        // A field left out moves the later ones up, so a row number is not an index into names.
        if (IsLongBinaryType(type))
            continue;
        Row row;
        row.name = names[i];
        row.display = displayNames && i < displayNames->GetSize() ? displayNames->GetAt(i) : names[i];
        row.type = type;
        row.format = i < formats.GetSize() ? formats[i] : CString();
        if (valueLists && size_t(i) < valueLists->size()) {
            row.values = (*valueLists)[size_t(i)];
            row.hasValues = row.values.empty() ? 0 : 1;
        }
        row.freeEntry = freeEntry && size_t(i) < freeEntry->size() ? (*freeEntry)[size_t(i)] : 1;
        m_rows.push_back(row);
    }
    if (datePart)
        AddDatePartRows();
    // Done after the date part rows are added, as they need cells too.
    for (Row& row : m_rows)
        row.cells.assign(size_t(m_nGroups), NewCell());
    // Without rows the current cell stays at -1, and LoadCurrentCell must not run.
    if (m_rows.empty()) {
        HideScrollBars();
        return 1;
    }
    m_nCurRow = 0;
    // Column 0 is the field name, so the first cell is column 1. With ten groups the upper limit
    // is 3 * 10 - 1 = 29, the value cell of the last group.
    m_nCurCol = std::clamp(startColumn, 1, 3 * m_nGroups - 1);
    m_nTopRow = 0;
    m_nFirstGroup = 0;
    LoadCurrentCell();
    if (GetSafeHwnd()) {
        InitColumnWidths();
        if (m_bFocused)
            SetCurrentCell(m_nCurRow, m_nCurCol, TRUE);
        Invalidate(TRUE);
    }
    return 1;
}

void CGeneralQueryForm::LoadCurrentCell()
{
    ChooseEditor();
    // Column 5, for example, gives group (5 - 1) / 3 = 1 and part (5 - 1) % 3 = 1, the value of
    // the second group.
    const CString part = GetCellPart(m_nCurRow, (m_nCurCol - 1) / 3, Part((m_nCurCol - 1) % 3));
    GetEditor()->SetText(&part);
}

void CGeneralQueryForm::AddDatePartRows()
{
    const char* const parts[] = {"<年>", "<月>", "<日>"};
    const char* const masks[] = {"yyyy", "MM", "dd"};
    // A second list is filled because adding to m_rows inside the loop would invalidate its
    // references. The three parts follow their date directly, numbered 1 to 3, and BuildWhere
    // counts back by that number to find the date's row.
    std::vector<Row> rows;
    for (const Row& row : m_rows) {
        rows.push_back(row);
        if (row.type != kTypeDate)
            continue;
        for (int p = 0; p < 3; ++p) {
            Row part;
            part.name = row.name + CString::FromUtf8(parts[p]);
            part.display = row.display + CString::FromUtf8(parts[p]);
            part.type = kTypeDate;
            part.format = masks[p];
            part.datePart = p + 1;
            rows.push_back(part);
        }
    }
    m_rows.swap(rows);
}

const CStringArray& CGeneralQueryForm::OperatorCodes(int row) const
{
    return m_rows[size_t(row)].type == kTypeText ? m_textOperators : m_operators;
}

const CStringArray& CGeneralQueryForm::OperatorChoices(int row) const
{
    return m_rows[size_t(row)].type == kTypeText ? m_textOperatorChoices : m_operatorChoices;
}

CString CGeneralQueryForm::GetCellPart(int row, int group, Part part) const
{
    if (row < 0 || row >= GetRowCount() || group < 0 || group >= m_nGroups)
        return CString();
    const CString& cell = m_rows[size_t(row)].cells[size_t(group)];
    switch (part) {
    case kOperator: return CellOperator(cell);
    case kLink: return CellLink(cell);
    default: return CellValue(cell);
    }
}

BOOL CGeneralQueryForm::SetCellPart(int row, int group, Part part, const CString& text)
{
    if (row < 0 || row >= GetRowCount() || group < 0 || group >= m_nGroups)
        return FALSE;
    CString& cell = m_rows[size_t(row)].cells[size_t(group)];
    // All three parts are copied out before the cell is rebuilt from them, as cell refers to the
    // stored text itself.
    const CString op = CellOperator(cell), value = CellValue(cell), link = CellLink(cell);
    // The match is exact, padding included: "= " is taken and "=" is refused.
    const auto allowed = [&](const CStringArray& choices) {
        for (int i = 0; i < choices.GetSize(); ++i)
            if (Choice(choices[i]) == text)
                return true;
        return false;
    };
    switch (part) {
    case kOperator:
        if (!allowed(OperatorCodes(row)))
            return FALSE;
        cell = text + value + link;
        break;
    case kLink:
        if (!allowed(m_links))
            return FALSE;
        cell = op + value + text;
        break;
    default:
        cell = op + text + link;
        break;
    }
    // A part set from outside into the cell being edited shows in its editor.
    if (row == m_nCurRow && m_nCurCol >= 1 && group == (m_nCurCol - 1) / 3 && part == (m_nCurCol - 1) % 3 &&
        GetEditor()->GetText() != text) {
        // Skipped when the editor already shows this text, so its caret does not jump.
        GetEditor()->SetText(&text);
        GetEditor()->SetCaretOffset(text.GetLength());
    }
    return TRUE;
}

// Rewrites the value in place. It may be changed even when the result is FALSE, so a caller that
// wants the typed text has to keep it or read the cell again. The row is not checked and must
// exist.
BOOL CGeneralQueryForm::ConvertValueForSql(CString& value, int row)
{
    const Row& r = m_rows[size_t(row)];
    switch (r.type) {
    case kTypeText:
    case kTypeMemo:
        value = QuotedText(value);
        return TRUE;
    case kTypeBoolean: {
        // A slash after the first character marks a format with its own pair of words; otherwise
        // only the "True" string counts as yes. Other text becomes False, so a yes/no value is
        // never refused.
        const BOOL yes = r.format.Find('/') > 0 ? IsYesNoTrueText(value, r.format) : value == LoadStringById(kIdsTrue);
        value = yes ? "True" : "False";
        return TRUE;
    }
    case kTypeDate: {
        // A date without a digit is no condition (a mask left empty).
        if (ValueHoldsNoDigit(value))
            return FALSE;
        if (r.datePart) {
            // A year, month or day alone: a whole number.
            value.Replace('_', '0');
            int64_t number = 0;
            // NumberLiteral has to run first, as it writes the text that ParseInteger then checks
            // for being whole.
            return jet::NumberLiteral(value, value) && ParseInteger(value, number) == NumberParse::Ok;
        }
        // A text of another shape than the format's must read as a date as it is.
        if (DateTextFitsFormat(value, r.format))
            NormalizeDateText(value, r.format);
        value.Replace('_', '0');
        value.Trim();
        return jet::DateLiteral(value, value);
    }
    default:
        // Numbers, money and decimals: only a number.
        return (r.type >= 1 && r.type <= 5) || r.type == kTypeCurrency || r.type == kTypeDecimal
                   ? NumberLiteral(value, r.format)
                   : FALSE;
    }
}

void CGeneralQueryForm::Refuse(int row, const CString& value)
{
    // The first refusal stays until BuildWhere empties it, so the message names the first bad
    // value in grid order.
    if (!m_strRefusal.IsEmpty())
        return;
    const Row& r = m_rows[size_t(row)];
    const bool date = r.type == kTypeDate && !r.datePart;
    // A year, month or day row skips this check and gets the wording for a number, although its
    // type is date.
    CString why = r.datePart ? CString() : RefusalOfText(value, short(FieldKindToDaoType(r.type)), r.format);
    if (why.IsEmpty())
        why = CString::FromUtf8("“") + value + CString::FromUtf8(date ? "”不是有效的日期。" : "”不是有效的数值。");
    m_strRefusal = NameFieldInRefusal(r.display, why);
}

// Puts the conditions of each row in one pair of parentheses. With "> 5且" and "< 9或" in the first
// two cells of field P, and "= 3或" in the first cell of field Q, the result is (P> 5 AND P< 9) AND
// (Q= 3), before the names are bracketed. Without a usable value the result is empty.
CString CGeneralQueryForm::BuildWhere()
{
    static const char* const kDateParts[] = {"", "Year(", "Month(", "Day("};
    CString result, pending;
    m_strRefusal.Empty();
    for (int row = 0; row < GetRowCount(); ++row) {
        const Row& r = m_rows[size_t(row)];
        bool opened = false;
        for (int g = 0; g < m_nGroups; ++g) {
            const CString& cell = r.cells[size_t(g)];
            if (cell.GetLength() <= 2 * kPartBytes) {
                // An empty cell still passes its link on: with values in the first and third
                // groups, the link of the empty second one joins them.
                pending = CellLink(cell);
                continue;
            }
            const CString op = CellOperator(cell);
            CString value = CellValue(cell);
            if (!ConvertValueForSql(value, row)) {
                // A date with no digit is as good as empty; anything else
                // the person is told about before the condition is used.
                CString typed = CellValue(cell);
                // The cell is read afresh above because the conversion may have altered value.
                if (!(r.type == kTypeDate && ValueHoldsNoDigit(typed)))
                    Refuse(row, typed);
                // Unlike an empty cell, a refused one leaves pending alone, so the link before it
                // still applies.
                continue;
            }
            // The result is still empty before the first condition, which therefore gets no link
            // word.
            if (!pending.IsEmpty() && !result.IsEmpty())
                result += pending == m_links[0] ? " OR " : " AND ";
            if (!opened)
                result += "(";
            // A day row (datePart 3) at row 4 belongs to the date at row 1, whose plain name goes
            // inside Day( ).
            const int dateRow = r.datePart ? row - r.datePart : row;
            CString expression = BracketQualifiedName(m_rows[size_t(std::max(0, dateRow))].name);
            if (r.type == kTypeDate && r.datePart >= 1 && r.datePart <= 3)
                expression = kDateParts[r.datePart] + expression + ")";
            if (r.type == kTypeBoolean) {
                // Any comparison but "= " turns the value round: "<>" with True gives = False, and
                // "<>" with False gives = True.
                const bool first = op == Choice(m_operators[0]);
                result += expression + " = " + ((value == "True") == first ? "True" : "False");
            } else if (op == m_textOperators[m_textOperators.GetSize() - 1]) {
                result += expression + " LIKE " + value;
            } else {
                result += expression + op + value;
            }
            opened = true;
            pending = CellLink(cell);
        }
        if (opened)
            result += ")";
        // The link that ends a row is dropped; a value in the next row's first cell is joined with
        // AND.
        pending = m_links[1];
    }
    return result;
}


BOOL CGeneralQueryForm::ReportRefusal()
{
    // Run for m_strRefusal alone, as the text kept from an earlier call may not match the cells
    // any more.
    BuildWhere();
    if (m_strRefusal.IsEmpty())
        return FALSE;
    AfxMessageBox(m_strRefusal, MB_OK | MB_ICONEXCLAMATION);
    if (GetSafeHwnd())
        SetFocus();
    return TRUE;
}
