// COleVariant: a tagged value as the database layer hands field values over.
// Strings (VT_BSTR) hold GBK bytes; VT_ARRAY | VT_UI1 holds a byte array the
// variant owns (long binary values, bookmarks).
#pragma once

#include "platform/core/Decimal.h"
#include "platform/core/OleCurrency.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/SafeArray.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_VOID = 24,
    VT_HRESULT = 25,
    VT_PTR = 26,
    VT_SAFEARRAY = 27,
    VT_CARRAY = 28,
    VT_USERDEFINED = 29,
    VT_LPSTR = 30,
    VT_LPWSTR = 31,
    VT_FILETIME = 64,
    VT_BLOB = 65,
    VT_STREAM = 66,
    VT_STORAGE = 67,
    VT_STREAMED_OBJECT = 68,
    VT_STORED_OBJECT = 69,
    VT_BLOB_OBJECT = 70,
    VT_CF = 71,
    VT_CLSID = 72,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};
// Every string here is GBK bytes, so the "ANSI string" type is VT_BSTR.
constexpr VARTYPE VT_BSTRT = VT_BSTR;

using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// The value fields, one of which is meaningful by vt. Strings, decimals and
// arrays sit beside the scalars rather than overlaying them.
struct tagVARIANT {
    VARTYPE vt = VT_EMPTY;
    union {
        BYTE bVal;
        CHAR cVal;
        SHORT iVal;
        LONG lVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        CURRENCY cyVal;
        DATE date;
        LONG scode;
        LONGLONG llVal;
    };
    SAFEARRAY* parray = nullptr; // VT_ARRAY | VT_UI1, owned by COleVariant
    CString bstrVal;             // VT_BSTR
    DECIMAL decVal;              // VT_DECIMAL

    tagVARIANT() : llVal(0) {}

protected:
    friend HRESULT VariantClear(tagVARIANT* v);
    friend HRESULT VariantCopy(tagVARIANT* dst, const tagVARIANT* src);
    // A plain copy would share the array; only COleVariant copies.
    tagVARIANT(const tagVARIANT&) = default;
    tagVARIANT& operator=(const tagVARIANT&) = default;
};
using VARIANT = tagVARIANT;
using LPVARIANT = VARIANT*;
using LPCVARIANT = const VARIANT*;

class COleVariant : public tagVARIANT {
public:
    COleVariant() = default;
    COleVariant(const VARIANT& src) { Copy(src); }
    COleVariant(const COleVariant& src) : tagVARIANT() { Copy(src); }
    COleVariant(COleVariant&& src) noexcept;
    COleVariant(const char* s, VARTYPE vtSrc = VT_BSTR);
    COleVariant(const CString& s) { vt = VT_BSTR; bstrVal = s; }
    COleVariant(BYTE b) { vt = VT_UI1; bVal = b; }
    // VT_I2 or VT_BOOL (any non-zero is true, stored as -1).
    COleVariant(short n, VARTYPE vtSrc = VT_I2);
    // VT_I4, VT_ERROR or VT_BOOL.
    COleVariant(LONG n, VARTYPE vtSrc = VT_I4);
    COleVariant(long n, VARTYPE vtSrc = VT_I4) : COleVariant(LONG(n), vtSrc) {}
    COleVariant(float f) { vt = VT_R4; fltVal = f; }
    COleVariant(double d) { vt = VT_R8; dblVal = d; }
    // A null or invalid currency or date gives VT_NULL.
    COleVariant(const COleCurrency& cy);
    COleVariant(const COleDateTime& dt);
    COleVariant(const DECIMAL& d) { vt = VT_DECIMAL; decVal = d; }
    // VT_ARRAY | VT_UI1 holding a copy of the bytes.
    COleVariant(const BYTE* data, ULONG size);
    // Only an array needs freeing; the members go with the object.
    ~COleVariant()
    {
        if (parray)
            Clear();
    }

    COleVariant& operator=(const COleVariant& src);
    COleVariant& operator=(COleVariant&& src) noexcept;
    COleVariant& operator=(const VARIANT& src);
    COleVariant& operator=(const char* s) { return *this = COleVariant(s); }
    COleVariant& operator=(const CString& s) { return *this = COleVariant(s); }
    COleVariant& operator=(BYTE b) { return *this = COleVariant(b); }
    COleVariant& operator=(short n) { return *this = COleVariant(n); }
    COleVariant& operator=(LONG n) { return *this = COleVariant(n); }
    COleVariant& operator=(long n) { return *this = COleVariant(n); }
    COleVariant& operator=(float f) { return *this = COleVariant(f); }
    COleVariant& operator=(double d) { return *this = COleVariant(d); }
    COleVariant& operator=(const COleCurrency& cy) { return *this = COleVariant(cy); }
    COleVariant& operator=(const COleDateTime& dt) { return *this = COleVariant(dt); }
    COleVariant& operator=(const DECIMAL& d) { return *this = COleVariant(d); }

    // Same type and same value (strings and arrays by bytes; R4/R8 by ==).
    bool operator==(const VARIANT& o) const;
    bool operator!=(const VARIANT& o) const { return !(*this == o); }
    // Exact for two variants, so that C++20 does not weigh the reversed form.
    bool operator==(const COleVariant& o) const { return *this == static_cast<const VARIANT&>(o); }
    bool operator!=(const COleVariant& o) const { return !(*this == o); }

    // Back to VT_EMPTY; frees the string and the array.
    void Clear();
    // vtSrc VT_BSTR (or VT_BSTRT): the GBK bytes as they are.
    void SetString(const char* s, VARTYPE vtSrc = VT_BSTR);
    // Takes over the array (made by SafeArrayCreate) as VT_ARRAY | VT_UI1.
    void AttachByteArray(SAFEARRAY* psa);

    // Converts in place (or from `src` when given) to vtNew among EMPTY, NULL,
    // I1, UI1, I2, I4, R4, R8, CY, DATE, BSTR, BOOL and DECIMAL. Text reads
    // as the matching parse (numbers in C notation, dates by ParseDateTime,
    // currency by ParseCurrency); values out of the target range, unreadable
    // text and other types fail. On failure the variant is left unchanged
    // and the result is DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW.
    HRESULT ChangeType(VARTYPE vtNew, const VARIANT* src = nullptr);

    // Byte-array access; null / 0 when the value is not VT_ARRAY | VT_UI1.
    const BYTE* GetByteData() const;
    ULONG GetByteCount() const;

    operator LPVARIANT() { return this; }
    operator LPCVARIANT() const { return this; }

private:
    void Copy(const VARIANT& src);
};

// Frees what the variant holds and makes it VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dst, const VARIANT* src);
