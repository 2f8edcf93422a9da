// The fields a condition grid offers for a table or a view of the project,
// as the query and find dialogs load them.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"

#include <vector>

class CZarnDoc;

struct QuerySourceFields {
    CStringArray names;
    std::vector<int> kinds;
    CStringArray formats;
    std::vector<std::vector<CString>> lists;
    std::vector<int> freeEntry;
    // A view on one single table or query: its fields are bare names of it.
    CString base;
    // The view's record source.
    CString viewSource;
    // The tables of a view without a base, each once, in order of first use.
    CStringArray tables;

    // The table's design fields, with value lists when asked.
    void LoadTable(CZarnDoc& doc, const CString& table, bool withLists);
    // The view's design fields: kept to its base when it has one, else
    // qualified by their tables. FALSE when the view has no field list.
    BOOL LoadView(CZarnDoc& doc, const CString& view, bool withLists);
    // Long binaries take no condition and no place in a select list.
    void RemoveLongBinaries();
    // Only the fields named in `order` ("table.field"), in its order.
    void KeepInOrderOf(const CStringArray& order);
    int Count() const { return names.GetSize(); }
};
