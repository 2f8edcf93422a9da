/*
 * Builds user texts for file, archive and DAO exceptions from string-table entries and the error's
 * own data. File and archive causes are numbered from 1 and map to consecutive string ids, so each
 * cause is range-checked before it becomes an id. Archive and DAO texts can also be shown in a
 * message box.
 */
#include "calc/ExceptionText.h"

#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/odbc/OdbcConnectString.h"

namespace {

constexpr UINT IDS_FILE_ERROR_FIRST = 221; // cause 1 .. 14 → 221 .. 234
constexpr int FILE_CAUSE_LAST = 14;
constexpr UINT IDS_ARCHIVE_ERROR_FIRST = 453; // cause 1 .. 7 → 453 .. 459
constexpr int ARCHIVE_CAUSE_LAST = 7;
constexpr UINT IDS_DAO_CODE_PREFIX = 587;
constexpr UINT IDS_DAO_3146_HINT = 668;
constexpr LONG DAO_ODBC_CALL_FAILED = 3146;

// For these causes GetFileExceptionText puts the file name in place of "%"; for the others it puts
// nothing.
bool CauseNamesFile(int cause)
{
    return cause == CFileException::fileNotFound || cause == CFileException::accessDenied
        || cause == CFileException::invalidFile || cause == CFileException::endOfFile;
}

} // namespace

CString GetFileExceptionText(const CFileException* e)
{
    if (!e || e->m_cause < 1 || e->m_cause > FILE_CAUSE_LAST)
        return LoadStringById(IDS_FILE_ERROR_FIRST); // no cause of its own: the general text
    CString text = LoadStringById(IDS_FILE_ERROR_FIRST + UINT(e->m_cause - 1));
    text.Replace("%", CauseNamesFile(e->m_cause) ? e->m_strFileName.GetString() : "");
    return text;
}

CString GetArchiveExceptionText(const CArchiveException* e, BOOL show)
{
    // A null exception or an unknown cause gives an empty text and no message box, even with
    // `show`.
    if (!e || e->m_cause < 1 || e->m_cause > ARCHIVE_CAUSE_LAST)
        return CString();
    const CString text = LoadStringById(IDS_ARCHIVE_ERROR_FIRST + UINT(e->m_cause - 1));
    if (show)
        AfxMessageBox(text, MB_OK);
    return text;
}

CString GetDaoExceptionText(const CDaoException* e, BOOL show, BOOL withCode)
{
    if (!e || !e->m_pErrorInfo)
        return CString();
    const CDaoErrorInfo& info = *e->m_pErrorInfo;
    CString text = info.m_strDescription;
    if (withCode) {
        CString code;
        code.Format("%d", int(info.m_lErrorCode));
        text += " [" + LoadStringById(IDS_DAO_CODE_PREFIX) + code + "]";
    }
    if (info.m_lErrorCode == DAO_ODBC_CALL_FAILED)
        text += "\r\n" + LoadStringById(IDS_DAO_3146_HINT);
    // Masking comes after the last addition and before the box, so the shown and the returned text
    // are the same masked one.
    text = MaskPassword(text); // connect texts quoted in DAO errors
    if (show)
        AfxMessageBox(text, MB_OK);
    return text;
}
