/*
 * Keeps saved queries, record lists and trend charts together in one file of length-prefixed
 * records. Every operation reads the whole file afresh and walks the record heads; nothing is
 * cached between calls. A record is identified by name and kind together, so the same name may
 * occur once under each kind. Changes are made in the loaded bytes, which then replace the file.
 * Reading failures are reported or kept silent depending on the operation.
 */
#include "doc/SavedQueryFile.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectSidePath.h"
#include "db/ProjectTailFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"

#include <cstring>
#include <functional>

namespace {

constexpr UINT IDS_QRY_EXTENSION = 694; // ".qry"
constexpr int kLengthBytes = 4;

// The first five fields are read from the body in this order; start and bodyLength come from the
// walk and locate the record for copying or erasing.
struct RecordHead {
    UINT reserved = 0;
    CString name;
    int kind = 0;
    CString tip;
    WORD icon = 0;
    size_t start = 0; // offset of the length in front of the body
    size_t bodyLength = 0;
};

// Reads the whole file; FALSE when it cannot be opened or read (`error` says why).
BOOL ReadWholeFile(const CString& path, std::vector<BYTE>& bytes, CFileException* error)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead, error))
        return FALSE;
    try {
        const ULONGLONG length = file.GetLength();
        bytes.resize(size_t(length));
        // Fewer bytes than the file's length count as a failure, so a partly read file is never
        // walked or written back.
        if (length > 0 && file.Read(bytes.data(), UINT(length)) != UINT(length))
            AfxThrowFileException(CFileException::endOfFile, -1, path);
    } catch (CFileException* e) {
        error->m_cause = e->m_cause;
        error->m_strFileName = path;
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void ReportFileError(const CFileException& error) { CMsgBatch::AddText(GetFileExceptionText(&error)); }

// Calls `visit` with each record's head, in file order, until it returns
// FALSE. A damaged length or head ends the walk.
void WalkRecords(const std::vector<BYTE>& bytes, const std::function<BOOL(const RecordHead&)>& visit)
{
    size_t offset = 0;
    while (bytes.size() - offset >= size_t(kLengthBytes)) {
        int length = 0;
        std::memcpy(&length, bytes.data() + offset, kLengthBytes);
        // The length must fit in what remains behind its own four bytes; this also keeps offset
        // within the vector for the loop's subtraction.
        if (length < 0 || size_t(length) > bytes.size() - offset - kLengthBytes)
            return;
        RecordHead head;
        head.start = offset;
        head.bodyLength = size_t(length);
        try {
            CMemFile body(const_cast<BYTE*>(bytes.data() + offset + kLengthBytes), UINT(length));
            CArchive ar(&body, CArchive::load);
            // Only the head is decoded. The next record is found from the length, so the rest of
            // the body can have any layout.
            ar >> head.reserved >> head.name >> head.kind >> head.tip >> head.icon;
        } catch (CException* e) {
            e->Delete();
            return;
        }
        if (!visit(head))
            return;
        offset += kLengthBytes + size_t(length);
    }
}

// Returns the address of the caller's found, filled with the first match, or null with found
// untouched. The offsets in it hold only while bytes is unchanged.
const RecordHead* FindRecord(const std::vector<BYTE>& bytes, const CString& name, int kind, RecordHead& found)
{
    BOOL hit = FALSE;
    WalkRecords(bytes, [&](const RecordHead& head) {
        if (head.kind == kind && head.name == name) {
            found = head;
            hit = TRUE;
            return FALSE;
        }
        return TRUE;
    });
    return hit ? &found : nullptr;
}

CString KindWord(int kind)
{
    switch (kind) {
    case kRecordListKind:
        return CString::FromUtf8("记录列表");
    case kTrendChartKind:
        return CString::FromUtf8("走势图");
    default:
        return CString::FromUtf8("记录集");
    }
}

BOOL ReplaceReporting(const CString& path, const std::vector<BYTE>& bytes)
{
    try {
        ReplaceFileContents(path, bytes.data(), bytes.size());
    } catch (CFileException* e) {
        ReportFileError(*e);
        e->Delete();
        return FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(235);
        return FALSE;
    }
    return TRUE;
}

} // namespace

CString SavedQueryFilePath(const CString& projectPath)
{
    return ProjectSidePath(projectPath, LoadStringById(IDS_QRY_EXTENSION));
}

