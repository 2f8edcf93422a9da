/*
 * Checks reading and writing of Paradox tables through links in SQLite. pxlib writes a small table
 * into a temporary folder, the link code reaches it through a connect string naming that folder,
 * and the tests compare rows, columns, error codes or raw bytes with what is expected. The writing
 * tests run SQL on the link, then let pxlib or a byte comparison tell what was stored. Their
 * offsets rest on the fixed five-field layout that MakeParadox gives its tables.
 */
#include "platform/odbc/IsamLink.h"
#include "platform/odbc/OdbcError.h"

#include "platform/core/String.h"
#include "tests/odbc/LinkFolderTest.h"
#include "tests/odbc/SqliteRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

extern "C" {
#include <paradox.h>
}

#include <QTemporaryDir>
#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

char* Dup(pxdoc_t* doc, const char* s)
{
    char* p = static_cast<char*>(doc->malloc(doc, std::strlen(s) + 1, "test"));
    std::strcpy(p, s);
    return p;
}

struct Row {
    const char* name; // UTF-8
    long qty;
    double amount;
    int year, month, day;
    bool ok;
    bool nullName = false;
};

// A Paradox 5 table written through pxlib itself, GBK code page.
// Field names are given in UTF-8 and stored in the table's code page.
void MakeParadox(const std::string& path, const std::vector<Row>& rows,
                 const std::array<const char*, 5>& names = {"Name", "Qty", "Amount", "Born", "Ok"})
{
    pxdoc_t* doc = PX_new();
    ASSERT_NE(doc, nullptr);
    const int n = 5;
    auto* f = static_cast<pxfield_t*>(doc->malloc(doc, n * sizeof(pxfield_t), "test"));
    auto name = [&](int i) { return Dup(doc, CString::FromUtf8(names[size_t(i)]).str().c_str()); };
    // The third number is the field's width in bytes: 20 + 2 + 8 + 4 + 1 makes the 35 of
    // kRecordBytes, and the writing tests compute their offsets from this order.
    f[0] = {name(0), pxfAlpha, 20, 0};
    f[1] = {name(1), pxfShort, 2, 0};
    f[2] = {name(2), pxfNumber, 8, 0};
    f[3] = {name(3), pxfDate, 4, 0};
    f[4] = {name(4), pxfLogical, 1, 0};
    ASSERT_EQ(PX_create_file(doc, f, n, path.c_str(), pxfFileTypNonIndexDB), 0);
    // 936 is the Windows code page for GBK, which the names above and the values below are
    // converted to. It goes into the header that PX_create_file has built, before the first record
    // is inserted.
    doc->px_head->px_doscodepage = 936;
    for (const Row& r : rows) {
        pxval_t* v[n];
        for (auto& p : v) {
            p = static_cast<pxval_t*>(doc->malloc(doc, sizeof(pxval_t), "test"));
            // Zeroed so that isnull is off for the four fields that never set it.
            std::memset(p, 0, sizeof(pxval_t));
        }
        v[0]->type = pxfAlpha;
        v[0]->isnull = r.nullName;
        std::string gbk = CString::FromUtf8(r.name).str();
        // Points into gbk, which must live until the insert is done; the loop below therefore
        // frees the pxval_t structures and not the text.
        v[0]->value.str.val = gbk.data();
        v[0]->value.str.len = int(gbk.size());
        v[1]->type = pxfShort;
        v[1]->value.lval = r.qty;
        v[2]->type = pxfNumber;
        v[2]->value.dval = r.amount;
        v[3]->type = pxfDate;
        // Paradox counts days with 1 January of year 1 as day 1, whose serial day number is
        // 1721426, hence the subtraction. PxlibRows adds the same number back.
        v[3]->value.lval = PX_GregorianToSdn(r.year, r.month, r.day) - 1721425;
        v[4]->type = pxfLogical;
        v[4]->value.lval = r.ok ? 1 : 0;
        EXPECT_GE(PX_insert_record(doc, v), 0);
        for (auto& p : v)
            doc->free(doc, p);
    }
    PX_close(doc);
    PX_delete(doc);
}

} // namespace

