// The first rows of a table of 1,000,000 rows on screen: the runtime
// (iOrvane, as built) started on a project that opens the table's form at
// start, beside DB Browser for SQLite (sqlitebrowser -t <table> <database>)
// started on the same database, in alternating pairs on an X server of the
// benchmark's own (Xvfb on a free display, white root window, no window
// manager). Each is a fresh process with the same settings and data folders
// of the run's own (the runtime's tip of the day unticked, as it would stand
// over the rows), timed from its start to the first screen grab that shows
// the rows, then killed.
//
// The sign of the rows: every row's text field holds a run of full blocks
// (U+2588), which any font draws as a solid black bar some tens of pixels
// wide and as high as the text. A scan line of the screen counts when it
// holds a black run of that width; lines that count one under another make a
// band. The rows are on screen once kSignBands bands at least kBandLines high
// are: three rows drawn. The programs' menus, icons, empty grids and the
// runtime's start-up picture make none (grid lines are one line high, the
// picture's darkest blue is not black), and the root window is white, so the
// same sign holds for both programs whatever their layout.
//
// Usage: FirstRowsPeerBenchmark [runs] [runtime program, to set another build beside]
// Needs Xvfb and sqlitebrowser (scripts/bench-peer installs both and runs it).
#include "app/MainFrame.h"
#include "app/TipDlg.h"
#include "app/ZarnApp.h"
#include "db/ProjectDatabase.h"
#include "examples/ExampleProject.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Profile.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/JetConnection.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "units/FieldType.h"
#include "view/ZarnView.h"
#include "SpawnArguments.h"

#include <QApplication>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sqlite3.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


namespace {

constexpr int kRows = 1000000;
const char kTable[] = "流水";
const char kMark[] = "██████";
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
// A bar of the mark is 40 to 80 pixels wide in the fonts at hand; a grid line runs longer.
constexpr int kMinBar = 24;
constexpr int kMaxBar = 160;
// A row's bar is the text's height; a grid line is one scan line.
constexpr int kBandLines = 6;
constexpr int kSignBands = 3;
// The text is black; the darkest shade of the runtime's start-up picture is above this.
constexpr int kDarkLevel = 32;
constexpr double kTimeoutMs = 60000;
constexpr useconds_t kPollUs = 2000;
constexpr useconds_t kSettleUs = 300000;

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Starts a program found in PATH with the given variables in place of the
// inherited ones of their names; its output goes to /dev/null.
pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    SpawnArguments spawned(args, env);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, spawned.argv[0], &actions, nullptr, spawned.argv.data(), spawned.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

void Stop(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// An X server of the benchmark's own; `display` is empty when it did not start.
struct Server {
    pid_t pid = -1;
    std::string display;

    Server()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string size =
            std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
        // Xvfb picks a free display and writes its number once it takes connections.
        pid = Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-wr", "-nolisten", "tcp"},
                    {});
        close(fds[1]);
        std::string number;
        char c = 0;
        for (ssize_t n; (n = read(fds[0], &c, 1)) != 0 && c != '\n';)
            if (n > 0)
                number += c;
            else if (errno != EINTR)
                break;
        close(fds[0]);
        if (!number.empty())
            display = ":" + number;
    }
    ~Server()
    {
        if (pid > 0)
            Stop(pid);
    }
};

