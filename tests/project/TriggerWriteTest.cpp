// Data triggers on a real SQLite database: first-kind triggers keeping the
// count of the goods, second-kind conditions and updates, the automatic add
// of a missing passive record, alarms, action statements, and writes that
// fail half-way leaving every table as it was.
#include "project/ActionSql.h"
#include "project/TriggerResults.h"
#include "tests/project/StockTriggerFixture.h"

#include <gtest/gtest.h>

using namespace stock_fixture;

namespace {

// 更改 of 库存 is refused whenever it runs: a statement that should not run
// shows up as this refusal.
const SecondKind kGoodsLocked{.name = "库存锁", .type = "更改", .activeCondition = "1=0", .activeText = "库存被锁定",
                              .active = "库存", .passive = ""};

// The new record becomes current only through the last line: after Update, DAO stands again on the
// record that was current before AddNew. Without the bookmark move, whatever reads rs next, such
// as the triggers run after the write, would see the wrong record or none.
void AddReceipt(CDaoRecordset& rs, int number, int goods, const COleVariant& count, const char* name = "螺丝")
{
    rs.AddNew();
    rs.SetFieldValue(G("单号").GetString(), COleVariant(LONG(number)));
    rs.SetFieldValue(G("商品号").GetString(), COleVariant(LONG(goods)));
    rs.SetFieldValue(G("数量").GetString(), count);
    rs.SetFieldValue(G("名称").GetString(), COleVariant(G(name)));
    rs.Update();
    rs.SetBookmark(rs.GetLastModifiedBookmark());
}

// Changes one field of the record that is current in rs, so the caller must have positioned rs
// first. Fields not named keep their values, which the "unchanged" cases below depend on.
void SetField(CDaoRecordset& rs, const char* field, const COleVariant& value)
{
    rs.Edit();
    rs.SetFieldValue(G(field).GetString(), value);
    rs.Update();
}

} // namespace