TEST(ParadoxLink, TableWrittenByPxlibReadsBack)
{
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString();
    MakeParadox(folder + "/库存.db", {{"螺丝钉", 120, 0.5, 2005, 12, 31, true}, {"", 3, 12.25, 1900, 1, 7, false, true}});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/local.mdb").c_str(), &db), SQLITE_OK);
    CString connect = "Paradox 5.x;DATABASE=" + CString::FromUtf8(folder);
    ASSERT_NO_THROW(CreateIsamLinkedTable(db, "main", CString::FromUtf8("库存"), connect, CString::FromUtf8("库存")));
    // Dates come out as days since 30 December 1899, so 7 January 1900 is 8, and a true logical is
    // -1. The second row's name was stored with isnull set and must read as Null.
    EXPECT_THAT(SqliteRows(db, "SELECT Name, Qty, Amount, Born, Ok FROM 库存"),
                ElementsAre("螺丝钉|120|0.5|38717.0|-1", "<null>|3|12.25|8.0|0"));
    std::vector<std::string> cols;
    for (const LinkColumn& c : ListIsamColumns(connect, CString::FromUtf8("库存")))
        cols.push_back(c.name.ToUtf8() + ":" + std::to_string(c.daoType));
    EXPECT_THAT(cols, ElementsAre("Name:10", "Qty:3", "Amount:7", "Born:8", "Ok:1"));
    EXPECT_THAT(ListIsamTables(connect), ElementsAre(CString::FromUtf8("库存")));
    sqlite3_close(db);
}

// Chinese field names are stored in the table's code page, as its values.
TEST(ParadoxLink, ChineseFieldNamesReadInTheTablesCodePage)
{
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString();
    MakeParadox(folder + "/货品.db", {{"螺丝钉", 120, 0.5, 2005, 12, 31, true}},
                {"名称", "数量", "金额", "日期", "合格"});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/local.mdb").c_str(), &db), SQLITE_OK);
    CString connect = "Paradox 5.x;DATABASE=" + CString::FromUtf8(folder);
    std::vector<std::string> cols;
    // The columns are listed from the connect string before a link exists; the SELECT further down
    // then needs the link to declare the same names.
    for (const LinkColumn& c : ListIsamColumns(connect, CString::FromUtf8("货品")))
        cols.push_back(c.name.ToUtf8());
    EXPECT_THAT(cols, ElementsAre("名称", "数量", "金额", "日期", "合格"));
    ASSERT_NO_THROW(CreateIsamLinkedTable(db, "main", CString::FromUtf8("货品"), connect, CString::FromUtf8("货品")));
    EXPECT_THAT(SqliteRows(db, "SELECT 名称, 数量 FROM 货品"), ElementsAre("螺丝钉|120"));
    sqlite3_close(db);
}

