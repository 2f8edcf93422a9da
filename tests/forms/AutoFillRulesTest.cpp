// The auto-fill rules a regular form makes while its record set opens, on a
// real SQLite project database: order lines take their order's date and
// customer, orders their customer's name and the day's rate, lines the price
// of their goods on their date; typing a key and leaving its cell refills the
// row. Dates without a display format show as the value they hold.
#include "calc/MsgBatch.h"
#include "forms/AutoFillRule.h"
#include "forms/RegularForm.h"
#include "platform/core/OleDateTime.h"
#include "platform/dao/DaoRecordset.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"
#include "tests/forms/RegularFormSupport.h"

#include <gtest/gtest.h>

using namespace design_model;

namespace {

using Column = BoundColumn;

class AutoFillRulesTest : public ProjectDatabaseTest {
protected:
    void SetUp() override
    {
        OpenDatabase([](CDaoDatabase& db) {
            MakeTable(db, "客户", {{"客户号", dbText}, {"客户名", dbText}});
            MakeTable(db, "汇率", {{"日期", dbDate}, {"汇率", dbDouble}});
            MakeTable(db, "价目", {{"商品", dbText}, {"日期", dbDate}, {"价", dbDouble}});
            MakeTable(db, "订单",
                      {{"单号", dbLong}, {"客户号", dbText}, {"日期", dbDate}, {"客户名", dbText}, {"汇率", dbDouble}});
            MakeTable(db, "明细", {{"行号", dbLong}, {"单号", dbLong}, {"数量", dbLong}, {"日期", dbDate},
                                   {"客户名", dbText}, {"商品", dbText}, {"价", dbDouble}});
            Exec(db, "INSERT INTO 客户 VALUES ('O''Neil', '奥尼尔')");
            Exec(db, "INSERT INTO 客户 VALUES ('甲', '甲公司')");
            Exec(db, "INSERT INTO 汇率 VALUES (#2024-05-01#, 7.25)");
            Exec(db, "INSERT INTO 价目 VALUES ('笔', #2024-05-01#, 3.5)");
            Exec(db, "INSERT INTO 价目 VALUES ('墨', #2024-06-02#, 2)");
            Exec(db, "INSERT INTO 订单 VALUES (1234, 'O''Neil', #2024-05-01#, '奥尼尔', 7.25)");
            Exec(db, "INSERT INTO 订单 VALUES (100, '甲', #2024-06-02 10:05:00#, '甲公司', 0)");
            Exec(db, "INSERT INTO 明细 VALUES (1, 100, 3, #2024-06-02 10:05:00#, '甲公司', '墨', 0)");
        });
        AddTable(doc, "客户", {{"客户号"}, {"客户名"}});
        AddTable(doc, "汇率", {{"日期", kFieldDate}, {"汇率", kFieldDouble}});
        AddTable(doc, "价目", {{"商品"}, {"日期", kFieldDate}, {"价", kFieldDouble}});
        AddTable(doc, "订单", {{"单号", kFieldLong}, {"客户号"}, {"日期", kFieldDate}, {"客户名"}, {"汇率", kFieldDouble}});
        AddTable(doc, "明细", {{"行号", kFieldLong}, {"单号", kFieldLong}, {"数量", kFieldLong}, {"日期", kFieldDate},
                               {"客户名"}, {"商品"}, {"价", kFieldDouble}});
        SetRelations(doc, {{"订单明细", "订单", "单号", "明细", "单号"},
                           {"客户订单", "客户", "客户号", "订单", "客户号"},
                           {"当日汇率", "汇率", "日期", "订单", "日期"},
                           {"价目明细", "价目", "商品;日期", "明细", "商品;日期"}});
    }

    CRegularForm* MakeForm(const char* table, std::initializer_list<Column> columns)
    {
        auto* form = AddRegularForm(d, 5, int(columns.size()));
        form->SetProjectDatabase(static_cast<CProjectDatabase*>(doc.GetDatabase()));
        form->ResetRecordState(1);
        form->ClearFieldBindings();
        int c = 0;
        for (const Column& col : columns) {
            const CString name = G(col.name);
            form->AddFieldBinding(name.Find('.') > 0 ? name : G(table) + "." + name, col.kind, col.kind == kFieldText ? 50 : -1, c++, 0,
                                  CString());
            form->AddColumnFormat(G(col.format), 0, col.kind);
        }
        form->NoteFieldSlots();
        form->InitColumnStates();
        form->CreateColumnUnits(nullptr);
        Open(form);
        return form;
    }

