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

bool LockFileWatch::KnownMissing(const std::string& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_missing.empty())
        return false;
    Drain();
    return m_missing.count(path) != 0;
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
                continue;
            }
            const auto folder = m_folderOfWatch.find(event.wd);
            if (folder == m_folderOfWatch.end())
                continue;
            if (event.mask & kFolderGone)
                Forget(event.wd);
            else if ((event.mask & kMade) && event.len > 0)
                m_missing.erase(folder->second + "/" + std::string(name, strnlen(name, event.len)));
        }
    }
}

void LockFileWatch::Forget(int watch)
{
    const std::string folder = m_folderOfWatch[watch];
    for (auto it = m_missing.begin(); it != m_missing.end();)
        it = LockFolderOf(*it) == folder ? m_missing.erase(it) : std::next(it);
    inotify_rm_watch(m_fd, watch); // fails harmlessly when the folder went
    m_watchOfFolder.erase(folder);
    m_folderOfWatch.erase(watch);
}

} // namespace jet
