// The runtime opening projects and project sets in its browse document: from
// the command line with a login, the open dialogs, dropped files, the recent
// lists across a restart, and the query history driven through the view.
#include "analysis/DlgRptWithExtra.h"
#include "app/MainFrame.h"
#include "view/ZarnView.h"
#include "db/ProjectDatabase.h"
#include "db/ProjectDatabaseAccess.h"
#include "db/ProjectTailFile.h"
#include "db/ProjectTailRecord.h"
#include "db/UserInfo.h"
#include "dialogs/DlgNameQuery.h"
#include "project/SavedQueryFile.h"
#include "project/IBrowseShell.h"
#include "project/ProjectSetFile.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "calc/MsgBatch.h"
#include "explorer/DbTabStrip.h"
#include "explorer/DlgDelTrend.h"
#include "explorer/NavTree.h"
#include "forms/TableListForm.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/MenuReading.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/project/DesignModelSupport.h"
#include "tests/project/ProjectDatabaseBuildSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// Fixture for driving the runtime over real files in a temporary folder. A test makes projects and
// sets with MakeProject and MakeSet, starts the program with Start or StartWith, acts through
// Command and Open, and checks the result through Doc, View and Enabled. File dialogs are answered
// from `answer` and their requests kept in `requests`, and message boxes land in `recorder`, so
// nothing waits for a person.
class ProjectOpeningTest : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        // Stands in for the file dialog: it notes each request, then returns `answer` as the
        // chosen path, or cancels while `answer` is empty. A test therefore sets `answer` before
        // it sends an open command, and the value serves again for later dialogs until it is
        // changed.
        m_previousDialog = SetFileDialogHandler([this](const FileDialogRequest& r, CString& chosen) {
            requests.push_back(r);
            if (answer.IsEmpty())
                return IDCANCEL;
            chosen = answer;
            return IDOK;
        });
    }
    void TearDown() override
    {
        AppTest::ProgramTest::TearDown();
        // The handler holds a pointer to this fixture, so the previous one must be back in place
        // before the fixture is destroyed.
        SetFileDialogHandler(m_previousDialog);
    }

    CString PathOf(const char* name) const { return CString::FromQString(m_dir.filePath(QString::fromUtf8(name))); }

    // A project with the tables 订单 and 工资 and its database beside it.
    // With users, the system user is 管理员/sys and 张三/123 may not see 工资
    // and holds `ordersRight` on 订单.
    CString MakeProject(const char* name, bool withUsers, WORD ordersRight = CUserInfo::RIGHT_READ_WRITE)
    {
        const CString path = PathOf(name);
        const char* systemPassword = withUsers ? "sys" : "";
        InstallProjectDesignReader();
        {
            // The block writes the project file and drops the document, so the database below is
            // built from what is on disk.
            CZarnDoc doc;
            const project_fixture::TableSpec amounts{{{"金额", kFieldLong, 4}}};
            project_fixture::AddTable(doc, "订单", amounts);
            project_fixture::AddTable(doc, "工资", amounts);
            // The four arrays of a user run in parallel: the same index in names, kinds, keys and
            // rights describes one object. An entry must be added to all four, or the rights would
            // belong to the wrong names.
            if (withUsers) {
                auto* user = new CUserInfo;
                user->m_strUserName = G("张三");
                user->m_objectNames.Add(G("工资"));
                user->m_objectKinds.Add(0x0002);
                user->m_objectKeys.Add(0);
                user->m_objectRights.Add(CUserInfo::RIGHT_NO_ACCESS);
                // The default right gets no entry at all, so 张三 then has the single entry for 工资.
                // Any other right adds a second one, for 订单.
                if (ordersRight != CUserInfo::RIGHT_READ_WRITE) {
                    user->m_objectNames.Add(G("订单"));
                    user->m_objectKinds.Add(0x0002);
                    user->m_objectKeys.Add(0);
                    user->m_objectRights.Add(ordersRight);
                }
                doc.AddUser(user);
            }
            EXPECT_TRUE(doc.WriteProjectFile(path, TRUE));
        }
        // The database is built from the project, as the designer builds it.
        CStringArray messages;
        CProjectDatabase builder;
        CString building = path;
        EXPECT_TRUE(builder.CreateFromProject(building, systemPassword, G("管理员"), messages))
            << (messages.GetSize() ? messages[0].GetString() : "");
        builder.Close();
        // The logins are kept in the project's tail and not in the design written above. The
        // record is read first, changed and written back whole, so that what the build put there
        // stays; 张三 is added at index 1, which makes the count 2.
        if (withUsers) {
            CProjectTailRecord tail;
            EXPECT_TRUE(ReadProjectTail(path, tail));
            tail.SetUserCount(2);
            tail.SetUserName(1, G("张三"));
            tail.SetUserPassword(1, "123");
            EXPECT_TRUE(WriteProjectTail(path, tail));
        }
        CDaoDatabase db;
        // The system user's password is also the database's; without users it is empty, and so is
        // the part after pwd=.
        db.Open(ProjectDatabasePath(path), FALSE, FALSE, CString(";pwd=") + systemPassword);
        // One row in each table gives the tests something to read: the 150 in 订单 meets conditions
        // such as [金额] > 100. With dbFailOnError a failed insert raises an error instead of
        // passing unnoticed.
        db.Execute(G("INSERT INTO [订单] ([金额]) VALUES (150)"), dbFailOnError);
        db.Execute(G("INSERT INTO [工资] ([金额]) VALUES (9000)"), dbFailOnError);
        db.Close();
        return path;
    }

    CString MakeSet(const char* name, const std::vector<CString>& projects, const CString& current)
    {
        // The order of the paths is the order of the set's tabs, counted from 0. `current` names
        // the project to open and may be empty.
        const CString path = PathOf(name);
        CStringArray paths;
        for (const CString& p : projects)
            paths.Add(p);
        EXPECT_TRUE(WriteProjectSetFile(path, paths, current));
        return path;
    }

    // Starts the runtime with a command-line argument.
    CMainFrame* StartWith(const CString& argument)
    {
        // The old program is destroyed before the new one is built; assigning over it would
        // construct the second while the first still lived. The argument must be set before
        // InitInstance, and a failed start gives a null frame.
        m_app.reset();
        m_app = std::make_unique<CZarnApp>();
        m_app->SetShellArgument(argument);
        return m_app->InitInstance() ? m_app->MainFrame() : nullptr;
    }

    // Gives null when the browse view is absent or of another class, and Doc passes that null on.
    // The main frame itself must exist, so neither may be called before a successful start.
    CZarnView* View() const { return dynamic_cast<CZarnView*>(m_app->MainFrame()->GetBrowseView()); }
    CZarnDoc* Doc() const { return View() ? View()->GetDocument() : nullptr; }

    // Runs the command's update handler as a menu about to open would, and reads back the state it
    // set. As in MFC, FALSE leaves a command that has no handler alone instead of disabling it.
    BOOL Enabled(UINT id) const
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(m_app->MainFrame(), FALSE);
        return ui.m_bEnabled;
    }
    // The message is handled before this returns, modal dialogs included, so any answer to a
    // dialog must be arranged before the call.
    void Command(UINT id) const { m_app->MainFrame()->SendMessage(WM_COMMAND, id, 0); }

    // Opens a browse request of the open project through the form view.
    int Open(const char* source, const char* condition = "", int history = 1) const
    {
        // The request carries the paths of the open project and set, so a project must be open.
        // The result is zero when the form was refused, for example for want of rights; with
        // `history` at its default of 1 a new request also joins the query history.
        CViewRequest r;
        r.m_strSource = G(source);
        r.m_strCondition = G(condition);
        r.m_strProjectPath = Doc()->GetProjectPath();
        r.m_strExtra = Doc()->GetSetPath();
        return View()->OpenBrowseForm(r, history);
    }

    QTemporaryDir m_dir;
    CString answer;
    std::vector<FileDialogRequest> requests;
    MessageRecorder recorder;
    FileDialogHandler m_previousDialog;
};

