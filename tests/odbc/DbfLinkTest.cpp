/*
 * Checks .dbf tables linked into SQLite: reading them, writing them and refusing what cannot be
 * read or stored. A test typically writes a table with the dbf_bytes helpers, links it and then
 * runs SQL on it, comparing the rows or the bytes left on disk. Errors arrive in two ways: linking
 * throws OdbcError, while a failing statement leaves its error in SQLite's message, from which
 * ParseLinkMessage recovers the code. Tests of one fixture share m_db and m_folder among their
 * steps, so a loop that links the same name again must drop the table first.
 */
#include "platform/odbc/IsamLink.h"
#include "platform/odbc/OdbcError.h"

#include "platform/core/String.h"
#include "tests/SourceDir.h"
#include "tests/odbc/DbfBytes.h"
#include "tests/odbc/LinkFolderTest.h"
#include "tests/odbc/SqliteRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using namespace dbf_bytes;

namespace {

// Adds the .dbf connect string and short helpers to the folder and database of the base fixture.
class DbfLinkTest : public LinkFolderTest {
protected:
    // The kind comes first and the folder follows as DATABASE; the table name is not part of the
    // string but is passed separately.
    CString Connect(const char* kind = "FoxPro 3.0") const
    {
        return CString(kind) + ";DATABASE=" + CString::FromUtf8(m_folder) + ";PWD=";
    }
    // Nothing is caught here, so an OdbcError from linking reaches the test, which several of them
    // depend on.
    void Link(const char* local, const char* table, const char* kind = "FoxPro 3.0")
    {
        CreateIsamLinkedTable(m_db, "main", CString::FromUtf8(local), Connect(kind), CString::FromUtf8(table));
    }
    std::vector<std::string> Rows(const std::string& sql) { return SqliteRows(m_db, sql); }
};

} // namespace

TEST_F(DbfLinkTest, DbaseThreeWithGbkTextMemosAndDeletedRecords)
{
    // Memo file: header block, then one text per 512-byte block ended by 0x1A.
    Bytes dbt(512 * 3, '\0');
    // The header names the next free block: 3, as the header and two texts fill blocks 0 to 2.
    Le32(dbt, 0, 3);
    Bytes memo1 = Gbk("第一条备注，很长的中文说明") + "\x1A\x1A";
    std::memcpy(&dbt[512], memo1.data(), memo1.size());
    Bytes memo2 = Gbk("已删除") + "\x1A\x1A";
    std::memcpy(&dbt[1024], memo2.data(), memo2.size());
    Write(m_folder + "/客户.dbt", dbt);
    // The memo field holds no text, only the number of its block in the .dbt, written as ten
    // right-aligned digits.
    std::vector<Field> f = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}};
    // Version 0x83 is dBase III with memos and 0x7A marks GBK text. The three records are a full
    // one, one flagged deleted by "*", and one whose cells are blank or "?".
    Write(m_folder + "/客户.dbf",
          MakeDbf(0x83, 0x7A, f,
                  {" " + Cell(Gbk("张三"), 10) + Right("12.50", 8) + "20051231" + "T" + Right("1", 10),
                   "*" + Cell(Gbk("删掉"), 10) + Right("1.00", 8) + "20000101" + "F" + Right("2", 10),
                   " " + Cell(Gbk("李四"), 10) + Right("", 8) + "        " + "?" + Cell("", 10)}));
    Link("客户", "客户", "dBase III");
    // Dates come back as days counted from 1899-12-30, so 20051231 is 38717, and true is -1. Blank
    // cells and "?" read as Null, and the deleted record is left out.
    EXPECT_THAT(Rows("SELECT NAME, AMOUNT, BORN, OK, NOTE FROM 客户"),
                ElementsAre("张三|12.5|38717.0|-1|第一条备注，很长的中文说明", "李四|<null>|<null>|<null>|<null>"));
    // Rowids are record numbers: a dynaset goes back to a row in one read.
    EXPECT_THAT(Rows("SELECT NAME FROM 客户 WHERE rowid = 3"), ElementsAre("李四"));
    // The deleted record still keeps its number 2, which is why the next one is found at 3 and not
    // at 2.
    EXPECT_THAT(Rows("SELECT NAME FROM 客户 WHERE rowid = 2"), ElementsAre());
    // Read-only.
    EXPECT_NE(sqlite3_exec(m_db, "DELETE FROM 客户", nullptr, nullptr, nullptr), SQLITE_OK);
    // SQLite passes on only a message text, so the code has to be parsed back out of it.
    auto e = OdbcError::ParseLinkMessage(sqlite3_errmsg(m_db));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->DaoCode(), 3027);

    std::vector<std::string> cols;
    // Each column becomes name:type:size. The kind differs from the one used for the link, yet the
    // same file must give its columns; a memo reports size 0.
    for (const LinkColumn& c : ListIsamColumns(Connect("dBase IV"), CString::FromUtf8("客户")))
        cols.push_back(c.name.ToUtf8() + ":" + std::to_string(c.daoType) + ":" + std::to_string(c.size));
    EXPECT_THAT(cols, ElementsAre("NAME:10:10", "AMOUNT:7:8", "BORN:8:8", "OK:1:1", "NOTE:12:0"));
}

