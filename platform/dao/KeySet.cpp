/*
 * Packs each base table's row keys as runs of consecutive numbers, and switches a column to a
 * plain key list when its runs get too short. KeySet passes each row's keys to one KeyColumn per
 * table, so the columns stay equally long. A read finds the run holding the row and counts on from
 * that run's first key.
 */
#include "platform/dao/KeySet.h"

#include <algorithm>

namespace jet {

size_t KeyColumn::RunOf(int64_t row) const
{
    const size_t n = RunCount();
    const size_t last = m_lastRun < n ? m_lastRun : 0;
    const auto holds = [&](size_t r) { return RunAt(r).row <= row && (r + 1 == n || row < RunAt(r + 1).row); };
    if (holds(last))
        return last;
    if (last + 1 < n && holds(last + 1))
        return last + 1;
    // The run of m_more[k - 1] is run k.
    const auto after = std::upper_bound(m_more.begin(), m_more.end(), row, [](int64_t r, const Run& run) { return r < run.row; });
    // With later runs starting at rows 10 and 25, row 12 gives index 1, the run from row 10.
    return size_t(after - m_more.begin());
}

int64_t KeyColumn::At(int64_t row) const
{
    if (m_single)
        return m_keys[size_t(row)];
    // Even a const read writes this hint, so concurrent readers of one column need a lock.
    m_lastRun = RunOf(row);
    const Run& run = RunAt(m_lastRun);
    return int64_t(uint64_t(run.key) + uint64_t(row - run.row));
}

void KeyColumn::AddNotFollowing(int64_t key)
{
    if (m_single) {
        m_keys.push_back(key);
        ++m_rows;
        return;
    }
    if (m_rows == 0)
        m_first = {0, key};
    else if (!Follows(key, LastRun().key, m_rows - LastRun().row))
        m_more.push_back({m_rows, key});
    ++m_rows;
    const size_t runs = RunCount();
    // At 64 runs, 127 rows convert (128 > 127) but 128 rows do not.
    if (runs >= kRunsBeforeChecking && int64_t(runs) * kLeastRowsPerRun > m_rows)
        ToSingleKeys();
    FollowLastRun();
}

void KeyColumn::FollowLastRun()
{
    m_extends = !m_single && m_rows > 0;
    if (m_extends)
        m_following = uint64_t(LastRun().key) + uint64_t(m_rows - LastRun().row);
}

void KeyColumn::ToSingleKeys()
{
    // At() must still read the runs here, so m_single is set only after the copy.
    m_keys.reserve(size_t(m_rows));
    for (int64_t row = 0; row < m_rows; ++row)
        m_keys.push_back(At(row));
    m_more = std::vector<Run>();
    m_single = true;
}

void KeyColumn::Truncate(int64_t rows)
{
    if (rows >= m_rows)
        return;
    m_rows = rows;
    if (m_single) {
        m_keys.resize(size_t(rows));
        return;
    }
    // No rows left: the first run goes with them (RunCount).
    while (!m_more.empty() && m_more.back().row >= rows)
        m_more.pop_back();
    // A run cut midway needs no edit, as its length follows from m_rows; the hint may name a
    // dropped run.
    m_lastRun = 0;
    FollowLastRun();
}

void KeyColumn::Clear()
{
    m_rows = 0;
    // Only this returns a column to runs; truncating to zero rows does not.
    m_single = false;
    m_keys.clear();
    m_more.clear();
    m_lastRun = 0;
    m_extends = false;
}

void KeySet::Reset(size_t bases)
{
    m_bases = bases;
    m_first.Clear();
    m_others.resize(bases > 1 ? bases - 1 : 0);
    for (KeyColumn& column : m_others)
        column.Clear();
}

void KeySet::Add(const int64_t* keys)
{
    for (size_t b = 0; b < m_bases; ++b)
        Column(b).Add(keys[b]);
}

std::vector<int64_t> KeySet::Row(int64_t row) const
{
    std::vector<int64_t> keys(m_bases);
    for (size_t b = 0; b < m_bases; ++b)
        keys[b] = Column(b).At(row);
    return keys;
}

void KeySet::Truncate(int64_t rows)
{
    for (size_t b = 0; b < m_bases; ++b)
        Column(b).Truncate(rows);
}

} // namespace jet
