// Table, field, index, relation and query definitions: stored losslessly
// (read back as they were made) and enforced with the engine's error codes.
#include "tests/dao/DaoTestSupport.h"

#include "platform/dao/DaoQueryDef.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/dao/JetConnection.h"

#include <sqlite3.h>

#include <functional>

namespace {

// Describes a field that is optional, has no rule or default and refuses empty text; a test sets
// what it needs on the result. For dbText the size counts GBK bytes, so a size of 4 takes two
// Chinese characters.
CDaoFieldInfo Field(const char* name, short type, LONG size, LONG attributes = 0)
{
    CDaoFieldInfo f;
    f.m_strName = G(name);
    f.m_nType = type;
    f.m_lSize = size;
    f.m_lAttributes = attributes;
    f.m_bAllowZeroLength = FALSE;
    f.m_lCollatingOrder = dbSortGeneral;
    return f;
}

// Describes an index over the given fields in the given order, which is also the order in which
// they are read back. The flag passed with each field is FALSE throughout.
CDaoIndexInfo Index(const char* name, std::vector<const char*> fields, bool primary, bool unique = false)
{
    CDaoIndexInfo ix;
    ix.m_strName = G(name);
    std::vector<CDaoIndexFieldInfo> list;
    for (const char* f : fields)
        list.push_back({G(f), FALSE});
    ix.SetFields(list);
    ix.m_bPrimary = primary;
    ix.m_bUnique = unique;
    return ix;
}

// Starts with a database that has no user tables; tests that need data call
// MakeCustomersAndOrders. The two index counters look from different sides: one asks SQLite what
// exists, the other asks the table definition what it reports, so a hidden index shows as a
// difference between them.
class DaoDefinitionsTest : public DaoTest {
protected:
    void SetUp() override { CreateDb(); }

    // 客户 (primary 编号) and 订单 (客户号 refers to it), both filled.
    void MakeCustomersAndOrders()
    {
        CDaoTableDef customers(&m_db);
        customers.Create(G("客户"));
        CDaoFieldInfo id = Field("编号", dbLong, 4);
        id.m_bRequired = TRUE;
        customers.CreateField(id);
        customers.CreateField(G("名称"), dbText, 20, 0);
        // The table is made by Append; the index is created afterwards, on the existing table.
        customers.Append();
        CDaoIndexInfo pk = Index("OrvaneDB主索引", {"编号"}, true);
        customers.CreateIndex(pk);
        CDaoTableDef orders(&m_db);
        orders.Create(G("订单"));
        orders.CreateField(G("单号"), dbLong, 4, 0);
        orders.CreateField(G("客户号"), dbLong, 4, 0);
        orders.Append();
        Exec("INSERT INTO [客户] ([编号],[名称]) VALUES (1, \"甲\")");
        Exec("INSERT INTO [客户] ([编号],[名称]) VALUES (2, \"乙\")");
        Exec("INSERT INTO [订单] ([单号],[客户号]) VALUES (10, 1)");
        Exec("INSERT INTO [订单] ([单号],[客户号]) VALUES (11, 1)");
        // Customer 1 has orders 10 and 11, customer 2 has order 20. Tests that need at most one
        // order for a customer delete order 11 first.
        Exec("INSERT INTO [订单] ([单号],[客户号]) VALUES (20, 2)");
    }

    // The SQLite indexes of 订单 whose first column is 客户号, hidden ones included.
    int OrderIndexesByCustomer()
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(m_db.Connection()->Handle(),
                           "SELECT count(*) FROM pragma_index_list('订单') AS l"
                           " WHERE (SELECT name FROM pragma_index_info(l.name) WHERE seqno=0)='客户号'",
                           -1, &st, nullptr);
        // If preparing fails, st stays null: stepping it does not return a row, so the result is
        // -1, which matches no expected count, and finalizing a null statement does nothing.
        const int count = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return count;
    }

    short VisibleOrderIndexes()
    {
        // Opens the definition anew for each count, so the number describes the table as it is
        // now.
        CDaoTableDef orders(&m_db);
        orders.Open(G("订单"));
        return orders.GetIndexCount();
    }
};

