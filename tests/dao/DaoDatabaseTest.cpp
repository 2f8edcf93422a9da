// Opening and guarding database files: passwords, exclusive opens, damaged
// and foreign files, nested transactions and compaction. A failing call
// leaves the file exactly as it was.
#include "tests/dao/DaoTestSupport.h"
#include "tests/FileSizeLimit.h"

#include "platform/dao/DaoReadHold.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/dao/JetConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

namespace {

// Reads the file as raw bytes, so that a test can compare it before and after a call. A file that
// cannot be opened gives an empty string.
std::string FileBytes(const CString& path)
{
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each test starts with m_db open on m_path and one table, 账户, holding the single row (1, 100).
// The expected texts and counts below are worked out from that row, so changing it changes them
// too.
class DaoDatabaseTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        MakeTable("账户", {{"号", dbLong}, {"余额", dbDouble}});
        Exec("INSERT INTO [账户] ([号],[余额]) VALUES (1, 100)");
    }
};

TEST_F(DaoDatabaseTest, PasswordIsCheckedAtOpenAndChangedOnAWritableOpening)
{
    // While another opening holds the file, the password stays: that one goes on reading.
    CDaoDatabase reader;
    // The arguments after the path are exclusive, read-only and the connect text. This opening is
    // shared and read-only, so its own password change fails with 3027, while m_db, which may
    // write, fails with 3621 as long as the reader is open.
    reader.Open(m_path, FALSE, TRUE, ";pwd=");
    EXPECT_EQ(DaoErrorOf([&] { reader.NewPassword("", "secret"); }), 3027);
    EXPECT_EQ(DaoErrorOf([&] { m_db.NewPassword("", "secret"); }), 3621);
    {
        // After the refused change the reader must still be able to read rows. The block ends the
        // record set before its database is closed.
        CDaoRecordset rows(&reader);
        rows.Open(dbOpenSnapshot, G("SELECT * FROM [账户]"));
        EXPECT_FALSE(rows.IsEOF());
    }
    reader.Close();
    // With the reader gone the same change is accepted. It is undone at once, so the file has no
    // password when it is opened again below.
    m_db.NewPassword("", "secret");
    m_db.NewPassword("secret", "");
    m_db.Close();
    m_db.Open(m_path, TRUE, FALSE, ";pwd=");
    // The old password has to match even when there is none: "wrong" is refused with 3031 and the
    // password stays empty, which the next call relies on.
    EXPECT_EQ(DaoErrorOf([&] { m_db.NewPassword("wrong", "secret"); }), 3031);
    m_db.NewPassword("", "secret");
    m_db.Close();
    // The password is the key: nothing of it is stored.
    EXPECT_EQ(FileBytes(m_path).find("secret"), std::string::npos);

    // The file now needs "secret". A wrong password and a missing one are both refused, and
    // neither attempt may alter a byte of the file.
    const std::string before = FileBytes(m_path);
    CDaoDatabase other;
    EXPECT_EQ(DaoErrorOf([&] { other.Open(m_path, FALSE, FALSE, ";pwd=wrong"); }), 3031);
    EXPECT_EQ(DaoErrorOf([&] { other.Open(m_path); }), 3031);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(FileBytes(m_path), before);
    // The key is found whatever its case: PWD here, pwd in the other openings.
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

// The file password is the one the connect parser reads, masks and strips:
// a braced value is one value, so a folder name cannot supply a password.
TEST_F(DaoDatabaseTest, TheFilePasswordIsTheOneTheConnectParserReads)
{
    // Inside braces a semicolon is ordinary text and }} stands for one }, so {p;q}}r} gives p;q}r.
    // A PWD= within a braced DATABASE value belongs to the folder name and yields no password. A
    // text without any key, like "plain", is taken whole as the password.
    const struct {
        const char* connect;
        const char* password;
    } cases[] = {
        {";pwd=secret", "secret"},          {";PWD={p;q}}r};UID=u", "p;q}r"}, {";DATABASE={a;PWD=x}", ""},
        {";DATABASE={a;PWD=x};PWD=s", "s"}, {"dBase III;DATABASE={/d;PWD=x}", ""}, {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jet::PasswordFromConnect(c.connect), CString(c.password)) << c.connect;

    // The password x} has to be written {x}}} in a connect text: the opening brace, x, }} for the
    // brace that is part of it, and the closing brace.
    m_db.NewPassword("", "x}");
    m_db.Close();
    CDaoDatabase other;
    EXPECT_EQ(DaoErrorOf([&] { other.Open(m_path, FALSE, FALSE, ";DATABASE={a;PWD=x}"); }), 3031);
    EXPECT_FALSE(other.IsOpen());
    other.Open(m_path, FALSE, FALSE, ";DATABASE={a;PWD=x};PWD={x}}}");
    EXPECT_TRUE(other.IsOpen());
}

TEST_F(DaoDatabaseTest, ExclusiveOpensKeepOthersOut)
{
    CDaoDatabase second;
    EXPECT_EQ(DaoErrorOf([&] { second.Open(m_path, TRUE); }), 3045); // m_db has it open
    m_db.Close();
    second.Open(m_path, TRUE);
    CDaoDatabase third;
    // The code tells which side is exclusive: asking for a file to oneself while it is open
    // elsewhere gives 3045, and opening a file that somebody holds exclusively gives 3356.
    // Compaction wants the source to itself, so it reports 3045 as well.
    EXPECT_EQ(DaoErrorOf([&] { third.Open(m_path); }), 3356);
    EXPECT_EQ(DaoErrorOf([&] { CDaoWorkspace::CompactDatabase(m_path, PathOf("copy.mdb")); }), 3045);
    second.Close();
    third.Open(m_path, FALSE, TRUE);
    EXPECT_FALSE(third.CanUpdate());
    EXPECT_EQ(DaoErrorOf([&] { third.Execute(G("DELETE FROM [账户]")); }), 3027);
}

// SQLite's own locks are the guard, for any program that uses SQLite, and
// nothing of them stays beside the file once the last opening closes.
TEST_F(DaoDatabaseTest, AnExclusiveOpeningKeepsOtherSqliteProgramsOutAndLeavesNoFilesBehind)
{
    m_db.Close();
    const std::string file = m_path.ToUtf8();
    // Lists the whole folder and not just known names, so that any journal or lock file left
    // beside the database shows up as a difference from alone.
    const auto folderFiles = [&] { return QDir(QFileInfo(QString::fromStdString(file)).path()).entryList(QDir::Files); };
    const QStringList alone = folderFiles();
    ASSERT_EQ(alone, QStringList{"test.mdb"});

    m_db.Open(m_path, TRUE);
    sqlite3* other = nullptr;
    // SQLite opens a file without reading it, so this call succeeds despite the lock; the lock is
    // met by the first statement that reads.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // The low byte holds SQLite's primary result code. Masking keeps the check valid if an
    // extended form of SQLITE_BUSY comes back.
    EXPECT_EQ(sqlite3_exec(other, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) & 0xFF, SQLITE_BUSY)
        << "a program that is not ours is kept out too";
    sqlite3_close(other);
    m_db.Close();
    EXPECT_EQ(folderFiles(), alone);

    // Shared and read-only openings, one after another and together.
    for (BOOL readOnly : {FALSE, TRUE}) {
        CDaoDatabase first, second;
        first.Open(m_path, FALSE, readOnly);
        second.Open(m_path, FALSE, FALSE);
        // The write gives side files a reason to appear, so finding none after both have closed
        // means something. It also has to succeed beside the reader opened first.
        second.Execute(G("UPDATE [账户] SET [余额]=[余额]+1"));
        CDaoDatabase excluded;
        EXPECT_EQ(DaoErrorOf([&] { excluded.Open(m_path, TRUE); }), 3045) << readOnly;
        second.Close();
        first.Close();
        EXPECT_EQ(folderFiles(), alone) << readOnly;
    }
}

// A file nobody may write is said to be read-only by the opening itself:
// nothing can be written, and nothing is made beside it.
TEST_F(DaoDatabaseTest, AReadOnlyFileOpensReadOnlyAndLeavesNothingBeside)
{
    m_db.Close();
    const QString file = m_path.ToQString();
    const QStringList alone = QDir(QFileInfo(file).path()).entryList(QDir::Files);
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const std::string before = FileBytes(m_path);
    for (BOOL exclusive : {FALSE, TRUE}) {
        CDaoDatabase db;
        // A writable opening is asked for on purpose. It must succeed, shared or exclusive, and
        // report through CanUpdate that nothing can be written.
        db.Open(m_path, exclusive, FALSE);
        EXPECT_FALSE(db.CanUpdate()) << exclusive;
        CDaoRecordset rows(&db);
        // A dynaset is normally updatable; here it has to take over the read-only state of its
        // database.
        rows.Open(dbOpenDynaset, G("SELECT * FROM [账户]"));
        EXPECT_FALSE(rows.IsEOF());
        EXPECT_FALSE(rows.CanUpdate());
        rows.Close();
        EXPECT_EQ(DaoErrorOf([&] { db.Execute(G("DELETE FROM [账户]")); }), 3027);
        db.Close();
    }
    EXPECT_EQ(FileBytes(m_path), before);
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList(QDir::Files), alone);
    // Gives the owner write permission again, so that the changed mode does not outlast the test.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(DaoDatabaseTest, DamagedAndForeignFilesAreRefusedUntouched)
{
    m_db.Close();
    // The first 100 bytes are SQLite's file header and stay valid. The bytes from 100 up to 12288
    // (4096 * 3), or to the end of a shorter file, are overwritten, so the damage lies behind a
    // header that looks right.
    std::string bytes = FileBytes(m_path);
    // A damaged page behind a valid header.
    for (size_t i = 100; i < bytes.size() && i < 4096 * 3; ++i)
        bytes[i] = char(0xA5);
    const CString damaged = PathOf("damaged.mdb");
    std::ofstream(damaged.ToUtf8(), std::ios::binary) << bytes;
    const CString foreign = PathOf("foreign.mdb");
    // The length is given because the text starts with a NUL byte, where a plain literal would
    // end: 4 + 15 + 1 = 20 bytes.
    std::ofstream(foreign.ToUtf8(), std::ios::binary) << std::string("\x00\x01\x00\x00Standard Jet DB\x00", 20) << std::string(2000, '\0');
    const CString text = PathOf("notes.mdb");
    std::ofstream(text.ToUtf8()) << "just some text\n";
    // The three kinds of bad file share one code, so the path in the description is what tells the
    // user which file was refused.
    for (const CString& path : {damaged, foreign, text}) {
        const std::string before = FileBytes(path);
        CDaoDatabase db;
        CString description;
        EXPECT_EQ(DaoErrorOf([&] { db.Open(path); }, &description), 3343) << U(path);
        EXPECT_NE(description.Find(path), -1) << U(description);
        EXPECT_EQ(FileBytes(path), before);
    }
    CDaoDatabase db;
    // Open does not make a missing file, and Create does not replace an existing one; each refusal
    // has its own code.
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
    // Matched to failing by position. Another statement needs its code here and a higher bound in
    // the loop below.
    const long codes[] = {3075, 3061, 3142};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(DaoErrorOf([&] { Exec(failing[i]); }), codes[i]) << failing[i];
    // The third statement begins with a valid UPDATE, so an unchanged balance also shows that its
    // first half did not run.
    EXPECT_EQ(Rows("SELECT [号],[余额] FROM [账户]"), before);
    // Without dbFailOnError a row that breaks a rule is skipped silently.
    CDaoTableDef td(&m_db);
    td.Open(G("账户"));
    CDaoIndexInfo pk;
    pk.m_strName = "pk";
    pk.SetFields({{G("号"), FALSE}});
    pk.m_bPrimary = TRUE;
    td.CreateIndex(pk);
    // The table already has a row with 号 1, so this insert breaks the new primary key. With
    // options 0 the count of 0 is the sign of it; the same insert with dbFailOnError raises 3022.
    m_db.Execute(G("INSERT INTO [账户] ([号]) VALUES (1)"), 0);
    EXPECT_EQ(m_db.GetRecordsAffected(), 0);
    EXPECT_EQ(DaoErrorOf([&] { m_db.Execute(G("INSERT INTO [账户] ([号]) VALUES (1)"), dbFailOnError); }), 3022);
    EXPECT_EQ(DaoErrorOf([&] { m_db.Execute(G("SELECT * FROM [账户]")); }), 3219);
}

TEST_F(DaoDatabaseTest, TransactionsNestThreeDeepWithAnInnerRollback)
{
    // Transactions belong to the workspace and not to the database object, so they are begun and
    // ended through it. With none open, both ways of ending one fail with 3034.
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
    // The rollback undid just the update to 0: the balance of 101 comes from the first level, and
    // row 2, whose balance was not set, from the second.
    EXPECT_EQ(Rows("SELECT [号],[余额] FROM [账户] ORDER BY 1"), "1|101;2|NULL;");
    // Committing an inner level only passes its work to the level around it, which is why the
    // following rollback still removes row 2.
    ws->CommitTrans();
    ws->Rollback(); // the first level takes everything back
    EXPECT_EQ(Rows("SELECT [号],[余额] FROM [账户] ORDER BY 1"), "1|100;");
    // The record set was opened inside the transaction that was rolled back and must still be
    // usable. It goes to the last row first because a dynaset counts the rows it has reached.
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
    // Moving to the bookmark of the vanished row is accepted; it is reading a field there that
    // raises 3167.
    rs.SetBookmark(added);
    EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldValue(0); }), 3167);
}

