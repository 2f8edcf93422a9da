// What the forms and the form list see of the document's undo log: the entry
// header at the cursor, which they read and move themselves when they step
// the log, and the document's bookkeeping after a step. The document
// implements it; the form view hands it out (IFormHostView::GetUndoLog).
//
// Entry header, four little-endian int32, 16 bytes:
//   0  length of the record in front of the header (0: nothing to undo)
//   4  length of the record behind it (0: nothing to redo)
//   8  form id of the record in front (the form active when it was appended)
//   12 form id of the record behind
// The log is header, record, header, ..., header; the cursor is a header.
#pragma once

#include "platform/core/Types.h"
#include "units/UndoWords.h"

#include <cstring>

namespace UndoEntry {

constexpr int kHeaderSize = 16;
constexpr int kOffsetLengthBefore = 0;
constexpr int kOffsetLengthAfter = 4;
constexpr int kOffsetFormBefore = 8;
constexpr int kOffsetFormAfter = 12;
// Types above this one belong to the form list; below 0x1000 to a unit.
constexpr int kFirstListType = 0x2000;
constexpr int kFirstFormType = 0x1000;

inline int LengthBefore(const BYTE* header) { return ReadInt(header + kOffsetLengthBefore); }
inline int LengthAfter(const BYTE* header) { return ReadInt(header + kOffsetLengthAfter); }
inline int FormBefore(const BYTE* header) { return ReadInt(header + kOffsetFormBefore); }
inline int FormAfter(const BYTE* header) { return ReadInt(header + kOffsetFormAfter); }
// The record in front of / behind a header.
inline const BYTE* RecordBefore(const BYTE* header) { return header - LengthBefore(header); }
inline const BYTE* RecordAfter(const BYTE* header) { return header + kHeaderSize; }
inline int RecordType(const BYTE* record) { return ReadInt(record); }

} // namespace UndoEntry

class IUndoLogAccess {
public:
    virtual ~IUndoLogAccess() = default;
    // The header at the cursor; null while the document has no buffer.
    virtual BYTE* GetCurrentUndoEntry() = 0;
    virtual void SetCurrentUndoEntry(BYTE* header) = 0;
    // The document's modified state after an undo, and after a change or redo.
    virtual int UpdateModifiedAfterUndo() = 0;
    virtual int UpdateModifiedAfterChange() = 0;
    // Forgets every record (an edit that cannot be taken back).
    virtual void ResetUndoLog() = 0;
    // New bytes in place of the record just stepped over (the log makes room
    // by dropping its oldest entries); FALSE when they cannot be kept.
    virtual BOOL ReplaceUndoRecord(const BYTE* record, const void* bytes, int length) = 0;
    // A record form's row was saved, cancelled or deleted: the log and the
    // modified marks that stood for its pending edits go.
    virtual void SettleRecordEdits() = 0;
};
