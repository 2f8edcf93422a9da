// The parts of a zip file, as office documents' packages hold them: their
// names from the zip's directory and the bytes of a small part. Everything is
// read within the bounds the file gives; a zip it cannot follow (a damaged
// directory, the 64-bit layout, a method other than stored or deflated)
// counts as unreadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CZipParts {
public:
    // Reads the directory of the zip file open on `fd`; false when it cannot.
    bool Open(int fd);
    // The parts' names, folders ending in '/', as the directory lists them.
    const std::vector<std::string>& Names() const { return m_names; }
    // The bytes of part `name`; false when it is missing, unreadable or
    // longer than `limit`.
    bool Read(const std::string& name, size_t limit, std::string& bytes) const;

private:
    struct Part {
        uint16_t method = 0;
        uint64_t packed = 0;
        uint64_t size = 0;
        uint64_t offset = 0; // of its local header
    };

    int m_fd = -1;
    uint64_t m_fileSize = 0;
    std::vector<std::string> m_names;
    std::vector<Part> m_parts;
};
