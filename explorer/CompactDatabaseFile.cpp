/*
 * Compacts a database into a numbered side file, then swaps the two by renaming, so the original
 * keeps its name until the compacted copy is complete. CompactDatabaseFile settles the path and
 * the copy's name and hands both to ReplaceWithCompacted. A caught error leaves its text in
 * CMsgBatch and ends in FALSE.
 */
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
    // For shop.mdb the base is shop, so shop0.cmp is tried first, and shop1.cmp if that exists.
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

BOOL ReplaceWithCompacted(const CString& database, const CString& copy, const CString& backup)
{
    // Tells the recovery below whether the original already bears the backup name; if not, there
    // is nothing to rename back.
    BOOL moved = FALSE;
    try {
        if (FileExists(backup))
            CFile::Remove(backup);
        CFile::Rename(database, backup);
        moved = TRUE;
        CFile::Rename(copy, database);
        return TRUE;
    } catch (CFileException* e) {
        CMsgBatch::AddText(GetFileExceptionText(e));
        e->Delete();
    }
    // The database keeps its own name; the compacted copy stays for the user.
    if (moved) {
        // Renaming back can throw as well, so it has its own handler and its text joins the first
        // one in the batch.
        try {
            CFile::Rename(backup, database);
        } catch (CFileException* e) {
            CMsgBatch::AddText(GetFileExceptionText(e));
            e->Delete();
        }
    }
    return FALSE;
}

BOOL CompactDatabaseFile(const CString& database, const CString& password)
{
    const CString path = DatabaseFilePath(database);
    const CString copy = CompactedCopyPath(path);
    // Without a password the connect string stays empty instead of carrying an empty pwd entry.
    const CString connect = password.IsEmpty() ? CString() : ";pwd=" + password;
    try {
        CDaoWorkspace::CompactDatabase(path, copy, dbLangGeneral, 0, connect);
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        return FALSE;
    }
    return ReplaceWithCompacted(path, copy, ProjectSidePath(path, ".bak"));
}
