#include "platform/odbc/ParadoxTable.h"

#include "platform/core/NumberParse.h"
#include "platform/core/String.h"
#include "platform/odbc/CodePageText.h"
#include "platform/odbc/DbfTable.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/Pxlib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const unsigned char* p) { return uint32_t(Le16(p)) | uint32_t(Le16(p + 2)) << 16; }

// The table file's header, checked here before pxlib reads the file (offsets in bytes).
constexpr size_t kHeadRecordSize = 0x00;   // LE16
constexpr size_t kHeadHeaderSize = 0x02;   // LE16
constexpr size_t kHeadFileType = 0x04;     // 1 byte
constexpr size_t kHeadBlockKb = 0x05;      // 1 byte: data block size in KB
constexpr size_t kHeadUsedBlocks = 0x0C;   // LE16
constexpr size_t kHeadFirstBlock = 0x0E;   // LE16, 1-based, 0 for none
constexpr size_t kHeadFieldCount = 0x21;   // LE16
constexpr size_t kHeadEncryption1 = 0x25;  // LE32
constexpr size_t kHeadVersion = 0x39;      // 1 byte: ids 3 to 12
constexpr size_t kHeadFixedBytes = 0x58;   // then 2 bytes per field
constexpr size_t kHeadEncryption2 = 0x5C;  // LE32, in the second block (ids 5 on)
constexpr size_t kHeadWithSecondBlock = 0x78;
constexpr long kFieldInfoBytes = 2;
// Each data block: next block (LE16), previous block (LE16), offset of its
// last record (LE16, signed), then the records.
constexpr size_t kBlockNext = 0;
constexpr size_t kBlockLastRecord = 4;
constexpr long kBlockHeadBytes = 6;

void OnError(pxdoc_t*, int, const char* msg, void* data)
{
    if (data && msg)
        *static_cast<std::string*>(data) = msg;
}

// Paradox counts days from 1 January of year 1 (day 1); the serial day number of that is 1721425.
constexpr long kSdnOffset = 1721425;

double OleFromSdnDays(long days, double msOfDay)
{
    int y = 0, m = 0, d = 0;
    Px().PX_SdnToGregorian(days + kSdnOffset, &y, &m, &d);
    return OleDateFromParts(y, m, d, 0, 0, msOfDay / 1000.0);
}

std::string CharsetOf(int codePage)
{
    return codePage == 0 || codePage == 936 ? std::string() : "CP" + std::to_string(codePage);
}

bool FieldLengthFits(int type, int length)
{
    switch (type) {
    case pxfAlpha: case pxfBytes: return length >= 1 && length <= 255;
    case pxfShort: return length == 2;
    case pxfDate: case pxfLong: case pxfTime: case pxfAutoInc: return length == 4;
    case pxfCurrency: case pxfNumber: case pxfTimestamp: return length == 8;
    case pxfLogical: return length == 1;
    case pxfBCD: return length == 17;
    case pxfMemoBLOb: case pxfBLOb: case pxfFmtMemoBLOb: case pxfOLE: case pxfGraphic:
        return length >= 10 && length <= 240;
    default: return false;
    }
}

} // namespace

ParadoxTable::ParadoxTable(const std::string& path) : m_path(path)
{
    CheckHeader();
    m_doc = Px().PX_new2(OnError, nullptr, nullptr, nullptr);
    if (!m_doc)
        throw OdbcError(OdbcCode::OdbcCallFailed, CString::FromUtf8("内存不足"));
    m_doc->errorhandler_user_data = &m_lastError;
    if (Px().PX_open_file(m_doc, path.c_str()) < 0) {
        Px().PX_delete(m_doc);
        m_doc = nullptr;
        Corrupt(m_lastError.empty() ? "无法打开" : m_lastError.c_str());
    }
    pxhead_t* h = m_doc->px_head;
    // pxlib reads every field at its running offset in a record-sized buffer.
    long width = 0;
    pxfield_t* fields = Px().PX_get_fields(m_doc);
    for (int i = 0; i < h->px_numfields; ++i) {
        // Fixed-size values are copied into fixed-size buffers: their length must be exact.
        if (!fields || !FieldLengthFits(fields[i].px_ftype, fields[i].px_flen))
            width = -1;
        if (width >= 0)
            width += fields[i].px_flen;
    }
    if (width <= 0 || width > h->px_recordsize) {
        Px().PX_close(m_doc);
        Px().PX_delete(m_doc);
        m_doc = nullptr;
        Corrupt("字段表");
    }
    // Text is decoded here rather than by pxlib, which drops a value it cannot convert.
    m_charset = CharsetOf(h->px_doscodepage);
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    std::string base = path.substr(dir.size());
    base = base.substr(0, base.find_last_of('.'));
    std::string blobs = FindFileNoCase(dir.empty() ? "." : dir.substr(0, dir.size() - 1), base + ".mb");
    if (!blobs.empty())
        Px().PX_set_blob_file(m_doc, blobs.c_str());
    // Never walk more records than the data blocks of the file can hold.
    long long room = h->px_recordsize > 0 ? (m_fileSize - h->px_headersize) / h->px_recordsize : 0;
    m_count = int(std::clamp<long long>(h->px_numrecords, 0, std::max(0LL, room)));
    m_values.resize(size_t(std::max(0, h->px_numfields)));
}