// Each case writes a receipt through Write and then compares the whole 库存 table, so a wrong write
// to the other goods shows up as well. Rows are printed as 商品号|名称|数量|最近|备注, with ~ for Null and ;
// after each record. The cases start from goods 1 with a count of 10, goods 2 with 5, and receipt
// 100 holding 3 of goods 1.
TEST_F(StockTest, FirstKindTriggersWriteThePassiveFieldByOperationAndResult)
{
    struct Case {
        const char* what;
        std::vector<FirstKind> triggers;
        std::function<BOOL()> write;
        const char* goods; // 库存 afterwards
        BOOL result = TRUE;
        const char* message = "";
    };
    const FirstKind addCount{"入库加", "添加", "数值类型字段", "数量", "数量", "加添加值"};
    const FirstKind changeCount{"入库改", "更改", "数值类型字段", "数量", "数量", "加变化量"};
    const FirstKind deleteCount{"入库删", "删除", "数值类型字段", "数量", "数量", "减删除值"};
    const std::vector<Case> cases = {
        {"an added receipt adds its count", {addCount},
         [&] {
             // 10 + 4 = 14 for goods 1. Goods 2 must stay as it was, since the trigger writes only
             // the record whose key matches the receipt.
             auto rs = Receipt(0);
             return Write("添加", *rs, [&] { AddReceipt(*rs, 200, 1, COleVariant(LONG(4))); });
         },
         "1|螺丝|14|~|~;2|螺母|5|01/02/2024 00:00:00|x;"},
        {"a formula of the record's fields", {{"入库加", "添加", "数值类型字段", "数量*2+1", "数量", "加添加值"}},
         [&] {
             // The formula is worked out on the added receipt, 4*2+1 = 9, and that result is added
             // to the count of goods 2: 5 + 9 = 14.
             auto rs = Receipt(0);
             return Write("添加", *rs, [&] { AddReceipt(*rs, 200, 2, COleVariant(LONG(4))); });
         },
         "1|螺丝|10|~|~;2|螺母|14|01/02/2024 00:00:00|x;"},
        {"加变化量 with the value unchanged writes nothing", {changeCount},
         [&] {
             // The lock is what proves that nothing was written. A count rewritten with the same
             // 10 would look identical in the table, but it would be a 更改 of 库存, run into the lock
             // and make this write fail.
             AddSecondKind(doc, kGoodsLocked);
             auto rs = Receipt(100);
             return Write("更改", *rs, [&] { SetField(*rs, "名称", COleVariant(G("新名"))); });
         },
         "1|螺丝|10|~|~;2|螺母|5|01/02/2024 00:00:00|x;"},
        {"加变化量 writes the change", {changeCount},
         [&] {
             // The change is new minus old, 8 - 3 = 5, so the count goes from 10 to 15.
             auto rs = Receipt(100);
             return Write("更改", *rs, [&] { SetField(*rs, "数量", COleVariant(LONG(8))); });
         },
         "1|螺丝|15|~|~;2|螺母|5|01/02/2024 00:00:00|x;"},
        {"等于变化量 with the value unchanged writes 0",
         {{"入库改", "更改", "数值类型字段", "数量", "数量", "等于变化量"}},
         [&] {
             // Here the difference itself is stored. With 数量 left at 3 it is 3 - 3 = 0, which
             // replaces the 10, unlike 加变化量, where a difference of 0 means no write.
             auto rs = Receipt(100);
             return Write("更改", *rs, [&] { SetField(*rs, "名称", COleVariant(G("新名"))); });
         },
         "1|螺丝|0|~|~;2|螺母|5|01/02/2024 00:00:00|x;"},
        {"a changed key runs the old record's 删除 and the new one's 添加, no 更改",
         {addCount, deleteCount, {"入库改", "更改", "文本类型字段", "名称", "备注", "等于新值"}},
         [&] {
             // Moving the receipt from goods 1 to goods 2 takes 3 from the first (10 - 3 = 7) and
             // gives 3 to the second (5 + 3 = 8). 备注 keeps ~ and x, which shows that the 更改
             // trigger did not run.
             auto rs = Receipt(100);
             return Write("更改", *rs, [&] { SetField(*rs, "商品号", COleVariant(LONG(2))); });
         },
         "1|螺丝|7|~|~;2|螺母|8|01/02/2024 00:00:00|x;"},
        {"等于删除值 of an empty date writes Null", {{"入库删", "删除", "日期类型字段", "日期", "最近", "等于删除值"}},
         [&] {
             // The receipt is inserted straight into the database, so no trigger runs for it and
             // goods 2 still has its date when the deletion starts. The deleted Null then replaces
             // that date.
             Db().Execute(G("INSERT INTO 入库 VALUES (101, 2, 1, Null, 'a')").GetString());
             auto rs = Receipt(101);
             return Write("删除", *rs, [&] { rs->Delete(); });
         },
         "1|螺丝|10|~|~;2|螺母|5|~|x;"},
        {"等于删除值 of an empty number writes 0", {{"入库删", "删除", "数值类型字段", "数量", "数量", "等于删除值"}},
         [&] {
             // The same deletion as above with an empty number: a numeric passive field gets 0
             // instead of Null.
             Db().Execute(G("INSERT INTO 入库 VALUES (101, 2, Null, Null, 'a')").GetString());
             auto rs = Receipt(101);
             return Write("删除", *rs, [&] { rs->Delete(); });
         },
         "1|螺丝|10|~|~;2|螺母|0|01/02/2024 00:00:00|x;"},
        {"最大值 keeps the larger value", {{"入库加", "添加", "数值类型字段", "数量", "数量", "最大值"}},
         [&] {
             // Both outcomes are covered: 4 against 10 keeps the stored 10, and 9 against 5
             // replaces it. The && stops at the first write that fails, so one result stands for
             // both.
             auto rs = Receipt(0);
             return Write("添加", *rs, [&] { AddReceipt(*rs, 200, 1, COleVariant(LONG(4))); })
                 && Write("添加", *rs, [&] { AddReceipt(*rs, 201, 2, COleVariant(LONG(9))); });
         },
         "1|螺丝|10|~|~;2|螺母|9|01/02/2024 00:00:00|x;"},
        {"a result that does not belong to the type fails and names the trigger",
         {{"坏结果", "删除", "数值类型字段", "数量", "数量", "NULL或空"}},
         [&] {
             // NULL或空 is offered for deleted dates but not for numbers, so the deletion is refused
             // when the trigger runs and the count stays at 10.
             auto rs = Receipt(100);
             return Write("删除", *rs, [&] { rs->Delete(); });
         },
         "1|螺丝|10|~|~;2|螺母|5|01/02/2024 00:00:00|x;", FALSE, "“触发”失败。[一类触发名：坏结果]"},
    };
    for (const Case& c : cases) {
        // A case must not see the triggers of the one before it. The unchanged-value case leaves a
        // lock on 库存 in doc, and the next case has to change 库存 successfully.
        ResetRows();
        for (const FirstKind& t : c.triggers)
            AddFirstKind(doc, t);
        CMsgBatch::Clear();
        EXPECT_EQ(c.write(), c.result) << c.what << "\n" << Texts();
        EXPECT_EQ(Rows("库存"), c.goods) << c.what;
        // Cases that expect no message hold "", which find reports at position 0, so this check
        // passes for them and bites only where a message is given.
        EXPECT_NE(Texts().find(c.message), std::string::npos) << c.what << "\n" << Texts();
        // A transaction left open, or a trigger object left alive, would carry over into the next
        // case. Both are checked after successes and failures alike.
        EXPECT_EQ(Depth(), 0) << c.what;
        EXPECT_EQ(CTrigger::GetLiveCount(), 0);
        CMsgBatch::Clear();
    }
}

TEST_F(StockTest, AUserChangeOfAProtectedFieldIsRefusedAndRolledBack)
{
    // The last two values are the automatic add, off here, and the protection of the passive
    // field, on here. The protection makes 数量 of 库存 writable by triggers but not by a direct
    // change.
    AddFirstKind(doc, {"入库加", "添加", "数值类型字段", "数量", "数量", "加添加值", "否", "是"});
    const std::string before = AllRows();
    auto rs = Receipt(1, "库存");
    // This write goes to 库存 itself, not to a receipt, hence the table name passed at the end. It
    // meets the protection as a user's own edit would.
    EXPECT_FALSE(Write("更改", *rs, [&] { SetField(*rs, "数量", COleVariant(LONG(99))); }, 1, "库存"));
    EXPECT_EQ(AllRows(), before);
    EXPECT_NE(Texts().find("不可以直接更改字段“数量”。"), std::string::npos) << Texts();
    EXPECT_NE(Texts().find("触发更改字段“数量”不能被直接更改。"), std::string::npos) << Texts();
    CMsgBatch::Clear();
    // Another field of the same record may be changed.
    EXPECT_TRUE(Write("更改", *rs, [&] { SetField(*rs, "备注", COleVariant(G("好"))); }, 1, "库存")) << Texts();
    EXPECT_EQ(Count(1), 10);
}

