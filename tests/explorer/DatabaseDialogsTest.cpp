// The create-database, report and compaction dialogs offscreen, and
// compaction on real SQLite files.
#include "calc/MsgBatch.h"
#include "project/ProjectDesignReader.h"
#include "project/ZarnDoc.h"
#include "explorer/CompactDatabaseFile.h"
#include "explorer/CreateDatabaseWithDialog.h"
#include "explorer/DlgCompactDb.h"
#include "explorer/DlgCreateDb.h"
#include "explorer/DlgCreateDbReport.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/calc/MessageRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Finds a control by the number kept in its "ctrlId" property. The first widget with that number
// decides: if it is not a T the result is null, as it is when no widget has the number. The
// callers use the result unchecked, so number and type must fit the dialog.
template <class T> T* Ctrl(CDialog& dlg, int id)
{
    for (QWidget* w : dlg.GetWidget()->findChildren<QWidget*>()) {
        if (w->property("ctrlId").toInt() == id)
            return qobject_cast<T*>(w);
    }
    return nullptr;
}

// The same search for a dialog known only as a QWidget, as the modal ones below are. The type is
// filtered first, so a widget of another type with the same number is passed over.
template <class T> T* ChildById(QWidget* dialog, int id)
{
    for (T* w : dialog->findChildren<T*>()) {
        if (w->property("ctrlId").toInt() == id)
            return w;
    }
    return nullptr;
}

bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

} // namespace

TEST(DatabaseDialogs, CreateAsksForBothNameAndPasswordOrNeither)
{
    // Collects the message boxes raised while it lives, so that the test can count them and read
    // their text.
    MessageRecorder recorder;
    CDlgCreateDb dlg;
    ASSERT_TRUE(dlg.Create(CDlgCreateDb::IDD));
    EXPECT_FALSE(Enabled(dlg, IDOK)) << "no path yet";
    EXPECT_FALSE(Enabled(dlg, 1316));
    EXPECT_FALSE(Enabled(dlg, 1318));
    Ctrl<QLineEdit>(dlg, 1191)->setText("/p/sales.ddp");
    EXPECT_TRUE(Enabled(dlg, IDOK));

    // The fields form a chain: a user name enables the password, and a password enables its
    // confirmation. OK depends on the path alone; whether the other fields agree is checked when
    // it is pressed.
    Ctrl<QLineEdit>(dlg, 1317)->setText("admin");
    EXPECT_TRUE(Enabled(dlg, 1316));
    dlg.OnOK();
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes.back().text), "用户名和口令必须同时为空或同时非空。");
    EXPECT_TRUE(dlg.GetWidget()->isVisible()) << "the dialog stays open";

    Ctrl<QLineEdit>(dlg, 1316)->setText("Secret");
    EXPECT_TRUE(Enabled(dlg, 1318));
    // The confirmation differs from the password only in the case of its first letter, and that is
    // enough to be refused.
    Ctrl<QLineEdit>(dlg, 1318)->setText("secret");
    dlg.OnOK();
    EXPECT_EQ(U(recorder.boxes.back().text), "请确认口令。") << "letter case counts";

    // Clearing the name clears and disables the password and, through it, the confirmation.
    Ctrl<QLineEdit>(dlg, 1317)->setText("");
    EXPECT_FALSE(Enabled(dlg, 1316));
    EXPECT_FALSE(Enabled(dlg, 1318));
    EXPECT_TRUE(Ctrl<QLineEdit>(dlg, 1316)->text().isEmpty());
    EXPECT_TRUE(Ctrl<QLineEdit>(dlg, 1318)->text().isEmpty());
    // Drops the two earlier refusals, so an empty list afterwards means that this OnOK raised
    // nothing.
    recorder.boxes.clear();
    dlg.OnOK();
    EXPECT_TRUE(recorder.boxes.empty()) << "neither name nor password is accepted";
    EXPECT_EQ(U(dlg.m_strProjectPath), "/p/sales.ddp");
    dlg.DestroyWindow();
}