// One good table is written and its bytes kept; each case then changes a single byte in a fresh
// copy, so the faults never add up, and listing the columns has to throw the expected code.
TEST(ParadoxLink, CorruptHeaderIsRefused)
{
    QTemporaryDir dir;
    std::string folder = dir.path().toStdString();
    MakeParadox(folder + "/t.db", {{"a", 1, 1, 2000, 1, 1, true}});
    std::string bytes;
    {
        std::ifstream in(folder + "/t.db", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 0x58u);
    // The header size is a 16-bit little-endian number: bytes 00 08 give 0x0800, or 2048. The
    // uint8_t casts keep a byte of 0x80 or more from being sign-extended. The first data block
    // starts at this offset.
    const size_t header = size_t(uint8_t(bytes[2])) | size_t(uint8_t(bytes[3])) << 8;
    struct Case {
        const char* what;
        size_t at;
        char value;
        int code;
    };
    // 3343 is DAO's unrecognized format and 3031 its invalid password. Byte 3 is the high half of
    // the header size, so 0x7F claims at least 32512 bytes. The retyped field keeps its width of
    // 20 where a number takes 8. The case at header sets the first block's link to 1, its own
    // number.
    const Case cases[] = {
        {"block size zero", 5, 0, 3343},
        {"no fields", 0x21, 0, 3343},
        {"header size past the end", 3, char(0x7F), 3343},
        {"more blocks than the file", 0x0C, char(0x7F), 3343},
        {"text field retyped as a number of its width", 0x78, pxfNumber, 3343},
        {"data block pointing to itself", header, 1, 3343},
        {"encrypted", 0x5C, 1, 3031},
        // The reader would take its key from memory it never filled.
        {"a file version after 7", 0x39, 13, 3343},
        {"an old version marked as keyed in the newer header", 0x39, 4, 3343},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string b = bytes;
        b[c.at] = c.value;
        // The temporary stream closes at the end of this statement, so the whole file is written
        // before it is read.
        std::ofstream(folder + "/t.db", std::ios::binary).write(b.data(), std::streamsize(b.size()));
        try {
            ListIsamColumns("Paradox 5.x;DATABASE=" + CString::FromUtf8(folder), "t");
            ADD_FAILURE() << "read a corrupt file";
        } catch (const OdbcError& e) {
            EXPECT_EQ(e.DaoCode(), c.code);
        }
    }
}

// ---- writing ------------------------------------------------------------------------

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The records as pxlib itself reads them, cells joined by '|': Name (GBK), Qty,
// Amount, Born (year-month-day), Ok; Null as "<null>".
std::vector<std::string> PxlibRows(const std::string& path)
{
    // Reading through pxlib instead of the link means that a mistake shared by the link's reader
    // and writer still shows.
    pxdoc_t* doc = PX_new();
    std::vector<std::string> rows;
    if (PX_open_file(doc, path.c_str()) < 0) {
        ADD_FAILURE() << "pxlib cannot open " << path;
        PX_delete(doc);
        return rows;
    }
    for (int n = 0; n < PX_get_num_records(doc); ++n) {
        pxval_t** v = PX_retrieve_record(doc, n);
        if (!v) {
            ADD_FAILURE() << "pxlib cannot read record " << n;
            break;
        }
        auto cell = [&](int i) -> std::string {
            if (v[i]->isnull)
                return "<null>";
            // to_string gives a double six decimals, so 0.5 becomes 0.500000. Qty and Ok take the
            // default branch, where a true Ok is the stored 1 and not the -1 the link gives.
            switch (i) {
            case 0: return CString(v[0]->value.str.val).ToUtf8();
            case 2: return std::to_string(v[2]->value.dval);
            case 3: {
                int y = 0, m = 0, d = 0;
                PX_SdnToGregorian(v[3]->value.lval + 1721425, &y, &m, &d);
                return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
            }
            default: return std::to_string(v[i]->value.lval);
            }
        };
        std::string row;
        for (int i = 0; i < 5; ++i)
            row += (i ? "|" : "") + cell(i);
        rows.push_back(row);
        // Unlike in MakeParadox, the text here was allocated by pxlib, so it is freed first, then
        // its value, and after the loop the array that held them.
        for (int i = 0; i < 5; ++i) {
            if (v[i]->type == pxfAlpha && v[i]->value.str.val)
                doc->free(doc, v[i]->value.str.val);
            doc->free(doc, v[i]);
        }
        doc->free(doc, v);
    }
    PX_close(doc);
    PX_delete(doc);
    return rows;
}

class ParadoxWriteTest : public LinkFolderTest {
protected:
    void Link(const char* table)
    {
        CreateIsamLinkedTable(m_db, "main", table, "Paradox 5.x;DATABASE=" + CString::FromUtf8(m_folder), table);
    }
    int Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
};

// Name A20, Qty short, Amount number, Born date, Ok logical.
constexpr size_t kRecordBytes = 35;

size_t HeaderBytes(const std::string& file)
{
    return size_t(uint8_t(file[2])) | size_t(uint8_t(file[3])) << 8;
}

} // namespace

