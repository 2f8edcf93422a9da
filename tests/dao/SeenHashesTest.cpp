// The hashes of texts met once: held in the order met, the oldest let go of
// first, and a hash taken out held no more, whatever hashes share its range
// of values (the count per range must not tell a held hash as absent).
#include "platform/dao/SeenHashes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <random>

namespace {

// The plain ring the counts stand in for: a look through every place.
template <size_t N>
struct PlainRing {
    std::array<size_t, N> places{};
    size_t next = 0;
    bool Holds(size_t h) const { return std::find(places.begin(), places.end(), h) != places.end(); }
    void Add(size_t h)
    {
        places[next] = h;
        next = (next + 1) % N;
    }
    bool Take(size_t h)
    {
        const auto at = std::find(places.begin(), places.end(), h);
        if (at == places.end())
            return false;
        *at = 0;
        return true;
    }
};

TEST(SeenHashesTest, AnswersAsALookThroughEveryPlace)
{
    constexpr size_t kPlaces = 8;
    jet::SeenHashes<kPlaces> seen;
    PlainRing<kPlaces> ring;
    std::mt19937_64 rng(11);
    // Few distinct hashes, most sharing their top bits (one range), and the
    // value of an empty place among them: held, found and taken again and again.
    const size_t shared = size_t(0x5A) << (sizeof(size_t) * 8 - 8);
    const size_t hashes[] = {0, 1, 2, shared, shared + 1, shared + 2, shared + 3, ~size_t(0)};
    for (int step = 0; step < 20000; ++step) {
        const size_t h = hashes[rng() % std::size(hashes)];
        SCOPED_TRACE("step " + std::to_string(step) + " hash " + std::to_string(h));
        switch (rng() % 3) {
        case 0:
            seen.Add(h);
            ring.Add(h);
            break;
        case 1: ASSERT_EQ(seen.Take(h), ring.Take(h)); break;
        default: break;
        }
        for (size_t each : hashes)
            ASSERT_EQ(seen.Holds(each), ring.Holds(each)) << each;
    }
}

} // namespace
