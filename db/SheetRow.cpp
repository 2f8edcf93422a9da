#include "db/SheetRow.h"

#include "calc/DateFormat.h"
#include "calc/NumberFormat.h"
#include "calc/VariantText.h"
#include "platform/core/StringTable.h"

#include <charconv>
#include <utility>
#include <cmath>

namespace {

constexpr UINT kIdsCapitals = 674; // "中文大写", also the suffix of a date format
constexpr const char* kSheetDate = "yyyy-mm-dd";
constexpr const char* kSheetDateTime = "yyyy-mm-dd hh:mm:ss";
// Amounts whose format names no decimals show as many as they have, up to
// the currency's four; the sheet has no such digits beside separators.
constexpr const char* kAmountWithSeparators = "#,##0.00##";

enum class NumberKind { Integer, Real, Amount };

NumberKind KindOf(VARTYPE type)
{
    switch (type) {
    case VT_R4:
    case VT_R8: return NumberKind::Real;
    case VT_CY:
    case VT_DECIMAL: return NumberKind::Amount;
    default: return NumberKind::Integer;
    }
}

bool IsNumberType(VARTYPE type)
{
    switch (type) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DECIMAL: return true;
    default: return false;
    }
}

// Text the sheet shows as it stands, between quotes.
CString Quoted(const CString& text)
{
    return text.IsEmpty() ? text : "\"" + text + "\"";
}

CString Decimals(int count)
{
    return count > 0 ? "." + CString('0', count) : CString();
}

// The digits part of a fixed format with `decimals` decimals.
CString FixedDigits(const CString& format, int decimals)
{
    return (HasThousandsSeparator(format) ? "#,##0" : "0") + Decimals(decimals);
}

// A single as the decimal it was stored as (0.3333333, not the double
// 0.3333333134651184 its bits make): its shortest text read back as a double.
double SingleAsDecimal(float single)
{
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits, single);
    double value = double(single);
    std::from_chars(digits, written.ptr, value);
    return value;
}

} // namespace

CString SheetNumberFormat(VARTYPE type, const CString& format)
{
    // As the display formats (VariantToText) show each kind of number:
    // integers keep their digits, floating values take the format's
    // decimals, amounts those the format begins with.
    if (format.IsEmpty() || type == VT_I1 || type == VT_UI1)
        return CString();
    CString run;
    const int decimals = GetFormatDecimals(format, run);
    const NumberKind kind = KindOf(type);
    const bool scientific = kind != NumberKind::Integer && IsScientificFormat(format);
    if (scientific)
        return "0" + Decimals(decimals) + "E+00";
    CString digits;
    if (kind == NumberKind::Real || (kind == NumberKind::Amount && FormatStartsWithDecimals(format)))
        digits = FixedDigits(format, decimals);
    else if (kind == NumberKind::Integer)
        digits = FixedDigits(format, 0);
    else
        digits = HasThousandsSeparator(format) ? CString(kAmountWithSeparators) : CString("General");
    // Chinese capitals have no form in the sheet: the digits show.
    if (IsChineseCapitalFormat(format) && !HasThousandsSeparator(format))
        return digits == "General" ? CString() : digits;
    // The percent sign is the format's text: the value is never scaled.
    const CString code = Quoted(FindCurrencySymbol(format)) + digits + Quoted(GetPercentSuffix(format));
    return code == "General" ? CString() : code;
}

CString SheetDateFormat(const CString& format, bool withTime)
{
    // The date formats' parts (MM the month, mm the minute) and what the
    // sheet calls them; its mm after hours is the minute.
    static const struct {
        const char* part;
        const char* sheet;
    } kParts[] = {{"yyyy", "yyyy"}, {"MM", "mm"}, {"dd", "dd"}, {"hh", "hh"}, {"mm", "mm"}, {"ss", "ss"}};
    CString own = format;
    const int capitals = own.Find("," + LoadStringById(kIdsCapitals));
    if (capitals >= 0)
        own = own.Left(capitals); // the sheet shows the digits
    CString code;
    CString literal;
    bool anyPart = false;
    for (int i = 0; i < own.GetLength();) {
        bool matched = false;
        for (const auto& p : kParts) {
            const int length = int(std::char_traits<char>::length(p.part));
            if (own.Mid(i, length) == p.part) {
                code += Quoted(literal) + p.sheet;
                literal.Empty();
                i += length;
                matched = anyPart = true;
                break;
            }
        }
        if (matched)
            continue;
        const int length = IsDBCSLeadByte(BYTE(own[i])) && i + 1 < own.GetLength() ? 2 : 1;
        const CString piece = own.Mid(i, length);
        if (piece == "\"") {
            code += Quoted(literal) + "\\\"";
            literal.Empty();
        } else if (piece == "-" || piece == ":" || piece == " ") {
            code += Quoted(literal) + piece; // the sheet shows these as they are
            literal.Empty();
        } else {
            literal += piece;
        }
        i += length;
    }
    code += Quoted(literal);
    if (!anyPart)
        return withTime ? kSheetDateTime : kSheetDate;
    return code;
}

namespace {

bool HasTime(const COleVariant& value)
{
    double wholeDays = 0;
    return value.vt == VT_DATE && std::modf(value.date, &wholeDays) != 0.0;
}

CString SheetFormatCode(const COleVariant& value, const CString& format)
{
    return value.vt == VT_DATE ? SheetDateFormat(format, HasTime(value)) : SheetNumberFormat(value.vt, format);
}

// The cell without its format code.
XlsxCell SheetCellValue(const COleVariant& value, const CString& shown)
{
    XlsxCell cell = XlsxCell::Text(shown);
    if (IsNumberType(value.vt)) {
        cell.kind = XlsxCell::kNumber;
        cell.value = value.vt == VT_R4 ? SingleAsDecimal(value.fltVal) : VariantToDouble(value);
    } else if (value.vt == VT_DATE) {
        cell.kind = XlsxCell::kDate;
        cell.value = value.date;
    }
    return cell;
}

} // namespace

XlsxCell SheetCellOf(const COleVariant& value, const CString& format, const CString& shown)
{
    XlsxCell cell = SheetCellValue(value, shown);
    if (cell.kind != XlsxCell::kText)
        cell.format = SheetFormatCode(value, format);
    return cell;
}

void SheetRow::AddValue(const COleVariant& value, const CString& format, const CString& shown)
{
    XlsxCell cell = SheetCellValue(value, shown);
    if (cell.kind != XlsxCell::kText) {
        // The cells of a column mostly share their format: worked out once.
        const size_t place = cells.size();
        if (place >= m_codes.size())
            m_codes.resize(place + 1);
        FormatCode& known = m_codes[place];
        const bool withTime = HasTime(value);
        if (!known.worked || known.type != value.vt || known.withTime != withTime || known.format != format) {
            known = {true, value.vt, withTime, format, SheetFormatCode(value, format)};
        }
        cell.format = known.code;
    }
    cells.push_back(std::move(cell));
}

CStringArray SheetRow::Texts() const
{
    CStringArray texts;
    texts.Add(IntegerText(sheetRow));
    for (const XlsxCell& cell : cells)
        texts.Add(cell.text);
    return texts;
}

void SheetRow::Clear()
{
    sequence = 0;
    cells.clear();
}
