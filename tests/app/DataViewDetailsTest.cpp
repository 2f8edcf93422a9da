// A data view's detail records on the example's database: the relation of
// the design and the master's primary index select the detail rows of a
// master record; designs that cannot select them are refused by name.
#include "db/DefinitionRows.h"
#include "forms/DataViewDetails.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/app/ExampleProgramTest.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for the detail selection tests. It reaches the example's project database through the
// open document, so tables, rows and relations made by the helpers are in place before a test
// calls Resolve.
class DataViewDetailsTest : public ExampleProgramTest {
protected:
    CZarnDoc& Doc() { return *view->GetDocument(); }
    // The cast is unchecked: it holds only while the document's database is a CProjectDatabase.
    CDaoDatabase& Db() { return static_cast<CProjectDatabase*>(Doc().GetDatabase())->GetDaoDatabase(); }
    // With dbFailOnError a statement that fails raises an error, so a test cannot go on with rows
    // that were never written.
    void Execute(const char* sql) { Db().Execute(G(sql), dbFailOnError); }
    std::unique_ptr<CDaoRecordset> Records(const char* sql)
    {
        auto rs = std::make_unique<CDaoRecordset>(&Db());
        rs->Open(dbOpenSnapshot, G(sql));
        return rs;
    }
    // The first field of every record, as text.
    static std::vector<std::string> Column(CDaoRecordset* rs)
    {
        // Reading uses up the recordset: it starts at the current record and leaves the cursor at
        // the end, so a second call on the same recordset gives an empty list. A null recordset
        // gives an empty list too.
        std::vector<std::string> values;
        for (; rs && !rs->IsEOF(); rs->MoveNext()) {
            COleVariant v = rs->GetFieldValue(0);
            v.ChangeType(VT_BSTR);
            values.push_back(CString(v.bstrVal).ToUtf8());
        }
        return values;
    }
    // A table of the given fields (text ones when `textKinds`), keyed by the first `keys` of them.
    void CreateTable(const char* name, std::initializer_list<const char*> fields, int keys, bool textKinds)
    {
        // The fields are created before Append puts the table into the database, and the index is
        // added to the table once it stands there. With keys 0 the table stays without a primary
        // index.
        CDaoTableDef table(&Db());
        table.Create(G(name));
        for (const char* f : fields)
            table.CreateField(G(f), textKinds ? dbText : dbLong, textKinds ? 20 : 4, 0);
        table.Append();
        if (keys == 0)
            return;
        std::vector<CDaoIndexFieldInfo> keyFields;
        // Takes fields in their given order until enough are held: {"名称", "城市"} with keys 1
        // indexes 名称 alone.
        for (const char* f : fields)
            if (int(keyFields.size()) < keys)
                keyFields.push_back({G(f), FALSE});
        CDaoIndexInfo index;
        index.m_strName = "pk";
        index.SetFields(keyFields);
        index.m_bPrimary = TRUE;
        index.m_bUnique = TRUE;
        table.CreateIndex(index);
    }
    void AddRelation(const char* name, const char* master, const char* masterKeys, const char* detail,
                     const char* detailKeys)
    {
        int columns = 0;
        // SetDefinitionRows gets the whole list, so the present relations are read first and the
        // new one is added behind them. The rows lie flat in one array, eight cells to the
        // relation.
        CStringArray rows;
        Doc().ReadRelationRows(&columns, rows);
        for (const char* cell : {name, master, masterKeys, detail, detailKeys, "一对多", "否", "否"})
            rows.Add(G(cell));
        ASSERT_TRUE(Doc().SetDefinitionRows(CDesignDefinitions::RELATIONS, RelationRow::Width, rows));
    }
};

TEST_F(DataViewDetailsTest, AnOrderSelectsItsOwnLinesThroughTheRelation)
{
    // The lines of the two orders are interleaved, 1 and 3 for order 1001 and 2 for order 1002, so
    // a missing or wrong filter shows in the result.
    Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
    Execute("INSERT INTO [订单明细] VALUES (3, 1001, 3, 1, 8.8)");
    CDataViewDetails details;
    CString message;
    ASSERT_TRUE(details.Resolve(Doc(), Db(), G("订单"), G("SELECT [明细号],[商品号] FROM [订单明细]"), CString(), &message))
        << message.ToUtf8();
    EXPECT_EQ(details.GetDetailTable(), G("订单明细"));
    ASSERT_EQ(details.GetMasterKeys().GetSize(), 1);
    EXPECT_EQ(details.GetMasterKeys()[0], G("订单号"));
    EXPECT_EQ(details.GetDetailKeys()[0], G("订单号"));

    // SelectFor and OpenFor take the key from the current record, so this query must contain 订单号
    // and its order decides which lines are expected first.
    auto orders = Records("SELECT [订单号],[客户] FROM [订单] ORDER BY [订单号]");
    EXPECT_EQ(details.SelectFor(*orders).ToUtf8(),
              "SELECT [明细号],[商品号] FROM [订单明细] WHERE [订单明细].[订单号]=1001");
    const std::vector<std::vector<std::string>> lines{{"1", "3"}, {"2"}};
    for (const auto& expected : lines) {
        std::unique_ptr<CDaoRecordset> rs(details.OpenFor(Db(), *orders));
        ASSERT_NE(rs, nullptr);
        EXPECT_FALSE(rs->CanUpdate()) << "detail records are read only";
        EXPECT_EQ(Column(rs.get()), expected);
        orders->MoveNext();
    }
    // The loop moved on once for each of the two orders, so no current record is left to give a
    // key.
    EXPECT_TRUE(details.SelectFor(*orders).IsEmpty()) << "past the last order";
}

