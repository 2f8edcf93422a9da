/*
 * Replaces one member of an archive held wholly in memory. The end record leads to the central
 * directory, whose records become a list of members. The chosen member's text goes through the
 * caller's function, and its new method, CRC and sizes are put back into that list. The archive is
 * then laid out afresh from the list, so headers, directory and offsets agree. The file is opened
 * for writing only after all this has succeeded, so earlier failures leave it untouched.
 */
#include "platform/shell/ZipMemberEdit.h"

#include "platform/shell/ZipFormat.h"

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

using namespace zip;

// Sizes and CRC follow the data instead of standing in the local header.
constexpr uint16_t kDescriptorFlag = 0x8;
// Negative window bits make zlib write bare deflate data without its own header and checksum,
// since a zip keeps the CRC in its records.
constexpr int kRawDeflate = -MAX_WBITS;
constexpr int kMemoryLevel = 8;

// Stores only the low 16 bits of `v`; the wide parameter lets Put32 and the flag masks pass their
// values directly.
void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = (unsigned char)(v & 0xFF);
    b[at + 1] = (unsigned char)(v >> 8 & 0xFF);
}
void Put32(Bytes& b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// A member as the central directory gives it.
struct Member {
    size_t entry = 0;      // its directory record
    size_t entrySize = 0;
    std::string name;
    uint16_t method = 0;
    uint32_t crc = 0, packed = 0, size = 0;
    size_t local = 0;      // its local header
};

// Searches backwards from the last place where an end record fits, at most the longest comment
// further down. In 100000 bytes it tries 99978 down to 34443, both included. Smaller files are
// searched to offset 0.
bool FindEnd(const Bytes& zip, size_t& end)
{
    if (zip.size() < kEndSize)
        return false;
    const size_t lowest = zip.size() > kEndSize + kLongestComment ? zip.size() - kEndSize - kLongestComment : 0;
    for (size_t at = zip.size() - kEndSize + 1; at-- > lowest;)
        if (Get32(zip, at) == kEndSignature) {
            end = at;
            return true;
        }
    return false;
}

// Follows the directory from the offset in the end record, one step per counted record. A record
// that would run past `end`, or that leads to no local header, fails the whole archive.
bool ReadMembers(const Bytes& zip, size_t end, std::vector<Member>& members)
{
    const uint32_t count = Get16(zip, end + 10);
    size_t at = Get32(zip, end + 16);
    for (uint32_t i = 0; i < count; ++i) {
        if (at + kEntrySize > end || Get32(zip, at) != kEntrySignature)
            return false;
        Member m;
        m.entry = at;
        // The name, extra field and comment follow the fixed 46 bytes, so a record with a 24-byte
        // name and nothing else takes 70 bytes.
        m.entrySize = kEntrySize + Get16(zip, at + 28) + Get16(zip, at + 30) + Get16(zip, at + 32);
        m.method = uint16_t(Get16(zip, at + 10));
        m.crc = Get32(zip, at + 16);
        m.packed = Get32(zip, at + 20);
        m.size = Get32(zip, at + 24);
        m.local = Get32(zip, at + 42);
        if (at + m.entrySize > end || m.local + kLocalSize > zip.size() || Get32(zip, m.local) != kLocalSignature)
            return false;
        m.name.assign(reinterpret_cast<const char*>(&zip[at + kEntrySize]), Get16(zip, at + 28));
        members.push_back(m);
        at += m.entrySize;
    }
    return true;
}

// Uses the local header's own name and extra lengths, because its extra field may differ in length
// from the directory's. A header at 0 with a 19-byte name and no extra field puts the data at 49.
size_t DataOffset(const Bytes& zip, const Member& m)
{
    return m.local + kLocalSize + Get16(zip, m.local + 26) + Get16(zip, m.local + 28);
}

bool Deflate(const std::string& text, Bytes& out)
{
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kRawDeflate, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the worst-case size for this stream's settings, so one deflate call with
    // Z_FINISH can complete; the buffer is cut to the real length afterwards.
    out.resize(deflateBound(&z, uLong(text.size())));
    z.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// The member's data as it is to be stored, with its CRC and sizes.
bool NewData(const Bytes& zip, Member& m, const std::function<std::string(const std::string&)>& edit, Bytes& data,
             std::string& failure)
{
    const unsigned char* stored = &zip[DataOffset(zip, m)];
    std::string text;
    if (m.method == kStored)
        text.assign(reinterpret_cast<const char*>(stored), m.size);
    else if (m.method != kDeflated || !InflateRaw(stored, m.packed, m.size, text)) {
        failure = "Cannot read " + m.name + " of the workbook.";
        return false;
    }
    // The function sees the whole uncompressed text and returns its full replacement, which may
    // have another length.
    text = edit(text);
    if (!Deflate(text, data)) {
        failure = "Cannot compress " + m.name + " of the workbook.";
        return false;
    }
    // These changes land in the caller's member list, from which Rebuild fills both headers. A
    // member that was stored becomes deflated too. The CRC is that of the uncompressed text.
    m.method = kDeflated;
    m.crc = uint32_t(crc32(0, reinterpret_cast<const Bytes::value_type*>(text.data()), uInt(text.size())));
    m.packed = uint32_t(data.size());
    m.size = uint32_t(text.size());
    return true;
}

// The archive again, each member's local header giving its sizes.
Bytes Rebuild(const Bytes& zip, size_t end, std::vector<Member>& members, const std::string& edited,
              const Bytes& editedData)
{
    Bytes out, directory;
    for (Member& m : members) {
        const bool isEdited = m.name == edited;
        const size_t headerSize = DataOffset(zip, m) - m.local;
        Bytes header(zip.begin() + long(m.local), zip.begin() + long(m.local + headerSize));
        // The flag must go because the copy below takes just the packed bytes and drops any
        // descriptor after them; the sizes now stand in this header.
        Put16(header, 6, Get16(header, 6) & ~uint32_t(kDescriptorFlag));
        Put16(header, 8, m.method);
        Put32(header, 14, m.crc);
        Put32(header, 18, m.packed);
        Put32(header, 22, m.size);
        Bytes entry(zip.begin() + long(m.entry), zip.begin() + long(m.entry + m.entrySize));
        Put16(entry, 8, Get16(entry, 8) & ~uint32_t(kDescriptorFlag));
        Put16(entry, 10, m.method);
        Put32(entry, 16, m.crc);
        Put32(entry, 20, m.packed);
        Put32(entry, 24, m.size);
        // Must come before the header is appended, while the length of `out` is still the offset
        // where this member's local header will start.
        Put32(entry, 42, uint32_t(out.size()));
        out.insert(out.end(), header.begin(), header.end());
        if (isEdited)
            out.insert(out.end(), editedData.begin(), editedData.end());
        else {
            // Other members are copied in their compressed form, without being inflated.
            const auto data = zip.begin() + long(DataOffset(zip, m));
            out.insert(out.end(), data, data + long(m.packed));
        }
        directory.insert(directory.end(), entry.begin(), entry.end());
    }
    // The end record keeps its member count and its comment; only the directory's size and offset
    // change. The offset is taken before the directory is appended, when `out` ends just behind
    // the last member.
    Bytes tail(zip.begin() + long(end), zip.end());
    Put32(tail, 12, uint32_t(directory.size()));
    Put32(tail, 16, uint32_t(out.size()));
    out.insert(out.end(), directory.begin(), directory.end());
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

} // namespace

bool EditZipMember(const std::string& path, const std::string& member,
                   const std::function<std::string(const std::string&)>& edit, std::string& failure)
{
    Bytes zip;
    {
        // The inner block closes the input before the same path is opened again for writing.
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            failure = std::strerror(errno);
            return false;
        }
        zip.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t end = 0;
    std::vector<Member> members;
    if (!FindEnd(zip, end) || !ReadMembers(zip, end, members)) {
        failure = "The workbook is not a zip archive the program can read.";
        return false;
    }
    // Points into `members`, which must not grow while it is in use; NewData changes the entry
    // through it.
    Member* found = nullptr;
    for (Member& m : members)
        if (m.name == member)
            found = &m;
    if (!found) {
        failure = "The workbook has no " + member + ".";
        return false;
    }
    Bytes data;
    if (!NewData(zip, *found, edit, data, failure))
        return false;
    // Built before the next line truncates the file, since from then on the old content exists
    // only in memory.
    const Bytes out = Rebuild(zip, end, members, member, data);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    // Closing flushes the buffered bytes, so the check after it also catches a write that fails
    // only then.
    file.close();
    if (!file) {
        failure = std::strerror(errno);
        return false;
    }
    return true;
}