TEST_F(DbfLinkTest, FoxProTypesNullFlagsAndFptMemos)
{
    // .fpt: big-endian next-free block and block size 64; blocks hold type + length + data.
    Bytes fpt(64 * 10, '\0');
    // Block 8 starts at byte 512 and the text fits in it, while 10 blocks of 64 bytes make up the
    // file.
    Be32(fpt, 0, 10);
    fpt[6] = 0; fpt[7] = 64;
    Bytes text = Gbk("福克斯备注");
    // Type 1 marks a text memo; its length and then its bytes follow at offsets 4 and 8 of the
    // block.
    Be32(fpt, 64 * 8, 1);
    Be32(fpt, 64 * 8 + 4, uint32_t(text.size()));
    std::memcpy(&fpt[64 * 8 + 8], text.data(), text.size());
    // The files have upper-case names but are linked as "orders", so the lookup must ignore case
    // even on a file system that does not.
    Write(m_folder + "/ORDERS.FPT", fpt);

    // Flag 0x02 makes QTY nullable; 0x05 marks _NullFlags as a hidden binary column whose bits say
    // which fields are Null.
    std::vector<Field> f = {{"ID", 'I', 4}, {"PRICE", 'Y', 8}, {"WHEN", 'T', 8}, {"RATE", 'B', 8},
                            {"NOTE", 'M', 4}, {"QTY", 'N', 5, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}};
    // Builds one 39-byte record in field order: flag 1, ID 4, PRICE 8, WHEN 8, RATE 8, memo block
    // 4, QTY 5, null bits 1.
    auto record = [](int32_t id, int64_t price, uint32_t jdn, uint32_t ms, double rate, uint32_t memo, const char* qty, char nulls) {
        Bytes r = " ";
        Bytes n(4, '\0');
        Le32(n, 0, uint32_t(id));
        r += n;
        Bytes p(8, '\0');
        // Currency is a 64-bit count of ten-thousandths, so -123456 stands for -12.3456. The
        // unsigned cast keeps the sign bits when the value is split into halves.
        Le32(p, 0, uint32_t(uint64_t(price) & 0xFFFFFFFF));
        Le32(p, 4, uint32_t(uint64_t(price) >> 32));
        r += p;
        Bytes t(8, '\0');
        Le32(t, 0, jdn);
        Le32(t, 4, ms);
        r += t;
        Bytes d(8, '\0');
        std::memcpy(&d[0], &rate, 8);
        r += d;
        Bytes m(4, '\0');
        Le32(m, 0, memo);
        r += m;
        // QTY is the only nullable field, so its Null is bit 0 of the last byte.
        return r + Right(qty, 5) + Bytes(1, nulls);
    };
    // 2005-12-31 is Julian day 2453736; 12:00 is 43200000 ms.
    Write(m_folder + "/ORDERS.DBF",
          MakeDbf(0x30, 0x7A, f,
                  {record(7, -123456, 2453736, 43200000, 0.25, 8, "42", 0),
                   record(8, 0, 0, 0, 0, 0, "", 1)}, true));
    Link("orders", "orders");
    // In the second record day 0 and memo block 0 read as Null, but a zero price stays 0.0. QTY is
    // Null there through its bit. In the first, noon adds .5 to the day.
    EXPECT_THAT(Rows("SELECT ID, PRICE, [WHEN], RATE, NOTE, QTY FROM orders"),
                ElementsAre("7|-12.3456|38717.5|0.25|福克斯备注|42", "8|0.0|<null>|0.0|<null>|<null>"));
    // The hidden null-flag column is not shown.
    EXPECT_EQ(ListIsamColumns(Connect(), "orders").size(), 6u);
}

