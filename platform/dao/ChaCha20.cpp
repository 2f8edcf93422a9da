/*
 * Encrypts or decrypts a buffer in place by XORing it with a key stream; running it twice with the
 * same key, nonce and counter gives the input back. Xor builds one 16-word state and draws 64
 * bytes of stream from it for each counter value. With SSE2 four counter values are worked out
 * side by side, and the wide and the single path must give the same bytes, since length and build
 * alone decide which one runs. The state and the stream buffers are overwritten before they go out
 * of scope.
 */
#include "platform/dao/ChaCha20.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jet {
namespace {

constexpr uint32_t kSigma[4] = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};
// Each pass is a column round and a diagonal round, so 10 passes make the cipher's 20 rounds.
constexpr int kDoubleRounds = 10;
constexpr size_t kWords = 16;

// Little-endian on every machine: 01 02 03 04 gives 0x04030201. The casts come before the shifts
// because a byte of 0x80 or more shifted by 24 would overflow int.
uint32_t Load32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void Store32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Writes through volatile so that the compiler keeps stores to a buffer nobody reads again; a
// plain memset could be dropped.
void WipeBytes(void* p, size_t n)
{
    volatile uint8_t* bytes = static_cast<volatile uint8_t*>(p);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = 0;
}

// c must lie in 1 to 31: at 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t x, int c) { return x << c | x >> (32 - c); }

// Inlined so that the state stays in registers.
#define CHACHA_INLINE inline __attribute__((always_inline))

CHACHA_INLINE void QuarterRound(uint32_t* x, int a, int b, int c, int d)
{
    x[a] += x[b]; x[d] = Rotl(x[d] ^ x[a], 16);
    x[c] += x[d]; x[b] = Rotl(x[b] ^ x[c], 12);
    x[a] += x[b]; x[d] = Rotl(x[d] ^ x[a], 8);
    x[c] += x[d]; x[b] = Rotl(x[b] ^ x[c], 7);
}

#if defined(__SSE2__)
// Declared ahead of Rounds: a vector type brings no namespace in which a later overload would be
// found, so the template must already see this one.
CHACHA_INLINE void QuarterRound(__m128i* x, int a, int b, int c, int d);
#endif

// The columns, then the diagonals; for one block's words or four blocks'.
template <class Word>
CHACHA_INLINE void Rounds(Word* x)
{
    for (int i = 0; i < kDoubleRounds; ++i) {
        QuarterRound(x, 0, 4, 8, 12);
        QuarterRound(x, 1, 5, 9, 13);
        QuarterRound(x, 2, 6, 10, 14);
        QuarterRound(x, 3, 7, 11, 15);
        // Each row is taken one column further along, so 0, 4, 8, 12 becomes 0, 5, 10, 15. The
        // four calls of a group share no word; the two groups must stay in this order.
        QuarterRound(x, 0, 5, 10, 15);
        QuarterRound(x, 1, 6, 11, 12);
        QuarterRound(x, 2, 7, 8, 13);
        QuarterRound(x, 3, 4, 9, 14);
    }
}

void InitialState(uint32_t* state, const uint8_t* key, const uint8_t* nonce, uint32_t counter)
{
    std::memcpy(state, kSigma, sizeof kSigma);
    for (int i = 0; i < 8; ++i)
        state[4 + i] = Load32(key + 4 * i);
    state[12] = counter;
    for (int i = 0; i < 3; ++i)
        state[13 + i] = Load32(nonce + 4 * i);
}

// One block at a time: the tail, and machines without SSE2.
void XorBlock(uint8_t* data, size_t n, const uint32_t* state)
{
    uint32_t x[kWords];
    std::memcpy(x, state, sizeof x);
    Rounds(x);
    uint8_t stream[ChaCha20::kBlockBytes];
    // Adding the starting state keeps the rounds from being run backwards to the key.
    for (size_t i = 0; i < kWords; ++i)
        Store32(stream + 4 * i, x[i] + state[i]);
    for (size_t i = 0; i < n; ++i)
        data[i] ^= stream[i];
    WipeBytes(stream, sizeof stream);
}

#if defined(__SSE2__)
// Four blocks side by side, each vector holding one word of the four.
constexpr size_t kLanes = 4;
constexpr size_t kWideBytes = kLanes * ChaCha20::kBlockBytes;

template <int C>
CHACHA_INLINE __m128i Rotl(__m128i x) { return _mm_or_si128(_mm_slli_epi32(x, C), _mm_srli_epi32(x, 32 - C)); }

