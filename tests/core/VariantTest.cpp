/*
 * Pins down how COleVariant is built, owned, compared, converted and cleared, along with the
 * SafeArray calls and decimal parsing around it. The tests read the public tag vt and the value
 * members directly, so they check the stored form as well as what the accessors return.
 * Conversions are written as tables: a source and a target type go through ChangeType, and the
 * outcome is compared as text or, for a failure, with the untouched source. One test runs under a
 * locale with a decimal comma and expects the same texts.
 */
#include "platform/core/OleVariant.h"

#include "tests/core/CommaLocale.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(COleVariantCodes, StoredTypeNumbers)
{
    // Type numbers travel in stored values and DAO calls.
    EXPECT_EQ(VT_BOOL, 11);
    EXPECT_EQ(VT_DECIMAL, 14);
    EXPECT_EQ(VT_I1, 16);
    EXPECT_EQ(VT_UI1, 17);
    // The array flag is combined with the element type: 0x2000 | 0x11 (17) gives 0x2011, the tag
    // of the byte arrays tested below.
    EXPECT_EQ(VT_ARRAY | VT_UI1, 0x2011);
}

TEST(COleVariantMake, ConstructorsPickTheType)
{
    // The casts in the table choose the overload. LONG(4) and 4L are both listed because both must
    // end as VT_I4, even where LONG and long are different C++ types.
    struct Case {
        COleVariant v;
        VARTYPE vt;
    } cases[] = {
        {COleVariant(), VT_EMPTY},
        {COleVariant(short(4)), VT_I2},
        {COleVariant(short(4), VT_BOOL), VT_BOOL},
        {COleVariant(LONG(4)), VT_I4},
        {COleVariant(4L), VT_I4},
        {COleVariant(LONG(0), VT_BOOL), VT_BOOL},
        {COleVariant(BYTE(200)), VT_UI1},
        {COleVariant(1.5f), VT_R4},
        {COleVariant(1.5), VT_R8},
        {COleVariant("\xD6\xD0"), VT_BSTR},
        {COleVariant(CString("x")), VT_BSTR},
        {COleVariant(COleCurrency(1, 5000)), VT_CY},
        {COleVariant(COleDateTime(2005, 12, 31, 0, 0, 0)), VT_DATE},
        {COleVariant(COleDateTime(2005, 2, 30, 0, 0, 0)), VT_NULL}, // invalid date
        {COleVariant(DECIMAL{}), VT_DECIMAL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.v.vt, c.vt);
    // VARIANT_TRUE is -1, so a nonzero source such as 4 has to be normalised and not stored as it
    // is.
    EXPECT_EQ(COleVariant(short(4), VT_BOOL).boolVal, VARIANT_TRUE);
    EXPECT_EQ(COleVariant(LONG(0), VT_BOOL).boolVal, VARIANT_FALSE);
    // Currency is a 64-bit integer in ten-thousandths: 1 * 10000 + 5000 = 15000.
    EXPECT_EQ(COleVariant(COleCurrency(1, 5000)).cyVal.int64, 15000);
    EXPECT_EQ(COleVariant("\xD6\xD0").bstrVal, CString("\xD6\xD0")); // GBK bytes kept
}

TEST(COleVariantBytes, ArraysAreOwnedAndCopiedDeeply)
{
    // The zero in the middle shows that the length comes from the count and not from a terminator.
    const BYTE data[] = {1, 2, 3, 0, 5};
    COleVariant a(data, sizeof data);
    ASSERT_EQ(a.vt, VT_ARRAY | VT_UI1);
    ASSERT_EQ(a.GetByteCount(), 5u);
    LONG lo = -1, hi = -1;
    EXPECT_EQ(SafeArrayGetLBound(a.parray, 1, &lo), S_OK);
    // SafeArray bounds are inclusive, so five elements starting at 0 end at 4. Dimensions count
    // from 1, which makes dimension 2 of this vector a bad index.
    EXPECT_EQ(SafeArrayGetUBound(a.parray, 1, &hi), S_OK);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(SafeArrayGetUBound(a.parray, 2, &hi), DISP_E_BADINDEX);

    // The copy needs an array of its own; with a shared pointer the write to a below would show up
    // in b.
    COleVariant b = a;
    EXPECT_NE(b.parray, a.parray);
    EXPECT_TRUE(b == a);
    void* p = nullptr;
    ASSERT_EQ(SafeArrayAccessData(a.parray, &p), S_OK);
    static_cast<BYTE*>(p)[0] = 9;
    SafeArrayUnaccessData(a.parray);
    EXPECT_EQ(b.GetByteData()[0], 1);
    EXPECT_FALSE(b == a);

    // The move hands the array over and leaves the source VT_EMPTY with a null pointer, so the
    // array keeps a single owner.
    COleVariant moved = std::move(a);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(a.parray, nullptr);
    EXPECT_EQ(moved.GetByteData()[0], 9);

    moved = COleVariant(LONG(3)); // frees the array
    EXPECT_EQ(moved.parray, nullptr);
    EXPECT_EQ(moved.GetByteData(), nullptr);
}

TEST(COleVariantBytes, EmptyArrayAndLockedArray)
{
    COleVariant empty(static_cast<const BYTE*>(nullptr), 0);
    EXPECT_EQ(empty.GetByteCount(), 0u);
    LONG hi = 0;
    // hi starts at 0, so the expected -1 can come only from the call: an array without elements
    // ends one below its lower bound of 0.
    SafeArrayGetUBound(empty.parray, 1, &hi);
    EXPECT_EQ(hi, -1);

    SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, 4);
    ASSERT_NE(psa, nullptr);
    void* p = nullptr;
    SafeArrayAccessData(psa, &p);
    // Destroying a locked array fails and must leave it intact, because it is unlocked and
    // destroyed properly right after.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    SafeArrayUnaccessData(psa);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
}