TEST_F(DbfLinkTest, DbaseFourMemoAndForeignCodePage)
{
    Bytes dbt(512 * 2, '\0');
    Le32(dbt, 0, 2);
    // A dBase IV memo file states its block size in its header, at byte 20.
    Le16(dbt, 20, 512);
    Bytes body = "caf\xE9 au lait";
    // A dBase IV memo opens with FF FF 08 00 and a length that counts these eight bytes too: 12
    // bytes of text are stored as 20.
    dbt[512] = char(0xFF); dbt[513] = char(0xFF); dbt[514] = 0x08; dbt[515] = 0;
    Le32(dbt, 516, uint32_t(body.size() + 8));
    std::memcpy(&dbt[520], body.data(), body.size());
    Write(m_folder + "/menu.dbt", dbt);
    std::vector<Field> f = {{"DISH", 'C', 8}, {"NOTE", 'M', 10}};
    // Language byte 0x03 is Windows code page 1252, where 0xE8 and 0xE9 are è and é; read as GBK
    // they would come out wrong.
    Write(m_folder + "/menu.dbf", MakeDbf(0x8B, 0x03, f, {" " + Cell("cr\xE8me", 8) + Right("1", 10)}));
    Link("menu", "MENU", "dBase 5.0");
    EXPECT_THAT(Rows("SELECT DISH, NOTE FROM menu"), ElementsAre("crème|café au lait"));
}

