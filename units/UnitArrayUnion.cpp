// Unions: one field value shown over several cells of a row. An option group
// shows the value in the member whose option text it is; a character union
// one character per cell; a digit union one digit per cell, aligned on the
// place of its last integer digit.
#include "units/UnitArray.h"

#include "calc/NumberFormat.h"
#include "units/ChineseNumeral.h"
#include "units/ContentBlock.h"

#include <algorithm>

namespace {

// Reads and writes one value spread over several cells. A descriptor lists the member cells, then
// the union code, then the numeral style, and the small helpers take it apart. GetUnionText and
// SetUnionText branch on the same code: two reserved values mean option group and characters, and
// any other code is the zero-based index of the member holding the last integer digit. On writing,
// NormalizeDigitUnionText first fits a number to the members; on reading, the digits are joined
// and the point is put back.
int MemberCount(const CUIntArray& descriptor) { return descriptor.GetSize() >= 2 ? descriptor.GetSize() - 2 : 0; }
// Needs a descriptor of at least two entries. A shorter one has no code entry, which is why
// GetUnionText and SetUnionText test the member count first.
UINT UnionCode(const CUIntArray& descriptor) { return descriptor[MemberCount(descriptor)]; }
int UnionStyle(const CUIntArray& descriptor) { return int(descriptor[MemberCount(descriptor) + 1]); }

// The characters of a text, a double-byte character whole.
std::vector<CString> SplitCharacters(const CString& text)
{
    std::vector<CString> chars;
    const char* s = text.GetString();
    const int length = text.GetLength();
    for (int i = 0; i < length;) {
        // A lead byte that ends the text has no partner and is taken as one byte, so the copy
        // stays within the text.
        const int bytes = IsDBCSLeadByte(BYTE(s[i])) && i + 1 < length ? 2 : 1;
        chars.emplace_back(s + i, bytes);
        i += bytes;
    }
    return chars;
}

// A member's text as the digit it shows: a numeral becomes its digit; an
// empty cell, a currency symbol or the percent sign shows 0 and counts as empty.
CString MemberDigit(CString text, bool* empty)
{
    *empty = text.IsEmpty() || IsCurrencySymbol(text) || text == "%";
    if (*empty)
        return CString('0');
    // One byte is already a digit. GetUnionText places the point by byte count, so its places are
    // right only when each member yields one byte.
    if (text.GetLength() > 1)
        ChineseNumeralToDigit(text);
    return text;
}

} // namespace

// Leaves bare digits in text, with the point implied after integerDigits. With five members and
// code 2 there are three integer places: 12.346 rounds to 12.35, loses its point and is padded to
// 01235.
void NormalizeDigitUnionText(const CUIntArray& descriptor, const CString& format, CString& text, CString& suffix)
{
    const int members = MemberCount(descriptor);
    const int integerDigits = int(UnionCode(descriptor)) + 1;
    const CString symbol = FindCurrencySymbol(format);
    if (!symbol.IsEmpty() && text.Left(symbol.GetLength()) == symbol)
        text = text.Mid(symbol.GetLength());
    text.Remove('%');
    suffix = GetPercentSuffix(format);
    text.Remove(',');
    // Decimals the union has no cells for round into its last cell.
    text = RoundExtraDecimals(text, std::max(members - integerDigits, 0));
    int point = text.Find('.');
    if (point < 0) {
        point = text.GetLength();
    } else {
        text = text.Left(point) + text.Mid(point + 1);
    }
    // Zeros in front bring the last integer digit to its member. A number with too many integer
    // digits loses the leading ones: 12345 in three places gives 345.
    if (point < integerDigits)
        text = CString('0', integerDigits - point) + text;
    else if (point > integerDigits)
        text = text.Mid(point - integerDigits);
    if (text.GetLength() < members)
        text += CString('0', members - text.GetLength());
    else if (text.GetLength() > members)
        text = text.Left(members);
    // With a suffix the leading zeros go, which frees a member ahead of the first digit: 01235
    // becomes 1235. A text of zeros keeps a single 0.
    if (!suffix.IsEmpty()) {
        text.TrimLeft('0');
        if (text.IsEmpty())
            text = CString('0');
    }
}

bool CUnitArray::IsUnionModified(const CUIntArray& descriptor) const
{
    for (int m = 0; m < MemberCount(descriptor); ++m)
        if (const CContentBlock* member = GetCell(int(descriptor[m])); member && member->IsModified())
            return true;
    return false;
}

