/*
 * Reads and writes text lines on top of the byte access of CFile. Both ReadString forms get their
 * line from ReadLine, which reads in chunks and then moves the file position back to just after
 * the line. WriteString passes its bytes on and adds no line end.
 */
#include "platform/core/StdioFile.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CStdioFile, CFile)

CStdioFile::CStdioFile(const char* lpszFileName, UINT nOpenFlags) : CFile(lpszFileName, nOpenFlags) {}

bool CStdioFile::ReadLine(std::string& line, size_t maxBytes)
{
    line.clear();
    char chunk[512];
    bool any = false;
    while (line.size() < maxBytes) {
        const UINT want = UINT(std::min(sizeof chunk, maxBytes - line.size()));
        const UINT got = Read(chunk, want);
        if (got == 0)
            break;
        any = true;
        const void* nl = std::memchr(chunk, '\n', got);
        const UINT take = nl ? UINT(static_cast<const char*>(nl) - chunk) + 1 : got;
        line.append(chunk, take);
        // If 512 bytes arrive and the line takes 10, the position goes back by 502, so the next
        // read starts at the following line.
        if (take < got) // give back what follows the line
            Seek(-LONGLONG(got - take), current);
        if (nl)
            break;
    }
    return any;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    std::string line;
    if (!ReadLine(line, size_t(-1)))
        return FALSE;
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    // Looked at only after "\n" is gone, since the pair is stored as "\r\n".
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    rString = CString(std::move(line));
    return TRUE;
}

char* CStdioFile::ReadString(char* lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0)
        return nullptr;
    std::string line;
    // One byte is held back for the terminator. A longer line is cut, and the next call continues
    // with its rest.
    if (!ReadLine(line, nMax - 1))
        return nullptr;
    std::memcpy(lpsz, line.data(), line.size());
    lpsz[line.size()] = '\0';
    return lpsz;
}

void CStdioFile::WriteString(const char* lpsz)
{
    if (lpsz)
        Write(lpsz, UINT(std::strlen(lpsz)));
}