TEST_F(DbfLinkTest, CorruptFilesGiveCleanErrors)
{
    std::vector<Field> f = {{"NAME", 'C', 4}};
    // 76 bytes in all: a 65-byte header, two records of 5 bytes and the end mark. The cases below
    // spoil positions in this layout.
    const Bytes good = MakeDbf(0x03, 0, f, {" abcd", " efgh"});
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // Each case breaks one thing: 20 bytes are less than the fixed header, 60000 lies past the 76
    // bytes, 3 is less than the 5 a record needs, byte 64 is the 0x0D behind the only descriptor,
    // and byte 48 is the field's length.
    const Case cases[] = {
        {"truncated header", [](Bytes& b) { b.resize(20); }},
        {"unknown version", [](Bytes& b) { b[0] = 0x7F; }},
        {"header longer than file", [](Bytes& b) { Le16(b, 8, 60000); }},
        {"record count beyond file", [](Bytes& b) { Le32(b, 4, 0x7FFFFFFF); }},
        {"record length too short for fields", [](Bytes& b) { Le16(b, 10, 3); }},
        {"no descriptor terminator", [](Bytes& b) { b[64] = 'X'; }},
        {"zero field length", [](Bytes& b) { b[32 + 16] = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that damage does not add up.
        Bytes b = good;
        c.spoil(b);
        Write(m_folder + "/bad.dbf", b);
        try {
            Link("bad", "bad");
            // Reached only if the link was accepted. The table is then dropped so that the next
            // case can use the name again.
            ADD_FAILURE() << "linked";
            sqlite3_exec(m_db, "DROP TABLE bad", nullptr, nullptr, nullptr);
        } catch (const OdbcError& e) {
            EXPECT_EQ(e.DaoCode(), 3343);
        }
    }

    // Memo pointers past the end or with absurd lengths read as Null, not as a crash.
    Bytes fpt(64 * 2, '\0');
    fpt[7] = 64;
    Be32(fpt, 64, 1);
    // With 32-bit sums the text's start at 72 plus this length would wrap to 56 and seem to fit
    // into the 128-byte file.
    Be32(fpt, 68, 0xFFFFFFF0);
    Write(m_folder + "/m.fpt", fpt);
    auto rec = [](uint32_t block) { Bytes r = " "; Bytes m(4, '\0'); Le32(m, 0, block); return r + m; };
    // The first record points at the block with the absurd length, the other two at blocks far
    // past the end of the file.
    Write(m_folder + "/m.dbf", MakeDbf(0x30, 0, {{"NOTE", 'M', 4}}, {rec(1), rec(999999), rec(0xFFFFFFFF)}, true));
    Link("m", "m");
    EXPECT_THAT(Rows("SELECT NOTE FROM m"), ElementsAre("<null>", "<null>", "<null>"));
}

TEST_F(DbfLinkTest, ConnectKindsAndFolders)
{
    Write(m_folder + "/t.dbf", MakeDbf(0x03, 0, {{"A", 'C', 1}}, {" x"}));
    // All four kinds must accept the same plain version 0x03 file and list it without its
    // extension.
    for (const char* kind : {"FoxPro 3.0", "dBase III", "dBase IV", "dBase 5.0"}) {
        SCOPED_TRACE(kind);
        EXPECT_NO_THROW(CheckIsamSource(Connect(kind)));
        EXPECT_THAT(ListIsamTables(Connect(kind)), ElementsAre(CString("t")));
    }
    // Returns the code of the error thrown, or 0 when the call succeeds; other exceptions pass
    // through.
    auto code = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const OdbcError& e) {
            return e.DaoCode();
        }
        return 0;
    };
    // Three failures with three codes: a kind that is not supported, a folder that does not exist,
    // and a table missing from a folder that does.
    EXPECT_EQ(code([&] { CheckIsamSource("Excel 8.0;DATABASE=" + CString::FromUtf8(m_folder)); }), 3170);
    EXPECT_EQ(code([&] { CheckIsamSource("dBase III;DATABASE=" + CString::FromUtf8(m_folder) + "/none"); }), 3044);
    EXPECT_EQ(code([&] { Link("x", "missing"); }), 3078);
    // The 299-byte rule of typed ODBC strings does not bound a folder.
    std::string deep = m_folder;
    // Three names of 100 characters with their slashes add 303 bytes, past 299 whatever the base
    // folder, while each name stays within the usual 255-byte limit of a file system.
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(100, char('a' + i));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(deep)));
    }
    Write(deep + "/long.dbf", MakeDbf(0x03, 0, {{"A", 'C', 1}}, {" y"}));
    CreateIsamLinkedTable(m_db, "main", "deep", "dBase IV;DATABASE=" + CString::FromUtf8(deep), "long");
    EXPECT_THAT(Rows("SELECT A FROM deep"), ElementsAre("y"));

    // The answer depends on what stands before the first semicolon: "ODBC", an empty kind and a
    // bare path are all refused.
    EXPECT_TRUE(IsamConnect::IsIsam("FoxPro 3.0;DATABASE=x"));
    EXPECT_FALSE(IsamConnect::IsIsam("ODBC;;;;DSN=x"));
    EXPECT_FALSE(IsamConnect::IsIsam(";pwd=x"));
    EXPECT_FALSE(IsamConnect::IsIsam("/data/a.mdb"));
}

// A table GDAL wrote in UTF-8, saying so in the .cpg file beside it (its
// language byte says nothing): names and text read as written.
TEST(DbfCodePageFile, AUtf8TableOfGdalReadsAsWritten)
{
    QTemporaryDir dir;
    sqlite3* db = nullptr;
    // The link goes into a database in a temporary folder, while the table itself is read from the
    // source tree.
    ASSERT_EQ(sqlite3_open((dir.path() + "/local.mdb").toUtf8().constData(), &db), SQLITE_OK);
    const CString connect = "dBase IV;DATABASE=" + CString::FromUtf8(std::string(TestSourceDir()) + "/tests/odbc/gdal");
    std::vector<std::string> names;
    // Field names need the same decoding as the text, and they are checked before SQL refers to
    // them.
    for (const LinkColumn& c : ListIsamColumns(connect, "goods"))
        names.push_back(c.name.ToUtf8());
    EXPECT_THAT(names, ElementsAre("编号", "名称", "城市"));
    ASSERT_NO_THROW(CreateIsamLinkedTable(db, "main", "goods", connect, "goods"));
    EXPECT_THAT(SqliteRows(db, "SELECT 编号, 名称, 城市 FROM goods"), ElementsAre("1|螺丝钉|北京", "2|扳手|上海"));
    sqlite3_close(db);
}

