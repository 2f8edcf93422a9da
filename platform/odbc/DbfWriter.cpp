/*
 * Changes and appends records of a dBase or FoxPro table in place. The constructor takes the file
 * lock, parses the header through DbfTable, then lets CheckWritable refuse tables whose layout,
 * indexes or fields it cannot keep consistent. Update and Append build a complete record image in
 * memory, with Encode filling one field at a time, and write it only when every field has been
 * accepted. WriteHeader follows each record write, so the header's date and count are the last
 * bytes to change.
 */
#include "platform/odbc/DbfWriter.h"

#include "platform/core/NumberParse.h"
#include "platform/odbc/CodePageText.h"
#include "platform/odbc/LockedFile.h"
#include "platform/odbc/OdbcError.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace {

// The date fills bytes 1 to 3 and the count bytes 4 to 7, so WriteHeader can cover both with one
// seven-byte write.
constexpr size_t kDbfHeadDate = 1;         // YY-1900, MM, DD
constexpr size_t kDbfHeadDateBytes = 3;
constexpr size_t kDbfHeadCountBytes = 4;   // LE32 right after the date
constexpr unsigned char kDbfIndexFlag = 0x01;
constexpr unsigned char kDbfAutoIncrement = 0x0C;
constexpr char kDbfEndMark = 0x1A;
constexpr char kDbfLive = ' ';
// Added to a day count that starts at 1899-12-30: 1900-01-01 is day 2 and is stored as 2415021.
constexpr uint32_t kJulianDayOfOleZero = 2415019; // 1899-12-30
constexpr double kCurrencyScale = 10000.0;

// Versions whose layout the reader knows field for field; a writer never guesses.
bool WritableVersion(uint8_t v)
{
    switch (v) {
    case 0x03: case 0x30: case 0x31: case 0x83: case 0x8B: case 0xF5:
        return true;
    default:
        return false;
    }
}

// Type B depends on the dialect: a memo reference in dBase, an eight-byte double in FoxPro.
bool IsMemoType(const DbfTable::Field& f, bool foxPro)
{
    return f.type == 'M' || f.type == 'G' || f.type == 'P' || (f.type == 'B' && !foxPro);
}

bool IsWritableType(char type)
{
    return std::strchr("CNFDLIYBT", type) != nullptr;
}

// Stores the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutLe32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

DbfWriter::DbfWriter(const std::string& path) : m_file(path)
{
    m_table.emplace(path); // the header as it is now, under the lock
    CheckWritable();
}

void DbfWriter::CheckWritable() const
{
    const DbfTable& t = *m_table;
    if (!WritableVersion(t.Version()))
        WriteRefused("不能写入这一版本的表文件");
    if (t.TableFlags() & kDbfIndexFlag)
        WriteRefused("表带有结构索引，本程序不能同时更新索引");
    // A changed record would leave an index beside the table stale, so the mere presence of such a
    // file refuses the write.
    for (const char* ext : {".mdx", ".cdx", ".ndx", ".idx", ".ntx"}) {
        const std::string index = t.SiblingFile(ext);
        if (!index.empty())
            WriteRefused("表带有索引文件 " + index.substr(index.find_last_of('/') + 1) + "，本程序不能同时更新索引");
    }
    for (const DbfTable::Field& f : t.Fields()) {
        if (IsMemoType(f, t.IsFoxPro()))
            WriteRefused("表带有备注字段 '" + f.name + "'，本程序不能同时更新备注文件");
        if (!IsWritableType(f.type))
            WriteRefused("字段 '" + f.name + "' 的类型 (" + std::string(1, f.type) + ") 不能写入");
        // Both bits of the mask must be set; one alone does not mark an autoincrement field.
        if (t.IsFoxPro() && (f.flags & kDbfAutoIncrement) == kDbfAutoIncrement)
            WriteRefused("字段 '" + f.name + "' 是自动编号字段");
    }
}

// Needs a nullBit of at least 0 and a _NullFlags field; Encode tests both before calling. The 1
// skips the deletion flag: nullBit 10 lies in the second flag byte under mask 4.
void DbfWriter::SetNull(const DbfTable::Field& f, bool null, std::vector<char>& record) const
{
    const DbfTable::Field* flags = m_table->NullFlagsField();
    char& byte = record[size_t(1 + flags->offset + f.nullBit / 8)];
    const char bit = char(1 << (f.nullBit % 8));
    byte = null ? char(byte | bit) : char(byte & ~bit);
}