BOOL ReadSavedQueryList(const CString& projectPath, CStringArray& names, CStringArray* tips, CUIntArray* reserved,
                        CWordArray* icons, BOOL reportOpenFailure)
{
    std::vector<BYTE> bytes;
    CFileException error;
    if (!ReadWholeFile(SavedQueryFilePath(projectPath), bytes, &error)) {
        if (reportOpenFailure)
            ReportFileError(error);
        return FALSE;
    }
    // Lists records of all kinds without telling them apart. The optional arrays grow in step with
    // names, so one index serves them all.
    WalkRecords(bytes, [&](const RecordHead& head) {
        names.Add(head.name);
        if (tips)
            tips->Add(head.tip);
        if (reserved)
            reserved->Add(head.reserved);
        if (icons)
            icons->Add(head.icon);
        return TRUE;
    });
    return TRUE;
}

BOOL SavedQueryExists(const CString& projectPath, int kind, const CString& name)
{
    std::vector<BYTE> bytes;
    CFileException error;
    // A file that cannot be read answers the same as a missing query, and nothing is reported.
    if (!ReadWholeFile(SavedQueryFilePath(projectPath), bytes, &error))
        return FALSE;
    RecordHead found;
    return FindRecord(bytes, name, kind, found) != nullptr;
}

// The name and kind are used only for the duplicate test and its message. What is stored comes
// from body, which must therefore begin with a head holding the same name and kind, or later
// searches will not find it. The length must not be negative.
BOOL WriteSavedQuery(const CString& projectPath, const CString& name, int kind, const BYTE* body, int length)
{
    const CString path = SavedQueryFilePath(projectPath);
    std::vector<BYTE> bytes;
    CFileException error;
    // A file that does not exist yet is treated as empty and is created by the write. Any other
    // failure stops here, because writing would replace records that could not be read.
    if (!ReadWholeFile(path, bytes, &error) && error.m_cause != CFileException::fileNotFound) {
        ReportFileError(error);
        return FALSE;
    }
    RecordHead found;
    if (FindRecord(bytes, name, kind, found)) {
        CString text = CString::FromUtf8("的%已经存在。");
        // The kind is put in before the name is joined on, so a % inside the name is left as it
        // is.
        text.Replace("%", KindWord(kind));
        CMsgBatch::AddText(CString::FromUtf8("名为") + "\"" + name + "\"" + text);
        return FALSE;
    }
    const size_t at = bytes.size();
    bytes.resize(at + kLengthBytes + size_t(length));
    std::memcpy(bytes.data() + at, &length, kLengthBytes);
    if (length > 0)
        std::memcpy(bytes.data() + at + kLengthBytes, body, size_t(length));
    return ReplaceReporting(path, bytes);
}

BOOL DeleteSavedQuery(const CString& projectPath, const CString& name, int kind)
{
    const CString path = SavedQueryFilePath(projectPath);
    std::vector<BYTE> bytes;
    CFileException error;
    // Unlike saving, deleting reports a missing file as an error; a record that is not found gives
    // FALSE without a message.
    if (!ReadWholeFile(path, bytes, &error)) {
        ReportFileError(error);
        return FALSE;
    }
    RecordHead found;
    if (bytes.empty() || !FindRecord(bytes, name, kind, found))
        return FALSE;
    const auto first = bytes.begin() + std::ptrdiff_t(found.start);
    // The length prefix goes with the body, so the following record moves up to the same offset
    // and the run stays unbroken.
    bytes.erase(first, first + std::ptrdiff_t(kLengthBytes + found.bodyLength));
    return ReplaceReporting(path, bytes);
}

BOOL FindSavedQueryRecord(const CString& projectPath, const CString& name, int kind, std::vector<BYTE>& body)
{
    std::vector<BYTE> bytes;
    CFileException error;
    if (!ReadWholeFile(SavedQueryFilePath(projectPath), bytes, &error)) {
        ReportFileError(error);
        return FALSE;
    }
    RecordHead found;
    if (!FindRecord(bytes, name, kind, found))
        return FALSE;
    const BYTE* start = bytes.data() + found.start + kLengthBytes;
    // Copied because bytes ends with this call. The result starts with the record's head and
    // leaves out the length prefix.
    body.assign(start, start + found.bodyLength);
    return TRUE;
}
