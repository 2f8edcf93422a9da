#include "platform/shell/XlsxSheetWriter.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/SystemLibrary.h"
#include "platform/core/TextCodec.h"
#include "platform/shell/ZipMemberEdit.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr const char* kDefaultDateFormat = "yyyy-mm-dd";
// The sheet counts days as the program does from 1 March 1900 on; before it
// the sheet's own count is a day off, and it has no dates before 1900.
constexpr double kFirstSheetDate = 61;
// Columns of texts up to this many characters keep the sheet's own width.
constexpr int kSheetDefaultWidth = 8;
constexpr int kWidthMargin = 2;
constexpr int kWidestColumn = 80;
constexpr const char* kSheetPart = "xl/worksheets/sheet1.xml";

bool IsDiskFull(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

// Why a file could not be written, in the programs' words; for a full disk
// also that the file it would have replaced is kept.
CString FileErrorText(int error)
{
    const bool full = IsDiskFull(error);
    // A name that cannot be made or replaced lacks a folder, not the file.
    const int cause = full ? int(CFileException::diskFull)
                      : error == ENOENT ? int(CFileException::badPath)
                                        : CFileException::OsErrorToException(error);
    char text[256] = {};
    CFileException(cause, error).GetErrorMessage(text, sizeof text);
    return full ? CString(text) + CString::FromUtf8("原有的文件没有改变。") : CString(text);
}

// The widest line of the text in characters, a double-byte character two.
int TextWidth(const CString& text)
{
    int widest = 0;
    int line = 0;
    for (char c : text.str()) {
        line = c == '\n' ? 0 : line + 1;
        widest = std::max(widest, line);
    }
    return widest;
}

// The shortest text that reads back as the value.
std::string ShortestNumberText(double value)
{
    char shortest[32];
    const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
    std::string out(shortest, written.ptr);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c))); // the exponent as the writer spells it
    return out;
}

// A number's text as its significant digits and the power of ten of the
// first ("1E+05" and "100000" both give "1", 6).
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
    bool operator==(const Decimal&) const = default;
};

Decimal DecimalOf(std::string_view text)
{
    Decimal d;
    size_t at = 0;
    if (at < text.size() && text[at] == '-') {
        d.negative = true;
        ++at;
    }
    int point = -1;
    for (; at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.'); ++at) {
        if (text[at] == '.')
            point = int(d.digits.size());
        else
            d.digits += text[at];
    }
    int power = 0;
    if (at + 1 < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        const char* from = text.data() + at + 1;
        std::from_chars(from + (*from == '+'), text.data() + text.size(), power);
    }
    d.exponent = (point < 0 ? int(d.digits.size()) : point) + power;
    const size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos)
        return Decimal{d.negative, std::string(), 0};
    d.exponent -= int(first);
    d.digits.erase(0, first);
    d.digits.erase(d.digits.find_last_not_of('0') + 1);
    return d;
}

// Whether the value is a decimal of at most fifteen digits and a few
// decimals (a price, an amount) that the writer's sixteen digits spell as it
// is, told without printing the value; false when it cannot tell.
// No two decimals of up to fifteen digits read back as one double, so such
// a decimal that reads back as the value is its shortest text; the writer's
// text is it when the value lies within half a unit of the sixteenth digit.
bool WriterSpellsShortDecimal(double value)
{
    constexpr int kMostDecimals = 6;
    static constexpr double kTens[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                       1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16};
    for (int decimals = 1; decimals <= kMostDecimals; ++decimals) {
        const double digits = std::nearbyint(value * kTens[decimals]);
        const double magnitude = std::fabs(digits);
        if (magnitude >= kTens[15])
            return false;
        if (digits / kTens[decimals] != value) // a division of exact numbers, rounded once
            continue;
        // value * 10^decimals - digits, exact: the value is that near the decimal.
        const double off = std::fma(value, kTens[decimals], -digits);
        int lead = 0; // the power of ten of the scaled value's first digit
        while (lead < 15 && magnitude >= kTens[lead + 1])
            ++lead;
        if (magnitude == kTens[lead] && (digits > 0 ? off < 0 : off > 0))
            --lead; // just under a power of ten: one digit fewer before the point
        // Within half a unit of the sixteenth digit, with room for the rounding of the product.
        return std::fabs(off) * kTens[15 - lead] < 0.5 * (1 - 1e-9);
    }
    return false;
}

