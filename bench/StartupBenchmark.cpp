// Start-up: the runtime (iOrvane) and the designer (dOrvane), as built, from
// their start with the bundled example to settled idle, each beside a minimal
// Qt widget program with a Chinese menu bar, tool bar and status bar started
// the same way. Every program is a fresh process with the idle probe loaded
// (StartupIdleProbe): once it has done no work for 2 s after its event loop
// first waited (no more than a timer's tick), the probe writes when its last
// work ended, the peak of resident memory, the loaded shared objects and the
// process's CPU time until then, and ends it. A program is
// measured beside a minimal one started just before or just after it, the
// order changing every round; the ratios are taken within each pair and
// their median is the figure. Offscreen, then on an Xvfb server of the
// benchmark's own when Xvfb is installed. A person starts the programs on a
// display: the verdicts are those on the X server (time and CPU at most 1.5
// times the minimal program's, at most 50 MB); offscreen the figures are
// printed, and only the designer's memory is judged (at most 45 MB), to keep
// it from growing. The settings of the runs go to a folder of their own, not
// the user's.
// Usage: StartupBenchmark [rounds] [runtime program] [designer program]
#include "SpawnArguments.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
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

constexpr double kTimeGoal = 1.5;
constexpr double kCpuGoal = 1.5;
constexpr double kOffscreenMbGoal = 45;
constexpr double kXvfbMbGoal = 50;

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

// Starts a program (looked up in PATH) with `fd` the writing end of a pipe;
// answers the reading end, or -1.
int Start(const std::vector<std::string>& args, const std::vector<std::string>& env, int fd, pid_t& pid)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], fd);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    SpawnArguments spawned(args, env);
    const int failed = posix_spawnp(&pid, spawned.argv[0], &actions, nullptr, spawned.argv.data(), spawned.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (failed) {
        close(pipeFds[0]);
        return -1;
    }
    return pipeFds[0];
}

// Reads what the program writes until it closes the pipe, or, with `line`, the first line.
std::string ReadFrom(int fd, bool line)
{
    std::string out;
    char buffer[512];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        out.append(buffer, size_t(n));
        if (line && out.find('\n') != std::string::npos)
            break;
    }
    return out;
}

// Runs a program to its end; what it wrote to `fd` in `out`.
bool Run(const std::vector<std::string>& args, const std::vector<std::string>& env, int fd, std::string& out)
{
    pid_t pid = 0;
    const int from = Start(args, env, fd, pid);
    if (from < 0)
        return false;
    out = ReadFrom(from, false);
    close(from);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty();
}

struct Settled {
    double ms = -1;     // from the program's start to the end of its last work; negative on failure
    double cpuMs = 0;   // CPU time of the process until it was seen settled
    double peakMb = 0;  // resident memory at its highest
    int libraries = 0;  // shared objects loaded, the program included
};

