// The key fields of a relation as the definition rows store them: one text,
// the names apart by the key separator.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/core/String.h"

CStringArray SplitRelationKeys(const CString& list);

// The field of a source name ("table.field"): the part after its last dot,
// or the whole name.
CString FieldNameOf(const CString& name);

// The table of a source name ("table.field"): the part before its first dot,
// empty for a name without one.
CString TableNameOf(const CString& name);
