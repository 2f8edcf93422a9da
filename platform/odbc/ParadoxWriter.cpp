#include "platform/odbc/ParadoxWriter.h"

#include "platform/odbc/CodePageText.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/Pxlib.h"

#include <dirent.h>

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Header fields an added record changes (LE): the record count, then the block
// counts and the first and last block of the chain, contiguous from 0x06.
constexpr size_t kPxHeadRecordCount = 0x06;
constexpr size_t kPxHeadBlockCounts = 0x0A; // next block, file blocks (LE16 each)
constexpr size_t kPxHeadChainBytes = 12;    // 0x06 to 0x11
// Each data block: next (LE16), previous (LE16), offset of its last record (LE16).
constexpr long kPxBlockHeadBytes = 6;
constexpr long kPxBlockLastRecord = 4;
constexpr long kPxSdnOfDayZero = 1721425; // day 1 is 1 January of year 1
constexpr double kPxMillisPerDay = 86400000.0;
constexpr unsigned char kPxFalse = 0x80, kPxTrue = 0x81;

void PutLe16(char* p, unsigned v)
{
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}

void PutLe32(char* p, uint32_t v)
{
    PutLe16(p, v & 0xFFFF);
    PutLe16(p + 2, v >> 16);
}

std::string LowerName(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// .Xnn/.Ynn (nn hexadecimal) or .XGn/.YGn.
bool IsSecondaryIndexExtension(const std::string& ext)
{
    return ext.size() == 3 && (ext[0] == 'x' || ext[0] == 'y') &&
           (std::isxdigit(static_cast<unsigned char>(ext[1])) || ext[1] == 'g') &&
           std::isxdigit(static_cast<unsigned char>(ext[2]));
}

// The table's index files: its primary index (.px) and secondary ones (.xnn, .ynn).
std::string IndexFileOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
    std::string base = LowerName(path.substr(slash == std::string::npos ? 0 : slash + 1));
    base = base.substr(0, base.find_last_of('.') + 1);
    DIR* d = opendir(dir.c_str());
    if (!d)
        return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        const std::string name = LowerName(e->d_name);
        if (name.size() != base.size() + 2 && name.size() != base.size() + 3)
            continue;
        const std::string ext = name.substr(base.size());
        if (name.compare(0, base.size(), base) == 0 && (ext == "px" || IsSecondaryIndexExtension(ext))) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

bool IsBlobType(int type)
{
    return type == pxfMemoBLOb || type == pxfBLOb || type == pxfFmtMemoBLOb || type == pxfOLE || type == pxfGraphic;
}

bool IsWritableType(int type)
{
    switch (type) {
    case pxfAlpha: case pxfDate: case pxfShort: case pxfLong: case pxfCurrency: case pxfNumber:
    case pxfLogical: case pxfTime: case pxfTimestamp:
        return true;
    default:
        return false;
    }
}

} // namespace

ParadoxWriter::ParadoxWriter(const std::string& path) : m_file(path)
{
    m_table.emplace(path); // the header as it is now, under the lock
    CheckWritable();
    int offset = 0;
    pxfield_t* fields = Px().PX_get_fields(m_table->Doc());
    for (int i = 0; i < m_table->Doc()->px_head->px_numfields; ++i) {
        m_offsets.push_back(offset);
        offset += fields[i].px_flen;
    }
}

void ParadoxWriter::CheckWritable() const
{
    const pxhead_t* h = m_table->Doc()->px_head;
    if (h->px_filetype != pxfFileTypNonIndexDB)
        WriteRefused("表带有主键索引，本程序不能同时更新索引");
    const std::string index = IndexFileOf(m_table->Path());
    if (!index.empty())
        WriteRefused("表带有索引文件 " + index + "，本程序不能同时更新索引");
    pxfield_t* fields = Px().PX_get_fields(m_table->Doc());
    for (int i = 0; i < h->px_numfields; ++i) {
        const std::string name = m_table->Columns()[size_t(i)].name.ToUtf8();
        if (IsBlobType(fields[i].px_ftype))
            WriteRefused("表带有备注字段 '" + name + "'，本程序不能同时更新备注文件");
        if (fields[i].px_ftype == pxfAutoInc)
            WriteRefused("字段 '" + name + "' 是自动编号字段");
        if (!IsWritableType(fields[i].px_ftype))
            WriteRefused("字段 '" + name + "' 的类型不能写入");
    }
}

