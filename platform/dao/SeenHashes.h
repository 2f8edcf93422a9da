// The hashes of the last N texts met once, in the order met, so that a text
// met again soon is told apart from the ever new ones. Asked at every
// opening, mostly of a hash not held: a count of the held hashes per range
// of hash values says so without a look through them all.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace jet {

template <size_t N>
class SeenHashes {
public:
    bool Holds(size_t hash) const { return Find(hash) != N; }
    // Held from now on, in place of the oldest.
    void Add(size_t hash)
    {
        Replace(m_next, hash);
        m_next = (m_next + 1) % N;
    }
    // No longer held, when it was: its place holds none.
    bool Take(size_t hash)
    {
        const size_t at = Find(hash);
        if (at == N)
            return false;
        Replace(at, kNone);
        return true;
    }

private:
    // Places never filled hold this value, and it is found there.
    static constexpr size_t kNone = 0;
    static constexpr int kRangeBits = 9;
    static_assert(N < 256, "a range's count is a byte");
    static size_t Range(size_t hash) { return hash >> (sizeof(size_t) * 8 - kRangeBits); }

    size_t Find(size_t hash) const
    {
        if (hash != kNone && m_inRange[Range(hash)] == 0)
            return N;
        return size_t(std::find(m_hashes.begin(), m_hashes.end(), hash) - m_hashes.begin());
    }
    void Replace(size_t at, size_t hash)
    {
        if (m_hashes[at] != kNone)
            --m_inRange[Range(m_hashes[at])];
        if (hash != kNone)
            ++m_inRange[Range(hash)];
        m_hashes[at] = hash;
    }

    std::array<size_t, N> m_hashes{};
    std::array<uint8_t, size_t(1) << kRangeBits> m_inRange{};
    size_t m_next = 0;
};

} // namespace jet