// What can tell that a file was written: its bytes, its time stamp and the
// file node (a copy renamed over it is a new node).
struct FileStamp {
    QByteArray bytes;
    long long modified = 0;
    ino_t node = 0;

    // A file that cannot be read leaves the fields at their empty values, so stamps of two absent
    // files are equal.
    static FileStamp Of(const CString& path)
    {
        FileStamp stamp;
        QFile file(path.ToQString());
        if (file.open(QIODevice::ReadOnly))
            stamp.bytes = file.readAll();
        struct stat info {};
        if (::stat(path.ToUtf8().c_str(), &info) == 0) {
            // Seconds and nanoseconds are joined into one number, so that two writes within the
            // same second still differ.
            stamp.modified = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
            stamp.node = info.st_ino;
        }
        return stamp;
    }
    // The defaulted comparison covers all three fields, so any one of bytes, time or node is
    // enough to tell two stamps apart.
    bool operator==(const FileStamp&) const = default;
};

// The names of the files made in, or moved into, a folder while it is watched.
class FolderWatch {
public:
    // Events are gathered from construction on. The descriptor does not block, so that reading an
    // empty queue returns at once instead of waiting for the next file.
    explicit FolderWatch(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0)
            ::inotify_add_watch(m_fd, folder.toUtf8().constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~FolderWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // The object owns the descriptor; a copy would close it a second time.
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    bool Works() const { return m_fd >= 0; }
    // Empties the queue, so a second call gives just the names that came after the first.
    QStringList Made()
    {
        QStringList names;
        // The kernel fills the buffer with event structures, which are read in place, so it has to
        // be aligned like one.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The length is 0 for an event about the folder itself, which has no name to add.
                if (event->len > 0)
                    names << QString::fromUtf8(event->name);
                // Events vary in length: a fixed header, then a name padded with zero bytes that
                // `len` counts in full. On Linux the header takes 16 bytes and sales.ddp is padded
                // to 16, so the next event starts 32 bytes further on.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        return names;
    }

private:
    int m_fd;
};

// Counts the openings of the files of a folder, by name.
class OpenCount {
public:
    explicit OpenCount(const QString& folder) : m_fd(::inotify_init1(IN_NONBLOCK))
    {
        if (m_fd >= 0)
            // The closings too: two openings in a row would come as one event.
            ::inotify_add_watch(m_fd, folder.toUtf8().constData(), IN_OPEN | IN_CLOSE);
    }
    ~OpenCount()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenCount(const OpenCount&) = delete;
    OpenCount& operator=(const OpenCount&) = delete;
    bool Works() const { return m_fd >= 0; }
    // The openings of `name` since the last call.
    int Of(const QString& name)
    {
        // Reads every waiting event into the counts by name, whichever name is asked for, because
        // a read takes the events off the queue. Asking for the .ddp first thus keeps the count of
        // the .mdb for the next call.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(m_fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The closings are watched to keep the openings apart and are not counted
                // themselves.
                if (event->len > 0 && (event->mask & IN_OPEN))
                    ++m_counts[QString::fromUtf8(event->name)];
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        // Takes the count and sets it back to 0, so each call starts afresh. A name not seen so
        // far gets an entry of 0 and gives 0.
        return std::exchange(m_counts[name], 0);
    }

private:
    int m_fd;
    std::map<QString, int> m_counts;
};

// A time stamp well in the past, so that any write shows.
void BackDate(const CString& path)
{
    constexpr time_t kLongAgo = 1577836800; // 2020-01-01
    // Sets the access time and the modification time alike. A failed ASSERT here ends this helper
    // but not the test that called it.
    const utimbuf times{kLongAgo, kLongAgo};
    ASSERT_EQ(::utime(path.ToUtf8().c_str(), &times), 0);
}

// Turns the list into standard strings, which gtest can compare as a whole and print when they
// differ.
std::vector<std::string> Texts(const CStringArray& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetSize(); ++i)
        out.push_back(U(list[i]));
    return out;
}

} // namespace

