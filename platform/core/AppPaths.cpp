#include "platform/core/AppPaths.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kCompany = "Kestrin";

struct PathState {
    std::mutex mutex;
    std::string programName; // UTF-8
    std::string tempFilesFolder; // UTF-8; empty until made
    ~PathState() { RemoveOwnFolder(); }
    void RemoveOwnFolder()
    {
        if (tempFilesFolder.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(tempFilesFolder, ec);
        tempFilesFolder.clear();
    }
};

PathState& State()
{
    static PathState state;
    return state;
}

// GBK for the callers; a path that GBK cannot hold is unusable to them.
CString ToGbkPath(const std::string& utf8)
{
    bool lossy = false;
    CString path = CString::FromUtf8(utf8, &lossy);
    return lossy ? CString() : path;
}

std::string ExecutablePath()
{
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string ProgramNameUtf8()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    if (!State().programName.empty())
        return State().programName;
    if (QCoreApplication::instance() && !QCoreApplication::applicationName().isEmpty())
        return QCoreApplication::applicationName().toStdString();
    return std::filesystem::path(ExecutablePath()).filename().string();
}

// Every missing folder of `path` below `base` is made owner-only.
bool MakeOwnerOnlyFolders(const std::string& base, const std::vector<std::string>& parts, std::string& path)
{
    path = base;
    for (const std::string& part : parts) {
        path += '/';
        path += part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat st;
        if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return false;
    }
    return true;
}

std::string StandardFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location).toStdString();
}

std::string UserFolderUtf8(QStandardPaths::StandardLocation location)
{
    const std::string base = StandardFolder(location);
    const std::string program = ProgramNameUtf8();
    std::string path;
    if (base.empty() || program.empty() || (::mkdir(base.c_str(), 0700) != 0 && errno != EEXIST))
        return std::string();
    return MakeOwnerOnlyFolders(base, {kCompany, program}, path) ? path : std::string();
}

// The components of a relative name, '\\' or '/' separated; false when it is
// empty, absolute or climbs out with "..".
bool SplitRelative(const char* relative, std::vector<std::string>& parts)
{
    parts.clear();
    const std::string utf8 = CString(relative).ToUtf8();
    if (utf8.empty() || utf8[0] == '/' || utf8[0] == '\\')
        return false;
    std::string part;
    for (size_t i = 0; i <= utf8.size(); ++i) {
        if (i < utf8.size() && utf8[i] != '/' && utf8[i] != '\\') {
            part += utf8[i];
            continue;
        }
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
    }
    return !parts.empty();
}

std::string Join(std::string path, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts)
        path += '/' + part;
    return path;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

void SetProgramName(const char* name)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().programName = CString(name).ToUtf8();
}

CString ProgramName()
{
    return ToGbkPath(ProgramNameUtf8());
}

CString ProgramFolder()
{
    return ToGbkPath(std::filesystem::path(ExecutablePath()).parent_path().string());
}

CString UserDataFolder()
{
    return ToGbkPath(UserFolderUtf8(QStandardPaths::GenericDataLocation));
}

CString FindProgramFile(const char* relative)
{
    std::vector<std::string> parts;
    if (!SplitRelative(relative, parts))
        return CString();
    const std::string besideProgram = Join(std::filesystem::path(ExecutablePath()).parent_path().string(), parts);
    if (Exists(besideProgram))
        return ToGbkPath(besideProgram);
    const std::string userData = UserFolderUtf8(QStandardPaths::GenericDataLocation);
    if (!userData.empty() && Exists(Join(userData, parts)))
        return ToGbkPath(Join(userData, parts));
    return CString();
}

CString UserDataPath(const char* relative)
{
    std::vector<std::string> parts;
    if (!SplitRelative(relative, parts))
        return CString();
    const std::string base = UserFolderUtf8(QStandardPaths::GenericDataLocation);
    std::string folder;
    const std::vector<std::string> parents(parts.begin(), parts.end() - 1);
    if (base.empty() || !MakeOwnerOnlyFolders(base, parents, folder))
        return CString();
    return ToGbkPath(folder + '/' + parts.back());
}

CString TempFilesFolder()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (!State().tempFilesFolder.empty() && Exists(State().tempFilesFolder))
            return ToGbkPath(State().tempFilesFolder);
    }
    const std::string base = UserFolderUtf8(QStandardPaths::GenericCacheLocation);
    if (base.empty())
        return CString();
    // One folder per process, so two running programs never empty each other's.
    std::string pattern = base + "/TempFiles.XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return CString();
    std::lock_guard<std::mutex> lock(State().mutex);
    State().RemoveOwnFolder();
    State().tempFilesFolder = pattern;
    return ToGbkPath(pattern);
}

void RemoveTempFilesFolder()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().RemoveOwnFolder();
}

CString SystemTempFolder()
{
    const std::string path = QDir::tempPath().toStdString();
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return CString();
    return ToGbkPath(path.back() == '/' ? path : path + '/');
}

CString CreateTempFile(const char* prefix, const char* extension)
{
    const CString folder = SystemTempFolder();
    const std::string name = prefix && *prefix ? CString(prefix).ToUtf8() : std::string("Qel");
    const std::string suffix = extension && *extension ? CString(extension).ToUtf8() : std::string(".tmp");
    if (folder.IsEmpty() || name.find('/') != std::string::npos || suffix.find('/') != std::string::npos)
        return CString();
    std::string pattern = folder.ToUtf8() + name + "XXXXXX" + suffix;
    const int fd = ::mkstemps(pattern.data(), int(suffix.size()));
    if (fd < 0)
        return CString();
    ::close(fd);
    CString path = ToGbkPath(pattern);
    if (path.IsEmpty())
        ::unlink(pattern.c_str());
    return path;
}

void CreatePrivateFile(const char* path)
{
    const std::string name = CFile::ToSystemPath(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        CFileException::ThrowOsError(errno, path);
    ::close(fd);
}