void ParadoxWriter::Encode(size_t i, const LinkValue& v, std::vector<char>& record) const
{
    pxdoc_t* doc = m_table->Doc();
    const pxfield_t& f = Px().PX_get_fields(doc)[i];
    const std::string name = m_table->Columns()[i].name.ToUtf8();
    char* p = record.data() + m_offsets[i];
    const size_t width = size_t(f.px_flen);
    std::memset(p, 0, width); // all zeros: the field is empty
    if (v.kind == LinkValue::Kind::Null)
        return;
    if (f.px_ftype == pxfAlpha) {
        std::string bytes;
        if (v.kind != LinkValue::Kind::Text && v.kind != LinkValue::Kind::Integer)
            ValueRefused(OdbcCode::BadValue, name, "只能保存文本");
        if (!EncodeCodePage(m_table->Charset(), v.kind == LinkValue::Kind::Text ? v.s : std::to_string(v.i), bytes))
            ValueRefused(OdbcCode::BadValue, name, "的文本含有表文件的代码页不能保存的字符");
        if (bytes.size() > width)
            ValueRefused(OdbcCode::FieldTooSmall, name, "的文本超出字段长度（" + std::to_string(width) + " 字节）");
        std::memcpy(p, bytes.data(), bytes.size());
        return;
    }
    double d = 0;
    const bool dated = f.px_ftype == pxfDate || f.px_ftype == pxfTime || f.px_ftype == pxfTimestamp;
    if (!LinkValueNumber(v, d))
        ValueRefused(OdbcCode::BadValue, name, dated ? "只能保存日期" : "只能保存数值");
    switch (f.px_ftype) {
    case pxfShort:
        if (d != std::trunc(d) || d < -32767 || d > 32767)
            ValueRefused(OdbcCode::BadValue, name, "只能保存 -32767 到 32767 的整数");
        Px().PX_put_data_short(doc, p, 2, short(d));
        return;
    case pxfLong:
        if (d != std::trunc(d) || d < -2147483647.0 || d > 2147483647.0)
            ValueRefused(OdbcCode::BadValue, name, "只能保存 -2147483647 到 2147483647 的整数");
        Px().PX_put_data_long(doc, p, 4, int(d));
        return;
    case pxfNumber:
    case pxfCurrency:
        Px().PX_put_data_double(doc, p, 8, d);
        return;
    case pxfLogical:
        p[0] = char(d != 0 ? kPxTrue : kPxFalse);
        return;
    case pxfTime: {
        const double ms = std::round(d * kPxMillisPerDay);
        if (d < 0 || ms >= kPxMillisPerDay)
            ValueRefused(OdbcCode::BadValue, name, "是时间字段，不能保存日期");
        Px().PX_put_data_long(doc, p, 4, int(ms));
        return;
    }
    default: // date, timestamp
        break;
    }
    int y, mo, day, h, mi;
    double s;
    if (!OleDateToParts(d, y, mo, day, h, mi, s) || y < 1)
        ValueRefused(OdbcCode::BadValue, name, "的日期超出范围");
    const long days = long(Px().PX_GregorianToSdn(y, mo, day)) - kPxSdnOfDayZero;
    if (f.px_ftype == pxfDate) {
        if (h || mi || s != 0)
            ValueRefused(OdbcCode::BadValue, name, "是日期字段，不能保存时间");
        Px().PX_put_data_long(doc, p, 4, int(days));
        return;
    }
    Px().PX_put_data_double(doc, p, 8, double(days) * kPxMillisPerDay + std::round(((h * 60 + mi) * 60 + s) * 1000));
}

void ParadoxWriter::Update(RecordNumber n, const Values& values)
{
    ParadoxTable& t = *m_table;
    pxdoc_t* doc = t.Doc();
    std::vector<char> record(size_t(doc->px_head->px_recordsize), '\0');
    int deleted = 0;
    pxdatablockinfo_t where = {};
    if (n < 0 || n >= t.RecordCount() || !t.ReadRecord(n) ||
        !Px().PX_get_record2(doc, n, record.data(), &deleted, &where) || deleted)
        WriteRefused("记录已被删除");
    const std::vector<char> before = record;
    for (size_t i = 0; i < values.size() && i < m_offsets.size(); ++i)
        if (values[i] && !LinkValueSame(t.Value(i), *values[i]))
            Encode(i, *values[i], record);
    if (record != before)
        m_file.WriteAt(uint64_t(where.recordpos), record.data(), record.size());
}

