// The connection dialog against data sources of a private driver manager
// setup: which driver a source shows, the connect strings it writes and
// reads back, and the refusal of a database file's driver through ODBC.
#include "dialogs/DlgSetOdbcConnectStr.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/ModalAnswers.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using D = CDlgSetOdbcConnectStr;

// The driver manager's lists of this process: a copy of the test service's
// (when it runs) with our own user and system sources added. The driver
// manager keeps the lists' paths from its first use, so the process is pointed
// at the copy before any test runs, and only when these tests run: the
// service's own files are read by other test programs at the same time and
// are never written.
class PrivateSourceLists : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Leaves the environment variables alone when the filter has deselected these tests.
        if (!SuiteRuns())
            return;
        m_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(m_dir->isValid());
        const QString system = m_dir->path() + "/system";
        const QString user = m_dir->path() + "/user-odbc.ini";
        ASSERT_TRUE(QDir().mkpath(system));
        // The service's place must be read before Point redirects the variable, or the copy would
        // be taken from the new directory itself.
        const QString serviceSystem = QString::fromLocal8Bit(qgetenv(kSystemVariable));
        Write(system + "/odbcinst.ini", Service(serviceSystem, "/odbcinst.ini"), "");
        // The source "both" appears here and in the user list with different drivers, so a test
        // can see which list wins. The leading line break keeps the first section on its own line
        // if the copied file does not end with one.
        Write(system + "/odbc.ini", Service(serviceSystem, "/odbc.ini"),
              "\n[both]\nDriver=PgSystemDriver\n[access]\nDriver=MDBTools Access Driver\n"
              "[plain]\nDriver=PgSystemDriver\n");
        // ODBCINI names a file while ODBCSYSINI names a directory, hence the empty file name here.
        Write(user, Service(QString::fromLocal8Bit(qgetenv(kUserVariable)), ""),
              "\n[both]\nDriver=PgUserDriver\n[mine]\nDriver=SQLite3\n");
        // The variables are switched last, when the files they lead to are complete.
        Point(kSystemVariable, system);
        Point(kUserVariable, user);
    }
    void TearDown() override
    {
        // Puts back the old value where there was one and removes the variable where there was
        // none, before the directory they point to is deleted.
        for (const auto& [variable, old] : m_kept)
            old ? qputenv(variable, *old) : qunsetenv(variable);
        m_kept.clear();
        m_dir.reset();
    }

private:
    static constexpr const char* kSystemVariable = "ODBCSYSINI";
    static constexpr const char* kUserVariable = "ODBCINI";

    // Asks GoogleTest whether the filter selected the suite. The name has to equal the first
    // argument of the TEST macros below; after a rename there this returns false and the private
    // lists are not set up.
    static bool SuiteRuns()
    {
        const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
        for (int i = 0; i < all.total_test_suite_count(); ++i)
            if (std::string(all.GetTestSuite(i)->name()) == "ConnectionDialog")
                return all.GetTestSuite(i)->should_run();
        return false;
    }
    // A file of the service's lists, read only; none without the service.
    static QByteArray Service(const QString& place, const char* name)
    {
        // With the variable unset, place + name would become a path in the root directory, such as
        // "/odbcinst.ini".
        if (place.isEmpty())
            return {};
        QFile f(place + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void Write(const QString& path, const QByteArray& service, const char* ours)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        // Compares with the length of both parts together, so a short write is noticed.
        ASSERT_EQ(f.write(service + ours), service.size() + qsizetype(std::strlen(ours)));
    }
    void Point(const char* variable, const QString& path)
    {
        // Stays empty for a variable that was not set, which differs from one set to an empty
        // text: the first is removed again in TearDown, the second restored.
        std::optional<QByteArray> old;
        if (qEnvironmentVariableIsSet(variable))
            old = qgetenv(variable);
        m_kept.emplace_back(variable, old);
        qputenv(variable, path.toLocal8Bit());
    }

    // Deletes the directory when reset, so it has to live as long as the variables point into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_kept;
};

