// Relation definitions as key lists, joins, record-tip references and
// relation information.
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseFixture.h"

#include <gtest/gtest.h>

using namespace design_model;

namespace {

// Two relations from 客户 to 订单 (the second with a foreign key named
// unlike its main key), one defined the other way round (订单 → 发票), and
// two keys in one relation.
void SampleRelations(CZarnDoc& doc)
{
    SetRelations(doc, {
                          {"客户订单", "客户", "编号", "订单", "编号", true},
                          {"客户订单二", "客户", "编号", "订单", "客户编号", true},
                          {"订单发票", "订单", "单号;年份", "发票", "订单号;年度", false},
                      });
}

} // namespace

// The same fixture data answers four lookups that treat doubles and direction differently, so a
// change to one of them can leave the others right.
TEST(Relations, KeyListsTakeTheFirstRelationAndAreKept)
{
    CZarnDoc doc;
    SampleRelations(doc);
    CStringArray* keys = doc.GetRelationKeyFields(G("客户"), G("订单"));
    ASSERT_NE(keys, nullptr);
    // The list starts with the relation's name, its main table and its foreign table, then goes on
    // in pairs of main key and foreign key. A single key therefore makes five entries, and the two
    // keys of 订单发票 below make seven.
    EXPECT_EQ(Utf8(*keys), (std::vector<std::string>{"客户订单", "客户", "订单", "编号", "编号"}));
    // The same pointer comes back, so the list stays with the document and a caller must not
    // delete it.
    EXPECT_EQ(doc.GetRelationKeyFields(G("客户"), G("订单")), keys);

    CStringArray* two = doc.GetRelationKeyFields(G("订单"), G("发票"));
    EXPECT_EQ(Utf8(*two), (std::vector<std::string>{"订单发票", "订单", "发票", "单号", "订单号", "年份", "年度"}));

    // The direction counts: 发票 is the foreign side, so asking from it finds no relation. That
    // yields an empty list, while an empty table name yields null, and callers have to tell the
    // two apart.
    CStringArray* none = doc.GetRelationKeyFields(G("发票"), G("客户"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetSize(), 0);
    EXPECT_EQ(doc.GetRelationKeyFields(CString(), G("客户")), nullptr);

    // With two relations between the same tables the name lookup answers with the later one,
    // 客户订单二, although the key list above came from the earlier one.
    EXPECT_EQ(U(doc.FindRelationName(G("客户"), G("订单"))), "客户订单二");
    EXPECT_EQ(U(doc.FindRelationName(G("发票"), G("订单"))), "");
    CStringArray mains;
    // The result 1 is not the number of entries: two relations lead to 订单, so 客户 is added twice,
    // once for each.
    EXPECT_EQ(doc.ListRelationsOfTable(mains, G("订单")), 1);
    EXPECT_EQ(Utf8(mains), (std::vector<std::string>{"客户", "客户"}));
    CStringArray pairs;
    doc.GetRelationDefs(pairs);
    // A pair is ordered from main table to foreign table, so the reversed pair is not found.
    EXPECT_TRUE(HasTablePair(pairs, G("订单"), G("发票")));
    EXPECT_FALSE(HasTablePair(pairs, G("发票"), G("订单")));
}

// Each side of a join names its own key field; the table listed first is on
// the left even when the relation is defined the other way.
TEST(Relations, JoinsUseTheKeyNameOfEachSide)
{
    CZarnDoc doc;
    SampleRelations(doc);
    CStringArray tables;
    for (const char* t : {"发票", "客户", "订单"})
        tables.Add(G(t));
    // The pairs follow the order of the table list: 发票 with 客户 has no relation, 发票 with 订单 gives
    // both keys of 订单发票 with the sides swapped, and 客户 with 订单 gives a term for each of its two
    // relations.
    EXPECT_EQ(U(doc.BuildJoinWhere(tables)),
              "[发票].[订单号] = [订单].[单号] AND [发票].[年度] = [订单].[年份] AND "
              "[客户].[编号] = [订单].[编号] AND [客户].[编号] = [订单].[客户编号]");
    CStringArray one;
    one.Add(G("客户"));
    EXPECT_EQ(U(doc.BuildJoinWhere(one)), "");
    CZarnDoc empty;
    // Without relations in the document the tables are known by name alone, which makes no
    // condition and is no error.
    EXPECT_EQ(U(empty.BuildJoinWhere(tables)), "");
    CStringArray triples;
    EXPECT_EQ(empty.GetRelationTriples(triples), 0);
}

// A tip leads from a field of the foreign table back to the main tables that share it. The last
// argument of each definition decides the group: false puts r1 and r3 ahead of r2.
TEST(Relations, RecordTipsPutOneToOneRelationsFirstLatestFirst)
{
    CZarnDoc doc;
    SetRelations(doc, {
                          {"r1", "甲", "代号", "明细", "码", false},
                          {"r2", "乙", "号", "明细", "码", true},
                          {"r3", "丙", "编码;序号", "明细", "别的;码", false},
                          {"r4", "丁", "码", "别表", "码", false},
                      });
    CStringArray tables, fields;
    doc.GetRecordTipRelations(G("明细"), G("码"), tables, fields);
    // r3 was defined after r1 and so comes before it. r4 is left out because its foreign table is
    // 别表, not 明细.
    EXPECT_EQ(Utf8(tables), (std::vector<std::string>{"丙", "甲", "乙"}));
    // The main key stands at the same place in its list as the foreign key: 码 is second in "别的;码",
    // so r3 gives 序号 and not 编码.
    EXPECT_EQ(Utf8(fields), (std::vector<std::string>{"序号", "代号", "号"}));
}

// With an external connection the information comes from the design.
TEST(Relations, InfoFromTheDesignWhileConnectedElsewhere)
{
    CZarnDoc doc;
    SampleRelations(doc);
    doc.SetDatabaseLocation("ODBC;DSN=elsewhere");
    CDaoRelationInfo info;
    // No database is opened here, so the answer can be built from the design's relations alone.
    doc.GetRelationInfoByName(G("订单发票"), info, AFX_DAO_SECONDARY_INFO);
    EXPECT_EQ(U(info.m_strTable), "订单");
    EXPECT_EQ(U(info.m_strForeignTable), "发票");
    ASSERT_EQ(info.m_nFields, 2);
    EXPECT_EQ(U(info.m_pFieldInfos[1].m_strName), "年份");
    EXPECT_EQ(U(info.m_pFieldInfos[1].m_strForeignName), "年度");
    CDaoRelationInfo primary;
    doc.GetRelationInfoByName(G("订单发票"), primary, AFX_DAO_PRIMARY_INFO);
    // The key pairs belong to the secondary information, so asking for the primary part leaves the
    // field count at 0.
    EXPECT_EQ(primary.m_nFields, 0);
    CDaoRelationInfo missing;
    // A name missing from the design leaves the information empty without an exception, unlike the
    // lookup in an open database tested below.
    doc.GetRelationInfoByName(G("无此关系"), missing, AFX_DAO_SECONDARY_INFO);
    EXPECT_TRUE(missing.m_strName.IsEmpty());
}

class RelationInfoFromDatabase : public ProjectDatabaseTest {};

TEST_F(RelationInfoFromDatabase, ByNameOrTheDatabasesError)
{
    OpenDatabase([](CDaoDatabase& db) {
        MakeTable(db, "客户", {{"编号", dbText}});
        MakeTable(db, "订单", {{"客户编号", dbText}});
        // The relation is made in the database and not entered in the design, so the foreign key
        // 客户编号 read back below comes from the database.
        db.CreateRelation(G("客户订单"), G("客户"), G("订单"), 0, G("编号"), G("客户编号"));
    });
    CDaoRelationInfo info;
    doc.GetRelationInfoByName(G("客户订单"), info, AFX_DAO_SECONDARY_INFO);
    EXPECT_EQ(U(info.m_strForeignTable), "订单");
    ASSERT_EQ(info.m_nFields, 1);
    EXPECT_EQ(U(info.m_pFieldInfos[0].m_strForeignName), "客户编号");
    bool thrown = false;
    try {
        doc.GetRelationInfoByName(G("无此关系"), info, AFX_DAO_SECONDARY_INFO);
    } catch (CDaoException* e) {
        thrown = true;
        // DAO exceptions are thrown as pointers, and the catcher has to release them with Delete.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}
