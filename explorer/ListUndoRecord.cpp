/*
 * Packs list edits (a row added, deleted or changed, or texts imported) into byte records and
 * reads them back. Each record starts with its kind and a second integer, which is the row or, for
 * an import, the byte count of the snapshot. Parse is the counterpart of the four builders, so a
 * change to their layout has to be made in both places.
 */
#include "explorer/ListUndoRecord.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/MemFile.h"

#include <cstdlib>

#include <cstring>

namespace {

constexpr UINT kSnapshotGrowBytes = 1024;
constexpr UINT kSnapshotArchiveBuffer = 4096;
// The kind and the second integer, four bytes each.
constexpr size_t kHeadBytes = 8;
// The same head followed by the column count.
constexpr size_t kCountedHeadBytes = 12;

// Writes the lowest byte first on any machine: 258 becomes 2, 1, 0, 0.
void PutInt(std::vector<BYTE>& out, int32_t value)
{
    const uint32_t v = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(BYTE(v >> shift));
}

// The terminating zero is the only separator, so an empty text still takes one byte.
void PutText(std::vector<BYTE>& out, const CString& text)
{
    const char* s = text.GetString();
    out.insert(out.end(), s, s + std::strlen(s));
    out.push_back(0);
}

// The caller must have checked that four bytes are there. The bytes are widened to unsigned first,
// so shifting the top one cannot overflow a signed int.
int32_t GetInt(const BYTE* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Reads `count` zero-terminated texts from [at, end); FALSE when one runs past the end.
BOOL GetTexts(const BYTE* data, size_t at, size_t end, int count, CStringArray& out, size_t* next)
{
    for (int i = 0; i < count; ++i) {
        // The search is bounded by `end`, and with no bytes left it is not started at all.
        const void* zero = at < end ? std::memchr(data + at, 0, end - at) : nullptr;
        if (!zero)
            return FALSE;
        const size_t length = size_t(static_cast<const BYTE*>(zero) - (data + at));
        out.Add(CString(reinterpret_cast<const char*>(data + at), int(length)));
        at += length + 1;
    }
    // The position just behind the last text's zero byte.
    if (next)
        *next = at;
    return TRUE;
}

} // namespace

std::vector<BYTE> ListUndoRecord::RowAdded(int row, const CString& name)
{
    std::vector<BYTE> out;
    PutInt(out, kRowAdded);
    PutInt(out, row);
    PutText(out, name);
    return out;
}

// Two cells "A" and "" give 12 head bytes plus 2 and 1, so 15 in all.
std::vector<BYTE> ListUndoRecord::RowDeleted(int row, const CStringArray& cells)
{
    std::vector<BYTE> out;
    PutInt(out, kRowDeleted);
    PutInt(out, row);
    PutInt(out, int32_t(cells.GetSize()));
    for (int i = 0; i < cells.GetSize(); ++i)
        PutText(out, cells[i]);
    return out;
}

// The head is five integers (kind, row, columns, offset of the old cells, offset of the new
// cells), 20 bytes; the old texts follow, then the new ones.
std::vector<BYTE> ListUndoRecord::RowChanged(int row, int columns, const CStringArray& oldCells,
                                             const CStringArray& newCells)
{
    std::vector<BYTE> out;
    PutInt(out, kRowChanged);
    PutInt(out, row);
    PutInt(out, columns);
    PutInt(out, kOldCellsOffset);
    // Holds the place of the new cells' offset, which is known only once the old texts are
    // written.
    PutInt(out, 0);
    // Missing cells are written as empty texts, so both halves hold exactly `columns` texts, as
    // Parse expects.
    const auto cell = [](const CStringArray& a, int i) { return i < a.GetSize() ? a[i] : CString(); };
    for (int i = 0; i < columns; ++i)
        PutText(out, cell(oldCells, i));
    // With two columns and old cells "a" and "b" this is 20 + 2 + 2 = 24. It goes into bytes 16 to
    // 19, in the byte order of PutInt.
    const int32_t newOffset = int32_t(out.size());
    out[16] = BYTE(newOffset);
    out[17] = BYTE(newOffset >> 8);
    out[18] = BYTE(newOffset >> 16);
    out[19] = BYTE(newOffset >> 24);
    for (int i = 0; i < columns; ++i)
        PutText(out, cell(newCells, i));
    return out;
}

std::vector<BYTE> ListUndoRecord::Imported(const CStringArray& texts)
{
    CMemFile file(kSnapshotGrowBytes);
    {
        CArchive ar(&file, CArchive::store, kSnapshotArchiveBuffer);
        ar << int(texts.GetSize());
        for (int i = 0; i < texts.GetSize(); ++i)
            ar << texts[i];
        // Flushes the archive's buffer into the file; before this the length read below could be
        // short.
        ar.Close();
    }
    // Has to be read before Detach, which takes the buffer away from the file.
    const UINT size = UINT(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out;
    PutInt(out, kImported);
    PutInt(out, int32_t(size));
    out.insert(out.end(), bytes, bytes + size);
    // After Detach the buffer belongs to this function, which frees it once the bytes are copied.
    free(bytes);
    return out;
}

// On failure `type` is -1, and the other fields may be partly filled and must not be used.
BOOL ListUndoRecord::Parse(const BYTE* data, size_t size)
{
    type = -1;
    cells.RemoveAll();
    newCells.RemoveAll();
    if (!data || size < kHeadBytes)
        return FALSE;
    const int kind = GetInt(data);
    row = GetInt(data + 4);
    switch (kind) {
    case kRowAdded:
        if (!GetTexts(data, kHeadBytes, size, 1, cells, nullptr))
            return FALSE;
        break;
    case kRowDeleted: {
        if (size < kCountedHeadBytes)
            return FALSE;
        const int columns = GetInt(data + 8);
        // Every cell takes at least its zero byte.
        if (columns < 1 || size_t(columns) > size - kCountedHeadBytes
            || !GetTexts(data, kCountedHeadBytes, size, columns, cells, nullptr))
            return FALSE;
        break;
    }
    case kRowChanged: {
        if (size < size_t(kOldCellsOffset))
            return FALSE;
        const int columns = GetInt(data + 8);
        const int oldAt = GetInt(data + 12);
        const int newAt = GetInt(data + 16);
        size_t oldEnd = 0;
        // The new cells must begin exactly where the old ones ended, so a record with a gap or an
        // overlap is refused. The subtraction cannot wrap, since the size was checked above.
        if (columns < 1 || oldAt != kOldCellsOffset || size_t(columns) > size - kOldCellsOffset
            || !GetTexts(data, size_t(oldAt), size, columns, cells, &oldEnd) || newAt < 0
            || size_t(newAt) != oldEnd || !GetTexts(data, size_t(newAt), size, columns, newCells, nullptr))
            return FALSE;
        break;
    }
    case kImported: {
        // For this kind the second integer is the snapshot's byte count, not a row; `row` is set
        // to 0 once the texts are read.
        const int snapshot = row;
        if (snapshot < 0 || size_t(snapshot) > size - kHeadBytes)
            return FALSE;
        try {
            // The cast is needed for the constructor; the archive on this file only loads.
            CMemFile file(const_cast<BYTE*>(data + kHeadBytes), UINT(snapshot));
            CArchive ar(&file, CArchive::load, kSnapshotArchiveBuffer);
            int count = 0;
            ar >> count;
            if (count < 0)
                return FALSE;
            ar.EnsureBytesLeft(ULONGLONG(count));
            for (int i = 0; i < count; ++i) {
                CString text;
                ar >> text;
                newCells.Add(text);
            }
            ar.Close();
        } catch (CException* e) {
            // Texts read before the exception are dropped, so no partial import is left behind.
            e->Delete();
            newCells.RemoveAll();
            return FALSE;
        }
        row = 0;
        break;
    }
    default:
        return FALSE;
    }
    // Set last, after all checks of the kind have passed.
    type = kind;
    return TRUE;
}
