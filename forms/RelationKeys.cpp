/*
 * Cuts a stored key list into trimmed, non-empty names in their stored order, and takes the table
 * or the field out of a dotted source name.
 */
#include "forms/RelationKeys.h"

#include "platform/core/StringTable.h"

namespace {

constexpr UINT kIdsKeySeparator = 421; // ";"

} // namespace

CStringArray SplitRelationKeys(const CString& list)
{
    CStringArray keys;
    const CString separator = LoadStringById(kIdsKeySeparator);
    CString rest = list;
    while (!rest.IsEmpty()) {
        // With an empty separator the whole text is one key, and the loop ends.
        const int at = separator.IsEmpty() ? -1 : rest.Find(separator);
        CString key = at < 0 ? rest : rest.Left(at);
        key.Trim();
        if (!key.IsEmpty())
            keys.Add(key);
        if (at < 0)
            break;
        rest = rest.Mid(at + separator.GetLength());
    }
    return keys;
}

CString TableNameOf(const CString& name)
{
    const int dot = name.Find('.');
    return dot > 0 ? name.Left(dot) : CString();
}

CString FieldNameOf(const CString& name)
{
    // For "a.b.c" this gives "c", while TableNameOf gives "a".
    const int dot = name.ReverseFind('.');
    return dot >= 0 ? name.Mid(dot + 1) : name;
}