// The initialiser registers the environment before main runs. GoogleTest owns the object and
// deletes it, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const kPrivateSourceLists =
    ::testing::AddGlobalTestEnvironment(new PrivateSourceLists);

// The id must belong to a control of the created dialog, since the result of GetDlgItem is used
// directly.
QLineEdit* Edit(CDialog& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItem(id)->GetWidget()); }
QComboBox* Combo(CDialog& dlg) { return qobject_cast<QComboBox*>(dlg.GetDlgItem(D::IDC_DATA_SOURCE)->GetWidget()); }
bool Enabled(CDialog& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

// Picks a source as a person would: setCurrentIndex alone does not emit activated, so the signal
// is sent by hand.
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
    D dlg;
    ASSERT_TRUE(dlg.Create(D::IDD));
    QComboBox* combo = Combo(dlg);
    EXPECT_EQ(combo->findText("both"), combo->findText("both", Qt::MatchExactly));
    int both = 0;
    // Counted by hand because findText stops at the first match and would not show a duplicate.
    for (int i = 0; i < combo->count(); ++i)
        both += combo->itemText(i) == "both";
    EXPECT_EQ(both, 1) << "a name in both lists is offered once";
    EXPECT_GE(combo->findText("mine"), 0);

    // Both lists know this name; the user's entry takes precedence and gives PgUserDriver.
    Choose(dlg, "both");
    EXPECT_EQ(Edit(dlg, D::IDC_DRIVER)->text(), QString("PgUserDriver"));
    Choose(dlg, "plain");
    EXPECT_EQ(Edit(dlg, D::IDC_DRIVER)->text(), QString("PgSystemDriver"));
    // A typed name found in neither list must clear the driver left by the previous choice.
    combo->setEditText("nowhere");
    EXPECT_TRUE(Edit(dlg, D::IDC_DRIVER)->text().isEmpty());
    dlg.DestroyWindow();
}

