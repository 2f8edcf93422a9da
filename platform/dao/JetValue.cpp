#include "platform/dao/JetValue.h"

#include "platform/dao/ColumnVariant.h"

#include "platform/core/NumberParse.h"
#include "platform/core/TextCodec.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/JetCollation.h"
#include "platform/dao/JetDate.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jet {

bool JetCell::operator==(const JetCell& o) const
{
    if (type != o.type)
        return false;
    switch (type) {
    case SQLITE_INTEGER: return i == o.i;
    case SQLITE_FLOAT: return d == o.d;
    case SQLITE_NULL: return true;
    default: return s == o.s;
    }
}

// A connection is used by one thread at a time (opened without its mutex),
// so a column's value is read through the value interface, which spares the
// per-call locking and error bookkeeping of the column one.
JetCell ReadCell(sqlite3_stmt* st, int col) { return ReadValue(sqlite3_column_value(st, col)); }

namespace {

void ValueInto(sqlite3_value* v, JetCell& c)
{
    c.type = sqlite3_value_type(v);
    switch (c.type) {
    case SQLITE_INTEGER: c.i = sqlite3_value_int64(v); break;
    case SQLITE_FLOAT: c.d = sqlite3_value_double(v); break;
    case SQLITE_TEXT:
        c.s.assign(reinterpret_cast<const char*>(sqlite3_value_text(v)), size_t(sqlite3_value_bytes(v)));
        break;
    case SQLITE_BLOB:
        c.s.assign(static_cast<const char*>(sqlite3_value_blob(v)), size_t(sqlite3_value_bytes(v)));
        break;
    default: break;
    }
}

} // namespace

JetCell ReadValue(sqlite3_value* v)
{
    JetCell c;
    ValueInto(v, c);
    return c;
}

void ReadCells(sqlite3_stmt* st, int first, std::vector<JetCell>& row)
{
    const int n = sqlite3_column_count(st);
    row.resize(size_t(std::max(0, n - first)));
    for (int i = first; i < n; ++i)
        ValueInto(sqlite3_column_value(st, i), row[size_t(i - first)]); // see ReadCell
}

void BindCell(sqlite3_stmt* st, int index, const JetCell& c, bool held)
{
    const sqlite3_destructor_type bytes = held ? SQLITE_STATIC : SQLITE_TRANSIENT;
    switch (c.type) {
    case SQLITE_INTEGER: sqlite3_bind_int64(st, index, c.i); break;
    case SQLITE_FLOAT: sqlite3_bind_double(st, index, c.d); break;
    case SQLITE_TEXT: sqlite3_bind_text(st, index, c.s.data(), int(c.s.size()), bytes); break;
    case SQLITE_BLOB: sqlite3_bind_blob(st, index, c.s.data(), int(c.s.size()), bytes); break;
    default: sqlite3_bind_null(st, index); break;
    }
}

void BindVariant(sqlite3_stmt* st, int index, const VARIANT& v)
{
    JetCell c;
    VariantToCell(v, 0, 0, c);
    BindCell(st, index, c);
}