TEST_F(StockTest, FailuresHalfWayLeaveEveryTableAsItWas)
{
    // The signs are the reverse of the usual bookkeeping: added receipts lower the count and
    // deleted ones raise it. That lets an ordinary write push the count below 0 after the receipt
    // has already been written, which is the half-way failure wanted here.
    AddFirstKind(doc, {"入库加", "添加", "数值类型字段", "数量", "数量", "减添加值"});
    AddFirstKind(doc, {"入库改", "更改", "数值类型字段", "数量", "数量", "减变化量"});
    AddFirstKind(doc, {"入库删", "删除", "数值类型字段", "数量", "数量", "加删除值"});
    const std::string before = AllRows();
    auto rs = Receipt(100);
    struct Step {
        const char* what;
        std::function<void()> prepare;
        std::function<BOOL()> write;
    };
    auto none = [] {};
    // Each write would take the count of the goods below 0, which its rule refuses.
    const Step steps[] = {
        {"an addition", none,
         [&] { return Write("添加", *rs, [&] { AddReceipt(*rs, 200, 1, COleVariant(LONG(11))); }); }},
        {"a change", none, [&] { return Write("更改", *rs, [&] { SetField(*rs, "数量", COleVariant(LONG(14))); }); }},
        {"an action statement", none,
         [&] {
             return ExecuteActionSql(&doc, G("update [入库] set [数量] = 20 where [单号] = 100"), 0, TRUE, nullptr, FALSE,
                                     1, nullptr, nullptr);
         }},
        {"an addition whose goods are missing", none,
         [&] { return Write("添加", *rs, [&] { AddReceipt(*rs, 300, 7, COleVariant(LONG(1))); }); }},
        {"a deletion",
         [&] {
             // As defined, the deletion trigger would add 3 and succeed. The count is therefore
             // set to 0 and the result turned into a subtraction. Trigger cells lie in one flat
             // array, so the third trigger starts at Width * 2.
             Db().Execute(G("UPDATE 库存 SET 数量 = 0 WHERE 商品号 = 1").GetString());
             SetFirstTriggerCell(doc, FirstTriggerRow::Width * 2 + FirstTriggerRow::Result, G("减删除值"));
         },
         [&] { return Write("删除", *rs, [&] { rs->Delete(); }); }},
    };
    for (const Step& step : steps) {
        step.prepare();
        // Taken after prepare, because the deletion step changes 库存 on purpose. Compared with an
        // earlier snapshot, that preparation would look like a failed rollback.
        const std::string start = AllRows();
        // The step before may have left rs on another record or with outdated values. Requery
        // reads the rows again, and the loop finds receipt 100 by its first field, 单号, so that the
        // change and the deletion act on it.
        rs->Requery();
        while (!rs->IsEOF() && rs->GetFieldValue(0).lVal != 100)
            rs->MoveNext();
        EXPECT_FALSE(step.write()) << step.what;
        EXPECT_EQ(AllRows(), start) << step.what;
        EXPECT_FALSE(CMsgBatch::IsEmpty()) << step.what;
        EXPECT_EQ(Depth(), 0) << step.what;
        CMsgBatch::Clear();
    }
    // Confirms the starting receipt, 3 of goods 1, on which the sums of the steps rest.
    EXPECT_NE(before.find("100|1|3|"), std::string::npos);
}

