// Start-up: the runtime program (iOrvane, as built) from its start to the
// bundled example open and idle, beside a minimal Qt widget program with a
// Chinese menu bar, tool bar and status bar started the same way, in
// alternating pairs. Both are fresh processes with the idle probe loaded
// (StartupIdleProbe): the first time a program's main thread waits for
// events, the probe writes the moment, the peak of resident memory and the
// count of loaded shared objects, and ends it. The settings of the runs go
// to a folder of their own, not the user's. Windows are offscreen unless
// QT_QPA_PLATFORM says otherwise (under Xvfb:
// xvfb-run -a env QT_QPA_PLATFORM=xcb StartupBenchmark).
// Usage: StartupBenchmark [runs] [runtime program, to set another build beside]
#include "SpawnArguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

std::string Inherited(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Runs a program to its end; what it wrote to `fd` (the pipe handed to it) in `out`.
bool Run(const std::vector<std::string>& args, const std::vector<std::string>& env, int fd, std::string& out, pid_t& pid)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], fd);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    SpawnArguments spawned(args, env);
    const int failed = posix_spawn(&pid, spawned.argv[0], &actions, nullptr, spawned.argv.data(), spawned.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (failed) {
        close(pipeFds[0]);
        return false;
    }
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buffer, size_t(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty();
}

struct Idle {
    double ms = -1;      // from the program's start to its first rest; negative on failure
    double peakMb = 0;   // resident memory at its highest so far
    int libraries = 0;   // shared objects loaded, the program included
};

Idle TimeToIdle(const std::vector<std::string>& args, const std::string& settings)
{
    // The probe writes to a descriptor of its own: the program's output stays apart.
    constexpr int kProbeFd = 9;
    const std::vector<std::string> env = {std::string("LD_PRELOAD=") + ORVANE_IDLE_PROBE,
                                          "ORVANE_IDLE_FD=" + std::to_string(kProbeFd), "XDG_CONFIG_HOME=" + settings,
                                          // a sanitized build: the probe is loaded ahead of its runtime
                                          "ASAN_OPTIONS=" + Inherited("ASAN_OPTIONS") + ":verify_asan_link_order=0"};
    std::string text;
    pid_t pid = 0;
    const double start = NowMs();
    if (!Run(args, env, kProbeFd, text, pid))
        return {};
    double at = 0;
    long peakKb = 0;
    Idle idle;
    if (std::sscanf(text.c_str(), "%lf %ld %d", &at, &peakKb, &idle.libraries) != 3)
        return {};
    idle.ms = at - start;
    idle.peakMb = double(peakKb) / 1024;
    return idle;
}

// The best time of the runs, the highest peak and the libraries of the last.
struct Summary {
    double bestMs = 1e300;
    double peakMb = 0;
    int libraries = 0;
    void Add(const Idle& idle)
    {
        bestMs = std::min(bestMs, idle.ms);
        peakMb = std::max(peakMb, idle.peakMb);
        libraries = idle.libraries;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string runtimeProgram = argc > 2 ? argv[2] : ORVANE_RUNTIME;
    char folderName[] = "/tmp/StartupBenchmarkXXXXXX";
    if (!mkdtemp(folderName))
        return 1;
    const std::string folder = folderName;
    const std::string settings = folder + "/settings";
    std::filesystem::create_directories(settings);
    std::string project;
    pid_t pid = 0;
    if (!Run({ORVANE_MAKE_EXAMPLE, folder}, {}, STDOUT_FILENO, project, pid)) {
        std::fprintf(stderr, "the example could not be made\n");
        return 1;
    }
    project.erase(project.find_last_not_of("\r\n") + 1);
    Summary runtime, qt;
    for (int i = 0; i < runs; ++i) {
        const Idle r = TimeToIdle({runtimeProgram, project}, settings);
        const Idle q = TimeToIdle({ORVANE_MINIMAL_QT}, settings);
        if (r.ms < 0 || q.ms < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        runtime.Add(r);
        qt.Add(q);
    }
    std::printf("start to idle, best of %d (%s): iOrvane with the example %7.1f ms   minimal Qt %7.1f ms   ratio %5.2f"
                " (goal 1.50)\n",
                runs, std::getenv("QT_QPA_PLATFORM"), runtime.bestMs, qt.bestMs, runtime.bestMs / qt.bestMs);
    std::printf("peak memory at idle: iOrvane %6.1f MB (goal 50)   minimal Qt %6.1f MB\n", runtime.peakMb, qt.peakMb);
    std::printf("shared objects loaded at idle: iOrvane %d   minimal Qt %d\n", runtime.libraries, qt.libraries);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return 0;
}
