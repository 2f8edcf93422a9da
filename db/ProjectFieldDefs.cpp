/*
 * Decodes a table's field definitions and gives "0" defaults to numeric fields that triggers
 * write. Both steps work on the same kind of field list: decoding fills it, and the defaults are
 * then set by field name, leaving a default that is already there untouched.
 */
#include "db/ProjectFieldDefs.h"

#include "db/DefinitionRows.h"
#include "grid/TableFieldDefs.h"
#include "units/FieldType.h"

namespace {

constexpr char kZeroDefault[] = "0";

void GiveZeroDefault(std::vector<CDaoFieldInfo>& fields, const CString& name)
{
    for (CDaoFieldInfo& field : fields) {
        if (field.m_strName == name && IsNumericDaoType(field.m_nType) && field.m_strDefaultValue.IsEmpty())
            field.m_strDefaultValue = kZeroDefault;
    }
}

} // namespace

BOOL DecodeProjectFields(const FieldDefHeader& header, const BYTE* archive, std::vector<CDaoFieldInfo>& fields,
                         CStringArray& keyNames, CStringArray& triples)
{
    FieldDefOutputs outputs;
    outputs.keyNames = &keyNames;
    outputs.texts = &triples;
    if (!DecodeFieldDefs(header.FieldCount(), archive, UINT(header.ArchiveLength()), &fields, outputs))
        return FALSE;
    for (CDaoFieldInfo& field : fields)
        field.m_strValidationText.Replace("\\n", "\r\n");
    return TRUE;
}

void GiveTriggerTargetsDefaults(const CString& table, std::vector<CDaoFieldInfo>& fields, const CStringArray& firstKind,
                                const CStringArray& fieldGroups, const CUIntArray& groupCounts)
{
    // Rows lie flat in the array, Width strings each; the bound leaves out an incomplete last row.
    for (int at = 0; at + FirstTriggerRow::Width <= firstKind.GetSize(); at += FirstTriggerRow::Width) {
        if (firstKind[at + FirstTriggerRow::PassiveTable] == table)
            GiveZeroDefault(fields, firstKind[at + FirstTriggerRow::PassiveField]);
    }
    int at = 0;
    for (int g = 0; g < groupCounts.GetSize(); ++g) {
        const int count = int(groupCounts[g]);
        // With groups T, a, b, U, c and counts 2, 1, the first group spans indexes 0 to 2 and the
        // second starts at 3. A count that reaches past the array ends the walk.
        if (at + count >= fieldGroups.GetSize())
            break;
        if (fieldGroups[at] == table) {
            for (int i = 1; i <= count; ++i)
                GiveZeroDefault(fields, fieldGroups[at + i]);
        }
        at += count + 1;
    }
}
