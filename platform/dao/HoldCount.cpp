#include "platform/dao/HoldCount.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jet {

namespace {

using Count = HoldCount::Count;
static_assert(Count::is_always_lock_free, "a count shared between programs must not need a lock");

constexpr char kNamePrefix[] = "/orvane-table-holds-";
constexpr mode_t kOthersWrite = S_IWGRP | S_IWOTH;

// Never: no program of the user can follow that count either (no shared
// memory on this machine, or its name taken by another user).
enum class Reach { Mapped, Never, NotNow };

Reach Map(uid_t uid, bool make, Count*& count)
{
    const std::string name = kNamePrefix + std::to_string(uid);
    const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC | (make ? O_CREAT : 0), S_IRUSR | S_IWUSR);
    if (fd < 0)
        return errno == EACCES || errno == ENOENT || errno == ENOSYS ? Reach::Never : Reach::NotNow;
    Reach reach = Reach::NotNow;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        // stays NotNow
    } else if (!S_ISREG(st.st_mode) || st.st_uid != uid || (st.st_mode & 077) != 0 || st.st_nlink != 1) {
        reach = Reach::Never; // another user's, made first to mislead, open to others, or another file's name
    } else if (st.st_size >= off_t(sizeof(Count)) || ftruncate(fd, sizeof(Count)) == 0) {
        void* at = mmap(nullptr, sizeof(Count), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (at != MAP_FAILED) {
            count = static_cast<Count*>(at);
            reach = Reach::Mapped;
        }
    }
    close(fd);
    return reach;
}

std::mutex g_mineMutex;
std::atomic<Count*> g_mine{nullptr};
bool g_mineNever = false;

Reach ReachMine(Count*& count)
{
    if ((count = g_mine.load(std::memory_order_acquire)))
        return Reach::Mapped;
    std::lock_guard<std::mutex> lock(g_mineMutex);
    if ((count = g_mine.load(std::memory_order_acquire)))
        return Reach::Mapped;
    if (g_mineNever)
        return Reach::Never;
    const Reach reach = Map(geteuid(), true, count);
    if (reach == Reach::Mapped)
        g_mine.store(count, std::memory_order_release);
    g_mineNever = reach == Reach::Never;
    return reach;
}

std::string FolderOf(const std::string& path)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Nobody but this user and the administrator can change it; in a sticky
// folder others can add entries but not move this user's.
bool OnlyOwnWrites(const struct stat& st, uid_t me, bool stickyWill)
{
    return (st.st_uid == me || st.st_uid == 0) &&
           ((st.st_mode & kOthersWrite) == 0 || (stickyWill && (st.st_mode & S_ISVTX) != 0));
}

} // namespace

const HoldCount::Count* HoldCount::Mine()
{
    Count* count = nullptr;
    return ReachMine(count) == Reach::Mapped ? count : nullptr;
}

const HoldCount::Count* HoldCount::Followed() { return g_mine.load(std::memory_order_acquire); }

bool HoldCount::Moved(const std::string& lockPath)
{
    Count* mine = nullptr;
    const Reach reach = ReachMine(mine);
    if (reach == Reach::NotNow)
        return false;
    if (mine)
        mine->fetch_add(1);
    if (geteuid() != 0)
        return true;
    // The administrator's hold in a user's folder is one that user's
    // programs must see too.
    struct stat folder {};
    if (stat(FolderOf(lockPath).c_str(), &folder) != 0)
        return false;
    if (folder.st_uid == 0)
        return true;
    Count* theirs = nullptr;
    const Reach their = Map(folder.st_uid, false, theirs);
    if (their == Reach::Mapped) {
        theirs->fetch_add(1);
        munmap(theirs, sizeof(Count));
    }
    return their != Reach::NotNow;
}

bool HoldCount::OnlyThisUserHolds(const std::string& lockPath, int fd)
{
    const uid_t me = geteuid();
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !OnlyOwnWrites(st, me, false)))
        return false;
    const std::unique_ptr<char, decltype(&std::free)> real(
        realpath(FolderOf(lockPath).c_str(), nullptr), &std::free);
    if (!real)
        return false;
    // Its folder: nobody else makes a lock file in it.
    std::filesystem::path folder(real.get());
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != me || (st.st_mode & kOthersWrite) != 0)
        return false;
    // The folders above: nobody else puts another folder in its place.
    while (folder.has_relative_path()) {
        folder = folder.parent_path();
        if (stat(folder.c_str(), &st) != 0 || !OnlyOwnWrites(st, me, true))
            return false;
    }
    return true;
}

} // namespace jet
