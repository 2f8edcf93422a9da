/*
 * Keeps design items in eight parallel arrays, where one index stands for the same item in each,
 * and moves them to and from an archive. A change to the set of items must therefore touch all
 * eight, and a blob has to be freed before its pointer is dropped. Write and Read share one field
 * order and must be changed together. Read gathers a whole item in locals before appending it,
 * with a BlockPtr owning the blob in case the archive throws.
 */
#include "project/DesignCategory.h"

#include "platform/core/Archive.h"
#include "platform/core/Exception.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The least an item takes in the file: empty texts and no blob.
constexpr UINT MIN_ITEM_BYTES = 1 + 4 + 4 + 4 + 1 + 1 + 2;

struct FreeBlock {
    void operator()(void* p) const { std::free(p); }
};
using BlockPtr = std::unique_ptr<void, FreeBlock>;

void* CopyBlock(const void* blob, DWORD size)
{
    if (size == 0)
        return nullptr;
    void* block = std::malloc(size);
    if (!block)
        AfxThrowMemoryException();
    std::memcpy(block, blob, size);
    return block;
}

} // namespace

void* ReadBlobBlock(CArchive& ar, DWORD size)
{
    if (size == 0)
        return nullptr;
    // Checked before malloc, so a damaged size does not lead to a huge allocation.
    ar.EnsureBytesLeft(size);
    BlockPtr block(std::malloc(size));
    if (!block)
        AfxThrowMemoryException();
    if (ar.Read(block.get(), size) != size)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return block.release();
}

int CDesignCategory::Add(const CString& name, const void* blob, DWORD size, DWORD kind, const CString& position,
                         const CString& tip, WORD icon)
{
    BlockPtr block(CopyBlock(blob, size));
    m_names.Add(name);
    // Must come before the release below: once released, block is null and the size would be
    // recorded as 0.
    m_sizes.Add(block ? size : 0);
    m_blobs.Add(block.release());
    m_kinds.Add(kind);
    m_reserved.Add(0);
    m_positions.Add(position);
    m_tips.Add(tip);
    // The arrays are in step, so the index in the last one is the item's index in all of them.
    return int(m_icons.Add(icon));
}

void CDesignCategory::Clear()
{
    for (int i = 0; i < m_blobs.GetSize(); ++i)
        std::free(m_blobs[i]);
    m_names.RemoveAll();
    m_sizes.RemoveAll();
    m_blobs.RemoveAll();
    m_kinds.RemoveAll();
    m_reserved.RemoveAll();
    m_positions.RemoveAll();
    m_tips.RemoveAll();
    m_icons.RemoveAll();
}

void CDesignCategory::RemoveAt(int index)
{
    std::free(m_blobs[index]);
    m_names.RemoveAt(index);
    m_sizes.RemoveAt(index);
    m_blobs.RemoveAt(index);
    m_kinds.RemoveAt(index);
    m_reserved.RemoveAt(index);
    m_positions.RemoveAt(index);
    m_tips.RemoveAt(index);
    m_icons.RemoveAt(index);
}

int CDesignCategory::Find(const CString& name) const
{
    // Add does not refuse a repeated name, so with duplicates the first one is found.
    for (int i = 0; i < GetCount(); ++i) {
        if (m_names[i] == name)
            return i;
    }
    return -1;
}

void CDesignCategory::Write(CArchive& ar) const
{
    ar << UINT(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        ar << m_names[i];
        ar << UINT(m_sizes[i]);
        if (m_sizes[i] > 0)
            ar.Write(m_blobs[i], m_sizes[i]);
        ar << UINT(m_kinds[i]) << UINT(m_reserved[i]);
        ar << m_positions[i] << m_tips[i];
        ar << WORD(m_icons[i]);
    }
}

void CDesignCategory::Read(CArchive& ar)
{
    Clear();
    UINT count = 0;
    ar >> count;
    // Multiplied in 64 bits: at 17 bytes each, 300000000 items ask for 5100000000 bytes, which
    // would wrap in 32.
    ar.EnsureBytesLeft(ULONGLONG(count) * MIN_ITEM_BYTES);
    for (UINT i = 0; i < count; ++i) {
        CString name, position, tip;
        UINT size = 0, kind = 0, reserved = 0;
        WORD icon = 0;
        ar >> name >> size;
        BlockPtr block(ReadBlobBlock(ar, size));
        ar >> kind >> reserved >> position >> tip >> icon;
        m_names.Add(name);
        m_sizes.Add(size);
        m_blobs.Add(block.release());
        m_kinds.Add(kind);
        m_reserved.Add(reserved);
        m_positions.Add(position);
        m_tips.Add(tip);
        m_icons.Add(icon);
    }
}
