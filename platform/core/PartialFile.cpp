#include "platform/core/PartialFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

namespace {

constexpr int kPartialNameTries = 100;
constexpr int kPartialSuffixLength = 6;
constexpr mode_t kFileRights = 0777;

// The file a link at `target` leads to, which is replaced so that the link
// stays; false, with `error` set, for a link that leads nowhere.
bool FollowLinkedTarget(std::string& target, int& error)
{
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return true;
    char* resolved = ::realpath(target.c_str(), nullptr);
    if (!resolved) {
        error = errno;
        return false;
    }
    target = resolved;
    std::free(resolved);
    return true;
}

// A new empty file beside `target`, made exclusively and open for writing:
// owner-only while an existing target is replaced (it takes that file's mode
// once whole), else with `newMode` less the umask; -1, with `error` set,
// when none can be made.
int MakeFileBeside(const std::string& target, mode_t newMode, std::string& made, int& error)
{
    struct stat st;
    const mode_t mode = ::stat(target.c_str(), &st) == 0 ? 0600 : newMode;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device random;
    for (int attempt = 0; attempt < kPartialNameTries; ++attempt) {
        std::string candidate = folder + "." + name + ".";
        for (int i = 0; i < kPartialSuffixLength; ++i)
            candidate += kLetters[random() % (sizeof kLetters - 1)];
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            made = candidate;
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    error = errno;
    return -1;
}

// The file's bytes reach the disk before it takes the target's name, with
// the mode of the file it replaces, if any.
bool SyncFile(const std::string& path, const std::string& target, int& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    struct stat st;
    bool synced = !(::stat(target.c_str(), &st) == 0 && ::fchmod(fd, st.st_mode & kFileRights) != 0)
                  && ::fsync(fd) == 0;
    if (!synced)
        error = errno;
    if (::close(fd) != 0 && synced) {
        error = errno;
        synced = false;
    }
    return synced;
}

} // namespace

CPartialFile::~CPartialFile()
{
    Discard();
}

bool CPartialFile::Create(const std::string& target, unsigned newFileMode)
{
    Discard();
    m_error = 0;
    m_target = target;
    if (!FollowLinkedTarget(m_target, m_error))
        return false;
    m_fd = MakeFileBeside(m_target, mode_t(newFileMode & kFileRights), m_partial, m_error);
    if (m_fd < 0)
        return false;
    m_unfinished.Note(m_partial);
    return true;
}

bool CPartialFile::Write(const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = m_fd < 0 ? -1 : ::write(m_fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = m_fd < 0 ? EBADF : n < 0 ? errno : ENOSPC;
            return false;
        }
        at += n;
        size -= size_t(n);
    }
    return true;
}

void CPartialFile::CloseFile()
{
    if (m_fd >= 0 && ::close(m_fd) != 0 && !m_error)
        m_error = errno;
    m_fd = -1;
}

bool CPartialFile::Commit()
{
    if (m_partial.empty())
        return false;
    CloseFile();
    if (m_error || !SyncFile(m_partial, m_target, m_error) || ::rename(m_partial.c_str(), m_target.c_str()) != 0) {
        if (!m_error)
            m_error = errno;
        Discard();
        return false;
    }
    m_partial.clear();
    m_unfinished.Forget();
    return true;
}

void CPartialFile::Discard()
{
    CloseFile();
    if (!m_partial.empty())
        ::unlink(m_partial.c_str());
    m_partial.clear();
    m_unfinished.Forget();
}
