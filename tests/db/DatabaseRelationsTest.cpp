// Relations and input-abbreviation indexes made on a real SQLite database.
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/calc/MessageRecorder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// GoogleTest makes a new fixture for each test, so each starts with its own folder and two empty
// tables of the same shape. m_dir is declared before m_db and so outlives it: the database object
// is gone before the folder is removed.
class DatabaseRelationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_db.Create(CString::FromQString(m_dir.filePath("r.mdb")));
        for (const char* name : {"主", "从"}) {
            CDaoTableDef table(&m_db);
            table.Create(G(name));
            table.CreateField(G("号"), dbLong, 4);
            table.CreateField(G("名"), dbText, 10);
            table.Append();
        }
    }

    static CStringArray Row(std::initializer_list<const char*> cells)
    {
        CStringArray row;
        for (const char* c : cells)
            row.Add(G(c));
        return row;
    }

    // Opens the definition afresh on each call, so indexes made since the last call are in the
    // list.
    std::vector<std::string> IndexesOf(const char* table)
    {
        CDaoTableDef def(&m_db);
        def.Open(G(table));
        std::vector<std::string> names;
        for (int i = 0; i < def.GetIndexCount(); ++i) {
            CDaoIndexInfo index;
            def.GetIndexInfo(i, index, AFX_DAO_ALL_INFO);
            names.push_back(U(index.m_strName));
        }
        return names;
    }

    QTemporaryDir m_dir;
    MessageRecorder m_recorder;
    CDaoDatabase m_db;
    CProjectDatabase m_database;
};

} // namespace

TEST_F(DatabaseRelationsTest, KindAndCascadesBecomeAttributesAndBadRowsAreRefused)
{
    CMsgBatch batch;
    struct Case {
        std::initializer_list<const char*> row;
        bool made;
        LONG attributes;
        const char* text;
    };
    // A row gives the name, primary table and fields, foreign table and fields, the kind, and two
    // yes-or-no answers. 一对多 adds no attribute, an empty kind gives dbRelationUnique, and two 是
    // give both cascades. 丙 pairs two primary fields with one foreign field, and 丁 has no foreign
    // table.
    const Case cases[] = {
        {{"甲", "主", "号", "从", "号", "一对多", "是", "是"}, true, dbRelationDeleteCascade | dbRelationUpdateCascade, ""},
        {{"乙", "主", "名", "从", "名", "", "否", "否"}, true, dbRelationUnique, ""},
        {{"丙", "主", "号;名", "从", "号", "一对多", "否", "否"}, false, 0, "关系定义“丙”中的主键标与外键标不匹配。"},
        {{"丁", "主", "号", "", "号", "一对多", "否", "否"}, false, 0, "名为\"丁\"的关系定义不完整。"},
    };
    for (const Case& c : cases) {
        // The texts are static, so one row's message would otherwise be read as the next row's.
        CMsgBatch::Clear();
        const CStringArray row = Row(c.row);
        EXPECT_EQ(m_database.CreateRelation(m_db, row) != FALSE, c.made) << U(row[0]);
        const CStringArray& texts = CMsgBatch::GetTexts();
        EXPECT_EQ(texts.GetSize() ? U(texts[0]) : std::string(), c.text);
        if (!c.made)
            continue;
        CDaoRelationInfo info;
        m_db.GetRelationInfo(row[0], info, AFX_DAO_ALL_INFO);
        EXPECT_EQ(info.m_lAttributes, c.attributes) << U(row[0]);
    }
    EXPECT_EQ(m_db.GetRelationCount(), 2) << "refused rows make nothing";
    EXPECT_TRUE(IndexesOf("从").empty()) << "the index kept for the foreign fields is not listed";
    CMsgBatch::Clear();
}

TEST_F(DatabaseRelationsTest, AFieldGetsOneAbbreviationIndexAtMost)
{
    // Flat groups of three: table, field, abbreviation text. Four groups make 12 entries; the call
    // takes the group with the empty text out of this same array, leaving 9. The repeated group
    // makes no second index, and the table that does not exist causes no failure.
    CStringArray triples;
    for (const char* t : {"主", "名", "简", "主", "名", "简", "从", "名", "", "无此表", "名", "简"})
        triples.Add(G(t));
    ASSERT_TRUE(m_database.CreateDictionaryIndexes(m_db, triples));
    EXPECT_EQ(triples.GetSize(), 9) << "the triple with an empty text is dropped";
    EXPECT_EQ(IndexesOf("主"), (std::vector<std::string>{"ZarnDBIndexSimput_名"}));
    EXPECT_TRUE(IndexesOf("从").empty());
    // A field that already leads an index gets none besides.
    ASSERT_TRUE(m_database.CreateDictionaryIndexes(m_db, triples));
    EXPECT_EQ(IndexesOf("主").size(), 1u);
}
