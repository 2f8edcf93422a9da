// Trigger definitions: protected fields, compiled calculation blocks and the
// questions asked about triggers.
#include "calc/CaseFormula.h"
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "tests/project/DesignModelSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace design_model;

namespace {

// Fills one row of a first-kind trigger and leaves open just what the tests vary. The cells follow
// the column order of the definition; one left out would become a null pointer at the end of the
// row and shift the meaning of those after it.
void AddFirstKind(CZarnDoc& doc, const char* type, const char* active, const char* passive, const char* field,
                  const char* protect = "是")
{
    const char* row[FirstTriggerRow::Width] = {"t", type, active, passive, "数值", "数量", field, "累加", "否",
                                               protect, "", ""};
    AddFirstTriggerRow(doc, row);
}

// The second-kind counterpart: an active and a passive side, each with a table, a condition and a
// SET clause. Cells the tests do not vary get fixed values.
void AddSecondKind(CZarnDoc& doc, const char* name, const char* type, const char* active, const char* activeSet,
                   const char* passive, const char* passiveSet, const char* activeCondition = "",
                   const char* protect = "是")
{
    const char* row[SecondTriggerRow::Width] = {name, type, active, activeCondition, "", activeSet, "是", "之前",
                                                passive, "", "", passiveSet, "是", "之前", protect, "1", "否"};
    AddSecondTriggerRow(doc, row);
}

// The protected fields lie in one flat list: a table name, then its fields, then the next table.
// The counts give the number of fields without the name, so each group takes 1 + count entries.
// With counts 1, 2 and 1 the groups start at 0, 2 and 5.
std::vector<std::string> Groups(const CZarnDoc& doc)
{
    std::vector<std::string> out;
    int at = 0;
    for (int g = 0; g < doc.GetProtectedCounts().GetSize(); ++g) {
        std::string group = U(doc.GetProtectedFields()[at]) + ":";
        for (UINT f = 0; f < doc.GetProtectedCounts()[g]; ++f)
            group += " " + U(doc.GetProtectedFields()[at + 1 + int(f)]);
        out.push_back(group);
        at += 1 + int(doc.GetProtectedCounts()[g]);
    }
    return out;
}

} // namespace

TEST(Triggers, ProtectedFieldsGroupByTriggerAndClause)
{
    CZarnDoc doc;
    AddFirstKind(doc, "添加", "明细", "库存", "数量");
    AddFirstKind(doc, "更改", "明细", "库存", "数量");
    AddFirstKind(doc, "添加", "明细", "库存", "金额", "否");
    AddSecondKind(doc, "二类", "删除", "订单", "SET 状态 = 1", "客户", "SET [欠款] = 0, [客户].[次数] = 1");
    AddSecondKind(doc, "无类型", "", "订单", "SET 状态 = 1", "客户", "SET 欠款 = 0");
    AddSecondKind(doc, "坏子句", "删除", "订单", "SET [状态 = 1", "", "");
    doc.BuildProtectedTriggerFields();
    // Two triggers on the same field give one entry. The unprotected 金额, the trigger without a
    // type and the clause with an unclosed bracket add nothing. Field names are kept as written in
    // the clause, brackets and trailing blank included, and the passive table's group comes before
    // the active one's.
    EXPECT_EQ(Groups(doc), (std::vector<std::string>{"库存: 数量", "客户: [欠款] [客户].[次数]", "订单: 状态 "}));
}

