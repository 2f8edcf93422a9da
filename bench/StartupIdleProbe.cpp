// Loaded into a program started by StartupBenchmark (LD_PRELOAD): the program
// has settled once, after its main thread's event loop (Qt's or GLib's) first
// waited, it has done no work for 2 s: a watcher thread looks at the
// process's CPU time every 20 ms, and a look that finds more than 2 ms spent
// (a tenth of a core) is work; a timer's tick that does next to nothing is
// not. The watcher then writes when the last work ended (the monotonic
// clock's milliseconds), the peak of resident memory (kB), the count of
// loaded shared objects and the CPU time of the whole process until then
// (ms) to the descriptor named by ORVANE_IDLE_FD, and ends the program at once
// (its teardown is not start-up). A program that never rests that long is
// ended after kMostWaitMs with nothing written. Other threads' waits, other
// libraries' (a printer query waiting for its server) and polls that only
// look (no timeout) do not count as the first wait.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr double kSettledMs = 2000;
constexpr double kMostWaitMs = 120000;
constexpr long kLookEveryNs = 20 * 1000 * 1000;
constexpr double kWorkCpuMsPerLook = 2;

double NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The main thread's event loop has waited once: the window is up.
std::atomic<bool> g_waited{false};

// A wait of the event loop: on the main thread, called from the loop's library.
bool EventLoopWait(const void* caller)
{
    if (syscall(SYS_gettid) != getpid())
        return false;
    Dl_info info{};
    if (!dladdr(caller, &info) || !info.dli_fname)
        return false;
    return std::strstr(info.dli_fname, "libglib-2.0") || std::strstr(info.dli_fname, "libQt6Core");
}

// VmHWM of /proc/self/status, in kB; 0 when unknown.
long PeakResidentKb()
{
    const int fd = open("/proc/self/status", O_RDONLY);
    if (fd < 0)
        return 0;
    char text[4096];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return 0;
    text[n] = 0;
    const char* line = std::strstr(text, "VmHWM:");
    return line ? std::atol(line + 6) : 0;
}

int LoadedObjects()
{
    int count = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* data) { return ++*static_cast<int*>(data), 0; }, &count);
    return count;
}

double CpuMs()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
           double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

void ReportSettled(double since, double cpuMs)
{
    const char* fd = std::getenv("ORVANE_IDLE_FD");
    if (!fd)
        _exit(3);
    char text[128];
    const int n = std::snprintf(text, sizeof text, "%.3f %ld %d %.3f\n", since, PeakResidentKb(), LoadedObjects(), cpuMs);
    _exit(n > 0 && write(std::atoi(fd), text, size_t(n)) == n ? 0 : 3);
}

void* Watch(void*)
{
    const double started = NowMs();
    const timespec step{0, kLookEveryNs};
    double lastWork = started, cpuThen = CpuMs(), cpuAtLastWork = cpuThen;
    for (;;) {
        nanosleep(&step, nullptr);
        const double now = NowMs(), cpu = CpuMs();
        if (!g_waited.load() || cpu - cpuThen > kWorkCpuMsPerLook) {
            lastWork = now;
            cpuAtLastWork = cpu;
        } else if (now - lastWork >= kSettledMs) {
            ReportSettled(lastWork, cpuAtLastWork);
        }
        cpuThen = cpu;
        if (now - started > kMostWaitMs)
            _exit(4);
    }
}

void NoteLoopWait()
{
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    pthread_t watcher;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_create(&watcher, &attributes, Watch, nullptr);
    pthread_attr_destroy(&attributes);
    g_waited.store(true);
}

} // namespace

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    if (timeout != 0 && EventLoopWait(__builtin_return_address(0)))
        NoteLoopWait();
    using Poll = int (*)(struct pollfd*, nfds_t, int);
    static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    return real(fds, count, timeout);
}

extern "C" int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask)
{
    if ((!timeout || timeout->tv_sec != 0 || timeout->tv_nsec != 0) && EventLoopWait(__builtin_return_address(0)))
        NoteLoopWait();
    using Ppoll = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    static const auto real = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    return real(fds, count, timeout, mask);
}
