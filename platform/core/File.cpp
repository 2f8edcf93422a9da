/*
 * Wraps a POSIX descriptor in a file object with open modes, share modes and exceptions. Open
 * turns the flag bits into open and flock calls and stores the descriptor only when every step has
 * worked; the operations on an open file test it against hFileNull first. Open reports failure
 * through its return value and the optional CFileException, while reads, writes, seeks, renames
 * and removals throw. CFile converts names to UTF-8 paths with forward slashes just before the
 * system calls.
 */
#include "platform/core/File.h"

#include "platform/core/Exception.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

int AccessFlags(UINT nOpenFlags)
{
    switch (nOpenFlags & 3) {
    case CFile::modeWrite:
        return O_WRONLY;
    case CFile::modeReadWrite:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

// The flock operation for the share mode, or 0 for none.
int ShareLock(UINT nOpenFlags)
{
    // flock offers only shared and exclusive locks and binds only openers that also ask for one.
    // Denying reads therefore takes the exclusive lock, and a reader that denies writing shares
    // with other such readers but not with a writer that locks.
    const bool writing = (nOpenFlags & 3) != CFile::modeRead;
    switch (nOpenFlags & 0x70) {
    case CFile::shareExclusive:
    case CFile::shareDenyRead:
        return LOCK_EX;
    case CFile::shareDenyWrite:
        return writing ? LOCK_EX : LOCK_SH;
    default:
        return 0;
    }
}

// Tells a missing folder (a bad path) from a missing file.
bool ParentFolderExists(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return true;
    struct stat st {};
    return ::stat(slash == 0 ? "/" : path.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

CFile::CFile(const char* lpszFileName, UINT nOpenFlags)
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        throw new CFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

// Uses Abort, not Close, because Close can throw and a destructor must not. Errors from closing
// are lost here, so call Close to see them.
CFile::~CFile()
{
    if (m_hFile != hFileNull)
        Abort();
}

BOOL CFile::Exists(const char* lpszFileName)
{
    struct stat st;
    return ::stat(ToSystemPath(lpszFileName).c_str(), &st) == 0;
}

BOOL CFile::IsReadOnly(const char* lpszFileName)
{
    const std::string path = ToSystemPath(lpszFileName);
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return FALSE;
    // The mode bits are tested first because access lets a privileged user write even to a file
    // without write bits.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string CFile::ToSystemPath(const char* lpszFileName)
{
    // Conversion comes first: in GBK the second byte of a character can be 0x5C, and replacing it
    // would corrupt the name.
    std::string path = CString(lpszFileName).ToUtf8();
    // UTF-8 has no 0x5C inside a character, so every backslash here is a separator.
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Steps by whole GBK characters so that a trail byte equal to a backslash is not taken for a
// separator. In "dir\a.txt" the backslash at index 3 sets start to 4.
CString CFile::NameOfPath(const CString& path)
{
    int start = 0;
    for (int i = 0; i < path.GetLength();) {
        const char c = path[i];
        const int step = GbkCharLength(path.GetString() + i, path.GetString() + path.GetLength());
        i += step;
        if (step == 1 && (c == '\\' || c == '/'))
            start = i;
    }
    return path.Mid(start);
}

CString CFile::GetFileName() const
{
    return NameOfPath(m_strFileName);
}

BOOL CFile::Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_hFile != hFileNull)
        Abort();
    m_strFileName = lpszFileName;
    const int lockOp = ShareLock(nOpenFlags);
    const bool create = (nOpenFlags & modeCreate) != 0;
    const bool truncate = create && !(nOpenFlags & modeNoTruncate);

    // O_CLOEXEC keeps the descriptor, and with it a flock lock, from passing to programs started
    // later by exec.
    int flags = AccessFlags(nOpenFlags) | O_CLOEXEC;
    if (create)
        flags |= O_CREAT;
    // O_TRUNC would empty the file before the share lock is checked, so with a lock the truncation
    // waits until flock has succeeded.
    if (truncate && !lockOp)
        flags |= O_TRUNC;

    auto fail = [&](int cause, int err) {
        if (pError) {
            pError->m_cause = cause;
            pError->m_lOsError = err;
            pError->m_strFileName = m_strFileName;
        }
        return FALSE;
    };

    const std::string path = ToSystemPath(lpszFileName);
    if (path.empty())
        return fail(CFileException::badPath, ENOENT);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        const int err = errno;
        return fail(err == ENOENT && !ParentFolderExists(path) ? CFileException::badPath
                                                               : CFileException::OsErrorToException(err),
                    err);
    }

    struct stat st {};
    // Opening a folder read-only succeeds on Linux, so it is refused here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(CFileException::accessDenied, EISDIR);
    }
    if (lockOp) {
        if (::flock(fd, lockOp | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            return fail(err == EWOULDBLOCK ? CFileException::sharingViolation
                                           : CFileException::OsErrorToException(err),
                        err);
        }
        // Only now that nobody else holds the file may it be emptied.
        if (truncate && ::ftruncate(fd, 0) != 0) {
            const int err = errno;
            ::close(fd);
            return fail(CFileException::OsErrorToException(err), err);
        }
    }
    m_hFile = fd;
    return TRUE;
}

void CFile::ThrowErrno(int err) const
{
    CFileException::ThrowOsError(err, m_strFileName);
}

// Keeps reading through short reads, so a count below nCount means the end of the file was
// reached; an error throws, even after part has been read.
UINT CFile::Read(void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    auto* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = ::read(m_hFile, out + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            break;
        done += UINT(n);
    }
    return done;
}

// Returns only when all bytes are written; when it throws, an earlier part may already be in the
// file.
void CFile::Write(const void* lpBuf, UINT nCount)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    const auto* in = static_cast<const char*>(lpBuf);
    UINT done = 0;
    while (done < nCount) {
        const ssize_t n = ::write(m_hFile, in + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (n == 0)
            AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
        done += UINT(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    int whence = SEEK_SET;
    switch (nFrom) {
    case begin:
        break;
    case current:
        whence = SEEK_CUR;
        break;
    case end:
        whence = SEEK_END;
        break;
    default:
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    }
    const off_t pos = ::lseek(m_hFile, off_t(lOff), whence);
    if (pos < 0) {
        // lseek says EINVAL for a position before the start.
        const int err = errno;
        AfxThrowFileException(err == EINVAL ? CFileException::badSeek : CFileException::OsErrorToException(err),
                              err, m_strFileName);
    }
    return ULONGLONG(pos);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    const off_t pos = ::lseek(m_hFile, 0, SEEK_CUR);
    if (pos < 0)
        ThrowErrno(errno);
    return ULONGLONG(pos);
}

ULONGLONG CFile::GetLength() const
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        ThrowErrno(errno);
    return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen)
{
    if (m_hFile == hFileNull)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
    // off_t is signed, so a larger value would turn negative in the cast.
    if (dwNewLen > ULONGLONG(LLONG_MAX))
        AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
    if (::ftruncate(m_hFile, off_t(dwNewLen)) != 0)
        ThrowErrno(errno);
}

void CFile::Flush()
{
    if (m_hFile == hFileNull)
        return;
    // fsync answers EINVAL for files that cannot be synced, such as pipes; that and a read-only
    // file system are not treated as failures.
    if (::fsync(m_hFile) != 0 && errno != EINVAL && errno != EROFS)
        ThrowErrno(errno);
}

void CFile::Close()
{
    if (m_hFile == hFileNull)
        return;
    const int fd = m_hFile;
    // Cleared before closing: if close fails and throws, the destructor must not close the same
    // number again, since it may belong to another file by then.
    m_hFile = hFileNull;
    // On Linux the descriptor is released even when close reports EINTR, so that is no failure.
    if (::close(fd) != 0 && errno != EINTR)
        ThrowErrno(errno);
}

void CFile::Abort()
{
    if (m_hFile == hFileNull)
        return;
    ::close(m_hFile);
    m_hFile = hFileNull;
}

// An existing target file is replaced. Moving to another file system fails with EXDEV, which maps
// to generic.
void CFile::Rename(const char* lpszOldName, const char* lpszNewName)
{
    if (::rename(ToSystemPath(lpszOldName).c_str(), ToSystemPath(lpszNewName).c_str()) != 0)
        CFileException::ThrowOsError(errno, lpszOldName);
}

void CFile::Remove(const char* lpszFileName)
{
    if (::unlink(ToSystemPath(lpszFileName).c_str()) != 0)
        CFileException::ThrowOsError(errno, lpszFileName);
}

CString FileBirthTimeText(const char* path)
{
    if (!path)
        return CString();
    const std::string name = CString(path).ToUtf8();
    struct statx sx {};
    time_t when = 0;
    if (statx(AT_FDCWD, name.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0)
        return CString();
    // statx can succeed without a birth time when the file system keeps none; the mask tells, and
    // the modification time then stands in.
    when = (sx.stx_mask & STATX_BTIME) ? time_t(sx.stx_btime.tv_sec) : time_t(sx.stx_mtime.tv_sec);
    char text[64] = {};
    if (!ctime_r(&when, text))
        return CString();
    CString result(text);
    // ctime_r ends its text with a newline, which is trimmed here.
    result.TrimRight();
    return result;
}
