#include "platform/odbc/IsamLink.h"
#include "platform/odbc/OdbcError.h"

#include "platform/core/String.h"
#include "tests/SourceDir.h"
#include "tests/odbc/SqliteRows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

using Bytes = std::string;

void Le16(Bytes& b, size_t at, unsigned v) { b[at] = char(v & 0xFF); b[at + 1] = char((v >> 8) & 0xFF); }
void Le32(Bytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * i)) & 0xFF); }
void Be32(Bytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + size_t(i)] = char((v >> (8 * (3 - i))) & 0xFF); }
std::string Gbk(const char* utf8) { return CString::FromUtf8(utf8).str(); }

struct Field {
    const char* name;
    char type;
    int length;
    int decimals = 0;
    unsigned char flags = 0;
};

// A .dbf written byte by byte: header, descriptors, records (each given whole,
// deletion flag included), end mark.
Bytes MakeDbf(unsigned char version, unsigned char codePage, const std::vector<Field>& fields,
              const std::vector<Bytes>& records, bool backlink = false)
{
    size_t header = 32 + 32 * fields.size() + 1 + (backlink ? 263 : 0);
    size_t recLen = 1;
    for (const Field& f : fields)
        recLen += size_t(f.length);
    Bytes b(header, '\0');
    b[0] = char(version);
    b[1] = 126; b[2] = 5; b[3] = 1;
    Le32(b, 4, uint32_t(records.size()));
    Le16(b, 8, unsigned(header));
    Le16(b, 10, unsigned(recLen));
    b[29] = char(codePage);
    size_t offset = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        size_t d = 32 + 32 * i;
        std::memcpy(&b[d], fields[i].name, std::strlen(fields[i].name));
        b[d + 11] = fields[i].type;
        Le32(b, d + 12, uint32_t(offset));
        b[d + 16] = char(fields[i].length);
        b[d + 17] = char(fields[i].decimals);
        b[d + 18] = char(fields[i].flags);
        offset += size_t(fields[i].length);
    }
    b[32 + 32 * fields.size()] = 0x0D;
    for (const Bytes& r : records) {
        EXPECT_EQ(r.size(), recLen);
        b += r;
    }
    return b + "\x1A";
}

// Left-justified, blank-padded cell.
Bytes Cell(const std::string& s, size_t width)
{
    Bytes c = s.substr(0, width);
    return c + Bytes(width - c.size(), ' ');
}
Bytes Right(const std::string& s, size_t width) { return Bytes(width - s.size(), ' ') + s; }

void Write(const std::string& path, const Bytes& b)
{
    std::ofstream(path, std::ios::binary).write(b.data(), std::streamsize(b.size()));
}

class DbfLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = m_dir.path().toStdString();
        ASSERT_EQ(sqlite3_open((m_folder + "/local.mdb").c_str(), &m_db), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(m_db); }

    CString Connect(const char* kind = "FoxPro 3.0") const
    {
        return CString(kind) + ";DATABASE=" + CString::FromUtf8(m_folder) + ";PWD=";
    }
    void Link(const char* local, const char* table, const char* kind = "FoxPro 3.0")
    {
        CreateIsamLinkedTable(m_db, "main", CString::FromUtf8(local), Connect(kind), CString::FromUtf8(table));
    }
    std::vector<std::string> Rows(const std::string& sql) { return SqliteRows(m_db, sql); }

    QTemporaryDir m_dir;
    std::string m_folder;
    sqlite3* m_db = nullptr;
};

} // namespace

