/*
 * Reads a zip through a file descriptor without loading it whole. Open finds the end record in the
 * file's tail and turns the directory into two parallel lists, names and parts, where one index
 * serves both. Read looks a name up there, checks the part against the limit and the file's size,
 * and fetches just its bytes. The descriptor is kept but not closed here, so it must stay open as
 * long as Read is used. The raw inflation also serves the member rewriting.
 */
#include "platform/shell/ZipParts.h"

#include "platform/shell/ZipFormat.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>

namespace {

using namespace zip;

// 67108864 bytes; a directory claiming more is refused before memory is set aside for it.
constexpr uint64_t kLargestDirectory = 64u << 20;

// `size` bytes at `offset`; false when the file holds fewer.
bool ReadAt(int fd, uint64_t offset, size_t size, std::string& bytes)
{
    bytes.resize(size);
    size_t done = 0;
    while (done < size) {
        // pread may deliver fewer bytes than asked, hence the loop; it leaves the descriptor's own
        // position alone. Zero means the end of the file.
        const ssize_t n = ::pread(fd, bytes.data() + done, size - done, off_t(offset + done));
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// The end record's place in `tail`, the file's last bytes: the last
// signature whose comment reaches exactly to the end.
size_t FindEnd(const std::string& tail)
{
    // Needs a tail of at least 22 bytes, which Open ensures, or the subtraction would wrap. In a
    // tail of 100 bytes a record at 70 counts only with a comment of 8, as 70 + 22 + 8 = 100.
    for (size_t at = tail.size() - kEndSize + 1; at-- > 0;)
        if (Get32(tail, at) == kEndSignature && at + kEndSize + Get16(tail, at + 20) == tail.size())
            return at;
    return std::string::npos;
}

} // namespace

bool zip::InflateRaw(const void* packed, size_t packedSize, size_t size, std::string& bytes)
{
    z_stream z{};
    if (::inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return false;
    bytes.assign(size, '\0');
    z.next_in = static_cast<Bytef*>(const_cast<void*>(packed));
    z.avail_in = uInt(packedSize);
    z.next_out = reinterpret_cast<Bytef*>(bytes.data());
    z.avail_out = uInt(size);
    const int result = ::inflate(&z, Z_FINISH);
    // The buffer holds exactly `size` bytes, so longer data never reaches the stream's end and
    // shorter data gives a smaller total; both count as failure.
    const bool whole = result == Z_STREAM_END && z.total_out == size;
    ::inflateEnd(&z);
    return whole;
}

// The descriptor is stored only at the very end, so after a failed Open every Read returns false.
bool CZipParts::Open(int fd)
{
    m_fd = -1;
    m_names.clear();
    m_parts.clear();
    struct stat st;
    if (::fstat(fd, &st) != 0 || uint64_t(st.st_size) < kEndSize)
        return false;
    m_fileSize = uint64_t(st.st_size);
    // At most 65557 bytes, the end record with the longest comment it can have.
    const size_t tailSize = size_t(std::min<uint64_t>(m_fileSize, kEndSize + kLongestComment));
    std::string tail;
    if (!ReadAt(fd, m_fileSize - tailSize, tailSize, tail))
        return false;
    const size_t end = FindEnd(tail);
    if (end == std::string::npos)
        return false;
    const uint16_t count = Get16(tail, end + 10);
    const uint32_t directorySize = Get32(tail, end + 12);
    const uint32_t directoryOffset = Get32(tail, end + 16);
    // Added in 64 bits, as two 32-bit fields could wrap around and seem to fit.
    if (directorySize > kLargestDirectory || uint64_t(directoryOffset) + directorySize > m_fileSize)
        return false;
    std::string directory;
    if (!ReadAt(fd, directoryOffset, directorySize, directory))
        return false;
    size_t at = 0;
    for (uint16_t i = 0; i < count; ++i) {
        if (at + kEntrySize > directory.size() || Get32(directory, at) != kEntrySignature)
            return false;
        const size_t nameLength = Get16(directory, at + 28);
        const size_t next = at + kEntrySize + nameLength + Get16(directory, at + 30) + Get16(directory, at + 32);
        if (next > directory.size())
            return false;
        Part part;
        part.method = Get16(directory, at + 10);
        part.packed = Get32(directory, at + 20);
        part.size = Get32(directory, at + 24);
        part.offset = Get32(directory, at + 42);
        if (part.packed == 0xFFFFFFFF || part.size == 0xFFFFFFFF || part.offset == 0xFFFFFFFF)
            return false; // the 64-bit layout
        m_names.push_back(directory.substr(at + kEntrySize, nameLength));
        m_parts.push_back(part);
        at = next;
    }
    m_fd = fd;
    return true;
}

bool CZipParts::Read(const std::string& name, size_t limit, std::string& bytes) const
{
    bytes.clear();
    // When a name occurs twice, the first one listed is read.
    const auto found = std::find(m_names.begin(), m_names.end(), name);
    if (m_fd < 0 || found == m_names.end())
        return false;
    const Part& part = m_parts[size_t(found - m_names.begin())];
    // The limit is held against the directory's size before any buffer is made, and inflation
    // later insists on that same size.
    if (part.size > limit || part.packed > m_fileSize || (part.method != kStored && part.method != kDeflated))
        return false;
    std::string local;
    if (part.offset + kLocalSize > m_fileSize || !ReadAt(m_fd, part.offset, kLocalSize, local)
        || Get32(local, 0) != kLocalSignature)
        return false;
    const uint64_t data = part.offset + kLocalSize + Get16(local, 26) + Get16(local, 28);
    std::string packed;
    if (data + part.packed > m_fileSize || !ReadAt(m_fd, data, size_t(part.packed), packed))
        return false;
    if (part.method == kStored) {
        // Stored data is its own result, so its two sizes must agree.
        if (part.packed != part.size)
            return false;
        bytes = std::move(packed);
        return true;
    }
    return InflateRaw(packed.data(), packed.size(), size_t(part.size), bytes);
}
