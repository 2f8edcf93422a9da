// The connection keeps the read statements record sets give back; a full pool
// lets go of the one used least recently, whatever its text, so the statements
// a program opens again and again stay compiled.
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

TEST(ReaderPoolTest, FullPoolLetsGoOfTheLeastRecentlyUsed)
{
    std::unique_ptr<jet::JetConnection> c = jet::JetConnection::OpenScratch();
    // The oldest sorts last and the newest first: a pool that let go of the
    // first text in order would lose the statement just used.
    const std::string oldest = "SELECT 'z'";
    c->GiveBackReader(oldest, Ran(*c, oldest));
    constexpr int kOthers = 32; // the pool's size: one more than it holds with the oldest
    for (int i = kOthers; i-- > 0;) {
        const std::string sql = "SELECT 'a" + std::to_string(100 + i) + "'";
        c->GiveBackReader(sql, Ran(*c, sql));
    }
    EXPECT_TRUE(RanBefore(c->TakeReader("SELECT 'a101'"))) << "a recent one was let go (the first in order)";
    EXPECT_TRUE(RanBefore(c->TakeReader("SELECT 'a131'")));
    EXPECT_FALSE(RanBefore(c->TakeReader(oldest))) << "the least recently used was kept";
}

TEST(ReaderPoolTest, TakenAgainCountsAsRecentUse)
{
    std::unique_ptr<jet::JetConnection> c = jet::JetConnection::OpenScratch();
    const std::string busy = "SELECT 'busy'";
    c->GiveBackReader(busy, Ran(*c, busy));
    const std::string idle = "SELECT 'idle'";
    c->GiveBackReader(idle, Ran(*c, idle));
    for (int i = 0; i < 30; ++i) {
        const std::string sql = "SELECT " + std::to_string(i);
        c->GiveBackReader(sql, Ran(*c, sql));
    }
    // Used once more: now the most recent; the idle one goes when the pool overflows.
    c->GiveBackReader(busy, c->TakeReader(busy));
    c->GiveBackReader("SELECT 'new'", Ran(*c, "SELECT 'new'"));
    EXPECT_TRUE(RanBefore(c->TakeReader(busy)));
    EXPECT_FALSE(RanBefore(c->TakeReader(idle)));
}

} // namespace
