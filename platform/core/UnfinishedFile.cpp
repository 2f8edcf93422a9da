#include "platform/core/UnfinishedFile.h"

#include "platform/core/AppPaths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kMarkerPrefix[] = "Unfinished.";
constexpr char kMarkerPattern[] = "Unfinished.XXXXXX";
constexpr const char* kDatabaseJournals[] = {"-wal", "-shm", "-journal"};

bool WriteAll(int fd, const std::string& text)
{
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        left -= size_t(n);
    }
    return true;
}

// Whether a running process has the file (device, inode) open; true when
// that cannot be told.
bool IsOpenAnywhere(dev_t device, ino_t inode)
{
    std::error_code ec;
    std::filesystem::directory_iterator processes("/proc", ec);
    if (ec)
        return true;
    for (const auto& process : processes) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code gone; // a process may end meanwhile, or be another user's
        for (std::filesystem::directory_iterator fd(process.path() / "fd", gone), end; !gone && fd != end;
             fd.increment(gone)) {
            struct stat st;
            if (::stat(fd->path().c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
                return true;
        }
    }
    return false;
}

// Removes `path` while it is a regular file, the very one noted when its
// inode was (`inode` 0: noted before it was made), and no running process
// has it open; true when it went.
bool RemoveIfStillNoted(const std::string& path, dev_t device, ino_t inode)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)
        || (inode != 0 && (st.st_dev != device || st.st_ino != inode)) || IsOpenAnywhere(st.st_dev, st.st_ino))
        return false;
    return ::unlink(path.c_str()) == 0;
}

void RemoveRegularFile(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(path.c_str());
}

// A marker: "<device> <inode> <journals>" on its first line, the path after.
void RemoveNotedFile(const std::filesystem::path& marker)
{
    std::ifstream in(marker, std::ios::binary);
    std::string head;
    if (!std::getline(in, head))
        return;
    const std::string path((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(head);
    unsigned long long device = 0;
    unsigned long long inode = 0;
    int journals = 0;
    if (!(fields >> device >> inode >> journals) || path.empty() || path[0] != '/')
        return;
    if (!RemoveIfStillNoted(path, dev_t(device), ino_t(inode)) || !journals)
        return;
    for (const char* journal : kDatabaseJournals)
        RemoveRegularFile(path + journal);
}

} // namespace

CUnfinishedFile::~CUnfinishedFile()
{
    Forget();
}

bool CUnfinishedFile::Note(const std::string& path, bool databaseJournals)
{
    // Noted absolute: the start that removes it may be in another folder.
    std::error_code ec;
    const std::string absolute = path.empty() ? path : std::filesystem::absolute(path, ec).string();
    struct stat st {};
    const bool exists = ::lstat(absolute.c_str(), &st) == 0;
    const CString folder = TempFilesFolder();
    if (absolute.empty() || ec || (exists && !S_ISREG(st.st_mode)) || folder.IsEmpty())
        return false;
    std::string marker = folder.ToUtf8() + "/" + kMarkerPattern;
    const int fd = ::mkstemp(marker.data());
    if (fd < 0)
        return false;
    const std::string text = std::to_string(exists ? st.st_dev : 0) + " " + std::to_string(exists ? st.st_ino : 0)
                             + " " + (databaseJournals ? "1" : "0") + "\n" + absolute;
    const bool written = WriteAll(fd, text);
    if (::close(fd) != 0 || !written) {
        ::unlink(marker.c_str());
        return false;
    }
    // The new note is in place before the old one goes.
    Forget();
    m_marker = marker;
    return true;
}

void CUnfinishedFile::Forget()
{
    if (!m_marker.empty())
        ::unlink(m_marker.c_str());
    m_marker.clear();
}

void RemoveUnfinishedFilesNotedIn(const std::string& folder)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(kMarkerPrefix, 0) == 0 && it->is_regular_file(ec))
            RemoveNotedFile(it->path());
}