TEST_F(DaoDefinitionsTest, FieldsIndexesAndRulesReadBackAsMade)
{
    CDaoTableDef td(&m_db);
    td.Create(G("档案"));
    // A table rule can compare two fields of a row, here the end date with the start date; it is
    // stored apart from the rules of the single fields.
    td.SetValidationRule(G("[结束] >= [开始]"));
    td.SetValidationText(G("结束不能早于开始"));
    // This list is both the input and the yardstick: the loop after reopening compares what comes
    // back with it by position, so the order counts.
    std::vector<CDaoFieldInfo> made = {
        Field("编号", dbLong, 4, dbAutoIncrField | dbFixedField),
        Field("名称", dbText, 30, dbVariableField),
        Field("标志", dbBoolean, 1), Field("级", dbByte, 1), Field("数", dbInteger, 2), Field("金额", dbCurrency, 8),
        Field("比例", dbSingle, 4), Field("值", dbDouble, 8), Field("开始", dbDate, 8), Field("结束", dbDate, 8),
        Field("说明", dbMemo, 0), Field("照片", dbLongBinary, 0), Field("精度", dbDecimal, 16),
    };
    made[1].m_bRequired = TRUE;
    made[1].m_bAllowZeroLength = TRUE;
    made[1].m_strDefaultValue = G("\"无名\"");
    made[1].m_strValidationRule = G("Len([名称]) < 20");
    // The line break has to survive storage, since the text is compared exactly after the file has
    // been reopened.
    made[1].m_strValidationText = G("名称太长\r\n请缩短");
    made[4].m_strDefaultValue = "0";
    // The rule leaves out its operand and must be read back in that short form, not with the field
    // name filled in.
    made[4].m_strValidationRule = G("Between 0 And 9");
    for (CDaoFieldInfo& f : made)
        td.CreateField(f);
    td.Append();
    CDaoIndexInfo pk = Index("OrvaneDB主索引", {"编号"}, true);
    td.CreateIndex(pk);
    CDaoIndexInfo byName = Index("ZarnDBIndexSimput_名称", {"名称", "数"}, false, true);
    byName.m_bIgnoreNulls = TRUE;
    td.CreateIndex(byName);

    // Read back through a new database object, as verification does.
    m_db.Close();
    m_db.Open(m_path);
    CDaoTableDef back(&m_db);
    back.Open(G("档案"));
    EXPECT_EQ(U(back.GetValidationRule()), "[结束] >= [开始]");
    EXPECT_EQ(U(back.GetValidationText()), "结束不能早于开始");
    ASSERT_EQ(back.GetFieldCount(), short(made.size()));
    for (size_t i = 0; i < made.size(); ++i) {
        CDaoFieldInfo f;
        back.GetFieldInfo(int(i), f, AFX_DAO_ALL_INFO);
        EXPECT_EQ(U(f.m_strName), U(made[i].m_strName));
        EXPECT_EQ(f.m_nType, made[i].m_nType) << U(f.m_strName);
        // Memo and long binary fields have no size of their own and are reported as 0.
        EXPECT_EQ(f.m_lSize, made[i].m_nType == dbMemo || made[i].m_nType == dbLongBinary ? 0 : made[i].m_lSize) << U(f.m_strName);
        EXPECT_EQ(f.m_lAttributes, made[i].m_lAttributes) << U(f.m_strName);
        EXPECT_EQ(f.m_nOrdinalPosition, short(i));
        EXPECT_EQ(f.m_bRequired, made[i].m_bRequired);
        EXPECT_EQ(f.m_bAllowZeroLength, made[i].m_bAllowZeroLength);
        EXPECT_EQ(f.m_lCollatingOrder, dbSortGeneral);
        EXPECT_EQ(U(f.m_strDefaultValue), U(made[i].m_strDefaultValue));
        EXPECT_EQ(U(f.m_strValidationRule), U(made[i].m_strValidationRule));
        EXPECT_EQ(U(f.m_strValidationText), U(made[i].m_strValidationText));
    }
    ASSERT_EQ(back.GetIndexCount(), 2);
    CDaoIndexInfo ix;
    back.GetIndexInfo(G("ZarnDBIndexSimput_名称"), ix, AFX_DAO_ALL_INFO);
    EXPECT_FALSE(ix.m_bPrimary);
    EXPECT_TRUE(ix.m_bUnique);
    EXPECT_TRUE(ix.m_bIgnoreNulls);
    ASSERT_EQ(ix.m_nFields, 2);
    EXPECT_EQ(U(ix.m_pFieldInfos[1].m_strName), "数");
    // By position the primary key comes first here, although the other index was looked up by name
    // before it.
    back.GetIndexInfo(0, ix);
    EXPECT_TRUE(ix.m_bPrimary);
    EXPECT_EQ(U(ix.m_strName), "OrvaneDB主索引");
    CDaoFieldInfo missing;
    EXPECT_EQ(DaoErrorOf([&] { back.GetFieldInfo(G("没有"), missing); }), 3265);

    // A record set's fields as its GetFieldInfo gives them, through what a
    // form reads on every opening without copying the information.
    CDaoRecordset rs(&m_db);
    // The added expression is not a field of any table, yet it must be given a type. It makes the
    // count 14: the 13 fields of the table and this column.
    rs.Open(dbOpenDynaset, G("SELECT *, [值] * 2 FROM [档案]"), 0);
    ASSERT_EQ(rs.GetFieldCount(), short(made.size() + 1));
    for (int i = 0; i < rs.GetFieldCount(); ++i) {
        CDaoFieldInfo f;
        rs.GetFieldInfo(i, f, AFX_DAO_ALL_INFO);
        EXPECT_NE(f.m_nType, 0) << i;
        EXPECT_EQ(rs.GetFieldType(i), f.m_nType) << i;
        EXPECT_EQ(rs.GetFieldAttributes(i), f.m_lAttributes) << i;
        EXPECT_EQ(rs.GetFieldDefaultValue(i), f.m_strDefaultValue) << i;
        EXPECT_EQ(rs.IsFieldRequired(i), f.m_bRequired) << i;
    }
    // The loop shows just that the two ways of asking agree; these checks compare the answers with
    // what was made.
    EXPECT_TRUE(rs.IsFieldRequired(1));
    EXPECT_EQ(U(rs.GetFieldDefaultValue(1)), U(made[1].m_strDefaultValue));
    EXPECT_EQ(rs.GetFieldAttributes(0) & dbAutoIncrField, dbAutoIncrField);
    // Positions run from 0, so the count itself is the first one that is out of range.
    EXPECT_EQ(DaoErrorOf([&] { rs.GetFieldType(rs.GetFieldCount()); }), 3265);

    // The catalog tables are reported as system objects.
    bool sawSystem = false;
    for (short i = 0; i < m_db.GetTableDefCount(); ++i) {
        CDaoTableDefInfo info;
        m_db.GetTableDefInfo(i, info);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (U(info.m_strName).rfind("_jet_", 0) == 0) {
            EXPECT_EQ(info.m_lAttributes & dbSystemObject, dbSystemObject);
            sawSystem = true;
        } else {
            EXPECT_EQ(info.m_lAttributes & dbSystemObject, 0) << U(info.m_strName);
        }
    }
    EXPECT_TRUE(sawSystem);
}