namespace {

// A stored value without a copy of its bytes.
struct CellView {
    int type;
    int64_t i;
    double d;
    const char* p;
    size_t n;
};

double CellNumber(const CellView& c)
{
    switch (c.type) {
    case SQLITE_INTEGER: return double(c.i);
    case SQLITE_FLOAT: return c.d;
    case SQLITE_TEXT: return TextToDouble(std::string(c.p, c.n).c_str());
    default: return 0;
    }
}

// A currency's ten-thousandths as a variant holds them.
LONGLONG CurrencyUnits(double d) { return std::llround(d * 10000.0); }

int64_t CellInteger(const CellView& c)
{
    return c.type == SQLITE_INTEGER ? c.i : int64_t(std::llround(CellNumber(c)));
}

// Only a sign, digits and one point: the form a server's decimal crosses in.
bool PlainDecimalText(const std::string& text)
{
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start && text.find_first_not_of("0123456789.", start) == std::string::npos &&
           std::count(text.begin(), text.end(), '.') <= 1;
}

// A decimal's exact text: as a decimal when 96 bits hold it, else as the text
// itself (shown whole, never as a nearby number). False for other text.
bool DecimalFromText(const std::string& text, COleVariant& out)
{
    if (!PlainDecimalText(text))
        return false;
    DECIMAL d;
    if (ParseDecimal(text.c_str(), d))
        out = COleVariant(d);
    else
        SetVariantText(out, text.data(), text.size());
    return true;
}

inline void ViewToVariant(const CellView& c, short type, COleVariant& out)
{
    if (c.type == SQLITE_NULL) {
        ResetVariant(out, VT_NULL);
        return;
    }
    switch (type) {
    case dbBoolean: ResetVariant(out, VT_BOOL).boolVal = CellNumber(c) != 0 ? VARIANT_TRUE : VARIANT_FALSE; return;
    case dbByte: ResetVariant(out, VT_UI1).bVal = BYTE(CellInteger(c)); return;
    case dbInteger: ResetVariant(out, VT_I2).iVal = SHORT(CellInteger(c)); return;
    case dbLong: ResetVariant(out, VT_I4).lVal = LONG(CellInteger(c)); return;
    case dbCurrency: ResetVariant(out, VT_CY).cyVal = CURRENCY{CurrencyUnits(CellNumber(c))}; return;
    case dbSingle: ResetVariant(out, VT_R4).fltVal = float(CellNumber(c)); return;
    case dbDouble: ResetVariant(out, VT_R8).dblVal = CellNumber(c); return;
    case dbDate: {
        double d = 0;
        if (c.type == SQLITE_TEXT)
            ParseDateText(std::string(c.p, c.n), d);
        else
            d = CellNumber(c);
        ResetVariant(out, VT_DATE).date = d;
        return;
    }
    case dbDecimal: {
        DECIMAL d;
        // A server's bigint holds more digits than a double.
        if (c.type == SQLITE_INTEGER) {
            d.sign = c.i < 0 ? DECIMAL_NEG : 0;
            d.Lo64 = c.i < 0 ? 0ULL - ULONGLONG(c.i) : ULONGLONG(c.i);
            out = COleVariant(d);
        } else if (c.type == SQLITE_TEXT && DecimalFromText(std::string(c.p, c.n), out)) {
            return;
        } else if (DecimalFromDouble(CellNumber(c), d))
            out = COleVariant(d);
        else
            ResetVariant(out, VT_R8).dblVal = CellNumber(c);
        return;
    }
    case dbBinary:
    case dbLongBinary:
    case dbVarBinary:
        out = COleVariant(reinterpret_cast<const BYTE*>(c.p), ULONG(c.n));
        return;
    case dbText:
    case dbMemo:
    case dbGUID:
    case dbChar:
        if (c.type == SQLITE_TEXT || c.type == SQLITE_BLOB) {
            SetVariantText(out, c.p, c.n);
            return;
        }
        break;
    default:
        break;
    }
    switch (c.type) {
    case SQLITE_INTEGER:
        if (c.i >= INT32_MIN && c.i <= INT32_MAX)
            ResetVariant(out, VT_I4).lVal = LONG(c.i);
        else
            ResetVariant(out, VT_R8).dblVal = double(c.i);
        return;
    case SQLITE_FLOAT: ResetVariant(out, VT_R8).dblVal = c.d; return;
    case SQLITE_TEXT: SetVariantText(out, c.p, c.n); return;
    default: out = COleVariant(reinterpret_cast<const BYTE*>(c.p), ULONG(c.n)); return;
    }
}

} // namespace

void CellToVariant(const JetCell& c, short type, COleVariant& out)
{
    ViewToVariant(CellView{c.type, c.i, c.d, c.s.data(), c.s.size()}, type, out);
}