CHACHA_INLINE void QuarterRound(__m128i* x, int a, int b, int c, int d)
{
    x[a] = _mm_add_epi32(x[a], x[b]); x[d] = Rotl<16>(_mm_xor_si128(x[d], x[a]));
    x[c] = _mm_add_epi32(x[c], x[d]); x[b] = Rotl<12>(_mm_xor_si128(x[b], x[c]));
    x[a] = _mm_add_epi32(x[a], x[b]); x[d] = Rotl<8>(_mm_xor_si128(x[d], x[a]));
    x[c] = _mm_add_epi32(x[c], x[d]); x[b] = Rotl<7>(_mm_xor_si128(x[b], x[c]));
}

CHACHA_INLINE void XorVector(uint8_t* p, __m128i v)
{
    __m128i* at = reinterpret_cast<__m128i*>(p);
    _mm_storeu_si128(at, _mm_xor_si128(_mm_loadu_si128(at), v));
}

// Words w..w+3 of the four blocks, turned from one word of four blocks a
// vector into four words of one block a vector.
CHACHA_INLINE void XorWordGroup(uint8_t* data, const __m128i* x, size_t w)
{
    // With a, b, c, d for the four words and a digit for the block: ab0 is a0 b0 a1 b1 and cd0 is
    // c0 d0 c1 d1, so their low halves join to a0 b0 c0 d0, 16 bytes of block 0.
    const __m128i ab0 = _mm_unpacklo_epi32(x[w], x[w + 1]);
    const __m128i cd0 = _mm_unpacklo_epi32(x[w + 2], x[w + 3]);
    const __m128i ab2 = _mm_unpackhi_epi32(x[w], x[w + 1]);
    const __m128i cd2 = _mm_unpackhi_epi32(x[w + 2], x[w + 3]);
    uint8_t* at = data + 4 * w;
    XorVector(at, _mm_unpacklo_epi64(ab0, cd0));
    XorVector(at + ChaCha20::kBlockBytes, _mm_unpackhi_epi64(ab0, cd0));
    XorVector(at + 2 * ChaCha20::kBlockBytes, _mm_unpacklo_epi64(ab2, cd2));
    XorVector(at + 3 * ChaCha20::kBlockBytes, _mm_unpackhi_epi64(ab2, cd2));
}

void XorFourBlocks(uint8_t* data, const uint32_t* state)
{
    __m128i start[kWords], x[kWords];
    for (size_t i = 0; i < kWords; ++i)
        start[i] = _mm_set1_epi32(int(state[i]));
    // Lane 0 keeps the counter and the others run 1 to 3 ahead. Lanes wrap on their own:
    // 0xFFFFFFFE gives 0xFFFFFFFE, 0xFFFFFFFF, 0, 1.
    start[12] = _mm_add_epi32(start[12], _mm_set_epi32(3, 2, 1, 0));
    std::memcpy(x, start, sizeof x);
    Rounds(x);
    for (size_t i = 0; i < kWords; ++i)
        x[i] = _mm_add_epi32(x[i], start[i]);
    for (size_t w = 0; w < kWords; w += 4)
        XorWordGroup(data, x, w);
}
#endif

} // namespace

void ChaCha20::Xor(uint8_t* data, size_t n, const uint8_t* key, const uint8_t* nonce, uint32_t counter)
{
    uint32_t state[kWords];
    InitialState(state, key, nonce, counter);
#if defined(__SSE2__)
    // For n = 600 two passes cover 512 bytes; the 88 left exceed one block and take the buffered
    // path below.
    for (; n >= kWideBytes; n -= kWideBytes, data += kWideBytes) {
        XorFourBlocks(data, state);
        state[12] += kLanes;
    }
    // A tail of more than one block is cheaper as four blocks than one by one.
    if (n > kBlockBytes) {
        // Zeroed because XorFourBlocks XORs into its target: over zeros it leaves the bare key
        // stream.
        uint8_t stream[kWideBytes] = {};
        XorFourBlocks(stream, state);
        for (size_t i = 0; i < n; ++i)
            data[i] ^= stream[i];
        WipeBytes(stream, sizeof stream);
        n = 0;
    }
#endif
    for (; n > 0; ++state[12]) {
        const size_t step = n < kBlockBytes ? n : kBlockBytes;
        XorBlock(data, step, state);
        data += step;
        n -= step;
    }
    WipeBytes(state, sizeof state);
}

} // namespace jet

#undef CHACHA_INLINE