ParadoxWriter::RecordNumber ParadoxWriter::Append(const Values& values)
{
    const pxhead_t* h = m_table->Doc()->px_head;
    std::vector<char> record(size_t(h->px_recordsize), '\0');
    for (size_t i = 0; i < m_offsets.size(); ++i)
        Encode(i, i < values.size() && values[i] ? *values[i] : LinkValue(), record);
    const long blockSize = h->px_maxtablesize * 1024L;
    if (h->px_lastblock > 0) {
        const long blockPos = h->px_headersize + long(h->px_lastblock - 1) * blockSize;
        unsigned char head[kPxBlockHeadBytes];
        if (!m_file.ReadAt(uint64_t(blockPos), reinterpret_cast<char*>(head), sizeof head))
            WriteRefused("数据块不完整");
        const int lastRecord = int16_t(head[kPxBlockLastRecord] | head[kPxBlockLastRecord + 1] << 8);
        const int records = lastRecord < 0 ? 0 : lastRecord / h->px_recordsize + 1;
        if (long(records + 1) * h->px_recordsize <= blockSize - kPxBlockHeadBytes) {
            AppendToLastBlock(record, blockPos, records);
            return h->px_numrecords;
        }
    }
    AppendNewBlock(record);
    return h->px_numrecords;
}

// The record into the free room of the last block, then the block's count, then
// the table's: a crash before either leaves the table as it was.
void ParadoxWriter::AppendToLastBlock(const std::vector<char>& record, long blockPos, int recordsInBlock) const
{
    const int size = int(record.size());
    m_file.WriteAt(uint64_t(blockPos + kPxBlockHeadBytes + long(recordsInBlock) * size), record.data(), record.size());
    char last[2];
    PutLe16(last, unsigned(recordsInBlock * size));
    m_file.WriteAt(uint64_t(blockPos + kPxBlockLastRecord), last, sizeof last);
    WriteRecordCount(m_table->Doc()->px_head->px_numrecords + 1);
}

// A new block after the last one, written whole past the blocks in use; then
// the header takes it in; then the old last block points to it. A crash before
// the last step leaves a chain that ends one block early, which readers walk.
void ParadoxWriter::AppendNewBlock(const std::vector<char>& record) const
{
    const pxhead_t* h = m_table->Doc()->px_head;
    const long blockSize = h->px_maxtablesize * 1024L;
    char counts[4];
    if (!m_file.ReadAt(kPxHeadBlockCounts, counts, sizeof counts) || std::memcmp(counts, counts + 2, 2) != 0)
        WriteRefused("表文件中有未用的数据块");
    const unsigned number = h->px_fileblocks + 1;
    if (number > 0xFFFF)
        WriteRefused("表的数据块已满");
    std::vector<char> block(size_t(blockSize), '\0');
    PutLe16(block.data() + 2, h->px_lastblock);
    std::memcpy(block.data() + kPxBlockHeadBytes, record.data(), record.size());
    m_file.WriteAt(uint64_t(h->px_headersize + long(number - 1) * blockSize), block.data(), block.size());

    char head[kPxHeadChainBytes];
    PutLe32(head, uint32_t(h->px_numrecords + 1));
    PutLe16(head + 4, number);
    PutLe16(head + 6, number);
    PutLe16(head + 8, h->px_firstblock ? h->px_firstblock : number);
    PutLe16(head + 10, number);
    m_file.WriteAt(kPxHeadRecordCount, head, sizeof head);
    if (h->px_lastblock > 0) {
        char next[2];
        PutLe16(next, number);
        m_file.WriteAt(uint64_t(h->px_headersize + long(h->px_lastblock - 1) * blockSize), next, sizeof next);
    }
}

void ParadoxWriter::WriteRecordCount(int count) const
{
    char bytes[4];
    PutLe32(bytes, uint32_t(count));
    m_file.WriteAt(kPxHeadRecordCount, bytes, sizeof bytes);
}
