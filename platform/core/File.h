// CFile: a file of the file system, read and written in bytes. File names are
// GBK CStrings as the system spells them, with `\` or `/` between folders; they
// become UTF-8 paths only at the system call. Failures throw CFileException*
// with the cause mapped from errno.
//
// Share modes are advisory locks (flock) that only other CFiles honour:
// shareExclusive and shareDenyRead lock exclusively, shareDenyWrite locks
// exclusively when the file is opened for writing and shared when only read;
// shareDenyNone and shareCompat take no lock. A lock held elsewhere fails the
// open with sharingViolation; with modeCreate the file is truncated only after
// the lock is held.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"

class CFileException;

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000, // no line-end translation on this system
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr int hFileNull = -1;

    CFile() = default;
    // Opens the file or throws CFileException*.
    CFile(const char* lpszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // FALSE on failure, with the cause in *pError when given.
    virtual BOOL Open(const char* lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // Reads up to nCount bytes; fewer only at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    // Returns the new position; a position before the start throws badSeek.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG dwNewLen);
    // Writes the file's data through to the disk.
    virtual void Flush();
    virtual void Close();
    // Closes without reporting errors.
    virtual void Abort();

    // The path as given to Open; the name after the last separator.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual void SetFilePath(const char* lpszNewName) { m_strFileName = lpszNewName; }

    // Renaming replaces an existing target (atomically, for safe saves).
    static void Rename(const char* lpszOldName, const char* lpszNewName);
    static void Remove(const char* lpszFileName);
    // Something exists at the path (a file or a folder).
    static BOOL Exists(const char* lpszFileName);
    // A file is there that the user may not write: one with no write right
    // for anyone, or none for this user.
    static BOOL IsReadOnly(const char* lpszFileName);

    // The UTF-8 path of the file system for a GBK name with `\` or `/` separators.
    static std::string ToSystemPath(const char* lpszFileName);
    // The part of a GBK path after its last `\` or `/`.
    static CString NameOfPath(const CString& path);

    int m_hFile = hFileNull;

protected:
    [[noreturn]] void ThrowErrno(int err) const;

    CString m_strFileName;
};

// When the file at `path` came to be, as the C library's time text
// ("Wed Jun 30 21:49:08 1993") without trailing whitespace: its birth time
// where the file system keeps one, else its last modification. Empty when
// the file cannot be looked at.
CString FileBirthTimeText(const char* path);
