#include "db/ProjectEnvFile.h"

#include "db/ProjectSidePath.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"

namespace {

constexpr UINT IDS_ENV_FOLDER = 589;   // "ddpEnviron"
constexpr UINT IDS_PMT_EXTENSION = 533; // ".pmt"
constexpr UINT IDS_ENV_EXTENSION = 526; // ".env"

void RemoveQuietly(const CString& path)
{
    try {
        CFile::Remove(path);
    } catch (CFileException* e) {
        e->Delete();
    }
}

} // namespace

CString GetEnvFilePath(const CString& projectPath)
{
    const CString title = ProjectSidePath(CFile::NameOfPath(projectPath), CString());
    if (title.IsEmpty())
        return CString();
    return UserDataPath(LoadStringById(IDS_ENV_FOLDER) + "/" + title + LoadStringById(IDS_ENV_EXTENSION));
}

void RemoveProjectEnvFiles(const CString& projectPath)
{
    const CString envPath = GetEnvFilePath(projectPath);
    if (envPath.IsEmpty())
        return;
    RemoveQuietly(ProjectSidePath(envPath, LoadStringById(IDS_PMT_EXTENSION)));
    RemoveQuietly(ProjectSidePath(envPath, LoadStringById(IDS_ENV_EXTENSION)));
}
