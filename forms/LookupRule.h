// CLookupRule: how the fields of one main table reached through a relation
// are filled in a form opened on its detail table alone: the form's foreign
// keys pick the main record, whose fields are copied into the row.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/UIntArray.h"

class CLookupRule {
public:
    CString m_strTable;             // the main table
    CStringArray m_aFieldNames;     // its fields the form shows (field part only)
    CUIntArray m_aFieldIndexes;     // their bound-field indexes
    CStringArray m_aKeyNames;       // the relation's main-key fields
    CUIntArray m_aKeyFieldIndexes;  // the form's foreign-key fields that match them
    CStringArray m_aForeignKeyNames; // the relation's foreign-key fields
};
