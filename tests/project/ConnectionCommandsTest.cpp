// The document's connection and index commands: when the index command may
// run, the longest connect string the project file holds, and the dialogs
// the two commands show.
#include "db/ODBCPreConnect.h"
#include "db/ProjectDatabase.h"
#include "db/UserInfo.h"
#include "project/DatabaseCommandDialogs.h"
#include "project/ZarnDoc.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/CmdUI.h"
#include "res/ResourceIds.h"
#include "tests/HookInstalled.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/db/DbTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Sends the connection and index commands to a document and checks when they act, what they pass
// to their dialogs and what they take back. Each test has its own folder with a real database
// file, a new document and a recorder for message boxes. Dialogs are replaced by functions
// installed through HookInstalled, which note or change the values they are given. SetUp only
// creates the file, so a test that needs the index command to act must call OpenOwnDatabase first.
class ConnectionCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = CString::FromQString(m_dir.filePath("shop.mdb"));
        CreateItemsDatabase(m_path);
    }

    // The command as a menu choice reaches the document.
    void Choose(UINT command)
    {
        CCmdTarget& target = m_doc;
        // Null for the last two arguments means the handler is run, not just looked up. TRUE says
        // that a handler took the command, not that it had any effect.
        EXPECT_TRUE(target.OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)) << command;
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
        // The database is opened before the document gets it. SetDatabase hands back the pointer
        // it replaces, which is deleted here; deleting null does nothing.
        delete m_doc.SetDatabase(database);
    }

    // Members are destroyed in reverse order, so the folder must stay declared before the
    // document, which may still hold the file open.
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
    // The test does not close the database itself; moving the project to an ODBC connect string is
    // enough to disable the command.
    m_doc.SetDatabaseLocation("ODBC;;;;DSN=remote", m_doc.GetConnectSecondText());
    EXPECT_FALSE(IndexCommandEnabled()) << "an ODBC project";
}

// 索引 shows the installed dialog on the own database, with the user's rights.
TEST_F(ConnectionCommandsTest, TheIndexCommandShowsTheDialogOnTheOwnDatabase)
{
    // Declared before the hook, whose function refers to it, so that it outlives the hook.
    std::vector<CDaoDatabase*> shown;
    const HookInstalled<IndexDialog> dialog(&SetIndexDialog, [&](CDaoDatabase& database, const TableRight& rightOf) {
        shown.push_back(&database);
        EXPECT_EQ(rightOf(G("无此表")), WORD(CUserInfo::RIGHT_READ_WRITE)) << "a table the project does not list";
    });
    // The command is still routed with no database open, but it returns without calling the
    // dialog.
    Choose(Cmd::kEditIndexes);
    EXPECT_TRUE(shown.empty()) << "no database open";
    OpenOwnDatabase();
    Choose(Cmd::kEditIndexes);
    ASSERT_EQ(shown.size(), 1u);
    // Addresses are compared: the dialog must get the document's own database object, not a second
    // one opened on the same file.
    EXPECT_EQ(shown[0], &m_doc.GetDatabase()->GetDaoDatabase());
}

// 设置连接 starts the installed dialog from the project's connection and
// takes what it gives back; a cancelled dialog changes nothing.
TEST_F(ConnectionCommandsTest, TheConnectionCommandTakesWhatTheDialogGivesBack)
{
    m_doc.SetDatabaseConnect(m_path, "old");
    // Setting the connection marks the document as modified, so the flag is cleared to let the
    // check below show only the dialog's effect.
    m_doc.SetModifiedFlag(FALSE);
    struct Case {
        BOOL ok;
        const char* second;
    };
    // The cancelled case must run first. It leaves "old" in place, which the second round expects
    // to see when its dialog starts.
    for (const Case c : {Case{FALSE, "old"}, Case{TRUE, "new"}}) {
        int seen = 0;
        const HookInstalled<ConnectionDialog> dialog(&SetConnectionDialog,
                                                     [&](CString& connect, CString& second, BOOL odbc) {
                                                         ++seen;
                                                         EXPECT_EQ(U(connect), U(m_path));
                                                         EXPECT_EQ(U(second), "old");
                                                         EXPECT_FALSE(odbc);
                                                         // The text is changed even when the dialog is
                                                         // cancelled, which shows that the document ignores
                                                         // the edited text unless the result is TRUE.
                                                         second = "new";
                                                         return c.ok;
                                                     });
        Choose(Cmd::kSetConnection);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(U(m_doc.GetDatabaseConnect()), U(m_path));
        EXPECT_EQ(U(m_doc.GetConnectSecondText()), c.second) << c.ok;
        EXPECT_EQ(m_doc.IsModified(), c.ok);
    }
}

TEST_F(ConnectionCommandsTest, AConnectStringTheProjectFileCannotHoldIsRefused)
{
    // Pads the path to 299 characters, the longest text accepted: a path of 40 gets 259 times "x".
    // One more character makes 300 and is refused.
    const CString fits = m_path + CString('x', 299 - m_path.GetLength());
    m_doc.SetDatabaseConnect(fits, "pw");
    // The padded path names no existing file, yet the document stores it: the length decides here,
    // not whether a connection succeeds.
    EXPECT_EQ(m_doc.GetDatabaseConnect(), fits);
    EXPECT_EQ(m_doc.GetConnectSecondText(), CString("pw"));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(m_doc.CanUndoDesign()) << "the change can be undone";

    // Drops any boxes from the first call, so that box 0 below belongs to the refusal.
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
