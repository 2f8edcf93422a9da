#include "platform/odbc/IsamLink.h"
#include "platform/odbc/OdbcError.h"

#include "platform/core/String.h"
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
    f[0] = {name(0), pxfAlpha, 20, 0};
    f[1] = {name(1), pxfShort, 2, 0};
    f[2] = {name(2), pxfNumber, 8, 0};
    f[3] = {name(3), pxfDate, 4, 0};
    f[4] = {name(4), pxfLogical, 1, 0};
    ASSERT_EQ(PX_create_file(doc, f, n, path.c_str(), pxfFileTypNonIndexDB), 0);
    doc->px_head->px_doscodepage = 936;
    for (const Row& r : rows) {
        pxval_t* v[n];
        for (auto& p : v) {
            p = static_cast<pxval_t*>(doc->malloc(doc, sizeof(pxval_t), "test"));
            std::memset(p, 0, sizeof(pxval_t));
        }
        v[0]->type = pxfAlpha;
        v[0]->isnull = r.nullName;
        std::string gbk = CString::FromUtf8(r.name).str();
        v[0]->value.str.val = gbk.data();
        v[0]->value.str.len = int(gbk.size());
        v[1]->type = pxfShort;
        v[1]->value.lval = r.qty;
        v[2]->type = pxfNumber;
        v[2]->value.dval = r.amount;
        v[3]->type = pxfDate;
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
    for (const LinkColumn& c : ListIsamColumns(connect, CString::FromUtf8("货品")))
        cols.push_back(c.name.ToUtf8());
    EXPECT_THAT(cols, ElementsAre("名称", "数量", "金额", "日期", "合格"));
    ASSERT_NO_THROW(CreateIsamLinkedTable(db, "main", CString::FromUtf8("货品"), connect, CString::FromUtf8("货品")));
    EXPECT_THAT(SqliteRows(db, "SELECT 名称, 数量 FROM 货品"), ElementsAre("螺丝钉|120"));
    sqlite3_close(db);
}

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
    const size_t header = size_t(uint8_t(bytes[2])) | size_t(uint8_t(bytes[3])) << 8;
    struct Case {
        const char* what;
        size_t at;
        char value;
        int code;
    };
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
        std::ofstream(folder + "/t.db", std::ios::binary).write(b.data(), std::streamsize(b.size()));
        try {
            ListIsamColumns("Paradox 5.x;DATABASE=" + CString::FromUtf8(folder), "t");
            ADD_FAILURE() << "read a corrupt file";
        } catch (const OdbcError& e) {
            EXPECT_EQ(e.DaoCode(), c.code);
        }
    }
}