// Whether the writer's own text of the value (sixteen significant digits,
// as "%.16G" in the C locale) is the shortest text's number, spelled with or
// without an exponent: then the cell reads back as the shortest text does
// and needs no rewriting, which for most sheets spares the second pass.
bool WriterTextIsShortest(double value)
{
    // A whole number every double up to it can hold is written digit for
    // digit both ways: most number cells (keys, counts) need no printing here.
    constexpr double kWholeNumbersExact = 9007199254740992.0; // 2^53
    if (std::fabs(value) < kWholeNumbersExact && value == std::trunc(value))
        return true;
    if (WriterSpellsShortDecimal(value))
        return true;
    char sixteen[32], shortest[32];
    const auto a = std::to_chars(sixteen, sixteen + sizeof sixteen, value, std::chars_format::general, 16);
    const auto b = std::to_chars(shortest, shortest + sizeof shortest, value);
    const std::string_view writer(sixteen, size_t(a.ptr - sixteen)), least(shortest, size_t(b.ptr - shortest));
    return writer == least || DecimalOf(writer) == DecimalOf(least);
}

// The writer prints numbers in the program's locale: with another decimal
// point than '.', every number cell is rewritten.
bool PointIsDecimalSeparator()
{
    const char* point = std::localeconv()->decimal_point;
    return point && std::strcmp(point, ".") == 0;
}

// The key of a cell named as the sheet names it ("AB12"); -1 for no name.
long long CellKeyOfName(std::string_view name)
{
    long long column = 0, row = 0;
    size_t at = 0;
    for (; at < name.size() && std::isupper(static_cast<unsigned char>(name[at])); ++at)
        column = column * 26 + (name[at] - 'A' + 1);
    const auto [end, error] = std::from_chars(name.data() + at, name.data() + name.size(), row);
    if (at == 0 || error != std::errc() || end != name.data() + name.size() || row < 1)
        return -1;
    return (row - 1) * CXlsxSheetWriter::kMaxColumns + (column - 1);
}

// The name of the cell a tag opens ("<c r="B2" s="1"), empty when none.
std::string_view CellNameIn(std::string_view tag)
{
    constexpr std::string_view kName = " r=\"";
    const size_t from = tag.find(kName);
    if (from == std::string_view::npos)
        return {};
    const size_t start = from + kName.size();
    const size_t end = tag.find('"', start);
    return end == std::string_view::npos ? std::string_view() : tag.substr(start, end - start);
}

} // namespace

// The sheet with each number cell's value in the shortest text that reads
// back as the number written: the writer gives every number sixteen
// significant digits, which stores 99999.99 as 99999.99000000001 and cuts
// the seventeenth digit some doubles need. Other cells keep their text.
std::string CXlsxSheetWriter::ShortestNumbers(const std::string& xml) const
{
    constexpr std::string_view kCell = "<c ", kValue = "<v>", kValueEnd = "</v>";
    std::string out;
    out.reserve(xml.size());
    size_t at = 0;
    for (size_t cell = xml.find(kCell); cell != std::string::npos; cell = xml.find(kCell, at)) {
        const size_t tagEnd = xml.find('>', cell);
        if (tagEnd == std::string::npos)
            break;
        const std::string_view tag(xml.data() + cell, tagEnd - cell);
        const auto number = m_numbers.find(CellKeyOfName(CellNameIn(tag)));
        const size_t valueStart = tagEnd + 1 + kValue.size();
        const size_t valueEnd = xml.find(kValueEnd, tagEnd);
        if (number == m_numbers.end() || xml.compare(tagEnd + 1, kValue.size(), kValue) != 0
            || valueEnd == std::string::npos) {
            out.append(xml, at, tagEnd + 1 - at);
            at = tagEnd + 1;
            continue;
        }
        out.append(xml, at, valueStart - at);
        out += ShortestNumberText(number->second);
        at = valueEnd;
    }
    out.append(xml, at, std::string::npos);
    return out;
}

