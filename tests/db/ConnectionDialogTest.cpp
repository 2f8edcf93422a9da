// The connection dialog against data sources of a private driver manager
// setup: which driver a source shows, the connect strings it writes and
// reads back, and the refusal of a database file's driver through ODBC.
#include "db/DlgSetOdbcConnectStr.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using D = CDlgSetOdbcConnectStr;

// Adds our own user and system sources to the test service's lists while it
// lives. The driver manager keeps the lists' paths from its first use, so the
// files it was started with are extended, and put back afterwards. Test
// processes running side by side take turns, or one would extend the lists
// another already extended.
class PrivateSources {
public:
    // Either variable unset, or a lock not obtained, ends the constructor with m_ready still
    // false. Nothing has been changed by then, so m_kept is empty and the destructor restores
    // nothing.
    PrivateSources()
    {
        const char* user = std::getenv("ODBCINI");
        const char* system = std::getenv("ODBCSYSINI");
        if (!user || !system)
            return;
        m_lock = std::make_unique<QLockFile>(QString::fromLocal8Bit(system) + "/sources.lock");
        // Zero turns off expiry by age. With Qt's default of 30 seconds a waiting process could
        // take the lock from a slow test that still holds it.
        m_lock->setStaleLockTime(0);
        if (!m_lock->lock())
            return;
        m_ready = true;
        // The name both stands in the two lists with different drivers, PgSystemDriver here and
        // PgUserDriver in the user list, so the driver shown tells which list won.
        Extend(QString::fromLocal8Bit(system) + "/odbc.ini",
               "\n[both]\nDriver=PgSystemDriver\n[access]\nDriver=MDBTools Access Driver\n"
               "[plain]\nDriver=PgSystemDriver\n");
        Extend(QString::fromLocal8Bit(user), "\n[both]\nDriver=PgUserDriver\n[mine]\nDriver=SQLite3\n");
    }
    // The test service's private lists are there to extend.
    bool Ready() const { return m_ready; }
    // The body runs before the members are destroyed, so the old contents are back on disk before
    // m_lock gives up the lock and another process extends the lists.
    ~PrivateSources()
    {
        for (const auto& [path, old] : m_kept) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(old);
        }
    }

private:
    // Keeps the old bytes first and then writes them back with the text added. The text starts
    // with a newline, so its first section name cannot join a last line that has no line end.
    void Extend(const QString& path, const char* text)
    {
        QFile f(path);
        QByteArray old;
        if (f.open(QIODevice::ReadOnly))
            old = f.readAll();
        // QFile refuses to open a file that is already open, so the reading must end before the
        // writing begins.
        f.close();
        m_kept.emplace_back(path, old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(old + text);
    }
    std::unique_ptr<QLockFile> m_lock;
    bool m_ready = false;
    std::vector<std::pair<QString, QByteArray>> m_kept;
};

QLineEdit* Edit(CDialog& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->GetWidget()); }
QComboBox* Combo(CDialog& dlg) { return qobject_cast<QComboBox*>(dlg.GetDlgItem(D::IDC_DATA_SOURCE)->GetWidget()); }
bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// Picks a source as a person would. setCurrentIndex emits no activated signal, which Qt keeps for
// a choice made by hand, so it is emitted here. A source that is not listed ends this function
// with a failure, while the calling test goes on.
void Choose(CDialog& dlg, const char* source)
{
    QComboBox* combo = Combo(dlg);
    const int at = combo->findText(source);
    ASSERT_GE(at, 0) << source;
    combo->setCurrentIndex(at);
    emit combo->activated(at);
}

} // namespace

TEST(ConnectionDialog, SourcesListedOnceAndAUserSourceShowsItsOwnDriver)
{
    // Made before the dialog, so the lists already hold the added sources when it fills its box.
    PrivateSources sources;
    if (!sources.Ready())
        GTEST_SKIP() << "the test service's data source lists are not set";
    D dlg;
    ASSERT_TRUE(dlg.Create(D::IDD));
    QComboBox* combo = Combo(dlg);
    EXPECT_EQ(combo->findText("both"), combo->findText("both", Qt::MatchExactly));
    int both = 0;
    for (int i = 0; i < combo->count(); ++i)
        both += combo->itemText(i) == "both";
    EXPECT_EQ(both, 1) << "a name in both lists is offered once";
    EXPECT_GE(combo->findText("mine"), 0);

    Choose(dlg, "both");
    EXPECT_EQ(Edit(dlg, D::IDC_DRIVER)->text(), QString("PgUserDriver"));
    Choose(dlg, "plain");
    EXPECT_EQ(Edit(dlg, D::IDC_DRIVER)->text(), QString("PgSystemDriver"));
    // Text set this way emits no activated signal either, so the dialog has to follow the text
    // itself to clear the driver left from plain.
    combo->setEditText("nowhere");
    EXPECT_TRUE(Edit(dlg, D::IDC_DRIVER)->text().isEmpty());
    dlg.DestroyWindow();
}

