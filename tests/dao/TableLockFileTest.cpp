// A write asks whether another program holds its table; the answer "nobody"
// is remembered while no lock file appears beside the database, or while the
// lock file there reports no change. A hold taken after that answer, also on
// a lock file made again after the last one went, is still seen at once.
#include "platform/dao/TableLockFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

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
