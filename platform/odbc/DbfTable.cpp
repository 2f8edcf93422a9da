/*
 * Reads dBase and FoxPro table files one record at a time. Opening a table checks the header
 * against the file's size, settles the code page, lays out the fields and opens the memo file if a
 * field needs one; a header that does not add up throws. ReadRecord loads a row into one shared
 * buffer, and Value turns a field of that buffer into a typed value, fetching memo contents from
 * the second file. ReadRecord therefore has to come before Value, and the next row replaces the
 * last. Columns describes the same fields in the same order.
 */
#include "platform/odbc/DbfTable.h"

#include "platform/core/NumberParse.h"
#include "platform/core/String.h"
#include "platform/odbc/CodePageText.h"
#include "platform/odbc/OdbcError.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift: a byte of 128 or more shifted by 24 would overflow a
// signed int.
uint32_t Le32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const unsigned char* p) { return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24; }
uint16_t Be16(const unsigned char* p) { return uint16_t(p[1] | (p[0] << 8)); }

// The table file: a 32-byte header, 32-byte field descriptors ended by 0x0D,
// then fixed-length records, each after a deletion flag byte ('*' deleted).
constexpr size_t kHeaderBytes = 32;
constexpr size_t kHeadVersion = 0;       // 1 byte
constexpr size_t kHeadRecordCount = 4;   // LE32
constexpr size_t kHeadHeaderLength = 8;  // LE16: header, descriptors and terminator
constexpr size_t kHeadRecordLength = 10; // LE16: with the deletion flag
constexpr size_t kHeadFlags = 28;        // 1 byte: 0x01 a production index, 0x02 memos
constexpr size_t kHeadLanguage = 29;     // 1 byte: the code page mark
constexpr uint32_t kMinHeaderLength = 65; // the header, one descriptor, the terminator
constexpr size_t kDescriptorBytes = 32;
constexpr size_t kFieldName = 0;     // up to 11 bytes, zero-padded
constexpr size_t kFieldNameBytes = 11;
constexpr size_t kFieldType = 11;    // 1 byte
constexpr size_t kFieldLength = 16;  // 1 byte
constexpr size_t kFieldDecimals = 17; // 1 byte; high length byte of some writers' text fields
constexpr size_t kFieldFlags = 18;   // 1 byte, FoxPro: 0x02 nullable
constexpr unsigned char kDescriptorEnd = 0x0D;
constexpr size_t kDeletionFlagBytes = 1;

// Memo files. FoxPro (.fpt): the block size at 6 of the file header (BE16);
// each block starts with a type (BE32) and the length (BE32). dBase IV (.dbt):
// the block size at 20 (LE16); a block starts FF FF 08 00 and the length with
// these 8 bytes (LE32). dBase III: text up to 0x1A.
constexpr size_t kMemoHeaderBytes = 32;
constexpr size_t kFoxMemoBlockSize = 6;
constexpr size_t kDbase4MemoBlockSize = 20;
constexpr size_t kMemoBlockHeadBytes = 8;
constexpr size_t kMemoBlockLength = 4;
constexpr unsigned char kDbase4BlockMark[4] = {0xFF, 0xFF, 0x08, 0x00};

// Record values stored as binary: a FoxPro date-time is a Julian day and the
// milliseconds of the day (LE32 each); currency is a LE64 in ten-thousandths.
constexpr size_t kDateTimeMillis = 4;
constexpr size_t kCurrencyHigh = 4;
constexpr size_t kDateDigits = 8; // 'D': YYYYMMDD

// Never more than this in one memo, whatever a block header claims.
constexpr uint64_t kMaxMemo = 64u << 20;

// Leaves the position at the end of the file. A failure gives 0, which the callers' size checks
// treat as a file that is too short.
uint64_t FileSize(FILE* f)
{
    if (std::fseek(f, 0, SEEK_END) != 0)
        return 0;
    long n = std::ftell(f);
    return n < 0 ? 0 : uint64_t(n);
}