ParadoxTable::~ParadoxTable()
{
    if (m_doc) {
        Px().PX_close(m_doc);
        Px().PX_delete(m_doc);
    }
}

void ParadoxTable::Corrupt(const char* why) const
{
    throw OdbcError(OdbcCode::UnrecognizedFormat,
                    CString::FromUtf8("外部表 '") + CString::FromUtf8(m_path) + CString::FromUtf8("' 不是预期的格式（") + CString::FromUtf8(why) + CString::FromUtf8("）"));
}

// The fixed part of the header, checked against the file's size.
void ParadoxTable::CheckHeader()
{
    FILE* f = std::fopen(m_path.c_str(), "rb");
    if (!f)
        throw OdbcError(OdbcCode::TableNotFound, CString::FromUtf8("找不到文件 '") + CString::FromUtf8(m_path) + "'");
    unsigned char h[kHeadWithSecondBlock] = {0};
    size_t got = std::fread(h, 1, sizeof h, f);
    std::fseek(f, 0, SEEK_END);
    long size = std::ftell(f);
    std::fclose(f);
    if (got < kHeadFixedBytes)
        Corrupt("文件太短");
    uint16_t recordSize = Le16(h + kHeadRecordSize);
    uint16_t headerSize = Le16(h + kHeadHeaderSize);
    uint8_t fileType = h[kHeadFileType];
    uint8_t blockKb = h[kHeadBlockKb];
    uint16_t fieldCount = Le16(h + kHeadFieldCount);
    if (fileType != pxfFileTypIndexDB && fileType != pxfFileTypNonIndexDB)
        Corrupt("不是数据表");
    if (blockKb < 1 || blockKb > 32 || recordSize == 0 || recordSize > blockKb * 1024)
        Corrupt("块大小");
    if (headerSize < kHeadFixedBytes || long(headerSize) > size || fieldCount == 0 || fieldCount > 255)
        Corrupt("文件头");
    if (long(kHeadFixedBytes) + kFieldInfoBytes * long(fieldCount) > headerSize)
        Corrupt("字段表");
    uint16_t usedBlocks = Le16(h + kHeadUsedBlocks);
    if (long(headerSize) + long(usedBlocks) * blockKb * 1024 > size)
        Corrupt("数据块超出文件");
    // Versions 3 to 7 (ids 3 to 12); from id 5 on a second header block
    // follows, with the second encryption field. pxlib reads an unknown id
    // without that block yet takes the second field as the key: such a
    // file, or an older one whose first field points to the second, would
    // be decrypted with whatever memory held.
    uint8_t version = h[kHeadVersion];
    if (version < 3 || version > 12)
        Corrupt("版本");
    const bool secondBlock = version >= 5;
    if (secondBlock && (got < kHeadWithSecondBlock || headerSize < kHeadWithSecondBlock))
        Corrupt("文件头");
    // Encrypted tables would need the table's password; their blocks cannot be checked.
    // Unencrypted tables hold 0 or FF00FF00 in the first field and 0 in the second.
    uint32_t encryption1 = Le32(h + kHeadEncryption1);
    if (!secondBlock && encryption1 == 0xFF00FF00u)
        Corrupt("文件头");
    bool encrypted = (encryption1 != 0 && encryption1 != 0xFF00FF00u) || (secondBlock && Le32(h + kHeadEncryption2) != 0);
    if (encrypted)
        throw OdbcError(OdbcCode::BadPassword, CString::FromUtf8("Paradox 表 '") + CString::FromUtf8(m_path) + CString::FromUtf8("' 已加密，需要口令"));
    m_fileSize = size;
    CheckBlockChain(Le16(h + kHeadFirstBlock), usedBlocks, headerSize, blockKb * 1024L, recordSize);
}

// The data blocks form a list through their headers; pxlib walks it without
// guarding against loops or blocks past the end, so the walk is checked here first.
void ParadoxTable::CheckBlockChain(unsigned first, unsigned blocks, long headerSize, long blockSize, long recordSize) const
{
    FILE* f = std::fopen(m_path.c_str(), "rb");
    if (!f)
        Corrupt("无法读取");
    std::vector<bool> seen(blocks + 1, false);
    unsigned n = first;
    const char* fault = nullptr;
    while (n != 0 && !fault) {
        if (n > blocks || seen[n]) {
            fault = "数据块链";
            break;
        }
        seen[n] = true;
        unsigned char head[kBlockHeadBytes];
        long pos = headerSize + long(n - 1) * blockSize;
        if (std::fseek(f, pos, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, f) != sizeof head) {
            fault = "数据块";
            break;
        }
        int16_t lastRecord = int16_t(Le16(head + kBlockLastRecord));
        if (lastRecord + recordSize > blockSize - kBlockHeadBytes)
            fault = "数据块记录数";
        n = Le16(head + kBlockNext);
    }
    std::fclose(f);
    if (fault)
        Corrupt(fault);
}

