// CUndoLog: the document's linear history of edits in one fixed buffer:
// entry header, record, entry header, ..., the closing header (layout in
// grid/UndoLogAccess.h) and a cursor at a header. Undo moves the cursor back
// over a record, redo forward; an append overwrites what could be redone.
// The buffer is allocated once, at the first append, and never moves, so
// pointers into it stay valid for the owner's lifetime.
#pragma once

#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CUndoLog {
public:
    enum AppendResult { kNoBuffer = 0, kStored = 1, kTooLarge = 2 };

    CUndoLog() = default;
    CUndoLog(const CUndoLog&) = delete;
    CUndoLog& operator=(const CUndoLog&) = delete;

    // The capacity of buffers allocated from now on: bytes > 0, or 0 for a
    // 32nd of the physical memory (the default). Tests make small logs.
    static void SetCapacityOverride(int bytes);

    // TRUE when a buffer exists after the call; a failed allocation is never tried again.
    BOOL EnsureBuffer();
    BOOL HasBuffer() const { return m_buffer != nullptr; }
    int GetCapacity() const { return m_nCapacity; }
    BYTE* GetBufferStart() const { return m_buffer.get(); }
    BYTE* GetCurrentEntry() const { return m_pCurrent; }
    void SetCurrentEntry(BYTE* header) { m_pCurrent = header; }
    int GetCurrentOffset() const { return m_pCurrent ? int(m_pCurrent - m_buffer.get()) : 0; }
    // Whole oldest entries were dropped, or the log was emptied by a record too large.
    int IsOldestLost() const { return m_bOldestLost; }

    // Copies the record behind the cursor; formId (null: no active form)
    // fills the two form-id fields of the headers around it. A record that
    // cannot fit even an empty log empties the log and is not stored.
    AppendResult Append(const void* record, int length, const int* formId);
    // Empties the log; the buffer's other bytes stay as they are.
    void Reset();
    // Puts new bytes in place of a record of the log whose header is the
    // cursor or just in front of it, so a replay can keep what the other
    // direction needs inside the log. Room is made by dropping the oldest
    // entries, then what lies beyond the cursor; FALSE, with the log ending
    // at the record's header, when the bytes cannot fit even then.
    BOOL ReplaceRecord(const BYTE* record, const void* bytes, int length);
    // The record in front of (behind) the cursor with the cursor moved over
    // it, or null (after a beep) at the start (end) of the log.
    const BYTE* StepBack(int* type);
    const BYTE* StepForward(int* type);
    BOOL CanUndo() const;
    BOOL CanRedo() const;
    // The cursor is away from the start, or a record lies behind it.
    BOOL HasContent() const;
    // Bytes from the buffer start through the closing header.
    int GetUsedLength() const;

    // A parked image: the used bytes, and the cursor as its offset.
    std::vector<BYTE> TakeImage(int* currentOffset) const;
    // Puts an image back; FALSE, changing nothing, when it does not fit the
    // buffer or its cursor is not a header on the chain of the image.
    BOOL RestoreImage(const BYTE* bytes, int length, int currentOffset);

private:
    void DropOldestFor(int length);
    // Moves everything from the header at offset d to the buffer start.
    void DropFront(long long d);

    std::unique_ptr<BYTE[]> m_buffer;
    int m_nCapacity = 0;
    BYTE* m_pCurrent = nullptr;
    int m_bOldestLost = 0;
    int m_bAllocationFailed = 0;
};
