// Action statements on the bundled example in the started runtime: whatever
// the engine runs as an UPDATE or DELETE of the order lines fires their
// stock triggers, or is refused when triggers are not allowed.
#include "calc/MsgBatch.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/ActionSql.h"
#include "tests/app/ExampleProgramTest.h"

namespace {

class ExampleActionStatementsTest : public ExampleProgramTest {
protected:
    BOOL Run(const char* sql, BOOL triggersAllowed)
    {
        return ExecuteActionSql(view->GetDocument(), CString::FromUtf8(sql), 0, triggersAllowed, nullptr, FALSE, 1,
                                nullptr, nullptr);
    }
    long Stock() { return Stored("SELECT 库存 FROM 商品 WHERE 商品号 = 1"); }
    long Quantity() { return Stored("SELECT 数量 FROM 订单明细 WHERE 明细号 = 1"); }
    CMsgBatch batch;
};

} // namespace

TEST_F(ExampleActionStatementsTest, EveryStatementTheEngineRunsMovesTheStockOrIsRefused)
{
    // A line written past the triggers: the stock is still 100.
    view->GetDocument()->GetDatabase()->GetDaoDatabase().Execute(
        CString::FromUtf8("INSERT INTO 订单明细 VALUES (1, 1001, 1, 2, 12.5)").GetString());
    ASSERT_EQ(Stock(), 100);
    const char* updates[] = {
        "UPDATE[订单明细] SET 数量 = 5 WHERE 明细号 = 1",
        "\tUPDATE 订单明细 SET 数量 = 6 WHERE 明细号 = 1",
        "\r\nUPDATE 订单明细 SET 数量 = 7 WHERE 明细号 = 1",
        "UPDATE 订单明细\nSET 数量 = 8\tWHERE\n明细号 = 1",
        "update\t[订单明细]set 数量 = 9 where(明细号 = 1)",
    };
    long stock = 100, quantity = 2;
    for (const char* sql : updates) {
        CMsgBatch::Clear();
        EXPECT_FALSE(Run(sql, FALSE)) << sql;
        EXPECT_EQ(Quantity(), quantity) << sql;
        EXPECT_EQ(Stock(), stock) << sql;
        ASSERT_TRUE(Run(sql, TRUE)) << sql;
        stock -= Quantity() - quantity;
        quantity = Quantity();
        EXPECT_EQ(Stock(), stock) << sql;
    }
    EXPECT_EQ(quantity, 9);
    EXPECT_EQ(stock, 93);
    const char* deletion = "DELETE\n*\nFROM\t[订单明细]\tWHERE 明细号 = 1";
    EXPECT_FALSE(Run(deletion, FALSE));
    EXPECT_EQ(Quantity(), 9);
    EXPECT_TRUE(Run(deletion, TRUE));
    EXPECT_EQ(Quantity(), -1);
    EXPECT_EQ(Stock(), 102) << "the deleted line's quantity goes back";
    EXPECT_FALSE(Run("INSERT\tINTO[订单明细] VALUES (2, 1001, 1, 3, 12.5)", FALSE));
    EXPECT_EQ(Stored("SELECT COUNT(*) FROM 订单明细"), 0);
}