// Tables walked by index come in name order, and the list follows tables
// made and dropped here or by another connection of the file.
TEST_F(DaoDefinitionsTest, TableListFollowsEveryConnection)
{
    // Walks the list afresh at each call and leaves out the catalog tables, so a stale list in
    // m_db would show up in the comparisons below.
    auto names = [&] {
        std::vector<std::string> list;
        for (short i = 0; i < m_db.GetTableDefCount(); ++i) {
            CDaoTableDefInfo info;
            m_db.GetTableDefInfo(i, info);
            if (U(info.m_strName).rfind("_jet_", 0) != 0)
                list.push_back(U(info.m_strName));
        }
        return list;
    };
    MakeCustomersAndOrders();
    // The expected order is not that of the UTF-8 bytes, where 客 (E5) would come before 订 (E8).
    EXPECT_EQ(names(), (std::vector<std::string>{"订单", "客户"}));
    CDaoDatabase other;
    other.Open(m_path);
    CDaoTableDef made(&other);
    made.Create(G("产品"));
    made.CreateField(G("名称"), dbText, 20, 0);
    made.Append();
    // The table was made through the other connection; m_db has to notice it without being
    // reopened.
    EXPECT_EQ(names(), (std::vector<std::string>{"产品", "订单", "客户"}));
    m_db.DeleteTableDef(G("订单"));
    EXPECT_EQ(names(), (std::vector<std::string>{"产品", "客户"}));
    other.Close();
}

// A name holding half a character would be stored as another ("a?"): no
// table, field or query is made under it, with the engine's invalid-name error.
TEST_F(DaoDefinitionsTest, NamesOfHalfACharacterAreRefused)
{
    // 0x81 is the first byte of a two-byte GBK character, and nothing follows it.
    const CString half("a\x81");
    // Each entry runs the full sequence from creating to appending, so the test does not depend on
    // which of the calls refuses the name.
    const std::vector<std::function<void()>> makes = {
        [&] {
            CDaoTableDef td(&m_db);
            td.Create(half);
            td.CreateField(G("x"), dbLong, 4, 0);
            td.Append();
        },
        [&] {
            CDaoTableDef td(&m_db);
            td.Create(G("表"));
            td.CreateField(half, dbLong, 4, 0);
            td.Append();
        },
        [&] {
            CDaoQueryDef qd(&m_db);
            qd.Create(half, "SELECT 1");
            qd.Append();
        },
    };
    const short tables = m_db.GetTableDefCount(), queries = m_db.GetQueryDefCount();
    for (const auto& make : makes) {
        CString text;
        EXPECT_EQ(DaoErrorOf(make, &text), 3125);
        EXPECT_EQ(U(text), "“a?”不是有效的名称。");
    }
    // The counts were taken before the attempts, so a table or query left half made would show
    // here.
    EXPECT_EQ(m_db.GetTableDefCount(), tables);
    EXPECT_EQ(m_db.GetQueryDefCount(), queries);
}

