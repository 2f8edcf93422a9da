/*
 * Lists and removes the entries of a project's record-list file. Both operations load the whole
 * file and walk its records, decoding just the head at the front of each body. Removal hands the
 * matching span to the run-file code, which cuts it out of the loaded bytes and writes the rest
 * back.
 */
#include "doc/RecordListFile.h"

#include "calc/MsgBatch.h"
#include "db/ProjectSidePath.h"
#include "doc/RecordRunFile.h"
#include "doc/ViewRequest.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"

#include <vector>

namespace {

constexpr UINT IDS_RECORD_LIST_EXTENSION = 513; // ".rcl"

struct ListHead {
    int rights = 0;
    CString name;
    CString tip;
    CString source;
    int sourceKind = 0;
    int fromTree = 0;
    WORD icon = 0;
};

BOOL ReadHead(const RecordSpan& span, ListHead& head)
{
    try {
        // The cast only satisfies CMemFile; the archive is opened for loading, so the bytes are
        // not changed. Whatever follows the head is left unread.
        CMemFile file(const_cast<BYTE*>(span.body), UINT(span.length), 0);
        CArchive ar(&file, CArchive::load);
        ar >> head.rights >> head.name >> head.tip >> head.source >> head.sourceKind >> head.fromTree >> head.icon;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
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
        // A damaged head ends the walk, but the entries already added stay and the result is still
        // 1.
        if (!ReadHead(span, head))
            return FALSE;
        // Unnamed entries are skipped before any array grows, so index i means the same entry in
        // all the arrays passed.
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
    BOOL hit = FALSE;
    WalkRecordRun(bytes, [&](const RecordSpan& span) {
        ListHead head;
        if (!ReadHead(span, head))
            return FALSE;
        // A given name decides alone and the request is ignored. With an empty name and no request
        // nothing matches.
        const BOOL same = !name.IsEmpty() ? head.name == name
            : request && head.sourceKind == request->m_nSourceKind && head.source == request->m_strSource
                && head.fromTree == request->m_nFromTree;
        if (same) {
            // The span stays valid because bytes is not altered until the removal below.
            found = span;
            hit = TRUE;
        }
        return same ? FALSE : TRUE;
    });
    return hit && RemoveRecordFromRun(RecordListFilePath(projectPath), bytes, found) ? 1 : 0;
}
