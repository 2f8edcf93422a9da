// A cell on its way into a sheet: a text, or a number or a date the sheet
// computes with and shows through a number format. Texts are GBK.
#pragma once

#include "platform/core/String.h"

struct XlsxCell {
    enum Kind : int { kText = 0, kNumber = 1, kDate = 2 };

    int kind = kText;
    // A text cell's text; for a number or a date what the program shows of
    // it, which the column is made wide enough for.
    CString text;
    // The number, or the date as days since 1899-12-30.
    double value = 0;
    // The sheet's number format code; empty: General for a number,
    // yyyy-mm-dd for a date.
    CString format;

    static XlsxCell Text(const CString& text)
    {
        XlsxCell cell;
        cell.text = text;
        return cell;
    }
};