// ---- writing ------------------------------------------------------------------------

namespace {

// NAME C10, AMOUNT N8.2, BORN D, OK L in GBK (language byte 0x7A): 11+8+8+1 = 28 bytes a record after the flag.
const std::vector<Field> kPeople = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}};
// A live record, not flagged deleted. The date is taken as it is, so it must be exactly 8
// characters, blanks for none.
Bytes Person(const char* name, const char* amount, const char* born, char ok)
{
    return " " + Cell(Gbk(name), 10) + Right(amount, 8) + born + Bytes(1, ok);
}

} // namespace

TEST_F(DbfLinkTest, WritesReachTheFileAsAnotherProgramReadsIt)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "GDAL's ogrinfo is not installed";
    const std::string path = m_folder + "/people.dbf";
    // Kept in memory so that the changed file can be compared with it byte by byte.
    const Bytes before = MakeDbf(0x03, 0x7A, kPeople,
                                 {Person("张三", "12.50", "20051231", 'T'), Person("李四", "3.00", "19991001", 'F'),
                                  Person("王五", "", "        ", '?')});
    Write(path, before);
    Link("people", "people", "dBase IV");

    // Only the fields the statement names change.
    ASSERT_EQ(sqlite3_exec(m_db, "UPDATE people SET NAME = '赵六', AMOUNT = -7.25 WHERE rowid = 2", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(m_db);
    // The values use the form in which rows are read: 38717.0 must be stored as 20051231, -1 as T,
    // and 1234.5 padded to the field's two decimals.
    ASSERT_EQ(sqlite3_exec(m_db, "INSERT INTO people (NAME, AMOUNT, BORN, OK) VALUES ('新人', 1234.5, 38717.0, -1)",
                           nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(m_db);
    // Rowids are record numbers, so the record added behind three others is number 4.
    EXPECT_EQ(sqlite3_last_insert_rowid(m_db), 4);

    EXPECT_THAT(GdalRows(path), ElementsAre("NAME=张三|AMOUNT=12.50|BORN=2005/12/31|OK=T",
                                            "NAME=赵六|AMOUNT=-7.25|BORN=1999/10/01|OK=F",
                                            "NAME=王五|AMOUNT=(null)|OK=?",
                                            "NAME=新人|AMOUNT=1234.50|BORN=2005/12/31|OK=T"));
    const Bytes after = ReadAll(path);
    const size_t header = 32 + 32 * kPeople.size() + 1, record = 28;
    // 246 bytes grow by one record of 28 (flag 1, then 10 + 8 + 8 + 1) to 274: the end mark moves
    // back and is not written twice.
    ASSERT_EQ(after.size(), before.size() + record);
    // The header keeps its layout; only the date of the change and the count moved.
    EXPECT_EQ(after.substr(4, 4), Bytes("\x04\x00\x00\x00", 4));
    // Starts at byte 8 because the date in bytes 1 to 3 may change and the count in bytes 4 to 7
    // was checked above.
    EXPECT_EQ(after.substr(8, header - 8), before.substr(8, header - 8));
    EXPECT_EQ(after.substr(header, record), before.substr(header, record));
    // BORN and OK were not named in the UPDATE and keep their old bytes.
    EXPECT_EQ(after.substr(header + record, record), " " + Cell(Gbk("赵六"), 10) + Right("-7.25", 8) + "19991001" + "F");
    EXPECT_EQ(after.substr(header + 2 * record, record), before.substr(header + 2 * record, record));
    // Runs to the end of the file, so it also proves that a single end mark follows the new
    // record.
    EXPECT_EQ(after.substr(header + 3 * record), " " + Cell(Gbk("新人"), 10) + Right("1234.50", 8) + "20051231" + "T" + "\x1A");
    // The same link sees the new record at once, without being made again.
    EXPECT_THAT(Rows("SELECT NAME, AMOUNT FROM people WHERE rowid = 4"), ElementsAre("新人|1234.5"));
}

TEST_F(DbfLinkTest, FoxProBinaryFieldsAndNullFlagsAreWritten)
{
    const std::vector<Field> f = {{"ID", 'I', 4}, {"PRICE", 'Y', 8}, {"WHEN", 'T', 8}, {"RATE", 'B', 8},
                                  {"QTY", 'N', 5, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}};
    // Covers ID, PRICE, WHEN and RATE: 4 + 8 + 8 + 8 bytes.
    const Bytes zeros(28, '\0');
    const std::string path = m_folder + "/stock.dbf";
    Write(path, MakeDbf(0x30, 0x7A, f, {" " + zeros + Right("42", 5) + Bytes(1, '\0')}, true));
    Link("stock", "stock");
    ASSERT_EQ(sqlite3_exec(m_db, "UPDATE stock SET ID = -5, PRICE = 12.3456, [WHEN] = 38717.5, RATE = 0.25, QTY = NULL",
                           nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(m_db);
    ASSERT_EQ(sqlite3_exec(m_db, "INSERT INTO stock (ID, PRICE, RATE, QTY) VALUES (9, 0, 1.5, 7)", nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(m_db);
    // WHEN was left out of the INSERT and reads as Null, while the price given as 0 stays a value.
    EXPECT_THAT(Rows("SELECT ID, PRICE, [WHEN], RATE, QTY FROM stock"),
                ElementsAre("-5|12.3456|38717.5|0.25|<null>", "9|0.0|<null>|1.5|7"));
    const Bytes after = ReadAll(path);
    // 2005-12-31 12:00 is Julian day 2453736 (0x2570E8) and 43200000 ms; QTY's null
    // flag (bit 0) is set on the change and clear on the add.
    const size_t first = 32 + 32 * f.size() + 1 + 263, record = 35;
    // WHEN starts at 13, behind the flag, ID and PRICE. Day and milliseconds are stored low byte
    // first, and the explicit length is needed because the literal contains zero bytes.
    EXPECT_EQ(after.substr(first + 13, 8), Bytes("\xE8\x70\x25\x00\x00\x2E\x93\x02", 8));
    // QTY takes five bytes from offset 29 and the null bits follow at 34. A Null leaves the digits
    // blank as well as setting the bit.
    EXPECT_EQ(after.substr(first + 29, 6), Right("", 5) + Bytes(1, '\x01'));
    EXPECT_EQ(after.substr(first + record + 29, 6), Right("7", 5) + Bytes(1, '\0'));
}

// Each write the file cannot take as given is refused whole, naming the field or the
// reason, and leaves the file byte for byte as it was.
TEST_F(DbfLinkTest, RefusedWritesLeaveTheFileUntouched)
{
    // One refused write: the table to build, the statement to run, and the error code and part of
    // the message expected from it.
    struct Case {
        const char* what;
        unsigned char version;
        unsigned char codePage;
        std::vector<Field> fields;
        Bytes record;
        const char* sibling; // a file beside the table, or null
        const char* sql;
        int code;
        const char* message;
    };
    const std::vector<Field> text = {{"NAME", 'C', 4}};
    const std::vector<Field> number = {{"AMOUNT", 'N', 6, 2}, {"BORN", 'D', 8}};
    // The values sit just past each limit: three GBK characters need 6 bytes in a field of 4, 1000
    // needs the 7 characters of "1000.00" in a width of 6, and 1.005 has three decimals where two
    // fit.
    const Case cases[] = {
        {"text longer than the field", 0x03, 0x7A, text, " abcd", nullptr, "UPDATE t SET NAME = '三个字'", 3163, "字段 'NAME' 的文本超出字段长度（4 字节）"},
        {"text outside the code page", 0x03, 0x03, text, " abcd", nullptr, "UPDATE t SET NAME = '汉'", 3421, "字段 'NAME' 的文本含有表文件的代码页不能保存的字符"},
        {"text on an add", 0x03, 0x03, text, " abcd", nullptr, "INSERT INTO t VALUES ('汉字')", 3421, "字段 'NAME'"},
        {"number wider than the field", 0x03, 0, number, " " + Right("1.00", 6) + "20000101", nullptr, "UPDATE t SET AMOUNT = 1000", 3163, "字段 'AMOUNT' 的数值超出字段宽度（6 位）"},
        {"more decimals than the field", 0x03, 0, number, " " + Right("1.00", 6) + "20000101", nullptr, "UPDATE t SET AMOUNT = 1.005", 3163, "字段 'AMOUNT' 的数值小数位多于字段的 2 位"},
        {"text into a number", 0x03, 0, number, " " + Right("1.00", 6) + "20000101", nullptr, "UPDATE t SET AMOUNT = 'x'", 3421, "字段 'AMOUNT' 只能保存数值"},
        {"a time in a date field", 0x03, 0, number, " " + Right("1.00", 6) + "20000101", nullptr, "UPDATE t SET BORN = 38717.5", 3421, "字段 'BORN' 是日期字段，不能保存时间"},
        {"an empty integer", 0x30, 0, {{"ID", 'I', 4}}, " " + Bytes(4, '\1'), nullptr, "UPDATE t SET ID = NULL", 3421, "字段 'ID' 不能为空"},
        {"a memo field", 0x83, 0, {{"NOTE", 'M', 10}}, " " + Right("", 10), nullptr, "INSERT INTO t VALUES ('x')", 3027, "表带有备注字段 'NOTE'"},
        {"an index file beside", 0x03, 0, text, " abcd", "t.CDX", "UPDATE t SET NAME = 'x'", 3027, "表带有索引文件 t.CDX"},
        {"deleting", 0x03, 0, text, " abcd", nullptr, "DELETE FROM t", 3027, "不能删除记录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the index file of one case cannot cause the refusal of
        // the next.
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/t.dbf";
        const Bytes before = MakeDbf(c.version, c.codePage, c.fields, {c.record}, c.version == 0x30);
        Write(path, before);
        if (c.sibling)
            Write(dir.path().toStdString() + "/" + c.sibling, "index");
        // Linking must succeed even for a table that refuses writes; the error is expected only
        // from the statement.
        CreateIsamLinkedTable(m_db, "main", "t", "dBase IV;DATABASE=" + CString::FromUtf8(dir.path().toStdString()), "t");
        EXPECT_NE(sqlite3_exec(m_db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        auto e = OdbcError::ParseLinkMessage(sqlite3_errmsg(m_db));
        ASSERT_TRUE(e) << sqlite3_errmsg(m_db);
        EXPECT_EQ(e->DaoCode(), c.code);
        // Matched as a part of the text, so a case may give only the beginning that names the
        // field.
        EXPECT_THAT(e->Text().ToUtf8(), ::testing::HasSubstr(c.message));
        EXPECT_EQ(ReadAll(path), before);
        // Frees the name t in the shared database for the next case.
        sqlite3_exec(m_db, "DROP TABLE t", nullptr, nullptr, nullptr);
    }
}

// While another program holds the file's write lock nothing is written.
TEST_F(DbfLinkTest, ALockedTableIsNotWritten)
{
    const std::string path = m_folder + "/people.dbf";
    const Bytes before = MakeDbf(0x03, 0x7A, kPeople, {Person("张三", "12.50", "20051231", 'T')});
    Write(path, before);
    Link("people", "people", "dBase IV");
    const int other = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // Zeroed fields make the lock start at byte 0 and run to the end of the file; F_OFD_SETLK also
    // requires l_pid to be 0.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // This lock belongs to the open file and not to the process, so it stands in the way of the
    // link's write although both run in one process. Two plain F_SETLK locks of the same process
    // would not conflict.
    ASSERT_EQ(::fcntl(other, F_OFD_SETLK, &lock), 0);
    EXPECT_NE(sqlite3_exec(m_db, "UPDATE people SET NAME = 'x'", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_THAT(sqlite3_errmsg(m_db), ::testing::HasSubstr("表正被另一程序写入"));
    EXPECT_EQ(ReadAll(path), before);
    ::close(other);
    // Closing the other descriptor released the lock, so the same statement now succeeds on the
    // same link.
    EXPECT_EQ(sqlite3_exec(m_db, "UPDATE people SET NAME = 'x'", nullptr, nullptr, nullptr), SQLITE_OK);
}