// A short read counts as failure, so true means `buf` is filled. Seeking each time frees callers
// from the position an earlier read left.
bool ReadAt(FILE* f, uint64_t pos, void* buf, size_t n)
{
    return std::fseek(f, long(pos), SEEK_SET) == 0 && std::fread(buf, 1, n, f) == n;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The language-driver byte of the header, as an iconv name; null = the system's GBK.
const char* CharsetOf(uint8_t mark)
{
    switch (mark) {
    case 0x01: return "CP437";
    case 0x02: return "CP850";
    case 0x03: case 0x57: case 0x58: case 0x59: return "CP1252";
    case 0x64: return "CP852";
    case 0x65: return "CP866";
    case 0x66: return "CP865";
    case 0x4E: case 0x79: return "CP949";
    case 0x4F: case 0x78: return "CP950";
    case 0x7B: return "CP932";
    case 0x7C: return "CP874";
    case 0xC8: return "CP1250";
    case 0xC9: return "CP1251";
    case 0xCA: return "CP1254";
    case 0xCB: return "CP1253";
    default: return nullptr; // 0x00, 0x4D, 0x7A and the unknown: GBK
    }
}

// The code page a .cpg file beside the table names, as an iconv name; empty
// when there is none or it names nothing known, so the header's byte decides.
std::string CpgCharset(const std::string& cpgPath)
{
    constexpr size_t kMaxCpgBytes = 64;
    if (cpgPath.empty())
        return std::string();
    // If the file cannot be opened, gcount is 0 and the empty text falls through to the last
    // return.
    std::ifstream in(cpgPath);
    std::string text(kMaxCpgBytes, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file under 64 bytes makes read fail, yet gcount still tells how many bytes arrived.
    text.resize(size_t(in.gcount()));
    text = Lower(text.substr(0, text.find_first_of("\r\n")));
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    // Empty text gives npos, which min turns into the length, so nothing is erased.
    text.erase(0, std::min(text.find_first_not_of(" \t"), text.size()));
    if (text == "utf-8" || text == "utf8" || text == "65001")
        return "UTF-8";
    // "ANSI 1252" is in lower case by now; it loses five characters here and leaves as "CP1252".
    if (text.rfind("ansi ", 0) == 0)
        text.erase(0, 5);
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
        return text == "936" ? std::string() : "CP" + text;
    if (text == "gbk" || text == "gb2312" || text == "cp936")
        return std::string();
    if (text == "iso-8859-1" || text == "latin1")
        return "ISO-8859-1";
    return std::string();
}

std::string Trimmed(const char* p, size_t n)
{
    // Strips padding at the end only. Leading blanks stay, so the readers of right-aligned numbers
    // skip those themselves.
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
        --n;
    return std::string(p, n);
}

} // namespace

std::string FindFileNoCase(const std::string& folder, const std::string& name)
{
    DIR* d = opendir(folder.empty() ? "." : folder.c_str());
    if (!d)
        return {};
    std::string want = Lower(name), found;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // An exact match ends the search. Until then the first name that differs only in case is
        // kept, as an exact one may still follow.
        if (n == name) {
            found = n;
            break;
        }
        if (found.empty() && Lower(n) == want)
            found = n;
    }
    closedir(d);
    return found.empty() ? std::string() : folder + "/" + found;
}

// ---- memo files ------------------------------------------------------------------

DbfMemoFile::DbfMemoFile(const std::string& path, Kind kind) : m_kind(kind)
{
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        return;
    m_size = FileSize(m_file);
    unsigned char head[kMemoHeaderBytes] = {0};
    if (m_size >= kMemoHeaderBytes && ReadAt(m_file, 0, head, sizeof head)) {
        if (kind == Kind::FoxPro)
            m_blockSize = Be16(head + kFoxMemoBlockSize);
        else if (kind == Kind::Dbase4)
            m_blockSize = Le16(head + kDbase4MemoBlockSize);
    }
    // A block size of 0 would place each memo at the start of the file, so 64 bytes for FoxPro and
    // 512 for dBase take its place.
    if (m_blockSize == 0 || m_blockSize > 65536)
        m_blockSize = kind == Kind::FoxPro ? 64 : 512;
}

DbfMemoFile::~DbfMemoFile()
{
    if (m_file)
        std::fclose(m_file);
}