// Writes one field's bytes into the record image and touches no file, so a refused value leaves
// the table as it was.
void DbfWriter::Encode(const DbfTable::Field& f, const LinkValue& v, std::vector<char>& record) const
{
    char* p = record.data() + 1 + f.offset;
    const size_t width = size_t(f.length);
    const bool nullable = f.nullBit >= 0 && m_table->NullFlagsField();
    const bool null = v.kind == LinkValue::Kind::Null;
    if (nullable)
        SetNull(f, null, record);
    // Text-like fields read blank as empty; binary ones have no empty form of their own.
    const bool binary = std::strchr("IYBT", f.type) != nullptr;
    if (null) {
        // Zero bytes would read back as a real 0 in these types, so without a null bit the value
        // is refused. Type T is exempt and takes zeros.
        if (binary && !nullable && f.type != 'T')
            ValueRefused(OdbcCode::BadValue, f.name, "不能为空");
        std::memset(p, binary ? 0 : (f.type == 'L' && !nullable ? '?' : ' '), width);
        return;
    }
    if (f.type == 'C') {
        std::string bytes;
        if (v.kind != LinkValue::Kind::Text && v.kind != LinkValue::Kind::Integer)
            ValueRefused(OdbcCode::BadValue, f.name, "只能保存文本");
        const std::string text = v.kind == LinkValue::Kind::Text ? v.s : std::to_string(v.i);
        if (!EncodeCodePage(m_table->Charset(), text, bytes))
            ValueRefused(OdbcCode::BadValue, f.name, "的文本含有表文件的代码页不能保存的字符");
        // The limit is in encoded bytes, not characters: in GBK a field of length 10 holds five
        // Chinese characters.
        if (bytes.size() > width)
            ValueRefused(OdbcCode::FieldTooSmall, f.name, "的文本超出字段长度（" + std::to_string(width) + " 字节）");
        std::memset(p, ' ', width);
        std::memcpy(p, bytes.data(), bytes.size());
        return;
    }
    double d = 0;
    if (!LinkValueNumber(v, d))
        ValueRefused(OdbcCode::BadValue, f.name, f.type == 'D' || f.type == 'T' ? "只能保存日期" : "只能保存数值");
    switch (f.type) {
    case 'N':
    case 'F': {
        char text[400];
        // Integers are printed directly, since going through a double would lose digits beyond
        // 2^53.
        if (v.kind == LinkValue::Kind::Integer && f.decimals == 0)
            std::snprintf(text, sizeof text, "%*lld", int(width), static_cast<long long>(v.i));
        else
            std::snprintf(text, sizeof text, "%*.*f", int(width), f.decimals, d);
        // The printf width is only a minimum, so a long number runs over it: 123.45 with two
        // decimals needs six characters and is refused by a field of width 5.
        if (std::strlen(text) > width)
            ValueRefused(OdbcCode::FieldTooSmall, f.name, "的数值超出字段宽度（" + std::to_string(width) + " 位）");
        // Reading the text back shows whether rounding changed the value: 1.257 with two decimals
        // prints as 1.26 and is refused.
        if (TextToDouble(text) != d)
            ValueRefused(OdbcCode::FieldTooSmall, f.name, "的数值小数位多于字段的 " + std::to_string(f.decimals) + " 位");
        std::memcpy(p, text, width);
        return;
    }
    case 'L':
        p[0] = d != 0 ? 'T' : 'F';
        return;
    case 'I':
        // The range is tested before the cast, because converting an out-of-range double to
        // int32_t is undefined.
        if (d != std::trunc(d) || d < INT32_MIN || d > INT32_MAX)
            ValueRefused(OdbcCode::BadValue, f.name, "只能保存 -2147483648 到 2147483647 的整数");
        PutLe32(p, uint32_t(int32_t(d)));
        return;
    // Currency is a 64-bit integer of ten-thousandths, low half first: 12.34 is stored as 123400.
    // The small tolerance allows for binary rounding in the product, while 12.34567 gives
    // 123456.7, is 0.3 away from a whole number and is refused.
    case 'Y': {
        const double scaled = std::round(d * kCurrencyScale);
        if (std::fabs(scaled) >= 9.2e18 || std::fabs(scaled - d * kCurrencyScale) > 1e-6)
            ValueRefused(OdbcCode::BadValue, f.name, "的货币值超出范围或小数位多于 4 位");
        const uint64_t q = uint64_t(int64_t(scaled));
        PutLe32(p, uint32_t(q & 0xFFFFFFFFu));
        PutLe32(p + 4, uint32_t(q >> 32));
        return;
    }
    case 'B':
        std::memcpy(p, &d, sizeof d);
        return;
    default: // 'D', 'T'
        break;
    }
    int y, mo, day, h, mi;
    double s;
    if (!OleDateToParts(d, y, mo, day, h, mi, s))
        ValueRefused(OdbcCode::BadValue, f.name, "的日期超出范围");
    if (f.type == 'D') {
        if (h || mi || s != 0)
            ValueRefused(OdbcCode::BadValue, f.name, "是日期字段，不能保存时间");
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", y, mo, day);
        std::memcpy(p, text, 8);
        return;
    }
    // The time is kept as milliseconds since midnight after the day number: 13:30:00.5 gives
    // 48600500.
    const int64_t ms = std::llround(((h * 60 + mi) * 60 + s) * 1000);
    PutLe32(p, uint32_t(DaysFromCivil(y, mo, day) + kJulianDayOfOleZero));
    PutLe32(p + 4, uint32_t(ms));
}

