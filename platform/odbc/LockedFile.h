// A table file of another program opened for writing, with an OFD write lock
// held until closed, so two writers never interleave their records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class LockedFile {
public:
    // Throws OdbcError 3027 when the file cannot be opened for writing or
    // another program holds the lock.
    explicit LockedFile(const std::string& path);
    ~LockedFile();
    LockedFile(const LockedFile&) = delete;
    LockedFile& operator=(const LockedFile&) = delete;

    // One write, then on to the disk before the next step relies on it.
    void WriteAt(uint64_t pos, const char* bytes, size_t n) const;
    bool ReadAt(uint64_t pos, char* bytes, size_t n) const;

private:
    int m_fd = -1;
};

// OdbcError 3027: the system's read-only text, then why.
[[noreturn]] void WriteRefused(const std::string& whyUtf8);
// A value its field cannot take (3163 too wide, 3421 anything else), naming the field.
[[noreturn]] void ValueRefused(int code, const std::string& fieldUtf8, const std::string& whyUtf8);