TEST_F(ParadoxWriteTest, ChangedAndAddedRecordsReadBackByPxlib)
{
    const std::string path = m_folder + "/stock.db";
    MakeParadox(path, {{"螺丝钉", 120, 0.5, 2005, 12, 31, true}, {"扳手", 3, 12.25, 1999, 10, 1, false}});
    const std::string before = ReadBytes(path);
    // The extension begins with x as that of an index file such as t.X02 does, yet the table must
    // stay writable.
    std::ofstream(m_folder + "/stock.xls") << "not an index";
    Link("stock");
    ASSERT_EQ(Exec("UPDATE stock SET Name = '大扳手', Amount = -3.5 WHERE rowid = 2"), SQLITE_OK) << sqlite3_errmsg(m_db);
    ASSERT_EQ(Exec("INSERT INTO stock (Name, Qty, Amount, Born, Ok) VALUES ('锤子', -7, 0, 38717.0, 0)"), SQLITE_OK)
        << sqlite3_errmsg(m_db);
    EXPECT_EQ(sqlite3_last_insert_rowid(m_db), 3);

    EXPECT_THAT(PxlibRows(path), ElementsAre("螺丝钉|120|0.500000|2005-12-31|1", "大扳手|3|-3.500000|1999-10-1|0",
                                             "锤子|-7|0.000000|2005-12-31|0"));
    const std::string after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size());
    // A block opens with six bytes: two block links of two bytes each, compared below, then the
    // last-record offset, which is allowed to change. Records follow from first on.
    const size_t header = HeaderBytes(before), first = header + 6;
    // Only the record count of the header and the last-record offset of the block moved.
    EXPECT_EQ(after.substr(0, 6), before.substr(0, 6));
    EXPECT_EQ(uint8_t(after[6]), 3);
    EXPECT_EQ(after.substr(10, header - 10), before.substr(10, header - 10));
    EXPECT_EQ(after.substr(header, 4), before.substr(header, 4));
    EXPECT_EQ(after.substr(first, kRecordBytes), before.substr(first, kRecordBytes));
    // The second record's Qty, Born and Ok as they were.
    EXPECT_EQ(after.substr(first + kRecordBytes + 20, 2), before.substr(first + kRecordBytes + 20, 2));
    // Offset 30 is 20 + 2 + 8, past Name, Qty and Amount; the 5 bytes are Born and Ok.
    EXPECT_EQ(after.substr(first + kRecordBytes + 30, 5), before.substr(first + kRecordBytes + 30, 5));
    EXPECT_EQ(after.substr(first + 3 * kRecordBytes), before.substr(first + 3 * kRecordBytes));
    EXPECT_THAT(SqliteRows(m_db, "SELECT Name, Qty FROM stock WHERE rowid = 3"), ElementsAre("锤子|-7"));
}

// A full last block: the added record goes into a new block, chained after it.
TEST_F(ParadoxWriteTest, AnAddedRecordPastAFullBlockStartsANewOne)
{
    const std::string path = m_folder + "/full.db";
    // These ten rows serve only to learn the header and block sizes; the table is then written
    // again with exactly as many rows as one block holds.
    std::vector<Row> rows(10, Row{"件", 1, 1, 2000, 1, 1, true});
    MakeParadox(path, rows);
    std::string file = ReadBytes(path);
    const size_t header = HeaderBytes(file);
    // Byte 5 gives the block size in units of 1024. With 2 it would be (2048 - 6) / 35, rounded
    // down to 58 records.
    const size_t perBlock = (size_t(uint8_t(file[5])) * 1024 - 6) / kRecordBytes;
    rows.assign(perBlock, Row{"件", 1, 1, 2000, 1, 1, true});
    MakeParadox(path, rows);
    file = ReadBytes(path);
    ASSERT_EQ(uint8_t(file[0x0C]), 1) << "the table fills exactly one block";
    Link("full");
    ASSERT_EQ(Exec("INSERT INTO full VALUES ('新', 2, 2.5, 36526.0, -1)"), SQLITE_OK) << sqlite3_errmsg(m_db);
    // Empty fields are all zero bytes, as the library itself writes them.
    ASSERT_EQ(Exec("INSERT INTO full (Name, Qty) VALUES ('又', 3)"), SQLITE_OK) << sqlite3_errmsg(m_db);
    const std::vector<std::string> read = PxlibRows(path);
    ASSERT_EQ(read.size(), perBlock + 2);
    EXPECT_EQ(read[perBlock - 1], "件|1|1.000000|2000-1-1|1");
    EXPECT_EQ(read[perBlock], "新|2|2.500000|2000-1-1|1");
    // Six bytes cover the three of the UTF-8 character and |3|; the fields left out are checked as
    // raw bytes below.
    EXPECT_EQ(read[perBlock + 1].substr(0, 6), "又|3|");
    const std::string after = ReadBytes(path);
    // Only the records are compared, since the full block's link has to change to point to the new
    // one.
    EXPECT_EQ(after.substr(header + 6, perBlock * kRecordBytes), file.substr(header + 6, perBlock * kRecordBytes));
    const size_t block = size_t(uint8_t(file[5])) * 1024;
    // Past the first block, the new block's six-byte head and its first record, 22 skips Name and
    // Qty, leaving 8 + 4 + 1 = 13 bytes.
    EXPECT_EQ(after.substr(header + block + 6 + kRecordBytes + 22, 13), std::string(13, '\0'));
    EXPECT_THAT(SqliteRows(m_db, "SELECT count(*) FROM full"), ElementsAre(std::to_string(perBlock + 2)));
}

