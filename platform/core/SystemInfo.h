// Clock, sleep and memory figures of the machine.
#pragma once

#include "platform/core/Types.h"

// Milliseconds of a monotonic clock, wrapping at 32 bits like the original
// tick count; differences of two readings stay right across the wrap.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);

struct MEMORYSTATUS {
    DWORD dwLength = sizeof(MEMORYSTATUS);
    DWORD dwMemoryLoad = 0; // percent in use
    DWORD dwTotalPhys = 0;
    DWORD dwAvailPhys = 0;
    DWORD dwTotalPageFile = 0;
    DWORD dwAvailPageFile = 0;
    DWORD dwTotalVirtual = 0;
    DWORD dwAvailVirtual = 0;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

// Sizes are capped at kMemoryStatusCap: callers size buffers from them
// (the undo buffer takes a 32nd of the physical memory) and keep them in
// 32-bit ints.
constexpr DWORD kMemoryStatusCap = 0x40000000; // 1 GiB
void GlobalMemoryStatus(MEMORYSTATUS* status);

// The physical memory in bytes, uncapped; 0 when it cannot be had.
ULONGLONG PhysicalMemoryBytes();
// The bytes free to this user on the file system of `path`; FALSE when unknown.
BOOL FreeDiskBytes(const char* path, ULONGLONG* bytes);