TEST(Triggers, CalcBlocksCompileLastFirstUntilOneIsFaulty)
{
    CZarnDoc doc;
    CMsgBatch batch;
    CString two = G("[数量] > <Calc>1+2</Calc> AND [单价] < <Calc>3*4</Calc>");
    doc.CompileCalcBlocks(two, G("二类"));
    // Each section is replaced by the index of its formula. As the last is compiled first, 3*4
    // gets 0 and 1+2 gets 1.
    EXPECT_EQ(U(two), "[数量] > 1 AND [单价] < 0");
    ASSERT_EQ(doc.GetTriggerFormulas().GetSize(), 2);
    EXPECT_EQ(U(static_cast<CCaseFormula*>(doc.GetTriggerFormulas()[0])->GetFormula()), "3*4");

    // The 5 at the end is compiled before the faulty section is reached, so the count still rises
    // from 2 to 3.
    CString faultyFirst = G("<Calc>1+</Calc> AND <Calc>5</Calc>");
    doc.CompileCalcBlocks(faultyFirst, G("坏触发"));
    EXPECT_EQ(doc.GetTriggerFormulas().GetSize(), 3);
    int naming = 0;
    for (int i = 0; i < CMsgBatch::GetTexts().GetSize(); ++i)
        naming += U(CMsgBatch::GetTexts()[i]) == "触发中的计算公式错误。二类触发: 坏触发";
    // The message naming the trigger must appear exactly once.
    EXPECT_EQ(naming, 1);

    // A section without its closing tag is not compiled, and the count stays at 3.
    CString unclosed = G("<Calc>1+2");
    doc.CompileCalcBlocks(unclosed, G("未闭合"));
    EXPECT_EQ(doc.GetTriggerFormulas().GetSize(), 3);
    CMsgBatch::Clear();
}

TEST(Triggers, CompilingLeavesTheDefinitionsAsTheyWere)
{
    CZarnDoc doc;
    AddSecondKind(doc, "一", "删除", "订单", "SET a = <Calc>1</Calc>", "客户", "SET b = <Calc>2</Calc>",
                  "x > <Calc>3</Calc>");
    // One formula each comes from the condition and the two SET clauses. The indexes put in their
    // place must not reach the stored definitions, or a later compilation would find no sections.
    doc.CompileTriggerFormulas();
    EXPECT_EQ(doc.GetTriggerFormulas().GetSize(), 3);
    EXPECT_EQ(U(doc.GetSecondTriggers()[SecondTriggerRow::ActiveSet]), "SET a = <Calc>1</Calc>");
    doc.ResetDesignCaches();
    EXPECT_EQ(doc.GetTriggerFormulas().GetSize(), 0);
}

// A cycle of triggers that does not reach the passive table ends the walk.
TEST(Triggers, ChainsFollowPassiveTablesAndStopOnCycles)
{
    CZarnDoc doc;
    // Additions form the ring 甲, 乙, 丙 and back to 甲, while 丁 is reached from 丙 by a 更改 only.
    // Looking for 丁 through 添加 therefore goes round the ring and has to end with FALSE.
    AddFirstKind(doc, "添加", "甲", "乙", "f");
    AddFirstKind(doc, "添加", "乙", "丙", "f");
    AddFirstKind(doc, "添加", "丙", "甲", "f");
    AddFirstKind(doc, "更改", "丙", "丁", "f");
    EXPECT_TRUE(doc.IsFirstKindTriggerChain(G("甲"), G("丙"), G("添加")));
    EXPECT_FALSE(doc.IsFirstKindTriggerChain(G("甲"), G("丁"), G("添加")));
    EXPECT_FALSE(doc.IsFirstKindTriggerChain(G("甲"), G("丙"), G("删除")));
    // The shortest cycle, a table that triggers itself: the walk to 己 must end, while 戊 does count
    // as reached from 戊.
    AddSecondKind(doc, "s", "删除", "戊", "", "戊", "");
    EXPECT_FALSE(doc.IsSecondKindTriggerChain(G("戊"), G("己"), G("删除")));
    EXPECT_TRUE(doc.IsSecondKindTriggerChain(G("戊"), G("戊"), G("删除")));

    EXPECT_TRUE(doc.HasTriggerOn(G("丙"), G("更改")));
    EXPECT_TRUE(doc.HasTriggerFor(G("戊"), G("删除")));
    // 丁 is only the passive table of a trigger, which does not count as having one.
    EXPECT_FALSE(doc.HasTriggerOn(G("丁"), G("更改")));
}
