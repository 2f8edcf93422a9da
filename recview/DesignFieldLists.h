// The project's design of the fields a record list shows: a table's field
// definitions, or a view's own field design (its formats, value lists and
// flags may differ from those of the tables under it).
#pragma once

#include "platform/core/StringArray.h"
#include "platform/core/StringList.h"
#include "platform/core/WordArray.h"

#include <memory>
#include <vector>

class CZarnDoc;

struct DesignFieldLists {
    // A table's names are its fields; a view's are table, ".", field.
    CStringArray names;
    CStringArray formats;
    CWordArray kinds;
    CWordArray flags;
    CWordArray choiceFree;
    CWordArray userNames;
    CWordArray noEdit;
    std::vector<std::unique_ptr<CStringList>> lists;
    BOOL qualified = FALSE;

    // The design entry of a record-set field by its source table and field;
    // -1 when the design does not know it.
    int Find(const CString& sourceTable, const CString& sourceField) const;
};

BOOL ReadTableDesignFields(CZarnDoc& doc, const CString& table, DesignFieldLists& out);
BOOL ReadViewDesignFields(CZarnDoc& doc, const CString& view, DesignFieldLists& out);
