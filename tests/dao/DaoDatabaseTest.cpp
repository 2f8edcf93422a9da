// Opening and guarding database files: passwords, exclusive opens, damaged
// and foreign files, nested transactions and compaction. A failing call
// leaves the file exactly as it was.
#include "tests/dao/DaoTestSupport.h"

#include "platform/dao/DaoWorkspace.h"

#include <fstream>
#include <iterator>

namespace {

std::string FileBytes(const CString& path)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DaoDatabaseTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        MakeTable("账户", {{"号", dbLong}, {"余额", dbDouble}});
        Exec("INSERT INTO [账户] ([号],[余额]) VALUES (1, 100)");
    }
};

TEST_F(DaoDatabaseTest, PasswordIsCheckedAtOpenAndChangedOnlyWhenExclusive)
{
    EXPECT_EQ(DaoErrorOf([&] { m_db.NewPassword("", "secret"); }), 3621); // open shared
    m_db.Close();
    m_db.Open(m_path, TRUE, FALSE, ";pwd=");
    EXPECT_EQ(DaoErrorOf([&] { m_db.NewPassword("wrong", "secret"); }), 3031);
    m_db.NewPassword("", "secret");
    m_db.Close();
    // Only a verifier is stored, never the password.
    EXPECT_EQ(FileBytes(m_path).find("secret"), std::string::npos);

    const std::string before = FileBytes(m_path);
    CDaoDatabase other;
    EXPECT_EQ(DaoErrorOf([&] { other.Open(m_path, FALSE, FALSE, ";pwd=wrong"); }), 3031);
    EXPECT_EQ(DaoErrorOf([&] { other.Open(m_path); }), 3031);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(FileBytes(m_path), before);
    other.Open(m_path, FALSE, FALSE, ";PWD=secret");
    EXPECT_TRUE(other.IsOpen());
    other.Close();
    // Removing it again.
    other.Open(m_path, TRUE, FALSE, ";pwd=secret");
    other.NewPassword("secret", "");
    other.Close();
    other.Open(m_path);
    EXPECT_TRUE(other.IsOpen());
}

TEST_F(DaoDatabaseTest, ExclusiveOpensKeepOthersOut)
{
    CDaoDatabase second;
    EXPECT_EQ(DaoErrorOf([&] { second.Open(m_path, TRUE); }), 3045); // m_db has it open
    m_db.Close();
    second.Open(m_path, TRUE);
    CDaoDatabase third;
    EXPECT_EQ(DaoErrorOf([&] { third.Open(m_path); }), 3356);
    EXPECT_EQ(DaoErrorOf([&] { CDaoWorkspace::CompactDatabase(m_path, PathOf("copy.mdb")); }), 3045);
    second.Close();
    third.Open(m_path, FALSE, TRUE);
    EXPECT_FALSE(third.CanUpdate());
    EXPECT_EQ(DaoErrorOf([&] { third.Execute(G("DELETE FROM [账户]")); }), 3027);
}

TEST_F(DaoDatabaseTest, DamagedAndForeignFilesAreRefusedUntouched)
{
    m_db.Close();
    std::string bytes = FileBytes(m_path);
    // A damaged page behind a valid header.
    for (size_t i = 100; i < bytes.size() && i < 4096 * 3; ++i)
        bytes[i] = char(0xA5);
    const CString damaged = PathOf("damaged.mdb");
    std::ofstream(damaged.ToUtf8(), std::ios::binary) << bytes;
    const CString foreign = PathOf("foreign.mdb");
    std::ofstream(foreign.ToUtf8(), std::ios::binary) << std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) << std::string(2000, '\0');
    const CString text = PathOf("notes.mdb");
    std::ofstream(text.ToUtf8()) << "just some text\n";
    for (const CString& path : {damaged, foreign, text}) {
        const std::string before = FileBytes(path);
        CDaoDatabase db;
        CString description;
        EXPECT_EQ(DaoErrorOf([&] { db.Open(path); }, &description), 3343) << U(path);
        EXPECT_NE(description.Find(path), -1) << U(description);
        EXPECT_EQ(FileBytes(path), before);
    }
    CDaoDatabase db;
    EXPECT_EQ(DaoErrorOf([&] { db.Open(PathOf("missing.mdb")); }), 3024);
    EXPECT_EQ(DaoErrorOf([&] { db.Create(m_path); }), 3204);
}