TEST_F(ProjectOpeningTest, CommandLineLogsInAndThePasswordGoesNowhere)
{
    const CString project = MakeProject("sales.ddp", true);
    // Drops the four characters of .ddp, so that sales.ddp becomes sales: the login parts follow
    // the path without its extension, and the program has to put it back.
    const CString bare = project.Left(project.GetLength() - 4);
    // Turns away and counts any dialog that opens. The count of 0 further down shows that the
    // login came from the command line alone and nobody was asked for it.
    AppTest::ModalAnswers refuse([](QDialog* d) { d->reject(); });
    CMainFrame* frame = StartWith(bare + G("<U>张三</U><P>123</P>"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsBrowseMode());
    CZarnDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsDatabaseOpen());
    EXPECT_EQ(U(doc->GetProjectPath()), U(project));
    EXPECT_EQ(U(doc->GetLogin().userName), "张三");
    EXPECT_EQ(refuse.seen, 0);
    EXPECT_EQ(GetActiveZarnDoc(), doc);

    // The table the user may not see cannot be read, however it is asked for.
    EXPECT_TRUE(Open("订单"));
    // 订单 itself may be read, as the line above shows; it is the 工资 inside the condition that has
    // the request refused.
    EXPECT_FALSE(Open("订单", "[金额] < (SELECT MAX([金额]) FROM [工资])"));
    EXPECT_FALSE(Open("工资"));

    CString title;
    frame->GetWindowText(title);
    // Writes the settings out now, so that the file can be searched for the password while the
    // program still runs.
    m_app->SaveSettings();
    const QByteArray settings = [] {
        QFile f(AppTest::SettingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_FALSE(settings.contains("123"));
    EXPECT_FALSE(settings.contains("<P>"));
    EXPECT_EQ(U(title).find("123"), std::string::npos);
    for (const auto& box : recorder.boxes)
        EXPECT_EQ(U(box.text).find("123"), std::string::npos) << U(box.text);
    // Looks at the newest recent entry, or at an empty text when there is none.
    for (const CString& p : {m_app->m_recentDatabases.GetSize() ? m_app->m_recentDatabases[0] : CString()})
        EXPECT_EQ(U(p).find("123"), std::string::npos);
}

// The runtime started with a login on its command line: once it runs, the
// process list other users read shows the project and the user, not the
// password.
TEST_F(ProjectOpeningTest, ThePasswordLeavesTheProcessListOnceTheRuntimeRuns)
{
    const CString project = MakeProject("sales.ddp", true);
    const QString bare = project.Left(project.GetLength() - 4).ToQString();
    const QString argument = bare + "<U>张三</U><P>123</P>";
    // A process of its own is needed here, because the process list shows the arguments of a real
    // program start.
    QProcess runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        env.insert(folder, m_dir.filePath(folder)); // its own settings and folders
    runtime.setProcessEnvironment(env);
    runtime.start(ORVANE_RUNTIME_PROGRAM, {argument});
    // Ends the runtime however the test is left, a failed ASSERT included. It is declared after
    // the process, so it is destroyed before it, while the process object is still there to be
    // killed.
    const struct Ended {
        QProcess& process;
        ~Ended()
        {
            process.kill();
            process.waitForFinished();
        }
    } ended{runtime};
    ASSERT_TRUE(runtime.waitForStarted()) << runtime.errorString().toStdString();
    const QString cmdline = QString("/proc/%1/cmdline").arg(runtime.processId());
    // What other users' process lists show: the program's arguments, once
    // the program itself runs in the process.
    const auto shown = [&] {
        // Right after the fork the child still shows the command line of the test program.
        // Anything that does not begin with the runtime's path therefore counts as nothing shown
        // yet, and the loop below goes on waiting.
        QFile f(cmdline);
        const QByteArray all = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        return all.startsWith(ORVANE_RUNTIME_PROGRAM) ? all : QByteArray();
    };
    constexpr int kStartMs = 60000;
    QElapsedTimer waited;
    waited.start();
    QByteArray list;
    // Polls until the runtime's own command line is there without the password, the runtime has
    // ended, or 60 seconds have gone by. The wait of 20 ms serves as the pause and returns early
    // if the process ends.
    while (((list = shown()).isEmpty() || list.contains("123")) && runtime.state() == QProcess::Running
           && waited.elapsed() < kStartMs)
        runtime.waitForFinished(20);
    EXPECT_EQ(runtime.state(), QProcess::Running) << "the runtime ended: " << runtime.readAllStandardError().toStdString();
    EXPECT_FALSE(list.contains("123")) << "still shown after " << kStartMs / 1000 << " s: " << list.toStdString();
    // The arguments are separated by zero bytes: the first word is the program and the second its
    // argument, which must still show the path and the user.
    const QList<QByteArray> words = list.split('\0');
    ASSERT_GE(words.size(), 2) << list.toStdString();
    EXPECT_EQ(QString::fromUtf8(words[1]), bare + "<U>张三</U>");
}

// 张三 may not see 工资 and may only read 订单. The table is in no list he
// is offered, a read that reaches it says so and leaves the form shown as it
// was, and the indexes of 订单 stay as they are.
TEST_F(ProjectOpeningTest, AUserSeesNoWithheldTableAndChangesNoDesignWithoutTheRight)
{
    const CString project = MakeProject("sales.ddp", true, CUserInfo::RIGHT_READ_ONLY);
    const CString bare = project.Left(project.GetLength() - 4);
    CMainFrame* frame = StartWith(bare + G("<U>张三</U><P>123</P>"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(Doc(), nullptr);
    ASSERT_TRUE(Doc()->IsDatabaseOpen());

    // 数据 > 查询... offers 订单, not 工资.
    QStringList offered;
    {
        // The handler runs while the query dialog is open, so the trees are read there and the
        // dialog is then turned away. The block ends the handler's life before the index dialog
        // further down needs a different answer.
        ModalAnswers look([&](QDialog* d) {
            for (QTreeWidget* tree : d->findChildren<QTreeWidget*>())
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    offered << (*it)->text(0);
            d->reject();
        });
        ASSERT_TRUE(Screen::Choose(frame, {"数据", "查询..."}));
        Screen::Settle();
        EXPECT_EQ(look.seen, 1);
    }
    EXPECT_TRUE(offered.contains(Screen::Text("订单"))) << offered.join(',').toStdString();
    EXPECT_FALSE(offered.contains(Screen::Text("工资"))) << offered.join(',').toStdString();

    // A read that reaches 工资, by a condition or a statement of the query box.
    ASSERT_TRUE(Open("订单"));
    // The pointer is kept to compare identity: after each refused read the view must hold this
    // very form, not a new one with the same content.
    CRegularForm* shown = View()->GetBrowseForm();
    ASSERT_NE(shown, nullptr);
    // Three ways to the same table: a request's condition, a whole statement, and a sub-select
    // within a statement. Each has to end in the same single message.
    const struct {
        const char* name;
        std::function<void()> read;
    } reads[] = {
        {"a condition's sub-select", [&] { EXPECT_FALSE(Open("订单", "[金额] < (SELECT MAX([金额]) FROM [工资])")); }},
        {"the query box", [&] { Screen::EnterInQueryBox(frame->GetQueryCombo(), "SELECT * FROM [工资]"); }},
        {"a sub-select in the query box",
         [&] { Screen::EnterInQueryBox(frame->GetQueryCombo(), "SELECT * FROM [订单] WHERE [金额] IN (SELECT [金额] FROM [工资])"); }},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        // Cleared before each read, so that the count of 1 belongs to that read alone.
        recorder.boxes.clear();
        r.read();
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(U(recorder.boxes[0].text), "你无权访问“工资”。 [提示码：3112]");
        EXPECT_EQ(frame->GetHostedView(), View()) << "the form stays in sight";
        EXPECT_EQ(View()->GetBrowseForm(), shown) << "the form shown stays";
        EXPECT_EQ(U(Doc()->GetCurrentRequest().m_strSource), "订单");
    }

    // 工具 > 索引...: 工资 is not offered, and 订单 may not change.
    const auto indexCount = [&] {
        // Opens a new table definition on each call, so the count comes from the database and not
        // from an object filled before the attempt.
        CDaoTableDef def(&Doc()->GetDatabase()->GetDaoDatabase());
        def.Open(G("订单"));
        const int count = def.GetIndexCount();
        def.Close();
        return count;
    };
    const int indexes = indexCount();
    QStringList tables;
    recorder.boxes.clear();
    {
        // Picks 订单, fills in an index and presses 添加, which is refused with a message. The dialog
        // stays open after that, so 关闭 is pressed as well to let the menu command return.
        ModalAnswers answer([&](QDialog* d) {
            auto* table = ChildById<QComboBox>(d, 1001);
            ASSERT_NE(table, nullptr);
            for (int i = 0; i < table->count(); ++i)
                tables << table->itemText(i);
            table->setCurrentIndex(table->findText(Screen::Text("订单")));
            Screen::TypeInto(d, "名称", "唯一金额");
            ChildById<QAbstractButton>(d, 1005)->setChecked(true);
            Screen::Press(d, "添加");
            Screen::Press(d, "关闭");
        });
        ASSERT_TRUE(Screen::Choose(frame, {"工具", "索引..."}));
        Screen::Settle();
        EXPECT_EQ(answer.seen, 1);
    }
    // The comparison is with the whole list, so 工资 or any other table turning up would fail it.
    EXPECT_EQ(tables, QStringList{Screen::Text("订单")});
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "你无权更改“订单”的设计。");
    EXPECT_EQ(indexCount(), indexes) << "no index was added";
}

// The shared opening is the default; the system user's password changes on
// it, the database's with it, and the user stays logged in. The database is
// re-encrypted only while nobody else has it open.
TEST_F(ProjectOpeningTest, TheSystemUserChangesThePasswordOnASharedOpening)
{
    const CString project = MakeProject("sales.ddp", true);
    const CString bare = project.Left(project.GetLength() - 4);
    CMainFrame* frame = StartWith(bare + G("<U>管理员</U><P>sys</P>"));
    ASSERT_NE(frame, nullptr);
    CZarnDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsDatabaseOpen());
    CDaoDatabase alongside; // shared, so another program may open it too
    alongside.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=sys");
    EXPECT_TRUE(Open("订单"));
    CMsgBatch batch;
    // With a second connection open the change is refused as a whole. Error 3621 is reported, and
    // both the database and the login keep sys, so they cannot drift apart.
    EXPECT_FALSE(doc->ChangeUserPassword(G("管理员"), "new", TRUE, TRUE));
    ASSERT_EQ(CMsgBatch::GetDaoErrorCount(), 1);
    EXPECT_EQ(CMsgBatch::GetDaoErrorCode(0), 3621u);
    EXPECT_EQ(U(ReadDatabasePassword(project)), "sys");
    EXPECT_EQ(U(doc->GetLogin().password), "sys");
    alongside.Close();
    // The batch still holds the refusal; unless it is emptied, the check that the next change
    // leaves no message would find the old one.
    CMsgBatch::Clear();
    // The same call as before now succeeds; closing the second connection is all that has changed
    // in between.
    EXPECT_TRUE(doc->ChangeUserPassword(G("管理员"), "new", TRUE, TRUE));
    EXPECT_TRUE(CMsgBatch::IsEmpty()) << (CMsgBatch::IsEmpty() ? "" : U(CMsgBatch::GetTexts()[0]));
    EXPECT_EQ(U(doc->GetLogin().password), "new");
    EXPECT_EQ(U(ReadDatabasePassword(project)), "new");
    EXPECT_TRUE(Open("订单")) << "the open database goes on";
    CDaoDatabase other;
    // Opens the file shared and read-only with the new password while the program still has it
    // open, which shows that the file itself was changed and can still be shared.
    other.Open(ProjectDatabasePath(project), FALSE, TRUE, ";pwd=new");
    EXPECT_TRUE(other.IsOpen());
}

// A database file nobody may write: said when it opens, opened read-only, and
// nothing is left beside it when the program ends.
TEST_F(ProjectOpeningTest, AReadOnlyDatabaseIsSaidAtOpeningAndLeavesNothingBeside)
{
    const CString project = MakeProject("sales.ddp", false);
    const QString database = ProjectDatabasePath(project).ToQString();
    // Taken after the project and its database are made and before the program starts, so the
    // comparison at the end shows just what the program left behind.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    ASSERT_TRUE(QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    CMainFrame* frame = StartWith(project);
    ASSERT_NE(frame, nullptr);
    CZarnDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsDatabaseOpen());
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_NE(U(recorder.boxes[0].text).find("是只读文件，已以只读方式打开"), std::string::npos)
        << U(recorder.boxes[0].text);
    EXPECT_FALSE(doc->GetDatabase()->GetDaoDatabase().CanUpdate());
    EXPECT_TRUE(Open("订单"));
    // The database is let go when the program closes, so the close and its queued events must be
    // over before the folder is listed again.
    frame->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), before);
    QFile::setPermissions(database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ProjectOpeningTest, OpenDialogAddsTheExtensionAndReopeningTheOpenProjectDoesNothing)
{
    const CString project = MakeProject("sales.ddp", false);
    ASSERT_NE(Start(), nullptr);
    // A name that is not a project leaves everything closed, and the request shows which extension
    // the dialog was given.
    answer = PathOf("report.txt");
    Command(Cmd::kOpenDatabase);
    EXPECT_FALSE(Doc()->IsDatabaseOpen());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(U(requests[0].defaultExt), "ddp");

    // The choice has no extension, yet the project path below ends in .ddp, and the folder of the
    // project is kept as the path for the next time.
    answer = PathOf("sales");
    Command(Cmd::kOpenDatabase);
    ASSERT_TRUE(Doc()->IsDatabaseOpen());
    EXPECT_EQ(U(Doc()->GetProjectPath()), U(project));
    EXPECT_EQ(Texts(m_app->m_recentDatabases), std::vector<std::string>{U(project)});
    EXPECT_EQ(U(m_app->m_strTablesPath), U(CString::FromQString(m_dir.path())));

    // Through the recent list the open project is not opened again: its view stays.
    ASSERT_TRUE(Open("订单"));
    // Entry 0 of the recent list is the project already open. Opening it again would close the
    // form, so a query still showing proves that nothing was done.
    Command(Cmd::kRecentDatabases);
    EXPECT_TRUE(View()->IsShowingQuery());

    // Closing empties the set and the tab strip too.
    EXPECT_TRUE(Enabled(Cmd::kClose));
    Command(Cmd::kClose);
    EXPECT_FALSE(Doc()->IsDatabaseOpen());
    EXPECT_TRUE(Doc()->GetProjectPath().IsEmpty());
    EXPECT_FALSE(Enabled(Cmd::kClose));
}

