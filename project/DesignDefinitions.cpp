/*
 * Stores keyed blobs in three parallel arrays and writes them to or reads them from an archive.
 * Add copies the caller's bytes, while Set takes over a malloc block and replaces the first entry
 * with that key. The lookups return pointers still owned here, which become invalid once the entry
 * is replaced or cleared.
 */
#include "project/DesignDefinitions.h"

#include "project/DesignCategory.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"

#include <cstdlib>
#include <cstring>

int CDesignDefinitions::Add(DWORD key, const void* blob, DWORD size)
{
    void* block = nullptr;
    if (size > 0) {
        block = std::malloc(size);
        if (!block)
            AfxThrowMemoryException();
        std::memcpy(block, blob, size);
    }
    m_keys.Add(key);
    m_sizes.Add(size);
    return int(m_blobs.Add(block));
}

void CDesignDefinitions::Set(DWORD key, void* block, DWORD size)
{
    // Keeps size and pointer in agreement, as Write reads that many bytes from the block.
    if (!block)
        size = 0;
    for (int i = 0; i < GetCount(); ++i) {
        if (m_keys[i] == key) {
            // The new block must not be the one already stored, since that one is freed here.
            std::free(m_blobs[i]);
            m_blobs[i] = block;
            m_sizes[i] = size;
            return;
        }
    }
    m_keys.Add(key);
    m_sizes.Add(size);
    m_blobs.Add(block);
}

void CDesignDefinitions::Clear()
{
    for (int i = 0; i < m_blobs.GetSize(); ++i)
        std::free(m_blobs[i]);
    m_keys.RemoveAll();
    m_sizes.RemoveAll();
    m_blobs.RemoveAll();
}

const void* CDesignDefinitions::Find(DWORD key, DWORD* size) const
{
    // When the key is missing, size stays unwritten, unlike in FindKind. Null is also returned for
    // an entry with an empty blob.
    for (int i = 0; i < GetCount(); ++i) {
        if (m_keys[i] == key) {
            if (size)
                *size = m_sizes[i];
            return m_blobs[i];
        }
    }
    return nullptr;
}

const void* CDesignDefinitions::FindKind(DWORD kind, DWORD* size) const
{
    if (size)
        *size = 0;
    for (int i = 0; i < GetCount(); ++i) {
        // Only the high nibble counts: 0x4003 and 0x4000 both give 0x4000.
        if ((m_keys[i] & KIND_MASK) == (kind & KIND_MASK)) {
            if (size)
                *size = m_sizes[i];
            return m_blobs[i];
        }
    }
    return nullptr;
}

void CDesignDefinitions::Write(CArchive& ar) const
{
    ar << UINT(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        ar << UINT(m_keys[i]) << UINT(m_sizes[i]);
        if (m_sizes[i] > 0)
            ar.Write(m_blobs[i], m_sizes[i]);
    }
}

void CDesignDefinitions::Read(CArchive& ar)
{
    Clear();
    UINT count = 0;
    ar >> count;
    // An entry takes at least 8 bytes, four for the key and four for the size.
    ar.EnsureBytesLeft(ULONGLONG(count) * 8);
    try {
        for (UINT i = 0; i < count; ++i) {
            UINT key = 0, size = 0;
            ar >> key >> size;
            void* block = ReadBlobBlock(ar, size);
            m_keys.Add(key);
            m_sizes.Add(size);
            m_blobs.Add(block);
        }
    } catch (...) {
        // Frees the blobs of the entries already read before the exception goes on.
        Clear();
        throw;
    }
}
