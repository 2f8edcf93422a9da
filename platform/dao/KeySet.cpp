#include "platform/dao/KeySet.h"

#include <algorithm>

namespace jet {

size_t KeyColumn::RunOf(int64_t row) const
{
    const size_t n = m_runs.size();
    const size_t last = m_lastRun < n ? m_lastRun : 0;
    const auto holds = [&](size_t r) { return m_runs[r].row <= row && (r + 1 == n || row < m_runs[r + 1].row); };
    if (holds(last))
        return last;
    if (last + 1 < n && holds(last + 1))
        return last + 1;
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), row, [](int64_t r, const Run& run) { return r < run.row; });
    return size_t(after - m_runs.begin()) - 1;
}

int64_t KeyColumn::At(int64_t row) const
{
    if (m_single)
        return m_keys[size_t(row)];
    m_lastRun = RunOf(row);
    const Run& run = m_runs[m_lastRun];
    return int64_t(uint64_t(run.key) + uint64_t(row - run.row));
}

void KeyColumn::AddNotFollowing(int64_t key)
{
    if (m_single) {
        m_keys.push_back(key);
        ++m_rows;
        return;
    }
    if (m_runs.empty() || !Follows(key, m_runs.back().key, m_rows - m_runs.back().row))
        m_runs.push_back({m_rows, key});
    ++m_rows;
    if (m_runs.size() >= kRunsBeforeChecking && int64_t(m_runs.size()) * kLeastRowsPerRun > m_rows)
        ToSingleKeys();
}

void KeyColumn::ToSingleKeys()
{
    m_keys.reserve(size_t(m_rows));
    for (int64_t row = 0; row < m_rows; ++row)
        m_keys.push_back(At(row));
    m_runs = std::vector<Run>();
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
    while (!m_runs.empty() && m_runs.back().row >= rows)
        m_runs.pop_back();
    m_lastRun = 0;
}

void KeyColumn::Clear()
{
    m_rows = 0;
    m_single = false;
    m_keys.clear();
    m_runs.clear();
    m_lastRun = 0;
}

void KeySet::Reset(size_t bases)
{
    m_columns.resize(bases);
    for (KeyColumn& column : m_columns)
        column.Clear();
}

void KeySet::Add(const int64_t* keys)
{
    for (size_t b = 0; b < m_columns.size(); ++b)
        m_columns[b].Add(keys[b]);
}

std::vector<int64_t> KeySet::Row(int64_t row) const
{
    std::vector<int64_t> keys(m_columns.size());
    for (size_t b = 0; b < m_columns.size(); ++b)
        keys[b] = m_columns[b].At(row);
    return keys;
}

void KeySet::Truncate(int64_t rows)
{
    for (KeyColumn& column : m_columns)
        column.Truncate(rows);
}

} // namespace jet
