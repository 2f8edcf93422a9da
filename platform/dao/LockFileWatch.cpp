#include "platform/dao/LockFileWatch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

namespace jet {

namespace {

// What a followed folder reports: a file made or moved into it, or the
// folder itself gone or moved (its path then names another folder or none).
constexpr uint32_t kMade = IN_CREATE | IN_MOVED_TO;
constexpr uint32_t kFolderGone = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
constexpr uint32_t kFollowed = kMade | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// What a followed lock file reports: a taker's mark, a write, its removal or
// a move. Its readers' opens and closes are not changes.
constexpr uint32_t kFileChanged = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kFileGone = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

std::string LockFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}

// File systems whose changes by any program of this machine are reported
// (a network file system's changes by other machines are not).
bool IsFollowedFileSystem(const std::string& folder)
{
    struct statfs fs {};
    if (statfs(folder.c_str(), &fs) != 0)
        return false;
    const auto kind = static_cast<unsigned long>(fs.f_type);
    const unsigned long locals[] = {TMPFS_MAGIC, RAMFS_MAGIC, EXT4_SUPER_MAGIC, XFS_SUPER_MAGIC, BTRFS_SUPER_MAGIC,
                                    F2FS_SUPER_MAGIC, OVERLAYFS_SUPER_MAGIC};
    for (const unsigned long local : locals)
        if (kind == local)
            return true;
    return false;
}

} // namespace

LockFileWatch& LockFileWatch::Instance()
{
    // Never destroyed: records may be written while the program ends.
    static LockFileWatch* const watch = new LockFileWatch;
    return *watch;
}

bool LockFileWatch::KnownFree(const std::string& path, long long byte)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_missing.empty() && m_free.empty())
        return false;
    Drain();
    if (m_missing.count(path) != 0)
        return true;
    const auto file = m_free.find(path);
    return file != m_free.end() && file->second.count(byte) != 0;
}

long long LockFileWatch::Follow(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_fd == -2)
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const std::string folder = LockFolderOf(path);
    if (m_fd < 0 || folder.empty())
        return -1;
    if (!m_watchOfFolder.count(folder)) {
        if (!IsFollowedFileSystem(folder))
            return -1;
        const int watch = inotify_add_watch(m_fd, folder.c_str(), kFollowed);
        if (watch < 0)
            return -1;
        // A folder reached by two paths is one watch: the first path keeps it.
        if (m_folderOfWatch.count(watch) && m_folderOfWatch[watch] != folder)
            return -1;
        m_watchOfFolder[folder] = watch;
        m_folderOfWatch[watch] = folder;
    }
    Drain();
    return m_made;
}

void LockFileWatch::NoteMissing(const std::string& path, long long mark)
{
    if (mark < 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Drain();
    // A file made meanwhile may be this one: it is looked for again next time.
    if (m_made == mark)
        m_missing.insert(path);
}

long long LockFileWatch::FollowOpened(const std::string& path, int fd, long long mark)
{
    if (mark < 0)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Through the open file: the path may name another file by now.
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    const int watch = inotify_add_watch(m_fd, opened.c_str(), kFileChanged);
    if (watch < 0)
        return -1;
    const auto known = m_fileOfWatch.find(watch);
    // A file reached by two paths is one watch: the first path keeps it.
    if (known != m_fileOfWatch.end() && known->second != path)
        return -1;
    const auto before = m_watchOfFile.find(path);
    if (before != m_watchOfFile.end() && before->second != watch)
        ForgetFile(before->second); // a file gone from that path
    m_watchOfFile[path] = watch;
    m_fileOfWatch[watch] = path;
    Drain();
    return m_made == mark ? mark : -1;
}

void LockFileWatch::NoteFree(const std::string& path, long long byte, long long mark)
{
    if (mark < 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Drain();
    // A change meanwhile may be a taker's: the byte is looked at again next time.
    if (m_made == mark && m_watchOfFile.count(path))
        m_free[path].insert(byte);
}

void LockFileWatch::Drain()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += ssize_t(sizeof event + event.len);
            ++m_made;
            if (event.mask & IN_Q_OVERFLOW) {
                m_missing.clear();
                m_free.clear();
                continue;
            }
            const auto file = m_fileOfWatch.find(event.wd);
            if (file != m_fileOfWatch.end()) {
                Changed(file->second);
                if (event.mask & kFileGone)
                    ForgetFile(event.wd);
                continue;
            }
            const auto folder = m_folderOfWatch.find(event.wd);
            if (folder == m_folderOfWatch.end())
                continue;
            if (event.mask & kFolderGone) {
                Forget(event.wd);
            } else if ((event.mask & kMade) && event.len > 0) {
                const std::string made = folder->second + "/" + std::string(name, strnlen(name, event.len));
                m_missing.erase(made);
                Changed(made); // moved over the file looked at
            }
        }
    }
}

void LockFileWatch::Forget(int watch)
{
    const std::string folder = m_folderOfWatch[watch];
    for (auto it = m_missing.begin(); it != m_missing.end();)
        it = LockFolderOf(*it) == folder ? m_missing.erase(it) : std::next(it);
    for (auto it = m_free.begin(); it != m_free.end();)
        it = LockFolderOf(it->first) == folder ? m_free.erase(it) : std::next(it);
    inotify_rm_watch(m_fd, watch); // fails harmlessly when the folder went
    m_watchOfFolder.erase(folder);
    m_folderOfWatch.erase(watch);
}

void LockFileWatch::ForgetFile(int watch)
{
    const auto file = m_fileOfWatch.find(watch);
    if (file == m_fileOfWatch.end())
        return;
    m_free.erase(file->second);
    const auto path = m_watchOfFile.find(file->second);
    if (path != m_watchOfFile.end() && path->second == watch)
        m_watchOfFile.erase(path);
    inotify_rm_watch(m_fd, watch); // fails harmlessly when the file went
    m_fileOfWatch.erase(file);
}

void LockFileWatch::Changed(const std::string& path) { m_free.erase(path); }

} // namespace jet