COleVariant CellToVariant(const JetCell& c, short type)
{
    COleVariant v;
    CellToVariant(c, type, v);
    return v;
}

void SetVariantText(COleVariant& out, const char* utf8, size_t n)
{
    Utf8ToGbk(utf8, n, ResetVariant(out, VT_BSTR).bstrVal.str());
}

void ValueToVariant(sqlite3_value* value, int stored, short type, COleVariant& out)
{
    CellView v{stored, 0, 0, nullptr, 0};
    switch (stored) {
    case SQLITE_INTEGER: v.i = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: v.d = sqlite3_value_double(value); break;
    case SQLITE_TEXT:
        v.p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        v.n = size_t(sqlite3_value_bytes(value));
        break;
    case SQLITE_BLOB:
        v.p = static_cast<const char*>(sqlite3_value_blob(value));
        v.n = size_t(sqlite3_value_bytes(value));
        break;
    default: break;
    }
    ViewToVariant(v, type, out);
}

COleVariant ColumnToVariant(sqlite3_stmt* st, int col, short type)
{
    COleVariant v;
    ColumnToVariant(st, col, type, v);
    return v;
}

namespace {

// A variant as a number; false when it is not one and its text does not read as one.
bool VariantNumber(const VARIANT& v, double& out)
{
    switch (v.vt) {
    case VT_UI1: out = v.bVal; return true;
    case VT_I1: out = v.cVal; return true;
    case VT_I2: out = v.iVal; return true;
    case VT_I4: case VT_INT: case VT_ERROR: out = v.lVal; return true;
    case VT_I8: out = double(v.llVal); return true;
    case VT_R4: out = v.fltVal; return true;
    case VT_R8: out = v.dblVal; return true;
    case VT_CY: out = double(v.cyVal.int64) / 10000.0; return true;
    case VT_DATE: out = v.date; return true;
    case VT_BOOL: out = v.boolVal ? -1 : 0; return true;
    case VT_DECIMAL: out = DecimalToDouble(v.decVal); return true;
    case VT_BSTR: {
        return ParseDouble(v.bstrVal.str().c_str(), out) == NumberParse::Ok;
    }
    default: return false;
    }
}

// A decimal without a fraction that fits 64 bits, as an integer.
bool WholeDecimal(const VARIANT& v, int64_t& out)
{
    if (v.vt != VT_DECIMAL || v.decVal.Hi32 != 0)
        return false;
    ULONGLONG magnitude = v.decVal.Lo64;
    for (int places = v.decVal.scale; places > 0; --places, magnitude /= 10)
        if (magnitude % 10 != 0)
            return false;
    const bool negative = v.decVal.sign == DECIMAL_NEG;
    if (magnitude > (negative ? ULONGLONG(INT64_MAX) + 1 : ULONGLONG(INT64_MAX)))
        return false;
    out = negative ? int64_t(0ULL - magnitude) : int64_t(magnitude);
    return true;
}

// A decimal a double would change.
bool BeyondDouble(const VARIANT& v)
{
    DECIMAL back;
    return v.vt == VT_DECIMAL && !(DecimalFromDouble(DecimalToDouble(v.decVal), back) && CompareDecimals(back, v.decVal) == 0);
}

} // namespace

