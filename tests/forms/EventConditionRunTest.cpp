// The texts a conditional event composes: where a delete condition gets its
// WHERE, where an update text splits into its SET and WHERE parts, and which
// rights let a person delete or change.
#include "db/UserInfo.h"
#include "forms/EventConditionRun.h"

#include <gtest/gtest.h>

namespace {

CString RunG(const char* utf8) { return CString::FromUtf8(utf8); }

TEST(EventConditionRun, ADeleteConditionGetsWhereOnlyWhenItLacksIt)
{
    const struct {
        const char* typed;
        const char* used;
    } cases[] = {
        {"数量>5", " WHERE 数量>5"},
        {"   数量>5", " WHERE 数量>5"},
        {"where 数量>5", "where 数量>5"},
        {"  WHERE 数量>5", "WHERE 数量>5"},
        {"WhErE [数量]>5", "WhErE [数量]>5"},
        // "where" followed by no blank is a name like any other.
        {"wherever>5", " WHERE wherever>5"},
        {"", ""},
        {"    ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEventConditionRun::DeleteCondition(RunG(c.typed)), RunG(c.used)) << c.typed;
}

TEST(EventConditionRun, AnUpdateTextSplitsAtItsOwnWhere)
{
    const struct {
        const char* text;
        const char* set;
        const char* where;
    } cases[] = {
        {"SET 数量 = 1 WHERE 商品号 = 2", "SET 数量 = 1", " WHERE 商品号 = 2"},
        {"set 数量 = 1 where 商品号 = 2", "set 数量 = 1", " where 商品号 = 2"},
        {"SET 数量 = 1", "SET 数量 = 1", ""},
        // A WHERE inside a subquery or a literal is not the statement's.
        {"SET 数量 = (SELECT MAX(x) FROM t WHERE y = 1)", "SET 数量 = (SELECT MAX(x) FROM t WHERE y = 1)", ""},
        {"SET 名称 = \"a WHERE b\" WHERE 商品号 = 2", "SET 名称 = \"a WHERE b\"", " WHERE 商品号 = 2"},
    };
    for (const auto& c : cases) {
        CString set, where;
        CEventConditionRun::SplitUpdateText(RunG(c.text), &set, &where);
        EXPECT_EQ(set, RunG(c.set)) << c.text;
        EXPECT_EQ(where, RunG(c.where)) << c.text;
    }
}

TEST(EventConditionRun, OnlyTheRightsThatDeleteOrChangeAllowTheAction)
{
    const struct {
        WORD right;
        bool deletes, changes;
    } cases[] = {
        {CUserInfo::RIGHT_READ_WRITE, true, true},     {CUserInfo::RIGHT_READ_ONLY, false, false},
        {CUserInfo::RIGHT_ADD_ONLY, false, false},     {CUserInfo::RIGHT_CHANGE_ONLY, false, true},
        {CUserInfo::RIGHT_DELETE_ONLY, true, false},   {CUserInfo::RIGHT_ADD_CHANGE, false, true},
        {CUserInfo::RIGHT_ADD_DELETE, true, false},    {CUserInfo::RIGHT_CHANGE_DELETE, true, true},
        {CUserInfo::RIGHT_NO_ACCESS, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bool(CEventConditionRun::RightAllows(c.right, TRUE)), c.deletes) << c.right;
        EXPECT_EQ(bool(CEventConditionRun::RightAllows(c.right, FALSE)), c.changes) << c.right;
    }
}

} // namespace