bool DbfMemoFile::Read(uint64_t block, std::string& out) const
{
    out.clear();
    // The file's header occupies block 0, so that number in a record means no memo.
    if (!m_file || block == 0)
        return false;
    uint64_t pos = block * m_blockSize;
    if (pos >= m_size)
        return false;
    // The bytes from the block to the end of the file, capped at kMaxMemo, limit the lengths
    // below. In a FoxPro file of 1024 bytes with 64-byte blocks, block 8 starts at 512, so its
    // memo may claim at most 504 bytes after the head.
    uint64_t room = std::min<uint64_t>(m_size - pos, kMaxMemo);
    constexpr uint64_t kHead = kMemoBlockHeadBytes;
    unsigned char head[kHead] = {0};
    if (m_kind == Kind::FoxPro) {
        // Testing `room` first keeps `room - kHead` from wrapping around below.
        if (room < kHead || !ReadAt(m_file, pos, head, kHead))
            return false;
        uint64_t len = Be32(head + kMemoBlockLength);
        if (len > room - kHead)
            return false;
        out.resize(size_t(len));
        return len == 0 || ReadAt(m_file, pos + kHead, out.data(), size_t(len));
    }
    // A dBase IV block that lacks the mark is read the dBase III way instead.
    if (m_kind == Kind::Dbase4 && room >= kHead && ReadAt(m_file, pos, head, kHead) &&
        std::memcmp(head, kDbase4BlockMark, sizeof kDbase4BlockMark) == 0) {
        // A stored length of 28 means 20 bytes of content; one below 8 would not even cover the
        // head and is refused.
        uint64_t len = Le32(head + kMemoBlockLength); // includes the block's head
        if (len < kHead || len - kHead > room - kHead)
            return false;
        out.resize(size_t(len - kHead));
        return len == kHead || ReadAt(m_file, pos + kHead, out.data(), size_t(len - kHead));
    }
    // dBase III: the text runs to the first 0x1A.
    std::fseek(m_file, long(pos), SEEK_SET);
    char buf[4096];
    // Stops at the mark, the end of the file or the cap. Without a mark, what was read still
    // counts as the memo.
    while (out.size() < room) {
        size_t want = size_t(std::min<uint64_t>(sizeof buf, room - out.size()));
        size_t got = std::fread(buf, 1, want, m_file);
        if (got == 0)
            break;
        const void* end = std::memchr(buf, 0x1A, got);
        if (end) {
            out.append(buf, size_t(static_cast<const char*>(end) - buf));
            return true;
        }
        out.append(buf, got);
    }
    return true;
}

// ---- tables ----------------------------------------------------------------------

DbfTable::DbfTable(const std::string& path) : m_path(path)
{
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        throw OdbcError(OdbcCode::TableNotFound, CString::FromUtf8("找不到文件 '") + CString::FromUtf8(path) + "'");
    // The destructor does not run for an object whose constructor throws, so the file has to be
    // closed here.
    try {
        ReadHeader();
    } catch (...) {
        std::fclose(m_file);
        m_file = nullptr;
        throw;
    }
}

DbfTable::~DbfTable()
{
    if (m_file)
        std::fclose(m_file);
}

// Throws on every call, so the checks that use it need no return after it.
void DbfTable::Corrupt(const char* why) const
{
    throw OdbcError(OdbcCode::UnrecognizedFormat,
                    CString::FromUtf8("外部表 '") + CString::FromUtf8(m_path) + CString::FromUtf8("' 不是预期的格式（") + CString::FromUtf8(why) + CString::FromUtf8("）"));
}

// The answer decides what a 'B' field holds, which memo file belongs to the table, whether fields
// can be nullable and whether the decimals byte can extend a text length.
bool DbfTable::IsFoxPro() const
{
    return m_version == 0x30 || m_version == 0x31 || m_version == 0x32 || m_version == 0xF5 || m_version == 0xFB;
}

