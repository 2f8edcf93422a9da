// A keyset's keys: per row, one rowid for each base table (INT64_MIN where an
// outer join gave the table no row). A table read in its own order gives
// rowids one after the other, so each table's keys are kept as runs of
// consecutive rowids: a million rows of one table take a few bytes instead of
// 8 MB that would be written page by page as the read goes on. A table whose
// keys come in no such order (a sort) keeps them one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jet {

class KeyColumn {
public:
    int64_t Rows() const { return m_rows; }
    int64_t At(int64_t row) const;
    // The next key of the last run (a table read in its own order) only
    // counts the row: the fill adds a key per row read.
    void Add(int64_t key)
    {
        if (m_extends && uint64_t(key) == m_following) {
            ++m_rows;
            ++m_following;
        } else {
            AddNotFollowing(key);
        }
    }
    void Truncate(int64_t rows);
    void Clear();

private:
    struct Run {
        int64_t row; // its first row
        int64_t key; // that row's key; the next rows have the next keys
    };
    // Runs shorter than this on average are kept as single keys: a run takes two.
    static constexpr int64_t kLeastRowsPerRun = 2;
    static constexpr size_t kRunsBeforeChecking = 64;
    // The key after `key`, without overflow at the end of the range.
    static bool Follows(int64_t key, int64_t first, int64_t steps)
    {
        return uint64_t(first) + uint64_t(steps) == uint64_t(key);
    }
    void AddNotFollowing(int64_t key);
    // m_extends and m_following made again after any other change.
    void FollowLastRun();
    void ToSingleKeys();
    size_t RunOf(int64_t row) const;
    // Runs while not m_single: there is one from the first row on.
    size_t RunCount() const { return m_rows == 0 ? 0 : 1 + m_more.size(); }
    const Run& RunAt(size_t r) const { return r == 0 ? m_first : m_more[r - 1]; }
    const Run& LastRun() const { return m_more.empty() ? m_first : m_more.back(); }

    int64_t m_rows = 0;
    bool m_single = false;
    std::vector<int64_t> m_keys; // one per row, once m_single
    // The first run in place: a table read in its own order is one run, and
    // a set opened allocates nothing for it.
    Run m_first{};
    std::vector<Run> m_more;
    mutable size_t m_lastRun = 0; // reads go mostly forward: the run read last is tried first
    // Every row read asks whether its key goes on with the last run: that
    // run's next key, while there is a run to go on with.
    bool m_extends = false;
    uint64_t m_following = 0;
};

class KeySet {
public:
    void Reset(size_t bases);
    size_t Bases() const { return m_bases; }
    int64_t Rows() const { return m_first.Rows(); } // none without a base table
    bool Empty() const { return Rows() == 0; }
    int64_t Key(int64_t row, size_t base) const { return Column(base).At(row); }
    // The keys of one row, one per base table.
    void Add(const int64_t* keys);
    void Add(int64_t key) { m_first.Add(key); } // a one-table keyset
    std::vector<int64_t> Row(int64_t row) const;
    void Truncate(int64_t rows);

private:
    const KeyColumn& Column(size_t base) const { return base == 0 ? m_first : m_others[base - 1]; }
    KeyColumn& Column(size_t base) { return base == 0 ? m_first : m_others[base - 1]; }

    // The first table's keys in place (most sets read one table), a join's
    // other tables' after them.
    size_t m_bases = 0;
    KeyColumn m_first;
    std::vector<KeyColumn> m_others;
};

} // namespace jet
