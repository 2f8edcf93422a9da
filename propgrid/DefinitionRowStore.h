// The rows of the definition lists (relations, queries, both kinds of
// trigger) as the grid shows and commits them: a row read from the
// project's list into the grid, and the grid's edited row written back in
// its place. The definition list view uses the same two steps.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/core/Types.h"

class CInputForm;
class CZarnDoc;

// The grid's object kind of a list kind (a definition key's kind nibble),
// 0 for none, and back.
int ObjectKindOfList(DWORD listKind);
DWORD ListKindOfObject(int objectKind);

// A row (element 0 its 1-based number, then its cells) shown in the grid as
// an item of the object kind; FALSE for a kind of no list.
BOOL ShowGridRow(CInputForm& grid, int objectKind, const CStringArray& row, BOOL numberOnly);
// The grid's edited cells of row `number`; FALSE when it holds no edit of it.
BOOL ReadGridRow(CInputForm& grid, int objectKind, int number, CStringArray& cells);

// Shows row `number` (1-based) of the list in the grid; FALSE when the list
// has no such row.
BOOL ShowDefinitionRow(CInputForm& grid, CZarnDoc& doc, DWORD listKind, int number);
// Writes the grid's edited row into the document's list in place of the
// row shown, keeping any wider cells of that row; FALSE when nothing was
// edited or the row is gone.
BOOL CommitDefinitionRow(CInputForm& grid, CZarnDoc& doc);
