#include "platform/odbc/DbfWriter.h"

#include "platform/core/NumberParse.h"
#include "platform/core/String.h"
#include "platform/odbc/CodePageText.h"
#include "platform/odbc/OdbcError.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kDbfHeadDate = 1;         // YY-1900, MM, DD
constexpr size_t kDbfHeadDateBytes = 3;
constexpr size_t kDbfHeadCountBytes = 4;   // LE32 right after the date
constexpr unsigned char kDbfIndexFlag = 0x01;
constexpr unsigned char kDbfAutoIncrement = 0x0C;
constexpr char kDbfEndMark = 0x1A;
constexpr char kDbfLive = ' ';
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

bool IsMemoType(const DbfTable::Field& f, bool foxPro)
{
    return f.type == 'M' || f.type == 'G' || f.type == 'P' || (f.type == 'B' && !foxPro);
}

bool IsWritableType(char type)
{
    return std::strchr("CNFDLIYBT", type) != nullptr;
}

CString Utf8(const std::string& s) { return CString::FromUtf8(s); }

[[noreturn]] void ReadOnlyBecause(const std::string& why)
{
    throw OdbcError(OdbcCode::ReadOnly, Utf8("不能更新。数据库或对象为只读：" + why));
}

[[noreturn]] void Refuse(int code, const DbfTable::Field& f, const std::string& why)
{
    throw OdbcError(code, Utf8("字段 '" + f.name + "' " + why));
}

void PutLe32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char((v >> (8 * i)) & 0xFF);
}

bool NumberOf(const LinkValue& v, double& out)
{
    if (v.kind == LinkValue::Kind::Integer) {
        out = double(v.i);
        return true;
    }
    if (v.kind == LinkValue::Kind::Real) {
        out = v.r;
        return std::isfinite(v.r);
    }
    if (v.kind != LinkValue::Kind::Text)
        return false;
    const char* end = nullptr;
    out = TextToDouble(v.s.c_str(), &end);
    while (end && *end == ' ')
        ++end;
    return end && end != v.s.c_str() && *end == '\0' && std::isfinite(out);
}

// The same value the field holds now: its bytes stay as they are.
bool SameValue(const LinkValue& now, const LinkValue& v)
{
    double a = 0, b = 0;
    const bool numbers = now.kind != LinkValue::Kind::Text && v.kind != LinkValue::Kind::Text;
    if (numbers && NumberOf(now, a) && NumberOf(v, b))
        return a == b;
    return now.kind == v.kind && now.s == v.s && now.kind != LinkValue::Kind::Integer && now.kind != LinkValue::Kind::Real;
}

} // namespace

