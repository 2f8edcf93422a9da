/*
 * Checks that PopulatePages brings the whole pages inside a large buffer into memory without
 * changing their bytes, and leaves small or null buffers alone. Mapping supplies fresh anonymous
 * pages, which are not in memory until touched, and Resident asks the system which ones are
 * present afterwards.
 */
#include "platform/core/PopulatePages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Pages of [p, p + bytes) the system holds in memory, by mincore.
std::vector<bool> Resident(void* p, std::size_t bytes)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // mincore fills one byte per page, so a part page at the end counts as a page.
    std::vector<unsigned char> in((bytes + page - 1) / page);
    EXPECT_EQ(mincore(p, bytes, in.data()), 0);
    std::vector<bool> out;
    // Only the lowest bit says whether the page is resident; the others are not defined.
    for (unsigned char c : in)
        out.push_back(c & 1);
    return out;
}

struct Mapping {
    explicit Mapping(std::size_t n) : bytes(n)
    {
        data = static_cast<unsigned char*>(mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    }
    ~Mapping() { munmap(data, bytes); }
    std::size_t bytes;
    unsigned char* data;
};

TEST(PopulatePages, MakesTheWholePagesInsideResidentAndKeepsTheirBytes)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // The call below covers pages - 2 whole pages, which is six more than the least size, so the
    // threshold is still met.
    const std::size_t pages = kPopulateLeastBytes / page + 8;
    Mapping m(pages * page);
    ASSERT_NE(m.data, MAP_FAILED);
    std::memset(m.data + page, 0x5A, 16); // one page already written: its bytes stay
    // From the middle of page 0 to the middle of the last page: only whole pages inside.
    PopulatePages(m.data + page / 2, (pages - 1) * page);
    const std::vector<bool> resident = Resident(m.data, m.bytes);
    EXPECT_FALSE(resident.front());
    EXPECT_FALSE(resident.back());
    for (std::size_t i = 1; i + 1 < pages; ++i)
        EXPECT_TRUE(resident[i]) << "page " << i;
    EXPECT_EQ(m.data[page], 0x5A);
    // Pages of an anonymous mapping start as zeros and have to stay so after being populated.
    EXPECT_EQ(m.data[page + 16], 0);
    EXPECT_EQ(m.data[2 * page], 0);
}

TEST(PopulatePages, SmallOrEmptyBuffersAreLeftToFault)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    Mapping m(kPopulateLeastBytes);
    ASSERT_NE(m.data, MAP_FAILED);
    // One page below the least size, so nothing may be touched.
    PopulatePages(m.data, kPopulateLeastBytes - page);
    // The size is large enough here, so the null pointer alone has to stop the call.
    PopulatePages(nullptr, kPopulateLeastBytes * 2);
    for (bool r : Resident(m.data, m.bytes))
        EXPECT_FALSE(r);
}

} // namespace