TEST(DatabaseDialogs, TheReportShowsTheFailureHeadingUnlessOnlyWarned)
{
    // Both rounds use the same reason text; the flag changes the heading and leaves the reasons as
    // they are.
    for (BOOL warningsOnly : {FALSE, TRUE}) {
        CDlgCreateDbReport dlg(G("1) 本数据库项目无数据表；\r\n"), warningsOnly);
        ASSERT_TRUE(dlg.Create(CDlgCreateDbReport::IDD));
        EXPECT_EQ(Ctrl<QLabel>(dlg, 1315)->text().toStdString(),
                  warningsOnly ? "数据库创建成功，但有如下警告:" : "数据库创建失败，是由于以下原因:");
        // The text goes in with \r\n and is read back with \n, because the text edit keeps lines
        // as blocks and joins them with a single newline.
        EXPECT_EQ(Ctrl<QPlainTextEdit>(dlg, 1210)->toPlainText().toStdString(), "1) 本数据库项目无数据表；\n");
        dlg.DestroyWindow();
    }
    CDlgCompactDb compact;
    ASSERT_TRUE(compact.Create(CDlgCompactDb::IDD));
    EXPECT_FALSE(Enabled(compact, IDOK));
    Ctrl<QLineEdit>(compact, 1324)->setText("/d/sales.mdb");
    EXPECT_TRUE(Enabled(compact, IDOK));
    compact.DestroyWindow();
}

// Works on real files in a temporary directory that goes with the fixture. Databases are made,
// closed and opened again by path, so each check sees what is on disk.
class CompactionTest : public ::testing::Test {
protected:
    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }
    bool Exists(const char* name) const { return QFile::exists(m_dir.filePath(QString::fromUtf8(name))); }

    // Makes sales.mdb with rows 0 to 49 and deletes those from 20 up, which leaves 20 rows and the
    // room of 30 deleted ones for compaction to work on.
    void MakeDatabase(const char* password)
    {
        CDaoDatabase db;
        db.Create(PathOf("sales.mdb"));
        CDaoTableDef table(&db);
        table.Create("t");
        table.CreateField("n", dbLong, 4);
        table.Append();
        for (int i = 0; i < 50; ++i)
            db.Execute(CString("INSERT INTO t VALUES (") + CString(std::to_string(i).c_str()) + ")");
        db.Execute("DELETE FROM t WHERE n >= 20");
        db.Close();
        // The database is closed first and then opened exclusively, because a database password
        // can only be changed by a sole user. The old password is empty, as the file is new.
        if (*password) {
            CDaoDatabase exclusive;
            exclusive.Open(PathOf("sales.mdb"), TRUE);
            exclusive.NewPassword("", password);
        }
    }

    // Counts the rows through a fresh connection that gives the password. Called after a
    // compaction, it therefore also shows that the database still opens with the same password.
    long Rows(const char* password)
    {
        CDaoDatabase db;
        db.Open(PathOf("sales.mdb"), FALSE, FALSE, CString(";pwd=") + password);
        CDaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, "SELECT COUNT(*) FROM t");
        return rs.GetFieldValue(0).lVal;
    }

    QTemporaryDir m_dir;
    MessageRecorder m_recorder;
};