TEST_F(DataViewDetailsTest, ATextKeyHoldingQuotesReadsItsRowsAndANullKeyReadsNone)
{
    CreateTable("客户表", {"名称", "城市"}, 1, true);
    CreateTable("联系", {"编号", "客户名"}, 1, true);
    // The doubled apostrophe is SQL's escape for one: the stored key is O'Brien "]x, with both
    // kinds of quote and a closing bracket.
    Execute("INSERT INTO [客户表] VALUES ('O''Brien \"]x', 'A')");
    Execute("INSERT INTO [联系] VALUES (7, 'O''Brien \"]x')");
    Execute("INSERT INTO [联系] VALUES (8, 'other')");
    AddRelation("客户的联系", "客户表", "名称", "联系", "客户名");
    CDataViewDetails details;
    CString message;
    ASSERT_TRUE(details.Resolve(Doc(), Db(), G("客户表"), G("SELECT [编号] FROM [联系]"), CString(), &message))
        << message.ToUtf8();
    auto customers = Records("SELECT [名称] FROM [客户表]");
    std::unique_ptr<CDaoRecordset> rs(details.OpenFor(Db(), *customers));
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(Column(rs.get()), std::vector<std::string>{"7"});

    // 客户表 has one row, so this gives one record whose key is Null; the empty select comes from the
    // null key, not from a missing record.
    auto nullKey = Records("SELECT Null AS [名称] FROM [客户表]");
    EXPECT_TRUE(details.SelectFor(*nullKey).IsEmpty());
    EXPECT_EQ(details.OpenFor(Db(), *nullKey), nullptr) << "no records and no error";
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(DataViewDetailsTest, DesignsThatCannotSelectTheirDetailsAreRefusedByName)
{
    CreateTable("两键", {"甲", "乙"}, 2, false);
    CreateTable("两键明细", {"甲"}, 0, false);
    // The index of 两键 has two fields, 甲 and 乙, but the relation pairs only 甲.
    AddRelation("两键的明细", "两键", "甲", "两键明细", "甲");
    const struct {
        const char* master;
        const char* select;
        const char* message; // empty: refused without a message
    } cases[] = {
        {"订单", "SELECT * FROM [订单明细], [商品]", "不能基于数据表“订单明细”建立记录集。需要修改本从视图的设计。"},
        {"订单", "SELECT * FROM [商品]", "主从视图中的两个表“订单”和“商品”不具备关系。"},
        // Two keys on the master, one field in the relation: key 2 has no partner.
        {"两键", "SELECT * FROM [两键明细]", "主从视图中的两个表“两键”和“两键明细”不具备关系。"},
        {"订单", "SELECT 1", ""},
    };
    // Each case gets a new object and an empty message, so nothing carries over from the case
    // before.
    for (const auto& c : cases) {
        CDataViewDetails details;
        CString message;
        EXPECT_FALSE(details.Resolve(Doc(), Db(), G(c.master), G(c.select), CString(), &message)) << c.select;
        EXPECT_EQ(message.ToUtf8(), c.message);
        EXPECT_FALSE(details.IsResolved());
    }

    CDataViewDetails details;
    ASSERT_TRUE(details.Resolve(Doc(), Db(), G("订单"), G("SELECT * FROM [订单明细]"), CString(), nullptr));
    CStringArray fields;
    // 客户 is a field of the master but not its key, so the check fails until 订单号 joins the same
    // list.
    fields.Add(G("订单.客户"));
    CString message;
    EXPECT_FALSE(details.CoversMasterKeys(fields, &message));
    EXPECT_EQ(message.ToUtf8(), "主视图中没有包含“订单”的全部主键标字段。");
    fields.Add(G("订单.订单号"));
    EXPECT_TRUE(details.CoversMasterKeys(fields, nullptr));
}

} // namespace
