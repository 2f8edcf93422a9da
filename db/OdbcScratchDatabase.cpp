/*
 * Makes a private copy of an empty database file and links tables of an ODBC source into it. One
 * way opens the empty copy on the project database first and leaves the linking to LinkOdbcTables,
 * which takes the table names from the project's design. The other links a given list while the
 * copy is still private and opens it on the project database afterwards. The first way reports
 * most failures through the message batch, the second throws them. In both, the copy is marked on
 * the project database, whose Close deletes it.
 */
#include "db/OdbcScratchDatabase.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/ProjectDesignSource.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"

#include <cstdio>
#include <vector>

namespace {

constexpr char kScratchName[] = "ODBCSYSDB.mdb";
constexpr char kScratchPrefix[] = "QelOdbc";
constexpr char kScratchLocale[] = ";LANGID=0x0409;CP=1252;COUNTRY=0";
constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_NO_SCRATCH_FILE = 623;
constexpr UINT IDS_PROJECT_UNREADABLE = 604;
constexpr UINT IDS_LINK_FAILED = 627;
constexpr UINT IDS_UNKNOWN_EXCEPTION = 154;

// The empty scratch database: beside the program when shipped there, else
// made once in the user data folder.
CString ScratchTemplate()
{
    CString path = FindProgramFile(kScratchName);
    if (!path.IsEmpty())
        return path;
    path = UserDataPath(kScratchName);
    if (path.IsEmpty())
        return path;
    // Creating fails when the file is there already, which is the usual case after the first run.
    // The path is returned either way, and ReadWhole then decides whether it can be used.
    try {
        CDaoDatabase db;
        db.Create(path, kScratchLocale);
        db.Close();
    } catch (CDaoException* e) {
        e->Delete(); // made already
    }
    return path;
}

// Reads the file in one call, and a short read counts as failure. An empty file counts as whole
// and skips the read.
BOOL ReadWhole(const CString& path, std::vector<BYTE>& bytes)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    bytes.resize(size_t(file.GetLength()));
    const bool whole = bytes.empty() || file.Read(bytes.data(), UINT(bytes.size())) == bytes.size();
    file.Close();
    return whole;
}

// The file must exist, as modeWrite without modeCreate makes none. A failed write throws, and
// MakeOdbcScratchCopy catches that.
BOOL WriteWhole(const CString& path, const std::vector<BYTE>& bytes)
{
    CFile file;
    if (!file.Open(path, CFile::modeWrite))
        return FALSE;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.Close();
    return TRUE;
}

} // namespace

// The template is read before a temporary file is made, so a missing template leaves nothing to
// clean up.
CString MakeOdbcScratchCopy()
{
    const CString source = ScratchTemplate();
    std::vector<BYTE> bytes;
    if (source.IsEmpty() || !ReadWhole(source, bytes))
        return CString();
    const CString copy = CreateTempFile(kScratchPrefix);
    if (copy.IsEmpty()) {
        CMsgBatch::AddStringId(IDS_NO_SCRATCH_FILE);
        return CString();
    }
    try {
        if (WriteWhole(copy, bytes))
            return copy;
    } catch (CFileException* e) {
        e->Delete();
    }
    // Reached when the write was refused or broke off: a partial copy must not stay behind.
    std::remove(CFile::ToSystemPath(copy).c_str());
    return CString();
}

BOOL OpenOdbcScratchDatabase(CProjectDatabase& database, const CString& /*connect*/, BOOL dontOpen, BOOL exclusive)
{
    CString copy;
    try {
        copy = MakeOdbcScratchCopy();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        return FALSE;
    }
    if (copy.IsEmpty())
        return FALSE;
    // Close deletes the earlier copy only while its path is still recorded, so it must run before
    // the new path is marked.
    database.Close(); // an earlier copy goes first
    database.MarkTemporaryCopy(copy);
    return database.OpenWithPassword(copy, CString(), CString(), dontOpen, exclusive);
}

// Stops at the first table that fails; links appended before it stay in the database. The order of
// the handlers matters, as CException would also catch the two types before it.
BOOL LinkOdbcTables(CProjectDatabase& database, const CString& projectPath, const CString& connect)
{
    if (connect.IsEmpty() || connect.Left(4) != "ODBC")
        return TRUE;
    ProjectDesign design;
    IProjectDesignSource* source = GetProjectDesignSource();
    if (!source || !source->ReadDesign(projectPath, design)) {
        CMsgBatch::AddStringId(IDS_PROJECT_UNREADABLE);
        return FALSE;
    }
    try {
        for (const ProjectTableDesign& table : design.tables) {
            CDaoTableDef link(&database.GetDaoDatabase());
            // The first name is the link's and the third the source's table; Append is what stores
            // the link in the database.
            link.Create(table.name, 0, table.name, connect);
            link.Append();
            link.Close();
        }
        return TRUE;
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        CMsgBatch::AddDetail(LoadStringById(IDS_LINK_FAILED));
        e->Delete();
    } catch (CMemoryException* e) {
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
        e->Delete();
    } catch (CException* e) {
        CMsgBatch::AddStringId(IDS_UNKNOWN_EXCEPTION);
        e->Delete();
    }
    return FALSE;
}

void OpenOdbcScratchDatabase(CProjectDatabase& database, const CString& connect, const std::vector<CString>& tables)
{
    const CString path = MakeOdbcScratchCopy();
    if (path.IsEmpty())
        AfxThrowFileException(CFileException::accessDenied, -1, kScratchPrefix);
    try {
        CDaoDatabase scratch;
        scratch.Open(path);
        // A table the source lacks stays unlinked, so that the check names it;
        // when none links, the source itself failed.
        CDaoException* firstError = nullptr;
        // With three tables of which one fails, linked is 2, the error is dropped and the copy is
        // opened. When all three fail it is 0 and the first error is thrown. An empty list gives
        // an empty copy and no error.
        size_t linked = 0;
        for (const CString& table : tables) {
            try {
                CDaoTableDef link(&scratch);
                link.Create(table, 0, table, connect);
                link.Append();
                ++linked;
            } catch (CDaoException* e) {
                // The handler owns each caught exception: the first is kept for the decision after
                // the loop, later ones are deleted at once.
                if (firstError)
                    e->Delete();
                else
                    firstError = e;
            }
        }
        if (firstError && linked == 0)
            throw firstError;
        if (firstError)
            firstError->Delete();
    } catch (CException*) {
        // The scratch object was destroyed on leaving the try block, which closes the file before
        // it is removed.
        std::remove(CFile::ToSystemPath(path).c_str());
        throw;
    }
    database.MarkTemporaryCopy(path);
    database.OpenWithPassword(path, CString(), CString(), FALSE, FALSE);
}
