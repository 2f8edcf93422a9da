/*
 * Builds the choice lists of display formats and cleans typed field names. FormatListKindOf turns
 * a field kind into a list kind, FillFormatList passes that to the matching filler, and
 * DefaultFormatIndex names a position in the result. Entry order therefore matters: inserting or
 * moving an entry changes what a position means. The fillers empty the list first, so they can be
 * called again on the same one.
 */
#include "propgrid/FormatLists.h"

#include "calc/DateInput.h"

#include "platform/core/StringArray.h"
#include "platform/core/StringTable.h"
#include "units/FieldType.h"

#include <cstring>

namespace {

constexpr UINT kDecimalsId = 408;
constexpr UINT kScientificId = 409;
constexpr UINT kThousandsId = 508;
constexpr UINT kCapitalsId = 674;
constexpr UINT kCapitalsWholeId = 675;
constexpr UINT kCurrencySymbolsId = 695;

// The bare unit comes first, then 0 to 4 decimals, so n decimals stand at index n + 1.
const char* const kMoneyUnits[] = {"元", "00位小数,元", "01位小数,元", "02位小数,元", "03位小数,元", "04位小数,元"};

CString Text(UINT id) { return LoadStringById(id); }

void AddUtf8(CStringList& list, std::initializer_list<const char*> texts)
{
    for (const char* t : texts)
        list.AddTail(CString::FromUtf8(t));
}

CStringArray CurrencySymbols()
{
    CStringArray symbols;
    const CString all = Text(kCurrencySymbolsId);
    int start = 0;
    // Empty pieces are dropped: "A;;B" gives "A" and "B". The last piece ends at the text's
    // length, which puts start one past it and ends the loop; an empty text yields no symbols.
    while (start <= all.GetLength()) {
        int end = all.Find(';', start);
        if (end < 0)
            end = all.GetLength();
        if (end > start)
            symbols.Add(all.Mid(start, end - start));
        start = end + 1;
    }
    return symbols;
}

CString Decimals(int n, bool twoDigits)
{
    CString s;
    // For n = 2 the number is "02" in the double list and "2" in the single list.
    s.Format(twoDigits ? "%02d" : "%d", n);
    return s + Text(kDecimalsId);
}

// The number formats of the single and double lists; they differ in the
// width of the decimal count and in its range.
void FillRealFormatList(CStringList& list, bool twoDigits, int maxDecimals)
{
    // With maxDecimals 6 this makes 52 entries plus 5 for each currency symbol, with 15 it makes
    // 88 plus the same. Entries behind the currency block shift when the number of symbols
    // changes.
    list.RemoveAll();
    for (int n = 0; n <= maxDecimals; ++n)
        list.AddTail(Decimals(n, twoDigits));
    for (int n = 0; n <= maxDecimals; ++n)
        list.AddTail(Decimals(n, twoDigits) + "%");
    const CStringArray symbols = CurrencySymbols();
    for (int i = 0; i < symbols.GetSize(); ++i) {
        // Currency entries stop at 4 decimals in both lists, whatever maxDecimals is.
        for (int n = 0; n <= 4; ++n)
            list.AddTail(symbols[i] + Decimals(n, twoDigits));
    }
    for (int n = 0; n <= maxDecimals; ++n)
        list.AddTail(Decimals(n, twoDigits) + "," + Text(kThousandsId));
    for (int n = 0; n <= maxDecimals; ++n)
        list.AddTail(Decimals(n, twoDigits) + Text(kScientificId));
    const CString unit = CString::FromUtf8("元");
    for (UINT id : {kCapitalsId, kCapitalsWholeId}) {
        for (const char* money : kMoneyUnits)
            list.AddTail(CString::FromUtf8(money) + "," + Text(id));
    }
    // The same capitals without the money unit and its comma.
    for (UINT id : {kCapitalsId, kCapitalsWholeId}) {
        for (const char* money : kMoneyUnits) {
            CString text = CString::FromUtf8(money) + "," + Text(id);
            // The unit goes together with its comma first, or "02位小数,元," would keep two commas in
            // a row. A bare "元," leaves just the capitals text.
            text.Replace(unit + ",", "");
            text.Replace(unit, "");
            list.AddTail(text);
        }
    }
}

} // namespace

void FillBooleanFormatList(CStringList& list)
{
    list.RemoveAll();
    AddUtf8(list, {"是/否", "可/否", "真/假", "好/坏", "男/女", "大/小", "Y/N", "True/False"});
}