TEST(ConnectionDialog, TheDriverOfADatabaseFileIsRefusedThroughOdbc)
{
    PrivateSources sources;
    if (!sources.Ready())
        GTEST_SKIP() << "the test service's data source lists are not set";
    MessageRecorder recorder;
    bool stayedOpen = false;
    ModalAnswers person([&](QDialog* dialog) {
        QComboBox* combo = ChildById<QComboBox>(dialog, D::IDC_DATA_SOURCE);
        const int at = combo->findText("access");
        combo->setCurrentIndex(at);
        emit combo->activated(at);
        ChildById<QAbstractButton>(dialog, IDOK)->click();
        // Read between OK and Cancel: a dialog that had accepted the source would already be
        // hidden here, and DoModal would not give IDCANCEL.
        stayedOpen = dialog->isVisible();
        ChildById<QAbstractButton>(dialog, IDCANCEL)->click();
    });
    D dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "不能通过ODBC连接Access数据库。你应当通过“Access数据库”选项来连接。");
}

TEST(ConnectionDialog, ConnectStringsWrittenAreReadBackIntoTheSameFields)
{
    PrivateSources sources;
    if (!sources.Ready())
        GTEST_SKIP() << "the test service's data source lists are not set";
    struct Case {
        const char* database;
        const char* user;
        const char* password;
        const char* source;
        const char* written;
    };
    // An empty database, user or password still keeps its place, so three empty values leave
    // ODBC;;;; before DSN. The third password holds a semicolon and is put in braces; without them
    // DSN=evil would read as a part of its own, ahead of DSN=both.
    const Case cases[] = {
        {"", "", "", "mine", "ODBC;;;;DSN=mine"},
        {"sales", "li", "pw", "both", "ODBC;DATABASE=sales;UID=li;PWD=pw;DSN=both"},
        {"", "li", "a;DSN=evil", "both", "ODBC;;UID=li;PWD={a;DSN=evil};DSN=both"}, // a value cannot add a part
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        D writer;
        writer.m_strDatabase = c.database;
        writer.m_strUser = c.user;
        writer.m_strPassword = c.password;
        writer.m_strDataSource = c.source;
        EXPECT_EQ(U(writer.BuildConnectString()), c.written);

        D reader;
        reader.m_strConnect = c.written;
        ASSERT_TRUE(reader.Create(D::IDD));
        EXPECT_EQ(Edit(reader, D::IDC_DATABASE)->text(), QString(c.database));
        EXPECT_EQ(Edit(reader, D::IDC_USER)->text(), QString(c.user));
        // In the third case the braces are gone again and the field shows a;DSN=evil.
        EXPECT_EQ(Edit(reader, D::IDC_PASSWORD)->text(), QString(c.password));
        EXPECT_EQ(Combo(reader)->currentText(), QString(c.source));
        EXPECT_TRUE(Enabled(reader, D::IDC_DATA_SOURCE));
        EXPECT_FALSE(Enabled(reader, D::IDC_FILE));
        reader.DestroyWindow();
    }
}

TEST(ConnectionDialog, ADatabaseFileKeepsItsPathAndPasswordAndSwitchesTheControls)
{
    PrivateSources sources;
    if (!sources.Ready())
        GTEST_SKIP() << "the test service's data source lists are not set";
    D dlg;
    // A connect text that is a plain path, without the ODBC prefix, opens the dialog in file mode.
    dlg.m_strConnect = G("/数据/进销存.mdb");
    dlg.m_strAccessPassword = "pw";
    ASSERT_TRUE(dlg.Create(D::IDD));
    EXPECT_EQ(Edit(dlg, D::IDC_FILE)->text(), QString::fromUtf8("/数据/进销存.mdb"));
    EXPECT_TRUE(Enabled(dlg, D::IDC_FILE));
    EXPECT_FALSE(Enabled(dlg, D::IDC_DATA_SOURCE));
    EXPECT_FALSE(Enabled(dlg, D::IDC_DRIVER));
    // Copies the controls back into the members, so the two strings below come from what the
    // fields hold.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(U(dlg.BuildConnectString()), "/数据/进销存.mdb");
    // The password travels apart from the path, which gets no PWD part.
    EXPECT_EQ(U(dlg.GetSecondText()), "pw");

    // Switching to ODBC empties the file's texts; back again empties the source's.
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(D::IDC_ODBC_MODE)->GetWidget())->click();
    EXPECT_TRUE(Edit(dlg, D::IDC_FILE)->text().isEmpty());
    EXPECT_FALSE(Enabled(dlg, D::IDC_BROWSE));
    EXPECT_TRUE(Enabled(dlg, D::IDC_DATA_SOURCE));
    // Gives the source and the driver some text, so that finding them empty after the next switch
    // means they were cleared.
    Choose(dlg, "both");
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(D::IDC_FILE_MODE)->GetWidget())->click();
    EXPECT_TRUE(Edit(dlg, D::IDC_DRIVER)->text().isEmpty());
    EXPECT_TRUE(Combo(dlg)->currentText().isEmpty());
    EXPECT_TRUE(Enabled(dlg, D::IDC_BROWSE));
    dlg.DestroyWindow();
}
