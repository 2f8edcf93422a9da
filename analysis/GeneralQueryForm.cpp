#include "analysis/GeneralQueryForm.h"

#include "calc/DateFormat.h"
#include "calc/NumberFormat.h"
#include "calc/YesNoText.h"
#include "forms/SqlLiterals.h"
#include "platform/core/NumberParse.h"
#include "platform/core/StringTable.h"
#include "platform/dao/JetLiteral.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/UiConstants.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kTypeText = 0;
constexpr int kTypeBoolean = 6;
constexpr int kTypeDate = 7;
constexpr int kTypeCurrency = 8;
constexpr int kTypeMemo = 9;
constexpr int kTypeDecimal = 15;
constexpr UINT kIdsTrue = 410; // "True"
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kLine = RGB(192, 192, 192);

bool IsLongBinaryType(int type) { return type >= 10 && type <= 14; }

// A number as SQL takes it: separators and a currency sign go; anything
// else that is not a number refuses the value.
bool NumberLiteral(CString& value, const CString& format)
{
    UnformatNumberText(value, format);
    value.Remove(',');
    value.Remove('$');
    value.Replace(CString::FromUtf8("￥"), "");
    return jet::NumberLiteral(value, value);
}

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
    first = std::clamp(first, 0, length);
    return CString(cell.str().substr(size_t(first), size_t(std::clamp(count, 0, length - first))));
}

CString CellOperator(const CString& cell) { return CellBytes(cell, 0, kPartBytes); }
CString CellValue(const CString& cell) { return CellBytes(cell, kPartBytes, cell.GetLength() - 2 * kPartBytes); }
CString CellLink(const CString& cell) { return CellBytes(cell, cell.GetLength() - kPartBytes, kPartBytes); }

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
    for (const char* code : {"= ", "> ", ">=", "< ", "<=", "<>"}) {
        m_operators.Add(code);
        m_textOperators.Add(code);
    }
    m_textOperators.Add(CString::FromUtf8("似"));
    m_links.Add(CString::FromUtf8("或"));
    m_links.Add(CString::FromUtf8("且"));
}

void CGeneralQueryForm::ResetRows()
{
    m_rows.clear();
    m_nCurRow = -1;
    m_nCurCol = -1;
    m_nTopRow = 0;
}

CString CGeneralQueryForm::NewCell() const { return Choice(m_operators[0]) + m_links[0]; }

int CGeneralQueryForm::SetFields(const CStringArray& names, const std::vector<int>& types, const CStringArray& formats,
                                 const std::vector<std::vector<CString>>* valueLists, const std::vector<int>* freeEntry,
                                 const CStringArray* displayNames, int startColumn, int datePart)
{
    ResetRows();
    for (int i = 0; i < names.GetSize(); ++i) {
        const int type = size_t(i) < types.size() ? types[size_t(i)] : kTypeText;
        if (IsLongBinaryType(type))
            continue;
        Row row;
        row.name = names[i];
        row.display = displayNames && i < displayNames->GetSize() ? displayNames->GetAt(i) : names[i];
        row.type = type;
        row.format = i < formats.GetSize() ? formats[i] : CString();
        if (valueLists && size_t(i) < valueLists->size()) {
            row.values = (*valueLists)[size_t(i)];
            row.hasValues = 1;
        }
        row.freeEntry = freeEntry && size_t(i) < freeEntry->size() ? (*freeEntry)[size_t(i)] : 1;
        row.cells.assign(size_t(m_nGroups), NewCell());
        m_rows.push_back(row);
        if (datePart && type == kTypeDate) {
            const char* const parts[] = {"<年>", "<月>", "<日>"};
            const char* const masks[] = {"yyyy", "MM", "dd"};
            for (int p = 0; p < 3; ++p) {
                Row part;
                part.name = row.name + CString::FromUtf8(parts[p]);
                part.display = row.display + CString::FromUtf8(parts[p]);
                part.type = kTypeDate;
                part.format = masks[p];
                part.datePart = p + 1;
                part.cells.assign(size_t(m_nGroups), NewCell());
                m_rows.push_back(part);
            }
        }
    }
    if (!m_rows.empty()) {
        m_nCurRow = 0;
        m_nCurCol = std::max(1, startColumn);
    }
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return 1;
}

const CStringArray& CGeneralQueryForm::OperatorCodes(int row) const
{
    return m_rows[size_t(row)].type == kTypeText ? m_textOperators : m_operators;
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
    const CString op = CellOperator(cell), value = CellValue(cell), link = CellLink(cell);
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
    return TRUE;
}