    static void Open(CRegularForm* form)
    {
        CStringArray tables;
        const CString sql = form->BuildFromWhere(CString(), tables);
        int failed = 0;
        EXPECT_NE(form->OpenRecordsetBySql(sql, nullptr, sql, 0, &failed, 1, nullptr, 0), nullptr) << U(sql);
    }

    // The targets of the rules as "table.field>column", in order.
    static std::vector<std::string> Rules(const CRegularForm* form)
    {
        std::vector<std::string> rules;
        for (int r = 0; r < form->GetAutoFillRuleCount(); ++r)
            rules.push_back(U(form->GetAutoFillRule(r)->source) + ">" +
                            std::to_string(form->GetAutoFillRule(r)->column));
        return rules;
    }

    static std::string Cell(CRegularForm* form, int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return U(text);
    }

    // Types the text into the cell of the first row and leaves it along the row.
    static void TypeKeyAndLeave(CRegularForm* form, int column, const char* text)
    {
        form->MoveToCell(0, column, 0);
        form->SetCellTextAt(nullptr, 0, column, G(text));
        form->MoveToCell(0, column == 0 ? 1 : 0, 0);
    }

    TestDocument d;
    MessageRecorder boxes;
};

const std::initializer_list<Column> kLines = {{"行号", kFieldLong}, {"单号", kFieldLong, "千位分隔符"},
                                              {"数量", kFieldLong}, {"日期", kFieldDate},
                                              {"客户名", kFieldText}, {"商品", kFieldText},
                                              {"价", kFieldDouble, "2位小数"}};
const std::initializer_list<Column> kOrders = {{"单号", kFieldLong}, {"客户号", kFieldText}, {"日期", kFieldDate},
                                               {"客户名", kFieldText}, {"汇率", kFieldDouble, "2位小数"}};

} // namespace

// Every foreign key the form shows gets the rules of its relation's main
// table: order lines from their order and from the price list (both keys),
// orders from their customer and from the day's rate.
TEST_F(AutoFillRulesTest, EveryLinkedFieldGetsItsRulesWhenTheRecordSetOpens)
{
    CRegularForm* lines = MakeForm("明细", kLines);
    EXPECT_EQ(Rules(lines), (std::vector<std::string>{"订单.日期>3", "订单.客户名>4", "价目.价>6"}))
        << "单号 fills date and customer; 商品 and 日期 share the rule that finds the price by both";
    const AutoFillRule* price = lines->GetAutoFillRule(2);
    ASSERT_EQ(price->conditions.size(), 2u);
    EXPECT_EQ(U(price->conditions[0].field), "商品");
    EXPECT_EQ(price->conditions[0].column, 5);
    EXPECT_EQ(U(price->conditions[1].field), "日期");
    EXPECT_EQ(price->conditions[1].column, 3);
    EXPECT_EQ(price->conditions[1].daoType, dbDate);

    CRegularForm* orders = MakeForm("订单", kOrders);
    EXPECT_EQ(Rules(orders), (std::vector<std::string>{"客户.客户名>3", "汇率.汇率>4"}));

    // A field whose link has gone loses its rule at the next opening; the
    // others are not made twice.
    SetRelations(doc, {{"订单明细", "订单", "单号", "明细", "单号"}, {"客户订单", "客户", "客户号", "订单", "客户号"}});
    Open(orders);
    EXPECT_EQ(Rules(orders), (std::vector<std::string>{"客户.客户名>3"}));
}

// A form opened on its detail table alone fills the main tables' fields by
// its lookups; auto-fill rules neither write those fields nor start from
// them, though 订单.客户号 links 订单 to 客户.
TEST_F(AutoFillRulesTest, FieldsALookupFillsAreNoPartOfAnyRule)
{
    CRegularForm* chain = MakeForm("明细", {{"行号", kFieldLong},
                                            {"单号", kFieldLong},
                                            {"订单.客户号", kFieldText},
                                            {"订单.客户名", kFieldText}});
    EXPECT_EQ(Rules(chain), std::vector<std::string>{});
    EXPECT_EQ(Cell(chain, 0, 2), "甲");
    EXPECT_EQ(Cell(chain, 0, 3), "甲公司");
}