TEST_F(DaoDefinitionsTest, ConstraintsRaiseTheirCodes)
{
    CDaoTableDef td(&m_db);
    td.Create(G("检查"));
    CDaoFieldInfo code = Field("代码", dbText, 4);
    code.m_bRequired = TRUE;
    td.CreateField(code);
    CDaoFieldInfo note = Field("备注", dbText, 10);
    // Empty text is not allowed by the Field helper's default, which is what the 3315 case below
    // relies on.
    td.CreateField(note);
    CDaoFieldInfo qty = Field("数量", dbLong, 4);
    qty.m_strValidationRule = ">0";
    qty.m_strValidationText = G("数量必须大于零");
    td.CreateField(qty);
    CDaoFieldInfo grade = Field("等级", dbInteger, 2);
    grade.m_strValidationRule = G("Between 1 And 9");
    td.CreateField(grade);
    td.Append();
    CDaoIndexInfo unique = Index("唯一代码", {"代码"}, false, true);
    td.CreateIndex(unique);
    // The one good row. The duplicate below needs it, and so does the failing UPDATE, which would
    // otherwise touch no row and break no rule.
    Exec("INSERT INTO [检查] ([代码],[数量]) VALUES (\"ab\", 1)");

    struct Bad {
        const char* sql;
        long code;
    };
    // Each statement breaks one rule and leaves the others satisfied, so the code points to that
    // rule. The length is counted in GBK bytes, and 3000000000 is above 2147483647, the largest
    // value of a 4-byte integer.
    const Bad bad[] = {
        {"INSERT INTO [检查] ([代码],[数量]) VALUES (\"AB\", 1)", 3022},  // unique ignores ASCII case
        {"INSERT INTO [检查] ([数量]) VALUES (1)", 3314},
        {"INSERT INTO [检查] ([代码],[备注]) VALUES (\"c\", \"\")", 3315},
        {"INSERT INTO [检查] ([代码]) VALUES (\"中文字符\")", 3163},         // 8 GBK bytes in a 4-byte field
        {"INSERT INTO [检查] ([代码],[数量]) VALUES (\"d\", 0)", 3316},
        {"INSERT INTO [检查] ([代码],[等级]) VALUES (\"e\", 10)", 3317},
        {"INSERT INTO [检查] ([代码],[数量]) VALUES (\"f\", 3000000000)", 3349},
        {"UPDATE [检查] SET [数量]=-5", 3316},
    };
    for (const Bad& b : bad) {
        CString text;
        EXPECT_EQ(DaoErrorOf([&] { Exec(b.sql); }, &text), b.code) << b.sql;
        // 3316 comes with the field's own validation text. 等级 has a rule but no text, and its
        // violation is reported as 3317 instead.
        if (b.code == 3316) {
            EXPECT_EQ(U(text), "数量必须大于零");
        }
    }
    // None of the refused inserts left a row, and the refused UPDATE left the quantity at 1.
    EXPECT_EQ(Rows("SELECT [代码],[数量] FROM [检查]"), "ab|1;");
    // Nulls pass a rule; two characters fit in four GBK bytes.
    Exec("INSERT INTO [检查] ([代码]) VALUES (\"中文\")");
    EXPECT_EQ(Rows("SELECT Count(*) FROM [检查]"), "2;");
}

// Every comparison of a field rule that leaves its operand out takes the field.
TEST_F(DaoDefinitionsTest, EveryComparisonOfAFieldRuleTakesTheField)
{
    // A rule with values it must let through and values it must stop, chosen mostly at the edges,
    // where a wrongly bound comparison would give itself away.
    struct Shape {
        const char* rule;
        std::vector<int> kept, refused;
    };
    // The And of a Between belongs to the Between: "Not Between 1 And 9 And <>20" refuses 5 and 20
    // and keeps 0 and 10. The spellings =< and => are taken as <= and >=.
    const Shape shapes[] = {
        {">=0 And <=100", {0, 50, 100}, {-5, 101}},
        {"<0 Or >100", {-1, 101}, {0, 50}},
        {"Between 1 And 9", {1, 9}, {0, 10}},
        {"Not Between 1 And 9 And <>20", {0, 10}, {5, 20}},
        {"In (1, 2) Or >=10", {1, 2, 10}, {3, 9}},
        {"(>=0 And <10) Or =100", {0, 9, 100}, {-1, 10, 99}},
        {"Not <0", {0, 7}, {-1}},
        {"[数] > 0 And <10", {1, 9}, {0, 10}},
        {">0 and not in (3, 4)", {1, 5}, {0, 3, 4}},
        {"Is Null Or >0", {1}, {0}},
        {"=<5 Or =>8", {5, 8}, {6, 7}},
    };
    int n = 0;
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.rule);
        // Each rule gets a table of its own, so the count at the end covers the rows of that rule
        // alone.
        const std::string table = "规则" + std::to_string(n++);
        CDaoTableDef td(&m_db);
        td.Create(G(table.c_str()));
        CDaoFieldInfo f = Field("数", dbLong, 4);
        f.m_strValidationRule = G(shape.rule);
        f.m_strValidationText = G("数超出范围");
        td.CreateField(f);
        ASSERT_EQ(DaoErrorOf([&] { td.Append(); }), 0);
        for (int v : shape.kept)
            EXPECT_EQ(DaoErrorOf([&] { Exec(("INSERT INTO [" + table + "] ([数]) VALUES (" + std::to_string(v) + ")").c_str()); }), 0) << v;
        for (int v : shape.refused) {
            CString text;
            EXPECT_EQ(DaoErrorOf([&] { Exec(("INSERT INTO [" + table + "] ([数]) VALUES (" + std::to_string(v) + ")").c_str()); }, &text),
                      3316) << v;
            EXPECT_EQ(U(text), "数超出范围") << v;
        }
        // A refused insert leaves no row, so the count equals the number of kept values, for
        // example 3 for the first shape.
        EXPECT_EQ(Rows(("SELECT Count(*) FROM [" + table + "]").c_str()), std::to_string(shape.kept.size()) + ";");
        CDaoTableDef back(&m_db);
        back.Open(G(table.c_str()));
        CDaoFieldInfo stored;
        back.GetFieldInfo(G("数"), stored, AFX_DAO_ALL_INFO);
        EXPECT_EQ(U(stored.m_strValidationRule), shape.rule) << "the rule is kept as typed";
    }
}