// Two programs of one process (the designer and the runtime) each keep the
// file open in the default workspace: the workspace's transaction spans both,
// and whichever writes in it must not find the file locked by the other.
TEST_F(DaoDatabaseTest, DatabasesOfOneWorkspaceOnOneFileDoNotLockEachOtherOut)
{
    CDaoDatabase other;
    other.Open(m_path);
    ASSERT_EQ(other.m_pWorkspace, m_db.m_pWorkspace);
    CDaoWorkspace* ws = m_db.m_pWorkspace;
    // Each database writes once in a transaction of the shared workspace, in both roles, so the
    // balance goes from 100 to 102.
    for (CDaoDatabase* writer : {&other, &m_db})
        ASSERT_EQ(DaoErrorOf([&] {
                      ws->BeginTrans();
                      writer->Execute(G("UPDATE [账户] SET [余额]=[余额]+1"), dbFailOnError);
                      ws->CommitTrans();
                  }),
                  0)
            << (writer == &m_db ? "the first opened" : "the second opened");
    EXPECT_EQ(Rows("SELECT [余额] FROM [账户]"), "102;");
    ws->BeginTrans();
    // Written through the other database and rolled back through the workspace: the 0 must not
    // remain, and m_db must see 102 again.
    other.Execute(G("UPDATE [账户] SET [余额]=0"), dbFailOnError);
    ws->Rollback();
    EXPECT_EQ(Rows("SELECT [余额] FROM [账户]"), "102;");
}

