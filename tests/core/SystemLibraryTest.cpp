#include "platform/core/SystemLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// A library loaded on first use says which library or entry is missing, so
// that the person is told what to install.
TEST(SystemLibrary, LoadsItsEntriesOrSaysWhatIsMissing)
{
    const struct {
        const char* soname;
        const char* entry;
        bool loads;
        const char* named; // in the failure
    } cases[] = {
        {"libc.so.6", "strlen", true, ""},
        {"libOrvaneNoSuchLibrary.so.7", "strlen", false, "libOrvaneNoSuchLibrary.so.7"},
        {"libc.so.6", "OrvaneNoSuchEntry", false, "OrvaneNoSuchEntry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.entry);
        std::size_t (*call)(const char*) = nullptr;
        std::string failure;
        EXPECT_EQ(CSystemLibrary::Load(c.soname, {CSystemLibrary::EntryOf(c.entry, call)}, failure), c.loads);
        if (c.loads) {
            ASSERT_NE(call, nullptr);
            EXPECT_EQ(call("abc"), 3u);
            EXPECT_TRUE(failure.empty());
        } else {
            EXPECT_NE(failure.find(c.named), std::string::npos) << failure;
        }
    }
}

} // namespace