TEST(ConnectionDialog, TheDriverOfADatabaseFileIsRefusedThroughOdbc)
{
    MessageRecorder recorder;
    bool stayedOpen = false;
    // Runs while DoModal is blocking. OK is expected to leave the dialog open, so the visibility
    // is noted right after that click, and the Cancel that follows is what lets DoModal return.
    ModalAnswers person([&](QDialog* dialog) {
        QComboBox* combo = ChildById<QComboBox>(dialog, D::IDC_DATA_SOURCE);
        const int at = combo->findText("access");
        combo->setCurrentIndex(at);
        emit combo->activated(at);
        ChildById<QAbstractButton>(dialog, IDOK)->click();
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
    struct Case {
        const char* database;
        const char* user;
        const char* password;
        const char* source;
        const char* written;
    };
    // Without database, user and password their places stay as empty parts, giving
    // "ODBC;;;;DSN=mine". A password containing a semicolon is put in braces, so "DSN=evil"
    // remains part of the password and the real source is still "both".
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
        // Takes the expected text, not the writer's result, so that reading is checked on its own
        // even if writing fails.
        reader.m_strConnect = c.written;
        ASSERT_TRUE(reader.Create(D::IDD));
        EXPECT_EQ(Edit(reader, D::IDC_DATABASE)->text(), QString(c.database));
        EXPECT_EQ(Edit(reader, D::IDC_USER)->text(), QString(c.user));
        EXPECT_EQ(Edit(reader, D::IDC_PASSWORD)->text(), QString(c.password));
        EXPECT_EQ(Combo(reader)->currentText(), QString(c.source));
        EXPECT_TRUE(Enabled(reader, D::IDC_DATA_SOURCE));
        EXPECT_FALSE(Enabled(reader, D::IDC_FILE));
        reader.DestroyWindow();
    }
}

TEST(ConnectionDialog, ADatabaseFileKeepsItsPathAndPasswordAndSwitchesTheControls)
{
    D dlg;
    dlg.m_strConnect = G("/数据/进销存.mdb");
    dlg.m_strAccessPassword = "pw";
    ASSERT_TRUE(dlg.Create(D::IDD));
    EXPECT_EQ(Edit(dlg, D::IDC_FILE)->text(), QString::fromUtf8("/数据/进销存.mdb"));
    EXPECT_TRUE(Enabled(dlg, D::IDC_FILE));
    EXPECT_FALSE(Enabled(dlg, D::IDC_DATA_SOURCE));
    EXPECT_FALSE(Enabled(dlg, D::IDC_DRIVER));
    // BuildConnectString works from the members, so the control texts have to be moved into them
    // first.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    // A database file is written as its bare path, without the "ODBC;" start that marks a data
    // source.
    EXPECT_EQ(U(dlg.BuildConnectString()), "/数据/进销存.mdb");
    EXPECT_EQ(U(dlg.GetSecondText()), "pw");

    // Switching to ODBC empties the file's texts; back again empties the source's.
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(D::IDC_ODBC_MODE)->GetWidget())->click();
    EXPECT_TRUE(Edit(dlg, D::IDC_FILE)->text().isEmpty());
    EXPECT_FALSE(Enabled(dlg, D::IDC_BROWSE));
    EXPECT_TRUE(Enabled(dlg, D::IDC_DATA_SOURCE));
    // Fills the source and driver, so that the switch back has something to empty.
    Choose(dlg, "both");
    qobject_cast<QAbstractButton*>(dlg.GetDlgItem(D::IDC_FILE_MODE)->GetWidget())->click();
    EXPECT_TRUE(Edit(dlg, D::IDC_DRIVER)->text().isEmpty());
    EXPECT_TRUE(Combo(dlg)->currentText().isEmpty());
    EXPECT_TRUE(Enabled(dlg, D::IDC_BROWSE));
    dlg.DestroyWindow();
}

// What the programs install for 设置连接: the dialog opens on the project's
// connection, its second text where it belongs, and 确定 hands both back
// as they then stand.
TEST(ConnectionDialog, TheProjectsConnectionIsShownAndComesBackWithOk)
{
    // The second text depends on the kind of connection: the password for a database file, the
    // driver name for a data source. It therefore appears in a different control in each case.
    struct Case {
        const char* connect;
        const char* second;
        BOOL odbc;
        int secondShownIn;
        const char* typed; // over the second text; null: nothing typed
    };
    const Case cases[] = {
        {"/数据/进销存.mdb", "pw", FALSE, D::IDC_FILE_PASSWORD, "新口令"},
        {"ODBC;;;;DSN=mine", "SQLite3", TRUE, D::IDC_DRIVER, nullptr},
    };
    for (const Case& c : cases) {
        // The same edits are made before either button, so the two runs differ solely in whether
        // they may come back.
        for (const int button : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(std::string(c.connect) + (button == IDOK ? " ok" : " cancel"));
            ModalAnswers person([&](QDialog* dialog) {
                auto* edit = ChildById<QLineEdit>(dialog, c.secondShownIn);
                EXPECT_EQ(edit->text(), QString::fromUtf8(c.second));
                if (c.typed)
                    edit->setText(QString::fromUtf8(c.typed));
                ChildById<QAbstractButton>(dialog, button)->click();
            });
            // Passed in as the starting values and read again after the call, as AskConnection
            // returns its results through them.
            CString connect = G(c.connect), second = G(c.second);
            EXPECT_EQ(AskConnection(connect, second, c.odbc) != FALSE, button == IDOK);
            EXPECT_EQ(person.seen, 1);
            EXPECT_EQ(U(connect), c.connect);
            // The typed text comes back with OK alone. After Cancel, or with nothing typed, the
            // second text is the one passed in.
            EXPECT_EQ(U(second), button == IDOK && c.typed ? c.typed : c.second);
        }
    }
}
