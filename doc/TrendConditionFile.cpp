#include "doc/TrendConditionFile.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectSidePath.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MemFile.h"
#include "platform/core/StringTable.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr UINT IDS_TREND_EXTENSION = 525; // ".tnd"
constexpr UINT IDS_OUT_OF_MEMORY = 235;

// Reads the record head; TRUE with the condition when the name matches.
BOOL ConditionOfRecord(BYTE* image, UINT length, const CString& name, CString& condition)
{
    CMemFile file(image, length, 0);
    CArchive ar(&file, CArchive::load);
    int rights = 0;
    CString recordName, tip;
    ar >> rights >> recordName;
    if (recordName != name)
        return FALSE;
    ar >> tip >> condition;
    return TRUE;
}

} // namespace

CString ReadTrendConditionText(const CString& projectPath, const CString& name)
{
    const CString path = ProjectSidePath(projectPath, LoadStringById(IDS_TREND_EXTENSION));
    std::vector<BYTE> bytes;
    try {
        CFile file(path, CFile::modeRead);
        bytes.resize(size_t(file.GetLength()));
        if (!bytes.empty() && file.Read(bytes.data(), UINT(bytes.size())) != bytes.size())
            AfxThrowFileException(CFileException::endOfFile, -1, path);
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
        return CString();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        return CString();
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        return CString();
    }
    for (size_t at = 0; at + 4 <= bytes.size();) {
        int length = 0;
        std::memcpy(&length, bytes.data() + at, 4);
        if (length < 0 || size_t(length) > bytes.size() - at - 4)
            break;
        CString condition;
        try {
            if (ConditionOfRecord(bytes.data() + at + 4, UINT(length), name, condition))
                return condition;
        } catch (CException* e) {
            e->Delete();
            break;
        }
        at += 4 + size_t(length);
    }
    return CString();
}