TEST_F(ProjectOpeningTest, ProjectSetOpensItsCurrentProjectAndADamagedOneNothing)
{
    const CString a = MakeProject("a.ddp", false);
    const CString b = MakeProject("b.ddp", false);
    // The current project is b, the second path, so tab 1 has to be selected and b opened.
    const CString set = MakeSet("group.ddg", {a, b}, b);
    ASSERT_NE(Start(), nullptr);
    answer = set;
    Command(Cmd::kOpenDatabaseSet);
    CZarnDoc* doc = Doc();
    EXPECT_EQ(U(doc->GetSetPath()), U(set));
    EXPECT_EQ(doc->GetSelectedSetTab(), 1);
    EXPECT_EQ(U(doc->GetProjectPath()), U(b));
    EXPECT_EQ(Texts(m_app->m_recentSets), std::vector<std::string>{U(set)});
    CZarnDockWnd* window = m_app->MainFrame()->GetProjectWindow();
    ASSERT_NE(window, nullptr);
    CDbTabStrip& strip = window->GetDbTabStrip();
    EXPECT_EQ(U(strip.GetSetPath()), U(set));
    EXPECT_EQ(strip.GetRowCount(), 1);
    EXPECT_EQ(strip.GetCurrentTab(), 1);
    EXPECT_TRUE(strip.IsWindowVisible());

    // A tab opens its project; the set stays.
    strip.SelectTab(0, TRUE);
    EXPECT_EQ(U(doc->GetProjectPath()), U(a));
    EXPECT_EQ(U(doc->GetSetPath()), U(set));
    EXPECT_EQ(strip.GetCurrentTab(), 0);

    // Opening the open set again does nothing, not even a close.
    Open("订单");
    doc->OpenProjectSet(set);
    EXPECT_TRUE(View()->IsShowingQuery());

    Command(Cmd::kClose);
    EXPECT_TRUE(doc->GetSetPath().IsEmpty());
    EXPECT_EQ(doc->GetSetProjects().GetSize(), 0);
    EXPECT_EQ(doc->GetSelectedSetTab(), -1);
    EXPECT_EQ(strip.GetRowCount(), 0);
    EXPECT_FALSE(strip.IsWindowVisible());

    const CString damaged = PathOf("bad.ddg");
    QFile file(damaged.ToQString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the bytes begin with a zero, which would otherwise end the text
    // at once. The literal is in two pieces because a hex escape takes in all hex digits that
    // follow, and the letter a is one.
    file.write(QByteArray("\x00\x05\x00\x00\x00\x03" "a.d", 9));
    file.close();
    recorder.boxes.clear();
    doc->OpenDroppedFile(damaged);
    EXPECT_FALSE(doc->IsDatabaseOpen());
    EXPECT_TRUE(doc->GetSetPath().IsEmpty());
    EXPECT_EQ(recorder.boxes.size(), 1u);

    recorder.boxes.clear();
    // This file was not made; it is turned down for its extension, with a message that names the
    // extension wanted.
    doc->OpenDroppedFile(PathOf("data.mdb"));
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "不是数据库项目文件(.ddp)，不能打开。");

    // A project opened on its own leaves no set on the strip.
    doc->OpenProjectSet(set);
    EXPECT_EQ(strip.GetRowCount(), 1);
    // The null user and password open a project that has no users. The set's row then has to leave
    // the strip, as the project does not come from the set.
    doc->OpenProjectByPath(a, nullptr, nullptr);
    EXPECT_EQ(U(doc->GetProjectPath()), U(a));
    EXPECT_EQ(strip.GetRowCount(), 0);
}