void DbfTable::ReadHeader()
{
    m_size = FileSize(m_file);
    unsigned char h[kHeaderBytes];
    if (m_size < kHeaderBytes + 1 || !ReadAt(m_file, 0, h, sizeof h))
        Corrupt("文件太短");
    m_version = h[kHeadVersion];
    switch (m_version) {
    case 0x02: case 0x03: case 0x04: case 0x05: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63:
    case 0x83: case 0x8B: case 0x8E: case 0xCB: case 0xE5: case 0xF5: case 0xFB:
        break;
    default:
        Corrupt("未知的版本");
    }
    m_count = Le32(h + kHeadRecordCount);
    m_headerLength = Le16(h + kHeadHeaderLength);
    m_recordLength = Le16(h + kHeadRecordLength);
    m_codePage = h[kHeadLanguage];
    m_tableFlags = h[kHeadFlags];
    // Settled before the descriptors are read, because the field names are decoded with it.
    m_charset = CpgCharset(SiblingFile(".cpg"));
    // Comes before the subtractions below, which would wrap around for a header longer than the
    // file or shorter than 32 bytes.
    if (m_headerLength < kMinHeaderLength || m_headerLength > m_size || m_recordLength < kDeletionFlagBytes + 1)
        Corrupt("文件头长度");
    // Multiplied in 64 bits, since a 32-bit count times the record length can exceed 32 bits.
    // Extra bytes after the last record are accepted.
    if (uint64_t(m_count) * m_recordLength > m_size - m_headerLength)
        Corrupt("记录数超出文件");

    // Field descriptors up to the 0x0D terminator, inside the header.
    std::vector<unsigned char> desc(m_headerLength - kHeaderBytes);
    if (!ReadAt(m_file, kHeaderBytes, desc.data(), desc.size()))
        Corrupt("文件头");
    // Offsets count from the byte after the deletion flag. `nullBits` numbers the nullable fields
    // in descriptor order, which is how Value finds their flags.
    int offset = 0, nullBits = 0;
    std::vector<Field> raw;
    size_t i = 0;
    for (; i + kDescriptorBytes <= desc.size() && desc[i] != kDescriptorEnd; i += kDescriptorBytes) {
        const unsigned char* d = desc.data() + i;
        Field f;
        const char* name = reinterpret_cast<const char*>(d + kFieldName);
        f.name = Decode(name, strnlen(name, kFieldNameBytes));
        f.type = char(std::toupper(d[kFieldType]));
        // Only the low byte for some text fields: outside FoxPro, a 'C' field with 44 here and 1
        // in the decimals byte becomes 44 + 256 = 300 bytes long.
        f.length = d[kFieldLength];
        f.decimals = d[kFieldDecimals];
        f.flags = d[kFieldFlags];
        // Character fields of some writers use the decimal byte as the high length byte.
        if (f.type == 'C' && !IsFoxPro() && f.decimals)
            f.length += f.decimals * 256, f.decimals = 0;
        f.offset = offset;
        if (f.length == 0)
            Corrupt("字段长度为零");
        offset += f.length;
        if (IsFoxPro() && (d[kFieldFlags] & 0x02) && f.type != '0')
            f.nullBit = nullBits++;
        raw.push_back(std::move(f));
    }
    // The terminator must stand exactly where another descriptor would begin; in the smallest
    // header, 65 bytes, that is desc[32].
    if (i >= desc.size() || desc[i] != kDescriptorEnd || raw.empty() || raw.size() > 1024)
        Corrupt("字段描述");
    // With this bound kept, Value can take any field from the record buffer without checking its
    // offset again.
    if (uint32_t(offset) + kDeletionFlagBytes > m_recordLength)
        Corrupt("记录长度");
    bool memo = false;
    for (Field& f : raw) {
        if (f.type == '0') { // FoxPro's hidden _NullFlags column
            // Kept out of m_fields, so it never appears as a column. m_nullFlags at 0 marks that
            // the table has it.
            m_nullField = f;
            m_nullFlags = 0;
            continue;
        }
        memo = memo || f.type == 'M' || f.type == 'G' || (f.type == 'B' && !IsFoxPro()) || (f.type == 'P');
        m_fields.push_back(std::move(f));
    }
    // One bit is needed for each nullable field, so nine of them take two bytes.
    if (m_nullFlags == 0 && uint64_t(m_nullField.length) * 8 < uint64_t(nullBits))
        Corrupt("空值标志");
    m_record.resize(m_recordLength);

    // A missing memo file does not stop the table from opening; its memo fields then give empty
    // values.
    if (memo) {
        bool fox = IsFoxPro();
        std::string memoPath = SiblingFile(fox ? ".fpt" : ".dbt");
        if (!memoPath.empty())
            m_memo = std::make_unique<DbfMemoFile>(memoPath, fox ? DbfMemoFile::Kind::FoxPro
                                                                 : m_version == 0x83 ? DbfMemoFile::Kind::Dbase3
                                                                                     : DbfMemoFile::Kind::Dbase4);
    }
}

