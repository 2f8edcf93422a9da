#include "doc/TrendConditionFile.h"

#include "calc/MsgBatch.h"
#include "db/ProjectSidePath.h"
#include "doc/RecordRunFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"

#include <vector>

namespace {

constexpr UINT IDS_TREND_EXTENSION = 525; // ".tnd"

struct TrendHead {
    int rights = 0;
    CString name;
    CString tip;
    CString condition;
    short icon = 0;
};

// Reads a record's head up to `fields` of: rights and name (1), tip (2),
// condition (3), icon (4).
BOOL ReadHead(const RecordSpan& span, TrendHead& head, int fields)
{
    try {
        CMemFile file(const_cast<BYTE*>(span.body), UINT(span.length), 0);
        CArchive ar(&file, CArchive::load);
        ar >> head.rights >> head.name;
        if (fields >= 2)
            ar >> head.tip;
        if (fields >= 3)
            ar >> head.condition;
        if (fields >= 4)
            ar >> head.icon;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

BOOL ReadTrendFile(const CString& projectPath, std::vector<BYTE>& bytes, BOOL report)
{
    return ReadRecordRunFileOrReport(TrendFilePath(projectPath), bytes, report);
}

} // namespace

CString TrendFilePath(const CString& projectPath)
{
    return ProjectSidePath(projectPath, LoadStringById(IDS_TREND_EXTENSION));
}

CString ReadTrendConditionText(const CString& projectPath, const CString& name)
{
    std::vector<BYTE> bytes;
    if (!ReadTrendFile(projectPath, bytes, TRUE))
        return CString();
    CString condition;
    WalkRecordRun(bytes, [&](const RecordSpan& span) {
        TrendHead head;
        if (!ReadHead(span, head, 1))
            return FALSE;
        if (head.name != name)
            return TRUE;
        if (ReadHead(span, head, 3))
            condition = head.condition;
        return FALSE;
    });
    return condition;
}

int ReadTrendNames(const CString& projectPath, CStringArray& names, CStringArray* tips, CDWordArray* rights,
                   CWordArray* icons, BOOL report)
{
    std::vector<BYTE> bytes;
    if (!ReadTrendFile(projectPath, bytes, report))
        return 0;
    WalkRecordRun(bytes, [&](const RecordSpan& span) {
        TrendHead head;
        if (!ReadHead(span, head, icons ? 4 : 2))
            return FALSE;
        if (rights)
            rights->Add(DWORD(head.rights));
        names.Add(head.name);
        if (tips)
            tips->Add(head.tip);
        if (icons)
            icons->Add(WORD(head.icon));
        return TRUE;
    });
    return 1;
}

int RemoveTrendFromFile(const CString& projectPath, const CString& name)
{
    std::vector<BYTE> bytes;
    if (!ReadTrendFile(projectPath, bytes, TRUE) || bytes.empty())
        return 0;
    RecordSpan found;
    BOOL hit = FALSE;
    WalkRecordRun(bytes, [&](const RecordSpan& span) {
        TrendHead head;
        if (!ReadHead(span, head, 1))
            return FALSE;
        if (head.name == name) {
            found = span;
            hit = TRUE;
            return FALSE;
        }
        return TRUE;
    });
    return hit && RemoveRecordFromRun(TrendFilePath(projectPath), bytes, found) ? 1 : 0;
}
