// The connection keeps the read statements record sets give back from a
// text's second opening on; a full pool lets go of the one used least
// recently, whatever its text, so the statements a program opens again and
// again stay compiled, and texts opened once do not push them out.
#include "platform/dao/JetConnection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

// A statement that has run before was kept; one prepared anew has not.
bool RanBefore(const jet::Stmt& st) { return sqlite3_stmt_status(st.get(), SQLITE_STMTSTATUS_RUN, 0) > 0; }

jet::Stmt Ran(jet::JetConnection& c, const std::string& sql)
{
    jet::Stmt st = c.TakeReader(sql);
    EXPECT_EQ(sqlite3_step(st.get()), SQLITE_ROW);
    return st;
}

// Opened and given back twice: the second statement is the one kept.
void Pool(jet::JetConnection& c, const std::string& sql)
{
    for (int opening = 0; opening < 2; ++opening)
        c.GiveBackReader(sql, Ran(c, sql));
}

TEST(ReaderPoolTest, KeptFromTheSecondOpeningOn)
{
    std::unique_ptr<jet::JetConnection> c = jet::JetConnection::OpenScratch();
    const std::string sql = "SELECT 'twice'";
    c->GiveBackReader(sql, Ran(*c, sql));
    jet::Stmt second = c->TakeReader(sql);
    EXPECT_FALSE(RanBefore(second)) << "kept after one opening";
    EXPECT_EQ(sqlite3_step(second.get()), SQLITE_ROW);
    c->GiveBackReader(sql, std::move(second));
    EXPECT_TRUE(RanBefore(c->TakeReader(sql))) << "let go of after the second opening";
}

TEST(ReaderPoolTest, TextsOpenedOnceLeaveThePoolAsItWas)
{
    std::unique_ptr<jet::JetConnection> c = jet::JetConnection::OpenScratch();
    const std::string kept = "SELECT 'kept'";
    Pool(*c, kept);
    for (int i = 0; i < 100; ++i) { // far more than the pool holds
        const std::string sql = "SELECT 'once " + std::to_string(i) + "'";
        c->GiveBackReader(sql, Ran(*c, sql));
    }
    EXPECT_TRUE(RanBefore(c->TakeReader(kept)));
    EXPECT_FALSE(RanBefore(c->TakeReader("SELECT 'once 99'")));
}

// A statement opened once is parsed in the engine's quick memory: none of
// it is held for good by what the connection set up.
TEST(ReaderPoolTest, StatementOpenedOnceParsesWithoutSpilling)
{
    std::unique_ptr<jet::JetConnection> c = jet::JetConnection::OpenScratch();
    c->Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, amount REAL, day REAL)");
    const auto count = [&](int what) {
        int current = 0, highest = 0;
        sqlite3_db_status(c->Handle(), what, &current, &highest, 1);
        return highest;
    };
    count(SQLITE_DBSTATUS_LOOKASIDE_HIT);
    count(SQLITE_DBSTATUS_LOOKASIDE_MISS_FULL);
    const std::string sql = "SELECT +rowid, * FROM \"t\" AS \"a1\" WHERE \"a1\".\"id\" > ?";
    c->GiveBackReader(sql, c->TakeReader(sql));
    EXPECT_GT(count(SQLITE_DBSTATUS_LOOKASIDE_HIT), 0) << "parsed in the heap";
    EXPECT_EQ(count(SQLITE_DBSTATUS_LOOKASIDE_MISS_FULL), 0) << "allocations the full quick memory sent to the heap";
}

TEST(ReaderPoolTest, FullPoolLetsGoOfTheLeastRecentlyUsed)
{
    std::unique_ptr<jet::JetConnection> c = jet::JetConnection::OpenScratch();
    // The oldest sorts last and the newest first: a pool that let go of the
    // first text in order would lose the statement just used.
    const std::string oldest = "SELECT 'z'";
    Pool(*c, oldest);
    constexpr int kOthers = 32; // the pool's size: one more than it holds with the oldest
    for (int i = kOthers; i-- > 0;)
        Pool(*c, "SELECT 'a" + std::to_string(100 + i) + "'");
    EXPECT_TRUE(RanBefore(c->TakeReader("SELECT 'a101'"))) << "a recent one was let go (the first in order)";
    EXPECT_TRUE(RanBefore(c->TakeReader("SELECT 'a131'")));
    EXPECT_FALSE(RanBefore(c->TakeReader(oldest))) << "the least recently used was kept";
}

TEST(ReaderPoolTest, TakenAgainCountsAsRecentUse)
{
    std::unique_ptr<jet::JetConnection> c = jet::JetConnection::OpenScratch();
    const std::string busy = "SELECT 'busy'";
    Pool(*c, busy);
    const std::string idle = "SELECT 'idle'";
    Pool(*c, idle);
    for (int i = 0; i < 30; ++i)
        Pool(*c, "SELECT " + std::to_string(i));
    // Used once more: now the most recent; the idle one goes when the pool overflows.
    c->GiveBackReader(busy, c->TakeReader(busy));
    Pool(*c, "SELECT 'new'");
    EXPECT_TRUE(RanBefore(c->TakeReader(busy)));
    EXPECT_FALSE(RanBefore(c->TakeReader(idle)));
}

} // namespace
