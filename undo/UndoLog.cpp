/*
 * Keeps undo and redo records in one contiguous buffer, where a header stands before each record
 * and a closing header behind the last. Each header holds the lengths of the records on both
 * sides, so the chain can be walked either way, and a length of 0 marks its end. The cursor points
 * at a header: records before it can be undone, those behind it redone. Appending cuts off the
 * redo part and drops the oldest entries when space runs out. An image of the used bytes can be
 * taken and later restored, after its chain has been checked.
 */
#include "undo/UndoLog.h"

#include "grid/UndoLogAccess.h"
#include "platform/core/MessageBox.h"
#include "platform/core/SystemInfo.h"

#include <cstring>
#include <new>

using namespace UndoEntry;

namespace {

// A record needs its own header and the closing header behind it.
constexpr int kEntryOverhead = 2 * kHeaderSize;
// 0 means no override.
int g_capacityOverride = 0;

int DefaultCapacity()
{
    MEMORYSTATUS status;
    GlobalMemoryStatus(&status);
    // A 32nd of the physical memory: 64 MB give a log of 2 MB.
    return int(status.dwTotalPhys >> 5);
}

} // namespace

// Takes effect at the next allocation; a buffer that already exists keeps its capacity.
void CUndoLog::SetCapacityOverride(int bytes) { g_capacityOverride = bytes > 0 ? bytes : 0; }

BOOL CUndoLog::EnsureBuffer()
{
    if (m_buffer)
        return TRUE;
    // A failed allocation is remembered, so later appends do not try it again.
    if (m_bAllocationFailed)
        return FALSE;
    const int capacity = g_capacityOverride ? g_capacityOverride : DefaultCapacity();
    // Untouched pages of a large block cost nothing until records reach them.
    if (capacity >= kHeaderSize)
        m_buffer.reset(new (std::nothrow) BYTE[size_t(capacity)]);
    if (!m_buffer) {
        m_nCapacity = 0;
        m_bAllocationFailed = 1;
        return FALSE;
    }
    m_nCapacity = capacity;
    m_pCurrent = m_buffer.get();
    std::memset(m_pCurrent, 0, 8);
    m_bOldestLost = 0;
    m_bAllocationFailed = 0;
    return TRUE;
}

void CUndoLog::Reset()
{
    // The buffer itself is kept. Without one the cursor becomes null, which CanUndo and CanRedo
    // test for.
    m_pCurrent = m_buffer.get();
    if (m_buffer)
        std::memset(m_pCurrent, 0, 8);
    m_bOldestLost = 0;
}

// Drops whole entries from the start until the record, its header and the
// closing header fit behind the cursor. Only the bytes up to the cursor's
// header move: what lies behind it is the redo part the append overwrites.
void CUndoLog::DropOldestFor(int length)
{
    BYTE* start = m_buffer.get();
    // Suppose headers of 16 bytes, a capacity of 1000, the cursor at 900 and a record of 100: the
    // end would be 1032. Dropping a first entry of 100 bytes brings it to 932, and 816 bytes are
    // kept. The loop cannot run past the cursor, because Append has made sure that the record fits
    // an empty log.
    const long long end = (m_pCurrent - start) + length + kEntryOverhead;
    long long d = kHeaderSize + LengthAfter(start);
    while (end - d > m_nCapacity)
        d += kHeaderSize + LengthAfter(start + d);
    const long long kept = (m_pCurrent - start) + kHeaderSize - d;
    std::memmove(start, start + d, size_t(kept));
    m_pCurrent -= d;
    // The entry before the new first header is gone; a length of 0 there stops undoing.
    WriteInt(start + kOffsetLengthBefore, 0);
    m_bOldestLost = 1;
}

// Unlike DropOldestFor this moves the redo part too. d must lie on an entry boundary that is not
// behind the cursor.
void CUndoLog::DropFront(long long d)
{
    BYTE* start = m_buffer.get();
    std::memmove(start, start + d, size_t(GetUsedLength() - d));
    m_pCurrent -= d;
    WriteInt(start + kOffsetLengthBefore, 0);
    m_bOldestLost = 1;
}

BOOL CUndoLog::ReplaceRecord(const BYTE* record, const void* bytes, int length)
{
    BYTE* start = m_buffer.get();
    if (!start || !record || length <= 0)
        return FALSE;
    long long header = (record - start) - kHeaderSize;
    if (header < 0 || LengthAfter(start + header) <= 0)
        return FALSE;
    const int old = LengthAfter(start + header);
    const long long cursor = m_pCurrent - start;
    // The record must touch the cursor: either it was just undone and the cursor is at its header,
    // or it is the last one done and the cursor is right behind it.
    if (cursor != header && cursor != header + kHeaderSize + old)
        return FALSE;
    const long long delta = static_cast<long long>(length) - old;
    auto tooLarge = [&]() { return GetUsedLength() + delta > m_nCapacity; };
    if (tooLarge()) {
        long long d = 0;
        const long long used = GetUsedLength();
        // Space is sought in three steps: first the entries older than the record go, then the
        // redo records behind it, and at last the record itself, in which case the result is
        // FALSE.
        while (used + delta - d > m_nCapacity && d < header)
            d += kHeaderSize + LengthAfter(start + d);
        if (d > 0) {
            DropFront(d);
            header -= d;
        }
    }
    BYTE* h = start + header;
    BYTE* next = h + kHeaderSize + old;
    if (tooLarge())
        WriteInt(next + kOffsetLengthAfter, 0);
    if (tooLarge()) {
        WriteInt(h + kOffsetLengthAfter, 0);
        m_pCurrent = h;
        return FALSE;
    }
    const bool cursorBehind = m_pCurrent == next;
    // The tail moves before the new bytes are copied, as a longer record would overwrite the next
    // header. GetUsedLength must also run before the lengths change, since it walks the chain by
    // them.
    std::memmove(next + delta, next, size_t(GetUsedLength() - (next - start)));
    std::memcpy(h + kHeaderSize, bytes, size_t(length));
    WriteInt(h + kOffsetLengthAfter, length);
    WriteInt(h + kHeaderSize + length + kOffsetLengthBefore, length);
    if (cursorBehind)
        m_pCurrent = h + kHeaderSize + length;
    return TRUE;
}