namespace {

// The spreadsheet writer, loaded by the first workbook made.
struct XlsxLibrary {
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::lxw_strerror) lxw_strerror = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::worksheet_freeze_panes) worksheet_freeze_panes = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
};

CSystemLibrary::Once<XlsxLibrary>& XlsxOnce()
{
    static CSystemLibrary::Once<XlsxLibrary> library(ORVANE_XLSXWRITER_SONAME, [](XlsxLibrary& x) {
        return CSystemLibrary::Entries{
            CSystemLibrary::EntryOf("format_set_num_format", x.format_set_num_format),
            CSystemLibrary::EntryOf("lxw_strerror", x.lxw_strerror),
            CSystemLibrary::EntryOf("workbook_add_format", x.workbook_add_format),
            CSystemLibrary::EntryOf("workbook_add_worksheet", x.workbook_add_worksheet),
            CSystemLibrary::EntryOf("workbook_close", x.workbook_close),
            CSystemLibrary::EntryOf("workbook_new_opt", x.workbook_new_opt),
            CSystemLibrary::EntryOf("worksheet_freeze_panes", x.worksheet_freeze_panes),
            CSystemLibrary::EntryOf("worksheet_set_column", x.worksheet_set_column),
            CSystemLibrary::EntryOf("worksheet_write_number", x.worksheet_write_number),
            CSystemLibrary::EntryOf("worksheet_write_string", x.worksheet_write_string)};
    });
    return library;
}

// The loaded library; null, with `failure` saying why, when it cannot be loaded.
const XlsxLibrary* LoadXlsx(std::string& failure)
{
    failure = XlsxOnce().Failure();
    return XlsxOnce().Get();
}

// Only called once a workbook is made, which loaded the library. Every cell
// asks: no text of a failure is copied here.
const XlsxLibrary& Xlsx()
{
    return *XlsxOnce().Get();
}

} // namespace

CXlsxSheetWriter::~CXlsxSheetWriter()
{
    Close();
}

BOOL CXlsxSheetWriter::Create(const char* path, const char* sheet)
{
    Close();
    m_lastError.Empty();
    std::string failure;
    if (!LoadXlsx(failure)) {
        m_lastError = CString::FromUtf8(failure);
        return FALSE;
    }
    if (!m_partial.Create(CFile::ToSystemPath(path))) {
        m_lastError = FileErrorText(m_partial.Error());
        return FALSE;
    }
    lxw_workbook_options options{};
    m_book = Xlsx().workbook_new_opt(m_partial.Path().c_str(), &options);
    if (!m_book) {
        m_lastError = CString::FromUtf8("不能建立工作簿。");
        m_partial.Discard();
        return FALSE;
    }
    m_sheet = Xlsx().workbook_add_worksheet(m_book, CString(sheet).ToUtf8().c_str());
    if (!m_sheet) {
        m_lastError = CString::FromUtf8("不能添加工作表。");
        Xlsx().workbook_close(m_book);
        m_book = nullptr;
        m_partial.Discard();
        return FALSE;
    }
    m_rewriteEveryNumber = !PointIsDecimalSeparator();
    return TRUE;
}

BOOL CXlsxSheetWriter::CheckPlace(int row, int column)
{
    if (!m_sheet)
        return FALSE;
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns) {
        m_lastError = Xlsx().lxw_strerror(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        return FALSE;
    }
    return TRUE;
}

BOOL CXlsxSheetWriter::WriteText(int row, int column, const CString& text)
{
    if (!CheckPlace(row, column))
        return FALSE;
    // One buffer for every text: a long one is not allocated again per cell.
    m_utf8.clear();
    TextCodec::AppendGbkAsUtf8(text.str(), m_utf8);
    const lxw_error error =
        Xlsx().worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), m_utf8.c_str(), nullptr);
    if (error != LXW_NO_ERROR) {
        m_lastError = Xlsx().lxw_strerror(error);
        return FALSE;
    }
    if (!m_numbers.empty())
        m_numbers.erase(CellKey(row, column));
    NoteWidth(column, text);
    return TRUE;
}