std::vector<LinkColumn> DbfTable::Columns() const
{
    std::vector<LinkColumn> cols;
    for (const Field& f : m_fields) {
        LinkColumn c;
        c.name = CString::FromUtf8(f.name);
        c.sourceType = CString(std::string(1, f.type));
        c.size = f.length;
        switch (f.type) {
        // Only the declared size is capped at 255. Value returns the text of a longer field uncut.
        case 'C': c.daoType = LinkType::Text; c.size = std::min(f.length, 255); break;
        // Declared as Double throughout, although Value returns an Int for a number written
        // without decimals.
        case 'N': case 'F': c.daoType = LinkType::Double; c.size = 8; break;
        case 'D': case 'T': c.daoType = LinkType::Date; c.size = 8; break;
        case 'L': c.daoType = LinkType::Boolean; c.size = 1; break;
        case 'M': c.daoType = LinkType::Memo; c.size = 0; break;
        case 'I': c.daoType = LinkType::Long; c.size = 4; break;
        case 'Y': c.daoType = LinkType::Currency; c.size = 8; break;
        case 'B':
            if (IsFoxPro())
                c.daoType = LinkType::Double, c.size = 8;
            else
                c.daoType = LinkType::LongBinary, c.size = 0;
            break;
        case 'G': case 'P': c.daoType = LinkType::LongBinary; c.size = 0; break;
        default: c.daoType = LinkType::Text; c.size = std::min(f.length, 255); break;
        }
        cols.push_back(std::move(c));
    }
    return cols;
}

// False means either a number past the last record or a deleted record, so a loop over the table
// must end by the count, not at the first false. A deleted record is still loaded into the buffer.
bool DbfTable::ReadRecord(uint32_t n)
{
    if (n >= m_count)
        return false;
    // With a 97-byte header and 20-byte records, record 2 starts at 97 + 2 * 20 = 137.
    uint64_t pos = m_headerLength + uint64_t(n) * m_recordLength;
    if (!ReadAt(m_file, pos, m_record.data(), m_record.size()))
        Corrupt("记录不完整");
    return m_record[0] != '*';
}

const char* DbfTable::Charset() const
{
    // A charset from the .cpg file outranks the header's byte. The pointer may lead into
    // m_charset, so it must not outlive the table.
    return m_charset.empty() ? CharsetOf(m_codePage) : m_charset.c_str();
}

std::string DbfTable::Decode(const char* p, size_t n) const
{
    return DecodeCodePage(Charset(), p, n);
}

// The file beside the table with the same name and `extension`, any case; empty when none.
std::string DbfTable::SiblingFile(const char* extension) const
{
    // The folder keeps its slash: "data/a.dbf" splits into "data/" and "a.dbf". Without a slash
    // npos + 1 wraps to 0, and the folder is empty.
    std::string dir = m_path.substr(0, m_path.find_last_of('/') + 1);
    std::string base = m_path.substr(dir.size());
    base = base.substr(0, base.find_last_of('.'));
    return FindFileNoCase(dir.empty() ? "." : dir.substr(0, dir.size() - 1), base + extension);
}

LinkValue DbfTable::MemoValue(const Field& f, const char* p, bool text) const
{
    uint64_t block = 0;
    // Four bytes hold the block number in binary. Other lengths hold right-aligned digits, so "
    // 12" gives 12, and blanks leave 0, which Read refuses.
    if (f.length == 4) {
        block = Le32(reinterpret_cast<const unsigned char*>(p));
    } else {
        std::string digits = Trimmed(p, size_t(f.length));
        size_t k = 0;
        while (k < digits.size() && digits[k] == ' ')
            ++k;
        for (; k < digits.size() && std::isdigit(static_cast<unsigned char>(digits[k])); ++k)
            block = block * 10 + uint64_t(digits[k] - '0');
    }
    std::string bytes;
    // A memo that cannot be read gives an empty value instead of an exception, so the rest of the
    // row stays usable.
    if (!m_memo || !m_memo->Read(block, bytes))
        return {};
    if (!text)
        return LinkValue::Blob(std::move(bytes));
    return LinkValue::Text(Decode(bytes.data(), bytes.size()));
}

