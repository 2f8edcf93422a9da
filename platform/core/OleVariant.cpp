#include "platform/core/OleVariant.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace {

constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;

// ---- reading a source value ---------------------------------------------

// Plain C number text with blanks around; nothing else.
bool ParseNumberText(const CString& text, double& out)
{
    const char* p = text.GetString();
    const char* end = p + text.GetLength();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    while (end > p && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    // from_chars takes a leading minus but no plus, so the plus is skipped here.
    if (p < end && *p == '+')
        ++p;
    const auto r = std::from_chars(p, end, out);
    // The whole text must be used up: "12abc" stops at "a" and fails, and an empty text has no
    // number.
    return r.ec == std::errc() && r.ptr == end && p < end;
}

bool IsIntegral(VARTYPE vt) { return vt == VT_I1 || vt == VT_UI1 || vt == VT_I2 || vt == VT_I4 || vt == VT_BOOL; }

LONGLONG IntegralValue(const VARIANT& s)
{
    switch (s.vt) {
    case VT_I1: return s.cVal;
    case VT_UI1: return s.bVal;
    case VT_I2: return s.iVal;
    case VT_I4: return s.lVal;
    case VT_BOOL: return s.boolVal ? -1 : 0;
    // VT_EMPTY ends up here, which is how an empty variant converts to 0.
    default: return 0;
    }
}

// The source as a double; text by the C notation.
HRESULT ToDouble(const VARIANT& s, double& out)
{
    if (IsIntegral(s.vt) || s.vt == VT_EMPTY) {
        out = double(IntegralValue(s));
        return S_OK;
    }
    switch (s.vt) {
    case VT_R4: out = s.fltVal; return S_OK;
    case VT_R8: out = s.dblVal; return S_OK;
    case VT_DATE: out = s.date; return S_OK;
    case VT_CY: out = double(s.cyVal.int64) / 10000.0; return S_OK;
    case VT_DECIMAL: out = DecimalToDouble(s.decVal); return S_OK;
    case VT_BSTR: return ParseNumberText(s.bstrVal, out) ? S_OK : DISP_E_TYPEMISMATCH;
    default: return DISP_E_TYPEMISMATCH;
    }
}

// The source as a whole number in [lo, hi]; fractions round half to even.
HRESULT ToInteger(const VARIANT& s, LONGLONG lo, LONGLONG hi, LONGLONG& out)
{
    if (IsIntegral(s.vt) || s.vt == VT_EMPTY) {
        out = IntegralValue(s);
    } else {
        double d = 0;
        if (HRESULT hr = ToDouble(s, d); FAILED(hr))
            return hr;
        if (!std::isfinite(d))
            return DISP_E_OVERFLOW;
        d = std::nearbyint(d);
        // Checked before the cast, which is undefined for a double outside LONGLONG.
        if (d < double(lo) || d > double(hi))
            return DISP_E_OVERFLOW;
        out = LONGLONG(d);
    }
    // Needed for the integral branch above, which has had no range check: 300 in a VT_I2 does not
    // fit VT_UI1.
    return out < lo || out > hi ? DISP_E_OVERFLOW : S_OK;
}

HRESULT ToCurrency(const VARIANT& s, CURRENCY& out)
{
    if (IsIntegral(s.vt) || s.vt == VT_EMPTY) {
        out.int64 = IntegralValue(s) * 10000;
        return S_OK;
    }
    if (s.vt == VT_CY) {
        out = s.cyVal;
        return S_OK;
    }
    // Both go through ParseCurrency, so a decimal is not first rounded to a double; on failure
    // only the error code tells the two apart.
    if (s.vt == VT_BSTR || s.vt == VT_DECIMAL) {
        COleCurrency c;
        const CString text = s.vt == VT_BSTR ? s.bstrVal : FormatDecimal(s.decVal);
        if (!c.ParseCurrency(text))
            return s.vt == VT_BSTR ? DISP_E_TYPEMISMATCH : DISP_E_OVERFLOW;
        out = c.m_cur;
        return S_OK;
    }
    double d = 0;
    if (HRESULT hr = ToDouble(s, d); FAILED(hr))
        return hr;
    d = std::nearbyint(d * 10000.0);
    // The upper bound is 2^63 and excluded, since the largest LONGLONG is one less; -2^63 itself
    // fits.
    if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        return DISP_E_OVERFLOW;
    out.int64 = LONGLONG(d);
    return S_OK;
}

HRESULT ToDate(const VARIANT& s, DATE& out)
{
    COleDateTime dt;
    if (s.vt == VT_BSTR) {
        if (!dt.ParseDateTime(s.bstrVal))
            return DISP_E_TYPEMISMATCH;
    } else {
        double d = 0;
        if (HRESULT hr = ToDouble(s, d); FAILED(hr))
            return hr;
        // Any other number counts as days since 1899-12-30, 1.5 being noon on 1899-12-31; the
        // constructor checks the range.
        dt = COleDateTime(d);
        if (dt.GetStatus() != COleDateTime::valid)
            return DISP_E_OVERFLOW;
    }
    out = dt.m_dt;
    return S_OK;
}

HRESULT ToDecimal(const VARIANT& s, DECIMAL& out)
{
    DECIMAL d;
    if (IsIntegral(s.vt) || s.vt == VT_EMPTY) {
        const LONGLONG v = IntegralValue(s);
        d.sign = v < 0 ? DECIMAL_NEG : 0;
        // The magnitude is formed in unsigned arithmetic, because negating the lowest LONGLONG
        // would overflow.
        d.Lo64 = v < 0 ? 0ULL - ULONGLONG(v) : ULONGLONG(v);
    } else if (s.vt == VT_CY) {
        const LONGLONG v = s.cyVal.int64;
        d.sign = v < 0 ? DECIMAL_NEG : 0;
        d.Lo64 = v < 0 ? 0ULL - ULONGLONG(v) : ULONGLONG(v);
        // The 1/10000 units are kept as digits: 12345 with scale 4 is 1.2345.
        d.scale = 4;
    } else if (s.vt == VT_DECIMAL) {
        d = s.decVal;
    } else if (s.vt == VT_BSTR) {
        if (!ParseDecimal(s.bstrVal, d))
            return DISP_E_TYPEMISMATCH;
    } else {
        double v = 0;
        if (HRESULT hr = ToDouble(s, v); FAILED(hr))
            return hr;
        if (!DecimalFromDouble(v, d))
            return DISP_E_OVERFLOW;
    }
    out = d;
    return S_OK;
}

// Shortest digits that read back as the same T. A float must not be widened first: 0.1f gives
// "0.1", but as a double it would give "0.10000000149011612".
template <typename T> CString ShortestText(T v)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return CString(buf, int(r.ptr - buf));
}

