// Which lock files beside databases are known not to exist: a file found
// missing stays known missing until its folder reports a file made there.
// Every record written asks whether another program holds its table; with
// this, a write needs no look at the disk while nobody holds anything. Only
// folders on local file systems are followed: another machine's files
// appear without a word.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace jet {

class LockFileWatch {
public:
    static LockFileWatch& Instance();

    // Whether `path` was found missing and nothing was made in its folder since.
    bool KnownMissing(const std::string& path);
    // Follows the folder of `path` before it is looked for; answers the mark
    // to give NoteMissing, or -1 when the folder cannot be followed.
    long long Follow(const std::string& path);
    // `path` was found missing after Follow answered `mark`.
    void NoteMissing(const std::string& path, long long mark);

    LockFileWatch(const LockFileWatch&) = delete;
    LockFileWatch& operator=(const LockFileWatch&) = delete;

private:
    LockFileWatch() = default;
    // Takes in what the folders reported; the caller holds m_mutex.
    void Drain();
    void Forget(int watch);

    std::mutex m_mutex;
    int m_fd = -2; // -2 before the first use, -1 when it cannot be had
    long long m_made = 0; // files made in followed folders, as reported so far
    std::unordered_map<std::string, int> m_watchOfFolder;
    std::unordered_map<int, std::string> m_folderOfWatch;
    std::unordered_set<std::string> m_missing;
};

} // namespace jet
