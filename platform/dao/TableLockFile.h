// A table of a database file held against writing by other programs: an
// advisory lock on one byte of a file beside the database, the byte placed by
// the table's name. The lock belongs to the open file, so it ends with the
// program however the program ends; the file itself goes with the last lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace jet {

class TableLockFile {
public:
    // `database` is the database file's resolved path, `table` the table's
    // name as the holders of one process compare it.
    enum class Outcome { Held, HeldElsewhere, NotPossible };
    // Held: the lock is in `lock`. NotPossible (no file can be made beside the
    // database): nobody can hold the table that way, and nothing is held.
    static Outcome Take(const std::string& database, const std::string& table, std::unique_ptr<TableLockFile>& lock);
    // Whether another program (another open of the file) holds the table now.
    static bool HeldElsewhere(const std::string& database, const std::string& table);

    // The same question asked for every record a writer stores: the lock
    // file and byte found once, a free answer kept while it stays exact.
    class Question {
    public:
        Question(const std::string& database, const std::string& table);
        bool HeldElsewhere();
        // Free by an answer kept and still exact, told without a call.
        bool KeptFree() const { return m_keptBy && m_keptBy->load(std::memory_order_acquire) == m_count; }
        bool IsAbout(const std::string& path, long long byte) const { return byte == m_byte && path == m_path; }

    private:
        std::string m_path;
        long long m_byte;
        uint64_t m_count = 0; // the hold count read before the last free answer
        // The count that answer is kept by: only this user can hold in the file.
        const std::atomic<uint64_t>* m_keptBy = nullptr;
        bool m_looked = false; // looked at the file itself
    };

    TableLockFile(const TableLockFile&) = delete;
    TableLockFile& operator=(const TableLockFile&) = delete;
    ~TableLockFile();

private:
    TableLockFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd;
    std::string m_path;
};

} // namespace jet