HRESULT ToText(const VARIANT& s, CString& out)
{
    switch (s.vt) {
    case VT_EMPTY: out.Empty(); return S_OK;
    case VT_I1: case VT_UI1: case VT_I2: case VT_I4:
        out = FormatString("%lld", (long long)IntegralValue(s));
        return S_OK;
    case VT_BOOL: out = s.boolVal ? "True" : "False"; return S_OK;
    case VT_R4: out = ShortestText(s.fltVal); return S_OK;
    case VT_R8: out = ShortestText(s.dblVal); return S_OK;
    case VT_CY: out = COleCurrency(s.cyVal).Format(); return S_OK;
    case VT_DATE: {
        const COleDateTime dt(s.date);
        if (dt.GetStatus() != COleDateTime::valid)
            return DISP_E_OVERFLOW;
        out = dt.Format();
        return S_OK;
    }
    case VT_BSTR: out = s.bstrVal; return S_OK;
    // An empty text is taken as a failure of FormatDecimal.
    case VT_DECIMAL: out = FormatDecimal(s.decVal); return out.IsEmpty() ? DISP_E_OVERFLOW : S_OK;
    default: return DISP_E_TYPEMISMATCH;
    }
}

HRESULT ToBool(const VARIANT& s, VARIANT_BOOL& out)
{
    if (s.vt == VT_BSTR) {
        if (s.bstrVal.CompareNoCase("True") == 0 || s.bstrVal.CompareNoCase("False") == 0) {
            out = s.bstrVal.CompareNoCase("True") == 0 ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
    }
    if (s.vt == VT_DECIMAL) {
        // Sign and scale make no difference to being zero, so the digits alone are tested.
        out = (s.decVal.Lo64 | s.decVal.Hi32) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    double d = 0;
    if (HRESULT hr = ToDouble(s, d); FAILED(hr))
        return hr;
    out = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Converts src into a fresh variant of type vt.
HRESULT Convert(const VARIANT& src, VARTYPE vt, COleVariant& dst)
{
    LONGLONG n = 0;
    HRESULT hr = S_OK;
    switch (vt) {
    case VT_I1:
        if (SUCCEEDED(hr = ToInteger(src, -128, 127, n)))
            dst.cVal = CHAR(n);
        break;
    case VT_UI1:
        if (SUCCEEDED(hr = ToInteger(src, 0, 255, n)))
            dst.bVal = BYTE(n);
        break;
    case VT_I2:
        if (SUCCEEDED(hr = ToInteger(src, -32768, 32767, n)))
            dst.iVal = SHORT(n);
        break;
    case VT_I4:
        if (SUCCEEDED(hr = ToInteger(src, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max(), n)))
            dst.lVal = LONG(n);
        break;
    case VT_R4: {
        double d = 0;
        if (SUCCEEDED(hr = ToDouble(src, d))) {
            // Infinity and NaN pass through to the float; only finite values too large for it are
            // refused.
            if (std::isfinite(d) && std::fabs(d) > FLT_MAX)
                hr = DISP_E_OVERFLOW;
            else
                dst.fltVal = float(d);
        }
        break;
    }
    case VT_R8: hr = ToDouble(src, dst.dblVal); break;
    case VT_CY: hr = ToCurrency(src, dst.cyVal); break;
    case VT_DATE: hr = ToDate(src, dst.date); break;
    case VT_BSTR: hr = ToText(src, dst.bstrVal); break;
    case VT_BOOL: hr = ToBool(src, dst.boolVal); break;
    case VT_DECIMAL: hr = ToDecimal(src, dst.decVal); break;
    default: hr = DISP_E_TYPEMISMATCH; break;
    }
    // vt is set last, so after a failure dst still counts as empty.
    if (SUCCEEDED(hr))
        dst.vt = vt;
    return hr;
}

} // namespace

// ---------------------------------------------------------------------------

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    if ((v->vt & VT_ARRAY) && v->parray) {
        // On failure nothing in v has been reset yet, so it still holds its array.
        if (HRESULT hr = SafeArrayDestroy(v->parray); FAILED(hr))
            return hr;
    }
    v->parray = nullptr;
    v->bstrVal.Empty();
    v->decVal = DECIMAL{};
    v->llVal = 0;
    v->vt = VT_EMPTY;
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dst, const VARIANT* src)
{
    if (!dst || !src)
        return E_INVALIDARG;
    if (dst == src)
        return S_OK;
    SAFEARRAY* copy = nullptr;
    // The array is copied before dst is cleared, so a failed copy leaves dst as it was.
    if ((src->vt & VT_ARRAY) && src->parray) {
        if (HRESULT hr = SafeArrayCopy(src->parray, &copy); FAILED(hr))
            return hr;
    }
    if (HRESULT hr = VariantClear(dst); FAILED(hr)) {
        SafeArrayDestroy(copy);
        return hr;
    }
    dst->vt = src->vt;
    dst->llVal = src->llVal;
    dst->bstrVal = src->bstrVal;
    dst->decVal = src->decVal;
    dst->parray = copy;
    return S_OK;
}

// Assignment has no HRESULT to return, so any failure is thrown as bad_alloc; the old value is
// then still in place.
void COleVariant::Copy(const VARIANT& src)
{
    if (FAILED(VariantCopy(this, &src)))
        throw std::bad_alloc();
}

// The base is value-initialized because the move assignment clears its target first and so reads
// vt and parray.
COleVariant::COleVariant(COleVariant&& src) noexcept : tagVARIANT()
{
    *this = std::move(src);
}

COleVariant::COleVariant(const char* s, VARTYPE vtSrc)
{
    SetString(s, vtSrc);
}

COleVariant::COleVariant(short n, VARTYPE vtSrc)
{
    // vtSrc only matters when it is VT_BOOL; any other type gives VT_I2.
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = n;
    }
}