// Each case changes only 名称 of receipt 100, so active conditions are judged with 数量 at 3 and
// passive ones with the goods' count of 10. Thus 数量>5 fails, 数量<50 holds, the passive 数量>100 fails
// and the passive 数量>1 holds.
TEST_F(StockTest, SecondKindConditionsRefuseAskOrLetTheWriteGoOn)
{
    struct Case {
        const char* what;
        SecondKind trigger;
        int answer; // to a question; 0: none expected
        BOOL result;
        const char* message;
    };
    // The question asks whether to cancel, so the answers work the opposite way from a plain
    // confirmation: IDNO lets the write go on and IDYES refuses it. A condition marked 否 only
    // reports its text and lets the write succeed.
    const Case cases[] = {
        {"a required condition refuses with its text",
         {.name = "限量", .type = "更改", .activeCondition = "数量>5", .activeText = "数量太多"}, 0, FALSE, "数量太多"},
        {"without a text the default names the trigger and the operation",
         {.name = "限量", .type = "更改", .activeCondition = "数量>5"}, 0, FALSE,
         "不允许更改。原因是：二类触发“限量”中的主动条件不满足。"},
        {"a condition that holds lets it go on", {.name = "限量", .type = "更改", .activeCondition = "数量<50"}, 0, TRUE,
         ""},
        {"an optional condition tells and goes on",
         {.name = "限量", .type = "更改", .activeCondition = "数量>5", .activeText = "注意数量", .activeMust = "否"}, 0,
         TRUE, "注意数量"},
        {"是/否 asks 541 and No goes on",
         {.name = "限量", .type = "更改", .activeCondition = "数量>5", .activeMust = "是/否"}, IDNO, TRUE, ""},
        {"是/否 asks and Yes cancels with 503",
         {.name = "限量", .type = "更改", .activeCondition = "数量>5", .activeMust = "是/否"}, IDYES, FALSE,
         "你中止了本次操作。"},
        {"a passive condition checked after limits the passive update",
         {.name = "够量", .type = "更改", .passiveCondition = "数量>100", .passiveSet = "SET 备注 = \"多\""}, 0, FALSE,
         "不允许更改。原因是：二类触发“够量”中的被动条件不满足。"},
        {"the passive update writes the related record",
         {.name = "够量", .type = "更改", .passiveCondition = "数量>1", .passiveSet = "SET 备注 = \"多\""}, 0, TRUE,
         ""},
    };
    for (const Case& c : cases) {
        ResetRows();
        AddSecondKind(doc, c.trigger);
        CMsgBatch::Clear();
        std::vector<std::string> asked;
        // Questions are answered here and recorded instead of being shown. One that no case
        // expects gets the default answer, so the run does not wait for a person, and the count of
        // asked reports it below.
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
            asked.push_back(U(CString(r.text)));
            return c.answer ? c.answer : MessageBoxDefaultResult(r.type);
        });
        const std::string before = AllRows();
        auto rs = Receipt(100);
        const BOOL result = Write("更改", *rs, [&] { SetField(*rs, "名称", COleVariant(G("改"))); });
        // The handler refers to asked and c, which end with this pass of the loop, so the former
        // handler has to be back before then.
        SetMessageBoxHandler(previous);
        EXPECT_EQ(result, c.result) << c.what << "\n" << Texts();
        EXPECT_NE(Texts().find(c.message), std::string::npos) << c.what << "\n" << Texts();
        EXPECT_EQ(asked.size(), c.answer ? 1u : 0u) << c.what;
        if (c.answer) {
            EXPECT_EQ(asked[0], "触发主动条件不满足。取消本次操作吗？") << c.what;
        }
        // A refusal must leave every table unchanged. A success is recognised by the new name in
        // the receipts, which also holds for the conditions that only warn.
        if (!result)
            EXPECT_EQ(AllRows(), before) << c.what;
        else
            EXPECT_NE(Rows("入库").find("改"), std::string::npos) << c.what;
        CMsgBatch::Clear();
    }
    // The passive update of the last case wrote the goods of the receipt.
    EXPECT_EQ(Rows("库存"), "1|螺丝|10|~|多;2|螺母|5|01/02/2024 00:00:00|x;");
}

TEST_F(StockTest, AnIndirectlyShieldedTriggerSkipsWritesMadeByOtherTriggers)
{
    AddFirstKind(doc, {"入库加", "添加", "数值类型字段", "数量", "数量", "加添加值"});
    // A copy of the lock with its indirect shield switched on. Without the shield, the trigger's
    // change of the count would be refused by the lock and the added receipt would fail with it.
    SecondKind shielded = kGoodsLocked;
    shielded.indirectOff = "是";
    AddSecondKind(doc, shielded);
    auto rs = Receipt(0);
    EXPECT_TRUE(Write("添加", *rs, [&] { AddReceipt(*rs, 200, 1, COleVariant(LONG(4))); })) << Texts();
    EXPECT_EQ(Count(1), 14) << "the trigger's own write is not shielded off";
    // The same lock applied to a direct change: the shield covers writes made by other triggers,
    // so this edit of 备注 is still refused.
    auto goods = Receipt(1, "库存");
    EXPECT_FALSE(Write("更改", *goods, [&] { SetField(*goods, "备注", COleVariant(G("直"))); }, 1, "库存"));
    EXPECT_NE(Texts().find("库存被锁定"), std::string::npos) << "a person's own edit is checked";
}

TEST_F(StockTest, AlarmsAppearOnlyAfterTheOutermostCommit)
{
    // The last two values are the alarm condition, judged on the passive record, and its text. The
    // count goes to 10 + 5 = 15, which is over 12.
    AddFirstKind(doc, {"入库加", "添加", "数值类型字段", "数量", "数量", "加添加值", "否", "否", "数量>12", "库存过多"});
    auto rs = Receipt(0);
    {
        // The steps behind a checked write are spelled out to look between them: PrepareChecked
        // comes before the record is written and Execute after it. No message may appear until
        // Execute has committed.
        CTriggerCheck check(1);
        ASSERT_TRUE(check.PrepareChecked(G("入库"), &doc, rs.get(), G("添加"), nullptr, FALSE, nullptr, nullptr));
        AddReceipt(*rs, 200, 1, COleVariant(LONG(5)));
        EXPECT_TRUE(CMsgBatch::IsEmpty());
        EXPECT_TRUE(check.Execute(TRUE));
        // The alarm text is followed by the key of the passive record, which tells the user which
        // goods it concerns.
        EXPECT_EQ(Texts(), "库存过多(商品号=1)\n");
    }
    CMsgBatch::Clear();
    // A write rolled back raises no alarm.
    AddFirstKind(doc, {"坏", "添加", "数值类型字段", "数量", "数量", "减添加值", "否", "否", "", "", "入库", "库存"});
    // The second trigger, at offset Width, now subtracts 5*100 = 500. The first trigger alone
    // would bring the count to 15 + 5 = 20 and raise its alarm, but the second takes it below 0
    // and the whole write is rolled back.
    SetFirstTriggerCell(doc, FirstTriggerRow::Width + FirstTriggerRow::Result, G("减添加值"));
    SetFirstTriggerCell(doc, FirstTriggerRow::Width + FirstTriggerRow::ActiveValue, G("数量*100"));
    EXPECT_FALSE(Write("添加", *rs, [&] { AddReceipt(*rs, 201, 1, COleVariant(LONG(5))); }));
    EXPECT_EQ(Texts().find("库存过多"), std::string::npos) << Texts();
    // A leftover entry would be shown by the next write that commits, so the pending list must be
    // empty too, not just the messages.
    EXPECT_TRUE(CTrigger::GetAlarms().GetSize() == 0);
}

