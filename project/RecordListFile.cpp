/*
 * Looks up, lists, removes and appends saved record lists in the side file of a project. Each
 * operation loads the whole file into a byte vector and walks its records, decoding just the head
 * of each one. FindEntry is the shared search; the span it yields refers to those bytes, so the
 * vector must stay alive and unchanged until the span has been used.
 */
#include "project/RecordListFile.h"

#include "calc/MsgBatch.h"
#include "db/ProjectSidePath.h"
#include "project/RecordRunFile.h"
#include "project/ViewRequest.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"

#include <new>
#include <vector>

namespace {

constexpr UINT IDS_RECORD_LIST_EXTENSION = 513; // ".rcl"
constexpr UINT IDS_LIST_FILE_NO_MEMORY = 235;

struct ListHead {
    int rights = 0;
    CString name;
    CString tip;
    CString source;
    int sourceKind = 0;
    int fromTree = 0;
    WORD icon = 0;
};

// The fields must be read in exactly the stored order. A body too short for them makes the archive
// throw, which becomes FALSE here.
BOOL ReadHead(const RecordSpan& span, ListHead& head)
{
    try {
        // The cast only satisfies the CMemFile constructor; the archive loads and does not write
        // to the bytes.
        CMemFile file(const_cast<BYTE*>(span.body), UINT(span.length), 0);
        CArchive ar(&file, CArchive::load);
        ar >> head.rights >> head.name >> head.tip >> head.source >> head.sourceKind >> head.fromTree >> head.icon;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

// An entry of that name or, for an empty name, of the request's source kind,
// source and from-tree value; appending also wants the source not empty.
BOOL FindEntry(const std::vector<BYTE>& bytes, const CString& name, const CViewRequest* request, BOOL needSource,
               RecordSpan& found)
{
    BOOL hit = FALSE;
    WalkRecordRun(bytes, [&](const RecordSpan& span) {
        ListHead head;
        // An unreadable head ends the walk, so entries behind it are not found.
        if (!ReadHead(span, head))
            return FALSE;
        // A name that is given decides alone and the request is ignored. With an empty name and no
        // request nothing matches.
        hit = !name.IsEmpty() ? head.name == name
            : request && head.sourceKind == request->m_nSourceKind && head.source == request->m_strSource
                && head.fromTree == request->m_nFromTree && (!needSource || !head.source.IsEmpty());
        if (hit)
            found = span;
        // FALSE stops the walk, which makes the first match in file order the result.
        return hit ? FALSE : TRUE;
    });
    return hit;
}

BOOL ReadListFile(const CString& projectPath, std::vector<BYTE>& bytes, BOOL report)
{
    return ReadRecordRunFileOrReport(RecordListFilePath(projectPath), bytes, report);
}

} // namespace

CString RecordListFilePath(const CString& projectPath)
{
    return ProjectSidePath(projectPath, LoadStringById(IDS_RECORD_LIST_EXTENSION));
}

int ReadRecordListNames(const CString& projectPath, CStringArray& names, CStringArray* tips, CDWordArray* rights,
                        CWordArray* icons, BOOL report)
{
    std::vector<BYTE> bytes;
    if (!ReadListFile(projectPath, bytes, report))
        return 0;
    WalkRecordRun(bytes, [&](const RecordSpan& span) {
        ListHead head;
        // The names gathered before a damaged head are kept and the function still returns 1.
        if (!ReadHead(span, head))
            return FALSE;
        // Unnamed entries are skipped in all the arrays at once, so an index means the same entry
        // in each, provided they had equal lengths on entry.
        if (head.name.IsEmpty())
            return TRUE;
        names.Add(head.name);
        if (rights)
            rights->Add(DWORD(head.rights));
        if (tips)
            tips->Add(head.tip);
        if (icons)
            icons->Add(head.icon);
        return TRUE;
    });
    return 1;
}

int RemoveRecordListEntry(const CString& projectPath, const CString& name, const CViewRequest* request)
{
    std::vector<BYTE> bytes;
    if (!ReadListFile(projectPath, bytes, FALSE) || bytes.empty())
        return 0;
    RecordSpan found;
    if (!FindEntry(bytes, name, request, FALSE, found))
        return 0;
    return RemoveRecordFromRun(RecordListFilePath(projectPath), bytes, found) ? 1 : 0;
}

int RecordListNameInFile(const CString& projectPath, const CString& name)
{
    std::vector<BYTE> bytes;
    RecordSpan found;
    // The name is tested first, so an empty one is answered without opening the file.
    return !name.IsEmpty() && ReadListFile(projectPath, bytes, FALSE) && FindEntry(bytes, name, nullptr, FALSE, found)
        ? 1
        : 0;
}

BOOL FindRecordListEntry(const CString& projectPath, const CString& name, const CViewRequest* request,
                         std::vector<BYTE>& image)
{
    std::vector<BYTE> bytes;
    RecordSpan found;
    if (!ReadListFile(projectPath, bytes, FALSE) || !FindEntry(bytes, name, request, FALSE, found))
        return FALSE;
    // Copied because `bytes` ends with this function.
    image.assign(found.body, found.body + found.length);
    return TRUE;
}

CString RecordListExistsText(const CString& name)
{
    return CString::FromUtf8("名为") + "\"" + name + "\"" + CString::FromUtf8("的记录列表已经存在。");
}

int AppendRecordListImage(const CString& projectPath, const CString& name, const CViewRequest* request,
                          const BYTE* image, int size)
{
    if (!image || size <= 0)
        return 0;
    const CString path = RecordListFilePath(projectPath);
    std::vector<BYTE> bytes;
    CFileException error;
    try {
        // A missing file counts as an empty run, so the first append can go ahead. After another
        // error the function must stop, or the new record would be added to contents that were not
        // read.
        if (!ReadRecordRunFile(path, bytes, &error) && error.m_cause != CFileException::fileNotFound) {
            ReportRecordFileError(error);
            return 0;
        }
        RecordSpan found;
        // With neither a name nor a request there is no duplicate check. An unnamed request with
        // an empty source matches nothing either, because `needSource` is TRUE, so several such
        // entries can be stored.
        if ((!name.IsEmpty() || request) && FindEntry(bytes, name, request, TRUE, found)) {
            CMsgBatch::AddText(RecordListExistsText(name));
            return 0;
        }
        // `image` is stored as it is: its own head must carry the name or request checked above,
        // or later lookups will not find it.
        return AppendRecordToRun(path, bytes, image, size) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_LIST_FILE_NO_MEMORY);
        return 0;
    }
}