// VT_BOOL and VT_ERROR are honoured; any other vtSrc gives VT_I4.
COleVariant::COleVariant(LONG n, VARTYPE vtSrc)
{
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = vtSrc == VT_ERROR ? VT_ERROR : VT_I4;
        lVal = n;
    }
}

// The status itself is not stored, so invalid and null both become VT_NULL.
COleVariant::COleVariant(const COleCurrency& cy)
{
    if (cy.GetStatus() == COleCurrency::valid) {
        vt = VT_CY;
        cyVal = cy.m_cur;
    } else {
        vt = VT_NULL;
    }
}

COleVariant::COleVariant(const COleDateTime& dt)
{
    if (dt.GetStatus() == COleDateTime::valid) {
        vt = VT_DATE;
        date = dt.m_dt;
    } else {
        vt = VT_NULL;
    }
}

COleVariant::COleVariant(const BYTE* data, ULONG size)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, size);
    if (!psa)
        throw std::bad_alloc();
    // With size 0, data is not read and may be null.
    if (size)
        std::memcpy(psa->pvData, data, size);
    AttachByteArray(psa);
}

COleVariant& COleVariant::operator=(const COleVariant& src)
{
    if (this != &src)
        Copy(src);
    return *this;
}

COleVariant& COleVariant::operator=(const VARIANT& src)
{
    if (this != &src)
        Copy(src);
    return *this;
}