std::string ParadoxTable::Decode(const char* text, size_t length) const
{
    return DecodeCodePage(m_charset.empty() ? nullptr : m_charset.c_str(), text, length);
}

std::vector<LinkColumn> ParadoxTable::Columns() const
{
    std::vector<LinkColumn> cols;
    pxfield_t* f = Px().PX_get_fields(m_doc);
    int n = Px().PX_get_num_fields(m_doc);
    for (int i = 0; i < n; ++i) {
        LinkColumn c;
        // Names are stored in the table's code page, as its values are.
        const char* name = f[i].px_fname ? f[i].px_fname : "";
        c.name = CString::FromUtf8(Decode(name, std::strlen(name)));
        c.sourceType = CString(std::to_string(int(f[i].px_ftype)));
        switch (f[i].px_ftype) {
        case pxfAlpha: c.daoType = LinkType::Text; c.size = f[i].px_flen; break;
        case pxfDate: case pxfTime: case pxfTimestamp: c.daoType = LinkType::Date; c.size = 8; break;
        case pxfShort: c.daoType = LinkType::Integer; c.size = 2; break;
        case pxfLong: case pxfAutoInc: c.daoType = LinkType::Long; c.size = 4; break;
        case pxfCurrency: c.daoType = LinkType::Currency; c.size = 8; break;
        case pxfNumber: c.daoType = LinkType::Double; c.size = 8; break;
        case pxfLogical: c.daoType = LinkType::Boolean; c.size = 1; break;
        case pxfMemoBLOb: case pxfFmtMemoBLOb: c.daoType = LinkType::Memo; c.size = 0; break;
        case pxfBCD: c.daoType = LinkType::Decimal; c.size = 16; c.precision = 28; c.scale = f[i].px_fdc; break;
        default: c.daoType = LinkType::LongBinary; c.size = 0; break;
        }
        cols.push_back(std::move(c));
    }
    return cols;
}

bool ParadoxTable::ReadRecord(int n)
{
    if (n < 0 || n >= m_count)
        return false;
    pxval_t** vals = Px().PX_retrieve_record(m_doc, n);
    if (!vals)
        return false;
    pxfield_t* f = Px().PX_get_fields(m_doc);
    for (size_t i = 0; i < m_values.size(); ++i) {
        pxval_t* v = vals[i];
        LinkValue& out = m_values[i];
        out = LinkValue();
        if (v && !v->isnull) {
            switch (f[i].px_ftype) {
            case pxfAlpha: case pxfMemoBLOb: case pxfFmtMemoBLOb: case pxfBCD:
                if (v->value.str.val)
                    out = LinkValue::Text(
                        Decode(v->value.str.val, strnlen(v->value.str.val, size_t(std::max(0, v->value.str.len)))));
                if (f[i].px_ftype == pxfBCD && out.kind == LinkValue::Kind::Text)
                    out = LinkValue::Real(TextToDouble(out.s.c_str()));
                break;
            case pxfBLOb: case pxfOLE: case pxfGraphic: case pxfBytes:
                if (v->value.str.val)
                    out = LinkValue::Blob(std::string(v->value.str.val, size_t(std::max(0, v->value.str.len))));
                break;
            case pxfDate:
                out = LinkValue::Real(OleFromSdnDays(v->value.lval, 0));
                break;
            case pxfTime:
                out = LinkValue::Real(double(v->value.lval) / 86400000.0);
                break;
            case pxfTimestamp: {
                double ms = v->value.dval;
                long days = long(std::floor(ms / 86400000.0));
                out = LinkValue::Real(OleFromSdnDays(days, ms - double(days) * 86400000.0));
                break;
            }
            case pxfShort: case pxfLong: case pxfAutoInc:
                out = LinkValue::Int(v->value.lval);
                break;
            case pxfLogical:
                out = LinkValue::Int(v->value.lval ? -1 : 0);
                break;
            default:
                out = LinkValue::Real(v->value.dval);
                break;
            }
        }
        if (v) {
            if ((v->type == pxfAlpha || v->type == pxfMemoBLOb || v->type == pxfFmtMemoBLOb || v->type == pxfBLOb ||
                 v->type == pxfOLE || v->type == pxfGraphic || v->type == pxfBytes || v->type == pxfBCD) &&
                v->value.str.val)
                m_doc->free(m_doc, v->value.str.val);
            m_doc->free(m_doc, v);
        }
    }
    m_doc->free(m_doc, vals);
    return true;
}
