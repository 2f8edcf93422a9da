// Start-up time: the runtime program from its start to the bundled example
// open and idle, beside a minimal Qt widget program started the same way.
// Each run is a fresh process of this program (the runtime's own code, as
// iOrvane starts it), timed from just before it is started to the moment its
// event loop first rests; the children print that moment and leave at once.
// Usage: StartupBenchmark [runs]
//        StartupBenchmark --child runtime <project> | --child qt
#include "app/ExampleProject.h"
#include "app/ZarnApp.h"
#include "platform/ui/WindowSystem.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double NowMs() { return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count(); }

// Says when it is up and leaves without tearing down: the teardown is not start-up.
[[noreturn]] void ReportIdle()
{
    std::printf("%.3f\n", NowMs());
    std::fflush(stdout);
    _exit(0);
}

// The runtime as iOrvane runs it; its idle processing coming to rest is the end.
class IdleApp : public CZarnApp {
public:
    IdleApp() : CZarnApp(CProgramVariant::Runtime()) {}
    BOOL OnIdle(LONG count) override
    {
        const BOOL more = CZarnApp::OnIdle(count);
        if (!more)
            ReportIdle();
        return more;
    }
};

int RunRuntime(int argc, char** argv, const char* project)
{
    CWindowSystem windows(argc, argv);
    IdleApp app;
    app.SetShellArgument(CString::FromUtf8(project));
    if (!app.InitInstance())
        return 1;
    return app.Run();
}

int RunMinimalQt(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("Hello")));
    window.resize(800, 600);
    window.show();
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [] { ReportIdle(); });
    return qt.exec();
}

// One child run: milliseconds from its start to its idle; negative on failure.
double TimeChild(const std::vector<std::string>& args)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const double start = NowMs();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
        close(out[0]);
        return -1;
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return -1;
    return std::atof(text.c_str()) - start;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "runtime") == 0 && argc >= 4)
            return RunRuntime(argc, argv, argv[3]);
        if (std::strcmp(argv[2], "qt") == 0)
            return RunMinimalQt(argc, argv);
        return 2;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir folder;
    std::string project;
    {
        CWindowSystem windows(argc, argv);
        CStringArray messages;
        const CString where = CString::FromUtf8(folder.path().toStdString());
        if (!MakeExampleProject(where, messages)) {
            std::fprintf(stderr, "the example could not be made\n");
            return 1;
        }
        project = (where + "/" + ExampleProjectName()).ToUtf8();
    }
    double runtime = 1e300, qt = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double r = TimeChild({argv[0], "--child", "runtime", project});
        const double q = TimeChild({argv[0], "--child", "qt"});
        if (r < 0 || q < 0) {
            std::fprintf(stderr, "a child run failed\n");
            return 1;
        }
        runtime = std::min(runtime, r);
        qt = std::min(qt, q);
    }
    std::printf("start to idle, best of %d: runtime with the example %9.1f ms   minimal Qt %9.1f ms   ratio %5.2f\n", runs,
                runtime, qt, runtime / qt);
    return 0;
}
