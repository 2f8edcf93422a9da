#include "platform/dao/TableLockFile.h"

#include "platform/dao/HoldCount.h"
#include "platform/dao/LockFileWatch.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace jet {

namespace {

constexpr char kSuffix[] = "-lock";
// A program letting go of the file's last lock holds the whole file for a
// moment while it removes it; a taker meeting that tries again.
constexpr int kAttempts = 200;
constexpr auto kRetryPause = std::chrono::milliseconds(1);

std::string LockPath(const std::string& database) { return database + kSuffix; }

// The table's byte, placed by a hash of its name over a range so wide that two
// names of one database meet by chance practically never.
off_t ByteOf(const std::string& table)
{
    uint64_t h = 14695981039346656037ull; // FNV-1a
    for (const unsigned char ch : table) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return off_t(h >> 2) | 1;
}

struct flock LockRange(short type, off_t start, off_t length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    return fl;
}

// The lock that keeps `byte` from being taken for writing; F_UNLCK when none.
struct flock Blocking(int fd, off_t byte)
{
    struct flock fl = LockRange(F_WRLCK, byte, 1);
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        fl.l_type = F_UNLCK;
    return fl;
}

// The whole file held, by a program removing it.
bool IsRemoval(const struct flock& fl) { return fl.l_type != F_UNLCK && fl.l_start == 0 && fl.l_len == 0; }

bool SameFile(int fd, const std::string& path)
{
    struct stat opened {}, named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

} // namespace

TableLockFile::Outcome TableLockFile::Take(const std::string& database, const std::string& table,
                                           std::unique_ptr<TableLockFile>& lock)
{
    const std::string path = LockPath(database);
    const off_t byte = ByteOf(table);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return Outcome::NotPossible;
        struct flock fl = LockRange(F_WRLCK, byte, 1);
        if (fcntl(fd, F_OFD_SETLK, &fl) == 0) {
            // A file removed after it was opened holds nobody off: take the new one.
            if (SameFile(fd, path)) {
                // Marked after the lock: whoever remembers a byte free of this
                // file looks again (see LockFileWatch, HoldCount).
                if (futimens(fd, nullptr) != 0 || !HoldCount::Moved(path)) {
                    close(fd);
                    return Outcome::NotPossible;
                }
                lock.reset(new TableLockFile(fd, path));
                return Outcome::Held;
            }
            close(fd);
            continue;
        }
        const int error = errno;
        const bool removal = IsRemoval(Blocking(fd, byte));
        close(fd);
        if (error != EAGAIN && error != EACCES)
            return Outcome::NotPossible;
        if (!removal)
            return Outcome::HeldElsewhere;
        std::this_thread::sleep_for(kRetryPause);
    }
    return Outcome::HeldElsewhere;
}

bool TableLockFile::HeldElsewhere(const std::string& database, const std::string& table)
{
    // Asked by statements: the questions of the tables one piece of work
    // writes in turn are kept by the thread.
    constexpr size_t kKept = 8;
    thread_local std::vector<Question> kept;
    thread_local size_t next = 0;
    thread_local std::string path;
    path.assign(database).append(kSuffix);
    const long long byte = ByteOf(table);
    for (Question& question : kept)
        if (question.IsAbout(path, byte))
            return question.HeldElsewhere();
    if (kept.size() < kKept) {
        kept.emplace_back(database, table);
        return kept.back().HeldElsewhere();
    }
    Question& replaced = kept[next];
    next = (next + 1) % kKept;
    replaced = Question(database, table);
    return replaced.HeldElsewhere();
}

TableLockFile::Question::Question(const std::string& database, const std::string& table)
    : m_path(LockPath(database)), m_byte(ByteOf(table))
{
}

bool TableLockFile::Question::HeldElsewhere()
{
    // Where only this user's programs can hold the table, a free answer stays
    // while the hold count stays. Otherwise: without the file (nobody held a
    // table since the last one let go) the answer stays until a file is made
    // beside it; a free byte stays free until the file changes.
    if (KeptFree())
        return false;
    const HoldCount::Count* count = HoldCount::Followed();
    uint64_t now = count ? count->load(std::memory_order_acquire) : 0;
    if (!count && (count = HoldCount::Mine()))
        now = count->load(std::memory_order_acquire);
    // The count is read before the look: a hold taken after it moves it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    LockFileWatch& watch = LockFileWatch::Instance();
    // The file watch answers once the file itself was looked at here and
    // who can hold in it is known.
    if ((m_looked || !count) && watch.KnownFree(m_path, m_byte)) {
        m_count = now;
        return false;
    }
    const long long mark = watch.Follow(m_path);
    // Kept by the count only where the file watch follows the folder: on
    // another machine's file system holds are taken without a word.
    const auto keep = [&](int fd) {
        m_looked = true;
        m_keptBy = count && mark >= 0 && HoldCount::OnlyThisUserHolds(m_path, fd) ? count : nullptr;
        m_count = now;
    };
    const int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            watch.NoteMissing(m_path, mark);
            keep(-1);
        }
        return false;
    }
    const long long opened = watch.FollowOpened(m_path, fd, mark);
    const struct flock fl = Blocking(fd, off_t(m_byte));
    const bool held = fl.l_type != F_UNLCK && !IsRemoval(fl);
    if (!held) {
        watch.NoteFree(m_path, m_byte, opened);
        keep(fd);
    }
    close(fd);
    return held;
}

TableLockFile::~TableLockFile()
{
    // The whole file can be held only when nobody else holds a byte of it:
    // then it goes, while still held, so that no taker keeps the removed one.
    struct flock all = LockRange(F_WRLCK, 0, 0);
    if (fcntl(m_fd, F_OFD_SETLK, &all) == 0 && SameFile(m_fd, m_path))
        unlink(m_path.c_str());
    close(m_fd);
}

} // namespace jet