TEST_F(StockTest, AMissingPassiveRecordIsAddedOnceWithItsKeysAndSharedFields)
{
    // Both triggers ask for the automatic add of the same goods record. It must be created once
    // and then serve both.
    AddFirstKind(doc, {"入库加", "添加", "数值类型字段", "数量", "数量", "加添加值", "是"});
    AddFirstKind(doc, {"入库备注", "添加", "文本类型字段", "名称", "备注", "等于添加值", "是"});
    auto rs = Receipt(0);
    CTriggerCheck check(1);
    ASSERT_TRUE(check.PrepareChecked(G("入库"), &doc, rs.get(), G("添加"), nullptr, FALSE, nullptr, nullptr));
    // The record is filled in by hand because the helper AddReceipt has no place to step in
    // between a failed Update and its retry.
    rs->AddNew();
    rs->SetFieldValue(G("单号").GetString(), COleVariant(LONG(300)));
    rs->SetFieldValue(G("商品号").GetString(), COleVariant(LONG(3)));
    rs->SetFieldValue(G("数量").GetString(), COleVariant(LONG(4)));
    rs->SetFieldValue(G("名称").GetString(), COleVariant(G("螺栓")));
    LONG code = 0;
    // Update fails because goods 3 do not exist. MFC throws the exception as a pointer, so it is
    // released with Delete after its code is kept; a code of 0 afterwards would mean that nothing
    // was thrown.
    try {
        rs->Update();
    } catch (CDaoException* e) {
        code = e->m_pErrorInfo->m_lErrorCode;
        e->Delete();
    }
    // 3201 is the DAO error for a missing related record, the one case that adding the passive
    // record can cure.
    ASSERT_EQ(code, 3201);
    ASSERT_TRUE(check.AutoAddPassiveRecords()) << Texts();
    // The failed Update left the new receipt pending, so the same Update is repeated without
    // another AddNew, now that goods 3 exist.
    rs->Update();
    rs->SetBookmark(rs->GetLastModifiedBookmark());
    // The triggers run on the added record as on any other: the count becomes 0 + 4 = 4, and 备注
    // gets the receipt's name from the second trigger.
    EXPECT_TRUE(check.Execute(TRUE)) << Texts();
    EXPECT_EQ(Rows("库存"), "1|螺丝|10|~|~;2|螺母|5|01/02/2024 00:00:00|x;3|螺栓|4|~|螺栓;")
        << "keys and the shared name come from the receipt, the count starts at 0";
}

TEST_F(StockTest, ActionStatementsReadTheirTableAndRefuseOrWrapTriggers)
{
    struct Case {
        const char* sql;
        const char* table;
        const char* operation;
        BOOL readable = TRUE;
    };
    // The operation comes from the leading keyword, so it can be known while the table is not:
    // "DELETE 入库" has no FROM and is unreadable, yet reports 删除. A SELECT is readable with both
    // names empty, since it changes nothing. A "from" inside brackets belongs to a name and does
    // not introduce the table.
    const Case cases[] = {
        {"UPDATE [入 库] SET a = 1 WHERE b = 2", "入 库", "更改"},
        {"update 入库 set a = 1", "入库", "更改"},
        {"INSERT INTO [入库] (a) VALUES (1)", "入库", "添加"},
        {"DELETE * from [入库] where 单号 = 1", "入库", "删除"},
        {"DELETE [x from y] FROM 入库", "入库", "删除"},
        {"DELETE 入库", "", "删除", FALSE},
        {"SELECT * FROM 入库", "", ""},
        {"UPDATE", "", "更改", FALSE},
        // Any blank the engine takes, or none before a bracket.
        {"UPDATE[入库] SET 数量 = 5", "入库", "更改"},
        {"\tUPDATE 入库 SET 数量 = 5", "入库", "更改"},
        {"\r\nupdate 入库 SET 数量 = 5", "入库", "更改"},
        {"UPDATE 入库\nSET 数量 = 5", "入库", "更改"},
        {"INSERT\tINTO[入库](a) VALUES (1)", "入库", "添加"},
        {"DELETE\n*\nFROM\t入库\tWHERE 单号 = 1", "入库", "删除"},
        {"DELETE FROM(入库)", "", "删除", FALSE},
        {"PARAMETERS x Long; UPDATE 入库 SET 数量 = x", "入库", "更改"},
        // The PARAMETERS part ends where the engine ends it, not at a ";" in a type.
        {"PARAMETERS [x y] Text (5;), n Long; UPDATE 入库 SET 数量 = n", "入库", "更改"},
        {"PARAMETERS x Long UPDATE 入库 SET 数量 = x", "", "", FALSE},
        // The engine runs a statement without its DISTINCTROW words.
        {"DISTINCTROW\tUPDATE 入库\nSET 数量 = 5\tWHERE\n单号 = 100", "入库", "更改"},
        {"UPDATE DISTINCTROW [入库] SET 数量 = 5", "入库", "更改"},
        {"DELETE DISTINCTROW * FROM 入库", "入库", "删除"},
        {"UPDATE [入库] SET 名称 = \"x", "", "", FALSE},
    };
    for (const Case& c : cases) {
        CString table, operation;
        EXPECT_EQ(ReadActionStatement(G(c.sql), table, operation), c.readable) << c.sql;
        EXPECT_EQ(U(table), c.table) << c.sql;
        EXPECT_EQ(U(operation), c.operation) << c.sql;
    }
    CMsgBatch::Clear();
    AddFirstKind(doc, {"入库改", "更改", "数值类型字段", "数量", "数量", "加变化量"});
    // The fourth argument tells whether a statement may run on a table with triggers. With FALSE
    // it is refused before anything is written, and the receipt still shows its 3.
    EXPECT_FALSE(ExecuteActionSql(&doc, G("UPDATE 入库 SET 数量 = 4 WHERE 单号 = 100"), 0, FALSE, nullptr, FALSE, 1,
                                  nullptr, nullptr));
    EXPECT_EQ(Texts(), "数据表\"入库\"含有触发，不允许直接通过动作查询改变。\n");
    EXPECT_EQ(Rows("入库").substr(0, 9), "100|1|3|0");
    CMsgBatch::Clear();
    // Lower-case where: only the receipt written runs its trigger.
    EXPECT_TRUE(ExecuteActionSql(&doc, G("UPDATE 入库 SET 数量 = 4 where 单号 = 100"), 0, TRUE, nullptr, FALSE, 1,
                                 nullptr, nullptr))
        << Texts();
    EXPECT_EQ(Count(1), 11);
    BOOL exists = FALSE;
    // Goods 1 exist already. The duplicate key is reported through the exists argument while the
    // call itself succeeds, so a caller who needs to know has to pass that argument.
    EXPECT_TRUE(ExecuteActionSql(&doc, G("INSERT INTO 库存 (商品号, 名称) VALUES (1, 'x')"), 0, TRUE, nullptr, FALSE, 1,
                                 &exists, nullptr));
    EXPECT_TRUE(exists) << "an existing key is no error";
}

