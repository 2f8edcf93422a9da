/*
 * Opens a table file for reading and writing under an exclusive lock and does positioned reads and
 * writes on it. The constructor and WriteAt report failure by throwing, while ReadAt returns
 * false.
 */
#include "platform/odbc/LockedFile.h"

#include "platform/core/String.h"
#include "platform/odbc/OdbcError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

void WriteRefused(const std::string& why)
{
    throw OdbcError(OdbcCode::ReadOnly, CString::FromUtf8("不能更新。数据库或对象为只读：" + why));
}

void ValueRefused(int code, const std::string& field, const std::string& why)
{
    throw OdbcError(code, CString::FromUtf8("字段 '" + field + "' " + why));
}

LockedFile::LockedFile(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        WriteRefused("文件不能写入（" + std::string(std::strerror(errno)) + "）");
    struct flock lock = {};
    // The zeroed start and length cover the whole file, including bytes appended later.
    // F_OFD_SETLK does not wait for a holder to finish.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Open-file-description locks: closing a reader's descriptor of the same file keeps this one.
    if (::fcntl(m_fd, F_OFD_SETLK, &lock) != 0) {
        ::close(m_fd);
        // The descriptor is closed first because the destructor does not run when a constructor
        // throws.
        WriteRefused("表正被另一程序写入");
    }
}

LockedFile::~LockedFile()
{
    ::close(m_fd);
}

void LockedFile::WriteAt(uint64_t pos, const char* bytes, size_t n) const
{
    if (::pwrite(m_fd, bytes, n, off_t(pos)) != ssize_t(n) || ::fdatasync(m_fd) != 0)
        throw OdbcError(OdbcCode::ReadOnly, CString::FromUtf8("不能更新：写入表文件失败（" + std::string(std::strerror(errno)) + "）"));
}

bool LockedFile::ReadAt(uint64_t pos, char* bytes, size_t n) const
{
    // A short read at the end of the file also gives false.
    return ::pread(m_fd, bytes, n, off_t(pos)) == ssize_t(n);
}
