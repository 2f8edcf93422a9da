#include "platform/dao/KeyChangeRecovery.h"

#include "platform/dao/DatabaseKey.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace jet {
namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
constexpr sqlite3_int64 kCopyChunk = 1 << 20;
// The salt at the start of an encrypted file's first page.
constexpr size_t kFileStart = 16;

bool Exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Written only by us (the copy holds what the file holds).
bool WriteNewFile(const std::string& path, const std::vector<char>& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    return done == bytes.size();
}

bool ReadWholeFile(const std::string& path, std::vector<char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return true;
}

// The database file is read through SQLite's own handle on it: a handle of
// our own, once closed, would drop every lock this program holds on the file.
bool ReadThroughSqlite(sqlite3_file* file, std::vector<char>& bytes)
{
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return false;
    bytes.resize(size_t(size));
    for (sqlite3_int64 at = 0; at < size; at += kCopyChunk) {
        const int n = int(std::min(kCopyChunk, size - at));
        if (file->pMethods->xRead(file, bytes.data() + at, n, at) != SQLITE_OK)
            return false;
    }
    return true;
}

// Opens `path` under `key` (none when empty), which puts back the journal
// beside it, and with `check` checks every page (each page of an encrypted
// file carries its own tag: a page under another key fails). The layer's
// checks call its own functions, which a bare connection does not have.
bool ReadsWholeUnder(const std::string& path, const std::string& key, OpenSqlite open, bool check)
{
    sqlite3* db = nullptr;
    bool whole = false;
    if (open(path.c_str(), &db, kOpenFlags) == SQLITE_OK) {
        if (!key.empty())
            UseKey(db, key);
        sqlite3_exec(db, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        const char* sql = check ? "PRAGMA quick_check" : "PRAGMA schema_version";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            whole = !check || (text && std::strcmp(reinterpret_cast<const char*>(text), "ok") == 0);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return whole;
}

unsigned BigEndian32(const std::vector<char>& b, size_t at)
{
    return unsigned(uint8_t(b[at])) << 24 | unsigned(uint8_t(b[at + 1])) << 16 | unsigned(uint8_t(b[at + 2])) << 8 |
           unsigned(uint8_t(b[at + 3]));
}

// The first bytes of page 1 as the journal keeps them. An encrypted file's
// key is derived from the salt in those bytes, which the change has already
// replaced in the file when it was cut off: the old key needs the old salt.
// Empty when the journal holds no valid header (nothing to put back).
std::string OldFileStart(const std::vector<char>& journal)
{
    static const unsigned char kMagic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    constexpr size_t kSectorSizeAt = 20, kPageSizeAt = 24, kRecordOverhead = 8;
    if (journal.size() < 28 || std::memcmp(journal.data(), kMagic, sizeof kMagic) != 0)
        return std::string();
    const size_t sector = BigEndian32(journal, kSectorSizeAt);
    const size_t pageSize = BigEndian32(journal, kPageSizeAt);
    if (sector == 0 || pageSize < kFileStart)
        return std::string();
    for (size_t at = sector; at + pageSize + kRecordOverhead <= journal.size(); at += pageSize + kRecordOverhead)
        if (BigEndian32(journal, at) == 1)
            return std::string(journal.data() + at + 4, kFileStart);
    return std::string();
}

// The key under which the copied file and journal come back whole; false for none.
bool FindOldKey(const std::string& copy, const std::vector<char>& file, const std::vector<char>& journal,
                const std::string& password, OpenSqlite open, std::string& key)
{
    const std::string start = OldFileStart(journal);
    std::vector<char> patched = file;
    if (!start.empty() && patched.size() >= kFileStart)
        std::memcpy(patched.data(), start.data(), kFileStart);
    std::vector<std::string> candidates;
    if (!password.empty())
        candidates.push_back(password);
    candidates.push_back(std::string());
    for (const std::string& candidate : candidates) {
        if (!WriteNewFile(copy, patched) || !WriteNewFile(copy + "-journal", journal))
            return false;
        if (ReadsWholeUnder(copy, candidate, open, true)) {
            key = candidate;
            return true;
        }
    }
    return false;
}

} // namespace

KeyChangeRecovery RecoverInterruptedKeyChange(const std::string& path, const std::string& password, OpenSqlite open)
{
    const std::string journalPath = path + "-journal";
    if (!Exists(journalPath))
        return KeyChangeRecovery::NothingToDo;
    // Held while the copies are taken: nobody may be writing the file.
    sqlite3* guard = nullptr;
    sqlite3_file* file = nullptr;
    if (open(path.c_str(), &guard, kOpenFlags) != SQLITE_OK ||
        sqlite3_file_control(guard, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->xLock(file, SQLITE_LOCK_SHARED) != SQLITE_OK) {
        sqlite3_close(guard);
        return KeyChangeRecovery::NothingToDo;
    }
    KeyChangeRecovery result = KeyChangeRecovery::NothingToDo;
    std::vector<char> fileBytes, journalBytes;
    if (file->pMethods->xLock(file, SQLITE_LOCK_EXCLUSIVE) == SQLITE_OK && ReadThroughSqlite(file, fileBytes) &&
        ReadWholeFile(journalPath, journalBytes)) {
        const std::string copy = path + "." + std::to_string(::getpid()) + ".check";
        std::string key;
        result = FindOldKey(copy, fileBytes, journalBytes, password, open, key) ? KeyChangeRecovery::Recovered
                                                                              : KeyChangeRecovery::KeyNotTheOld;
        std::remove(copy.c_str());
        std::remove((copy + "-journal").c_str());
        // The file itself gets the old salt back before its journal is put back.
        const std::string start = OldFileStart(journalBytes);
        if (result == KeyChangeRecovery::Recovered && !start.empty() &&
            file->pMethods->xWrite(file, start.data(), int(kFileStart), 0) != SQLITE_OK)
            result = KeyChangeRecovery::NothingToDo;
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        sqlite3_close(guard);
        guard = nullptr;
        if (result == KeyChangeRecovery::Recovered)
            ReadsWholeUnder(path, key, open, false);
    }
    if (guard) {
        file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        sqlite3_close(guard);
    }
    return result;
}

} // namespace jet