Settled TimeToSettled(const std::vector<std::string>& args, const std::vector<std::string>& display)
{
    // The probe writes to a descriptor of its own: the program's output stays apart.
    constexpr int kProbeFd = 9;
    std::vector<std::string> env = {std::string("LD_PRELOAD=") + ORVANE_IDLE_PROBE, "ORVANE_IDLE_FD=" + std::to_string(kProbeFd),
                                    // a sanitized build: the probe is loaded ahead of its runtime
                                    "ASAN_OPTIONS=" + Inherited("ASAN_OPTIONS") + ":verify_asan_link_order=0"};
    env.insert(env.end(), display.begin(), display.end());
    std::string text;
    const double start = NowMs();
    if (!Run(args, env, kProbeFd, text))
        return {};
    double at = 0;
    long peakKb = 0;
    Settled settled;
    if (std::sscanf(text.c_str(), "%lf %ld %d %lf", &at, &peakKb, &settled.libraries, &settled.cpuMs) != 4)
        return {};
    settled.ms = at - start;
    settled.peakMb = double(peakKb) / 1024;
    return settled;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One program's pairs with the minimal program.
struct Pairs {
    std::vector<double> timeRatios, cpuRatios;
    double bestMs = 1e300, bestMinimalMs = 1e300, bestCpuMs = 1e300, bestMinimalCpuMs = 1e300;
    double peakMb = 0, minimalPeakMb = 0;
    int libraries = 0, minimalLibraries = 0;
    void Add(const Settled& program, const Settled& minimal)
    {
        timeRatios.push_back(program.ms / minimal.ms);
        cpuRatios.push_back(program.cpuMs / minimal.cpuMs);
        bestMs = std::min(bestMs, program.ms);
        bestMinimalMs = std::min(bestMinimalMs, minimal.ms);
        bestCpuMs = std::min(bestCpuMs, program.cpuMs);
        bestMinimalCpuMs = std::min(bestMinimalCpuMs, minimal.cpuMs);
        peakMb = std::max(peakMb, program.peakMb);
        minimalPeakMb = std::max(minimalPeakMb, minimal.peakMb);
        libraries = program.libraries;
        minimalLibraries = minimal.libraries;
    }
};

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

struct Program {
    const char* name;
    std::vector<std::string> args;
    bool offscreenMemoryJudged;
};

// What a platform's figures are judged by: on a display all of them;
// offscreen only the memory of the programs that say so.
struct Judging {
    bool display;
    double mbGoal;
};

void PrintVerdict(const Program& program, const char* platform, const Judging& judging, double time, double cpu, double mb)
{
    if (judging.display)
        std::printf("verdict %s %s: time %.2f (goal %.2f) %s; CPU %.2f (goal %.2f) %s; memory %.1f MB (goal %.0f) %s\n",
                    program.name, platform, time, kTimeGoal, Verdict(time <= kTimeGoal), cpu, kCpuGoal,
                    Verdict(cpu <= kCpuGoal), mb, judging.mbGoal, Verdict(mb <= judging.mbGoal));
    else if (program.offscreenMemoryJudged)
        std::printf("verdict %s %s: memory %.1f MB (goal %.0f) %s; time %.2f and CPU %.2f not judged\n", program.name,
                    platform, mb, judging.mbGoal, Verdict(mb <= judging.mbGoal), time, cpu);
    else
        std::printf("%s %s: time %.2f, CPU %.2f, memory %.1f MB, not judged\n", program.name, platform, time, cpu, mb);
}

// One platform's rounds; false when a run failed.
bool Measure(const std::vector<Program>& programs, int rounds, const char* platform, const Judging& judging,
             const std::vector<std::string>& display)
{
    const std::vector<std::string> minimal = {ORVANE_MINIMAL_QT};
    std::vector<Pairs> pairs(programs.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t p = 0; p < programs.size(); ++p) {
            Settled program, least;
            if (round % 2 == 0) {
                program = TimeToSettled(programs[p].args, display);
                least = TimeToSettled(minimal, display);
            } else {
                least = TimeToSettled(minimal, display);
                program = TimeToSettled(programs[p].args, display);
            }
            if (program.ms < 0 || least.ms < 0) {
                std::fprintf(stderr, "%s (%s): %s did not come to rest\n", programs[p].name, platform,
                             program.ms < 0 ? programs[p].name : "the minimal program");
                return false;
            }
            pairs[p].Add(program, least);
        }
    for (size_t p = 0; p < programs.size(); ++p) {
        const Pairs& r = pairs[p];
        const double time = Median(r.timeRatios), cpu = Median(r.cpuRatios);
        std::printf("%s, %s, %d pairs: start to settled idle, best %7.1f ms (minimal %7.1f), median ratio %5.2f;"
                    " CPU best %7.1f ms (minimal %7.1f), median ratio %5.2f\n",
                    programs[p].name, platform, rounds, r.bestMs, r.bestMinimalMs, time, r.bestCpuMs, r.bestMinimalCpuMs, cpu);
        std::printf("%s, %s: peak memory at settled idle %6.1f MB (minimal %6.1f); shared objects %d (minimal %d)\n",
                    programs[p].name, platform, r.peakMb, r.minimalPeakMb, r.libraries, r.minimalLibraries);
        PrintVerdict(programs[p], platform, judging, time, cpu, r.peakMb);
    }
    return true;
}

// An X server of the benchmark's own; its display (":n") or empty when none starts.
class OwnXServer {
public:
    OwnXServer()
    {
        constexpr int kDisplayFd = 8;
        const int from = Start({"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
                               {}, kDisplayFd, m_pid);
        if (from < 0)
            return;
        const std::string number = ReadFrom(from, true);
        close(from);
        if (number.empty() || number.find('\n') == std::string::npos) {
            Stop();
            return;
        }
        m_display = ":" + number.substr(0, number.find('\n'));
    }
    ~OwnXServer() { Stop(); }
    const std::string& Display() const { return m_display; }

private:
    void Stop()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
    pid_t m_pid = 0;
    std::string m_display;
};

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    const std::string runtime = argc > 2 ? argv[2] : ORVANE_RUNTIME;
    const std::string designer = argc > 3 ? argv[3] : ORVANE_DESIGNER;
    char folderName[] = "/tmp/StartupBenchmarkXXXXXX";
    if (!mkdtemp(folderName))
        return 1;
    const std::string folder = folderName;
    const std::string settings = folder + "/settings";
    std::filesystem::create_directories(settings);
    std::string project;
    if (!Run({ORVANE_MAKE_EXAMPLE, folder}, {"QT_QPA_PLATFORM=offscreen"}, STDOUT_FILENO, project)) {
        std::fprintf(stderr, "the example could not be made\n");
        return 1;
    }
    project.erase(project.find_last_not_of("\r\n") + 1);
    const std::vector<Program> programs = {{"iOrvane", {runtime, project}, false}, {"dOrvane", {designer, project}, true}};
    const std::string config = "XDG_CONFIG_HOME=" + settings;
    bool ran = Measure(programs, rounds, "offscreen", {false, kOffscreenMbGoal}, {"QT_QPA_PLATFORM=offscreen", config});
    const OwnXServer x;
    if (x.Display().empty())
        std::printf("no Xvfb: the figures under X are left out\n");
    else
        ran = Measure(programs, rounds, "Xvfb", {true, kXvfbMbGoal}, {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.Display(), config}) && ran;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return ran ? 0 : 1;
}
