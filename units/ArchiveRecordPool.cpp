/*
 * Keeps distinct byte records in a vector and hands out their positions as indexes. Add looks with
 * Find before it copies, so equal bytes share one index, and Serialize writes the records in index
 * order, so indexes saved elsewhere still fit after loading. Each record is its own heap block: a
 * pointer from GetAt survives later additions, but not RemoveAll or a load.
 */
#include "units/ArchiveRecordPool.h"

#include "platform/core/Archive.h"

#include <cstring>
#include <new>

namespace {

// A stored pool is refused beyond this record size: no record of the system
// comes near it, and it keeps a damaged size from asking for huge blocks.
constexpr int kMaxRecordSize = 1 << 16;

} // namespace

CArchiveRecordPool::CArchiveRecordPool(int recordSize) : m_nRecordSize(recordSize) {}

CArchiveRecordPool::~CArchiveRecordPool() = default;

int CArchiveRecordPool::Find(const void* record) const
{
    for (size_t i = 0; i < m_records.size(); ++i)
        if (std::memcmp(m_records[i].get(), record, size_t(m_nRecordSize)) == 0)
            return int(i);
    return -1;
}

int CArchiveRecordPool::Add(const void* record)
{
    const int found = Find(record);
    if (found >= 0)
        return found;
    try {
        // The unique_ptr owns the copy until push_back has taken it, so when the vector cannot
        // grow the copy is freed and the pool stays as it was.
        std::unique_ptr<BYTE[]> copy(new BYTE[size_t(m_nRecordSize)]);
        std::memcpy(copy.get(), record, size_t(m_nRecordSize));
        m_records.push_back(std::move(copy));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return int(m_records.size()) - 1;
}

const BYTE* CArchiveRecordPool::GetAt(int index) const
{
    if (index < 0 || size_t(index) >= m_records.size())
        return nullptr;
    return m_records[size_t(index)].get();
}

void CArchiveRecordPool::RemoveAll()
{
    m_records.clear();
}

void CArchiveRecordPool::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nRecordSize << int(m_records.size());
        for (const auto& record : m_records)
            ar.Write(record.get(), UINT(m_nRecordSize));
        return;
    }
    RemoveAll();
    int size = 0, count = 0;
    ar >> size >> count;
    if (size <= 0 || size > kMaxRecordSize || count < 0)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The product is formed in 64 bits: 65536 bytes times 100000 records is 6553600000, more than
    // 32 bits hold. Testing it before reserve keeps a damaged count from asking for memory.
    ar.EnsureBytesLeft(ULONGLONG(size) * ULONGLONG(count));
    m_nRecordSize = size;
    try {
        m_records.reserve(size_t(count));
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<BYTE[]> record(new BYTE[size_t(size)]);
            ar.Read(record.get(), UINT(size)); // the bytes are there: checked above
            m_records.push_back(std::move(record));
        }
    } catch (...) {
        RemoveAll();
        throw;
    }
}
