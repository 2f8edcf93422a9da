// CArchiveRecordPool: fixed-size byte records kept once each and referred to
// by index, so that an archive stores each distinct record (the 208-byte run
// formats of a Tables file) only once. Indexes never change once given.
#pragma once

#include "platform/core/Types.h"

#include <memory>
#include <vector>

class CArchive;

class CArchiveRecordPool {
public:
    explicit CArchiveRecordPool(int recordSize = 208);
    ~CArchiveRecordPool();
    CArchiveRecordPool(const CArchiveRecordPool&) = delete;
    CArchiveRecordPool& operator=(const CArchiveRecordPool&) = delete;

    // The index of the first record with the same bytes, or a copy appended;
    // -1 when memory runs out.
    int Add(const void* record);
    // The index of the first record with the same bytes, or -1.
    int Find(const void* record) const;
    // The record at the index; null for an index outside the pool.
    const BYTE* GetAt(int index) const;
    int GetCount() const { return int(m_records.size()); }
    int GetRecordSize() const { return m_nRecordSize; }
    void RemoveAll();
    // int record size, int count, then the records. Loading empties the pool
    // first and takes the stored record size; a damaged archive throws
    // CArchiveException* and leaves the pool empty.
    void Serialize(CArchive& ar);

private:
    int m_nRecordSize;
    std::vector<std::unique_ptr<BYTE[]>> m_records;
};