// Each write the table cannot take as given is refused whole and leaves the file as it was.
TEST_F(ParadoxWriteTest, RefusedWritesLeaveTheFileUntouched)
{
    struct Case {
        const char* what;
        const char* sibling; // a file beside the table, or null
        bool keyed;
        const char* sql;
        int code;
        const char* message;
    };
    // Eleven GBK characters take 22 bytes against 20; 40000 is above the 32767 of a short; .25 of
    // a day is six in the morning. T.PX beside t.db shows that index files are matched without
    // regard to case.
    const Case cases[] = {
        {"text longer than the field", nullptr, false, "UPDATE t SET Name = '一二三四五六七八九十一'", 3163, "字段 'Name' 的文本超出字段长度（20 字节）"},
        {"text outside the code page", nullptr, false, "UPDATE t SET Name = '😀'", 3421, "字段 'Name' 的文本含有表文件的代码页不能保存的字符"},
        {"a short out of range", nullptr, false, "INSERT INTO t (Qty) VALUES (40000)", 3421, "字段 'Qty' 只能保存"},
        {"a time in a date field", nullptr, false, "UPDATE t SET Born = 38717.25", 3421, "字段 'Born' 是日期字段，不能保存时间"},
        {"a keyed table", nullptr, true, "UPDATE t SET Qty = 2", 3027, "表带有主键索引"},
        {"a primary index beside", "T.PX", false, "INSERT INTO t (Qty) VALUES (2)", 3027, "表带有索引文件 T.PX"},
        {"a secondary index beside", "t.X02", false, "UPDATE t SET Qty = 2", 3027, "表带有索引文件 t.X02"},
        {"deleting", nullptr, false, "DELETE FROM t", 3027, "不能删除记录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, since an index file left from one would make the next refuse
        // too.
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/t.db";
        MakeParadox(path, {{"a", 1, 1, 2000, 1, 1, true}});
        if (c.keyed) {
            std::string b = ReadBytes(path);
            b[4] = char(pxfFileTypIndexDB);
            std::ofstream(path, std::ios::binary).write(b.data(), std::streamsize(b.size()));
        }
        if (c.sibling)
            std::ofstream(dir.path().toStdString() + "/" + c.sibling) << "index";
        // Taken after the changes above and before linking, so linking must not touch the file
        // either.
        const std::string before = ReadBytes(path);
        CreateIsamLinkedTable(m_db, "main", "t", "Paradox 5.x;DATABASE=" + CString::FromUtf8(dir.path().toStdString()), "t");
        EXPECT_NE(Exec(c.sql), SQLITE_OK);
        auto e = OdbcError::ParseLinkMessage(sqlite3_errmsg(m_db));
        ASSERT_TRUE(e) << sqlite3_errmsg(m_db);
        EXPECT_EQ(e->DaoCode(), c.code);
        EXPECT_THAT(e->Text().ToUtf8(), ::testing::HasSubstr(c.message));
        EXPECT_EQ(ReadBytes(path), before);
        Exec("DROP TABLE t");
    }
}
