/*
 * Holds a file's bytes in one heap block and serves reads, writes and seeks as copies at a single
 * position. Write and SetLength first pass through GrowBuffer, the one place that enlarges the
 * block, and only then move the file size and position, so a failed growth leaves the file as it
 * was. An ownership flag decides whether Free releases the block: an attached one stays the
 * caller's until growth copies the data into a block allocated here.
 */
#include "platform/core/MemFile.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

namespace {

// The largest file a CMemFile holds: reads and writes count in UINT.
constexpr size_t kMaxMemFileSize = size_t(UINT(-1));

} // namespace

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    Free();
}

void CMemFile::Free()
{
    if (m_bOwnsBuffer)
        std::free(m_lpBuffer);
    m_lpBuffer = nullptr;
    m_nBufferSize = 0;
    m_nFileSize = 0;
    m_nPosition = 0;
    // An empty file counts as owning its null block, so the first growth takes the realloc path,
    // where a null pointer acts as malloc.
    m_bOwnsBuffer = true;
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes)
{
    Free();
    m_lpBuffer = lpBuffer;
    m_nBufferSize = lpBuffer ? nBufferSize : 0;
    m_nGrowBytes = nGrowBytes;
    // A fixed block is the file's content; a growable one is room to write into.
    m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
    m_bOwnsBuffer = false;
}

BYTE* CMemFile::Detach()
{
    BYTE* block = m_lpBuffer;
    m_lpBuffer = nullptr;
    // The pointer is already null here, so Free releases nothing and only resets the sizes and
    // position.
    m_bOwnsBuffer = true;
    Free();
    return block;
}

void CMemFile::GrowBuffer(size_t nNewSize)
{
    if (nNewSize <= m_nBufferSize)
        return;
    // A grow size of 0 marks a fixed block, and throwing here also keeps the rounding below from
    // dividing by zero.
    if (m_nGrowBytes == 0 || nNewSize > kMaxMemFileSize)
        AfxThrowMemoryException();
    // Whole grow steps, at least doubling, so many small writes stay linear.
    size_t size = std::max(nNewSize, m_nBufferSize * 2);
    // With a step of 1024 and 1024 bytes held, a need of 1500 gives 2048 by doubling, while a need
    // of 3000 is rounded up to 3072.
    size = (size + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    size = std::min(size, kMaxMemFileSize);

    BYTE* block = nullptr;
    if (m_bOwnsBuffer) {
        // The result goes to a local first: when realloc fails the old block is still valid and
        // m_lpBuffer must keep pointing at it.
        block = static_cast<BYTE*>(std::realloc(m_lpBuffer, size));
    } else {
        block = static_cast<BYTE*>(std::malloc(size));
        if (block && m_nFileSize)
            std::memcpy(block, m_lpBuffer, m_nFileSize);
    }
    if (!block)
        AfxThrowMemoryException();
    m_lpBuffer = block;
    m_nBufferSize = size;
    m_bOwnsBuffer = true;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount)
{
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    const size_t n = std::min(size_t(nCount), m_nFileSize - m_nPosition);
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return UINT(n);
}

void CMemFile::Write(const void* lpBuf, UINT nCount)
{
    if (nCount == 0)
        return;
    const size_t end = m_nPosition + nCount;
    if (end > kMaxMemFileSize)
        AfxThrowMemoryException();
    GrowBuffer(end);
    if (m_nPosition > m_nFileSize) // written after a seek past the end: the gap reads as zeros
        std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    m_nFileSize = std::max(m_nFileSize, end);
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom)
{
    LONGLONG base = 0;
    switch (nFrom) {
    case begin:
        break;
    case current:
        base = LONGLONG(m_nPosition);
        break;
    case end:
        base = LONGLONG(m_nFileSize);
        break;
    default:
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    }
    const LONGLONG pos = base + lOff;
    // A position past the end is accepted and allocates nothing; reads there return 0, and the
    // next Write grows the block and fills the gap.
    if (pos < 0 || ULONGLONG(pos) > kMaxMemFileSize)
        AfxThrowFileException(CFileException::badSeek, EINVAL);
    m_nPosition = size_t(pos);
    return ULONGLONG(pos);
}

void CMemFile::SetLength(ULONGLONG dwNewLen)
{
    if (dwNewLen > kMaxMemFileSize)
        AfxThrowMemoryException();
    const size_t len = size_t(dwNewLen);
    GrowBuffer(len);
    // Bytes past the old end may be fresh from the allocator or left from before a shrink, since
    // shrinking keeps the block; clearing them makes both read as zeros.
    if (len > m_nFileSize)
        std::memset(m_lpBuffer + m_nFileSize, 0, len - m_nFileSize);
    m_nFileSize = len;
    m_nPosition = std::min(m_nPosition, len);
}

void CMemFile::Close()
{
    Free();
}

void CMemFile::Abort()
{
    Free();
}

std::vector<BYTE> TakeBytes(CMemFile& file)
{
    // The length must be taken before Detach, which resets it to 0.
    const auto length = size_t(file.GetLength());
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}
