// dBase and FoxPro tables with their memo files: one input holds the table
// and the memo bytes, written as the files a link opens.
#include "fuzz/FuzzSupport.h"

#include "platform/odbc/DbfTable.h"
#include "platform/odbc/OdbcError.h"

#include <cstring>
#include <string>

namespace {

// One column as its 32-byte descriptor stores it: `length` is the width in bytes inside a record,
// and bit 2 in `flags` marks a FoxPro field that may be null.
struct Field {
    const char* name;
    char type;
    int length;
    int decimals;
    unsigned char flags;
};

// Low byte first. `b` must already reach past `at` + 1, and only the low 16 bits of `v` are kept.
void Le16(std::string& b, size_t at, unsigned v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

void Le32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = char(v >> (8 * i));
}

// Header, field descriptors, records (each whole, deletion flag first), end mark.
std::string Table(unsigned char version, unsigned char codePage, const std::vector<Field>& fields,
                  const std::vector<std::string>& records)
{
    // 32 fixed bytes, 32 for each field and one for the 0x0D that closes the descriptors: six
    // fields give 225. Records start at this offset.
    const size_t header = 32 + 32 * fields.size() + 1;
    // Starts at 1 for the deletion flag, which no field counts.
    size_t recordLength = 1;
    for (const Field& f : fields)
        recordLength += size_t(f.length);
    std::string b(header, '\0');
    b[0] = char(version);
    b[1] = 105;
    b[2] = 3;
    b[3] = 9;
    Le32(b, 4, uint32_t(records.size()));
    Le16(b, 8, unsigned(header));
    Le16(b, 10, unsigned(recordLength));
    b[29] = char(codePage);
    for (size_t i = 0; i < fields.size(); ++i) {
        const size_t d = 32 + 32 * i;
        // Copied without its terminator into a zeroed slot. The name has the 11 bytes before the
        // type, so `_NullFlags` with its 10 still ends in a zero.
        std::memcpy(&b[d], fields[i].name, std::strlen(fields[i].name));
        b[d + 11] = fields[i].type;
        b[d + 16] = char(fields[i].length);
        b[d + 17] = char(fields[i].decimals);
        b[d + 18] = char(fields[i].flags);
    }
    b[header - 1] = 0x0D;
    // Each record is cut or padded with blanks to the exact length, as readers find record n by
    // multiplying.
    for (const std::string& r : records)
        b += r.substr(0, recordLength) + std::string(recordLength - std::min(recordLength, r.size()), ' ');
    return b + "\x1A";
}

fuzz::Bytes Joined(const std::string& table, const std::string& memo)
{
    return fuzz::JoinInput(fuzz::Bytes(table.begin(), table.end()), fuzz::Bytes(memo.begin(), memo.end()));
}

void WriteSeeds()
{
    const std::string name = CString::FromUtf8("张三").str();
    const std::vector<Field> plain = {{"NAME", 'C', 8, 0, 0}, {"QTY", 'N', 6, 0, 0}, {"PRICE", 'N', 8, 2, 0},
                                      {"BORN", 'D', 8, 0, 0}, {"OK", 'L', 1, 0, 0},   {"NOTE", 'M', 10, 0, 0}};
    // dBase III: memo blocks of 512 bytes ended by 0x1A.
    std::string memo3(512, '\0');
    // Block 1 starts at byte 512, which is what the 1 in the first record's NOTE refers to; the
    // second record is flagged deleted and leaves NOTE blank.
    memo3 += "first note\x1A\x1A";
    memo3.resize(1024, '\0');
    fuzz::WriteSeed("dbase3", Joined(Table(0x83, 0x4D, plain,
                                           {" " + name + "    " + "   120" + "   12.50" + "20050102" + "T" + "         1",
                                            "*old     " + std::string("    -3") + "    0.01" + "19991231" + "F" +
                                                "          "}),
                                     memo3));
    // dBase IV: length-prefixed memo blocks.
    std::string memo4(512, '\0');
    // The block size, low byte first: 0x0200 is 512.
    memo4[20] = 0;
    memo4[21] = 2;
    // The length counts its own 8-byte prefix: 0x0E is 14, 8 and the 6 letters of the text.
    memo4 += std::string("\xFF\xFF\x08\x00\x0E\x00\x00\x00", 8) + "second";
    memo4.resize(1024, '\0');
    fuzz::WriteSeed("dbase4", Joined(Table(0x8B, 0x00, plain, {" x       " + std::string("     1") + "    1.00" +
                                                                   "20000229" + "Y" + "         1"}),
                                     memo4));
    // FoxPro: binary fields, nullable fields and big-endian memo blocks.
    const std::vector<Field> fox = {{"ID", 'I', 4, 0, 0},      {"PAY", 'Y', 8, 0, 0}, {"RATE", 'B', 8, 0, 2},
                                    {"WHEN", 'T', 8, 0, 0},    {"TEXT", 'M', 4, 0, 2}, {"_NullFlags", '0', 1, 0, 0}};
    // The deletion flag and the six field widths, 34 bytes, so ID starts at 1, PAY at 5, RATE at
    // 13, WHEN at 21, TEXT at 29 and the null bits at 33.
    std::string row(1 + 4 + 8 + 8 + 8 + 4 + 1, '\0');
    row[0] = ' ';
    Le32(row, 1, 42);
    // Currency counts ten-thousandths, so 125000 is 12.5; the upper four bytes stay zero.
    Le32(row, 5, 125000);
    const double rate = 0.25;
    std::memcpy(&row[13], &rate, 8);
    // A day number and then milliseconds since midnight: 2451545 is 1 January 2000, and 3600000 is
    // one o'clock.
    Le32(row, 21, 2451545);
    Le32(row, 25, 3600000);
    // Block 8 of 64 bytes is byte 512, the first one after the memo header.
    Le32(row, 29, 8);
    // Bits go to the nullable fields in order, RATE bit 0 and TEXT bit 1, so TEXT is null although
    // its block number is set.
    row[33] = 0x02;
    std::string memoFox(512, '\0');
    memoFox[7] = 64;
    memoFox += std::string("\x00\x00\x00\x01\x00\x00\x00\x05", 8) + "hello";
    memoFox.resize(640, '\0');
    fuzz::WriteSeed("foxpro", Joined(Table(0x30, 0x7A, fox, {row}), memoFox));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Init(argc, argv, false, WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The memo part goes under both names, so a table looking for either kind of memo file can
    // find one.
    const std::string path = fuzz::WriteSplitFiles(data, size, "t.dbf", {"t.dbt", "t.fpt"});
    // An `OdbcError` is the accepted way to refuse a bad table; any other exception ends the run
    // as a finding. Values are read only after `ReadRecord` accepts the record.
    try {
        DbfTable table(path);
        (void)table.Columns();
        for (uint32_t n = 0; n < table.RecordCount(); ++n)
            if (table.ReadRecord(n))
                for (size_t f = 0; f < table.Fields().size(); ++f)
                    (void)table.Value(f);
    } catch (const OdbcError&) {
    }
    return 0;
}