namespace {

// A text into a text field's cell; 3163 when it is longer than the field.
long TextToCell(const CString& text, short type, long size, JetCell& out)
{
    // Sizes count GBK bytes, as the text is held in memory.
    if (type == dbText && size > 0 && text.GetLength() > size)
        return 3163;
    out.type = SQLITE_TEXT;
    // The cell's buffer is kept for the text, most often ASCII.
    out.s.clear();
    TextCodec::AppendGbkAsUtf8(std::string_view(text.GetString(), size_t(text.GetLength())), out.s);
    return 0;
}

// VariantToCell of the other pairs, out cleared.
[[gnu::noinline]] long OtherVariantToCell(const VARIANT& v, short type, long size, JetCell& out)
{
    const bool bytes = v.vt == (VT_ARRAY | VT_UI1);
    double n = 0;
    switch (type) {
    case dbBoolean:
        if (v.vt == VT_BSTR) {
            const CString& s = v.bstrVal;
            if (s.CompareNoCase("true") == 0 || s.CompareNoCase("yes") == 0 || s.CompareNoCase("on") == 0) { out.type = SQLITE_INTEGER; out.i = -1; return 0; }
            if (s.CompareNoCase("false") == 0 || s.CompareNoCase("no") == 0 || s.CompareNoCase("off") == 0) { out.type = SQLITE_INTEGER; out.i = 0; return 0; }
        }
        if (bytes || !VariantNumber(v, n))
            return 13;
        out.type = SQLITE_INTEGER;
        out.i = n != 0 ? -1 : 0;
        return 0;
    case dbByte:
    case dbInteger:
    case dbLong: {
        if (bytes || !VariantNumber(v, n))
            return 13;
        const double r = std::nearbyint(n);
        const double lo = type == dbByte ? 0 : type == dbInteger ? -32768 : -2147483648.0;
        const double hi = type == dbByte ? 255 : type == dbInteger ? 32767 : 2147483647.0;
        if (r < lo || r > hi)
            return 3349;
        out.type = SQLITE_INTEGER;
        out.i = int64_t(r);
        return 0;
    }
    case dbCurrency:
    case dbSingle:
    case dbDouble:
    case dbDecimal:
        if (type == dbDecimal && WholeDecimal(v, out.i)) {
            out.type = SQLITE_INTEGER; // exactly, beyond a double's digits
            return 0;
        }
        if (type == dbDecimal && BeyondDouble(v)) {
            out.type = SQLITE_TEXT;
            out.s = FormatDecimal(v.decVal).ToUtf8();
            return 0;
        }
        if (bytes || !VariantNumber(v, n))
            return 13;
        if (type == dbCurrency && !StoredCurrency(n))
            return 3349;
        if (type == dbSingle) {
            if (std::fabs(n) > 3.402823466e38)
                return 3349;
            n = double(float(n));
        }
        out.type = SQLITE_FLOAT;
        out.d = n;
        return 0;
    case dbDate:
        if (v.vt == VT_BSTR) {
            if (!ParseDateText(v.bstrVal.ToUtf8(), n) && !VariantNumber(v, n))
                return 13;
        } else if (bytes || !VariantNumber(v, n)) {
            return 13;
        }
        if (n < -657434.0 || n >= 2958466.0)
            return 3349;
        out.type = SQLITE_FLOAT;
        out.d = n;
        return 0;
    case dbBinary:
    case dbLongBinary:
    case dbVarBinary:
        if (bytes) {
            out.type = SQLITE_BLOB;
            out.s.assign(reinterpret_cast<const char*>(static_cast<const COleVariant&>(v).GetByteData()),
                         static_cast<const COleVariant&>(v).GetByteCount());
        } else if (v.vt == VT_BSTR) {
            out.type = SQLITE_BLOB;
            out.s = v.bstrVal.str();
        } else {
            return 13;
        }
        if (type == dbBinary && size > 0 && long(out.s.size()) > size)
            return 3163;
        return 0;
    default:
        break;
    }
    // Text, memo, GUID and untyped values.
    if (type == dbText || type == dbMemo || type == dbGUID || type == dbChar) {
        CString converted;
        const CString* text = &converted;
        if (v.vt == VT_BSTR) {
            text = &v.bstrVal;
        } else if (bytes) {
            return 13;
        } else {
            COleVariant copy(v);
            if (FAILED(copy.ChangeType(VT_BSTR)))
                return 13;
            converted = copy.bstrVal;
        }
        return TextToCell(*text, type, size, out);
    }
    switch (v.vt) {
    case VT_BSTR: out.type = SQLITE_TEXT; out.s = v.bstrVal.ToUtf8(); return 0;
    case VT_R4: case VT_R8: case VT_DATE: case VT_CY: case VT_DECIMAL:
        VariantNumber(v, n);
        out.type = SQLITE_FLOAT;
        out.d = n;
        return 0;
    default:
        if (bytes) {
            out.type = SQLITE_BLOB;
            out.s.assign(reinterpret_cast<const char*>(static_cast<const COleVariant&>(v).GetByteData()),
                         static_cast<const COleVariant&>(v).GetByteCount());
            return 0;
        }
        if (!VariantNumber(v, n))
            return 13;
        out.type = SQLITE_INTEGER;
        out.i = v.vt == VT_I8 ? v.llVal : int64_t(n);
        return 0;
    }
}

} // namespace