// A rule the engine cannot take is refused naming its table and field, and no
// table is made.
TEST_F(DaoDefinitionsTest, ARuleThatCannotBeMadeIsRefusedNamingItsField)
{
    // The rules fail for different reasons: a comparison without its right side, two operators in
    // a row, a Between without its And, an open parenthesis and an unknown function.
    for (const char* rule : {">=0 And <=", "<<5", "> 0 Or Between 1", "Len(", "NoSuchFunction(1) > 0"}) {
        SCOPED_TRACE(rule);
        CDaoFieldInfo f = Field("数量", dbLong, 4);
        f.m_strValidationRule = G(rule);
        CString checked;
        // The rule is checked on its own first, before any table is made, and then through Append.
        // Both must give the same code and the same text, so a designer can warn early with the
        // message the engine would give.
        EXPECT_EQ(DaoErrorOf([&] { CDaoTableDef::CheckFieldRule(G("明细"), f); }, &checked), 3075);
        const std::string expected = std::string("数据表“明细”中字段“数量”的验证规则“") + rule + "”不是有效的表达式。";
        EXPECT_EQ(U(checked), expected);
        CDaoTableDef td(&m_db);
        td.Create(G("明细"));
        td.CreateField(f);
        CString appended;
        EXPECT_EQ(DaoErrorOf([&] { td.Append(); }, &appended), 3075);
        EXPECT_EQ(U(appended), expected);
        // The failed Append must leave nothing behind: opening the table reports it as not found,
        // and the next round can use the same name again.
        EXPECT_EQ(DaoErrorOf([&] { CDaoTableDef t(&m_db); t.Open(G("明细")); }), 3265);
    }
}

TEST_F(DaoDefinitionsTest, DefaultThatDoesNotFitFailsAtAppend)
{
    CDaoTableDef td(&m_db);
    td.Create(G("缺省"));
    CDaoFieldInfo n = Field("数", dbLong, 4);
    // The default is a valid text expression, but its value cannot become a Long. That must come
    // out when the table is made and not when the first row is added.
    n.m_strDefaultValue = G("\"abc\"");
    td.CreateField(n);
    EXPECT_EQ(DaoErrorOf([&] { td.Append(); }), 13);
    EXPECT_EQ(DaoErrorOf([&] { CDaoTableDef t(&m_db); t.Open(G("缺省")); }), 3265);
}

TEST_F(DaoDefinitionsTest, DefaultsAndAutonumberShowFromAddNew)
{
    CDaoTableDef td(&m_db);
    td.Create("t");
    CDaoFieldInfo id = Field("id", dbLong, 4, dbAutoIncrField);
    td.CreateField(id);
    CDaoFieldInfo when = Field("n", dbInteger, 2);
    when.m_strDefaultValue = "7";
    td.CreateField(when);
    td.Append();
    CDaoRecordset rs(&m_db);
    rs.Open(dbOpenDynaset, "SELECT * FROM t");
    for (int i = 1; i <= 2; ++i) {
        rs.AddNew();
        // The new number and the default can be read before Update, so a form can show them while
        // the row is still being entered.
        EXPECT_EQ(rs.GetFieldValue("id").lVal, i);
        EXPECT_EQ(rs.GetFieldValue("n").iVal, 7);
        // Setting the automatic number is refused, but the row being added stays usable: Update
        // stores it right after.
        EXPECT_EQ(DaoErrorOf([&] { rs.SetFieldValue("id", COleVariant(LONG(99))); }), 3164);
        rs.Update();
    }
    EXPECT_EQ(Rows("SELECT id, n FROM t ORDER BY id"), "1|7;2|7;");
    // A row inserted by a statement goes on with the same numbering: after 1 and 2 comes 3.
    Exec("INSERT INTO t (n) VALUES (1)");
    EXPECT_EQ(Rows("SELECT Max(id) FROM t"), "3;");
}