TEST_F(DbfLinkTest, DbaseThreeWithGbkTextMemosAndDeletedRecords)
{
    // Memo file: header block, then one text per 512-byte block ended by 0x1A.
    Bytes dbt(512 * 3, '\0');
    Le32(dbt, 0, 3);
    Bytes memo1 = Gbk("第一条备注，很长的中文说明") + "\x1A\x1A";
    std::memcpy(&dbt[512], memo1.data(), memo1.size());
    Bytes memo2 = Gbk("已删除") + "\x1A\x1A";
    std::memcpy(&dbt[1024], memo2.data(), memo2.size());
    Write(m_folder + "/客户.dbt", dbt);
    std::vector<Field> f = {{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}, {"BORN", 'D', 8}, {"OK", 'L', 1}, {"NOTE", 'M', 10}};
    Write(m_folder + "/客户.dbf",
          MakeDbf(0x83, 0x7A, f,
                  {" " + Cell(Gbk("张三"), 10) + Right("12.50", 8) + "20051231" + "T" + Right("1", 10),
                   "*" + Cell(Gbk("删掉"), 10) + Right("1.00", 8) + "20000101" + "F" + Right("2", 10),
                   " " + Cell(Gbk("李四"), 10) + Right("", 8) + "        " + "?" + Cell("", 10)}));
    Link("客户", "客户", "dBase III");
    EXPECT_THAT(Rows("SELECT NAME, AMOUNT, BORN, OK, NOTE FROM 客户"),
                ElementsAre("张三|12.5|38717.0|-1|第一条备注，很长的中文说明", "李四|<null>|<null>|<null>|<null>"));
    // Rowids are record numbers: a dynaset goes back to a row in one read.
    EXPECT_THAT(Rows("SELECT NAME FROM 客户 WHERE rowid = 3"), ElementsAre("李四"));
    EXPECT_THAT(Rows("SELECT NAME FROM 客户 WHERE rowid = 2"), ElementsAre());
    // Read-only.
    EXPECT_NE(sqlite3_exec(m_db, "DELETE FROM 客户", nullptr, nullptr, nullptr), SQLITE_OK);
    auto e = OdbcError::ParseLinkMessage(sqlite3_errmsg(m_db));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->DaoCode(), 3027);

    std::vector<std::string> cols;
    for (const LinkColumn& c : ListIsamColumns(Connect("dBase IV"), CString::FromUtf8("客户")))
        cols.push_back(c.name.ToUtf8() + ":" + std::to_string(c.daoType) + ":" + std::to_string(c.size));
    EXPECT_THAT(cols, ElementsAre("NAME:10:10", "AMOUNT:7:8", "BORN:8:8", "OK:1:1", "NOTE:12:0"));
}

TEST_F(DbfLinkTest, FoxProTypesNullFlagsAndFptMemos)
{
    // .fpt: big-endian next-free block and block size 64; blocks hold type + length + data.
    Bytes fpt(64 * 10, '\0');
    Be32(fpt, 0, 10);
    fpt[6] = 0; fpt[7] = 64;
    Bytes text = Gbk("福克斯备注");
    Be32(fpt, 64 * 8, 1);
    Be32(fpt, 64 * 8 + 4, uint32_t(text.size()));
    std::memcpy(&fpt[64 * 8 + 8], text.data(), text.size());
    Write(m_folder + "/ORDERS.FPT", fpt);

    std::vector<Field> f = {{"ID", 'I', 4}, {"PRICE", 'Y', 8}, {"WHEN", 'T', 8}, {"RATE", 'B', 8},
                            {"NOTE", 'M', 4}, {"QTY", 'N', 5, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}};
    auto record = [](int32_t id, int64_t price, uint32_t jdn, uint32_t ms, double rate, uint32_t memo, const char* qty, char nulls) {
        Bytes r = " ";
        Bytes n(4, '\0');
        Le32(n, 0, uint32_t(id));
        r += n;
        Bytes p(8, '\0');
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
        return r + Right(qty, 5) + Bytes(1, nulls);
    };
    // 2005-12-31 is Julian day 2453736; 12:00 is 43200000 ms.
    Write(m_folder + "/ORDERS.DBF",
          MakeDbf(0x30, 0x7A, f,
                  {record(7, -123456, 2453736, 43200000, 0.25, 8, "42", 0),
                   record(8, 0, 0, 0, 0, 0, "", 1)}, true));
    Link("orders", "orders");
    EXPECT_THAT(Rows("SELECT ID, PRICE, [WHEN], RATE, NOTE, QTY FROM orders"),
                ElementsAre("7|-12.3456|38717.5|0.25|福克斯备注|42", "8|0.0|<null>|0.0|<null>|<null>"));
    // The hidden null-flag column is not shown.
    EXPECT_EQ(ListIsamColumns(Connect(), "orders").size(), 6u);
}

