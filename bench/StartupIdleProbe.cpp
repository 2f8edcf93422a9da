// Loaded into a program started by StartupBenchmark (LD_PRELOAD): the first
// time the program's event loop (Qt's or GLib's, on the main thread) waits
// in poll, the program has come to rest. The probe then writes the monotonic clock's milliseconds
// to the descriptor named by ORVANE_IDLE_FD and ends the program at once (its
// teardown is not start-up). Other threads' waits, other libraries' (a
// printer query waiting for its server) and polls that only look (no
// timeout) pass through.
#include <dlfcn.h>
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

void ReportIdle()
{
    const char* fd = std::getenv("ORVANE_IDLE_FD");
    if (!fd)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%.3f\n", double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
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