TEST_F(DaoDefinitionsTest, RelationAddedToFilledTablesCascades)
{
    MakeCustomersAndOrders();
    // The arguments after the name are the primary table, the foreign table, the attributes, the
    // primary field and the foreign field. Both tables already hold rows, which must satisfy the
    // relation and survive its creation.
    m_db.CreateRelation(G("客户订单"), G("客户"), G("订单"), dbRelationUpdateCascade | dbRelationDeleteCascade, G("编号"), G("客户号"));
    CDaoRelationInfo info;
    m_db.GetRelationInfo(0, info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(U(info.m_strName), "客户订单");
    EXPECT_EQ(U(info.m_strTable), "客户");
    EXPECT_EQ(U(info.m_strForeignTable), "订单");
    EXPECT_EQ(info.m_lAttributes, dbRelationUpdateCascade | dbRelationDeleteCascade);
    ASSERT_EQ(info.m_nFields, 1);
    EXPECT_EQ(U(info.m_pFieldInfos[0].m_strForeignName), "客户号");
    // The rebuilt table kept its rows.
    EXPECT_EQ(Rows("SELECT [单号],[客户号] FROM [订单] ORDER BY 1"), "10|1;11|1;20|2;");

    // Customer 1 becomes 5 and its orders 10 and 11 follow; order 20 belongs to customer 2 and
    // stays as it is.
    Exec("UPDATE [客户] SET [编号]=5 WHERE [编号]=1");
    EXPECT_EQ(Rows("SELECT [单号],[客户号] FROM [订单] ORDER BY 1"), "10|5;11|5;20|2;");
    Exec("DELETE FROM [客户] WHERE [编号]=2");
    EXPECT_EQ(Rows("SELECT [单号] FROM [订单] ORDER BY 1"), "10;11;");
    // There is no customer 9, so the foreign side refuses the order; cascades do not loosen that
    // check.
    EXPECT_EQ(DaoErrorOf([&] { Exec("INSERT INTO [订单] ([单号],[客户号]) VALUES (30, 9)"); }), 3201);

    // Without cascades the parent side refuses instead.
    m_db.DeleteRelation(G("客户订单"));
    m_db.CreateRelation(G("严格"), G("客户"), G("订单"), 0, G("编号"), G("客户号"));
    // Customer 5 still has orders 10 and 11. The primary side answers with 3200, while a missing
    // parent on the foreign side is 3201.
    EXPECT_EQ(DaoErrorOf([&] { Exec("DELETE FROM [客户] WHERE [编号]=5"); }), 3200);
    EXPECT_EQ(Rows("SELECT Count(*) FROM [客户]"), "1;");
}

TEST_F(DaoDefinitionsTest, RelationOverOrphansIsRefusedAndChangesNothing)
{
    MakeCustomersAndOrders();
    // Order 99 names customer 7, who does not exist, so the rows already stored break the
    // relation.
    Exec("INSERT INTO [订单] ([单号],[客户号]) VALUES (99, 7)");
    EXPECT_EQ(DaoErrorOf([&] { m_db.CreateRelation("r", G("客户"), G("订单"), 0, G("编号"), G("客户号")); }), 3201);
    EXPECT_EQ(m_db.GetRelationCount(), 0);
    // The three orders of the fixture and the orphan are still there: a refused relation takes
    // back everything it began.
    EXPECT_EQ(Rows("SELECT Count(*) FROM [订单]"), "4;");
}

TEST_F(DaoDefinitionsTest, ATableAStoredQueryReadsCanStillBeChanged)
{
    MakeCustomersAndOrders();
    CDaoQueryDef view(&m_db);
    // This stored query refers to 订单 while the table is changed three times below: a new field, a
    // relation made and the relation dropped. The query must neither block these changes nor lose
    // its table.
    view.Create(G("全部订单"), G("SELECT [单号] FROM [订单]"));
    view.Append();
    CDaoTableDef orders(&m_db);
    orders.Open(G("订单"));
    orders.CreateField(G("备注"), dbText, 10);
    m_db.CreateRelation("r", G("客户"), G("订单"), 0, G("编号"), G("客户号"));
    m_db.DeleteRelation("r");
    EXPECT_EQ(Rows("SELECT Count(*) FROM [全部订单]"), Rows("SELECT Count(*) FROM [订单]"))
        << "the query reads the rebuilt table";
}

TEST_F(DaoDefinitionsTest, StoredQueriesWithParameters)
{
    MakeCustomersAndOrders();
    CDaoQueryDef qd(&m_db);
    qd.Create(G("按客户"), G("PARAMETERS [号] Long; SELECT [单号] FROM [订单] WHERE [客户号]=[号] ORDER BY [单号]"));
    qd.Append();
    CDaoQueryDef implicitQd(&m_db);
    // No field has the bracketed name, so it becomes a parameter without being declared.
    implicitQd.Create(G("隐含"), G("SELECT [单号] FROM [订单] WHERE [客户号]=[请输入客户号]"));
    implicitQd.Append();
    CDaoQueryDef view(&m_db);
    view.Create(G("全部"), G("SELECT [名称] FROM [客户]"));
    view.Append();

    EXPECT_EQ(m_db.GetQueryDefCount(), 3);
    CDaoQueryDef back(&m_db);
    back.Open(G("按客户"));
    EXPECT_EQ(U(back.GetSQL()), "PARAMETERS [号] Long; SELECT [单号] FROM [订单] WHERE [客户号]=[号] ORDER BY [单号]");
    EXPECT_EQ(back.GetType(), dbQSelect);
    ASSERT_EQ(back.GetParameterCount(), 1);
    CDaoParameterInfo p;
    back.GetParameterInfo(0, p);
    EXPECT_EQ(U(p.m_strName), "号");
    EXPECT_EQ(p.m_nType, dbLong);
    CDaoRecordset rs(&m_db);
    // Opening without a value for the parameter is refused with 3061. The record set stays usable
    // and opens once the value has been set.
    EXPECT_EQ(DaoErrorOf([&] { rs.Open(&back); }), 3061);
    back.SetParamValue(G("号"), COleVariant(LONG(1)));
    rs.Open(&back, dbOpenSnapshot);
    // Customer 1 has orders 10 and 11, and the query sorts by number, so the first row is 10.
    EXPECT_EQ(rs.GetFieldValue(0).lVal, 10);

    CDaoQueryDef implicitBack(&m_db);
    implicitBack.Open(G("隐含"));
    ASSERT_EQ(implicitBack.GetParameterCount(), 1);
    implicitBack.GetParameterInfo(0, p);
    EXPECT_EQ(U(p.m_strName), "请输入客户号");
    // A query without parameters stands where a table does.
    EXPECT_EQ(Rows("SELECT Count(*) FROM [全部]"), "2;");

    // Temporary definitions are never stored.
    CDaoQueryDef temp(&m_db);
    // Without a name the definition is temporary: it runs without Append and leaves the count of
    // stored queries at 3.
    temp.Create(nullptr, G("UPDATE [订单] SET [单号]=[单号]+1 WHERE [客户号]=[x]"));
    EXPECT_EQ(temp.GetType(), dbQUpdate);
    temp.SetParamValue(0, COleVariant(LONG(2)));
    temp.Execute();
    // Customer 2 has a single order, so one row is changed.
    EXPECT_EQ(temp.GetRecordsAffected(), 1);
    EXPECT_EQ(m_db.GetQueryDefCount(), 3);
    m_db.DeleteQueryDef(G("全部"));
    EXPECT_EQ(m_db.GetQueryDefCount(), 2);
    EXPECT_EQ(DaoErrorOf([&] { m_db.DeleteQueryDef(G("全部")); }), 3265);
}

} // namespace

