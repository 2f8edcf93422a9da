// CFileFind: the entries of one folder whose names match a pattern with `*`
// and `?` (ASCII letters match either case; "*.*" matches every name, as
// callers expect). The pattern is a GBK path with `\` or `/` separators; the
// paths handed back keep the pattern's folder part as written.
//
//     CFileFind ff;
//     BOOL more = ff.FindFile("pictures\\*.bmp");
//     while (more) { more = ff.FindNextFile(); use(ff.GetFilePath()); }
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"

#include <ctime>
#include <vector>

class CTime;

class CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind() = default;
    ~CFileFind() override = default;

    // TRUE when at least one entry matches; FindNextFile then moves to the first.
    BOOL FindFile(const char* pstrName = nullptr, DWORD dwUnused = 0);
    // Moves to the next entry; FALSE when that entry is the last one.
    BOOL FindNextFile();
    void Close();

    CString GetFileName() const;
    CString GetFilePath() const;
    // The name without its extension.
    CString GetFileTitle() const;
    CString GetRoot() const { return m_strRoot; }
    ULONGLONG GetLength() const;
    BOOL IsDirectory() const;
    // "." or "..".
    BOOL IsDots() const;
    BOOL GetLastWriteTime(CTime& refTime) const;
    BOOL GetLastAccessTime(CTime& refTime) const;
    BOOL GetCreationTime(CTime& refTime) const;

    // The wildcard test on GBK names, one character at a time.
    static bool MatchesPattern(const char* pattern, const char* name);

private:
    struct Entry {
        CString name; // GBK
        bool isDirectory = false;
        ULONGLONG length = 0;
        time_t writeTime = 0;
        time_t accessTime = 0;
        time_t changeTime = 0;
    };
    const Entry* Current() const;

    std::vector<Entry> m_entries;
    int m_current = -1;
    CString m_strRoot; // the pattern's folder part with its separator, or empty
};