TEST_F(CompactionTest, CompactingKeepsEveryRowAndTheOldFileAsBackup)
{
    MakeDatabase("pw");
    // Plants a 12-byte file under the backup's name. The check for more than 100 bytes further
    // down can only pass if this file was replaced.
    QFile old(PathOf("sales.bak").ToQString());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older backup");
    old.close();

    CMsgBatch batch;
    ASSERT_TRUE(CompactDatabaseFile(PathOf("sales"), "pw")) << "a path without extension means the .mdb";
    EXPECT_EQ(Rows("pw"), 20);
    // The compacted copy has taken the database's name, so nothing is left under its working name.
    EXPECT_FALSE(Exists("sales0.cmp"));
    EXPECT_GT(QFile(PathOf("sales.bak").ToQString()).size(), 100) << "the uncompacted file replaced the older backup";

    // With sales0.cmp occupied, the next free number is used for the working copy, here
    // sales1.cmp. The file stays in place for the failing compaction below.
    QFile taken(PathOf("sales0.cmp").ToQString());
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    EXPECT_EQ(U(CompactedCopyPath(PathOf("sales.mdb"))), U(PathOf("sales1.cmp")));

    // A wrong password makes the compaction return false and leaves one database error in the
    // batch; the rows are then read with the right one.
    EXPECT_FALSE(CompactDatabaseFile(PathOf("sales.mdb"), "wrong"));
    EXPECT_EQ(CMsgBatch::GetDaoErrorCount(), 1);
    EXPECT_EQ(Rows("pw"), 20) << "a failed compaction changes nothing";
    CMsgBatch::Clear();
}

TEST_F(CompactionTest, ACopyThatCannotTakeTheNameLeavesTheDatabaseUnderItsOwn)
{
    MakeDatabase("");
    CMsgBatch batch;
    // gone0.cmp was never made, so the copy cannot be renamed to sales.mdb. Afterwards the
    // database has to be readable under its own name and no sales.bak may remain, whatever had
    // been renamed before the failure.
    EXPECT_FALSE(ReplaceWithCompacted(PathOf("sales.mdb"), PathOf("gone0.cmp"), PathOf("sales.bak")));
    EXPECT_FALSE(CMsgBatch::IsEmpty()) << "the rename's failure is reported";
    EXPECT_EQ(Rows(""), 20);
    EXPECT_FALSE(Exists("sales.bak"));
    CMsgBatch::Clear();
}

TEST(DatabaseDialogs, TheCreateCommandReportsEveryReasonNumbered)
{
    MessageRecorder recorder;
    InstallProjectDesignReader();
    QTemporaryDir dir;
    const CString path = CString::FromQString(dir.filePath("empty.ddp"));
    {
        // The document ends with this block, so the command can learn of the two tables only from
        // the project file. Both are added without any content, which is what the report must
        // complain about, once for each.
        CZarnDoc doc;
        doc.GetTables().Add(G("甲"), nullptr, 0, 0, CString(), CString(), 0);
        doc.GetTables().Add(G("乙"), nullptr, 0, 0, CString(), CString(), 0);
        ASSERT_TRUE(doc.WriteProjectFile(path));
    }
    // Each modal dialog is answered as a user would: the path typed and OK
    // pressed, then the report read and closed.
    std::string heading, report;
    // The command blocks in the event loops of its modal dialogs, and those loops still deliver
    // timer ticks. Each tick looks at the dialog now on top and answers it by its title; a dialog
    // with another title would stay unanswered and the call would not return.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // A tick can fall before the first dialog or between the two.
        if (!dialog)
            return;
        if (dialog->windowTitle() == QString::fromUtf8("创建数据库")) {
            // The path has to be set before the click, since OK stays disabled without one and a
            // click on a disabled button does nothing.
            ChildById<QLineEdit>(dialog, 1191)->setText(path.ToQString());
            ChildById<QAbstractButton>(dialog, 1)->click();
        } else if (dialog->windowTitle() == QString::fromUtf8("数据库创建报告")) {
            // Both texts are copied out before the click that closes the report.
            heading = ChildById<QLabel>(dialog, 1315)->text().toStdString();
            report = ChildById<QPlainTextEdit>(dialog, 1210)->toPlainText().toStdString();
            ChildById<QAbstractButton>(dialog, 1)->click();
        }
    });
    user.start(10);
    EXPECT_FALSE(CreateDatabaseWithDialog(CString()));
    user.stop();
    EXPECT_EQ(heading, "数据库创建失败，是由于以下原因:");
    EXPECT_EQ(report, "1) 数据表\"甲\"中无内容；\n2) 数据表\"乙\"中无内容；\n");
    // The reasons reach the user through the report alone, with no message box besides.
    EXPECT_TRUE(recorder.boxes.empty());
}
