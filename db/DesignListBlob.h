// The design-list blob: one definition list (relations, queries or either
// kind of trigger) as a table of texts, and the readers that take rows of it.
//
//   offset  size      field
//   0       4         row count R, signed
//   4       4         column count C, signed
//   8       variable  R x C cell texts, row after row, each in the archive's
//                     string form (length prefix, GBK bytes, no terminator)
//
// An empty list has no blob. A blob whose counts are negative or run past its
// end is refused as a whole: the outputs stay as they were.
#pragma once

#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/core/WordArray.h"

class CDocument;

// Appends the cells (all of them, or with column >= 0 only those of that
// column) and sets *columns to C. FALSE for no blob, a refused blob and after
// string 235 when memory runs out.
BOOL ReadStringTableBlob(CDocument* doc, const void* blob, DWORD size, int* columns, CStringArray& cells,
                         int column = -1);
// A new malloc block holding cells as rows of `columns` texts (a last row cut
// short is left out); null with size 0 for no rows.
void* WriteStringTableBlob(int columns, const CStringArray& cells, DWORD* size);

// The extractors answer TRUE, appending nothing, when there is no blob; a blob
// with fewer columns than their row needs is refused (FALSE).
// Per relation: name, main table, foreign table; main and foreign key; the
// one-to-many flag.
BOOL ReadRelationList(const void* blob, DWORD size, CStringArray& tables, CStringArray* keys,
                      CWordArray* oneToMany);
// Per relation: main table, foreign table; main key; flag; foreign key.
BOOL ReadRelationLinks(const void* blob, DWORD size, CStringArray& tables, CStringArray* mainKeys,
                       CWordArray* oneToMany, CStringArray* foreignKeys);
// Per relation: main table, foreign table, name; main key; flag.
BOOL ReadRelationTables(const void* blob, DWORD size, CStringArray& tables, CStringArray* mainKeys,
                        CWordArray* oneToMany);
// The eight cells of every query row.
BOOL ReadQueryList(const void* blob, DWORD size, CStringArray& cells);
// The cascade columns of one relation row.
BOOL IsCascadeDelete(const CStringArray& relation);
BOOL IsCascadeUpdate(const CStringArray& relation);

// The rows of a list as runs of `width` cells (the first `width` of each row).
// TRUE, appending nothing, for no blob; FALSE for a damaged blob or rows
// narrower than `width`.
BOOL ReadDesignRows(const void* blob, DWORD size, int width, CStringArray& rows);