LinkValue DbfTable::Value(size_t index) const
{
    // `index` counts the fields as Columns lists them and must be below their number.
    const Field& f = m_fields[index];
    const char* p = m_record.data() + kDeletionFlagBytes + f.offset;
    if (f.nullBit >= 0 && m_nullFlags == 0) {
        const unsigned char* flags = reinterpret_cast<const unsigned char*>(m_record.data() + kDeletionFlagBytes + m_nullField.offset);
        // Null bit 9, for example, is bit 1 of flag byte 1. A set bit wins over whatever the
        // field's own bytes hold.
        if (flags[f.nullBit / 8] & (1 << (f.nullBit % 8)))
            return {};
    }
    const size_t n = size_t(f.length);
    switch (f.type) {
    case 'C': {
        // Trimming before decoding cannot split a GBK character, whose second byte is never a
        // space or zero.
        std::string s = Trimmed(p, n);
        return LinkValue::Text(Decode(s.data(), s.size()));
    }
    case 'N':
    case 'F': {
        std::string s = Trimmed(p, n);
        size_t k = s.find_first_not_of(' ');
        // Blanks mean no value; asterisks are what dBase writes when a number is too wide for its
        // field.
        if (k == std::string::npos || s[k] == '*')
            return {};
        s = s.substr(k);
        char* end = nullptr;
        // Whole numbers stay exact: "  42" gives Int 42. One beyond the range of long long, or
        // text with a point or exponent, goes on to the double reader.
        if (f.decimals == 0 && s.find_first_of(".eE") == std::string::npos) {
            errno = 0;
            long long v = std::strtoll(s.c_str(), &end, 10);
            if (end != s.c_str() && errno != ERANGE)
                return LinkValue::Int(v);
        }
        const char* stop = nullptr;
        const double d = TextToDouble(s.c_str(), &stop);
        return stop == s.c_str() ? LinkValue() : LinkValue::Real(d);
    }
    case 'D': {
        if (n < kDateDigits)
            return {};
        int y = 0, m = 0, d = 0;
        // An unset date is stored as eight blanks and leaves here as an empty value.
        for (size_t k = 0; k < kDateDigits; ++k)
            if (!std::isdigit(static_cast<unsigned char>(p[k])))
                return {};
        // "20240315" gives year 2024, month 3 and day 15. "00000000" has passed the digit test but
        // fails the range test on its year.
        y = (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[2] - '0') * 10 + (p[3] - '0');
        m = (p[4] - '0') * 10 + (p[5] - '0');
        d = (p[6] - '0') * 10 + (p[7] - '0');
        if (y < 100 || m < 1 || m > 12 || d < 1 || d > 31)
            return {};
        return LinkValue::Real(OleDateFromParts(y, m, d));
    }
    case 'L':
        // strchr also finds the string's terminating zero, so without the test of p[0] a zero byte
        // would count as true.
        if (std::strchr("TtYy", p[0]) && p[0])
            return LinkValue::Int(-1);
        if (std::strchr("FfNn", p[0]) && p[0])
            return LinkValue::Int(0);
        return {};
    case 'M':
        return MemoValue(f, p, true);
    case 'G':
    case 'P':
        return MemoValue(f, p, false);
    case 'I':
        // The cast restores the sign: the bytes FF FF FF FF give -1.
        return n == 4 ? LinkValue::Int(int32_t(Le32(reinterpret_cast<const unsigned char*>(p)))) : LinkValue();
    case 'Y': {
        if (n != 8)
            return {};
        // Both halves are joined unsigned and made signed only then, so negative amounts survive.
        // A stored 12345 becomes 1.2345.
        int64_t v = int64_t(uint64_t(Le32(reinterpret_cast<const unsigned char*>(p))) |
                            uint64_t(Le32(reinterpret_cast<const unsigned char*>(p + kCurrencyHigh))) << 32);
        return LinkValue::Real(double(v) / 10000.0);
    }
    case 'B':
        if (IsFoxPro()) {
            if (n != 8)
                return {};
            double d;
            // Copied rather than read through a cast pointer, because the field can start at an
            // unaligned address.
            std::memcpy(&d, p, 8);
            return LinkValue::Real(d);
        }
        return MemoValue(f, p, false);
    case 'T': {
        if (n != 8)
            return {};
        uint32_t jdn = Le32(reinterpret_cast<const unsigned char*>(p));
        uint32_t ms = Le32(reinterpret_cast<const unsigned char*>(p + kDateTimeMillis));
        // Zero in both halves is an unset date-time; a time of 86400000 ms or more would run past
        // the end of its day.
        if (jdn == 0 && ms == 0)
            return {};
        if (ms >= 86400000u)
            return {};
        // Julian day 2415019 is 1899-12-30, day 0 of OLE dates.
        double days = double(int64_t(jdn) - 2415019);
        double frac = ms / 86400000.0;
        // Before day 0 an OLE date's fraction still counts forward in the day, so it is
        // subtracted. At noon, Julian day 2415021 gives 2 + 0.5 = 2.5 and 2415018 gives -1 - 0.5 =
        // -1.5.
        return LinkValue::Real(days >= 0 ? days + frac : days - frac);
    }
    default: {
        // Types not handled above are shown as text, matching what Columns declares for them.
        std::string s = Trimmed(p, n);
        return LinkValue::Text(Decode(s.data(), s.size()));
    }
    }
}
