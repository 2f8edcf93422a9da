/*
 * Answers Windows-style clock, sleep, memory and disk queries through clock_gettime, nanosleep,
 * sysinfo and statvfs. No state is kept between calls, so each answer is a fresh reading. Memory
 * comes in two forms: 32-bit figures cut off at a cap in MEMORYSTATUS, and the full 64-bit total.
 */
#include "platform/core/SystemInfo.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>

ULONGLONG GetTickCount64()
{
    struct timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ULONGLONG(ts.tv_sec) * 1000 + ULONGLONG(ts.tv_nsec) / 1000000;
}

DWORD GetTickCount() { return DWORD(GetTickCount64()); }

void Sleep(DWORD milliseconds)
{
    struct timespec ts {};
    ts.tv_sec = time_t(milliseconds / 1000);
    // nanosleep writes the time left back into ts, so a signal leads to sleeping only the
    // remainder. 1500 ms starts as 1 s and 500000000 ns.
    ts.tv_nsec = long(milliseconds % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

namespace {
DWORD Capped(unsigned long long bytes) { return DWORD(std::min<unsigned long long>(bytes, kMemoryStatusCap)); }
} // namespace

void GlobalMemoryStatus(MEMORYSTATUS* status)
{
    if (!status)
        return;
    *status = MEMORYSTATUS{};
    struct sysinfo si {};
    if (sysinfo(&si) != 0)
        return;
    const unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
    const unsigned long long total = si.totalram * unit;
    const unsigned long long avail = (si.freeram + si.bufferram) * unit;
    // With 8000 in total and 2000 available, 25 percent is free and the load is 75. A zero total
    // gives 0 rather than a division by zero.
    status->dwMemoryLoad = total ? DWORD(100 - std::min<unsigned long long>(100, avail * 100 / total)) : 0;
    status->dwTotalPhys = Capped(total);
    status->dwAvailPhys = Capped(avail);
    status->dwTotalPageFile = Capped(total + si.totalswap * unit);
    status->dwAvailPageFile = Capped(avail + si.freeswap * unit);
    status->dwTotalVirtual = kMemoryStatusCap;
    status->dwAvailVirtual = kMemoryStatusCap;
}

ULONGLONG PhysicalMemoryBytes()
{
    struct sysinfo si {};
    if (sysinfo(&si) != 0)
        return 0;
    return ULONGLONG(si.totalram) * ULONGLONG(si.mem_unit ? si.mem_unit : 1);
}

BOOL FreeDiskBytes(const char* path, ULONGLONG* bytes)
{
    struct statvfs fs {};
    if (!path || !bytes || statvfs(path, &fs) != 0)
        return FALSE;
    *bytes = ULONGLONG(fs.f_bavail) * ULONGLONG(fs.f_frsize);
    return TRUE;
}
