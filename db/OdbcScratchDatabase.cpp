#include "db/OdbcScratchDatabase.h"

#include "db/ProjectDatabase.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTableDef.h"

#include <cstdio>

#include <sys/stat.h>

namespace {

constexpr char kScratchPrefix[] = "QelOdbc";
constexpr int kMaxScratchFiles = 10000;

// A name not yet taken in the process's own temporary folder.
CString NewScratchPath()
{
    const CString folder = TempFilesFolder();
    if (folder.IsEmpty())
        AfxThrowFileException(CFileException::accessDenied, -1, kScratchPrefix);
    for (int n = 0; n < kMaxScratchFiles; ++n) {
        CString name;
        name.Format("%s/%s%d.tmp", folder.GetString(), kScratchPrefix, n);
        struct stat st;
        if (::stat(CFile::ToSystemPath(name).c_str(), &st) != 0)
            return name;
    }
    AfxThrowFileException(CFileException::tooManyOpenFiles, -1, kScratchPrefix);
}

} // namespace

void OpenOdbcScratchDatabase(CProjectDatabase& database, const CString& connect, const std::vector<CString>& tables)
{
    const CString path = NewScratchPath();
    try {
        CDaoDatabase scratch;
        scratch.Create(path);
        // A table the source lacks stays unlinked, so that the check names it;
        // when none links, the source itself failed.
        CDaoException* firstError = nullptr;
        size_t linked = 0;
        for (const CString& table : tables) {
            try {
                CDaoTableDef link(&scratch);
                link.Create(table, 0, table, connect);
                link.Append();
                ++linked;
            } catch (CDaoException* e) {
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
        std::remove(CFile::ToSystemPath(path).c_str());
        throw;
    }
    database.MarkTemporaryCopy(path);
    database.OpenWithPassword(path, CString(), CString(), FALSE, FALSE);
}
