// A keyset's keys kept as runs of consecutive rowids: every row reads back the
// key it was given, whatever the order the keys came in, also after the set
// is cut back and grows again.
#include "platform/dao/KeySet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr int64_t kNull = std::numeric_limits<int64_t>::min();
constexpr int64_t kLast = std::numeric_limits<int64_t>::max();

std::vector<int64_t> Shuffled(int n)
{
    std::vector<int64_t> keys;
    for (int i = 1; i <= n; ++i)
        keys.push_back(i * 7);
    std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
    return keys;
}

std::vector<int64_t> Runs()
{
    std::vector<int64_t> keys;
    for (int64_t start : {1, 1001, 500, 5000})
        for (int64_t k = start; k < start + 300; ++k)
            keys.push_back(k);
    return keys;
}

void ExpectKeys(const jet::KeyColumn& column, const std::vector<int64_t>& keys, const char* what)
{
    ASSERT_EQ(column.Rows(), int64_t(keys.size())) << what;
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(column.At(int64_t(i)), keys[i]) << what << ", row " << i;
    // Read backwards and out of order too.
    for (size_t i = keys.size(); i-- > 0;)
        ASSERT_EQ(column.At(int64_t(i)), keys[i]) << what << ", row " << i << " read backwards";
    for (size_t i = 0; i < keys.size(); i += 37)
        ASSERT_EQ(column.At(int64_t(keys.size() - 1 - i)), keys[keys.size() - 1 - i]) << what;
}

TEST(KeySet, EveryRowReadsBackItsKey)
{
    const struct {
        const char* what;
        std::vector<int64_t> keys;
    } cases[] = {
        {"one after the other", [] { std::vector<int64_t> k; for (int64_t i = 1; i <= 5000; ++i) k.push_back(i); return k; }()},
        {"runs with gaps and a step back", Runs()},
        {"no order (a sort)", Shuffled(3000)},
        {"descending", [] { std::vector<int64_t> k; for (int64_t i = 3000; i > 0; --i) k.push_back(i); return k; }()},
        {"outer join's missing rows", {kNull, kNull, 1, 2, kNull, 3, kNull}},
        {"the ends of the range", {kLast - 2, kLast - 1, kLast, kNull, kNull + 1, 0, -1, 0, 1}},
    };
    for (const auto& c : cases) {
        jet::KeyColumn column;
        for (int64_t key : c.keys)
            column.Add(key);
        ExpectKeys(column, c.keys, c.what);
        // Cut back into the middle of a run, then grown with other keys, the
        // first the one that went on from the end cut off.
        std::vector<int64_t> kept(c.keys.begin(), c.keys.begin() + long(c.keys.size() / 2));
        column.Truncate(int64_t(kept.size()));
        const int64_t afterOldEnd = int64_t(uint64_t(c.keys.back()) + 1);
        for (int64_t key : {afterOldEnd, int64_t(424242), int64_t(424243), kNull, int64_t(9)}) {
            kept.push_back(key);
            column.Add(key);
        }
        ExpectKeys(column, kept, c.what);
        column.Clear();
        EXPECT_EQ(column.Rows(), 0) << c.what;
    }
}

TEST(KeySet, JoinRowsKeepOneKeyPerTable)
{
    jet::KeySet keys;
    keys.Reset(2);
    const std::vector<std::vector<int64_t>> rows = {{1, 10}, {2, 11}, {3, kNull}, {4, 12}, {4, 13}, {9, 2}};
    for (const auto& row : rows)
        keys.Add(row.data());
    ASSERT_EQ(keys.Rows(), int64_t(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(keys.Row(int64_t(r)), rows[r]) << "row " << r;
    keys.Truncate(2);
    EXPECT_EQ(keys.Rows(), 2);
    EXPECT_EQ(keys.Row(1), rows[1]);
    keys.Reset(1);
    EXPECT_TRUE(keys.Empty());
    keys.Add(int64_t(5));
    EXPECT_EQ(keys.Key(0, 0), 5);
}

} // namespace