// The root window, grabbed through shared memory.
class RootGrab {
public:
    explicit RootGrab(const std::string& name) : m_display(XOpenDisplay(name.c_str()))
    {
        if (!m_display || !XShmQueryExtension(m_display))
            return;
        const int screen = DefaultScreen(m_display);
        m_image = XShmCreateImage(m_display, DefaultVisual(m_display, screen), unsigned(DefaultDepth(m_display, screen)),
                                  ZPixmap, nullptr, &m_shm, unsigned(DisplayWidth(m_display, screen)),
                                  unsigned(DisplayHeight(m_display, screen)));
        if (!m_image || m_image->bits_per_pixel != 32)
            return;
        m_shm.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * size_t(m_image->height), IPC_CREAT | 0600);
        if (m_shm.shmid < 0)
            return;
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        // Marked for removal at once: it goes with the last detach, however the run ends.
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        m_ready = m_image->data != reinterpret_cast<char*>(-1) && XShmAttach(m_display, &m_shm);
        XSync(m_display, False);
    }
    ~RootGrab()
    {
        if (m_ready)
            XShmDetach(m_display, &m_shm);
        if (m_image && m_image->data != reinterpret_cast<char*>(-1) && m_image->data)
            shmdt(m_image->data);
        if (m_image) {
            m_image->data = nullptr;
            XDestroyImage(m_image);
        }
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Ready() const { return m_ready; }

    // The rows of bars on the screen now: runs of scan lines that hold a bar
    // of the mark, each at least kBandLines high; negative when the screen cannot be read.
    int Bands()
    {
        if (!XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, 0, 0, AllPlanes))
            return -1;
        int bands = 0;
        int height = 0;
        for (int y = 0; y <= m_image->height; ++y) {
            if (y < m_image->height && HoldsBar(y)) {
                ++height;
                continue;
            }
            bands += height >= kBandLines ? 1 : 0;
            height = 0;
        }
        return bands;
    }

private:
    bool HoldsBar(int y) const
    {
        const auto* row = reinterpret_cast<const uint32_t*>(m_image->data + size_t(y) * size_t(m_image->bytes_per_line));
        int run = 0;
        for (int x = 0; x <= m_image->width; ++x) {
            if (x < m_image->width && Dark(row[x])) {
                ++run;
                continue;
            }
            if (run >= kMinBar && run <= kMaxBar)
                return true;
            run = 0;
        }
        return false;
    }
    static bool Dark(uint32_t pixel)
    {
        return (pixel & 0xFF) < kDarkLevel && ((pixel >> 8) & 0xFF) < kDarkLevel && ((pixel >> 16) & 0xFF) < kDarkLevel;
    }

    Display* m_display;
    XShmSegmentInfo m_shm{};
    XImage* m_image = nullptr;
    bool m_ready = false;
};

// The example project with the table of kRows rows, each marked, and its form
// opened once, so that the project opens it again at start. FALSE with a message.
bool MakeProject(const std::string& folder, std::string& project)
{
    const ExampleExtraTable table{
        kTable, {{"编号", kFieldLong, true}, {"标记", kFieldText}, {"金额", kFieldDouble}}, {}};
    CStringArray messages;
    if (!MakeExampleProject(CString(folder.c_str()), messages, nullptr, 0, nullptr, 0, &table, 1)) {
        std::fprintf(stderr, "example: %s\n", messages.GetSize() ? messages[0].ToUtf8().c_str() : "");
        return false;
    }
    project = folder + "/" + ExampleProjectName().ToUtf8();
    {
        // The database layer's connection: it brings the engine's own functions.
        CDaoDatabase database;
        database.Open(ProjectDatabasePath(CString(project.c_str())), FALSE, FALSE, ";pwd=");
        sqlite3* db = database.Connection()->Handle();
        const std::string insert = std::string("INSERT INTO [") + kTable + "] VALUES (?1, ?2, ?3)";
        sqlite3_stmt* row = nullptr;
        bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(db, insert.c_str(), -1, &row, nullptr) == SQLITE_OK;
        for (int i = 1; ok && i <= kRows; ++i) {
            sqlite3_bind_int(row, 1, i);
            sqlite3_bind_text(row, 2, kMark, -1, SQLITE_STATIC);
            sqlite3_bind_double(row, 3, i * 0.25);
            ok = sqlite3_step(row) == SQLITE_DONE;
            sqlite3_reset(row);
        }
        sqlite3_finalize(row);
        if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "filling: %s\n", sqlite3_errmsg(db));
            return false;
        }
        database.Close();
    }
    CZarnApp app;
    app.SetShellArgument(CString(project.c_str()));
    if (!app.InitInstance())
        return false;
    // Unticked 启动时显示此提示: the tip of the day would stand over the rows.
    WriteProfileInt(CTipDlg::kSection, "StartUp", 1);
    auto* view = dynamic_cast<CZarnView*>(app.MainFrame()->GetBrowseView());
    CViewRequest request;
    request.m_strSource = CString::FromUtf8(kTable);
    request.m_strProjectPath = view->GetDocument()->GetProjectPath();
    request.m_strExtra = view->GetDocument()->GetSetPath();
    const bool opened = view->OpenBrowseForm(request, 1) == 1;
    // Closing keeps the open form in the project's environment.
    app.MainFrame()->SendMessage(WM_CLOSE);
    QApplication::processEvents();
    if (!opened)
        std::fprintf(stderr, "the table's form did not open\n");
    return opened;
}

