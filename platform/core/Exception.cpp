/*
 * Turns error causes into message texts, shows them and throws the exception objects. The
 * GetErrorMessage overrides pick a string-table text by cause or kind and hand it to CopyMessage,
 * which holds the rules for the caller's buffer. ReportError calls the virtual GetErrorMessage, so
 * a new kind with a text needs only that override to be shown. ThrowOsError maps an errno to a
 * cause and keeps the raw number beside it.
 */
#include "platform/core/Exception.h"

#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"

#include <cerrno>
#include <cstring>

namespace {

// String-table ids of the messages.
constexpr UINT kUnknownExceptionText = 154;
// The ids follow the order of the CFileException enum: fileNotFound is 2, so its text is 222.
// Reordering the enum would mix up the messages.
constexpr UINT kFileCauseTextBase = 220; // + cause 1..14
constexpr UINT kMemoryText = 235;
constexpr UINT kResourceText = 278;
constexpr UINT kArchiveCauseTextBase = 452; // + cause 1..7

CString WithFileName(CString text, const CString& fileName)
{
    text.Replace("%", fileName);
    return text;
}

} // namespace

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)

BOOL CException::CopyMessage(const CString& text, char* lpszError, UINT nMaxError, UINT* pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    // Terminated before the first return, so a buffer with room holds a valid string even when the
    // answer is FALSE.
    if (lpszError && nMaxError > 0)
        lpszError[0] = '\0';
    if (text.IsEmpty())
        return FALSE;
    // Without a buffer the call only tells whether there is a text.
    if (!lpszError || nMaxError == 0)
        return TRUE;
    // Cut at a character boundary so no half character ends the text.
    const int room = int(nMaxError) - 1;
    // One byte is kept for the terminator: a 512-byte buffer takes at most 511 bytes of text.
    const int len = text.GetLength() <= room ? text.GetLength() : text.CharStartAtOrBefore(room);
    std::memcpy(lpszError, text.GetString(), size_t(len));
    lpszError[len] = '\0';
    return TRUE;
}

// The base has no text, so a kind without an override answers FALSE and ReportError falls back to
// nMessageID or the general message.
BOOL CException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage(CString(), lpszError, nMaxError, pnHelpContext);
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char text[512];
    if (GetErrorMessage(text, sizeof text))
        return AfxMessageBox(text, nType);
    return AfxMessageBox(nMessageID ? nMessageID : kUnknownExceptionText, nType);
}

// Deletes the object itself, so it must come from new unless it was built with bAutoDelete FALSE;
// a heap exception's pointer is dead afterwards.
void CException::Delete()
{
    if (m_bAutoDelete > 0)
        delete this;
}

BOOL CMemoryException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage(LoadStringById(kMemoryText), lpszError, nMaxError, pnHelpContext);
}

BOOL CFileException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    CString text;
    // none and causes outside the enum leave the text empty, which ends as FALSE.
    if (m_cause >= generic && m_cause <= endOfFile)
        text = WithFileName(LoadStringById(kFileCauseTextBase + UINT(m_cause)), m_strFileName);
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

int CFileException::OsErrorToException(LONG lOsError)
{
    switch (lOsError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case EMLINK:
        return directoryFull;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
        return hardIO;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        // EAGAIN and EWOULDBLOCK land here too: sharingViolation comes only from our own locks.
        return generic;
    }
}

void CFileException::ThrowOsError(LONG lOsError, const char* lpszFileName)
{
    throw new CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL CArchiveException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    CString text;
    if (m_cause >= generic && m_cause <= badSchema)
        text = LoadStringById(kArchiveCauseTextBase + UINT(m_cause));
    return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

int CUserException::ReportError(UINT, UINT)
{
    return 0; // the user was told already
}

BOOL CResourceException::GetErrorMessage(char* lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    return CopyMessage(LoadStringById(kResourceText), lpszError, nMaxError, pnHelpContext);
}

void AfxThrowMemoryException()
{
    // Built with bAutoDelete FALSE, so Delete leaves it alone; it is static because the same
    // object is thrown each time and must outlive its handlers.
    static CMemoryException shared;
    throw &shared;
}

void AfxThrowFileException(int cause, LONG lOsError, const char* lpszFileName)
{
    throw new CFileException(cause, lOsError, lpszFileName);
}

void AfxThrowArchiveException(int cause, const char* lpszArchiveName)
{
    throw new CArchiveException(cause, lpszArchiveName);
}

void AfxThrowUserException()
{
    throw new CUserException;
}

void AfxThrowResourceException()
{
    throw new CResourceException;
}

void AfxThrowNotSupportedException()
{
    throw new CNotSupportedException;
}
