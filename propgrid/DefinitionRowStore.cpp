/*
 * Moves single rows of a definition list between the project's stored blobs and the grid. Showing
 * decodes the list into a flat array of cells, row after row, and cuts one row out. Committing
 * decodes the list afresh, lays the grid's edited cells over the row and gives the whole list back
 * to the document. The object kind picks the grid method in both directions.
 */
#include "propgrid/DefinitionRowStore.h"

#include "db/DesignListBlob.h"
#include "project/ZarnDoc.h"
#include "propgrid/InputForm.h"

namespace {

struct ListKind {
    DWORD list;
    int object;
};

// Serves the lookups in both directions. A kind added here also needs its case in ShowGridRow and
// ReadGridRow, which otherwise return FALSE for it.
constexpr ListKind kLists[] = {
    {CDesignDefinitions::RELATIONS, kObjectRelation},
    {CDesignDefinitions::QUERIES, kObjectQuery},
    {CDesignDefinitions::TRIGGERS_FIRST, kObjectTrigger1},
    {CDesignDefinitions::TRIGGERS_SECOND, kObjectTrigger2},
};

// The list's exact key and its cells; FALSE when the project has no such list.
BOOL ReadList(CZarnDoc& doc, DWORD listKind, DWORD* key, int* columns, CStringArray& cells)
{
    const CDesignDefinitions& defs = doc.GetDefinitions();
    for (int i = 0; i < defs.GetCount(); ++i) {
        // Only the kind bits are compared and the first match wins; the full key goes back to the
        // caller, because the commit stores under it.
        if ((defs.m_keys[i] & CDesignDefinitions::KIND_MASK) != listKind)
            continue;
        *key = defs.m_keys[i];
        return ReadStringTableBlob(&doc, defs.m_blobs[i], defs.m_sizes[i], columns, cells);
    }
    return FALSE;
}

} // namespace

int ObjectKindOfList(DWORD listKind)
{
    for (const ListKind& k : kLists)
        if (k.list == (listKind & CDesignDefinitions::KIND_MASK))
            return k.object;
    return 0;
}

DWORD ListKindOfObject(int objectKind)
{
    for (const ListKind& k : kLists)
        if (k.object == objectKind)
            return k.list;
    return 0;
}

BOOL ShowDefinitionRow(CInputForm& grid, CZarnDoc& doc, DWORD listKind, int number)
{
    DWORD key = 0;
    int columns = 0;
    CStringArray cells;
    // A last row with cells missing counts as absent: with 4 columns, row 3 needs at least 12
    // cells.
    if (!ReadList(doc, listKind, &key, &columns, cells) || columns <= 0 || number < 1 ||
        number * columns > cells.GetSize())
        return FALSE;
    CStringArray row;
    row.Add(CString());
    row[0].Format("%d", number);
    // With 4 columns, row 3 takes cells 8 to 11, which land in elements 1 to 4 behind the number.
    for (int c = 0; c < columns; ++c)
        row.Add(cells[(number - 1) * columns + c]);
    return ShowGridRow(grid, ObjectKindOfList(listKind), row, FALSE);
}

BOOL ShowGridRow(CInputForm& grid, int objectKind, const CStringArray& row, BOOL numberOnly)
{
    switch (objectKind) {
    case kObjectRelation:
        grid.ShowRelationItem(row, numberOnly);
        return TRUE;
    case kObjectQuery:
        grid.ShowQueryItem(row, numberOnly);
        return TRUE;
    case kObjectTrigger1:
        grid.ShowTrigger1Item(row, numberOnly);
        return TRUE;
    case kObjectTrigger2:
        grid.ShowTrigger2Item(row, numberOnly);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL ReadGridRow(CInputForm& grid, int objectKind, int number, CStringArray& cells)
{
    switch (objectKind) {
    case kObjectRelation: return grid.GetRelationItem(number, cells);
    case kObjectQuery: return grid.GetQueryItem(number, cells);
    case kObjectTrigger1: return grid.GetTrigger1Item(number, cells);
    case kObjectTrigger2: return grid.GetTrigger2Item(number, cells);
    default: return FALSE;
    }
}

BOOL CommitDefinitionRow(CInputForm& grid, CZarnDoc& doc)
{
    const int kind = grid.GetObjectKind();
    const int number = grid.GetShownItemNumber();
    CStringArray edited;
    const BOOL read = ReadGridRow(grid, kind, number, edited);
    DWORD key = 0;
    int columns = 0;
    CStringArray cells;
    // Without an edit the blob is not decoded at all. Reading the list anew keeps changes made to
    // its other rows since this one was shown.
    if (!read || !ReadList(doc, ListKindOfObject(kind), &key, &columns, cells) || columns <= 0 ||
        number * columns > cells.GetSize())
        return FALSE;
    // A row wider than the grid's keeps its further cells.
    for (int c = 0; c < columns && c < edited.GetSize(); ++c)
        cells[(number - 1) * columns + c] = edited[c];
    return doc.SetDefinitionRows(key, columns, cells);
}
