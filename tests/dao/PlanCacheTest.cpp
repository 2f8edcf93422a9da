// The connection keeps the plans of statements opened again; a statement
// opened once (made up anew, as programs building their texts do) is not
// kept, so that it pushes out none of the others.
#include "platform/dao/JetConnection.h"
#include "platform/dao/RecordCursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(PlanCacheTest, AStatementIsKeptFromItsSecondOpening)
{
    std::unique_ptr<jet::JetConnection> c = jet::JetConnection::OpenScratch();
    const auto plan = std::make_shared<const jet::CursorPlan>();
    const auto other = std::make_shared<const jet::CursorPlan>();
    c->KeepPlan("again", plan);
    EXPECT_FALSE(c->KeptPlan("again")) << "kept at its first opening";
    // Statements opened once between its two openings: none is kept, and
    // its own second opening still counts as one.
    for (int i = 0; i < 40; ++i)
        c->KeepPlan("once " + std::to_string(i), other);
    c->KeepPlan("again", plan);
    EXPECT_EQ(c->KeptPlan("again"), plan);
    for (int i = 0; i < 40; ++i)
        EXPECT_FALSE(c->KeptPlan("once " + std::to_string(i))) << i;
    // Opened a third time, it stays kept with its plan.
    c->KeepPlan("again", plan);
    EXPECT_EQ(c->KeptPlan("again"), plan);
}

} // namespace
