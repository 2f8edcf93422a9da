// A file a process makes on the way to its real one (a partial file, a
// database being built) that a crash or a kill would leave behind. While it
// is made it is noted in the process's private folder (AppPaths.h); a later
// start, which removes the private folders of processes that are gone,
// removes the files they noted, so nothing is removed that a running
// program is still making. Paths are the system's (UTF-8).
#pragma once

#include <string>

class CUnfinishedFile {
public:
    CUnfinishedFile() = default;
    // Forgets the file: it is done with, whether finished or removed.
    ~CUnfinishedFile();
    CUnfinishedFile(const CUnfinishedFile&) = delete;
    CUnfinishedFile& operator=(const CUnfinishedFile&) = delete;

    // Notes the regular file at `path` as it is now, or the name of one
    // about to be made; with `databaseJournals` its "-wal", "-shm" and
    // "-journal" files go with it. False when it cannot be noted (no private
    // folder): any earlier note stays.
    bool Note(const std::string& path, bool databaseJournals = false);
    void Forget();

private:
    std::string m_marker;
};

// Removes the files noted in `folder`, the private folder of a process that
// is gone: each only while it is still the very file noted and no running
// process has it open.
void RemoveUnfinishedFilesNotedIn(const std::string& folder);