BOOL CGeneralQueryForm::ConvertValueForSql(CString& value, int row)
{
    const Row& r = m_rows[size_t(row)];
    switch (r.type) {
    case kTypeText:
    case kTypeMemo:
        value = QuotedText(value);
        return TRUE;
    case kTypeBoolean: {
        const BOOL yes = r.format.Find('/') > 0 ? IsYesNoTrueText(value, r.format) : value == LoadStringById(kIdsTrue);
        value = yes ? "True" : "False";
        return TRUE;
    }
    case kTypeDate: {
        if (r.datePart) {
            // A year, month or day alone: a whole number.
            value.Replace('_', '0');
            int64_t number = 0;
            return jet::NumberLiteral(value, value) && ParseInteger(value, number) == NumberParse::Ok;
        }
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

CString CGeneralQueryForm::BuildWhere()
{
    static const char* const kDateParts[] = {"", "Year(", "Month(", "Day("};
    CString result, pending;
    for (int row = 0; row < GetRowCount(); ++row) {
        const Row& r = m_rows[size_t(row)];
        bool opened = false;
        for (int g = 0; g < m_nGroups; ++g) {
            const CString& cell = r.cells[size_t(g)];
            if (cell.GetLength() <= 2 * kPartBytes) {
                pending = CellLink(cell);
                continue;
            }
            const CString op = CellOperator(cell);
            CString value = CellValue(cell);
            if (!ConvertValueForSql(value, row))
                continue;
            if (!pending.IsEmpty() && !result.IsEmpty())
                result += pending == m_links[0] ? " OR " : " AND ";
            if (!opened)
                result += "(";
            const int dateRow = r.datePart ? row - r.datePart : row;
            CString expression = BracketQualifiedName(m_rows[size_t(std::max(0, dateRow))].name);
            if (r.type == kTypeDate && r.datePart >= 1 && r.datePart <= 3)
                expression = kDateParts[r.datePart] + expression + ")";
            if (r.type == kTypeBoolean) {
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
        pending = m_links[1];
    }
    return result;
}

// ---- the window ------------------------------------------------------------------------

BOOL CGeneralQueryForm::PlaceOver(CWnd* dialog, int placeholderId)
{
    CWnd* placeholder = dialog->GetDlgItem(placeholderId);
    if (!placeholder)
        return FALSE;
    CRect rect;
    placeholder->GetWindowRect(&rect);
    dialog->ScreenToClient(&rect);
    placeholder->ShowWindow(SW_HIDE);
    return CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, dialog, UINT(kControlId));
}

void CGeneralQueryForm::NotifyChanged()
{
    if (GetSafeHwnd())
        Invalidate(FALSE);
    if (m_changed)
        m_changed();
}

int CGeneralQueryForm::ColumnWidth(int column) const
{
    if (column != 0)
        return m_widths[1 + (column - 1) % 3];
    if (!m_bNamesTakeRest || !GetSafeHwnd())
        return m_widths[0];
    CRect client;
    GetClientRect(&client);
    int others = 0;
    for (int c = 1; c < 3 * m_nGroups; ++c)
        others += ColumnWidth(c);
    return std::max(m_widths[0], int(client.Width()) - others);
}

CRect CGeneralQueryForm::CellRect(int row, int column) const
{
    int x = 0;
    for (int c = 0; c < column; ++c)
        x += ColumnWidth(c);
    const int y = (row - m_nTopRow + 1) * m_nRowHeight;
    return CRect(x, y, x + ColumnWidth(column), y + m_nRowHeight);
}

BOOL CGeneralQueryForm::HitCell(CPoint point, int* row, int* column) const
{
    if (m_rows.empty() || point.y < m_nRowHeight)
        return FALSE;
    *row = std::min(GetRowCount() - 1, m_nTopRow + point.y / m_nRowHeight - 1);
    int x = 0;
    for (int c = 0; c < 3 * m_nGroups; ++c) {
        x += ColumnWidth(c);
        if (point.x < x) {
            *column = c;
            return TRUE;
        }
    }
    *column = 3 * m_nGroups - 1;
    return TRUE;
}

void CGeneralQueryForm::SetCurrentCell(int row, int column)
{
    if (row < 0 || row >= GetRowCount())
        return;
    m_nCurRow = row;
    m_nCurCol = std::clamp(column, 1, 3 * m_nGroups - 1);
    const int visible = std::max(1, (GetSafeHwnd() ? [this] {
        CRect client;
        GetClientRect(&client);
        return client.Height();
    }() : 0) / m_nRowHeight - 1);
    if (row < m_nTopRow)
        m_nTopRow = row;
    else if (row >= m_nTopRow + visible)
        m_nTopRow = row - visible + 1;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CGeneralQueryForm::StepChoice(int row, int column)
{
    const int group = (column - 1) / 3;
    const Part part = Part((column - 1) % 3);
    const CStringArray& choices = part == kOperator ? OperatorCodes(row) : m_links;
    if (part == kValue || choices.GetSize() == 0)
        return;
    const CString now = GetCellPart(row, group, part);
    int at = 0;
    for (int i = 0; i < choices.GetSize(); ++i)
        if (Choice(choices[i]) == now)
            at = i;
    SetCellPart(row, group, part, Choice(choices[(at + 1) % choices.GetSize()]));
    NotifyChanged();
}

BOOL CGeneralQueryForm::OnEraseBkgnd(CDC*) { return TRUE; }

void CGeneralQueryForm::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kWhite);
    CRect head(0, 0, client.right, m_nRowHeight);
    dc.FillSolidRect(&head, kFace);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlack);
    const UINT flags = DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS;
    for (int c = 0, x = 0; c < 3 * m_nGroups && x < client.right; x += ColumnWidth(c), ++c) {
        CRect cell(x, 0, x + ColumnWidth(c), m_nRowHeight);
        const int kind = c == 0 ? 0 : 1 + (c - 1) % 3;
        CString text = m_headers[kind];
        if (kind == 2) {
            CString number;
            number.Format("%d", (c - 1) / 3 + 1);
            text += number;
        }
        dc.DrawText(text, &cell, flags);
    }
    for (int row = m_nTopRow; row < GetRowCount(); ++row) {
        const int y = (row - m_nTopRow + 1) * m_nRowHeight;
        if (y > client.bottom)
            break;
        for (int c = 0, x = 0; c < 3 * m_nGroups && x < client.right; x += ColumnWidth(c), ++c) {
            CRect cell(x, y, x + ColumnWidth(c), y + m_nRowHeight);
            const CString text = c == 0 ? m_rows[size_t(row)].display
                                        : GetCellPart(row, (c - 1) / 3, Part((c - 1) % 3));
            if (row == m_nCurRow && c == m_nCurCol)
                dc.DrawFocusRect(&cell);
            CRect inner = cell;
            inner.DeflateRect(2, 0);
            dc.DrawText(text, &inner, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);
            dc.FillSolidRect(CRect(cell.left, cell.bottom - 1, cell.right, cell.bottom), kLine);
            dc.FillSolidRect(CRect(cell.right - 1, cell.top, cell.right, cell.bottom), kLine);
        }
    }
}

void CGeneralQueryForm::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    int row = 0, column = 0;
    if (!HitCell(point, &row, &column) || column == 0)
        return;
    if (row == m_nCurRow && column == m_nCurCol)
        StepChoice(row, column);
    SetCurrentCell(row, column);
}

BOOL CGeneralQueryForm::OnMouseWheel(UINT, short zDelta, CPoint)
{
    m_nTopRow = std::clamp(m_nTopRow + (zDelta > 0 ? -1 : 1), 0, std::max(0, GetRowCount() - 1));
    Invalidate(FALSE);
    return TRUE;
}

void CGeneralQueryForm::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (m_nCurRow < 0)
        return;
    switch (nChar) {
    case VK_LEFT: SetCurrentCell(m_nCurRow, m_nCurCol - 1); break;
    case VK_RIGHT: SetCurrentCell(m_nCurRow, m_nCurCol + 1); break;
    case VK_UP: SetCurrentCell(m_nCurRow - 1, m_nCurCol); break;
    case VK_DOWN: SetCurrentCell(m_nCurRow + 1, m_nCurCol); break;
    case VK_SPACE: StepChoice(m_nCurRow, m_nCurCol); break;
    case VK_BACK:
    case VK_DELETE: {
        if ((m_nCurCol - 1) % 3 != kValue)
            break;
        CString value = GetCellPart(m_nCurRow, (m_nCurCol - 1) / 3, kValue);
        // The last character, both bytes of a double-byte one.
        int last = 0;
        for (int i = 0; i < value.GetLength(); i += (static_cast<unsigned char>(value[i]) >= 0x81 ? 2 : 1))
            last = i;
        SetCellPart(m_nCurRow, (m_nCurCol - 1) / 3, kValue, value.Left(last));
        NotifyChanged();
        break;
    }
    default: break;
    }
}

void CGeneralQueryForm::OnChar(UINT nChar, UINT, UINT)
{
    if (m_nCurRow < 0 || (m_nCurCol - 1) % 3 != kValue || nChar < 0x20 || nChar == 0x7F)
        return;
    const Row& r = m_rows[size_t(m_nCurRow)];
    const int group = (m_nCurCol - 1) / 3;
    if (r.type == kTypeText && r.hasValues && !r.freeEntry) {
        // A closed list: each key takes the next choice.
        if (r.values.empty())
            return;
        const CString now = GetCellPart(m_nCurRow, group, kValue);
        size_t at = r.values.size() - 1;
        for (size_t i = 0; i < r.values.size(); ++i)
            if (r.values[i] == now)
                at = i;
        SetCellPart(m_nCurRow, group, kValue, r.values[(at + 1) % r.values.size()]);
    } else {
        // A double-byte character arrives as its two bytes, one at a time.
        CString add;
        add += char(nChar & 0xFF);
        SetCellPart(m_nCurRow, group, kValue, GetCellPart(m_nCurRow, group, kValue) + add);
    }
    NotifyChanged();
}
