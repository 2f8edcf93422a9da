// CMemFile: a file in one malloc block. It grows in steps of the grow size
// (1024 by default) and hands its block out with Detach, to be freed with free().
//
// Attach(block, size, 0) reads and overwrites a caller's block in place without
// copying; the block stays the caller's and cannot grow (writing past its end
// throws CMemoryException*). Attach(block, size, grow) with a non-zero grow
// starts empty over the block; growing past it moves the data to a new block of
// our own, leaving the caller's block untouched.
#pragma once

#include "platform/core/File.h"

#include <vector>

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    // Returns the block (null when nothing was written) and leaves the file empty.
    BYTE* Detach();

    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override;
    ULONGLONG GetPosition() const override { return m_nPosition; }
    ULONGLONG GetLength() const override { return m_nFileSize; }
    void SetLength(ULONGLONG dwNewLen) override;
    void Flush() override {}
    void Close() override;
    void Abort() override;

private:
    void Free();
    void GrowBuffer(size_t nNewSize);

    UINT m_nGrowBytes = 1024;
    size_t m_nPosition = 0;
    size_t m_nBufferSize = 0;
    size_t m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    bool m_bOwnsBuffer = true;
};

// The file's bytes as a vector; the block is freed and the file left empty.
std::vector<BYTE> TakeBytes(CMemFile& file);
