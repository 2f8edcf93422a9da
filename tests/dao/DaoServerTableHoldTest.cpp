// A table of the PostgreSQL test server held against writing by another
// program: this test program started again as that program. Each program
// reaches the table through a link in a database file of its own, as two
// programs of a project on a server do, and through IN. While one holds it
// the other may not open it for writing, hold it, or write it by a
// statement; reading goes on and the server's rows stay. Once the holder
// closes its set, or is killed, the table is free to the other.
#include "tests/SecondProgram.h"
#include "tests/dao/DaoServerTest.h"

#include <QElapsedTimer>
#include <QThread>

#include <vector>

namespace {

constexpr char kServerTable[] = "dao_held_by_program";
constexpr char kFirstRows[] = "1|100;2|200;";

// Set for the second program: what it does, and the file whose appearance ends it.
constexpr const char* kSecondRole = "ORVANE_SERVER_HOLD_ROLE";
constexpr const char* kSecondEnds = "ORVANE_SERVER_HOLD_ENDS";
constexpr char kSecondHolds[] = "holds";
constexpr char kSecondIsKeptOff[] = "kept-off";
constexpr char kSecondWrites[] = "writes";
constexpr const char* kSecondDone = "SERVER-TABLE-PART-DONE";

constexpr int kKilledSessionEndsWithinMs = 30000;

class DaoServerTableHoldTest : public DaoServerTest {
protected:
    DaoServerTableHoldTest() : DaoServerTest("orvane-held-table") {}
    void SetUp() override
    {
        DaoServerTest::SetUp();
        if (IsSkipped())
            return;
        if (!IsSecondProgram()) {
            m_server->ExecDirect(std::string("DROP TABLE IF EXISTS ") + kServerTable);
            m_server->ExecDirect(std::string("CREATE TABLE ") + kServerTable + " (id integer PRIMARY KEY, balance integer)");
            m_server->ExecDirect(std::string("INSERT INTO ") + kServerTable + " VALUES (1, 100), (2, 200)");
        }
        CreateDb();
        CString said;
        ASSERT_EQ(DaoErrorOf(
                      [&] {
                          CDaoTableDef link(&m_db);
                          link.Create(G("账户"), 0, kServerTable, m_connect.c_str());
                          link.Append();
                      },
                      &said),
                  0)
            << U(said);
    }
    void TearDown() override
    {
        m_db.Close();
        if (m_server && !IsSecondProgram())
            m_server->ExecDirect(std::string("DROP TABLE IF EXISTS ") + kServerTable);
    }

    static bool IsSecondProgram() { return qEnvironmentVariableIsSet(kSecondRole); }

    // The server's rows, read through the link.
    std::string ServerRows() { return Rows("SELECT [id],[balance] FROM [账户] ORDER BY [id]"); }

    // The answers to every way of writing the table, by the link and by IN.
    std::vector<long> Refusals()
    {
        std::vector<long> codes;
        const auto opening = [&](int type, const CString& source, int options) {
            CDaoRecordset rs(&m_db);
            codes.push_back(DaoErrorOf([&] { rs.Open(type, source, options); }));
        };
        opening(dbOpenDynaset, G("SELECT * FROM [账户]"), 0);
        opening(dbOpenDynaset, G("SELECT * FROM [账户]"), dbDenyWrite);
        opening(dbOpenDynaset, InSql(), 0);
        opening(dbOpenDynaset, InSql(), dbDenyWrite);
        const auto statement = [&](const CString& sql) {
            codes.push_back(DaoErrorOf([&] { m_db.Execute(sql, dbFailOnError); }));
        };
        statement(G("UPDATE [账户] SET [balance] = 1"));
        statement(G("DELETE FROM [账户] WHERE [id] = 2"));
        return codes;
    }
    static std::vector<long> AllRefused() { return std::vector<long>(6, 3008); }

    // The table held by a set of this program, the first balance written through it.
    void HoldAndWrite(CDaoRecordset& held, LONG balance)
    {
        held.Open(dbOpenDynaset, G("SELECT * FROM [账户] WHERE [id] = 1"), dbDenyWrite);
        held.Edit();
        held.SetFieldValue(G("balance"), COleVariant(balance));
        held.Update();
    }

    void StartSecond(QProcess& program, const char* role, const QString& ends)
    {
        std::string said;
        ASSERT_TRUE(SecondProgram::Start(program, "DaoServerTableHoldTest.AsTheOtherProgram",
                                         {{kSecondRole, role}, {kSecondEnds, ends}}, kSecondDone, said))
            << said;
    }