CUndoLog::AppendResult CUndoLog::Append(const void* record, int length, const int* formId)
{
    if (length <= 0)
        return kStored;
    if (!EnsureBuffer())
        return kNoBuffer;
    BYTE* start = m_buffer.get();
    // Such a record would not fit even an empty log. The older records are dropped as well,
    // because undoing them without this one would skip a change.
    if (static_cast<long long>(length) + kEntryOverhead > m_nCapacity) {
        Reset();
        m_bOldestLost = 1;
        return kTooLarge;
    }
    if ((m_pCurrent - start) + static_cast<long long>(length) + kEntryOverhead > m_nCapacity)
        DropOldestFor(length);
    WriteInt(m_pCurrent + kOffsetLengthAfter, length);
    if (formId)
        WriteInt(m_pCurrent + kOffsetFormAfter, *formId);
    std::memcpy(m_pCurrent + kHeaderSize, record, size_t(length));
    BYTE* closing = m_pCurrent + kHeaderSize + length;
    WriteInt(closing + kOffsetLengthBefore, length);
    if (formId)
        WriteInt(closing + kOffsetFormBefore, *formId);
    // Ends the chain here, which discards what could be redone before.
    WriteInt(closing + kOffsetLengthAfter, 0);
    m_pCurrent = closing;
    return kStored;
}

BOOL CUndoLog::CanUndo() const { return m_pCurrent && LengthBefore(m_pCurrent) != 0; }
BOOL CUndoLog::CanRedo() const { return m_pCurrent && LengthAfter(m_pCurrent) != 0; }

const BYTE* CUndoLog::StepBack(int* type)
{
    if (!m_buffer)
        return nullptr;
    if (!CanUndo()) {
        MessageBeep(MB_OK);
        return nullptr;
    }
    const BYTE* record = RecordBefore(m_pCurrent);
    if (type)
        *type = RecordType(record);
    // The cursor moves to the header before the record, which makes it the next one to redo. The
    // returned pointer leads into the buffer, so a later append or replacement can overwrite what
    // it points to.
    m_pCurrent = const_cast<BYTE*>(record) - kHeaderSize;
    return record;
}

const BYTE* CUndoLog::StepForward(int* type)
{
    if (!m_buffer)
        return nullptr;
    if (!CanRedo()) {
        MessageBeep(MB_OK);
        return nullptr;
    }
    const BYTE* record = RecordAfter(m_pCurrent);
    if (type)
        *type = RecordType(record);
    m_pCurrent = const_cast<BYTE*>(record) + LengthAfter(m_pCurrent);
    return record;
}

BOOL CUndoLog::HasContent() const
{
    return m_buffer && (m_pCurrent != m_buffer.get() || LengthAfter(m_buffer.get()) != 0);
}

int CUndoLog::GetUsedLength() const
{
    if (!m_buffer)
        return 0;
    // Walks from the cursor to the closing header and counts that header in, so an empty log has a
    // used length of kHeaderSize.
    const BYTE* h = m_pCurrent;
    while (LengthAfter(h) != 0)
        h += kHeaderSize + LengthAfter(h);
    return int(h - m_buffer.get()) + kHeaderSize;
}

std::vector<BYTE> CUndoLog::TakeImage(int* currentOffset) const
{
    *currentOffset = GetCurrentOffset();
    const int used = GetUsedLength();
    return std::vector<BYTE>(m_buffer.get(), m_buffer.get() + used);
}

BOOL CUndoLog::RestoreImage(const BYTE* bytes, int length, int currentOffset)
{
    if (!EnsureBuffer() || length < kHeaderSize || length > m_nCapacity || currentOffset < 0)
        return FALSE;
    // The chain of headers must lead from the start to a closing header at the
    // image's end, each header agreeing with the one before, and pass the cursor.
    long long h = 0;
    int before = 0;
    bool cursorOnChain = false;
    for (;;) {
        // The first header must have 0 before it, and each later one the length just passed over.
        if (h + kHeaderSize > length || LengthBefore(bytes + h) != before)
            return FALSE;
        cursorOnChain = cursorOnChain || h == currentOffset;
        const int after = LengthAfter(bytes + h);
        if (after == 0)
            break;
        // Room is required for the record and for the header behind it, so the next turn does not
        // read past the image.
        if (after < 0 || h + kHeaderSize + after + kHeaderSize > length)
            return FALSE;
        h += kHeaderSize + after;
        before = after;
    }
    if (h + kHeaderSize != length || !cursorOnChain)
        return FALSE;
    // Copied only after all the checks, so a refused image leaves the present records and cursor
    // as they were.
    std::memcpy(m_buffer.get(), bytes, size_t(length));
    m_pCurrent = m_buffer.get() + currentOffset;
    return TRUE;
}