long VariantToCell(const VARIANT& v, short type, long size, JetCell& out)
{
    out.Clear();
    // A value of its field's own kind (as most written are) goes across as it
    // is, without the general conversion's setting up.
    switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: return 0;
    case VT_I4:
        if (type != dbLong)
            break;
        out.type = SQLITE_INTEGER;
        out.i = v.lVal;
        return 0;
    case VT_R8:
        if (type != dbDouble)
            break;
        out.type = SQLITE_FLOAT;
        out.d = v.dblVal;
        return 0;
    case VT_BSTR:
        if (type != dbText && type != dbMemo)
            break;
        return TextToCell(v.bstrVal, type, size, out);
    default: break;
    }
    return OtherVariantToCell(v, type, size, out);
}

SameKind SameKindOf(short type)
{
    switch (type) {
    case dbLong: return SameKind::Long;
    case dbDouble: return SameKind::Double;
    case dbCurrency: return SameKind::Currency;
    case dbText: return SameKind::Text;
    case dbMemo: return SameKind::Memo;
    default: return SameKind::None;
    }
}

namespace {

// std::llround without the library's call where registers give it exactly:
// below 2^52 a value's fraction is exact.
inline int64_t RoundHalfAway(double x)
{
    if (!(std::fabs(x) < 4503599627370496.0))
        return std::llround(x);
    const int64_t whole = int64_t(x);
    const double fraction = x - double(whole);
    return whole + (fraction >= 0.5) - (fraction <= -0.5);
}

// Up to 2^50 ten-thousandths the rounding of StoredCurrency gives the same
// number back: the error of dividing and multiplying again stays under a
// quarter of one.
constexpr int64_t kCurrencyKept = int64_t(1) << 50;

// The value as its field of the same kind takes it, its text not copied;
// false where it takes the general way.
bool SameKindView(sqlite3_value* v, SameKind kind, long size, CellView& out)
{
    const int stored = sqlite3_value_type(v);
    const bool number = stored == SQLITE_INTEGER || stored == SQLITE_FLOAT;
    switch (kind) {
    case SameKind::Long: {
        // A long reads as 32 bits: a wider value takes the general way.
        const int64_t i = sqlite3_value_int64(v);
        if (stored != SQLITE_INTEGER || i < INT32_MIN || i > INT32_MAX)
            return false;
        out.type = SQLITE_INTEGER;
        out.i = i;
        return true;
    }
    case SameKind::Double:
        if (!number)
            return false;
        out.type = SQLITE_FLOAT;
        out.d = sqlite3_value_double(v);
        return true;
    case SameKind::Currency: {
        if (!number)
            return false;
        // Read into ten-thousandths (CurrencyUnits), written back as a number of them.
        const int64_t units = RoundHalfAway(sqlite3_value_double(v) * 10000.0);
        double n = double(units) / 10000.0;
        if ((units > kCurrencyKept || units < -kCurrencyKept) && !StoredCurrency(n))
            return false;
        out.type = SQLITE_FLOAT;
        out.d = n;
        return true;
    }
    case SameKind::Text:
    case SameKind::Memo: {
        // ASCII is the same bytes in GBK, and so is a text whose characters
        // all come back from GBK as themselves; sizes count GBK bytes, and a
        // longer text is cut to its field's size the general way.
        if (stored != SQLITE_TEXT)
            return false;
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const size_t n = size_t(sqlite3_value_bytes(v));
        const auto* bytes = reinterpret_cast<const unsigned char*>(p);
        const long length = (n >= 8 && n <= 16 ? ShortAscii(bytes, n) : AsciiPrefix(bytes, n) == n)
                                ? long(n)
                                : ExactGbkLength(p, n);
        if (length < 0 || (kind == SameKind::Text && length > size))
            return false;
        out.type = SQLITE_TEXT;
        out.p = p;
        out.n = n;
        return true;
    }
    default: return false;
    }
}

// The cell's type says which of its members holds the value: the others
// are left as they are.
bool SameKindCell(sqlite3_value* v, SameKind kind, long size, JetCell& out)
{
    CellView view;
    if (!SameKindView(v, kind, size, view))
        return false;
    out.type = view.type;
    if (view.type == SQLITE_INTEGER) {
        out.i = view.i;
    } else if (view.type == SQLITE_FLOAT) {
        out.d = view.d;
    } else {
        out.s.clear();
        out.s.append(view.p, view.n); // onto the cleared text: no overlap to look for
    }
    return true;
}

} // namespace