// Whatever the engine runs as an UPDATE of the receipts fires their trigger,
// or is refused when triggers are not allowed: the stock follows.
TEST_F(StockTest, EveryUpdateTheEngineRunsFiresTheTriggers)
{
    AddFirstKind(doc, {"入库改", "更改", "数值类型字段", "数量", "数量", "加变化量"});
    // Each statement sets a value different from the one before, so each leaves a change for the
    // trigger to carry over: 3 to 5 first, then one more each time. The fifth from the end has no
    // blank before its keywords, and the seventh hides a WHERE inside a text.
    const char* statements[] = {
        "UPDATE[入库] SET 数量 = 5 WHERE 单号 = 100",
        "\tUPDATE 入库 SET 数量 = 6 WHERE 单号 = 100",
        "\nUPDATE 入库 SET 数量 = 7 WHERE 单号 = 100",
        "UPDATE 入库\nSET 数量 = 8\tWHERE\n单号 = 100",
        "UPDATE\t[入库]SET 数量 = 9 WHERE(单号 = 100)",
        "update 入库 AS r set 数量 = 10 where r.单号 = 100",
        "UPDATE [入库] SET [名称]='a WHERE b', 数量 = 11 WHERE 单号 = 100",
        "DISTINCTROW\tUPDATE 入库\nSET 数量 = 12\tWHERE\n单号 = 100",
    };
    // Opens a new recordset on each call, because a snapshot does not show writes made after it
    // was opened.
    const auto receiptQuantity = [&] {
        CDaoRecordset rs(&Db());
        rs.Open(dbOpenSnapshot, G("SELECT 数量 FROM 入库 WHERE 单号 = 100").GetString());
        return rs.GetFieldValue(0).lVal;
    };
    // stock is the count expected and quantity the receipt's last known value. Both move along
    // with each statement: after the first, the receipt goes from 3 to 5 and the stock from 10 to
    // 12.
    LONG stock = Count(1), quantity = 3;
    for (const char* sql : statements) {
        CMsgBatch::Clear();
        // The refusal is tried first. If a spelling slipped past the check for triggers, the call
        // would succeed or the count would move before the permitted run.
        EXPECT_FALSE(ExecuteActionSql(&doc, G(sql), 0, FALSE, nullptr, FALSE, 1, nullptr, nullptr)) << sql;
        EXPECT_EQ(Texts(), "数据表\"入库\"含有触发，不允许直接通过动作查询改变。\n") << sql;
        EXPECT_EQ(Count(1), stock) << sql;
        CMsgBatch::Clear();
        ASSERT_TRUE(ExecuteActionSql(&doc, G(sql), 0, TRUE, nullptr, FALSE, 1, nullptr, nullptr)) << sql << Texts();
        const LONG now = receiptQuantity();
        // The expected count follows what the receipt really holds now, not what the statement
        // says.
        stock += now - quantity;
        quantity = now;
        EXPECT_EQ(Count(1), stock) << sql;
    }
    // 12 is the value in the last statement, so the receipt itself was written and not merely in
    // agreement with the stock.
    EXPECT_EQ(quantity, 12);
}

