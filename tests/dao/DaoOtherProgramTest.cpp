// A table held against writing by another program on the same file: this
// test program started again as that program. While it holds the table, no
// set of this one may open it for writing, hold it, or write it by a
// statement; reading goes on. However the holder ends, by closing or killed,
// the table is free again and nothing is left beside the database.
#include "tests/SecondProgram.h"
#include "tests/dao/DaoTestSupport.h"

#include <QDir>

namespace {

// Set for the second program: the database it holds the table of, and the
// file whose appearance ends it.
constexpr const char* kHolderDatabase = "ORVANE_HOLDER_DATABASE";
constexpr const char* kHolderEnds = "ORVANE_HOLDER_ENDS";
constexpr const char* kHeld = "TABLE-HELD";

class DaoOtherProgramTest : public DaoTest {
protected:
    void SetUp() override
    {
        CreateDb();
        MakeTable("账户", {{"号", dbLong}, {"余额", dbDouble}});
        Exec("INSERT INTO [账户] ([号],[余额]) VALUES (1, 100)");
    }
};

} // namespace

// Run by the next test as its second program: holds 账户 until told to end.
TEST_F(DaoOtherProgramTest, HolderAsTheOtherProgram)
{
    if (!qEnvironmentVariableIsSet(kHolderDatabase))
        GTEST_SKIP() << "only as the second program";
    CDaoDatabase db;
    db.Open(CString::FromUtf8(qgetenv(kHolderDatabase).constData()));
    CDaoRecordset held(&db);
    held.Open(dbOpenTable, G("账户"), dbDenyWrite);
    SecondProgram::SayDoneAndWait(kHeld, QString::fromLocal8Bit(qgetenv(kHolderEnds)));
}

TEST_F(DaoOtherProgramTest, ATableHeldByAnotherProgramIsWrittenByNobodyElseUntilItEnds)
{
    if (qEnvironmentVariableIsSet(kHolderDatabase))
        GTEST_SKIP() << "the second program only holds";
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the holder is killed" : "the holder closes");
        const QString ends = m_dir.filePath(killed ? "never" : "holder-ends");
        QProcess holderProgram;
        std::string said;
        ASSERT_TRUE(SecondProgram::Start(holderProgram, "DaoOtherProgramTest.HolderAsTheOtherProgram",
                                         {{kHolderDatabase, QString::fromUtf8(m_path.ToUtf8().c_str())},
                                          {kHolderEnds, ends}},
                                         kHeld, said))
            << said;

        CDaoRecordset writer(&m_db);
        EXPECT_EQ(DaoErrorOf([&] { writer.Open(dbOpenDynaset, G("SELECT * FROM [账户]")); }), 3008);
        EXPECT_FALSE(writer.IsOpen());
        CDaoRecordset holder(&m_db);
        EXPECT_EQ(DaoErrorOf([&] { holder.Open(dbOpenTable, G("账户"), dbDenyWrite); }), 3008);
        EXPECT_EQ(DaoErrorOf([&] { m_db.Execute(G("UPDATE [账户] SET [余额]=1")); }), 3008);
        EXPECT_EQ(Rows("SELECT [余额] FROM [账户]"), "100;") << "nothing written, reading goes on";

        if (killed) {
            holderProgram.kill();
            ASSERT_TRUE(holderProgram.waitForFinished(SecondProgram::kWaitMs));
        } else {
            ASSERT_TRUE(SecondProgram::End(holderProgram, ends));
        }

        holder.Open(dbOpenTable, G("账户"), dbDenyWrite);
        holder.Edit();
        holder.SetFieldValue(G("余额"), COleVariant(killed ? 7.0 : 5.0));
        holder.Update();
        holder.Close();
        EXPECT_EQ(Rows("SELECT [余额] FROM [账户]"), killed ? "7;" : "5;");
        m_db.Execute(G("UPDATE [账户] SET [余额]=100"));
        EXPECT_EQ(m_db.GetRecordsAffected(), 1);
        QDir folder(m_dir.path());
        EXPECT_EQ(folder.entryList(QDir::Files).filter("-lock").size(), 0) << "nothing left beside the database";
    }
}

// Records written one after another while the other program comes to hold the
// table, with the lock file already there for a table held here: the record
// after the hold is refused, the ones before stay, and once the holder ends
// the next one goes in.
TEST_F(DaoOtherProgramTest, AHoldTakenBetweenTwoRecordsStopsTheNextOne)
{
    if (qEnvironmentVariableIsSet(kHolderDatabase))
        GTEST_SKIP() << "the second program only holds";
    MakeTable("日志", {{"号", dbLong}});
    CDaoRecordset heldHere(&m_db);
    heldHere.Open(dbOpenTable, G("日志"), dbDenyWrite);
    CDaoRecordset writer(&m_db);
    writer.Open(dbOpenDynaset, G("SELECT * FROM [账户]"));
    const auto add = [&](long number) {
        writer.AddNew();
        writer.SetFieldValue(G("号"), COleVariant(number));
        writer.SetFieldValue(G("余额"), COleVariant(0.0));
        writer.Update();
    };
    add(2);
    add(3);

    const QString ends = m_dir.filePath("holder-ends");
    QProcess holderProgram;
    std::string said;
    ASSERT_TRUE(SecondProgram::Start(holderProgram, "DaoOtherProgramTest.HolderAsTheOtherProgram",
                                     {{kHolderDatabase, QString::fromUtf8(m_path.ToUtf8().c_str())}, {kHolderEnds, ends}},
                                     kHeld, said))
        << said;
    EXPECT_EQ(DaoErrorOf([&] { add(4); }), 3008);
    writer.CancelUpdate();
    EXPECT_EQ(Rows("SELECT [号] FROM [账户] ORDER BY [号]"), "1;2;3;");
    ASSERT_TRUE(SecondProgram::End(holderProgram, ends));

    add(4);
    EXPECT_EQ(Rows("SELECT [号] FROM [账户] ORDER BY [号]"), "1;2;3;4;");
}
