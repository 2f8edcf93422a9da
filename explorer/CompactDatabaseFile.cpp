#include "explorer/CompactDatabaseFile.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectSidePath.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoWorkspace.h"

#include <sys/stat.h>

namespace {

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr int kMaxCopyNumber = 999;

BOOL FileExists(const CString& path)
{
    struct stat st;
    return ::stat(CFile::ToSystemPath(path).c_str(), &st) == 0;
}

// A path whose file name has no extension means the ".mdb" file.
CString DatabaseFilePath(const CString& path)
{
    return ProjectSidePath(path, CString()) == path ? path + ".mdb" : path;
}

} // namespace

CString CompactedCopyPath(const CString& database)
{
    const CString base = ProjectSidePath(DatabaseFilePath(database), CString());
    for (int n = 0; n <= kMaxCopyNumber; ++n) {
        CString copy;
        copy.Format("%d.cmp", n);
        copy = base + copy;
        if (!FileExists(copy))
            return copy;
    }
    return base;
}

BOOL CompactDatabaseFile(const CString& database, const CString& password)
{
    const CString path = DatabaseFilePath(database);
    const CString copy = CompactedCopyPath(path);
    const CString backup = ProjectSidePath(path, ".bak");
    const CString connect = password.IsEmpty() ? CString() : ";pwd=" + password;
    BOOL moved = FALSE;
    try {
        CDaoWorkspace::CompactDatabase(path, copy, dbLangGeneral, 0, connect);
        if (FileExists(backup))
            CFile::Remove(backup);
        CFile::Rename(path, backup);
        moved = TRUE;
        CFile::Rename(copy, path);
        return TRUE;
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    }
    // The database keeps its own name; the compacted copy stays for the user.
    if (moved) {
        try {
            CFile::Rename(backup, path);
        } catch (CFileException* e) {
            CMsgBatch::AddText(GetFileExceptionText(e));
            e->Delete();
        }
    }
    return FALSE;
}