TEST_F(StockTest, HostileValuesAreWrittenAsThemselvesThroughTriggersAndStatements)
{
    // One trigger copies the name of an added receipt to 备注 of its goods, the other copies a
    // changed name. 备注 therefore shows exactly what the triggers wrote.
    AddFirstKind(doc, {"记名", "添加", "文本类型字段", "名称", "备注", "等于添加值"});
    AddFirstKind(doc, {"改名", "更改", "文本类型字段", "名称", "备注", "等于新值"});
    const char* values[] = {"O'Neil", "\"", "1 OR 1=1", "]", "*", "乚]", "\"\" OR \"\"=\""};
    int number = 400;
    for (const char* value : values) {
        auto rs = Receipt(0);
        // number rises with each value, since a repeated 单号 would collide with the receipts added
        // before.
        EXPECT_TRUE(Write("添加", *rs, [&] { AddReceipt(*rs, number++, 2, COleVariant(LONG(1)), value); })) << value;
        EXPECT_EQ(Rows("库存"), std::string("1|螺丝|10|~|~;2|螺母|5|01/02/2024 00:00:00|") + value + ";") << value;
        // The same value through an action statement on the receipts.
        CString text = G(value);
        // A quote inside a quoted literal has to be doubled, otherwise the value would end early
        // and the rest would be read as SQL.
        text.Replace("\"", "\"\"");
        EXPECT_TRUE(ExecuteActionSql(&doc, G("UPDATE [入库] SET [名称] = \"x\" where [名称] = \"") + text + "\"", 0,
                                     TRUE, nullptr, FALSE, 1, nullptr, nullptr))
            << value << Texts();
        // The value must select only the receipt just added. Had it acted as a condition or a
        // pattern and matched receipt 100 too, 备注 of goods 1 would no longer be ~.
        EXPECT_EQ(Rows("库存"), "1|螺丝|10|~|~;2|螺母|5|01/02/2024 00:00:00|x;") << value;
        CMsgBatch::Clear();
    }
}

// A statement's parameters are no fields of its table: the records the
// triggers check are read with them, and as no values are given for them the
// statement is refused by the engine before any check runs or any record goes.
TEST_F(StockTest, AStatementWithParametersIsRefusedBeforeItsTriggersCheckOtherRecords)
{
    // Any check that ran on the receipts would refuse with this text.
    AddSecondKind(doc, {.name = "入库锁", .type = "删除", .activeCondition = "1=0", .activeText = "入库被锁定"});
    const std::string before = Rows("入库");
    // Read as the field 数量 (3), "单号 > 数量" held for every receipt.
    const char* sql = "PARAMETERS 数量 Long; DELETE FROM 入库 WHERE 单号 > 数量";
    // The reading step is checked on its own first. The selection made from the deletion keeps
    // both the PARAMETERS part and the condition, so 数量 still means the parameter there and not
    // the field.
    ActionStatement statement;
    ASSERT_TRUE(ReadActionStatement(G(sql), statement));
    EXPECT_EQ(U(ActionSelection(G(sql), statement)), "PARAMETERS 数量 Long; SELECT * FROM [入库] WHERE 单号 > 数量");
    CMsgBatch::Clear();
    EXPECT_FALSE(ExecuteActionSql(&doc, G(sql), 0, TRUE, nullptr, FALSE, 1, nullptr, nullptr));
    EXPECT_EQ(Texts().find("入库被锁定"), std::string::npos) << Texts();
    // The engine's complaint about missing parameters must be the reason for the refusal, not the
    // text of the lock, which would mean that a check had already run on some receipt.
    EXPECT_NE(Texts().find("参数不足"), std::string::npos) << Texts();
    EXPECT_EQ(Rows("入库"), before);
}

// A table named with half a character is no name: the statement would write
// the table the database turns it into ("入?") while its triggers were
// looked up under the bytes as typed. It is refused with the name's message.
TEST_F(StockTest, AnActionStatementOnANameOfHalfACharacterIsRefused)
{
    AddFirstKind(doc, {"入库改", "更改", "数值类型字段", "数量", "数量", "加变化量"});
    const CString half(G("入库").str().substr(0, 3)); // 入 and the lead byte of 库
    const std::string before = Rows("入库");
    // The damaged name is tried bare in both operations and once inside brackets, where a blank
    // and more text follow. The message shows the stray byte as "?".
    const std::pair<CString, const char*> cases[] = {
        {"UPDATE " + half + " SET 数量 = 4", "“入?”不是有效的名称。\n"},
        {"DELETE FROM " + half + " WHERE 单号 = 100", "“入?”不是有效的名称。\n"},
        {"UPDATE [" + half + " x] SET 数量 = 4", "“入? x”不是有效的名称。\n"},
    };
    for (const auto& [sql, message] : cases) {
        CMsgBatch::Clear();
        CString table, operation;
        EXPECT_FALSE(ReadActionStatement(sql, table, operation)) << sql.str();
        // Reading the statement may leave messages of its own. They are dropped so that the exact
        // comparison below sees just those of ExecuteActionSql.
        CMsgBatch::Clear();
        EXPECT_FALSE(ExecuteActionSql(&doc, sql, 0, TRUE, nullptr, FALSE, 1, nullptr, nullptr)) << sql.str();
        EXPECT_EQ(Texts(), message) << sql.str();
    }
    EXPECT_EQ(Rows("入库"), before);
    EXPECT_EQ(Count(1), 10);
}

