// The record fingerprint: each value hashed by its bytes, folded in order.
#include "units/RecordFingerprint.h"

#include "platform/dao/DaoRecordset.h"

#include <functional>
#include <string_view>

namespace {

// Equal values (as COleVariant's == sees them) hash alike.
size_t ValueHash(const COleVariant& v)
{
    // The explicit length makes zero bytes inside text or binary data count like others.
    const auto bytes = [](const void* data, size_t n) {
        return std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(data), n));
    };
    size_t value = 0;
    switch (v.vt) {
    // Both keep value 0 and differ only by the type added at the end.
    case VT_EMPTY: case VT_NULL: break;
    case VT_I1: value = size_t(v.cVal); break;
    case VT_UI1: value = v.bVal; break;
    case VT_I2: value = size_t(v.iVal); break;
    case VT_I4: case VT_ERROR: value = size_t(v.lVal); break;
    case VT_BOOL: value = size_t(v.boolVal); break;
    // Zero of either sign is one value.
    case VT_R4: value = v.fltVal == 0 ? 0 : bytes(&v.fltVal, sizeof v.fltVal); break;
    case VT_R8: value = v.dblVal == 0 ? 0 : bytes(&v.dblVal, sizeof v.dblVal); break;
    case VT_DATE: value = v.date == 0 ? 0 : bytes(&v.date, sizeof v.date); break;
    case VT_CY: value = size_t(v.cyVal.int64); break;
    case VT_BSTR: value = bytes(v.bstrVal.GetString(), size_t(v.bstrVal.GetLength())); break;
    case VT_DECIMAL: value = size_t(v.decVal.Lo64) ^ (size_t(v.decVal.Hi32) << 1) ^ v.decVal.scale; break;
    // A missing array hashes as 0 instead of being dereferenced.
    case VT_ARRAY | VT_UI1: value = v.parray ? bytes(v.parray->pvData, SafeArrayByteCount(v.parray)) : 0; break;
    default: value = size_t(v.llVal); break;
    }
    // Mixing in the type separates equal numbers of different types: 5 gives 157 as VT_I2 (type 2)
    // and 158 as VT_I4 (type 3).
    return value * 31 + v.vt;
}

} // namespace

size_t RecordFingerprint(const std::vector<COleVariant>& values)
{
    size_t fingerprint = 17;
    // The multiplication comes before the XOR, so a value's position matters and swapped fields
    // normally change the result. Without values the seed 17 is returned.
    for (const COleVariant& value : values)
        fingerprint = fingerprint * 1000003 ^ ValueHash(value);
    // Setting the lowest bit rules out 0.
    return fingerprint | 1;
}

size_t CurrentRecordFingerprint(CDaoRecordset& recordset)
{
    // Fields are read by index, so two fingerprints compare meaningfully only when taken over the
    // same fields in the same order.
    std::vector<COleVariant> values(size_t(recordset.GetFieldCount()));
    for (size_t i = 0; i < values.size(); ++i)
        recordset.GetFieldValue(int(i), values[i]);
    return RecordFingerprint(values);
}
