/*
 * Keeps undo and redo in one vector split by a position. A new change cuts off the redo part
 * before it is appended, and each path that removes or overwrites an entry frees its blob first.
 */
#include "project/DesignUndoStack.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

void CDesignUndoStack::Free(DesignUndoEntry& entry)
{
    std::free(entry.blob);
    entry.blob = nullptr;
}

void CDesignUndoStack::Clear()
{
    for (DesignUndoEntry& e : m_entries)
        Free(e);
    m_entries.clear();
    m_position = 0;
}

void CDesignUndoStack::DropFrom(int start)
{
    while (int(m_entries.size()) > std::max(start, 0)) {
        Free(m_entries.back());
        m_entries.pop_back();
    }
    m_position = std::min(m_position, int(m_entries.size()));
}

void CDesignUndoStack::Push(DesignUndoEntry entry)
{
    // With 5 entries and position 2, entries 4, 3 and 2 go, the new one becomes entry 2 and the
    // position 3.
    DropFrom(m_position);
    m_entries.push_back(std::move(entry));
    m_position = int(m_entries.size());
}

void CDesignUndoStack::RefreshAtPosition(DesignUndoEntry entry)
{
    if (m_position < 0 || m_position >= int(m_entries.size())) {
        // The blob was handed over with the entry, so it is freed here when no entry takes it.
        Free(entry);
        return;
    }
    DesignUndoEntry& target = m_entries[size_t(m_position)];
    Free(target);
    // An addition keeps its operation and text; only its data is replaced.
    if (target.operation != DesignUndoEntry::ADDED) {
        target.operation = entry.operation;
        target.text = entry.text;
    }
    target.kind = entry.kind;
    target.textA = entry.textA;
    target.textB = entry.textB;
    target.blob = entry.blob;
    target.blobSize = entry.blobSize;
    target.value = entry.value;
    target.word = entry.word;
    target.dword = entry.dword;
}
