// Which lock files beside databases are known not to exist, and which bytes
// of an existing one are known free: a file found missing stays known missing
// until its folder reports a file made there; a byte found free stays known
// free until the file reports a change (a taker marks the file once it holds
// its byte, since a lock itself is reported by nobody). Every record written
// asks whether another program holds its table; with this, a write needs no
// look at the disk while nobody takes anything. Only folders on local file
// systems are followed: another machine's files change without a word.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace jet {

class LockFileWatch {
public:
    static LockFileWatch& Instance();

    // Whether `path` was found missing and nothing was made in its folder
    // since, or `byte` of it was found free and the file reported no change.
    bool KnownFree(const std::string& path, long long byte);
    // Follows the folder of `path` before it is looked for; answers the mark
    // to give NoteMissing, or -1 when the folder cannot be followed.
    long long Follow(const std::string& path);
    // `path` was found missing after Follow answered `mark`.
    void NoteMissing(const std::string& path, long long mark);
    // Follows the file `fd`, opened by `path` after Follow answered `mark`,
    // before its locks are looked at; answers the mark to give NoteFree, or
    // -1 when the answer cannot be kept.
    long long FollowOpened(const std::string& path, int fd, long long mark);
    // `byte` of `path` was found free after FollowOpened answered `mark`.
    void NoteFree(const std::string& path, long long byte, long long mark);

    LockFileWatch(const LockFileWatch&) = delete;
    LockFileWatch& operator=(const LockFileWatch&) = delete;

private:
    LockFileWatch() = default;
    // Takes in what the folders reported; the caller holds m_mutex.
    void Drain();
    void Forget(int watch);
    void ForgetFile(int watch);
    void Changed(const std::string& path);

    std::mutex m_mutex;
    int m_fd = -2; // -2 before the first use, -1 when it cannot be had
    long long m_made = 0; // files made in followed folders, as reported so far
    std::unordered_map<std::string, int> m_watchOfFolder;
    std::unordered_map<int, std::string> m_folderOfWatch;
    std::unordered_set<std::string> m_missing;
    std::unordered_map<std::string, int> m_watchOfFile;
    std::unordered_map<int, std::string> m_fileOfWatch;
    std::unordered_map<std::string, std::unordered_set<long long>> m_free; // bytes by lock file
};

} // namespace jet
