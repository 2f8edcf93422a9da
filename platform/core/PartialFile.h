// A file the program writes whole or not at all. Its bytes go to a new file
// beside the target, made exclusively, which takes the target's name only
// once written and on the disk: a kill or a full disk midway leaves an older
// file at the target as it was, and the next start removes the partial file
// a kill left. A replaced file keeps its mode (a new one gets the mode asked
// for, less the umask), and a link at the target is written through: the file
// it leads to is replaced. When the folder takes no new file but the target
// may be written, the bytes go to a temporary file and, once whole, over the
// target in place. Paths are the system's (UTF-8).
#pragma once

#include "platform/core/UnfinishedFile.h"

#include <cstddef>
#include <string>

class CPartialFile {
public:
    CPartialFile() = default;
    // Removes the partial file unless it took the target's name.
    ~CPartialFile();
    CPartialFile(const CPartialFile&) = delete;
    CPartialFile& operator=(const CPartialFile&) = delete;

    // Makes the empty partial file for `target`; false, with Error(), when
    // none can be made or the target is a link that leads nowhere.
    // `newFileMode`: the rights of the file when none is replaced.
    bool Create(const std::string& target, unsigned newFileMode = 0666);
    // The partial file, for writers that open it by name.
    const std::string& Path() const { return m_partial; }
    // Appends to the partial file; false, with Error(), when not all of it
    // could be written.
    bool Write(const void* data, size_t size);
    // The written file on the disk and in the target's place; false, with
    // Error() and the partial file removed, when it cannot be.
    bool Commit();
    // Removes the partial file; the target stays as it was.
    void Discard();
    // The errno of the last failure.
    int Error() const { return m_error; }

private:
    void CloseFile();
    // Makes the partial file in the temporary folder, for a target written in place.
    bool CreateElsewhere();
    bool CommitInPlace();

    bool m_inPlace = false; // the target is written over, not replaced

    std::string m_target;
    std::string m_partial;
    int m_fd = -1;
    int m_error = 0;
    size_t m_written = 0;  // bytes written to the partial file
    size_t m_handedOn = 0; // of them, those the disk was asked to take
    CUnfinishedFile m_unfinished; // the partial file, for a start after a kill
};
