// The design tree's history of changes to the design model (items deleted,
// added, renamed, the database location changed): entries and a position.
// Entries 0 .. position-1 can be undone, the rest redone. Blobs are malloc
// blocks owned by the stack.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <vector>

struct DesignUndoEntry {
    // What was done.
    enum Operation : UINT { RENAMED = 16, DELETED = 32, ADDED = 48, DATABASE_CHANGED = 64 };

    UINT operation = DELETED;
    DWORD kind = 0;
    CString text;
    CString textA;
    CString textB;
    void* blob = nullptr;
    DWORD blobSize = 0;
    UINT value = 0;
    WORD word = 0xFFFF;
    DWORD dword = 0;
};

class CDesignUndoStack {
public:
    CDesignUndoStack() = default;
    ~CDesignUndoStack() { Clear(); }
    CDesignUndoStack(const CDesignUndoStack&) = delete;
    CDesignUndoStack& operator=(const CDesignUndoStack&) = delete;

    // Frees every blob and forgets every entry.
    void Clear();
    BOOL CanUndo() const { return m_position > 0; }
    BOOL CanRedo() const { return m_position < int(m_entries.size()); }
    int GetCount() const { return int(m_entries.size()); }
    int GetPosition() const { return m_position; }
    const DesignUndoEntry& GetAt(int index) const { return m_entries[size_t(index)]; }
    DesignUndoEntry& GetAt(int index) { return m_entries[size_t(index)]; }
    // Undo and redo move the position over one entry.
    void StepBack() { --m_position; }
    void StepForward() { ++m_position; }

    // Frees and removes the entries from `start` to the end, last first; the
    // position stays within the entries left.
    void DropFrom(int start);
    // Drops what could be redone and appends `entry` (taking its blob).
    void Push(DesignUndoEntry entry);
    // A replay deletes again: the entry at the position takes the item's
    // current data (and its blob); an addition stays an addition.
    void RefreshAtPosition(DesignUndoEntry entry);

private:
    static void Free(DesignUndoEntry& entry);

    std::vector<DesignUndoEntry> m_entries;
    int m_position = 0;
};