COleVariant& COleVariant::operator=(COleVariant&& src) noexcept
{
    if (this == &src)
        return *this;
    Clear();
    vt = src.vt;
    llVal = src.llVal;
    bstrVal = std::move(src.bstrVal);
    decVal = src.decVal;
    parray = src.parray;
    // The array now has one owner; src must not destroy it too.
    src.parray = nullptr;
    src.vt = VT_EMPTY;
    src.llVal = 0;
    return *this;
}

void COleVariant::Clear()
{
    // A locked array is left to its holder rather than freed under it.
    if (FAILED(VariantClear(this))) {
        // With no array left to destroy, the second call can reset the rest.
        parray = nullptr;
        VariantClear(this);
    }
}

void COleVariant::SetString(const char* s, VARTYPE)
{
    Clear();
    vt = VT_BSTR;
    bstrVal = s ? s : "";
}

// Takes over psa, which must be an array of VT_UI1, as its type is not checked.
void COleVariant::AttachByteArray(SAFEARRAY* psa)
{
    Clear();
    vt = kByteArray;
    parray = psa;
}

// The pointer leads into the variant's own array, so it is good only until the variant is cleared
// or assigned.
const BYTE* COleVariant::GetByteData() const
{
    return vt == kByteArray && parray ? static_cast<const BYTE*>(parray->pvData) : nullptr;
}

ULONG COleVariant::GetByteCount() const { return vt == kByteArray ? SafeArrayByteCount(parray) : 0; }

// Nothing is converted for the comparison: 5 as VT_I2 differs from 5 as VT_I4.
bool COleVariant::operator==(const VARIANT& o) const
{
    if (vt != o.vt)
        return false;
    switch (vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_I1: return cVal == o.cVal;
    case VT_UI1: return bVal == o.bVal;
    case VT_I2: return iVal == o.iVal;
    case VT_I4: case VT_ERROR: return lVal == o.lVal;
    case VT_BOOL: return boolVal == o.boolVal;
    case VT_R4: return fltVal == o.fltVal;
    case VT_R8: return dblVal == o.dblVal;
    // Raw values are compared: -0.5 and 0.5 differ here, though COleDateTime treats them as the
    // same moment.
    case VT_DATE: return date == o.date;
    case VT_CY: return cyVal.int64 == o.cyVal.int64;
    case VT_BSTR: return bstrVal == o.bstrVal;
    case VT_DECIMAL:
        // Compares the stored form, so 1 with scale 0 and 10 with scale 1 differ.
        return decVal.scale == o.decVal.scale && decVal.sign == o.decVal.sign && decVal.Hi32 == o.decVal.Hi32
            && decVal.Lo64 == o.decVal.Lo64;
    case kByteArray: {
        const ULONG n = SafeArrayByteCount(parray);
        if (n != SafeArrayByteCount(o.parray))
            return false;
        return n == 0 || std::memcmp(parray->pvData, o.parray->pvData, n) == 0;
    }
    default: return llVal == o.llVal;
    }
}

HRESULT COleVariant::ChangeType(VARTYPE vtNew, const VARIANT* src)
{
    // Without src the variant converts itself, which is why the value is built in result while
    // from is still being read.
    const VARIANT& from = src ? *src : *this;
    COleVariant result;
    HRESULT hr = S_OK;
    // Tested first, so an array or VT_NULL can be copied to its own type, although a later branch
    // refuses to convert them.
    if (vtNew == from.vt) {
        result = from;
    } else if (vtNew == VT_EMPTY) {
        // nothing to convert
    } else if (vtNew == VT_NULL) {
        if (from.vt == VT_EMPTY)
            result.vt = VT_NULL;
        else
            hr = DISP_E_TYPEMISMATCH;
    } else if (from.vt == VT_NULL || (from.vt & (VT_ARRAY | VT_BYREF))) {
        hr = DISP_E_TYPEMISMATCH;
    } else {
        hr = Convert(from, vtNew, result);
    }
    if (SUCCEEDED(hr))
        *this = std::move(result);
    return hr;
}
