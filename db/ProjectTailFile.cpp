/*
 * Reads and rewrites the fixed-size record that ends a project file. The record is scrambled on
 * disk: readers fetch the last RECORD_SIZE bytes and unscramble them, while WriteProjectTail
 * scrambles the record and has the file's body copied with it into a partial file that replaces
 * the project on commit. Flag and password changes go through ReadProjectTail, a change in memory,
 * then WriteProjectTail. Those two catch file errors and add their text to CMsgBatch; the Replace
 * functions let them pass to the caller.
 */
#include "db/ProjectTailFile.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectTailRecord.h"
#include "db/SystemUsers.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PartialFile.h"
#include "platform/core/StringTable.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr UINT IDS_PROJECT_EXTENSION = 394; // "ddp"
constexpr UINT IDS_NOT_PROJECT_FILE = 691;
constexpr int RECORD_SIZE = CProjectTailRecord::RECORD_SIZE;
constexpr char kPasswordTooLong[] = "口令太长：最多%d个字节（一个汉字占两个）。";

void ReadTailBytes(const CString& path, BYTE* bytes)
{
    CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
    // Checked first because the seek below would otherwise aim before the start of the file.
    if (file.GetLength() < ULONGLONG(RECORD_SIZE))
        AfxThrowFileException(CFileException::endOfFile, -1, path);
    file.Seek(-RECORD_SIZE, CFile::end);
    if (file.Read(bytes, RECORD_SIZE) != UINT(RECORD_SIZE))
        AfxThrowFileException(CFileException::endOfFile, -1, path);
}

void ReportFileError(CFileException* e)
{
    CMsgBatch::AddText(GetFileExceptionText(e));
    e->Delete();
}

// Project files hold passwords: one made new is the owner's alone.
constexpr unsigned kNewFileMode = 0600;

// The partial file that replaces `path`; throws its file error.
class ReplacingFile {
public:
    explicit ReplacingFile(const CString& path) : m_path(path)
    {
        if (!m_file.Create(CFile::ToSystemPath(path), kNewFileMode))
            Fail();
    }
    void Write(const BYTE* data, size_t size)
    {
        if (!m_file.Write(data, size))
            Fail();
    }
    void Commit()
    {
        if (!m_file.Commit())
            Fail();
    }

private:
    // Takes the error code from the partial file but names the target path, so the message shows
    // the file the user knows.
    [[noreturn]] void Fail() { CFileException::ThrowOsError(m_file.Error(), m_path); }

    CPartialFile m_file;
    CString m_path;
};

// The project path with the project extension: added when the file name has
// none; FALSE for another one.
BOOL ProjectFilePath(const CString& path, CString& out)
{
    const CString ext = LoadStringById(IDS_PROJECT_EXTENSION);
    const CString name = CFile::NameOfPath(path);
    const int dot = name.ReverseFind('.');
    // "stock" becomes "stock.ddp" and "STOCK.DDP" passes as it is, while "stock.txt" is copied to
    // `out` but refused.
    out = dot < 0 ? path + "." + ext : path;
    return dot < 0 || name.Mid(dot + 1).CompareNoCase(ext) == 0;
}

} // namespace

// `bytes` must hold RECORD_SIZE bytes, already scrambled. Commit comes last, so a failed read or
// write throws before the replacement is asked for.
void ReplaceProjectTailBytes(const CString& projectPath, const BYTE* bytes)
{
    CFile in(projectPath, CFile::modeRead | CFile::shareDenyWrite);
    const ULONGLONG length = in.GetLength();
    if (length < ULONGLONG(RECORD_SIZE))
        AfxThrowFileException(CFileException::endOfFile, -1, projectPath);
    ReplacingFile temp(projectPath);
    ULONGLONG left = length - RECORD_SIZE;
    std::unique_ptr<BYTE[]> buffer(new BYTE[65536]);
    // Copies all but the old record in pieces: a body of 150000 bytes goes as 65536, 65536 and
    // 18928.
    while (left > 0) {
        UINT chunk = UINT(std::min<ULONGLONG>(left, 65536));
        if (in.Read(buffer.get(), chunk) != chunk)
            AfxThrowFileException(CFileException::endOfFile, -1, projectPath);
        temp.Write(buffer.get(), chunk);
        left -= chunk;
    }
    temp.Write(bytes, RECORD_SIZE);
    // Closed before the commit because on Windows an open handle can block replacing the file.
    in.Close();
    temp.Commit();
}

void ReplaceFileContents(const CString& path, const BYTE* data, size_t size)
{
    ReplacingFile temp(path);
    temp.Write(data, size);
    temp.Commit();
}

void ReplaceFileContents(const CString& path, CMemFile& memory)
{
    // The length is taken first, since Detach gives the buffer away; from then on the unique_ptr
    // frees it, also when writing throws.
    const size_t length = size_t(memory.GetLength());
    std::unique_ptr<BYTE, decltype(&std::free)> bytes(memory.Detach(), &std::free);
    ReplaceFileContents(path, bytes.get(), length);
}

