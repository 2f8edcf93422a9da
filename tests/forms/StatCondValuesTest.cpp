// The condition values kept per statistics: written and read back, refused
// when damaged, and put back only into the variables they were typed for.
#include "forms/StatCondValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<StatConditionVariable> TwoVariables()
{
    std::vector<StatConditionVariable> vars(2);
    vars[0] = {0, "[1]", 3, CString(), "5"};
    vars[1] = {2, "[4]", 0, "@", CString::FromUtf8("东方书店")};
    return vars;
}

} // namespace

TEST(StatCondValues, ValuesReadBackAndDamagedBlobsAreRefused)
{
    const std::vector<BYTE> blob = WriteStatCondValues(TwoVariables());
    std::vector<StatConditionVariable> read;
    ASSERT_TRUE(ReadStatCondValues(blob.data(), blob.size(), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].text.ToUtf8(), "东方书店");
    EXPECT_EQ(read[1].column, 2);

    // Every cut short of the whole blob is refused and leaves nothing.
    for (size_t size = 1; size < blob.size(); ++size) {
        EXPECT_FALSE(ReadStatCondValues(blob.data(), size, read)) << size;
        EXPECT_TRUE(read.empty()) << size;
    }
    // A count far beyond the bytes is refused before anything is made.
    std::vector<BYTE> huge = blob;
    const int count = 0x7FFFFFFF;
    std::memcpy(huge.data(), &count, sizeof count);
    EXPECT_FALSE(ReadStatCondValues(huge.data(), huge.size(), read));
    const int negative = -1;
    std::memcpy(huge.data(), &negative, sizeof negative);
    EXPECT_FALSE(ReadStatCondValues(huge.data(), huge.size(), read));
    // Variables whose strings are all empty still fit their count.
    std::vector<StatConditionVariable> empty(3);
    const std::vector<BYTE> small = WriteStatCondValues(empty);
    EXPECT_TRUE(ReadStatCondValues(small.data(), small.size(), read));
    EXPECT_EQ(read.size(), 3u);
}

TEST(StatCondValues, StoredValuesComeBackOnlyIntoUnchangedVariables)
{
    std::vector<StatConditionVariable> stored = TwoVariables();
    std::vector<StatConditionVariable> current = TwoVariables();
    for (auto& v : current)
        v.text.Empty();
    EXPECT_EQ(RestoreStatCondValues(stored, current), 2);
    EXPECT_EQ(current[0].text.ToUtf8(), "5");

    // A variable of another type keeps its own (empty) value.
    current = TwoVariables();
    current[0].text.Empty();
    current[0].type = 7;
    EXPECT_EQ(RestoreStatCondValues(stored, current), 1);
    EXPECT_EQ(current[0].text.ToUtf8(), "");

    // One variable more than when they were kept: none comes back.
    current = TwoVariables();
    current.push_back({3, "[5]", 0, CString(), CString()});
    for (auto& v : current)
        v.text.Empty();
    EXPECT_EQ(RestoreStatCondValues(stored, current), 0);
    EXPECT_EQ(current[0].text.ToUtf8(), "");
}