// Typing a key and leaving its cell refills the columns its rules fill, for
// keys that would break a pasted statement and for numbers shown with
// thousands separators.
TEST_F(AutoFillRulesTest, TypingAKeyAndLeavingItsCellRefillsTheRow)
{
    struct Case {
        const char* what;
        bool lines;
        int keyColumn;
        const char* typed;
        std::vector<std::pair<int, std::string>> filled;
    } const cases[] = {
        {"a text key with a quote", false, 1, "O'Neil", {{3, "奥尼尔"}}},
        {"a date key", false, 2, "05/01/2024", {{4, "7.25"}}},
        {"a number with separators", true, 1, "1,234", {{3, "05/01/2024"}, {4, "奥尼尔"}}},
        {"the second of two keys", true, 3, "06/02/2024", {{6, "2.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMsgBatch batch;
        CRegularForm* form = c.lines ? MakeForm("明细", kLines) : MakeForm("订单", kOrders);
        TypeKeyAndLeave(form, c.keyColumn, c.typed);
        for (const auto& [column, text] : c.filled)
            EXPECT_EQ(Cell(form, 0, column), text) << "column " << column;
        EXPECT_EQ(batch.GetTexts().GetSize(), 0) << (batch.GetTexts().GetSize() ? U(batch.GetTexts()[0]) : "");
    }
}

// The current-record condition of a linked field restricts its choices by
// the link's other keys as the row holds them.
TEST_F(AutoFillRulesTest, TheCurrentRecordConditionTakesTheOtherKeysOfTheLink)
{
    CRegularForm* lines = MakeForm("明细", kLines);
    lines->MoveToCell(0, 5, 0);
    EXPECT_EQ(U(lines->GetCurrentRecordCondition()), "[日期] = #06/02/2024 10:05:00#");
    lines->MoveToCell(0, 3, 0);
    EXPECT_EQ(U(lines->GetCurrentRecordCondition()), "[商品] = \"墨\"");
    lines->MoveToCell(0, 1, 0);
    EXPECT_EQ(U(lines->GetCurrentRecordCondition()), "") << "a link of one key restricts nothing";
}

// A date without a display format shows what it holds: the date alone at
// midnight, the time too otherwise; writing the row back keeps both. The
// record scroll bar's tip shows it the same way.
TEST_F(AutoFillRulesTest, ADateWithoutAFormatShowsItsValueAndKeepsIt)
{
    CRegularForm* orders = MakeForm("订单", kOrders);
    EXPECT_EQ(Cell(orders, 0, 2), "05/01/2024");
    EXPECT_EQ(Cell(orders, 1, 2), "06/02/2024 10:05:00");
    for (int row : {0, 1}) {
        orders->MoveToCell(row, 4, 0);
        orders->SetCellTextAt(nullptr, row, 4, G("1.5"));
        ASSERT_EQ(orders->SaveRecord(), 1);
    }
    CDaoRecordset rs(&static_cast<CProjectDatabase*>(doc.GetDatabase())->GetDaoDatabase());
    rs.Open(dbOpenSnapshot, G("SELECT [日期], [汇率] FROM [订单] ORDER BY [单号] DESC"));
    for (const char* stored : {"2024-05-01 00:00:00", "2024-06-02 10:05:00"}) {
        ASSERT_FALSE(rs.IsEOF());
        EXPECT_EQ(U(COleDateTime(rs.GetFieldValue(0).date).Format("%Y-%m-%d %H:%M:%S")), stored);
        EXPECT_EQ(rs.GetFieldValue(1).dblVal, 1.5);
        rs.MoveNext();
    }

    // The record scroll bar's tip shows the value as the cell does.
    CRegularForm* tips = MakeForm("订单", kOrders);
    tips->MoveToCell(0, 2, 0);
    EXPECT_EQ(U(tips->GetRecordTipText(1)), "记录: 2 [共2条]\n06/02/2024 10:05:00");
    EXPECT_EQ(U(tips->GetRecordTipText(0)), "记录: 1 [共2条]\n05/01/2024");
}