TEST_F(DbfLinkTest, DbaseFourMemoAndForeignCodePage)
{
    Bytes dbt(512 * 2, '\0');
    Le32(dbt, 0, 2);
    Le16(dbt, 20, 512);
    Bytes body = "caf\xE9 au lait";
    dbt[512] = char(0xFF); dbt[513] = char(0xFF); dbt[514] = 0x08; dbt[515] = 0;
    Le32(dbt, 516, uint32_t(body.size() + 8));
    std::memcpy(&dbt[520], body.data(), body.size());
    Write(m_folder + "/menu.dbt", dbt);
    std::vector<Field> f = {{"DISH", 'C', 8}, {"NOTE", 'M', 10}};
    Write(m_folder + "/menu.dbf", MakeDbf(0x8B, 0x03, f, {" " + Cell("cr\xE8me", 8) + Right("1", 10)}));
    Link("menu", "MENU", "dBase 5.0");
    EXPECT_THAT(Rows("SELECT DISH, NOTE FROM menu"), ElementsAre("crème|café au lait"));
}

TEST_F(DbfLinkTest, CorruptFilesGiveCleanErrors)
{
    std::vector<Field> f = {{"NAME", 'C', 4}};
    const Bytes good = MakeDbf(0x03, 0, f, {" abcd", " efgh"});
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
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
        Bytes b = good;
        c.spoil(b);
        Write(m_folder + "/bad.dbf", b);
        try {
            Link("bad", "bad");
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
    Be32(fpt, 68, 0xFFFFFFF0);
    Write(m_folder + "/m.fpt", fpt);
    auto rec = [](uint32_t block) { Bytes r = " "; Bytes m(4, '\0'); Le32(m, 0, block); return r + m; };
    Write(m_folder + "/m.dbf", MakeDbf(0x30, 0, {{"NOTE", 'M', 4}}, {rec(1), rec(999999), rec(0xFFFFFFFF)}, true));
    Link("m", "m");
    EXPECT_THAT(Rows("SELECT NOTE FROM m"), ElementsAre("<null>", "<null>", "<null>"));
}

TEST_F(DbfLinkTest, ConnectKindsAndFolders)
{
    Write(m_folder + "/t.dbf", MakeDbf(0x03, 0, {{"A", 'C', 1}}, {" x"}));
    for (const char* kind : {"FoxPro 3.0", "dBase III", "dBase IV", "dBase 5.0"}) {
        SCOPED_TRACE(kind);
        EXPECT_NO_THROW(CheckIsamSource(Connect(kind)));
        EXPECT_THAT(ListIsamTables(Connect(kind)), ElementsAre(CString("t")));
    }
    auto code = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const OdbcError& e) {
            return e.DaoCode();
        }
        return 0;
    };
    EXPECT_EQ(code([&] { CheckIsamSource("Excel 8.0;DATABASE=" + CString::FromUtf8(m_folder)); }), 3170);
    EXPECT_EQ(code([&] { CheckIsamSource("dBase III;DATABASE=" + CString::FromUtf8(m_folder) + "/none"); }), 3044);
    EXPECT_EQ(code([&] { Link("x", "missing"); }), 3078);
    // The 299-byte rule of typed ODBC strings does not bound a folder.
    std::string deep = m_folder;
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(100, char('a' + i));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(deep)));
    }
    Write(deep + "/long.dbf", MakeDbf(0x03, 0, {{"A", 'C', 1}}, {" y"}));
    CreateIsamLinkedTable(m_db, "main", "deep", "dBase IV;DATABASE=" + CString::FromUtf8(deep), "long");
    EXPECT_THAT(Rows("SELECT A FROM deep"), ElementsAre("y"));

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
    ASSERT_EQ(sqlite3_open((dir.path() + "/local.mdb").toUtf8().constData(), &db), SQLITE_OK);
    const CString connect = "dBase IV;DATABASE=" + CString::FromUtf8(std::string(TestSourceDir()) + "/tests/odbc/gdal");
    std::vector<std::string> names;
    for (const LinkColumn& c : ListIsamColumns(connect, "goods"))
        names.push_back(c.name.ToUtf8());
    EXPECT_THAT(names, ElementsAre("编号", "名称", "城市"));
    ASSERT_NO_THROW(CreateIsamLinkedTable(db, "main", "goods", connect, "goods"));
    EXPECT_THAT(SqliteRows(db, "SELECT 编号, 名称, 城市 FROM goods"), ElementsAre("1|螺丝钉|北京", "2|扳手|上海"));
    sqlite3_close(db);
}