    CString InSql() const { return CString("SELECT id, balance FROM ") + kServerTable + ServerIn(); }
    CString ServerIn() const { return CString(" IN \"\" [") + m_connect.c_str() + "]"; }
};

} // namespace

// Run by the next tests as their second program.
TEST_F(DaoServerTableHoldTest, AsTheOtherProgram)
{
    if (!IsSecondProgram())
        GTEST_SKIP() << "only as the second program";
    const QByteArray role = qgetenv(kSecondRole);
    CDaoRecordset held(&m_db);
    CString said;
    if (role == kSecondHolds) {
        ASSERT_EQ(DaoErrorOf([&] { held.Open(dbOpenDynaset, G("SELECT * FROM [账户]"), dbDenyWrite); }, &said), 0) << U(said);
    } else if (role == kSecondIsKeptOff) {
        EXPECT_EQ(Refusals(), AllRefused());
        EXPECT_EQ(ServerRows(), "1|150;2|200;") << "nothing written, reading goes on";
    } else if (role == kSecondWrites) {
        ASSERT_EQ(DaoErrorOf([&] { HoldAndWrite(held, 7); }, &said), 0) << U(said);
        held.Close();
    }
    SecondProgram::SayDoneAndWait(kSecondDone, QString::fromLocal8Bit(qgetenv(kSecondEnds)));
}

// The other program holds the table: this one is kept off until the other
// closes its set or is killed.
TEST_F(DaoServerTableHoldTest, ATableAnotherProgramHoldsIsWrittenByNobodyElseUntilItLetsGo)
{
    if (IsSecondProgram())
        GTEST_SKIP() << "the second program runs only its own part";
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the holder is killed" : "the holder closes");
        const QString ends = m_dir.filePath(killed ? "never" : "holder-ends");
        QProcess holder;
        StartSecond(holder, kSecondHolds, ends);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Refusals(), AllRefused());
        EXPECT_EQ(ServerRows(), kFirstRows) << "nothing written, reading goes on";

        if (killed) {
            holder.kill();
            ASSERT_TRUE(holder.waitForFinished(SecondProgram::kWaitMs));
        } else {
            ASSERT_TRUE(SecondProgram::End(holder, ends)) << holder.readAllStandardOutput().toStdString();
        }
        // A killed program's session ends on the server a moment later.
        CDaoRecordset held(&m_db);
        QElapsedTimer waited;
        waited.start();
        long code = 0;
        while ((code = DaoErrorOf([&] { HoldAndWrite(held, killed ? 5 : 6); })) == 3008 && killed &&
               waited.elapsed() < kKilledSessionEndsWithinMs)
            QThread::msleep(SecondProgram::kPollMs);
        ASSERT_EQ(code, 0) << "the table is free once the holder let go (waited " << waited.elapsed() << " ms)";
        held.Close();
        EXPECT_EQ(ServerRows(), killed ? "1|5;2|200;" : "1|6;2|200;");
        Exec("UPDATE [账户] SET [balance] = 100 WHERE [id] = 1");
        EXPECT_EQ(m_db.GetRecordsAffected(), 1);
    }
}

// This program holds the table: the other is kept off while it does, and
// holds and writes it once this one has closed its set.
TEST_F(DaoServerTableHoldTest, ATableThisProgramHoldsKeepsTheOtherOffUntilClosed)
{
    if (IsSecondProgram())
        GTEST_SKIP() << "the second program runs only its own part";
    CDaoRecordset held(&m_db);
    HoldAndWrite(held, 150);
    {
        const QString ends = m_dir.filePath("kept-off-ends");
        QProcess other;
        StartSecond(other, kSecondIsKeptOff, ends);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(SecondProgram::End(other, ends)) << "the other program was kept off: "
                                                     << other.readAllStandardOutput().toStdString();
    }
    held.Close();
    EXPECT_EQ(ServerRows(), "1|150;2|200;");

    const QString ends = m_dir.filePath("writer-ends");
    QProcess writer;
    StartSecond(writer, kSecondWrites, ends);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(SecondProgram::End(writer, ends)) << writer.readAllStandardOutput().toStdString();
    EXPECT_EQ(ServerRows(), "1|7;2|200;") << "the other program held and wrote it";
}
