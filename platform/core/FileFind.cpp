/*
 * Takes a snapshot of one folder's matching entries and lets the caller step through it. FindFile
 * splits the pattern into folder and name parts, reads the whole folder, keeps the names that
 * MatchesPattern accepts together with their stat data, and sorts them. The getters all go through
 * Current, which is null until FindNextFile has been called once, so they give empty or zero
 * results before that. Changes made to the folder after FindFile are not seen until it is called
 * again.
 */
#include "platform/core/FileFind.h"

#include "platform/core/File.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

IMPLEMENT_DYNAMIC(CFileFind, CObject)

namespace {

// Folds only a to z, independent of locale; bytes of two-byte GBK characters must not come here,
// as a trail byte can fall in the letter range.
char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Lets unique_ptr close the folder on each way out of FindFile.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

} // namespace

bool CFileFind::MatchesPattern(const char* pattern, const char* name)
{
    const char* const patEnd = pattern + std::char_traits<char>::length(pattern);
    const char* const nameEnd = name + std::char_traits<char>::length(name);
    const char* p = pattern;
    const char* n = name;
    const char* starP = nullptr; // just after the last '*'
    const char* starN = nullptr; // where that '*' stopped matching
    // Greedy scan that backtracks only to the latest '*'. With "*.bmp" on "a.b.bmp", the first '.'
    // matches but the next one meets 'm', so the star is stretched until it covers "a.b" and the
    // rest fits.
    while (n < nameEnd) {
        const int nLen = GbkCharLength(n, nameEnd);
        if (p < patEnd && *p == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < patEnd) {
            const int pLen = GbkCharLength(p, patEnd);
            // The lengths are compared first, so std::equal never reads past the name's character.
            // Two-byte characters must match exactly.
            const bool same = pLen == nLen &&
                (pLen == 1 ? FoldAscii(*p) == FoldAscii(*n) : std::equal(p, p + pLen, n));
            // A '?' takes one whole character, so n may advance by two bytes while p advances by
            // one.
            if ((*p == '?' && pLen == 1) || same) {
                p += pLen;
                n += nLen;
                continue;
            }
        }
        if (!starP)
            return false;
        // Let the last '*' take one more character and try again.
        p = starP;
        starN += GbkCharLength(starN, nameEnd);
        n = starN;
    }
    while (p < patEnd && *p == '*')
        ++p;
    // A trailing ".*" also matches a name without an extension ("*.*" is every name).
    if (p + 2 == patEnd && p[0] == '.' && p[1] == '*')
        return true;
    return p == patEnd;
}

BOOL CFileFind::FindFile(const char* pstrName, DWORD)
{
    Close();
    const CString pattern = (pstrName && *pstrName) ? CString(pstrName) : CString("*.*");
    const CString namePattern = CFile::NameOfPath(pattern);
    // "pictures\*.bmp" gives the root "pictures\", separator included, so GetFilePath can simply
    // put the name after it.
    m_strRoot = pattern.Left(pattern.GetLength() - namePattern.GetLength());

    const std::string dirPath = m_strRoot.IsEmpty() ? std::string(".") : CFile::ToSystemPath(m_strRoot);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(dirPath.c_str()));
    if (!dir)
        return FALSE;
    // The descriptor belongs to dir and must not be closed separately.
    const int dirFd = ::dirfd(dir.get());
    while (const dirent* d = ::readdir(dir.get())) {
        bool lossy = false;
        const CString name = CString::FromUtf8(d->d_name, &lossy);
        // A name GBK cannot spell could not be opened by the path we would hand out.
        if (lossy || !MatchesPattern(namePattern, name))
            continue;
        struct stat st {};
        // Follows links first, so a link to a folder counts as a folder. A dangling link fails
        // that call and is recorded with its own data instead.
        if (::fstatat(dirFd, d->d_name, &st, 0) != 0 &&
            ::fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        Entry e;
        e.name = name;
        e.isDirectory = S_ISDIR(st.st_mode);
        e.length = e.isDirectory ? 0 : ULONGLONG(st.st_size);
        e.writeTime = st.st_mtime;
        e.accessTime = st.st_atime;
        e.changeTime = st.st_ctime;
        m_entries.push_back(std::move(e));
    }
    // readdir promises no order; sorting makes the walk repeatable.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return m_entries.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile()
{
    // Past the last entry the index stays put, so the getters keep describing that entry.
    if (m_current + 1 >= int(m_entries.size()))
        return FALSE;
    ++m_current;
    // The result tells whether another entry follows, not whether this move worked. With two
    // entries the first call returns TRUE and the second FALSE, yet both have an entry to use.
    return m_current + 1 < int(m_entries.size()) ? TRUE : FALSE;
}

void CFileFind::Close()
{
    m_entries.clear();
    m_current = -1;
    m_strRoot.Empty();
}

const CFileFind::Entry* CFileFind::Current() const
{
    return (m_current >= 0 && m_current < int(m_entries.size())) ? &m_entries[size_t(m_current)] : nullptr;
}

CString CFileFind::GetFileName() const
{
    const Entry* e = Current();
    return e ? e->name : CString();
}

CString CFileFind::GetFilePath() const
{
    const Entry* e = Current();
    return e ? m_strRoot + e->name : CString();
}

CString CFileFind::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.tar.gz" becomes "a.tar". A dot at index 0 is kept, so
    // ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const
{
    const Entry* e = Current();
    return e ? e->length : 0;
}

BOOL CFileFind::IsDirectory() const
{
    const Entry* e = Current();
    return e && e->isDirectory ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const
{
    const Entry* e = Current();
    return e && e->isDirectory && (e->name == "." || e->name == "..") ? TRUE : FALSE;
}

BOOL CFileFind::GetLastWriteTime(CTime& refTime) const
{
    const Entry* e = Current();
    if (!e)
        return FALSE;
    refTime = CTime(e->writeTime);
    return TRUE;
}

BOOL CFileFind::GetLastAccessTime(CTime& refTime) const
{
    const Entry* e = Current();
    if (!e)
        return FALSE;
    refTime = CTime(e->accessTime);
    return TRUE;
}

BOOL CFileFind::GetCreationTime(CTime& refTime) const
{
    // The file system keeps no creation time; the last status change is the closest.
    const Entry* e = Current();
    if (!e)
        return FALSE;
    refTime = CTime(e->changeTime);
    return TRUE;
}