BOOL CXlsxSheetWriter::WriteCell(int row, int column, const XlsxCell& cell)
{
    const bool number = cell.kind == XlsxCell::kNumber && std::isfinite(cell.value);
    const bool date = cell.kind == XlsxCell::kDate && std::isfinite(cell.value) && cell.value >= kFirstSheetDate;
    if (!number && !date)
        return WriteText(row, column, cell.text);
    if (!CheckPlace(row, column))
        return FALSE;
    static const CString kDateFormat(kDefaultDateFormat);
    lxw_format* format = NumberFormat(date && cell.format.IsEmpty() ? kDateFormat : cell.format);
    const lxw_error error = Xlsx().worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), cell.value, format);
    if (error != LXW_NO_ERROR) {
        m_lastError = Xlsx().lxw_strerror(error);
        return FALSE;
    }
    if (m_rewriteEveryNumber || !WriterTextIsShortest(cell.value))
        m_numbers[CellKey(row, column)] = cell.value;
    else if (!m_numbers.empty())
        m_numbers.erase(CellKey(row, column)); // a number written over one that needed it
    NoteWidth(column, cell.text);
    return TRUE;
}

void CXlsxSheetWriter::FreezeTopRow()
{
    if (m_sheet)
        Xlsx().worksheet_freeze_panes(m_sheet, 1, 0);
}

lxw_format* CXlsxSheetWriter::NumberFormat(const CString& code)
{
    if (code.IsEmpty())
        return nullptr;
    // A column's cells mostly share one format: the last one found is asked first.
    if (m_lastFormat && code == m_lastFormat->first)
        return m_lastFormat->second;
    auto found = m_formats.find(code);
    if (found == m_formats.end()) {
        lxw_format* format = Xlsx().workbook_add_format(m_book);
        if (format)
            Xlsx().format_set_num_format(format, code.ToUtf8().c_str());
        found = m_formats.emplace(code, format).first;
    }
    m_lastFormat = &*found;
    return found->second;
}

void CXlsxSheetWriter::NoteWidth(int column, const CString& text)
{
    if (size_t(column) >= m_widths.size())
        m_widths.resize(size_t(column) + 1, 0);
    int& widest = m_widths[size_t(column)];
    // A text is no wider than it is long: most texts of a column need no count.
    if (text.GetLength() > widest)
        widest = std::max(widest, TextWidth(text));
}

void CXlsxSheetWriter::SetColumnWidths()
{
    for (size_t column = 0; column < m_widths.size(); ++column)
        if (m_widths[column] > kSheetDefaultWidth)
            Xlsx().worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column),
                                        double(std::min(m_widths[column] + kWidthMargin, kWidestColumn)), nullptr);
}

BOOL CXlsxSheetWriter::CommitPartialFile()
{
    if (!m_partial.Commit()) {
        m_lastError = FileErrorText(m_partial.Error());
        return FALSE;
    }
    return TRUE;
}

BOOL CXlsxSheetWriter::Close()
{
    if (!m_book)
        return TRUE;
    SetColumnWidths();
    errno = 0;
    const lxw_error error = Xlsx().workbook_close(m_book); // frees the workbook, also on failure
    const int written = errno; // what a write that failed met
    m_book = nullptr;
    m_sheet = nullptr;
    m_formats.clear();
    m_lastFormat = nullptr;
    m_widths.clear();
    if (error != LXW_NO_ERROR) {
        m_numbers.clear();
        m_lastError = IsDiskFull(written) ? FileErrorText(written) : CString(Xlsx().lxw_strerror(error));
        m_partial.Discard();
        return FALSE;
    }
    const BOOL shortened = ShortenNumberCells();
    m_numbers.clear();
    if (!shortened) {
        m_partial.Discard();
        return FALSE;
    }
    return CommitPartialFile();
}

BOOL CXlsxSheetWriter::ShortenNumberCells()
{
    if (m_numbers.empty())
        return TRUE;
    std::string failure;
    errno = 0;
    const auto shorten = [this](const std::string& xml) { return ShortestNumbers(xml); };
    if (EditZipMember(m_partial.Path(), kSheetPart, shorten, failure))
        return TRUE;
    const int error = errno;
    m_lastError = IsDiskFull(error) ? FileErrorText(error) : CString::FromUtf8(failure);
    return FALSE;
}
