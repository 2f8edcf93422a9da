/*
 * Looks up, lists and edits the project's trend records by loading the whole file into memory and
 * walking its run. Lookups by name parse each record's head only as far as the name and take the
 * first match. The name check, removal and storing accept a file not made yet as an empty run.
 * Storing a chart edits the loaded bytes and then hands them on to be written; appending is the
 * same operation with no old name.
 */
#include "doc/TrendConditionFile.h"

#include "calc/MsgBatch.h"
#include "db/ProjectSidePath.h"
#include "doc/RecordRunFile.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"

#include <new>
#include <vector>

namespace {

constexpr UINT IDS_TREND_EXTENSION = 525; // ".tnd"
constexpr UINT IDS_TREND_FILE_NO_MEMORY = 235;
const char kTrendNameTakenFront[] = "名为\"";
const char kTrendNameTakenBack[] = "\"的走势图已经存在。";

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
    // The fields are read in their stored order, so a later one is reached only through those
    // before it. When a read throws, the fields already read stay in `head`, so callers must test
    // the result before using it.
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

// A file not made yet holds no record; other failures are reported.
BOOL ReadTrendFileIfAny(const CString& projectPath, std::vector<BYTE>& bytes)
{
    CFileException error;
    try {
        if (ReadRecordRunFile(TrendFilePath(projectPath), bytes, &error))
            return TRUE;
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_TREND_FILE_NO_MEMORY);
        return FALSE;
    }
    // Whatever the failed read left is dropped, so a file not made yet gives TRUE with an empty
    // run.
    bytes.clear();
    if (error.m_cause == CFileException::fileNotFound)
        return TRUE;
    ReportRecordFileError(error);
    return FALSE;
}

// The first record named `name`.
BOOL FindNamed(const std::vector<BYTE>& bytes, const CString& name, RecordSpan& found)
{
    BOOL hit = FALSE;
    // Returning TRUE moves on to the next record and FALSE ends the walk, which is why the first
    // of two records with one name is found.
    WalkRecordRun(bytes, [&](const RecordSpan& span) {
        // A damaged head is passed over: the lengths still frame the records after it.
        TrendHead head;
        if (!ReadHead(span, head, 1) || head.name != name)
            return TRUE;
        found = span;
        hit = TRUE;
        return FALSE;
    });
    return hit;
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
    RecordSpan found;
    TrendHead head;
    // The lookup stopped after the name, so the head is read again up to the condition. A head
    // damaged beyond its name is found but still gives an empty text.
    return FindNamed(bytes, name, found) && ReadHead(found, head, 3) ? head.condition : CString();
}

int ReadTrendNames(const CString& projectPath, CStringArray& names, CStringArray* tips, CDWordArray* rights,
                   CWordArray* icons, BOOL report)
{
    std::vector<BYTE> bytes;
    if (!ReadTrendFile(projectPath, bytes, report))
        return 0;
    WalkRecordRun(bytes, [&](const RecordSpan& span) {
        TrendHead head;
        // Nothing is added until the whole head has been read, so the arrays filled here grow
        // together and one index fits them all. Asking for icons reads further: a record damaged
        // after its tip is listed without icons but skipped with them.
        if (!ReadHead(span, head, icons ? 4 : 2))
            return TRUE;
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
    if (!ReadTrendFileIfAny(projectPath, bytes) || bytes.empty())
        return 0;
    RecordSpan found;
    return FindNamed(bytes, name, found) && RemoveRecordFromRun(TrendFilePath(projectPath), bytes, found) ? 1 : 0;
}

CString TrendNameTakenText(const CString& name)
{
    return CString::FromUtf8(kTrendNameTakenFront) + name + CString::FromUtf8(kTrendNameTakenBack);
}

int TrendNameInFile(const CString& projectPath, const CString& name)
{
    std::vector<BYTE> bytes;
    RecordSpan found;
    return ReadTrendFileIfAny(projectPath, bytes) && FindNamed(bytes, name, found) ? 1 : 0;
}

BOOL FindTrendImage(const CString& projectPath, const CString& name, std::vector<BYTE>& image)
{
    std::vector<BYTE> bytes;
    RecordSpan found;
    if (!ReadTrendFile(projectPath, bytes, TRUE) || !FindNamed(bytes, name, found))
        return FALSE;
    // `bytes` ends with this call, so the caller gets its own copy of the record.
    image.assign(found.body, found.body + found.length);
    return TRUE;
}

int AppendTrendImage(const CString& projectPath, const CString& name, const BYTE* image, int length)
{
    return ReplaceTrendImage(projectPath, CString(), name, image, length);
}

int ReplaceTrendImage(const CString& projectPath, const CString& oldName, const CString& name, const BYTE* image,
                      int length)
{
    // `name` serves only for the check below and is not written into the image. Later lookups read
    // the name from the image's own head, so the caller must pass the same name in both.
    if (!image || length <= 0)
        return 0;
    std::vector<BYTE> bytes;
    if (!ReadTrendFileIfAny(projectPath, bytes))
        return 0;
    RecordSpan found;
    // A chart that keeps its name would find its own record here, so the check is made only for a
    // changed name. Renaming "A" to "B" while "B" exists stops before anything is erased.
    if (name != oldName && FindNamed(bytes, name, found)) {
        CMsgBatch::AddText(TrendNameTakenText(name));
        return 0;
    }
    // This changes only the loaded bytes; the file is not touched until the append.
    if (!oldName.IsEmpty() && FindNamed(bytes, oldName, found))
        EraseRecordFromRun(bytes, found);
    try {
        return AppendRecordToRun(TrendFilePath(projectPath), bytes, image, length) ? 1 : 0;
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_TREND_FILE_NO_MEMORY);
        return 0;
    }
}