TEST_F(ProjectOpeningTest, RecentListsSurviveARestartAndOpenTheirEntries)
{
    const CString a = MakeProject("a.ddp", false);
    const CString b = MakeProject("b.ddp", false);
    const CString set = MakeSet("group.ddg", {a}, CString());
    ASSERT_NE(Start(), nullptr);
    // Opens a and then b, which puts b in front. The set opened afterwards goes into its own list
    // and leaves this one at b, a.
    for (const CString& p : {a, b}) {
        answer = p;
        Command(Cmd::kOpenDatabase);
    }
    answer = set;
    Command(Cmd::kOpenDatabaseSet);
    ASSERT_EQ(Texts(m_app->m_recentDatabases), (std::vector<std::string>{U(b), U(a)}));
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    QApplication::processEvents();

    m_app.reset();
    m_app = std::make_unique<CZarnApp>();
    ASSERT_TRUE(m_app->InitInstance());
    EXPECT_EQ(Texts(m_app->m_recentDatabases), (std::vector<std::string>{U(b), U(a)}));
    EXPECT_EQ(Texts(m_app->m_recentSets), std::vector<std::string>{U(set)});
    EXPECT_EQ(m_app->m_nDDGorDDP, CMainFrame::kOpenWasSet);
    // A set was open when the program closed: it opens again.
    QApplication::processEvents();
    EXPECT_EQ(U(Doc()->GetSetPath()), U(set));
    EXPECT_TRUE(Enabled(Cmd::kRecentDatabases));

    // The second entry opens that project and moves to the front.
    Command(Cmd::kRecentDatabases + 1);
    EXPECT_EQ(U(Doc()->GetProjectPath()), U(a));
    EXPECT_EQ(Texts(m_app->m_recentDatabases), (std::vector<std::string>{U(a), U(b)}));
    Command(Cmd::kRecentSets);
    EXPECT_EQ(U(Doc()->GetSetPath()), U(set));

    // A project whose file is gone leaves the list.
    QFile::remove(b.ToQString());
    Command(Cmd::kRecentDatabases + 1);
    EXPECT_EQ(Texts(m_app->m_recentDatabases), std::vector<std::string>{U(a)});
}

TEST_F(ProjectOpeningTest, HistoryStepsBackAndForthThroughTheViewCommands)
{
    const CString project = MakeProject("sales.ddp", false);
    ASSERT_NE(Start(), nullptr);
    Doc()->OpenProjectByPath(project, nullptr, nullptr);
    CZarnDoc* doc = Doc();
    ASSERT_TRUE(doc->IsDatabaseOpen());
    EXPECT_FALSE(Enabled(Cmd::kHistoryBack));
    EXPECT_FALSE(Enabled(Cmd::kHistoryForward));
    // The conditions differ so that each request becomes an entry of its own; the cursor ends on
    // the last, entry 2.
    for (const char* condition : {"[金额] > 1", "[金额] > 2", "[金额] > 3"})
        ASSERT_TRUE(Open("订单", condition));
    ASSERT_EQ(doc->GetQueryHistoryCount(), 3);
    EXPECT_TRUE(Enabled(Cmd::kHistoryBack));
    EXPECT_FALSE(Enabled(Cmd::kHistoryForward));

    Command(Cmd::kHistoryBack);
    EXPECT_EQ(doc->GetQueryHistoryCursor(), 1);
    EXPECT_EQ(U(doc->GetCurrentRequest().m_strCondition), "[金额] > 2");
    EXPECT_TRUE(Enabled(Cmd::kHistoryForward));
    Command(Cmd::kHistoryBack);
    EXPECT_EQ(doc->GetQueryHistoryCursor(), 0);
    // At the head with the entry shown, back is off; with the view empty it runs the head again.
    EXPECT_FALSE(Enabled(Cmd::kHistoryBack));
    // Closes the form but leaves the cursor at 0. Back is then allowed once more to run entry 0
    // again, and the step forward that follows leads to entry 1.
    View()->CloseBrowseForm();
    EXPECT_TRUE(Enabled(Cmd::kHistoryBack));
    Command(Cmd::kHistoryBack);
    EXPECT_TRUE(View()->IsShowingQuery());
    Command(Cmd::kHistoryForward);
    EXPECT_EQ(doc->GetQueryHistoryCursor(), 1);

    // Opening a request after stepping back drops the entries ahead.
    ASSERT_TRUE(Open("订单", "[金额] > 4"));
    ASSERT_EQ(doc->GetQueryHistoryCount(), 3);
    EXPECT_EQ(U(doc->GetQueryHistoryEntry(2)->m_strCondition), "[金额] > 4");
    EXPECT_EQ(doc->GetQueryHistoryCursor(), 2);
    // The same request again only refreshes: nothing is added.
    ASSERT_TRUE(Open("订单", "[金额] > 4"));
    EXPECT_EQ(doc->GetQueryHistoryCount(), 3);

    CUIntArray indexes;
    CStringArray labels;
    // From the cursor at 2 the back list has two entries and begins with the nearest, entry 1. Its
    // label holds a number, the project and the source.
    doc->ListQueryHistoryMenu(Cmd::kHistoryBack, indexes, labels);
    ASSERT_EQ(indexes.GetSize(), 2);
    EXPECT_EQ(indexes[0], 1u);
    EXPECT_EQ(U(labels[0]), "1 : sales/订单/");
    Command(Cmd::kQueryHistoryFirst);
    EXPECT_EQ(doc->GetQueryHistoryCursor(), 0);

    // The limit drops the oldest.
    m_app->m_nMaxReservedQueryCount = 3;
    ASSERT_TRUE(Open("订单", "[金额] > 5"));
    ASSERT_TRUE(Open("订单", "[金额] > 6"));
    ASSERT_TRUE(Open("订单", "[金额] > 7"));
    ASSERT_EQ(doc->GetQueryHistoryCount(), 3);
    EXPECT_EQ(U(doc->GetQueryHistoryEntry(0)->m_strCondition), "[金额] > 5");
}