// From the program's start to the first grab that shows the rows; negative on failure.
double TimeToRows(RootGrab& screen, const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    const double start = NowMs();
    const pid_t pid = Start(args, env);
    if (pid < 0)
        return -1;
    double shown = -1;
    bool ended = false;
    for (;;) {
        const int bands = screen.Bands();
        const double now = NowMs();
        if (bands >= kSignBands) {
            shown = now - start;
            break;
        }
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (ended || bands < 0 || now - start > kTimeoutMs)
            break;
        usleep(kPollUs);
    }
    if (!ended)
        Stop(pid);
    // The next program starts on a clear screen.
    for (const double killed = NowMs(); screen.Bands() > 0 && NowMs() - killed < kTimeoutMs;)
        usleep(kPollUs);
    usleep(kSettleUs);
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    // The project is made here offscreen; the programs measured go to the benchmark's X server.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string runtimeProgram = argc > 2 ? argv[2] : ORVANE_RUNTIME;
    char folderName[] = "/tmp/FirstRowsPeerBenchmarkXXXXXX";
    if (!mkdtemp(folderName))
        return 1;
    const std::string folder = folderName;
    const std::string settings = folder + "/settings";
    const std::string data = folder + "/data";
    std::filesystem::create_directories(settings);
    std::filesystem::create_directories(data);
    // The settings and the project's environment (the form open at start) of
    // the runs, the project's making included, are not the user's.
    setenv("XDG_CONFIG_HOME", settings.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    int result = 1;
    {
        QApplication qt(argc, argv);
        SetMessageBoxHandler([](const MessageBoxRequest& r) {
            std::fprintf(stderr, "message: %s\n", r.text.ToUtf8().c_str());
            return IDOK;
        });
        std::string project;
        Server server;
        if (server.display.empty()) {
            std::fprintf(stderr, "Xvfb did not start (scripts/bench-peer installs it)\n");
        } else if (!MakeProject(folder, project)) {
            std::fprintf(stderr, "the project could not be made\n");
        } else if (RootGrab screen(server.display); !screen.Ready()) {
            std::fprintf(stderr, "the screen of %s cannot be read\n", server.display.c_str());
        } else {
            const std::vector<std::string> env = {"DISPLAY=" + server.display, "QT_QPA_PLATFORM=xcb",
                                                  "XDG_CONFIG_HOME=" + settings, "XDG_DATA_HOME=" + data};
            const std::string database = ProjectDatabasePath(CString(project.c_str())).ToUtf8();
            double bestRuntime = 1e300, bestPeer = 1e300;
            result = 0;
            for (int i = 0; i < runs; ++i) {
                const double r = TimeToRows(screen, {runtimeProgram, project}, env);
                const double p = TimeToRows(screen, {"sqlitebrowser", "-t", kTable, database}, env);
                if (r < 0 || p < 0) {
                    std::fprintf(stderr, "a run failed: %s did not show the rows%s\n", r < 0 ? "iOrvane" : "sqlitebrowser",
                                 r < 0 ? "" : " (scripts/bench-peer installs it)");
                    result = 1;
                    break;
                }
                std::printf("run %d: iOrvane %7.1f ms   DB Browser for SQLite %7.1f ms   ratio %5.2f\n", i + 1, r, p,
                            r / p);
                bestRuntime = std::min(bestRuntime, r);
                bestPeer = std::min(bestPeer, p);
            }
            if (result == 0)
                std::printf("first rows of %d on screen, best of %d (Xvfb %dx%d): iOrvane %7.1f ms   DB Browser for"
                            " SQLite %7.1f ms   ratio %5.2f (goal 0.50)\n",
                            kRows, runs, kScreenWidth, kScreenHeight, bestRuntime, bestPeer, bestRuntime / bestPeer);
        }
    }
    // The database is tens of megabytes: it goes with the run.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return result;
}
