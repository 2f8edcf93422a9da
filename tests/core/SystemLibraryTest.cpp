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

// The helper every optional library is kept by: its calls once the library,
// its entries and its start all succeed; otherwise null and why.
TEST(SystemLibrary, OnceGivesTheCallsOrWhyNot)
{
    struct Calls {
        std::size_t (*length)(const char*) = nullptr;
    };
    const struct {
        const char* soname;
        const char* entry;
        const char* refusal; // of the start; "" lets the library be used
        const char* named;   // in the failure; null when it loads
    } cases[] = {
        {"libc.so.6", "strlen", "", nullptr},
        {"libOrvaneNoSuchLibrary.so.7", "strlen", "", "libOrvaneNoSuchLibrary.so.7"},
        {"libc.so.6", "OrvaneNoSuchEntry", "", "OrvaneNoSuchEntry"},
        {"libc.so.6", "strlen", "无法初始化", "无法初始化"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.entry + " " + c.refusal);
        int starts = 0;
        CSystemLibrary::Once<Calls> library(
            c.soname,
            [&](Calls& calls) {
                return CSystemLibrary::Entries{CSystemLibrary::EntryOf(c.entry, calls.length)};
            },
            [&](Calls& calls) {
                ++starts;
                EXPECT_NE(calls.length, nullptr); // started only once every entry is filled
                return std::string(c.refusal);
            });
        if (!c.named) {
            ASSERT_NE(library.Get(), nullptr);
            EXPECT_EQ(library.Get()->length("abc"), 3u);
            EXPECT_EQ(library.Failure(), "");
            EXPECT_EQ(starts, 1);
        } else {
            EXPECT_EQ(library.Get(), nullptr);
            EXPECT_NE(library.Failure().find(c.named), std::string::npos) << library.Failure();
            EXPECT_EQ(starts, *c.refusal ? 1 : 0);
        }
    }
}

} // namespace
