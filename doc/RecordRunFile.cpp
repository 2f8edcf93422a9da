/*
 * Handles files made of length-prefixed records as one byte vector in memory. Callers read the
 * file, walk it to find spans, then erase or append in the vector, and the whole vector is written
 * back. Spans hold offsets and pointers into that vector, so they must not be used after it
 * changes. Failures become entries in the message batch, except in the plain read, which fills the
 * caller's error.
 */
#include "doc/RecordRunFile.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectTailFile.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;

} // namespace

// error must not be null, since a failed read is written through it. After FALSE, bytes may
// already have been resized and must not be used.
BOOL ReadRecordRunFile(const CString& path, std::vector<BYTE>& bytes, CFileException* error)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead, error))
        return FALSE;
    try {
        const ULONGLONG length = file.GetLength();
        bytes.resize(size_t(length));
        // A short read is raised as an end-of-file error, so it leaves through the same handler as
        // the others.
        if (length > 0 && file.Read(bytes.data(), UINT(length)) != UINT(length))
            AfxThrowFileException(CFileException::endOfFile, -1, path);
    } catch (CFileException* e) {
        error->m_cause = e->m_cause;
        error->m_strFileName = path;
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void WalkRecordRun(const std::vector<BYTE>& bytes, const std::function<BOOL(const RecordSpan&)>& visit)
{
    size_t offset = 0;
    // The subtraction cannot wrap, because a record is accepted only if it fits. In 20 bytes, a
    // first length of 10 moves offset to 14; 6 bytes remain, so the next length may be at most 2.
    while (bytes.size() - offset >= kRecordLengthBytes) {
        int length = 0;
        std::memcpy(&length, bytes.data() + offset, kRecordLengthBytes);
        if (length < 0 || size_t(length) > bytes.size() - offset - kRecordLengthBytes)
            return;
        const RecordSpan span{offset, size_t(length), bytes.data() + offset + kRecordLengthBytes};
        if (!visit(span))
            return;
        offset += kRecordLengthBytes + size_t(length);
    }
}

void ReportRecordFileError(const CFileException& error) { CMsgBatch::AddText(GetFileExceptionText(&error)); }

BOOL ReadRecordRunFileOrReport(const CString& path, std::vector<BYTE>& bytes, BOOL report)
{
    CFileException error;
    try {
        if (ReadRecordRunFile(path, bytes, &error))
            return TRUE;
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        return FALSE;
    }
    if (report)
        ReportRecordFileError(error);
    return FALSE;
}

BOOL ReplaceRecordRunFile(const CString& path, const std::vector<BYTE>& bytes)
{
    try {
        ReplaceFileContents(path, bytes.data(), bytes.size());
    } catch (CFileException* e) {
        ReportRecordFileError(*e);
        e->Delete();
        return FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        return FALSE;
    }
    return TRUE;
}

void EraseRecordFromRun(std::vector<BYTE>& bytes, const RecordSpan& span)
{
    const auto first = bytes.begin() + std::ptrdiff_t(span.start);
    bytes.erase(first, first + std::ptrdiff_t(kRecordLengthBytes + span.length));
}

BOOL RemoveRecordFromRun(const CString& path, std::vector<BYTE>& bytes, const RecordSpan& span)
{
    // The vector is shortened first and stays so even when the write fails.
    EraseRecordFromRun(bytes, span);
    return ReplaceRecordRunFile(path, bytes);
}

BOOL AppendRecordToRun(const CString& path, std::vector<BYTE>& bytes, const BYTE* body, int length)
{
    // The old size is where the new record begins: with 14 bytes and a length of 6, it starts at
    // 14 and the vector grows to 24.
    const size_t at = bytes.size();
    bytes.resize(at + kRecordLengthBytes + size_t(std::max(length, 0)));
    std::memcpy(bytes.data() + at, &length, kRecordLengthBytes);
    if (length > 0)
        std::memcpy(bytes.data() + at + kRecordLengthBytes, body, size_t(length));
    return ReplaceRecordRunFile(path, bytes);
}