namespace {

TEST_F(DaoDefinitionsTest, MisusesRaiseTheirCodes)
{
    MakeCustomersAndOrders();
    m_db.CreateRelation("r", G("客户"), G("订单"), 0, G("编号"), G("客户号"));
    // A definition for a name that is already taken can be built; the clash is reported by Append.
    // It is kept in that state for the first two misuses below.
    CDaoTableDef dup(&m_db);
    dup.Create(G("订单"));
    dup.CreateField(G("x"), dbLong, 4, 0);
    CDaoRecordset closed(&m_db);
    CDaoRecordset orders(&m_db);
    orders.Open(dbOpenDynaset, G("SELECT * FROM [订单]"));
    const BYTE junk[] = {1, 2, 3};
    CDaoDatabase notOpen;
    CDaoTableDef keyed(&m_db);
    keyed.Open(G("订单"));
    CDaoIndexInfo pk;
    pk.m_strName = "pk";
    pk.SetFields({{G("单号"), FALSE}});
    pk.m_bPrimary = TRUE;
    // The key on 单号 is there for the case with a Null in a primary key, whose insert leaves that
    // field out.
    keyed.CreateIndex(pk);

    // The calls capture the objects above by reference and run in the order of the table, so a
    // misuse has to fail without spoiling the objects that later ones use.
    struct Misuse {
        const char* what;
        long code;
        std::function<void()> call;
    };
    const Misuse misuses[] = {
        {"table that exists", 3010, [&] { dup.Append(); }},
        {"field defined twice", 3191, [&] { dup.CreateField(G("x"), dbText, 10, 0); }},
        {"table in a relation", 3303, [&] { m_db.DeleteTableDef(G("客户")); }},
        {"closed record set", 3420, [&] { closed.MoveNext(); }},
        {"closed database", 3420, [&] { notOpen.Execute(G("DELETE FROM [订单]")); }},
        {"bookmark that is not one", 3159, [&] { orders.SetBookmark(COleVariant(junk, 3)); }},
        {"Null in a primary key", 3058, [&] { Exec("INSERT INTO [订单] ([客户号]) VALUES (1)"); }},
        {"file in a folder that does not exist", 3044, [&] { CDaoDatabase d; d.Create(PathOf("no/such/folder/x.mdb")); }},
        {"unknown relation", 3265, [&] { m_db.DeleteRelation(G("没有")); }},
        {"unknown stored query", 3265, [&] { CDaoQueryDef q(&m_db); q.Open(G("没有")); }},
        {"table type on a statement", 3219, [&] { CDaoRecordset t(&m_db); t.Open(dbOpenTable, G("SELECT * FROM [订单]")); }},
    };
    for (const Misuse& m : misuses)
        EXPECT_EQ(DaoErrorOf(m.call), m.code) << m.what;
    // Changing a table's structure inside a transaction is refused, and changes nothing.
    m_db.m_pWorkspace->BeginTrans();
    // The same two fields were accepted for "r" outside a transaction, so the refusal with 3211
    // comes from the open transaction.
    EXPECT_EQ(DaoErrorOf([&] { m_db.CreateRelation("r2", G("客户"), G("订单"), 0, G("编号"), G("客户号")); }), 3211);
    m_db.m_pWorkspace->Rollback();
    EXPECT_EQ(m_db.GetRelationCount(), 1);
}

} // namespace

