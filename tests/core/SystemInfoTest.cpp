#include "platform/core/SystemInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemClock, TicksAdvanceAcrossASleep)
{
    const DWORD before = GetTickCount();
    const ULONGLONG before64 = GetTickCount64();
    Sleep(30);
    // Unsigned differences stay right across the 32-bit wrap.
    EXPECT_GE(DWORD(GetTickCount() - before), 30u);
    EXPECT_LT(DWORD(GetTickCount() - before), 5000u);
    EXPECT_GE(GetTickCount64() - before64, 30u);
}

TEST(SystemMemory, FiguresAreCappedAndConsistent)
{
    MEMORYSTATUS ms;
    GlobalMemoryStatus(&ms);
    EXPECT_GT(ms.dwTotalPhys, 0u);
    EXPECT_LE(ms.dwTotalPhys, kMemoryStatusCap);
    EXPECT_LE(ms.dwAvailPhys, ms.dwTotalPhys);
    EXPECT_LE(ms.dwMemoryLoad, 100u);
    // The undo buffer keeps a 32nd of it in a 32-bit int.
    EXPECT_GT(int32_t(ms.dwTotalPhys >> 5), 0);
    GlobalMemoryStatus(nullptr); // no crash
}

} // namespace