TEST_F(ProjectOpeningTest, ProjectComesBackWithItsLastQueryAndQueryTexts)
{
    const CString project = MakeProject("sales.ddp", false);
    ASSERT_NE(Start(), nullptr);
    Doc()->OpenProjectByPath(project, nullptr, nullptr);
    ASSERT_TRUE(Open("订单", "[金额] > 100"));
    CStringArray texts;
    // The text is put into the query box through the shell, so that closing the project has
    // something to store besides the request shown.
    texts.Add(G("SELECT * FROM 订单"));
    CZarnDoc::GetBrowseShell()->SetQueryTexts(texts);
    Command(Cmd::kClose);
    // Closing must empty the box; otherwise the text found after reopening could simply have been
    // left there.
    CStringArray left;
    CZarnDoc::GetBrowseShell()->GetQueryTexts(left);
    EXPECT_EQ(left.GetSize(), 0);

    Doc()->OpenProjectByPath(project, nullptr, nullptr);
    EXPECT_TRUE(View()->IsShowingQuery());
    EXPECT_EQ(U(Doc()->GetCurrentRequest().m_strCondition), "[金额] > 100");
    CStringArray restored;
    CZarnDoc::GetBrowseShell()->GetQueryTexts(restored);
    EXPECT_EQ(Texts(restored), std::vector<std::string>{"SELECT * FROM 订单"});
}

