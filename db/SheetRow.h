// A row of an export on its way to a workbook: numbers, money and dates go
// as values the sheet computes with, shown through the sheet's form of the
// program's display format; everything else (yes/no included) as the text
// the program shows.
#pragma once

#include "platform/core/OleVariant.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/shell/XlsxCell.h"

#include <vector>

struct SheetRow {
    // The 1-based sheet row the bridge puts the row on.
    int sheetRow = 0;
    // The record's number in a file's sequence column; 0 for a title row.
    int sequence = 0;
    // The cells from the first column on.
    std::vector<XlsxCell> cells;

    void AddText(const CString& text) { cells.push_back(XlsxCell::Text(text)); }
    // A value the program shows as `shown` through its display format.
    void AddValue(const COleVariant& value, const CString& format, const CString& shown);
    // The row as the bridge's rows of texts: the sheet row, then the texts.
    CStringArray Texts() const;
    // An empty row for the next sheet row.
    void Clear();

private:
    // Per cell place, the last value's type and format and their sheet code:
    // a column's cells mostly share theirs. Kept from row to row.
    struct FormatCode {
        bool worked = false;
        VARTYPE type = VT_EMPTY;
        bool withTime = false;
        CString format;
        CString code;
    };
    std::vector<FormatCode> m_codes;
};

// The cell of a value shown as `shown` through the display format `format`.
XlsxCell SheetCellOf(const COleVariant& value, const CString& format, const CString& shown);
// The sheet's number format for a number of the variant type shown through
// a display format ("￥02位小数,元" → "￥"0.00); empty for General.
CString SheetNumberFormat(VARTYPE type, const CString& format);
// The sheet's date format for a date format ("yyyy年MM月dd日" →
// yyyy"年"mm"月"dd"日"); without one (or for a format that shows no part of
// a date) yyyy-mm-dd, and its time when the value has one.
CString SheetDateFormat(const CString& format, bool withTime);