void FillIntegerFormatList(CStringList& list)
{
    list.RemoveAll();
    // This entry stands at index 0, the default that DefaultFormatIndex gives for integers.
    list.AddTail(CString::FromUtf8("[无]"));
    for (UINT id : {kThousandsId, kCapitalsId, kCapitalsWholeId})
        list.AddTail(Text(id));
}

void FillCurrencyFormatList(CStringList& list)
{
    list.RemoveAll();
    // The plain money units lead, so the default index 0 is the bare unit without a symbol.
    for (const char* money : kMoneyUnits)
        list.AddTail(CString::FromUtf8(money));
    const CStringArray symbols = CurrencySymbols();
    for (int i = 0; i < symbols.GetSize(); ++i) {
        for (const char* money : kMoneyUnits)
            list.AddTail(symbols[i] + CString::FromUtf8(money));
    }
    for (UINT id : {kThousandsId, kCapitalsId, kCapitalsWholeId}) {
        for (const char* money : kMoneyUnits)
            list.AddTail(CString::FromUtf8(money) + "," + Text(id));
    }
}

void FillSingleFormatList(CStringList& list) { FillRealFormatList(list, false, 6); }

void FillDoubleFormatList(CStringList& list) { FillRealFormatList(list, true, 15); }

void FillDateFormatList(CStringList& list)
{
    list.RemoveAll();
    AddUtf8(list, DateFormatTexts());
}

void FillDocumentFormatList(CStringList& list)
{
    list.RemoveAll();
    AddUtf8(list, {"*.doc , Word文档", "*.xls , Excel文档", "*.html;*.htm , HTML文档", "*.ppt , PowerPoint文档",
                   "*.dwg , CAD文档", "*.* , 所有文档"});
}

FormatListKind FormatListKindOf(int fieldKind)
{
    // A negative kind is turned away before the conversion sees it.
    if (fieldKind < 0)
        return kFormatNone;
    // The cases are DAO type numbers; 3 and 4, the two integer widths, share one list.
    switch (FieldKindToDaoType(fieldKind)) {
    case 1:
        return kFormatBoolean;
    case 3:
    case 4:
        return kFormatInteger;
    case 5:
        return kFormatCurrency;
    case 6:
        return kFormatSingle;
    case 7:
        return kFormatDouble;
    case 8:
        return kFormatDate;
    case 10:
        return kFormatText;
    case 11:
        // Several field kinds may be stored as long binary, so the field kind itself decides here:
        // the document kind alone has formats.
        return fieldKind == kFieldDocument ? kFormatDocument : kFormatNone;
    default:
        return kFormatNone;
    }
}

int DefaultFormatIndex(FormatListKind kind)
{
    // Index 2 is the entry with two decimals in the single and double lists, whose first entries
    // count up from 0, and the third text in the date list.
    return (kind == kFormatSingle || kind == kFormatDouble || kind == kFormatDate) ? 2 : 0;
}

BOOL FillFormatList(FormatListKind kind, CStringList& list)
{
    switch (kind) {
    case kFormatBoolean:
        FillBooleanFormatList(list);
        return TRUE;
    case kFormatInteger:
        FillIntegerFormatList(list);
        return TRUE;
    case kFormatCurrency:
        FillCurrencyFormatList(list);
        return TRUE;
    case kFormatSingle:
        FillSingleFormatList(list);
        return TRUE;
    case kFormatDouble:
        FillDoubleFormatList(list);
        return TRUE;
    case kFormatDate:
        FillDateFormatList(list);
        return TRUE;
    case kFormatDocument:
        FillDocumentFormatList(list);
        return TRUE;
    default:
        // kFormatText ends here too. Emptying the list keeps the choices of an earlier kind from
        // staying on offer.
        list.RemoveAll();
        return FALSE;
    }
}

int CleanFieldName(CString& name)
{
    // Trimmed blanks are not counted: " a[1].b " becomes "a1b" and returns 3.
    name.Trim();
    CString kept;
    int removed = 0;
    const int n = name.GetLength();
    for (int i = 0; i < n; ++i) {
        // Plain char may be signed, which would make a lead byte negative and fail the comparison
        // with 0x81.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // A double-byte character is kept whole: its trail byte may look like
        // a bracket or a grave accent.
        if (c >= 0x81 && i + 1 < n) {
            kept += name.Mid(i, 2);
            ++i;
        } else if (std::strchr("[].!`;", char(c)) && c != 0) {
            // A zero byte does not count as removed; strchr would match it with its terminator,
            // hence the extra test.
            ++removed;
        } else {
            kept += char(c);
        }
    }
    name = kept;
    return removed;
}
