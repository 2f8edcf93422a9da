// The trailer record of a project file, read and rewritten in place of the
// file's last 7148 bytes without parsing the body. A rewrite goes through a
// partial file (PartialFile.h), so a failed write leaves the old file whole,
// a link at the path stays and the file keeps its mode. File errors go to
// the message batch.
#pragma once

#include "platform/core/String.h"

class CDaoDatabase;
class CFile;
class CMemFile;
class CProjectTailRecord;

// Reads the last 7148 bytes into `record` and unscrambles them; the marker is
// not tested. FALSE when the file cannot be read or is shorter than the record.
BOOL ReadProjectTail(const CString& projectPath, CProjectTailRecord& record);
// Scrambles `record` (it stays scrambled) and writes it over the file's last
// 7148 bytes. FALSE when the file cannot be read or written.
BOOL WriteProjectTail(const CString& projectPath, CProjectTailRecord& record);
// Sets the queries-current flag of the file's trailer to 1 (value non-zero) or 0.
BOOL SetProjectTailFlag(const CString& projectPath, int value);
// The system user's password, which also guards the project's database;
// empty without a marked trailer or a readable file, and nothing is reported.
CString ReadDatabasePassword(const CString& projectPath);
// Changes the password of `userName` in the trailer. For the system user of a
// project with a database, the database's password is changed first (it must
// be open exclusively) and the trailer only when that succeeded; should the
// trailer then fail to be written, the database gets its old password back.
// A password longer than its field is refused, never cut, and the batch
// says why.
BOOL SetProjectPassword(CDaoDatabase* database, const CString& projectPath, const CString& userName,
                        const CString& newPassword, BOOL systemUser, BOOL hasDatabase);

// Reads the trailer of an open project file and the user-list blob in front
// of it, then unscrambles both: what opening a project needs before the body.
// The blob must lie between the `minBodyBytes` at the start and the record.
// A file too short, a blob that does not fit or a record without its marker
// is refused with string 691 shown. File errors are thrown (CFileException*).
BOOL ReadTailAndUserBlob(CFile& file, CProjectTailRecord& record, ULONGLONG minBodyBytes);

// Writes `size` bytes as the whole new content of `path` through a partial
// file: a failure leaves the old file as it was; a link at `path` is written
// through and one that leads nowhere refused; the file keeps its mode, a new
// one is 0600. Throws CFileException*.
void ReplaceFileContents(const CString& path, const BYTE* data, size_t size);
// The same with the memory file's block, which is taken from it and freed.
void ReplaceFileContents(const CString& path, CMemFile& memory);
// Replaces the last 7148 bytes of the file by `bytes` in the same way.
// Throws CFileException*.
void ReplaceProjectTailBytes(const CString& projectPath, const BYTE* bytes);