TEST_F(ProjectOpeningTest, QueryConditionTypedOverTwoLinesKeepsItsWordsApart)
{
    const CString project = MakeProject("sales.ddp", false);
    ASSERT_NE(Start(), nullptr);
    Doc()->OpenProjectByPath(project, nullptr, nullptr);
    CZarnDoc* doc = Doc();
    // The saved query brings its own condition, [金额] > 0, which has to be joined with the one
    // typed in the dialog.
    design_model::AddQueryRow(*doc, {"大单", "[金额] > 0", "", "订单[表]", "金额,金额,2,,", "", "", ""});
    // The extra-condition dialog, its condition typed over two lines.
    ModalAnswers answers([](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "大单");
        // The line break must become a space: simply dropped, it would run 100 and AND together.
        ChildById<QPlainTextEdit>(dialog, CDlgRptWithExtra::IDC_CONDITION)
            ->setPlainText(QString::fromUtf8("[金额]>100\nAND [金额]<200"));
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    EXPECT_TRUE(View()->OpenQueryItem(G("大单"), 0, 0, 0));
    EXPECT_EQ(answers.seen, 1);
    // The typed condition comes first and each part stands in its own brackets, so an OR inside
    // one of them could not reach into the other.
    EXPECT_EQ(U(doc->GetCurrentRequest().m_strCondition), "([金额]>100 AND [金额]<200) AND ([金额] > 0)");
    EXPECT_EQ(U(doc->GetCurrentRequest().m_strBrowseSql),
              "SELECT * FROM [订单] WHERE ([金额]>100 AND [金额]<200) AND ([金额] > 0)");
}

TEST_F(ProjectOpeningTest, HelpPageBesideTheProjectGivesTheMenuText)
{
    const CString project = MakeProject("sales.ddp", false);
    ASSERT_NE(Start(), nullptr);
    Doc()->OpenProjectByPath(project, nullptr, nullptr);
    CString page;
    EXPECT_FALSE(Doc()->FindDatabaseHelpFile(page));
    // The order matters: in the second round both files exist and the .htm must be the one found,
    // which shows that it is preferred to the .html.
    for (const char* ext : {"html", "htm"}) {
        QFile file(m_dir.filePath(QString("sales.") + ext));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(Doc()->FindDatabaseHelpFile(page)) << ext;
        EXPECT_EQ(U(page), U(PathOf("sales.")) + ext);
    }
    std::vector<CString> opened;
    // The opener notes the path instead of starting a viewer. It refers to the local `opened`, so
    // the previous opener is put back right after the command.
    auto previous = SetHelpOpener([&](const CString& path) {
        opened.push_back(path);
        return true;
    });
    Command(Cmd::kDatabaseHelp);
    SetHelpOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(U(opened[0]), U(PathOf("sales.htm")));

    // Catches the text that the update handler gives the menu entry, which here carries the
    // project's name without its extension.
    struct TextUI : CTestCmdUI {
        std::string text;
        void SetText(const char* t) override { text = U(CString(t)); }
    } menuUi;
    CMenu menu;
    menu.CreatePopupMenu();
    menuUi.m_pMenu = &menu;
    menuUi.m_nID = Cmd::kDatabaseHelp;
    menuUi.DoUpdate(m_app->MainFrame(), FALSE);
    EXPECT_EQ(menuUi.text, "“sales”帮助");
    EXPECT_TRUE(menuUi.m_bEnabled);
}

TEST_F(ProjectOpeningTest, RecentMenusShowThePathsWithoutExtensionsMostRecentFirst)
{
    ASSERT_NE(Start(), nullptr);
    // Paths that differ in case are different entries, as /a/x.ddp and /a/X.ddp may both exist on
    // Linux. Adding the first again moves it to the front without a third entry, so two remain.
    m_app->AddRecentDatabase("/a/x.ddp");
    m_app->AddRecentDatabase("/a/X.ddp");
    m_app->AddRecentDatabase("/a/x.ddp");
    EXPECT_EQ(Texts(m_app->m_recentDatabases), (std::vector<std::string>{"/a/x.ddp", "/a/X.ddp"}));
    // Finds a recent list within the first menu by the ID of its first entry and gives each entry
    // as its ID and text. Plain entries have no submenu and are skipped. The IDs run on from the
    // first, here 426 and 427.
    auto submenuTexts = [this](UINT firstId) {
        std::vector<std::string> texts;
        CMenu* file = m_app->MainFrame()->GetMenu()->GetSubMenu(0);
        for (int i = 0; i < file->GetMenuItemCount(); ++i) {
            CMenu* sub = file->GetSubMenu(i);
            if (!sub || sub->GetMenuItemID(0) != firstId)
                continue;
            for (int k = 0; k < sub->GetMenuItemCount(); ++k) {
                CString text;
                sub->GetMenuString(UINT(k), text, MF_BYPOSITION);
                texts.push_back(std::to_string(sub->GetMenuItemID(k)) + " " + U(text));
            }
        }
        return texts;
    };
    EXPECT_EQ(submenuTexts(Cmd::kRecentDatabases), (std::vector<std::string>{"426 /a/x", "427 /a/X"}));

    // No recent entries kept: the path leaves at once and the placeholder stays.
    m_app->m_nNumMRU = 0;
    m_app->AddRecentDatabaseSet("/s/group.ddg");
    EXPECT_EQ(m_app->m_recentSets.GetSize(), 0);
    EXPECT_EQ(submenuTexts(Cmd::kRecentSets), std::vector<std::string>{"33108 最近数据库集"});
    EXPECT_FALSE(Enabled(Cmd::kRecentSets));
}

// The start leaves the File menu unmade; a person opening it by its title
// finds the recent lists there.
TEST_F(ProjectOpeningTest, RecentListsShowWhenAPersonFirstOpensTheFileMenu)
{
    ASSERT_NE(Start(), nullptr);
    Screen::Settle(); // the start's opening of the last project, with none to open
    m_app->AddRecentDatabase("/a/x.ddp");
    m_app->AddRecentDatabase("/a/y.ddp");
    CMainFrame* frame = m_app->MainFrame();
    // The paths are added while the menu is still unmade, so they have to be put in when it is
    // built on first opening.
    EXPECT_FALSE(frame->GetMenu()->GetSubMenu(0)->IsBuilt()) << "nobody has opened the File menu yet";
    std::map<QString, QStringList> recent;
    for (const Screen::SeenEntry& entry : Screen::ReadMenuBar(frame)) {
        // A path of three parts is menu, submenu and entry. The title of the set list begins with
        // that of the database list, so this test lets both through, and the full title as key
        // keeps them apart.
        if (entry.path.size() == 3 && entry.path[1].startsWith(Screen::Text("最近数据库")))
            recent[entry.path[1]] << entry.path[2];
    }
    EXPECT_EQ(recent[Screen::Text("最近数据库")], QStringList({"/a/y", "/a/x"}));
    EXPECT_EQ(recent[Screen::Text("最近数据库集")], QStringList({Screen::Text("最近数据库集")}));
}

TEST(CommandLineLogin, UserAndPasswordPartsAreCutOnlyBehindAPath)
{
    struct Case {
        const char* argument;
        const char* path;
        const char* user;
        const char* password;
    };
    // A user part needs a path in front of it and its closing mark, and a password part counts
    // only after a user part. When these do not hold, the argument stays whole and both results
    // stay empty.
    const Case cases[] = {
        {"/d/sales<U>张三</U><P>123</P>", "/d/sales", "张三", "123"},
        {"/d/sales<U>张三</U>", "/d/sales", "张三", ""},
        {"<U>张三</U>/d/sales", "<U>张三</U>/d/sales", "", ""},
        {"/d/sales<P>123</P>", "/d/sales<P>123</P>", "", ""},
        {"/d/sales<U>张三", "/d/sales<U>张三", "", ""},
    };
    for (const Case& c : cases) {
        // The path goes in as the argument and comes out shortened; the user and password start
        // empty, so a row without a login expects them unchanged.
        CString path = G(c.argument), user, password;
        CZarnApp::SplitLoginParts(path, user, password);
        EXPECT_EQ(U(path), c.path) << c.argument;
        EXPECT_EQ(U(user), c.user) << c.argument;
        EXPECT_EQ(U(password), c.password) << c.argument;
    }
}

// The navigator lists a saved query at once, and the project's first save
// leaves no message behind for a later command.
TEST_F(ProjectOpeningTest, ShownRequestIsSavedUnderANameAndOpensAgain)
{
    const CString project = MakeProject("sales.ddp", false);
    CMainFrame* frame = Start();
    ASSERT_NE(frame, nullptr);
    Doc()->OpenProjectByPath(project, nullptr, nullptr);
    CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
    ASSERT_NE(AppTest::FindTreeItem(nav, nav.GetRootItem(), "订单"), nullptr) << "the navigator shows the project";
    CZarnDoc* doc = Doc();
    // There is no request on show yet, so there is nothing to save; the command comes on once the
    // form is open.
    EXPECT_FALSE(Enabled(Cmd::kSave));
    ASSERT_TRUE(Open("订单", "[金额] > 100"));
    ASSERT_TRUE(Enabled(Cmd::kSave));
    // Makes a handler that fills in the naming dialog and accepts it. The name and tip are
    // captured by value, because the handler runs after this lambda has returned.
    auto typing = [](const char* name, const char* tip) {
        return [=](QDialog* d) {
            AppTest::DialogControl<QLineEdit>(d, CDlgNameQuery::IDC_NAME)->setText(QString::fromUtf8(name));
            AppTest::DialogControl<QLineEdit>(d, CDlgNameQuery::IDC_TIP)->setText(QString::fromUtf8(tip));
            AppTest::DialogControl<QPushButton>(d, IDOK)->click();
        };
    };
    recorder.boxes.clear();
    {
        AppTest::ModalAnswers answers(typing("月报\\大单", "金额过百"));
        Command(Cmd::kSave);
        EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    // The backslash in the name makes a folder: the tree shows 大单 below 月报, and the path of the
    // item joins them again to the full name.
    HTREEITEM saved = AppTest::FindTreeItem(nav, nav.GetRootItem(), "大单");
    ASSERT_NE(saved, nullptr) << "the navigator lists the query as soon as it is saved";
    EXPECT_EQ(U(nav.GetItemPath(saved)), "月报\\大单");
    CStringArray names;
    // Read from the project's saved queries on disk, not from the open document, to show that the
    // save reached the file.
    ASSERT_TRUE(ReadSavedQueryList(project, names, nullptr, nullptr, nullptr, TRUE));
    EXPECT_EQ(Texts(names), std::vector<std::string>{"月报\\大单"});
    EXPECT_EQ(U(doc->GetSavedQueryTip(G("月报\\大单"))), "金额过百");

    // Another request may not take that name.
    ASSERT_TRUE(Open("订单", "[金额] > 5"));
    recorder.boxes.clear();
    {
        AppTest::ModalAnswers answers(typing("月报\\大单", ""));
        Command(Cmd::kSave);
    }
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "名为\"月报\\大单\"的查询已经存在。");

    // Opening the name must bring back > 100. The refused save had > 5 on show, so this also shows
    // that it did not replace the stored request.
    ASSERT_TRUE(View()->OpenSavedQuery(kSavedQueryKind, G("月报\\大单"), 1));
    EXPECT_EQ(U(doc->GetCurrentRequest().m_strCondition), "[金额] > 100");
    EXPECT_EQ(U(doc->GetCurrentRequest().m_strTitle), "月报\\大单");
    EXPECT_EQ(U(doc->GetCurrentQueryName()), "月报\\大单");
    EXPECT_FALSE(View()->OpenSavedQuery(kSavedQueryKind, G("没有"), 1));

    // 删除保存的查询... takes it out of the file and lets go of the form showing it.
    ASSERT_TRUE(View()->OpenSavedQuery(kSavedQueryKind, G("月报\\大单"), 1));
    EXPECT_TRUE(Enabled(Cmd::kDeleteSavedQuery));
    recorder.boxes.clear();
    {
        // Deleting leaves the dialog open, so it has to be closed by a second button before the
        // command can return.
        AppTest::ModalAnswers answers([](QDialog* d) {
            AppTest::DialogControl<QPushButton>(d, CDlgDelTrend::IDC_DELETE)->click();
            AppTest::DialogControl<QPushButton>(d, IDCANCEL)->click();
        });
        Command(Cmd::kDeleteSavedQuery);
        EXPECT_EQ(answers.seen, 1);
    }
    // Emptied first, so that the name read earlier cannot be taken for one still in the file.
    names.RemoveAll();
    ReadSavedQueryList(project, names, nullptr, nullptr, nullptr, FALSE);
    EXPECT_EQ(names.GetSize(), 0);
    EXPECT_EQ(doc->GetSavedQueryNames().GetSize(), 0);
    EXPECT_FALSE(View()->IsShowingQuery());
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    EXPECT_EQ(AppTest::FindTreeItem(nav, nav.GetRootItem(), "大单"), nullptr);
}

TEST_F(ProjectOpeningTest, NavigatorOpensTablesAndKeepsItsExpandedFolders)
{
    const CString project = MakeProject("sales.ddp", true);
    AppTest::ModalAnswers refuse([](QDialog* d) { d->reject(); });
    CMainFrame* frame = StartWith(project + G("<U>张三</U><P>123</P>"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Doc()->IsDatabaseOpen());
    CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
    HTREEITEM table = AppTest::FindTreeItem(nav, nav.GetRootItem(), "订单");
    ASSERT_NE(table, nullptr) << "the navigator lists the opened project";
    EXPECT_EQ(AppTest::FindTreeItem(nav, nav.GetRootItem(), "工资"), nullptr) << "right 8 hides it";

    nav.SelectItem(table);
    // Calls the tree's double-click handler directly, with the item selected beforehand as a click
    // would leave it; no mouse or visible window is needed.
    static_cast<CTreeCtrl&>(nav).OnTreeDoubleClick(table);
    EXPECT_TRUE(View()->IsShowingQuery());
    EXPECT_EQ(U(Doc()->GetCurrentRequest().m_strBrowseSql), "SELECT * FROM [订单]");
    EXPECT_EQ(U(Doc()->GetCurrentRequest().m_strSource), "订单");
    EXPECT_EQ(Doc()->GetQueryHistoryCount(), 1);
    // The same table opened read-only differs from the request before in its options, so it
    // becomes a second history entry and is not taken for a refresh.
    nav.OnCmdMsg(33041, CN_COMMAND, nullptr, nullptr); // 打开(只读)
    EXPECT_EQ(Doc()->GetCurrentRequest().m_nOpenOptions, CViewRequest::OPEN_READ_ONLY);
    EXPECT_EQ(Doc()->GetQueryHistoryCount(), 2);

    // The folder left expanded is expanded again when the project comes back.
    HTREEITEM folder = nav.GetParentItem(table);
    ASSERT_NE(folder, nav.GetRootItem());
    nav.Expand(nav.GetRootItem(), TVE_EXPAND);
    nav.Expand(folder, TVE_EXPAND);
    // The text is kept because closing the project removes the items, so the handle of the folder
    // is of no use afterwards.
    const std::string folderText = U(nav.GetItemText(folder));
    Command(Cmd::kClose);
    EXPECT_EQ(AppTest::FindTreeItem(nav, nav.GetRootItem(), "订单"), nullptr);
    Doc()->OpenProjectByPath(project, G("张三").GetString(), "123");
    ASSERT_TRUE(Doc()->IsDatabaseOpen());
    // The tree has been filled anew, so the folder is looked up by its text and its expanded state
    // is that of a new item.
    folder = AppTest::FindTreeItem(nav, nav.GetRootItem(), folderText.c_str());
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(nav.IsItemExpanded(folder));
}

// Opening a project reads its file once and opens its database once, with
// and without users (whose system user's password opens the database).
TEST_F(ProjectOpeningTest, OpeningReadsTheProjectOnceAndOpensTheDatabaseOnce)
{
    const struct {
        const char* name;
        bool withUsers;
        const char* login; // on the command line, after the path without its extension
    } cases[] = {{"open.ddp", false, ""}, {"users.ddp", true, "<U>管理员</U><P>sys</P>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CString project = MakeProject(c.name, c.withUsers);
        const QString base = QString::fromUtf8(c.name).chopped(4);
        // Counting starts after the project is made, so the openings made by MakeProject are left
        // out.
        OpenCount opens(m_dir.path());
        ASSERT_TRUE(opens.Works());
        CMainFrame* frame = StartWith(c.withUsers ? project.Left(project.GetLength() - 4) + G(c.login) : project);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(Doc() && Doc()->IsDatabaseOpen());
        // A form is opened before the counts are read; if the forms made connections of their own,
        // these would show up in the count of the database.
        EXPECT_TRUE(Open("订单")) << "the opened database serves the forms";
        EXPECT_EQ(opens.Of(base + ".ddp"), 1) << "the project file is read once";
        // One opening of the database looks at the file's kind, then connects.
        EXPECT_EQ(opens.Of(base + ".mdb"), 2) << "the database is opened once";
        frame->SendMessage(WM_CLOSE);
        QApplication::processEvents();
    }
}

// A project saved after a change in the designer (its queries not yet found
// current) opened through the 文件 menu of each program: the project file
// keeps its bytes, its time and its file node, and no copy of it is made.
TEST_F(ProjectOpeningTest, OpeningInEitherProgramLeavesTheProjectFileAsItWas)
{
    const CString project = MakeProject("sales.ddp", false);
    ASSERT_TRUE(SetProjectTailFlag(project, 0));
    // The stamp is set back after the flag is written, since that write renews the time. The
    // reference stamp is taken last, once the file is as the programs will find it.
    BackDate(project);
    const FileStamp before = FileStamp::Of(project);
    struct ProgramCase {
        const CProgramVariant* variant;
        std::initializer_list<const char*> open;
    } programs[] = {
        {&CProgramVariant::Runtime(), {"文件", "打开数据库..."}},
        {&CProgramVariant::Designer(), {"文件", "打开..."}},
    };
    for (const ProgramCase& c : programs) {
        // Each program gets a watch of its own, so a file that turns up is put down to the right
        // one.
        FolderWatch folder(m_dir.path());
        ASSERT_TRUE(folder.Works());
        CMainFrame* frame = Start(*c.variant);
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        Screen::Settle();
        answer = project;
        ASSERT_TRUE(Screen::Choose(frame, c.open));
        Screen::Settle();
        const std::string program = c.variant->IsDesigner() ? "designer" : "runtime";
        // The designer shows the project in a document window, while Doc looks at the runtime's
        // browse view, so each program is checked in its own way.
        if (c.variant->IsDesigner()) {
            CMDIChildWnd* child = frame->MDIGetActive();
            ASSERT_NE(child, nullptr) << "the designer shows the project";
            auto* doc = dynamic_cast<CZarnDoc*>(child->GetActiveView()->GetDocument());
            ASSERT_NE(doc, nullptr);
            EXPECT_EQ(U(doc->GetProjectPath()), U(project));
        } else {
            ASSERT_TRUE(Doc()->IsDatabaseOpen()) << "the runtime opens the database";
        }
        // Compared once after opening and once after closing, so a failure tells which of the two
        // wrote the file.
        EXPECT_TRUE(FileStamp::Of(project) == before) << "the " << program << " wrote the project file";
        frame->SendMessage(WM_CLOSE);
        QApplication::processEvents();
        EXPECT_TRUE(FileStamp::Of(project) == before) << "closing the " << program << " wrote the project file";
        // The database's own journal comes and goes; no copy of the project is made.
        for (const QString& name : folder.Made())
            EXPECT_FALSE(name.startsWith("sales.ddp")) << program << " made " << name.toStdString();
    }
    EXPECT_EQ(requests.size(), 2u) << "each program asked for the file through its open box";
}
