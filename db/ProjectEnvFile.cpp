/*
 * Locates, deletes and reads the small file that holds a project's last user. GetEnvFilePath
 * derives the path from the project's file title alone, so deleting and reading agree on it, and
 * two projects with the same title in different folders share one file. An empty path means there
 * is nothing to work on, and both operations stop there.
 */
#include "db/ProjectEnvFile.h"

#include "db/ProjectSidePath.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"

#include <cstring>

namespace {

constexpr UINT IDS_ENV_FOLDER = 589;   // "ddpEnviron"
constexpr UINT IDS_PMT_EXTENSION = 533; // ".pmt"
constexpr UINT IDS_ENV_EXTENSION = 526; // ".env"
constexpr UINT IDS_ENV_HEADER = 681;     // "----------env file header----------"
constexpr UINT IDS_ENV_VERSION = 682;    // "0001.0000"

void RemoveQuietly(const CString& path)
{
    // CFile::Remove reports failure by throwing; swallowing that lets the second deletion run when
    // the first file is absent.
    try {
        CFile::Remove(path);
    } catch (CFileException* e) {
        e->Delete();
    }
}

} // namespace

CString GetEnvFilePath(const CString& projectPath)
{
    // The empty extension leaves just the title: "C:\work\stock.ddp" becomes "stock".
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

CString EnvFileHeaderText() { return LoadStringById(IDS_ENV_HEADER); }

CString EnvFileVersionText() { return LoadStringById(IDS_ENV_VERSION); }

CString ReadLastEnvUser(const CString& projectPath)
{
    const CString path = GetEnvFilePath(projectPath);
    if (path.IsEmpty())
        return CString();
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead))
            return CString();
        CArchive ar(&file, CArchive::load);
        char header[kEnvHeaderBytes];
        const CString expected = EnvFileHeaderText();
        // The length test must stand before memcmp, which would otherwise read past a shorter
        // header text.
        if (ar.Read(header, kEnvHeaderBytes) != UINT(kEnvHeaderBytes) || expected.GetLength() != kEnvHeaderBytes
            || std::memcmp(header, expected.GetString(), kEnvHeaderBytes) != 0)
            return CString();
        CString version, user;
        ar >> version;
        if (version != EnvFileVersionText())
            return CString();
        ar >> user;
        return user;
    } catch (CException* e) {
        // A damaged or cut-off archive throws while loading and counts as no recorded user.
        e->Delete();
        return CString();
    }
}
