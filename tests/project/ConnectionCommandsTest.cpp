// The document's connection and index commands: when the index command may
// run, the longest connect string the project file holds, and the index
// dialog on the project's own database.
#include "db/DlgIndexEdit.h"
#include "db/ODBCPreConnect.h"
#include "db/ProjectDatabase.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/CmdUI.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/db/DbTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ConnectionCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = CString::FromQString(m_dir.filePath("shop.mdb"));
        CDaoDatabase db;
        db.Create(m_path);
        CDaoTableDef items(&db);
        items.Create(G("货品"));
        items.CreateField("ID", dbLong, 4);
        items.CreateField(G("名称"), dbText, 20);
        AddPrimaryKey(items, "ID");
        items.Append();
        db.Close();
    }

    BOOL IndexCommandEnabled()
    {
        CTestCmdUI state;
        m_doc.OnUpdateEditIndexes(&state);
        return state.m_bEnabled;
    }

    void OpenOwnDatabase()
    {
        auto* database = new CProjectDatabase(&m_doc);
        database->OpenWithPassword(m_path, CString(), CString(), FALSE, FALSE);
        delete m_doc.SetDatabase(database);
    }

    QTemporaryDir m_dir;
    CString m_path;
    CZarnDoc m_doc;
    MessageRecorder m_recorder;
};

} // namespace

TEST_F(ConnectionCommandsTest, IndexesAreEditedOnlyInTheProjectsOwnOpenDatabase)
{
    EXPECT_FALSE(IndexCommandEnabled()) << "no database open";
    OpenOwnDatabase();
    EXPECT_TRUE(IndexCommandEnabled());
    m_doc.SetDatabaseLocation("ODBC;;;;DSN=remote", m_doc.GetConnectSecondText());
    EXPECT_FALSE(IndexCommandEnabled()) << "an ODBC project";
}

TEST_F(ConnectionCommandsTest, TheIndexDialogAddsAndDeletesButKeepsThePrimaryIndex)
{
    OpenOwnDatabase();
    CDaoDatabase& db = m_doc.GetDatabase()->GetDaoDatabase();
    CDlgIndexEdit dlg(db);
    ASSERT_TRUE(dlg.Create(CDlgIndexEdit::IDD));
    EXPECT_EQ(U(dlg.GetTable()), "货品");
    ASSERT_TRUE(dlg.AddIndex(G("名称索引"), G("名称"), TRUE));
    EXPECT_FALSE(dlg.DeleteIndex("PrimaryKey"));
    ASSERT_EQ(m_recorder.boxes.size(), 1u);
    EXPECT_EQ(U(m_recorder.boxes[0].text), "主索引不能删除。");
    {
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
            e->Delete();
            throw 1;
        }
    });
    EXPECT_TRUE(dlg.DeleteIndex(G("名称索引")));
    CDaoTableDef def(&db);
    def.Open(G("货品"));
    EXPECT_EQ(def.GetIndexCount(), 1);
    dlg.DestroyWindow();
}

TEST_F(ConnectionCommandsTest, AConnectStringTheProjectFileCannotHoldIsRefused)
{
    const CString fits = m_path + CString('x', 299 - m_path.GetLength());
    m_doc.SetDatabaseConnect(fits, "pw");
    EXPECT_EQ(m_doc.GetDatabaseConnect(), fits);
    EXPECT_EQ(m_doc.GetConnectSecondText(), CString("pw"));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.CanUndoDesign()) << "the change can be undone";

    m_recorder.boxes.clear();
    m_doc.SetDatabaseConnect(fits + "y", "other");
    EXPECT_EQ(m_doc.GetDatabaseConnect(), fits);
    ASSERT_FALSE(m_recorder.boxes.empty());
    EXPECT_EQ(U(m_recorder.boxes[0].text), "连接字串太长！");

    // A real file connects and shows its tables.
    m_doc.SetDatabaseConnect(m_path, "");
    EXPECT_TRUE(m_doc.GetPreConnect().IsConnected());
    EXPECT_EQ(m_doc.GetPreConnect().m_astrTableNames.GetSize(), 1);
}
