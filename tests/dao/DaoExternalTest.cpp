// Other kinds of source reached through connect texts: a dBase folder opened
// as a database, linked as a table, and named by an IN clause.
#include "tests/dao/DaoTestSupport.h"

#include <QDir>
#include <cstring>
#include <fstream>

namespace {

// A dBase III table: NAME C(10), QTY N(5), two records.
void WriteItems(const std::string& path)
{
    std::string b(32 + 64 + 1, '\0');
    b[0] = 0x03;
    b[4] = 2;             // records
    b[8] = char(97);      // header length
    b[10] = char(1 + 15); // record length
    const struct { const char* name; char type; int len; } fields[] = {{"NAME", 'C', 10}, {"QTY", 'N', 5}};
    int offset = 1;
    for (int i = 0; i < 2; ++i) {
        char* d = &b[size_t(32 + 32 * i)];
        std::memcpy(d, fields[i].name, std::strlen(fields[i].name));
        d[11] = fields[i].type;
        d[12] = char(offset);
        d[16] = char(fields[i].len);
        offset += fields[i].len;
    }
    b[96] = 0x0D;
    auto record = [](const std::string& name, const std::string& qty) {
        return " " + name + std::string(10 - name.size(), ' ') + std::string(5 - qty.size(), ' ') + qty;
    };
    b += record("apple", "3");
    b += record("pear", "12");
    b += "\x1A";
    std::ofstream(path, std::ios::binary) << b;
}

class DaoExternalTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        m_folder = U(PathOf("dbf"));
        QDir().mkpath(QString::fromStdString(m_folder));
        WriteItems(m_folder + "/ITEMS.DBF");
        m_connect = "dBase III;DATABASE=" + m_folder;
    }
    std::string m_folder, m_connect;
};

TEST_F(DaoExternalTest, FolderOpensAsAReadOnlyDatabase)
{
    CDaoDatabase db;
    db.Open("", FALSE, TRUE, m_connect.c_str());
    ASSERT_EQ(db.GetTableDefCount(), 1);
    CDaoTableDefInfo info;
    db.GetTableDefInfo(0, info);
    EXPECT_EQ(U(info.m_strName), "ITEMS");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, "SELECT NAME, QTY FROM ITEMS WHERE QTY > 5");
    EXPECT_EQ(U(rs.GetFieldValue(0).bstrVal), "pear");
}

TEST_F(DaoExternalTest, LinkedTableReadsThroughTheLocalDatabase)
{
    CDaoTableDef td(&m_db);
    td.Create(G("货品"), 0, "ITEMS", m_connect.c_str());
    td.Append();
    EXPECT_EQ(Rows("SELECT [NAME], [QTY] FROM [货品] ORDER BY [QTY] DESC"), "pear|12;apple|3;");
    CDaoTableDefInfo info;
    m_db.GetTableDefInfo(G("货品"), info, AFX_DAO_SECONDARY_INFO);
    EXPECT_EQ(info.m_lAttributes & dbAttachedTable, dbAttachedTable);
    EXPECT_EQ(U(info.m_strSrcTableName), "ITEMS");
    CDaoRecordset table(&m_db);
    EXPECT_EQ(DaoErrorOf([&] { table.Open(dbOpenTable, G("货品")); }), 3251);
    // The link outlives the connection.
    m_db.Close();
    m_db.Open(m_path);
    EXPECT_EQ(Rows("SELECT Count(*) FROM [货品]"), "2;");
    // A relation not enforced may end in the linked table, whose rows the
    // local database cannot index.
    CDaoTableDef names(&m_db);
    names.Create(G("品名"));
    names.CreateField(G("名"), dbText, 10, 0);
    names.Append();
    EXPECT_EQ(DaoErrorOf([&] { m_db.CreateRelation(G("品名货品"), G("品名"), G("货品"), dbRelationDontEnforce, G("名"), "NAME"); }), 0);
    EXPECT_EQ(m_db.GetRelationCount(), 1);
}

TEST_F(DaoExternalTest, InClauseNamesAnotherKindOfSource)
{
    const std::string sql = "SELECT NAME FROM ITEMS IN \"\" [" + m_connect + "] WHERE QTY < 5";
    EXPECT_EQ(Rows(sql.c_str()), "apple;");
    // The usual form: the folder outside the brackets, the kind inside.
    for (const char* kind : {"dBase III;", "dBase III", "FoxPro 3.0;"}) {
        const std::string usual = "SELECT NAME FROM ITEMS IN \"" + m_folder + "\" [" + kind + "] WHERE QTY < 5";
        EXPECT_EQ(Rows(usual.c_str()), "apple;") << kind;
    }
}

} // namespace
