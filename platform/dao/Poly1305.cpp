/*
 * Computes a 16-byte Poly1305 tag over a message and compares two tags. Tag splits the first half
 * of the 32-byte key into r, runs each block through AddBlock, which adds it to the accumulator
 * and multiplies by r modulo 2^130 - 5, then brings the sum to its unique value with Reduced and
 * adds the second key half. The key must serve one message only.
 */
#include "platform/dao/Poly1305.h"

#include <cstring>

namespace jet {
namespace {

// The accumulator and r in limbs of 44, 44 and 42 bits, so that products of
// two limbs fit 128 bits with room for the sums.
using Wide = unsigned __int128;
constexpr uint64_t kMask44 = (uint64_t(1) << 44) - 1;
constexpr uint64_t kMask42 = (uint64_t(1) << 42) - 1;
// The bit added above a full 16-byte block, 2^128: the third limb starts at bit 88, and 88 + 40 =
// 128.
constexpr uint64_t kHighBit = uint64_t(1) << 40;
constexpr size_t kBlock = 16;

uint64_t Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

void Store64(uint8_t* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

struct Limbs {
    uint64_t l0 = 0, l1 = 0, l2 = 0;
};

Limbs Split(uint64_t t0, uint64_t t1) { return {t0 & kMask44, (t0 >> 44 | t1 << 20) & kMask44, (t1 >> 24) & kMask42}; }

struct State {
    Limbs r, h;
    // The upper limbs of r times 20. Products that land at 2^132 wrap to 4 * 5 = 20, since 2^130
    // equals 5 modulo the prime.
    uint64_t s1 = 0, s2 = 0;
};

// Inlined so that the accumulator stays in registers.
inline __attribute__((always_inline)) void AddBlock(State& st, const uint8_t* block, uint64_t highBit)
{
    const Limbs m = Split(Load64(block), Load64(block + 8));
    uint64_t h0 = st.h.l0 + m.l0, h1 = st.h.l1 + m.l1, h2 = st.h.l2 + (m.l2 | highBit);
    const Wide d0 = Wide(h0) * st.r.l0 + Wide(h1) * st.s2 + Wide(h2) * st.s1;
    Wide d1 = Wide(h0) * st.r.l1 + Wide(h1) * st.r.l0 + Wide(h2) * st.s2;
    Wide d2 = Wide(h0) * st.r.l2 + Wide(h1) * st.r.l1 + Wide(h2) * st.r.l0;
    uint64_t c = uint64_t(d0 >> 44);
    h0 = uint64_t(d0) & kMask44;
    d1 += c;
    c = uint64_t(d1 >> 44);
    h1 = uint64_t(d1) & kMask44;
    d2 += c;
    c = uint64_t(d2 >> 42);
    h2 = uint64_t(d2) & kMask42;
    // What overflows bit 130 comes back at the bottom times 5. The middle limb may stay slightly
    // over 44 bits, which the next multiplication has room for.
    h0 += c * 5;
    c = h0 >> 44;
    h0 &= kMask44;
    st.h = {h0, h1 + c, h2};
}

// Fully carried, then reduced below 2^130 - 5 without a branch.
Limbs Reduced(Limbs h)
{
    uint64_t c = 0;
    for (int pass = 0; pass < 2; ++pass) {
        c = h.l1 >> 44; h.l1 &= kMask44;
        h.l2 += c; c = h.l2 >> 42; h.l2 &= kMask42;
        h.l0 += c * 5; c = h.l0 >> 44; h.l0 &= kMask44;
        h.l1 += c;
    }
    // g is h + 5 - 2^130, that is h minus the prime. If h is smaller, g2 goes negative, its top
    // bit is set and keepG becomes 0, keeping h; otherwise keepG is all ones and selects g.
    uint64_t g0 = h.l0 + 5;
    c = g0 >> 44; g0 &= kMask44;
    uint64_t g1 = h.l1 + c;
    c = g1 >> 44; g1 &= kMask44;
    uint64_t g2 = h.l2 + c - (uint64_t(1) << 42);
    const uint64_t keepG = (g2 >> 63) - 1;
    return {(h.l0 & ~keepG) | (g0 & keepG), (h.l1 & ~keepG) | (g1 & keepG), (h.l2 & ~keepG) | (g2 & keepG)};
}

} // namespace

void Poly1305::Tag(const uint8_t* message, size_t n, const uint8_t* key, uint8_t* tag)
{
    State st;
    const uint64_t t0 = Load64(key), t1 = Load64(key + 8);
    // The masks clear the bits of r that Poly1305 requires to be zero, shifted to fit the limbs.
    st.r = {t0 & 0xffc0fffffff, (t0 >> 44 | t1 << 20) & 0xfffffc0ffff, (t1 >> 24) & 0x00ffffffc0f};
    st.s1 = st.r.l1 * (5 << 2);
    st.s2 = st.r.l2 * (5 << 2);
    for (; n >= kBlock; n -= kBlock, message += kBlock)
        AddBlock(st, message, kHighBit);
    if (n > 0) {
        uint8_t last[kBlock] = {};
        std::memcpy(last, message, n);
        // A short block carries its end bit right after the data, so 5 left-over bytes set last[5]
        // and the high bit passed is 0.
        last[n] = 1;
        AddBlock(st, last, 0);
    }
    Limbs h = Reduced(st.h);
    const Limbs pad = Split(Load64(key + 16), Load64(key + 24));
    h.l0 += pad.l0;
    uint64_t c = h.l0 >> 44;
    h.l0 &= kMask44;
    h.l1 += pad.l1 + c;
    c = h.l1 >> 44;
    h.l1 &= kMask44;
    h.l2 = (h.l2 + pad.l2 + c) & kMask42;
    Store64(tag, h.l0 | h.l1 << 44);
    // The shift drops bits 128 and up, making the final addition modulo 2^128.
    Store64(tag + 8, h.l1 >> 20 | h.l2 << 24);
}

bool Poly1305::SameTag(const uint8_t* a, const uint8_t* b)
{
    volatile uint8_t d = 0;
    // Differences are gathered over the full length without an early exit, so the time taken does
    // not tell where the tags differ.
    for (size_t i = 0; i < kTagBytes; ++i)
        d = d | (a[i] ^ b[i]);
    return d == 0;
}

} // namespace jet
