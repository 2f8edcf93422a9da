/*
 * Asks the kernel through madvise to make the whole pages within a large buffer resident, ignoring
 * any refusal.
 */
#include "platform/core/PopulatePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23; // Linux 5.14 and later; older kernels refuse it
#endif
} // namespace

void PopulatePages(void* data, std::size_t bytes)
{
    if (!data || bytes < kPopulateLeastBytes)
        return;
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    // Partial pages at either end are left out: with 4096-byte pages, 0x10000 bytes at 0x1010 give
    // 0x2000 up to 0x11000.
    const auto begin = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const auto end = (std::uintptr_t(data) + bytes) & ~(page - 1);
    if (end > begin)
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, kPopulateWrite);
}
