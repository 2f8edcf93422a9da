/*
 * Keeps saved queries, record lists and trend charts together in one side file, told apart by a
 * kind number. WalkRecords decodes each head and passes it to a visitor, and FindRecord builds on
 * it to locate a name and kind pair. The public functions load the file, search it in memory, then
 * copy, append or remove a whole record. They differ in which open failures they report.
 */
#include "project/SavedQueryFile.h"

#include "calc/MsgBatch.h"
#include "db/ProjectSidePath.h"
#include "project/RecordRunFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"

#include <functional>

namespace {

constexpr UINT IDS_QRY_EXTENSION = 694; // ".qry"

struct RecordHead {
    UINT reserved = 0;
    CString name;
    int kind = 0;
    CString tip;
    WORD icon = 0;
    // Covers the whole body, head included; deletion and copying work with it and not with the
    // decoded fields.
    RecordSpan span;
};

// Calls `visit` with each record's head, in file order, until it returns
// FALSE. A damaged length or head ends the walk.
void WalkRecords(const std::vector<BYTE>& bytes, const std::function<BOOL(const RecordHead&)>& visit)
{
    WalkRecordRun(bytes, [&](const RecordSpan& span) {
        RecordHead head;
        // The span is set before decoding, so a visitor can keep the head and reach the record's
        // bytes later.
        head.span = span;
        try {
            CMemFile body(const_cast<BYTE*>(span.body), UINT(span.length));
            CArchive ar(&body, CArchive::load);
            ar >> head.reserved >> head.name >> head.kind >> head.tip >> head.icon;
        } catch (CException* e) {
            e->Delete();
            return FALSE;
        }
        // Called outside the try block, so an exception thrown by the visitor is not mistaken for
        // a damaged head.
        return visit(head);
    });
}

// The result points to the caller's `found` or is null. Name and kind must both match, so one name
// can be stored once for each kind.
const RecordHead* FindRecord(const std::vector<BYTE>& bytes, const CString& name, int kind, RecordHead& found)
{
    BOOL hit = FALSE;
    WalkRecords(bytes, [&](const RecordHead& head) {
        if (head.kind == kind && head.name == name) {
            // A copy is needed because `head` lives only during this call.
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
    // Every kind other than the two above gets the general word.
    default:
        return CString::FromUtf8("记录集");
    }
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
    if (!ReadRecordRunFile(SavedQueryFilePath(projectPath), bytes, &error)) {
        // The caller decides on reporting, and this covers a missing file as well.
        if (reportOpenFailure)
            ReportRecordFileError(error);
        return FALSE;
    }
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
    // TRUE means that the file was read; it may have held no records, or the walk may have ended
    // early at a damaged one.
    return TRUE;
}

BOOL SavedQueryExists(const CString& projectPath, int kind, const CString& name)
{
    std::vector<BYTE> bytes;
    CFileException error;
    if (!ReadRecordRunFile(SavedQueryFilePath(projectPath), bytes, &error))
        return FALSE;
    RecordHead found;
    return FindRecord(bytes, name, kind, found) != nullptr;
}

BOOL WriteSavedQuery(const CString& projectPath, const CString& name, int kind, const BYTE* body, int length)
{
    const CString path = SavedQueryFilePath(projectPath);
    std::vector<BYTE> bytes;
    CFileException error;
    // A missing file leaves `bytes` empty and the save goes on, so the first query creates the
    // file. Any other read error ends here, before the existing file could be rewritten from
    // incomplete contents.
    if (!ReadRecordRunFile(path, bytes, &error) && error.m_cause != CFileException::fileNotFound) {
        ReportRecordFileError(error);
        return FALSE;
    }
    RecordHead found;
    if (FindRecord(bytes, name, kind, found)) {
        CString text = CString::FromUtf8("的%已经存在。");
        // The kind word goes in before the name is joined, so a % inside the name stays as typed.
        // For name x and kind 0x2000 the text is 名为"x"的记录列表已经存在。
        text.Replace("%", KindWord(kind));
        CMsgBatch::AddText(CString::FromUtf8("名为") + "\"" + name + "\"" + text);
        return FALSE;
    }
    // `name` and `kind` serve only the duplicate check. What later searches see is the head inside
    // `body`, so the caller must have written the same pair there.
    return AppendRecordToRun(path, bytes, body, length);
}

BOOL DeleteSavedQuery(const CString& projectPath, const CString& name, int kind)
{
    const CString path = SavedQueryFilePath(projectPath);
    std::vector<BYTE> bytes;
    CFileException error;
    if (!ReadRecordRunFile(path, bytes, &error)) {
        // A project's first save deletes its old record from a file not made yet.
        if (error.m_cause != CFileException::fileNotFound)
            ReportRecordFileError(error);
        return FALSE;
    }
    RecordHead found;
    if (bytes.empty() || !FindRecord(bytes, name, kind, found))
        return FALSE;
    return RemoveRecordFromRun(path, bytes, found.span);
}

BOOL FindSavedQueryRecord(const CString& projectPath, const CString& name, int kind, std::vector<BYTE>& body)
{
    std::vector<BYTE> bytes;
    CFileException error;
    // Here a missing file is reported too, unlike in DeleteSavedQuery.
    if (!ReadRecordRunFile(SavedQueryFilePath(projectPath), bytes, &error)) {
        ReportRecordFileError(error);
        return FALSE;
    }
    RecordHead found;
    if (!FindRecord(bytes, name, kind, found))
        return FALSE;
    // The copy starts with the record's head, so a reader must get past those fields before the
    // saved request.
    body.assign(found.span.body, found.span.body + found.span.length);
    return TRUE;
}