BOOL ReadTailAndUserBlob(CFile& file, CProjectTailRecord& record, ULONGLONG minBodyBytes)
{
    record.Init();
    const ULONGLONG length = file.GetLength();
    bool ok = length >= ULONGLONG(RECORD_SIZE);
    if (ok) {
        file.Seek(-RECORD_SIZE, CFile::end);
        ok = file.Read(record.GetBytes(), RECORD_SIZE) == UINT(RECORD_SIZE);
    }
    // The size is taken from the bytes as read, before Unscramble runs. For a file that is too
    // short it comes from the fresh record and goes unused, as `ok` is already false.
    const int blobSize = record.GetInt(CProjectTailRecord::OFS_BLOB_SIZE);
    // The order keeps the unsigned subtractions from wrapping: `ok` proves the file holds a
    // record, then the body minimum is shown to fit. With 100 bytes before the record and a
    // minimum of 40, a blob of up to 60 passes.
    ok = ok && blobSize >= 0 && minBodyBytes <= length - RECORD_SIZE
        && ULONGLONG(blobSize) <= length - RECORD_SIZE - minBodyBytes;
    if (ok && blobSize > 0) {
        BYTE* block = static_cast<BYTE*>(std::malloc(size_t(blobSize)));
        if (!block)
            AfxThrowMemoryException();
        // Handed to the record before it is filled, so a failed read needs no separate free here:
        // the common failure path resets the record.
        record.SetUserBlob(block, blobSize);
        file.Seek(-(LONGLONG(RECORD_SIZE) + blobSize), CFile::end);
        ok = file.Read(block, UINT(blobSize)) == UINT(blobSize);
    }
    if (ok) {
        // The blob is attached by now, and the marker is tested only on the unscrambled record.
        record.Unscramble();
        ok = record.HasMarker();
    }
    if (!ok) {
        record.Init();
        AfxMessageBox(IDS_NOT_PROJECT_FILE, MB_OK);
        return FALSE;
    }
    return TRUE;
}

BOOL ReadProjectTail(const CString& projectPath, CProjectTailRecord& record)
{
    try {
        // Only the record's own bytes are read here, so a blob left from an earlier use would not
        // belong to them.
        record.SetUserBlob(nullptr, 0);
        ReadTailBytes(projectPath, record.GetBytes());
        record.Unscramble();
        return TRUE;
    } catch (CFileException* e) {
        record.Init();
        ReportFileError(e);
        return FALSE;
    }
}

BOOL WriteProjectTail(const CString& projectPath, CProjectTailRecord& record)
{
    // Scrambles the caller's record in place and does not undo it, on success or failure; read
    // what you need from the record before this call.
    record.Scramble();
    try {
        ReplaceProjectTailBytes(projectPath, record.GetBytes());
        return TRUE;
    } catch (CFileException* e) {
        ReportFileError(e);
        return FALSE;
    }
}

BOOL SetProjectTailFlag(const CString& projectPath, int value)
{
    CProjectTailRecord record;
    if (!ReadProjectTail(projectPath, record))
        return FALSE;
    record.SetQueriesCurrent(value ? 1 : 0);
    return WriteProjectTail(projectPath, record);
}

CString ReadDatabasePassword(const CString& projectPath)
{
    CProjectTailRecord record;
    try {
        // File errors are dropped without a message, so an unreadable file, a missing marker and
        // an unset password all give the same empty text.
        ReadTailBytes(projectPath, record.GetBytes());
    } catch (CFileException* e) {
        e->Delete();
        return CString();
    }
    record.Unscramble();
    return record.HasMarker() ? record.GetSystemPassword() : CString();
}

BOOL SetProjectPassword(CDaoDatabase* database, const CString& projectPath, const CString& userName,
                        const CString& newPassword, BOOL systemUser, BOOL hasDatabase)
{
    CString path;
    if (!ProjectFilePath(projectPath, path))
        return FALSE;
    if (newPassword.GetLength() > CProjectTailRecord::PASSWORD_BYTES) {
        // A cut password would lock its user out.
        CString text;
        text.Format(CString::FromUtf8(kPasswordTooLong), CProjectTailRecord::PASSWORD_BYTES);
        CMsgBatch::AddText(text);
        return FALSE;
    }
    CProjectTailRecord record;
    if (!ReadProjectTail(path, record))
        return FALSE;
    // ReadProjectTail succeeds on any readable file long enough to hold a record, so this test is
    // what refuses other files before anything is changed.
    if (!record.HasMarker()) {
        CMsgBatch::AddStringId(IDS_NOT_PROJECT_FILE);
        return FALSE;
    }
    // Fetched before SetSystemPassword overwrites it; the database change needs it, and so does
    // undoing that change.
    const CString oldPassword = record.GetSystemPassword();
    bool databaseChanged = false;
    if (systemUser) {
        if (hasDatabase) {
            // The database goes first: if it refuses, the project file has not been touched.
            if (!database || !NewDatabasePassword(*database, oldPassword, newPassword))
                return FALSE;
            databaseChanged = true;
        }
        record.SetSystemPassword(newPassword);
    } else {
        // Ordinary users count from 1, which leaves 0 free to mean not found; the first match ends
        // the search.
        int found = 0;
        for (int k = 1; k <= record.GetOrdinaryUserCount() && !found; ++k)
            if (record.GetUserName(k) == userName)
                found = k;
        if (!found)
            return FALSE;
        record.SetUserPassword(found, newPassword);
    }
    if (WriteProjectTail(path, record))
        return TRUE;
    // Same call with the passwords swapped. Without it the database would want the new password
    // while the project file still held the old one.
    if (databaseChanged) // keep the database and the trailer in step
        NewDatabasePassword(*database, newPassword, oldPassword);
    return FALSE;
}
