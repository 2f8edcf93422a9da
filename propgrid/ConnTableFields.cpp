/*
 * Answers questions about one field of an external table by name, from a schema already held in
 * memory. Find turns the name into an index, and the getters use that index in the schema's
 * parallel arrays. Every such access is checked against that array's own length, so a missing name
 * or a shorter array gives an empty, zero or FALSE answer.
 */
#include "propgrid/ConnTableFields.h"

#include "units/FieldType.h"

namespace {

constexpr int kDaoLongBinary = 11;
constexpr int kDaoDouble = 7;
constexpr int kDaoDecimal = 20;


} // namespace

// The item name, connect string and read flag go together with the schema they describe; keeping
// any of them would make the empty schema look current.
void ConnTableFields::Clear()
{
    schema = ExternalTableSchema();
    itemName.Empty();
    connect.Empty();
    read = FALSE;
}

int ConnTableFields::Find(const CString& name) const
{
    for (int i = 0; i < schema.fieldNames.GetSize(); ++i)
        if (schema.fieldNames[i] == name)
            return i;
    return -1;
}

int ConnTableFields::GetDaoType(const CString& name) const
{
    const int i = Find(name);
    // Only the low word is the type: 0x0001000A gives 10.
    return i < 0 || i >= schema.fieldTypes.GetSize() ? 0 : int(schema.fieldTypes[i] & 0xFFFF);
}

CString ConnTableFields::GetTypeName(const CString& name) const
{
    int type = GetDaoType(name);
    if (!IsSupportedDaoType(type))
        return GetFieldKindTitle(kFieldText);
    // Decimal borrows the name of double. The support test above sees the original 20, not the 7
    // it becomes here.
    if (type == kDaoDecimal)
        type = kDaoDouble;
    return GetFieldKindName(type, TRUE);
}

CString ConnTableFields::GetSizeText(const CString& name) const
{
    const int i = Find(name);
    CString text;
    // Long binary reports 0 whatever size the schema holds. The test for a negative index comes
    // first, so that the array is not read with it.
    text.Format("%d", i < 0 || GetDaoType(name) == kDaoLongBinary || i >= schema.fieldSizes.GetSize()
                          ? 0
                          : int(schema.fieldSizes[i]));
    return text;
}

CString ConnTableFields::GetValidationRule(const CString& name) const
{
    const int i = Find(name);
    return i < 0 || i >= schema.validationRules.GetSize() ? CString() : schema.validationRules[i];
}

CString ConnTableFields::GetValidationText(const CString& name) const
{
    const int i = Find(name);
    return i < 0 || i >= schema.validationTexts.GetSize() ? CString() : schema.validationTexts[i];
}

CString ConnTableFields::GetDefaultValue(const CString& name) const
{
    const int i = Find(name);
    return i < 0 || i >= schema.defaultValues.GetSize() ? CString() : schema.defaultValues[i];
}

BOOL ConnTableFields::GetAutoNumber(const CString& name) const
{
    const int i = Find(name);
    return i >= 0 && i < schema.autoNumber.GetSize() && schema.autoNumber[i];
}

BOOL ConnTableFields::IsKey(const CString& name) const
{
    const int i = Find(name);
    return i >= 0 && i < schema.primaryKey.GetSize() && schema.primaryKey[i];
}

BOOL ConnTableFields::IsNullable(const CString& name) const
{
    const int i = Find(name);
    return i >= 0 && i < schema.nullable.GetSize() && schema.nullable[i];
}

BOOL ConnTableFields::AllowsZeroLength(const CString& name) const
{
    const int i = Find(name);
    return i >= 0 && i < schema.zeroLengthAllowed.GetSize() && schema.zeroLengthAllowed[i];
}