int SameKindCells(sqlite3_stmt* row, int first, const SameKind* kinds, const long* sizes, size_t n, JetCell* cells,
                  char* taken, char* dirty)
{
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        // See ReadCell for the value interface.
        const bool took = kinds[i] != SameKind::None &&
                          SameKindCell(sqlite3_column_value(row, first + int(i)), kinds[i], sizes[i], cells[i]);
        taken[i] = took;
        if (took) {
            dirty[i] = 1;
            ++count;
        }
    }
    return count;
}

[[gnu::hot]] bool BindSameKind(sqlite3_stmt* row, int first, const SameKind* kinds, const long* sizes, const size_t* bound,
                  size_t n, sqlite3_stmt* insert)
{
    CellView view;
    for (size_t k = 0; k < n; ++k) {
        const size_t i = bound[k];
        if (!SameKindView(sqlite3_column_value(row, first + int(i)), kinds[i], sizes[i], view))
            return false;
        const int index = int(k) + 1;
        if (view.type == SQLITE_INTEGER)
            sqlite3_bind_int64(insert, index, view.i);
        else if (view.type == SQLITE_FLOAT)
            sqlite3_bind_double(insert, index, view.d);
        else // the row's text is gone at its statement's next step
            sqlite3_bind_text(insert, index, view.p, int(view.n), SQLITE_TRANSIENT);
    }
    return true;
}

long FieldSizeOf(short type)
{
    switch (type) {
    case dbBoolean: case dbByte: return 1;
    case dbInteger: return 2;
    case dbLong: case dbSingle: return 4;
    case dbCurrency: case dbDouble: case dbDate: return 8;
    case dbGUID: case dbDecimal: return 16;
    case dbText: return 50;
    case dbBinary: return 255;
    default: return 0;
    }
}

std::string DeclaredType(short type, long size)
{
    switch (type) {
    case dbBoolean: return "BOOLEAN";
    case dbByte: return "TINYINT";
    case dbInteger: return "SMALLINT";
    case dbLong: return "INTEGER";
    case dbCurrency: return "CURRENCY";
    case dbSingle: return "FLOAT";
    case dbDouble: return "DOUBLE";
    case dbDate: return "DATETIME";
    case dbBinary: case dbLongBinary: case dbVarBinary: return "BLOB";
    case dbText: return "VARCHAR(" + std::to_string(size > 0 ? size : 255) + ")";
    case dbMemo: return "TEXT";
    case dbGUID: return "GUID";
    case dbDecimal: return "DECIMAL";
    default: return "";
    }
}

bool StoredCurrency(double& n)
{
    if (std::fabs(n) > 922337203685477.0)
        return false;
    n = std::nearbyint(n * 10000.0) / 10000.0;
    return true;
}

} // namespace jet