TEST_F(DaoDatabaseTest, CompactionCopiesAClosedDatabaseWithItsPassword)
{
    m_db.Close();
    {
        CDaoDatabase db;
        db.Open(m_path, TRUE);
        // The end of the block destroys db and with it the exclusive opening, without which the
        // compaction below would be refused.
        db.NewPassword("", "pw");
    }
    const CString copy = PathOf("compact.mdb");
    // The wrong password is tried first because a refused compaction must leave no target behind;
    // otherwise the good call after it would fail with 3204, as the third one does.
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
        // Catalog tables are in the list too. Without them two remain, 账户 from the fixture and 临时
        // from this test.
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

namespace {

TEST_F(DaoDatabaseTest, DenyWriteHoldsTheTableAgainstOthers)
{
    CDaoRecordset holder(&m_db);
    holder.Open(dbOpenTable, G("账户"), dbDenyWrite);
    CDaoDatabase other;
    other.Open(m_path);
    CDaoRecordset writer(&other);
    // An updatable record set is refused when it is opened, not at its first write. The object
    // stays closed, so it can be opened again below as a snapshot.
    EXPECT_EQ(DaoErrorOf([&] { writer.Open(dbOpenDynaset, G("SELECT * FROM [账户]")); }), 3008);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(DaoErrorOf([&] { other.Execute(G("UPDATE [账户] SET [余额]=1")); }), 3008);
    writer.Open(dbOpenSnapshot, G("SELECT * FROM [账户]")); // reading is allowed
    EXPECT_EQ(writer.GetRecordCount(), 1);
    holder.Edit(); // the holder itself writes
    holder.SetFieldValue(G("余额"), COleVariant(5.0));
    holder.Update();
    holder.Close();
    // The statement refused above runs as soon as the holder is closed.
    other.Execute(G("UPDATE [账户] SET [余额]=1"));
    EXPECT_EQ(other.GetRecordsAffected(), 1);
}

TEST_F(DaoDatabaseTest, WithheldTablesCannotBeReadByStatements)
{
    MakeTable("工资表", {{"人", dbText}, {"数", dbDouble}});
    // A call replaces the whole list, so passing an empty one at the end makes the table readable
    // again.
    m_db.SetReadDeniedTables({G("工资表")});
    // A typed condition cannot reach the table through a sub-select either,
    // and the refusal says which table the user may not read.
    for (const char* sql : {"SELECT * FROM [账户] WHERE [号] IN (SELECT [数] FROM [工资表])", "SELECT * FROM [工资表]",
                            "SELECT [号], (SELECT Max([数]) FROM [工资表]) FROM [账户]"}) {
        SCOPED_TRACE(sql);
        CString text;
        // The statements reach the table in three places: a sub-select in the condition, the
        // source itself, and a sub-select in the column list. A check of the main source alone
        // would miss two of them.
        EXPECT_EQ(DaoErrorOf([&] { Rows(sql); }, &text), 3112);
        EXPECT_EQ(U(text), "你无权访问“工资表”。");
    }
    EXPECT_EQ(Rows("SELECT [号] FROM [账户]"), "1;");
    m_db.SetReadDeniedTables({});
    EXPECT_EQ(Rows("SELECT Count(*) FROM [工资表]"), "0;");
}

TEST_F(DaoDatabaseTest, OtherKindsOfSourceNeedTheirReader)
{
    const std::string sql = "SELECT * FROM [t] IN \"\" [Lotus 9.0;DATABASE=" + U(PathOf("")) + "]";
    EXPECT_EQ(DaoErrorOf([&] { Rows(sql.c_str()); }), 3170);
    CDaoDatabase db;
    EXPECT_EQ(DaoErrorOf([&] { db.Open("", FALSE, TRUE, "Lotus 9.0;DATABASE=/tmp"); }), 3170);
}

TEST(DaoExceptionTest, EveryRaisedCodeHasItsOwnChineseDescription)
{
    // An unknown number gives the general text, the yardstick for finding a code that has no
    // description of its own.
    const CString general = CDaoException::DescriptionOf(999999);
    for (long code : {13L, 3008L, 3020L, 3021L, 3022L, 3024L, 3027L, 3031L, 3034L, 3044L, 3045L, 3058L, 3061L, 3075L, 3078L,
                      3085L, 3142L, 3146L, 3159L, 3163L, 3164L, 3167L, 3170L, 3200L, 3201L, 3204L, 3219L, 3251L, 3265L,
                      3314L, 3315L, 3316L, 3317L, 3343L, 3349L, 3356L, 3420L, 3621L}) {
        const CString text = CDaoException::DescriptionOf(code);
        EXPECT_NE(text, general) << code;
        EXPECT_GT(text.GetLength(), 4) << code;
    }
    CString description;
    EXPECT_EQ(DaoErrorOf([] { ThrowDaoError(3146, CString(), {G("驱动程序的原文")}); }, &description), 3146);
    try {
        ThrowDaoError(3146, CString(), {G("驱动程序的原文")});
    } catch (CDaoException* e) {
        ASSERT_EQ(e->GetErrorCount(), 2);
        // Entry 0 carries the engine's own description and entry 1 the driver's text passed in.
        // GetErrorInfo loads the chosen entry into m_pErrorInfo, so it has to come before the
        // read.
        e->GetErrorInfo(1);
        EXPECT_EQ(U(e->m_pErrorInfo->m_strDescription), "驱动程序的原文");
        char buf[256];
        e->GetErrorInfo(0);
        EXPECT_TRUE(e->GetErrorMessage(buf, sizeof buf));
        EXPECT_EQ(U(CString(buf)), U(CDaoException::DescriptionOf(3146)));
        // The exception is thrown as a pointer, so whoever catches it has to release it.
        e->Delete();
    }
}

} // namespace

namespace {

TEST_F(DaoDatabaseTest, OpenRecordSetsDoNotBlockWritersOfEitherConnection)
{
    // Adds rows 2 to 300, enough that a move by 10 leaves most of the result unread.
    for (int i = 2; i <= 300; ++i)
        Exec(("INSERT INTO [账户] ([号],[余额]) VALUES (" + std::to_string(i) + ", 0)").c_str());
    CDaoDatabase other;
    other.Open(m_path);
    CDaoRecordset reading(&m_db);
    reading.Open(dbOpenDynaset, G("SELECT * FROM [账户] ORDER BY [号]"));
    // From the first row a move by 10 lands on 号 11, the row edited below and checked at the end.
    reading.Move(10); // partly read: its statement is still open
    other.Execute(G("UPDATE [账户] SET [余额]=7 WHERE [号]=300"));
    m_db.Execute(G("UPDATE [账户] SET [余额]=8 WHERE [号]=299"));
    reading.Edit();
    reading.SetFieldValue(G("余额"), COleVariant(9.0));
    reading.Update();
    reading.MoveLast();
    EXPECT_EQ(reading.GetRecordCount(), 300);
    // Rows 300 and 299 were changed after the record set was opened, one through each connection;
    // rows reached later must show the new values.
    EXPECT_EQ(reading.GetFieldValue(G("余额")).dblVal, 7.0);
    reading.MovePrev();
    EXPECT_EQ(reading.GetFieldValue(G("余额")).dblVal, 8.0);
    EXPECT_EQ(Rows("SELECT [余额] FROM [账户] WHERE [号]=11"), "9;");
}

// A hold reads the file as it stood when its first read began, and when it
// ends the connection sees what others wrote; inside a transaction it
// neither commits nor ends it.
TEST_F(DaoDatabaseTest, AReadHoldEndsWithItsScopeAndLeavesATransactionAlone)
{
    CDaoDatabase other;
    other.Open(m_path);
    {
        // The hold is a named object because a temporary would end at the semicolon, before the
        // first read.
        const CDaoReadHold hold(&m_db);
        EXPECT_EQ(Rows("SELECT [余额] FROM [账户]"), "100;");
        other.Execute(G("UPDATE [账户] SET [余额]=5"), dbFailOnError);
        EXPECT_EQ(Rows("SELECT [余额] FROM [账户]"), "100;") << "one moment's file under the hold";
    }
    EXPECT_EQ(Rows("SELECT [余额] FROM [账户]"), "5;");
    CDaoWorkspace* ws = m_db.m_pWorkspace;
    // Used as a probe: a commit with nothing open fails with 3034, so success here would mean the
    // hold had left a transaction behind.
    EXPECT_EQ(DaoErrorOf([&] { ws->CommitTrans(); }), 3034) << "no transaction is left open";

    ws->BeginTrans();
    Exec("UPDATE [账户] SET [余额]=6");
    {
        const CDaoReadHold hold(&m_db);
        EXPECT_EQ(Rows("SELECT [余额] FROM [账户]"), "6;");
    }
    // Going back from 6 to 5 shows that the transaction was still open after the hold ended.
    ws->Rollback();
    EXPECT_EQ(Rows("SELECT [余额] FROM [账户]"), "5;");
    const CDaoReadHold closed(nullptr); // nothing to hold: nothing happens
}

} // namespace

// A change the disk cannot take says, in Chinese, that the disk is full and
// that nothing stored was lost, and every stored row is still there.
TEST_F(DaoDatabaseTest, AFullDiskSaysSoAndLosesNothingStored)
{
    const std::string stored = Rows("SELECT [号],[余额] FROM [账户]");
    const qint64 size = QFileInfo(m_path.ToQString()).size();
    CString description;
    long code = 0;
    {
        // A little more than the file: the first page written past it is cut short.
        const FileSizeLimit full(size_t(size) + 100);
        code = DaoErrorOf(
            [&] {
                // dbFailOnError makes the first insert that does not fit throw, which ends the
                // loop. The code and text are compared after the block, when the size limit is no
                // longer in force.
                for (int i = 2; i < 1000; ++i)
                    m_db.Execute(G("INSERT INTO [账户] ([号],[余额]) VALUES (") + CString(std::to_string(i).c_str()) + ", 1)",
                                 dbFailOnError);
            },
            &description);
    }
    EXPECT_EQ(code, 3026);
    EXPECT_EQ(U(description), "磁盘已满！这次的更改没有存入数据库，已存储的数据没有丢失。");
    // Inserts before the failing one may have been stored, so the comparison is limited to the row
    // that was there at the start.
    EXPECT_EQ(Rows("SELECT [号],[余额] FROM [账户] WHERE [号] = 1"), stored);
}