CString CUnitArray::CellText(int cell) const
{
    const CContentBlock* block = GetCell(cell);
    return block ? block->GetText() : CString();
}

CString CUnitArray::GetUnionText(const CUIntArray& descriptor, const RecordRowLayout& layout) const
{
    const int members = MemberCount(descriptor);
    // Without members the code is taken as 0; no loop runs and allEmpty stays true, so the result
    // is an empty text.
    const UINT code = members > 0 ? UnionCode(descriptor) : 0;
    CString text;
    if (code == kUnionOptionGroup) {
        for (int i = 0; i < members; ++i) {
            const int cell = int(descriptor[i]);
            const CString shown = CellText(cell);
            if (size_t(cell) < layout.optionTexts.size() && shown == layout.optionTexts[size_t(cell)])
                return shown;
        }
        return text;
    }
    if (code == kUnionCharacters) {
        for (int i = 0; i < members; ++i)
            text += CellText(int(descriptor[i]));
        return text;
    }
    bool allEmpty = true;
    for (int i = 0; i < members; ++i) {
        bool empty = false;
        text += MemberDigit(CellText(int(descriptor[i])), &empty);
        allEmpty = allEmpty && empty;
    }
    // Empty members read as 0 to hold their places, so only this flag tells a blank union from a
    // real zero.
    if (allEmpty)
        return CString();
    const int integerDigits = int(code) + 1;
    // With code 2, 01235 reads back as 012.35; leading zeros stay. Fewer members than integer
    // places are filled up with zeros on the right, so 12 gives 120.
    if (text.GetLength() > integerDigits)
        text.Insert(integerDigits, '.');
    else
        text += CString('0', integerDigits - text.GetLength());
    return text;
}

// Each kind of union writes all its members, so nothing of the former value stays behind. An empty
// text clears them, and indexes without a cell are skipped.
void CUnitArray::SetUnionText(const CUIntArray& descriptor, const CString& text, const RecordRowLayout& layout)
{
    const int members = MemberCount(descriptor);
    if (members == 0)
        return;
    auto member = [&](int i) { return GetCell(int(descriptor[i])); };
    const UINT code = UnionCode(descriptor);
    if (code == kUnionOptionGroup) {
        for (int i = 0; i < members; ++i) {
            const size_t cell = descriptor[i];
            const bool chosen = !text.IsEmpty() && cell < layout.optionTexts.size() && layout.optionTexts[cell] == text;
            if (CContentBlock* block = member(i))
                block->SetText(chosen ? text : CString());
        }
        return;
    }
    if (code == kUnionCharacters) {
        const std::vector<CString> chars = SplitCharacters(text);
        for (int i = 0; i < members; ++i)
            if (CContentBlock* block = member(i))
                block->SetText(size_t(i) < chars.size() ? chars[size_t(i)] : CString());
        return;
    }
    if (text.IsEmpty()) {
        for (int i = 0; i < members; ++i)
            if (CContentBlock* block = member(i))
                block->SetText(CString());
        return;
    }
    CString digits = text, suffix;
    NormalizeDigitUnionText(descriptor, layout.FormatOf(int(descriptor[0])), digits, suffix);
    const int style = UnionStyle(descriptor);
    const int placed = std::min(digits.GetLength(), members);
    // Filled from the last member backwards, k counting from the right. Four digits in five
    // members take the last four and k reaches 4 at the first member, which takes the suffix. If
    // the digits fill every member, the suffix is not shown.
    for (int k = 0; k < members; ++k) {
        const int i = members - 1 - k;
        CString shown;
        if (k < placed) {
            const char digit = digits[digits.GetLength() - 1 - k];
            // A digit for which the numeral style gives no text is shown as it is.
            shown = style ? DigitToChineseNumeral(digit, style) : CString(digit);
            if (shown.IsEmpty())
                shown = CString(digit);
        } else if (k == placed && !suffix.IsEmpty()) {
            shown = suffix; // in the member just before the first digit
        }
        if (CContentBlock* block = member(i))
            block->SetText(shown);
    }
}

void CUnitArray::SetCellsNumber(int number, const CUIntArray& cells)
{
    CString text;
    text.Format("%d", number);
    for (int i = 0; i < cells.GetSize(); ++i)
        if (CContentBlock* cell = GetCell(int(cells[i])))
            cell->SetText(text);
}
