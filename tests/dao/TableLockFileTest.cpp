// A write asks whether another program holds its table; the answer "nobody"
// is remembered while no lock file appears beside the database, or while the
// lock file there reports no change. A hold taken after that answer, also on
// a lock file made again after the last one went, is still seen at once.
#include "platform/dao/TableLockFile.h"
#include "tests/SecondProgram.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Table t free, then held by another open of the lock file, then free again.
void ExpectHeldOnlyWhileTaken(const std::string& database)
{
    // Asked twice: the second answer may come from what the first found.
    EXPECT_FALSE(jet::TableLockFile::HeldElsewhere(database, "t"));
    EXPECT_FALSE(jet::TableLockFile::HeldElsewhere(database, "t"));
    std::unique_ptr<jet::TableLockFile> held;
    ASSERT_EQ(jet::TableLockFile::Take(database, "t", held), jet::TableLockFile::Outcome::Held);
    EXPECT_TRUE(jet::TableLockFile::HeldElsewhere(database, "t"));
    EXPECT_TRUE(jet::TableLockFile::HeldElsewhere(database, "t"));
    EXPECT_FALSE(jet::TableLockFile::HeldElsewhere(database, "u")) << "another table is free";
}

} // namespace

TEST(TableLockFile, AHoldIsSeenHoweverOftenTheLockFileComesAndGoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string database = dir.filePath("held.mdb").toStdString();
    const QString lockFile = QString::fromStdString(database + "-lock");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ExpectHeldOnlyWhileTaken(database);
        EXPECT_FALSE(QFile::exists(lockFile)) << "the last holder removes the file";
    }
}

// A lock file another program made by its own path into the same folder.
TEST(TableLockFile, ALockFileMadeAfterTheAnswerIsLookedInto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string database = dir.filePath("made.mdb").toStdString();
    EXPECT_FALSE(jet::TableLockFile::HeldElsewhere(database, "t"));
    std::unique_ptr<jet::TableLockFile> held;
    // Taken through another spelling of the same folder.
    const std::string other = dir.path().toStdString() + "/./made.mdb";
    ASSERT_EQ(jet::TableLockFile::Take(other, "t", held), jet::TableLockFile::Outcome::Held);
    EXPECT_TRUE(jet::TableLockFile::HeldElsewhere(database, "t"));
}

// The file stays while another table is held: what is remembered is the
// answer for the byte looked at, and a taker's mark on the file ends it.
TEST(TableLockFile, AHoldTakenBesideAnotherTablesHoldIsSeenAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string database = dir.filePath("beside.mdb").toStdString();
    std::unique_ptr<jet::TableLockFile> other;
    ASSERT_EQ(jet::TableLockFile::Take(database, "other", other), jet::TableLockFile::Outcome::Held);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ExpectHeldOnlyWhileTaken(database);
        EXPECT_TRUE(QFile::exists(QString::fromStdString(database + "-lock"))) << "the other table's holder keeps it";
    }
}

// Programs of another user: an answer "free" kept without a look must not
// hide their holds. Run as the administrator, which starts this test program
// again as the user nobody.
namespace {

constexpr uid_t kOtherUser = 65534; // nobody
constexpr const char* kOtherDatabase = "ORVANE_OTHER_USER_DATABASE";
constexpr const char* kOtherRole = "ORVANE_OTHER_USER_ROLE";
constexpr const char* kOtherGoOn = "ORVANE_OTHER_USER_GO_ON";
constexpr const char* kHeldThere = "HELD-THERE";
constexpr const char* kFreeSeen = "FREE-SEEN";
constexpr const char* kHoldSeen = "HOLD-SEEN";
constexpr const char* kHoldMissed = "HOLD-MISSED";

bool BecomeOtherUser() { return setgroups(0, nullptr) == 0 && setgid(kOtherUser) == 0 && setuid(kOtherUser) == 0; }

bool WaitForFile(const QString& file)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(file) && waited.elapsed() < SecondProgram::kWaitMs)
        QThread::msleep(SecondProgram::kPollMs);
    return QFile::exists(file);
}

class TableLockFileOtherUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet(kOtherRole))
            return;
        if (geteuid() != 0)
            GTEST_SKIP() << "only the administrator starts a program as another user";
        ASSERT_TRUE(m_dir.isValid());
        // The other user passes through the test's folder, no more.
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                            QFile::ExeGroup | QFile::ExeOther));
        m_hadOtherCount = QFile::exists(kOtherCount);
    }
    void TearDown() override
    {
        // The other user's count, made by its program for this test only.
        if (!qEnvironmentVariableIsSet(kOtherRole) && geteuid() == 0 && !m_hadOtherCount)
            QFile::remove(kOtherCount);
    }
    // A folder of the test's folder, owned by `owner` and open to `mode`.
    std::string Folder(const char* name, uid_t owner, mode_t mode)
    {
        const std::string folder = m_dir.filePath(name).toStdString();
        EXPECT_EQ(mkdir(folder.c_str(), mode), 0);
        EXPECT_EQ(chmod(folder.c_str(), mode), 0);
        EXPECT_EQ(chown(folder.c_str(), owner, owner), 0);
        return folder;
    }
    bool Start(QProcess& program, const char* role, const std::string& database, const char* marker, std::string& said)
    {
        return SecondProgram::Start(program, "TableLockFileOtherUser.AsTheOtherUser",
                                    {{kOtherRole, role},
                                     {kOtherDatabase, QString::fromStdString(database)},
                                     {kOtherGoOn, m_dir.filePath("go-on")}},
                                    marker, said);
    }

    static constexpr const char* kOtherCount = "/dev/shm/orvane-table-holds-65534";
    QTemporaryDir m_dir;
    bool m_hadOtherCount = false;
};

} // namespace

// Started by the tests below: takes table t and holds it until told to go
// on, or watches table t while the administrator takes it.
TEST_F(TableLockFileOtherUser, AsTheOtherUser)
{
    const QByteArray role = qgetenv(kOtherRole);
    if (role.isEmpty())
        GTEST_SKIP() << "only as the other user's program";
    ASSERT_TRUE(BecomeOtherUser());
    const std::string database = qgetenv(kOtherDatabase).toStdString();
    const QString goOn = QString::fromLocal8Bit(qgetenv(kOtherGoOn));
    if (role == "take") {
        std::unique_ptr<jet::TableLockFile> held;
        ASSERT_EQ(jet::TableLockFile::Take(database, "t", held), jet::TableLockFile::Outcome::Held);
        SecondProgram::SayDoneAndWait(kHeldThere, goOn);
        return;
    }
    ASSERT_FALSE(jet::TableLockFile::HeldElsewhere(database, "t"));
    ASSERT_FALSE(jet::TableLockFile::HeldElsewhere(database, "t"));
    std::printf("%s\n", kFreeSeen);
    std::fflush(stdout);
    ASSERT_TRUE(WaitForFile(goOn)) << "never told to go on";
    std::printf("%s\n", jet::TableLockFile::HeldElsewhere(database, "t") ? kHoldSeen : kHoldMissed);
}

// In a folder everybody can write in, another user's program takes a hold
// after this one found the table free twice: the next write sees it.
TEST_F(TableLockFileOtherUser, AHoldOfAnotherUsersProgramIsSeenAtOnce)
{
    if (qEnvironmentVariableIsSet(kOtherRole))
        GTEST_SKIP() << "the other user's program only takes or watches";
    const std::string database = Folder("shared", 0, 0777) + "/held.mdb";
    EXPECT_FALSE(jet::TableLockFile::HeldElsewhere(database, "t"));
    EXPECT_FALSE(jet::TableLockFile::HeldElsewhere(database, "t"));
    QProcess other;
    std::string said;
    ASSERT_TRUE(Start(other, "take", database, kHeldThere, said)) << said;
    EXPECT_TRUE(jet::TableLockFile::HeldElsewhere(database, "t"));
    EXPECT_TRUE(SecondProgram::End(other, m_dir.filePath("go-on")));
    EXPECT_FALSE(jet::TableLockFile::HeldElsewhere(database, "t"));
}

// The administrator's hold in a user's own folder, taken after that user's
// program found the table free: that program sees it at once.
TEST_F(TableLockFileOtherUser, TheAdministratorsHoldInAUsersFolderIsSeenByTheUsersProgram)
{
    if (qEnvironmentVariableIsSet(kOtherRole))
        GTEST_SKIP() << "the other user's program only takes or watches";
    const std::string database = Folder("own", kOtherUser, 0755) + "/held.mdb";
    QProcess other;
    std::string said;
    ASSERT_TRUE(Start(other, "watch", database, kFreeSeen, said)) << said;
    std::unique_ptr<jet::TableLockFile> held;
    ASSERT_EQ(jet::TableLockFile::Take(database, "t", held), jet::TableLockFile::Outcome::Held);
    QFile(m_dir.filePath("go-on")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(other.waitForFinished(SecondProgram::kWaitMs)) << "the user's program did not end";
    const QByteArray out = other.readAllStandardOutput();
    EXPECT_TRUE(out.contains(kHoldSeen)) << out.toStdString() << other.readAllStandardError().toStdString();
}
