// The index dialog on a database file of one keyed table.
#include "dialogs/DlgIndexEdit.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/db/DbTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests adding and deleting indexes through the dialog on a real database file made anew for each
// test. The file is created before it is opened, and the directory is declared before the
// database, so it outlives it. Refusals are read from the recorded message boxes.
class IndexDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const CString path = CString::FromQString(m_dir.filePath("shop.mdb"));
        CreateItemsDatabase(path);
        m_db.Open(path);
    }

    QTemporaryDir m_dir;
    CDaoDatabase m_db;
    MessageRecorder m_recorder;
};

} // namespace

TEST_F(IndexDialogTest, TheIndexDialogAddsAndDeletesButKeepsThePrimaryIndex)
{
    CDaoDatabase& db = m_db;
    CDlgIndexEdit dlg(db);
    ASSERT_TRUE(dlg.Create(CDlgIndexEdit::IDD));
    EXPECT_EQ(U(dlg.GetTable()), "货品");
    ASSERT_TRUE(dlg.AddIndex(G("名称索引"), G("名称"), TRUE));
    EXPECT_FALSE(dlg.DeleteIndex("PrimaryKey"));
    ASSERT_EQ(m_recorder.boxes.size(), 1u);
    EXPECT_EQ(U(m_recorder.boxes[0].text), "主索引不能删除。");
    {
        // The scope ends this table definition before the table is written to and its index is
        // deleted.
        CDaoTableDef def(&db);
        def.Open(G("货品"));
        EXPECT_EQ(def.GetIndexCount(), 2);
    }
    // A second unique index refuses rows that repeat a name.
    db.Execute(G("INSERT INTO 货品 (ID, 名称) VALUES (1, '笔')"));
    EXPECT_ANY_THROW({
        try {
            db.Execute(G("INSERT INTO 货品 (ID, 名称) VALUES (2, '笔')"));
        } catch (CException* e) {
            // The database throws its exceptions by pointer, so the catcher has to free them with
            // Delete. The plain int thrown next is just what EXPECT_ANY_THROW needs to see.
            e->Delete();
            throw 1;
        }
    });
    EXPECT_TRUE(dlg.DeleteIndex(G("名称索引")));
    // Opened anew after the deletion, so the count comes from the database and not from an earlier
    // definition.
    CDaoTableDef def(&db);
    def.Open(G("货品"));
    EXPECT_EQ(def.GetIndexCount(), 1);
    dlg.DestroyWindow();
}
