#include "platform/core/PartialFile.h"

#include "platform/core/AppPaths.h"
#include "platform/core/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kPartialNameTries = 100;
constexpr int kPartialSuffixLength = 6;
constexpr mode_t kFileRights = 0777;
// Written bytes are handed to the disk this many at a time.
constexpr size_t kWritebackStep = size_t(1) << 19;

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

// A folder that takes no new file may still hold a target the user can write.
bool FolderRefusesNewFile(int error, const std::string& target)
{
    struct stat st;
    return (error == EACCES || error == EPERM) && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)
           && ::access(target.c_str(), W_OK) == 0;
}

// All `size` bytes of `from` written over `to` from its start; false, with
// `error` set, when not.
bool CopyBytes(int from, int to, off_t size, int& error)
{
    constexpr size_t kCopyChunk = 1 << 16;
    std::vector<char> buffer(kCopyChunk);
    for (off_t at = 0; at < size;) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(to, buffer.data() + done, size_t(n - done), at + done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                error = w < 0 ? errno : ENOSPC;
                return false;
            }
            done += w;
        }
        at += n;
    }
    return true;
}

// The whole `source` over `target` in place: the room is taken first, so a
// full disk leaves the target as it was.
bool WriteOver(const std::string& source, const std::string& target, int& error)
{
    const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    const int to = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat in{}, out{};
    bool written = from >= 0 && to >= 0 && ::fstat(from, &in) == 0 && ::fstat(to, &out) == 0;
    if (!written) {
        error = errno;
    } else if (const int room = ::posix_fallocate(to, 0, in.st_size); room != 0 && room != EOPNOTSUPP && room != EINVAL) {
        error = room;
        written = false;
        const int undone = ::ftruncate(to, out.st_size); // what the failed reservation added
        static_cast<void>(undone);
    } else {
        written = CopyBytes(from, to, in.st_size, error) && ::ftruncate(to, in.st_size) == 0 && ::fsync(to) == 0;
        if (!written && !error)
            error = errno;
    }
    if (to >= 0 && ::close(to) != 0 && written) {
        error = errno;
        written = false;
    }
    if (from >= 0)
        ::close(from);
    return written;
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
    m_written = m_handedOn = 0;
    m_target = target;
    if (!FollowLinkedTarget(m_target, m_error))
        return false;
    m_fd = MakeFileBeside(m_target, mode_t(newFileMode & kFileRights), m_partial, m_error);
    if (m_fd < 0 && FolderRefusesNewFile(m_error, m_target))
        return CreateElsewhere();
    if (m_fd < 0)
        return false;
    m_unfinished.Note(m_partial);
    return true;
}

bool CPartialFile::CreateElsewhere()
{
    const CString made = CreateTempFile("Qel", ".part");
    if (made.IsEmpty())
        return false; // the folder's refusal stays the reason
    m_partial = CFile::ToSystemPath(made);
    m_fd = ::open(m_partial.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        Discard();
        return false;
    }
    m_error = 0;
    m_inPlace = true;
    return true;
}

bool CPartialFile::CommitInPlace()
{
    if (m_error || !WriteOver(m_partial, m_target, m_error)) {
        Discard();
        return false;
    }
    Discard();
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
        m_written += size_t(n);
    }
    // The bytes go to the disk while more are made: the sync before the
    // rename then waits for the last of them only.
    if (m_written - m_handedOn >= kWritebackStep) {
        ::sync_file_range(m_fd, off_t(m_handedOn), off_t(m_written - m_handedOn), SYNC_FILE_RANGE_WRITE);
        m_handedOn = m_written;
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
    if (m_inPlace)
        return CommitInPlace();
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
    m_inPlace = false;
}
