// The exception classes. Exceptions are thrown as pointers to heap objects
// (`throw new CFileException(...)`, or the AfxThrow... helpers below) and caught
// by pointer; whoever catches one and does not rethrow it calls Delete():
//
//     try { ... }
//     catch (CFileException* e) { report(e->m_cause); e->Delete(); }
//     catch (CException* e) { e->Delete(); }
//
// A handler for CException* catches every kind. The memory exception is one
// preallocated object (making a new one could fail for the very same reason);
// its Delete does nothing.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
    ~CException() override = default;

    // Copies the message text (GBK, truncated to fit, always terminated) into
    // lpszError; FALSE when there is no text. *pnHelpContext gets 0.
    virtual BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    // Shows the message text (or string nMessageID when there is none) in a
    // message box of type nType (MB_OK = 0) and returns the box's answer.
    virtual int ReportError(UINT nType = 0, UINT nMessageID = 0);
    // Frees a heap exception after it was caught; does nothing for shared ones.
    void Delete();

    BOOL m_bAutoDelete;

protected:
    // The text from a string-table id, into the caller's buffer.
    static BOOL CopyMessage(const CString& text, char* lpszError, UINT nMaxError, UINT* pnHelpContext);
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException() : CException(FALSE) {}
    BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        generic,
        genericException = generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation, // only from the share locks CFile itself takes
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, const char* lpszFileName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

    BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    // The cause for an errno value.
    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowOsError(LONG lOsError, const char* lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError; // errno, or -1
    CString m_strFileName; // GBK, as the caller named the file
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum {
        none,
        generic,
        genericException = generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };

    explicit CArchiveException(int cause = none, const char* lpszArchiveName = nullptr)
        : m_cause(cause), m_strFileName(lpszArchiveName) {}

    BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

    int m_cause;
    CString m_strFileName;
};

// Raised after the user was already told (or chose to cancel): reported silently.
class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    int ReportError(UINT nType = 0, UINT nMessageID = 0) override;
};

class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    BOOL GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, const char* lpszFileName = nullptr);
[[noreturn]] void AfxThrowArchiveException(int cause, const char* lpszArchiveName = nullptr);
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowNotSupportedException();