TEST(COleVariantCompare, SameTypeAndValue)
{
    // Equality needs the same tag as well as the same value; nothing is converted, so 3 as LONG
    // differs from 3 as short.
    EXPECT_TRUE(COleVariant(LONG(3)) == COleVariant(LONG(3)));
    EXPECT_FALSE(COleVariant(LONG(3)) == COleVariant(short(3)));
    EXPECT_TRUE(COleVariant("ab") == COleVariant(CString("ab")));
    EXPECT_FALSE(COleVariant("ab") == COleVariant("aB"));
    COleVariant n1, n2;
    n1.vt = n2.vt = VT_NULL;
    EXPECT_TRUE(n1 == n2);
    EXPECT_FALSE(n1 == COleVariant());
}

struct Change {
    COleVariant from;
    VARTYPE to;
    HRESULT hr;
};

// Conversions that succeed, checked by the text of the result.
TEST(COleVariantChangeType, Conversions)
{
    DECIMAL dec;
    ASSERT_TRUE(ParseDecimal("-123.45", dec));
    struct Case {
        COleVariant from;
        VARTYPE to;
        const char* text; // the result changed to text
    } cases[] = {
        {COleVariant(LONG(7)), VT_BSTR, "7"},
        {COleVariant(0.1), VT_BSTR, "0.1"},
        {COleVariant(0.5f), VT_BSTR, "0.5"},
        {COleVariant(" 42 "), VT_I4, "42"},
        {COleVariant("2.5"), VT_I4, "2"}, // half to even
        {COleVariant("3.5"), VT_I2, "4"},
        {COleVariant("-0.5"), VT_I1, "0"},
        {COleVariant("12/31/2005"), VT_DATE, "2005-12-31"},
        {COleVariant("2005-12-31 10:05"), VT_DATE, "2005-12-31 10:05:00"},
        {COleVariant(COleCurrency(1, 5000)), VT_BSTR, "1.5"},
        {COleVariant("1,234.5"), VT_CY, "1234.5"},
        {COleVariant(2.00007), VT_CY, "2.0001"}, // to the nearest 1/10000
        {COleVariant(short(1), VT_BOOL), VT_I2, "-1"},
        {COleVariant(LONG(5)), VT_BOOL, "True"},
        {COleVariant(LONG(0)), VT_BOOL, "False"},
        {COleVariant("true"), VT_BOOL, "True"},
        {COleVariant(dec), VT_R8, "-123.45"},
        {COleVariant(dec), VT_CY, "-123.45"},
        {COleVariant(-123.45), VT_DECIMAL, "-123.45"},
        {COleVariant(COleCurrency(2, 5000)), VT_DECIMAL, "2.5000"},
        {COleVariant(LONG(-8)), VT_DECIMAL, "-8"},
        {COleVariant("0.25"), VT_DECIMAL, "0.25"},
        {COleVariant(), VT_I4, "0"},
        {COleVariant(), VT_BSTR, ""},
        {COleVariant(38717.5), VT_DATE, "2005-12-31 12:00:00"},
        {COleVariant(LONG(255)), VT_UI1, "255"},
        {COleVariant(short(-128)), VT_I1, "-128"},
    };
    // A second change, to VT_BSTR, lets one text column check each target type: "2.5" becomes 2 as
    // VT_I4 and then "2".
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        COleVariant v = c.from;
        ASSERT_EQ(v.ChangeType(c.to), S_OK);
        EXPECT_EQ(v.vt, c.to);
        ASSERT_EQ(v.ChangeType(VT_BSTR), S_OK);
        EXPECT_EQ(v.bstrVal, CString(c.text));
    }
}

