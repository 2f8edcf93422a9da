// What the project document's own files share beyond its public face: the
// topics that keep state of their own (the query history, the parked undo
// logs, the serial print run, the lookup caches) and the internal helpers.
#pragma once

#include "project/ViewRequest.h"
#include "grid/PrintRepeatItem.h"
#include "platform/core/String.h"
#include "platform/core/StringArray.h"
#include "platform/core/Types.h"
#include "platform/core/UIntArray.h"

#include <memory>
#include <vector>

class CFormList;
class CTableForm;
class CZarnDoc;

// Every request the form view, record list or trend chart opened, oldest
// first, with a cursor on the one shown (-1 without one).
class CQueryHistory {
public:
    // Appends a copy after the cursor's entry (dropping those ahead of it) and
    // keeps at most `maxEntries`, dropping the oldest; the new current entry.
    // Throws what the copy throws.
    CViewRequest* Add(const CViewRequest& request, int maxEntries);
    CViewRequest* Current() const;
    // Null outside the history.
    CViewRequest* Entry(int index) const;
    // The held entry that is `request` itself, or null.
    CViewRequest* Holding(const CViewRequest* request) const;
    int Count() const { return int(m_entries.size()); }
    int Cursor() const { return m_nCursor; }
    void SetCursor(int index) { m_nCursor = index; }
    BOOL HasNext() const { return m_nCursor >= 0 && m_nCursor + 1 < Count(); }
    void Clear();

private:
    std::vector<std::unique_ptr<CViewRequest>> m_entries;
    int m_nCursor = -1;
};

// The undo logs of items not shown, each parked in a temporary file under a
// key (the item's name or its list's shared name) and its kind & 0xF000.
class CParkedUndoLogs {
public:
    // The index of the key's log, -1 when none is parked.
    int Find(const CString& key, DWORD nibble) const;
    void Add(const CString& path, const CString& key, DWORD nibble);
    // Forgets the entry; its file stays.
    void Forget(int index);
    const CString& Path(int index) const { return m_paths[index]; }
    int Count() const { return int(m_paths.GetSize()); }
    void Rename(const CString& oldKey, const CString& newKey, DWORD nibble);
    // Deletes every parked file and forgets them.
    void DeleteAll();

private:
    CStringArray m_paths;
    CStringArray m_keys;
    CUIntArray m_kinds;
};

// The cells a serial print run numbers, and the copy it is at.
class CSerialPrintRun {
public:
    // A print run numbers its copies from 0 and drops first the units whose
    // cell is gone or no longer empty; a preview numbers none.
    void Begin(BOOL preview, int copies, const CFormList& forms);
    // 1 when a further copy is due (its numbers are written into the cells).
    int Next(int copies, const CFormList& forms);
    // Empties the cells of the units.
    void ClearCells(const CFormList& forms);
    const PrintRepeatItem* Find(const CTableForm* form, int node) const;
    void Set(const PrintRepeatItem& unit);
    void Remove(const CTableForm* form, int node);
    int Count() const { return int(m_units.size()); }

private:
    // Drops the units whose form has left the list, and with `requireEmpty`
    // those whose cell is no longer empty.
    void DropStale(BOOL requireEmpty, const CFormList& forms);

    std::vector<PrintRepeatItem> m_units;
    int m_nPosition = 0;
};

// Lookups the document builds once per project: relation key lists by table
// pair, or by name for the design's relation information (a null list
// remembers a name without relation), and the field lists of tables.
struct CZarnDocLookups {
    struct RelationKeys {
        CString mainTable;
        CString foreignTable;
        CString relationName;
        std::unique_ptr<CStringArray> keys;
    };
    struct TableFields {
        std::unique_ptr<CStringArray> names;
        std::unique_ptr<CUIntArray> types;
    };
    std::vector<RelationKeys> relationKeys;
    std::vector<TableFields> tableFields;

    void Clear()
    {
        relationKeys.clear();
        tableFields.clear();
    }
};

// The form list's input panes by what its forms are: the unit binding for a
// table or frame document, field definitions for a table item, none otherwise.
void SetInputPanelModeForForms(CZarnDoc& doc);

// The project's own database file shares the system user's password (an
// external source keeps its own).
BOOL HasOwnDatabase(const CZarnDoc& doc);