TEST_F(DaoDatabaseTest, FailedStatementsLeaveTheDatabaseAsItWas)
{
    const std::string before = U(CString(Rows("SELECT [号],[余额] FROM [账户]").c_str()));
    const char* failing[] = {
        "UPDATE [账户] SET [余额]=[余额]+ WHERE [号]=1",  // malformed
        "UPDATE [账户] SET [没有]=1",                       // unknown column
        "UPDATE [账户] SET [余额]=0; DROP TABLE [账户]",   // a second statement
    };
    const long codes[] = {3075, 3061, 3142};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(DaoErrorOf([&] { Exec(failing[i]); }), codes[i]) << failing[i];
    EXPECT_EQ(Rows("SELECT [号],[余额] FROM [账户]"), before);
    // Without dbFailOnError a row that breaks a rule is skipped silently.
    CDaoTableDef td(&m_db);
    td.Open(G("账户"));
    CDaoIndexInfo pk;
    pk.m_strName = "pk";
    pk.SetFields({{G("号"), FALSE}});
    pk.m_bPrimary = TRUE;
    td.CreateIndex(pk);
    m_db.Execute(G("INSERT INTO [账户] ([号]) VALUES (1)"), 0);
    EXPECT_EQ(m_db.GetRecordsAffected(), 0);
    EXPECT_EQ(DaoErrorOf([&] { m_db.Execute(G("INSERT INTO [账户] ([号]) VALUES (1)"), dbFailOnError); }), 3022);
    EXPECT_EQ(DaoErrorOf([&] { m_db.Execute(G("SELECT * FROM [账户]")); }), 3219);
}

TEST_F(DaoDatabaseTest, TransactionsNestThreeDeepWithAnInnerRollback)
{
    CDaoWorkspace* ws = m_db.m_pWorkspace;
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(DaoErrorOf([&] { ws->CommitTrans(); }), 3034);
    EXPECT_EQ(DaoErrorOf([&] { ws->Rollback(); }), 3034);
    ws->BeginTrans();
    Exec("UPDATE [账户] SET [余额]=[余额]+1");
    ws->BeginTrans();
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [账户]"));
    rs.AddNew(); // record-set writes join the transaction
    rs.SetFieldValue(G("号"), COleVariant(LONG(2)));
    rs.Update();
    ws->BeginTrans();
    Exec("UPDATE [账户] SET [余额]=0");
    ws->Rollback(); // the third level only
    EXPECT_EQ(Rows("SELECT [号],[余额] FROM [账户] ORDER BY 1"), "1|101;2|NULL;");
    ws->CommitTrans();
    ws->Rollback(); // the first level takes everything back
    EXPECT_EQ(Rows("SELECT [号],[余额] FROM [账户] ORDER BY 1"), "1|100;");
    rs.Requery();
    rs.MoveLast();
    EXPECT_EQ(rs.GetRecordCount(), 1);

    ws->BeginTrans();
    Exec("DELETE FROM [账户]");
    ws->CommitTrans();
    EXPECT_EQ(Rows("SELECT Count(*) FROM [账户]"), "0;");
}

TEST_F(DaoDatabaseTest, AddedRowRolledBackReadsAsDeleted)
{
    CDaoWorkspace* ws = m_db.m_pWorkspace;
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, G("SELECT * FROM [账户]"));
    ws->BeginTrans();
    rs.AddNew();
    rs.SetFieldValue(G("号"), COleVariant(LONG(5)));
    rs.Update();
    const COleVariant added = rs.GetLastModifiedBookmark();
    ws->Rollback();
    rs.SetBookmark(added);
    EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(0); }), 3167);
}

TEST_F(DaoDatabaseTest, CompactionCopiesAClosedDatabaseWithItsPassword)
{
    m_db.Close();
    {
        CDaoDatabase db;
        db.Open(m_path, TRUE);
        db.NewPassword("", "pw");
    }
    const CString copy = PathOf("compact.mdb");
    EXPECT_EQ(DaoErrorOf([&] { CDaoWorkspace::CompactDatabase(m_path, copy, dbLangGeneral, 0, ";pwd=bad"); }), 3031);
    CDaoWorkspace::CompactDatabase(m_path, copy, dbLangGeneral, 0, ";pwd=pw");
    EXPECT_EQ(DaoErrorOf([&] { CDaoWorkspace::CompactDatabase(m_path, copy, dbLangGeneral, 0, ";pwd=pw"); }), 3204);
    CDaoDatabase db;
    EXPECT_EQ(DaoErrorOf([&] { db.Open(copy); }), 3031);
    db.Open(copy, FALSE, FALSE, ";pwd=pw");
    CDaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, G("SELECT [余额] FROM [账户]"));
    EXPECT_EQ(rs.GetFieldValue(0).dblVal, 100.0);
}

TEST_F(DaoDatabaseTest, DefinitionsAreEnumeratedAndDeleted)
{
    MakeTable("临时", {{"x", dbLong}});
    short user = 0;
    for (short i = 0; i < m_db.GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        m_db.GetTableDefInfo(i, info, AFX_DAO_SECONDARY_INFO);
        if (!(info.m_lAttributes & dbSystemObject))
            ++user;
        if (info.m_strName == G("账户")) {
            EXPECT_EQ(info.m_lRecordCount, 1);
        }
    }
    EXPECT_EQ(user, 2);
    m_db.DeleteTableDef(G("临时"));
    EXPECT_EQ(DaoErrorOf([&] { m_db.DeleteTableDef(G("临时")); }), 3265);
    CDaoTableDefInfo info;
    EXPECT_EQ(DaoErrorOf([&] { m_db.GetTableDefInfo(G("临时"), info); }), 3265);
}

} // namespace
