#include "platform/core/AppPaths.h"

#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/UnfinishedFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kCompany = "Kestrin";
constexpr const char* kTempFilesPrefix = "TempFiles.";
constexpr const char* kTempFilesPattern = "TempFiles.XXXXXX";
constexpr int kTempFolderTries = 10;

struct PathState {
    std::mutex mutex;
    std::string programName; // UTF-8
    std::string tempFilesFolder; // UTF-8; empty until made
    int tempFilesLock = -1;      // held while the folder is this process's
    ~PathState() { RemoveOwnFolder(); }
    void RemoveOwnFolder()
    {
        if (tempFilesFolder.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(tempFilesFolder, ec);
        tempFilesFolder.clear();
        ::close(tempFilesLock);
        tempFilesLock = -1;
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

// The standard folder with every missing parent made owner-only: a new user
// may have no ~/.local yet.
bool MakeFolderWithParents(const std::string& folder)
{
    const std::filesystem::path path(folder);
    if (!path.is_absolute())
        return false;
    std::vector<std::string> parts;
    for (const std::filesystem::path& part : path.relative_path())
        if (!part.empty())
            parts.push_back(part.string());
    std::string made;
    return MakeOwnerOnlyFolders(std::string(), parts, made);
}

// A folder only this user can change: a real folder (no link), the user's
// own, writable by nobody else. Another user could swap anything below one
// that is not.
bool IsOwnPrivateFolder(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
           && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// "<base>/Kestrin/<program>", missing folders made owner-only; empty unless
// the base and both folders are private to this user.
std::string OwnFolderUnder(const std::string& base, const std::string& program)
{
    if (base.empty() || program.empty() || !IsOwnPrivateFolder(base))
        return std::string();
    std::string path = base;
    for (const std::string& part : {std::string(kCompany), program}) {
        path += '/' + part;
        if ((::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) || !IsOwnPrivateFolder(path))
            return std::string();
    }
    return path;
}

// Where the private temporary folders live: the cache folder, else (when it
// or a folder below it is shared, a link, or another user's) the runtime
// folder, else the cache folder in the home.
std::string PrivateFilesParentUtf8()
{
    const std::string program = ProgramNameUtf8();
    const std::string cache = StandardFolder(QStandardPaths::GenericCacheLocation);
    if (MakeFolderWithParents(cache)) {
        const std::string folder = OwnFolderUnder(cache, program);
        if (!folder.empty())
            return folder;
    }
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        const std::string folder = OwnFolderUnder(runtime, program);
        if (!folder.empty())
            return folder;
    }
    const std::string home = QDir::homePath().toStdString();
    const std::string homeCache = home + "/.cache";
    if (home.empty() || home[0] != '/' || (::mkdir(homeCache.c_str(), 0700) != 0 && errno != EEXIST))
        return std::string();
    return OwnFolderUnder(homeCache, program);
}

std::string UserFolderUtf8(QStandardPaths::StandardLocation location)
{
    const std::string base = StandardFolder(location);
    const std::string program = ProgramNameUtf8();
    std::string path;
    if (base.empty() || program.empty() || !MakeFolderWithParents(base))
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

namespace {

// The folder locked open (the lock lives as long as the descriptor, which no
// started program inherits); -1 when it cannot be, or it went meanwhile.
int LockFolder(const std::string& folder, int how)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat held;
    struct stat named;
    if (::flock(fd, how) != 0 || ::fstat(fd, &held) != 0 || ::lstat(folder.c_str(), &named) != 0
        || held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A new temporary-documents folder of this process, locked; empty when none
// can be made.
std::string MakeLockedTempFolder(const std::string& base, int& lock)
{
    for (int attempt = 0; attempt < kTempFolderTries; ++attempt) {
        std::string folder = base + "/" + kTempFilesPattern;
        if (!::mkdtemp(folder.data()))
            return std::string();
        // A start that sweeps stale folders may take a new one before it is
        // locked: then it is gone and another is made.
        lock = LockFolder(folder, LOCK_EX);
        if (lock >= 0)
            return folder;
    }
    return std::string();
}

} // namespace

CString TempFilesFolder()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (!State().tempFilesFolder.empty() && Exists(State().tempFilesFolder))
            return ToGbkPath(State().tempFilesFolder);
    }
    const std::string base = PrivateFilesParentUtf8();
    if (base.empty())
        return CString();
    // One folder per process, so two running programs never empty each other's.
    int folderLock = -1;
    const std::string folder = MakeLockedTempFolder(base, folderLock);
    if (folder.empty())
        return CString();
    std::lock_guard<std::mutex> lock(State().mutex);
    State().RemoveOwnFolder();
    State().tempFilesFolder = folder;
    State().tempFilesLock = folderLock;
    return ToGbkPath(folder);
}

void RemoveStaleTempFilesFolders()
{
    const std::string base = PrivateFilesParentUtf8();
    std::error_code ec;
    if (base.empty())
        return;
    std::vector<std::filesystem::path> found;
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(kTempFilesPrefix, 0) == 0)
            found.push_back(it->path());
    for (const auto& folder : found) {
        // A folder whose process still runs is locked; one left by a crash or
        // a kill is not. A link or a file of that name is no folder of ours.
        const int lock = LockFolder(folder.string(), LOCK_EX | LOCK_NB);
        if (lock < 0)
            continue;
        RemoveUnfinishedFilesNotedIn(folder.string());
        std::filesystem::remove_all(folder, ec);
        ::close(lock);
    }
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

namespace {

// A new empty owner-only file "<folder><prefix>XXXXXX<extension>" (`folder`
// with a trailing '/'); empty on failure.
CString CreateTempFileIn(const CString& folder, const char* prefix, const char* extension)
{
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

} // namespace

CString CreateTempFile(const char* prefix, const char* extension)
{
    return CreateTempFileIn(SystemTempFolder(), prefix, extension);
}

CString CreatePrivateTempFile(const char* prefix, const char* extension)
{
    const CString folder = TempFilesFolder();
    return folder.IsEmpty() ? CString() : CreateTempFileIn(folder + "/", prefix, extension);
}

void CreatePrivateFile(const char* path)
{
    const std::string name = CFile::ToSystemPath(path);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        CFileException::ThrowOsError(errno, path);
    ::close(fd);
}