// The lists are compared in order as well as in content. The array is reused on purpose: it still
// holds two entries when the unknown type is asked for, and must come back empty.
TEST(TriggerResults, TheResultsOfferedFollowTheOperationAndTheValueType)
{
    CStringArray results;
    GetFirstTriggerResults(G("更改"), G("数值类型字段"), results);
    EXPECT_EQ(Utf8(results), (std::vector<std::string>{"加变化量", "减变化量", "等于变化量", "等于新值"}));
    GetFirstTriggerResults(G("删除"), G("日期类型字段"), results);
    EXPECT_EQ(Utf8(results), (std::vector<std::string>{"等于删除值", "NULL或空"}));
    GetFirstTriggerResults(G("删除"), G("别的"), results);
    EXPECT_EQ(results.GetSize(), 0);
    EXPECT_TRUE(IsFirstTriggerResultAccepted(G("添加"), G("文本类型字段"), G("最大值")));
    EXPECT_FALSE(IsFirstTriggerResultAccepted(G("删除"), G("数值类型字段"), G("NULL或空")));
}

// A record's text is a value: a section in it is never computed.
TEST_F(StockTest, ACalculatedSectionTypedIntoARecordIsStoredAsTyped)
{
    AddSecondKind(doc, {.name = "记", .type = "更改", .passiveSet = "SET 备注 = \"<Calc>名称</Calc>\""});
    // The trigger's section yields the receipt's name, and that name contains a section itself.
    // Computed a second time, the first value would be stored as 2 and the second would fail as an
    // incomplete formula.
    for (const char* typed : {"<Calc>1+1</Calc>", "<Calc>1+</Calc>", "a\"<Calc>1</Calc>\"b"}) {
        auto rs = Receipt(100);
        EXPECT_TRUE(Write("更改", *rs, [&] { SetField(*rs, "名称", COleVariant(G(typed))); })) << typed << Texts();
        // rfind with position 0 tests whether the text starts with the expected row, so the goods
        // after it do not matter.
        EXPECT_EQ(Rows("库存").rfind(std::string("1|螺丝|10|~|") + typed + ";", 0), 0u) << typed << Rows("库存");
        CMsgBatch::Clear();
    }
}

TEST_F(StockTest, ACalculatedSectionStaysAValueOfItsCondition)
{
    // A name with a double quote in it, the same character that delimits the literal in the first
    // condition below.
    Db().Execute(G("UPDATE 入库 SET 名称 = 'O\"Neil' WHERE 单号 = 100").GetString());
    struct Case {
        const char* condition;
        BOOL result;
    };
    const Case cases[] = {
        {"名称 = \"<Calc>名称</Calc>\"", TRUE},   // a quote inside the value stays inside the literal
        {"数量 = <Calc>数量+0</Calc>", TRUE},     // a number may stand alone
        {"数量 > <Calc>名称</Calc>", FALSE},      // a text may not
    };
    for (const Case& c : cases) {
        // The triggers of the case before are removed, or their conditions would be checked along
        // with the new one.
        doc.SetSecondTriggers(CStringArray());
        AddSecondKind(doc, {.name = "算", .type = "更改", .activeCondition = c.condition});
        auto rs = Receipt(100);
        // Only 日期 is emptied, so 名称 and 数量 keep the values the conditions are worked out from:
        // 数量+0 is 3 and equals the field. In the last case a bare text stands where a value is
        // needed, and the write fails with an error naming the condition as it was defined,
        // section included.
        EXPECT_EQ(Write("更改", *rs, [&] { SetField(*rs, "日期", COleVariant()); }), c.result) << c.condition << Texts();
        if (!c.result) {
            EXPECT_EQ(Texts().rfind("在二类触发“算”中，触发主动条件“数量 > <Calc>名称</Calc>”错误。", 0), 0u) << Texts();
        }
        CMsgBatch::Clear();
    }
}

TEST_F(StockTest, ATriggerObjectLeftBehindRollsBackAndOneInsideAnOpenTransactionIsASavepoint)
{
    AddFirstKind(doc, {"入库加", "添加", "数值类型字段", "数量", "数量", "加添加值"});
    const std::string before = AllRows();
    auto rs = Receipt(0);
    {
        // The block limits the life of the check. PrepareChecked has opened a transaction, as the
        // depth of 1 shows, and without Execute the end of the object must undo the receipt
        // already written.
        CTriggerCheck check(1);
        ASSERT_TRUE(check.PrepareChecked(G("入库"), &doc, rs.get(), G("添加"), nullptr, FALSE, nullptr, nullptr));
        AddReceipt(*rs, 200, 1, COleVariant(LONG(4)));
        EXPECT_EQ(Depth(), 1);
    } // neither executed nor reset
    EXPECT_EQ(AllRows(), before) << "never committed";
    EXPECT_EQ(Depth(), 0);

    // The database may have no workspace of its own set, in which case the default one is used.
    // The transaction has to be opened on the workspace the triggers work in for theirs to nest
    // inside it.
    CDaoWorkspace* ws = Db().m_pWorkspace ? Db().m_pWorkspace : CDaoWorkspace::GetDefault();
    ws->BeginTrans();
    EXPECT_TRUE(Write("添加", *rs, [&] { AddReceipt(*rs, 201, 1, COleVariant(LONG(4))); }));
    // The depth is back to the outer transaction alone, and the count of 10 + 4 = 14 is visible
    // inside it. The Rollback below still undoes both the receipt and the count, although the
    // trigger had committed.
    EXPECT_EQ(Depth(), 1) << "the trigger's commit ended its savepoint only";
    EXPECT_EQ(Count(1), 14);
    ws->Rollback();
    EXPECT_EQ(AllRows(), before) << "the holder of the transaction decides";
}
