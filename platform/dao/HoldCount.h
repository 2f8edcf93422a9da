// How many table holds the programs of this user have taken on this machine,
// kept in memory they all map. A writer that found its table free keeps that
// answer while the count stays where it was when it looked: one load, where
// asking the disk or the file watch costs a system call a record.
// Only a user's own programs (and the administrator's, which also move the
// count of the user owning the lock file's folder) move a count, so a writer
// keeps answers by it only where nobody else can take a hold.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace jet {

class HoldCount {
public:
    using Count = std::atomic<uint64_t>;

    // This user's count, or nullptr when it cannot be had (for now or at all).
    static const Count* Mine();
    // The count once Mine has had it; never a system call.
    static const Count* Followed();
    // Called once a hold is taken, before anybody learns of it. False when a
    // count others may follow could not be moved: the hold must not stand.
    static bool Moved(const std::string& lockPath);
    // Whether only this user's programs and the administrator's can take a
    // hold in the lock file `lockPath` (open as `fd`, or -1 when missing):
    // nobody else can write it, make it, or move its folder away.
    static bool OnlyThisUserHolds(const std::string& lockPath, int fd);
};

} // namespace jet