// The date of the last change and the record count, in one write.
void DbfWriter::WriteHeader(uint32_t count) const
{
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char head[kDbfHeadDateBytes + kDbfHeadCountBytes];
    // The year is stored as an offset from 1900, so 2024 is written as 124.
    head[0] = char(local.tm_year % 256);
    head[1] = char(local.tm_mon + 1);
    head[2] = char(local.tm_mday);
    PutLe32(head + kDbfHeadDateBytes, count);
    m_file.WriteAt(kDbfHeadDate, head, sizeof head);
}

// Starts from the bytes on disk and encodes only the fields whose value differs, so untouched
// fields keep their exact bytes. ReadRecord must come first, because Value and RecordBytes both
// work on the record last read.
void DbfWriter::Update(RecordNumber n, const Values& values)
{
    DbfTable& t = *m_table;
    if (n >= t.RecordCount() || !t.ReadRecord(n))
        WriteRefused("记录已被删除");
    std::vector<char> record = t.RecordBytes();
    for (size_t i = 0; i < t.Fields().size() && i < values.size(); ++i)
        if (values[i] && !LinkValueSame(t.Value(i), *values[i]))
            Encode(t.Fields()[i], *values[i], record);
    if (record == t.RecordBytes())
        return;
    // Widening n before the multiplication keeps the offset from wrapping at 4 GB.
    m_file.WriteAt(t.HeaderLength() + uint64_t(n) * t.RecordLength(), record.data(), record.size());
    WriteHeader(t.RecordCount());
}

DbfWriter::RecordNumber DbfWriter::Append(const Values& values)
{
    DbfTable& t = *m_table;
    const uint32_t n = t.RecordCount();
    // One more record would wrap the 32-bit count to 0.
    if (n == UINT32_MAX)
        WriteRefused("表的记录数已满");
    std::vector<char> record(t.RecordLength(), ' ');
    record[0] = kDbfLive;
    // SetNull changes single bits, so the flag bytes must start at zero rather than as the spaces
    // used for the rest.
    if (const DbfTable::Field* flags = t.NullFlagsField())
        std::memset(record.data() + 1 + flags->offset, 0, size_t(flags->length));
    // Every field is encoded, even one without a value, so that it gets the proper blank or null
    // form for its type.
    for (size_t i = 0; i < t.Fields().size(); ++i)
        Encode(t.Fields()[i], i < values.size() && values[i] ? *values[i] : LinkValue(), record);
    // The record and its end mark first: until the count grows, readers see the old table.
    record.push_back(kDbfEndMark);
    m_file.WriteAt(t.HeaderLength() + uint64_t(n) * t.RecordLength(), record.data(), record.size());
    WriteHeader(n + 1);
    return n;
}
