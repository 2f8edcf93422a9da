/*
 * Turns the stored form of a definition list into texts and back. ReadStringTableBlob does the
 * decoding: VisitRows and ReadDesignRows call it, and the relation and query extractors go through
 * VisitRows with a lambda that picks their columns. Cells are decoded into a local array first, so
 * a damaged blob adds nothing to the caller's arrays. WriteStringTableBlob produces the same
 * layout: row count, column count, then the texts row by row.
 */
#include "db/DesignListBlob.h"

#include "db/DefinitionRows.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"

#include <cstdlib>
#include <functional>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr int kArchiveBuffer = 4096;
constexpr UINT kGrowBytes = 1024;

using RowVisitor = std::function<void(const CString* row)>;

// Reads the whole blob, then hands each row to visit; nothing is visited when
// the blob is refused.
BOOL VisitRows(const void* blob, DWORD size, int neededColumns, const RowVisitor& visit)
{
    if (!blob || size == 0)
        return TRUE;
    int columns = 0;
    CStringArray cells;
    if (!ReadStringTableBlob(nullptr, blob, size, &columns, cells))
        return FALSE;
    // Tested before the column check, so a table without rows is accepted whatever column count it
    // carries; ReadDesignRows refuses one narrower than its width.
    if (cells.GetSize() == 0)
        return TRUE;
    if (columns < neededColumns)
        return FALSE;
    // The step is the stored column count, not neededColumns, so extra columns at the end of a row
    // are passed over. It is above zero here, because a table that has cells has at least one
    // column.
    for (int at = 0; at + columns <= cells.GetSize(); at += columns)
        visit(&cells[at]);
    return TRUE;
}

WORD OneToManyFlag(const CString& correspondence) { return correspondence == OneToManyText() ? 1 : 0; }

} // namespace

BOOL ReadStringTableBlob(CDocument* doc, const void* blob, DWORD size, int* columns, CStringArray& cells, int column)
{
    if (!blob || size == 0)
        return FALSE;
    try {
        CMemFile file(static_cast<BYTE*>(const_cast<void*>(blob)), UINT(size));
        CArchive ar(&file, CArchive::load, kArchiveBuffer);
        ar.m_pDocument = doc;
        int rows = 0, count = 0;
        ar >> rows >> count;
        if (rows < 0 || count < 0)
            AfxThrowArchiveException(CArchiveException::badIndex);
        // Every cell takes at least its one-byte length prefix.
        const ULONGLONG total = ULONGLONG(rows) * ULONGLONG(count);
        // The product is taken in 64 bits because 100000 rows of 100000 columns would overflow an
        // int. Checking it here keeps a false count from driving the loop.
        ar.EnsureBytesLeft(total);
        CStringArray read;
        for (ULONGLONG i = 0; i < total; ++i) {
            CString text;
            ar >> text;
            // With count 3 and column 1, the cells i = 1, 4 and 7 are kept. The others must still
            // be read, since each text's length tells where the next begins.
            if (column < 0 || LONGLONG(i % ULONGLONG(count)) == column)
                read.Add(text);
        }
        ar.Close();
        cells.Append(read);
        if (columns)
            *columns = count;
        return TRUE;
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

void* WriteStringTableBlob(int columns, const CStringArray& cells, DWORD* size)
{
    *size = 0;
    // Ten cells in 4 columns give 2 rows, and the last two texts are dropped. A column count of
    // zero or less gives no rows.
    const int rows = columns > 0 ? int(cells.GetSize() / columns) : 0;
    if (rows == 0)
        return nullptr;
    CMemFile file(kGrowBytes);
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    ar << rows << columns;
    for (int i = 0; i < rows * columns; ++i)
        ar << cells[i];
    // Closing flushes the archive's buffer into the file, so it must come before the length is
    // taken and the block detached. After Detach the block belongs to the caller.
    ar.Close();
    *size = DWORD(file.GetLength());
    return file.Detach();
}

BOOL ReadRelationList(const void* blob, DWORD size, CStringArray& tables, CStringArray* keys, CWordArray* oneToMany)
{
    // For arrays that start empty, relation i has its three names from tables[3 * i], its keys at
    // keys[2 * i] and the next place, and its flag at oneToMany[i].
    return VisitRows(blob, size, RelationRow::Width, [&](const CString* row) {
        tables.Add(row[RelationRow::Name]);
        tables.Add(row[RelationRow::MainTable]);
        tables.Add(row[RelationRow::ForeignTable]);
        if (keys) {
            keys->Add(row[RelationRow::MainKeys]);
            keys->Add(row[RelationRow::ForeignKeys]);
        }
        if (oneToMany)
            oneToMany->Add(OneToManyFlag(row[RelationRow::Correspondence]));
    });
}

BOOL ReadRelationLinks(const void* blob, DWORD size, CStringArray& tables, CStringArray* mainKeys,
                       CWordArray* oneToMany, CStringArray* foreignKeys)
{
    return VisitRows(blob, size, RelationRow::Width, [&](const CString* row) {
        tables.Add(row[RelationRow::MainTable]);
        tables.Add(row[RelationRow::ForeignTable]);
        if (mainKeys)
            mainKeys->Add(row[RelationRow::MainKeys]);
        if (oneToMany)
            oneToMany->Add(OneToManyFlag(row[RelationRow::Correspondence]));
        if (foreignKeys)
            foreignKeys->Add(row[RelationRow::ForeignKeys]);
    });
}

BOOL ReadRelationTables(const void* blob, DWORD size, CStringArray& tables, CStringArray* mainKeys,
                        CWordArray* oneToMany)
{
    return VisitRows(blob, size, RelationRow::Width, [&](const CString* row) {
        tables.Add(row[RelationRow::MainTable]);
        tables.Add(row[RelationRow::ForeignTable]);
        tables.Add(row[RelationRow::Name]);
        if (mainKeys)
            mainKeys->Add(row[RelationRow::MainKeys]);
        if (oneToMany)
            oneToMany->Add(OneToManyFlag(row[RelationRow::Correspondence]));
    });
}

BOOL ReadQueryList(const void* blob, DWORD size, CStringArray& cells)
{
    return VisitRows(blob, size, QueryRow::Width, [&](const CString* row) {
        for (int c = 0; c < QueryRow::Width; ++c)
            cells.Add(row[c]);
    });
}

BOOL IsCascadeDelete(const CStringArray& relation)
{
    // A row of six cells or fewer has no such column and counts as no cascade.
    return relation.GetSize() > RelationRow::CascadeDelete && relation[RelationRow::CascadeDelete] == DefinitionYes();
}

BOOL IsCascadeUpdate(const CStringArray& relation)
{
    return relation.GetSize() > RelationRow::CascadeUpdate && relation[RelationRow::CascadeUpdate] == DefinitionYes();
}

BOOL ReadDesignRows(const void* blob, DWORD size, int width, CStringArray& rows)
{
    if (!blob || size == 0)
        return TRUE;
    int columns = 0;
    CStringArray cells;
    if (!ReadStringTableBlob(nullptr, blob, size, &columns, cells) || columns < width)
        return FALSE;
    // With 10 stored columns and width 8, row 0 gives cells 0 to 7 and row 1 gives 10 to 17.
    for (int at = 0; at + columns <= cells.GetSize(); at += columns) {
        for (int i = 0; i < width; ++i)
            rows.Add(cells[at + i]);
    }
    return TRUE;
}
