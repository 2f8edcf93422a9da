// Loaded into a program started by StartupBenchmark (LD_PRELOAD): the first
// time the program's event loop (Qt's or GLib's, on the main thread) waits
// in poll, the program has come to rest. The probe then writes the monotonic clock's milliseconds,
// the peak of resident memory so far (kB) and the count of loaded shared objects
// to the descriptor named by ORVANE_IDLE_FD and ends the program at once (its
// teardown is not start-up). Other threads' waits, other libraries' (a
// printer query waiting for its server) and polls that only look (no
// timeout) pass through.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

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

void ReportIdle()
{
    const char* fd = std::getenv("ORVANE_IDLE_FD");
    if (!fd)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[96];
    const int n = std::snprintf(text, sizeof text, "%.3f %ld %d\n", double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6,
                                PeakResidentKb(), LoadedObjects());
    if (n > 0 && write(std::atoi(fd), text, size_t(n)) == n)
        _exit(0);
    _exit(3);
}

} // namespace

extern "C" int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    if (timeout != 0 && EventLoopWait(__builtin_return_address(0)))
        ReportIdle();
    using Poll = int (*)(struct pollfd*, nfds_t, int);
    static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    return real(fds, count, timeout);
}

extern "C" int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask)
{
    if ((!timeout || timeout->tv_sec != 0 || timeout->tv_nsec != 0) && EventLoopWait(__builtin_return_address(0)))
        ReportIdle();
    using Ppoll = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
    static const auto real = reinterpret_cast<Ppoll>(dlsym(RTLD_NEXT, "ppoll"));
    return real(fds, count, timeout, mask);
}