TEST(COleVariantChangeType, FailuresLeaveTheValue)
{
    COleVariant nullValue;
    nullValue.vt = VT_NULL;
    const BYTE bytes[] = {1};
    // An empty string is a type mismatch, although a VT_EMPTY variant converts to 0 above. A
    // number outside the target's range, such as 300 for VT_UI1 (0 to 255), is an overflow.
    const Change cases[] = {
        {COleVariant("abc"), VT_I4, DISP_E_TYPEMISMATCH},
        {COleVariant(""), VT_R8, DISP_E_TYPEMISMATCH},
        {COleVariant("12x"), VT_R8, DISP_E_TYPEMISMATCH},
        {COleVariant("2005-02-30"), VT_DATE, DISP_E_TYPEMISMATCH},
        {COleVariant("1.2.3"), VT_CY, DISP_E_TYPEMISMATCH},
        {COleVariant(LONG(300)), VT_UI1, DISP_E_OVERFLOW},
        {COleVariant(LONG(-1)), VT_UI1, DISP_E_OVERFLOW},
        {COleVariant(LONG(40000)), VT_I2, DISP_E_OVERFLOW},
        {COleVariant(1e10), VT_I4, DISP_E_OVERFLOW},
        {COleVariant(1e300), VT_R4, DISP_E_OVERFLOW},
        {COleVariant(1e300), VT_CY, DISP_E_OVERFLOW},
        {COleVariant(1e300), VT_DATE, DISP_E_OVERFLOW},
        {COleVariant(1e40), VT_DECIMAL, DISP_E_OVERFLOW},
        {nullValue, VT_I4, DISP_E_TYPEMISMATCH},
        {COleVariant(bytes, 1), VT_BSTR, DISP_E_TYPEMISMATCH},
        {COleVariant(LONG(1)), VT_DISPATCH, DISP_E_TYPEMISMATCH},
    };
    for (const Change& c : cases) {
        COleVariant v = c.from;
        EXPECT_EQ(v.ChangeType(c.to), c.hr) << c.from.vt << " -> " << c.to;
        // Equality covers tag and value, so a failed change may touch neither.
        EXPECT_TRUE(v == c.from);
    }
}

TEST(COleVariantChangeType, FromAnotherSource)
{
    COleVariant src(LONG(12));
    COleVariant dst("old");
    // With a source given, the target's own value is replaced and not converted; "old" would not
    // parse as a number.
    ASSERT_EQ(dst.ChangeType(VT_R8, &src), S_OK);
    EXPECT_EQ(dst.vt, VT_R8);
    EXPECT_EQ(dst.dblVal, 12.0);
    EXPECT_EQ(dst.bstrVal, CString()); // the old string is gone
    EXPECT_EQ(src.vt, VT_I4);

    COleVariant self(LONG(1));
    ASSERT_EQ(self.ChangeType(VT_EMPTY), S_OK);
    EXPECT_EQ(self.vt, VT_EMPTY);
}

// A desktop whose language writes "0,5" must not change the stored texts.
TEST(COleVariantChangeType, TextsIgnoreTheNumericLocale)
{
    CommaLocale comma;
    // Without such a locale the checks below would prove nothing, so the test is skipped and not
    // passed.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    COleVariant v(0.5);
    ASSERT_EQ(v.ChangeType(VT_BSTR), S_OK);
    EXPECT_EQ(v.bstrVal, CString("0.5"));
    ASSERT_EQ(v.ChangeType(VT_R8), S_OK);
    EXPECT_EQ(v.dblVal, 0.5);
    DECIMAL d;
    ASSERT_TRUE(ParseDecimal("-1.25", d));
    EXPECT_EQ(DecimalToDouble(d), -1.25);
    EXPECT_EQ(COleCurrency::FromAmount(15000).Format(), CString("1.5"));
}

TEST(COleVariantClear, BackToEmpty)
{
    const BYTE bytes[] = {1, 2};
    COleVariant v(bytes, 2);
    v.Clear();
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(v.parray, nullptr);
    // The literal is split because \xD0a would be read as one longer hex escape. The length of 3
    // counts bytes: two for the GBK character and one for "a". A request for VT_BSTRT is stored
    // under the tag VT_BSTR.
    v.SetString("\xD6\xD0" "a", VT_BSTRT);
    EXPECT_EQ(v.vt, VT_BSTR);
    EXPECT_EQ(v.bstrVal.GetLength(), 3);
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.bstrVal, CString());
}

} // namespace