namespace {

TEST_F(DaoDefinitionsTest, RelationsSurviveRebuildsOfEitherTable)
{
    MakeCustomersAndOrders();
    // Related by a field without an index of its own on the primary side.
    CDaoTableDef orders(&m_db);
    orders.Open(G("订单"));
    orders.CreateField(G("客户名"), dbText, 20, 0);
    Exec("UPDATE [订单] SET [客户名]=\"甲\" WHERE [客户号]=1");
    Exec("UPDATE [订单] SET [客户名]=\"乙\" WHERE [客户号]=2");
    // Just updates cascade here, and the relation goes by the customer's name, which is not the
    // primary key.
    m_db.CreateRelation(G("按名"), G("客户"), G("订单"), dbRelationUpdateCascade, G("名称"), G("客户名"));
    CDaoTableDef customers(&m_db);
    customers.Open(G("客户"));
    customers.CreateField(G("电话"), dbText, 20, 0); // rebuilds the primary side
    orders.CreateField(G("备注"), dbMemo, 0, 0);     // and the foreign side
    // Order 20 belongs to 乙, so the new name must reach it even though both tables have been
    // rebuilt since the relation was made.
    Exec("UPDATE [客户] SET [名称]=\"丙\" WHERE [编号]=2");
    EXPECT_EQ(Rows("SELECT [客户名] FROM [订单] WHERE [单号]=20"), "丙;");
    EXPECT_EQ(DaoErrorOf([&] { Exec("INSERT INTO [订单] ([单号],[客户名]) VALUES (40, \"丁\")"); }), 3201);
    Exec("INSERT INTO [订单] ([单号],[客户名]) VALUES (41, \"甲\")");
    // Orders 10, 11, 20 and 41; the refused 40 left no row.
    EXPECT_EQ(Rows("SELECT Count(*) FROM [订单]"), "4;");
}

// Showing the lines of one primary record reads the foreign table by the
// relation's fields: they get one index, made only when none serves, kept
// through rebuilds and left out of the table's index list.
TEST_F(DaoDefinitionsTest, RelationFindsForeignRowsByAnIndex)
{
    // One kind of relation, and whether the foreign table already has an index that serves it. The
    // expected counts are the same for all of them, which is why the table holds none.
    struct Case {
        const char* what;
        LONG attributes;
        bool ownIndex; // the foreign table indexes 客户号 itself
    };
    const Case cases[] = {
        {"enforced", 0, false},
        {"with cascades", dbRelationUpdateCascade | dbRelationDeleteCascade, false},
        {"not enforced", dbRelationDontEnforce, false},
        {"one to one", dbRelationUnique, false},
        {"over the table's own index", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_db.Close();
        // Each case works in a database file of its own, so an index left by one cannot be counted
        // in the next.
        CreateDb((std::string(c.what) + ".mdb").c_str());
        MakeCustomersAndOrders();
        // With order 11 gone customer 1 has one order, without which the one-to-one case could not
        // be made over the filled tables.
        Exec("DELETE FROM [订单] WHERE [单号]=11");
        if (c.ownIndex) {
            CDaoTableDef orders(&m_db);
            orders.Open(G("订单"));
            CDaoIndexInfo own = Index("按客户", {"客户号"}, false);
            orders.CreateIndex(own);
        }
        // Counted after the table's own index is made and before the relation, so any index the
        // relation adds to the visible list would show.
        const short visible = VisibleOrderIndexes();
        m_db.CreateRelation(G("客户订单"), G("客户"), G("订单"), c.attributes, G("编号"), G("客户号"));
        // One index in each case: made for the relation or, in the last case, the table's own,
        // which must not be doubled.
        EXPECT_EQ(OrderIndexesByCustomer(), 1);
        EXPECT_EQ(VisibleOrderIndexes(), visible);

        CDaoTableDef orders(&m_db);
        orders.Open(G("订单"));
        orders.CreateField(G("备注"), dbText, 20, 0); // rebuilds the foreign table
        EXPECT_EQ(OrderIndexesByCustomer(), 1) << "after a rebuild";
        if (c.ownIndex) {
            // The relation was using this index. Dropping it must bring in a hidden one, so that
            // the lookup by customer does not lose its index.
            orders.DeleteIndex(G("按客户"));
            EXPECT_EQ(OrderIndexesByCustomer(), 1) << "after the own index went";
        }
        EXPECT_EQ(Rows("SELECT [单号] FROM [订单] WHERE [客户号]=2"), "20;");

        m_db.DeleteRelation(G("客户订单"));
        // In the last case the table's own index is already gone, so here too nothing on 客户号 may
        // remain.
        EXPECT_EQ(OrderIndexesByCustomer(), 0) << "after the relation went";
    }
}

TEST_F(DaoDefinitionsTest, OneToOneRelationKeepsTheForeignSideUnique)
{
    MakeCustomersAndOrders();
    Exec("DELETE FROM [订单] WHERE [单号]=11");
    m_db.CreateRelation(G("一对一"), G("客户"), G("订单"), dbRelationUnique, G("编号"), G("客户号"));
    // Customer 1 exists and already has order 10, so a second order breaks the uniqueness and not
    // the reference: the code is 3022 and not 3201.
    EXPECT_EQ(DaoErrorOf([&] { Exec("INSERT INTO [订单] ([单号],[客户号]) VALUES (12, 1)"); }), 3022);
}

} // namespace
