// A column of a statement's current row as a variant of its field's type.
// Grids and forms read every field of every row shown: the common pairs of
// field type and stored class are converted inline, at the caller.
#pragma once

#include "platform/dao/DaoConstants.h"
#include "platform/dao/JetValue.h"

#include <sqlite3.h>

namespace jet {

// out emptied and given the type; the caller sets the value. An empty
// variant (the usual target) holds nothing to free, nor does one read into
// again with a value of its type (a copy reads record after record into the
// same variants); its text is replaced by SetVariantText.
inline COleVariant& ResetVariant(COleVariant& out, VARTYPE vt)
{
    if (out.parray || (out.vt != VT_EMPTY && (out.vt != vt || vt == VT_DECIMAL)))
        out.Clear();
    out.vt = vt;
    return out;
}

// UTF-8 text into out as GBK; the string's buffer is kept for the new text.
void SetVariantText(COleVariant& out, const char* utf8, size_t n);

// Any stored value into any field type, the general way.
void ValueToVariant(sqlite3_value* value, int stored, short type, COleVariant& out);

[[gnu::always_inline]] inline void ColumnToVariant(sqlite3_stmt* st, int col, short type, COleVariant& out)
{
    // Through the value interface: one call into the engine instead of two
    // (see ReadCell).
    sqlite3_value* value = sqlite3_column_value(st, col);
    const int stored = sqlite3_value_type(value);
    // A value in the class its field's type is stored as goes straight across.
    switch (type) {
    case dbLong:
        if (stored == SQLITE_INTEGER) {
            ResetVariant(out, VT_I4).lVal = LONG(sqlite3_value_int64(value));
            return;
        }
        break;
    case dbDouble:
    case dbDate:
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER) { // whole numbers may be kept as integers
            const double d = sqlite3_value_double(value);
            if (type == dbDate)
                ResetVariant(out, VT_DATE).date = d;
            else
                ResetVariant(out, VT_R8).dblVal = d;
            return;
        }
        break;
    case dbText:
    case dbMemo:
        if (stored == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            SetVariantText(out, text, size_t(sqlite3_value_bytes(value)));
            return;
        }
        break;
    default: break;
    }
    ValueToVariant(value, stored, type, out);
}

} // namespace jet