DbfWriter::DbfWriter(const std::string& path)
{
    m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        ReadOnlyBecause("文件不能写入（" + std::string(std::strerror(errno)) + "）");
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_OFD_SETLK, &lock) != 0) {
        ::close(m_fd);
        ReadOnlyBecause("表正被另一程序写入");
    }
    try {
        m_table.emplace(path); // the header as it is now, under the lock
        CheckWritable();
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

DbfWriter::~DbfWriter()
{
    ::close(m_fd); // releases the lock
}

void DbfWriter::CheckWritable() const
{
    const DbfTable& t = *m_table;
    if (!WritableVersion(t.Version()))
        ReadOnlyBecause("不能写入这一版本的表文件");
    if (t.TableFlags() & kDbfIndexFlag)
        ReadOnlyBecause("表带有结构索引，本程序不能同时更新索引");
    for (const char* ext : {".mdx", ".cdx", ".ndx", ".idx", ".ntx"}) {
        const std::string index = t.SiblingFile(ext);
        if (!index.empty())
            ReadOnlyBecause("表带有索引文件 " + index.substr(index.find_last_of('/') + 1) + "，本程序不能同时更新索引");
    }
    for (const DbfTable::Field& f : t.Fields()) {
        if (IsMemoType(f, t.IsFoxPro()))
            ReadOnlyBecause("表带有备注字段 '" + f.name + "'，本程序不能同时更新备注文件");
        if (!IsWritableType(f.type))
            ReadOnlyBecause("字段 '" + f.name + "' 的类型 (" + std::string(1, f.type) + ") 不能写入");
        if (t.IsFoxPro() && (f.flags & kDbfAutoIncrement) == kDbfAutoIncrement)
            ReadOnlyBecause("字段 '" + f.name + "' 是自动编号字段");
    }
}

void DbfWriter::SetNull(const DbfTable::Field& f, bool null, std::vector<char>& record) const
{
    const DbfTable::Field* flags = m_table->NullFlagsField();
    char& byte = record[size_t(1 + flags->offset + f.nullBit / 8)];
    const char bit = char(1 << (f.nullBit % 8));
    byte = null ? char(byte | bit) : char(byte & ~bit);
}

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
        if (binary && !nullable && f.type != 'T')
            Refuse(OdbcCode::BadValue, f, "不能为空");
        std::memset(p, binary ? 0 : (f.type == 'L' && !nullable ? '?' : ' '), width);
        return;
    }
    if (f.type == 'C') {
        std::string bytes;
        if (v.kind != LinkValue::Kind::Text && v.kind != LinkValue::Kind::Integer)
            Refuse(OdbcCode::BadValue, f, "只能保存文本");
        const std::string text = v.kind == LinkValue::Kind::Text ? v.s : std::to_string(v.i);
        if (!EncodeCodePage(m_table->Charset(), text, bytes))
            Refuse(OdbcCode::BadValue, f, "的文本含有表文件的代码页不能保存的字符");
        if (bytes.size() > width)
            Refuse(OdbcCode::FieldTooSmall, f, "的文本超出字段长度（" + std::to_string(width) + " 字节）");
        std::memset(p, ' ', width);
        std::memcpy(p, bytes.data(), bytes.size());
        return;
    }
    double d = 0;
    if (!NumberOf(v, d))
        Refuse(OdbcCode::BadValue, f, f.type == 'D' || f.type == 'T' ? "只能保存日期" : "只能保存数值");
    switch (f.type) {
    case 'N':
    case 'F': {
        char text[400];
        if (v.kind == LinkValue::Kind::Integer && f.decimals == 0)
            std::snprintf(text, sizeof text, "%*lld", int(width), static_cast<long long>(v.i));
        else
            std::snprintf(text, sizeof text, "%*.*f", int(width), f.decimals, d);
        if (std::strlen(text) > width)
            Refuse(OdbcCode::FieldTooSmall, f, "的数值超出字段宽度（" + std::to_string(width) + " 位）");
        if (TextToDouble(text) != d)
            Refuse(OdbcCode::FieldTooSmall, f, "的数值小数位多于字段的 " + std::to_string(f.decimals) + " 位");
        std::memcpy(p, text, width);
        return;
    }
    case 'L':
        p[0] = d != 0 ? 'T' : 'F';
        return;
    case 'I':
        if (d != std::trunc(d) || d < INT32_MIN || d > INT32_MAX)
            Refuse(OdbcCode::BadValue, f, "只能保存 -2147483648 到 2147483647 的整数");
        PutLe32(p, uint32_t(int32_t(d)));
        return;
    case 'Y': {
        const double scaled = std::round(d * kCurrencyScale);
        if (std::fabs(scaled) >= 9.2e18 || std::fabs(scaled - d * kCurrencyScale) > 1e-6)
            Refuse(OdbcCode::BadValue, f, "的货币值超出范围或小数位多于 4 位");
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
        Refuse(OdbcCode::BadValue, f, "的日期超出范围");
    if (f.type == 'D') {
        if (h || mi || s != 0)
            Refuse(OdbcCode::BadValue, f, "是日期字段，不能保存时间");
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", y, mo, day);
        std::memcpy(p, text, 8);
        return;
    }
    const int64_t ms = std::llround(((h * 60 + mi) * 60 + s) * 1000);
    PutLe32(p, uint32_t(DaysFromCivil(y, mo, day) + kJulianDayOfOleZero));
    PutLe32(p + 4, uint32_t(ms));
}

void DbfWriter::WriteAt(uint64_t pos, const char* bytes, size_t n) const
{
    if (::pwrite(m_fd, bytes, n, off_t(pos)) != ssize_t(n) || ::fdatasync(m_fd) != 0)
        throw OdbcError(OdbcCode::ReadOnly, Utf8("不能更新：写入表文件失败（" + std::string(std::strerror(errno)) + "）"));
}

// The date of the last change and the record count, in one write.
void DbfWriter::WriteHeader(uint32_t count) const
{
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char head[kDbfHeadDateBytes + kDbfHeadCountBytes];
    head[0] = char(local.tm_year % 256);
    head[1] = char(local.tm_mon + 1);
    head[2] = char(local.tm_mday);
    PutLe32(head + kDbfHeadDateBytes, count);
    WriteAt(kDbfHeadDate, head, sizeof head);
}

void DbfWriter::Update(uint32_t n, const Values& values)
{
    DbfTable& t = *m_table;
    if (n >= t.RecordCount() || !t.ReadRecord(n))
        throw OdbcError(OdbcCode::ReadOnly, Utf8("不能更新：记录已被删除"));
    std::vector<char> record = t.RecordBytes();
    for (size_t i = 0; i < t.Fields().size() && i < values.size(); ++i)
        if (values[i] && !SameValue(t.Value(i), *values[i]))
            Encode(t.Fields()[i], *values[i], record);
    if (record == t.RecordBytes())
        return;
    WriteAt(t.HeaderLength() + uint64_t(n) * t.RecordLength(), record.data(), record.size());
    WriteHeader(t.RecordCount());
}

uint32_t DbfWriter::Append(const Values& values)
{
    DbfTable& t = *m_table;
    const uint32_t n = t.RecordCount();
    if (n == UINT32_MAX)
        ReadOnlyBecause("表的记录数已满");
    std::vector<char> record(t.RecordLength(), ' ');
    record[0] = kDbfLive;
    if (const DbfTable::Field* flags = t.NullFlagsField())
        std::memset(record.data() + 1 + flags->offset, 0, size_t(flags->length));
    for (size_t i = 0; i < t.Fields().size(); ++i)
        Encode(t.Fields()[i], i < values.size() && values[i] ? *values[i] : LinkValue(), record);
    // The record and its end mark first: until the count grows, readers see the old table.
    record.push_back(kDbfEndMark);
    WriteAt(t.HeaderLength() + uint64_t(n) * t.RecordLength(), record.data(), record.size());
    WriteHeader(n + 1);
    return n;
}
