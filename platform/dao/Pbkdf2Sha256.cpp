/*
 * Derives a 32-byte key from a password and salt by PBKDF2 over a self-contained SHA-256. Derive
 * builds one Hmac from the password, computes the first MAC through the general Mac, then repeats
 * MacOfDigest, which works on words and skips byte conversion. Both paths start from the two keyed
 * states in Hmac and end in Compress. The XOR of all the MACs is the key.
 */
#include "platform/dao/Pbkdf2Sha256.h"

#include <cstring>
#include <vector>

namespace jet {
namespace {

constexpr size_t kShaBlock = 64;
constexpr size_t kShaWords = 8;
constexpr uint8_t kInnerPad = 0x36;
constexpr uint8_t kOuterPad = 0x5c;

constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
constexpr uint32_t kInitialHash[kShaWords] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Rotations by constants, inlined in every build.
template <int C>
inline __attribute__((always_inline)) uint32_t Rotr(uint32_t x) { return x >> C | x << (32 - C); }

uint32_t LoadBig32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void StoreBig32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (24 - 8 * i));
}

// A block given as 16 big-endian words. A key derivation runs this 128,014
// times: left out of the sanitizers' checks, as the library's code of the
// same work is, so that builds for the tests open a file as fast as before.
__attribute__((no_sanitize("address", "undefined"))) void Compress(uint32_t* hash, const uint32_t* block)
{
    // The block is copied into the schedule and never written, so MacOfDigest can pass the same
    // array twice and keep its padding.
    uint32_t w[64];
    std::memcpy(w, block, 16 * sizeof(uint32_t));
    // Each further word mixes four earlier ones, at distances 16, 15, 7 and 2, so the words must
    // be filled in ascending order.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = Rotr<7>(w[i - 15]) ^ Rotr<18>(w[i - 15]) ^ (w[i - 15] >> 3);
        const uint32_t s1 = Rotr<17>(w[i - 2]) ^ Rotr<19>(w[i - 2]) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3], e = hash[4], f = hash[5], g = hash[6], h = hash[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t t1 = h + (Rotr<6>(e) ^ Rotr<11>(e) ^ Rotr<25>(e)) + ((e & f) ^ (~e & g)) + kRoundConstants[i] + w[i];
        const uint32_t t2 = (Rotr<2>(a) ^ Rotr<13>(a) ^ Rotr<22>(a)) + ((a & b) ^ (a & c) ^ (b & c));
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The old state is added back in, so hash must hold a valid state on entry: the initial
    // constants or the result of an earlier block.
    hash[0] += a; hash[1] += b; hash[2] += c; hash[3] += d;
    hash[4] += e; hash[5] += f; hash[6] += g; hash[7] += h;
}

void CompressBytes(uint32_t* hash, const uint8_t* bytes)
{
    uint32_t block[16];
    for (int i = 0; i < 16; ++i)
        block[i] = LoadBig32(bytes + 4 * i);
    Compress(hash, block);
}

// A hash over a message of any length, the state given as it stands after
// `prefix` bytes already hashed.
void Finish(uint32_t* hash, const uint8_t* data, size_t n, size_t prefix)
{
    // The length field covers the prefix too: a 20-byte message after a 64-byte pad block counts
    // as (64 + 20) * 8 = 672 bits. The prefix must be whole blocks, since the state holds no
    // partial one.
    const uint64_t bits = uint64_t(prefix + n) * 8;
    for (; n >= kShaBlock; n -= kShaBlock, data += kShaBlock)
        CompressBytes(hash, data);
    uint8_t tail[2 * kShaBlock] = {};
    std::memcpy(tail, data, n);
    tail[n] = 0x80;
    // The 0x80 marker and the 8-byte length need 9 bytes after the data: a remainder of 55 still
    // fits one block, 56 takes two.
    const size_t tailSize = n + 9 <= kShaBlock ? kShaBlock : 2 * kShaBlock;
    // The length is stored big-endian, its lowest byte last; the bytes between marker and length
    // stay zero from the initialiser.
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = uint8_t(bits >> (8 * i));
    for (size_t at = 0; at < tailSize; at += kShaBlock)
        CompressBytes(hash, tail + at);
}

void Digest(const uint32_t* hash, uint8_t* out)
{
    for (size_t i = 0; i < kShaWords; ++i)
        StoreBig32(out + 4 * i, hash[i]);
}

// The keyed states after the inner and the outer pad: every iteration
// starts from them instead of hashing the pads again.
struct Hmac {
    uint32_t inner[kShaWords], outer[kShaWords];

    Hmac(const uint8_t* key, size_t size)
    {
        uint8_t block[kShaBlock] = {};
        // HMAC keys longer than a block are replaced by their 32-byte digest; shorter ones are
        // used as they are. Either way the rest of the block stays zero.
        if (size > kShaBlock) {
            uint32_t hash[kShaWords];
            std::memcpy(hash, kInitialHash, sizeof hash);
            Finish(hash, key, size, 0);
            Digest(hash, block);
        } else if (size > 0) {
            std::memcpy(block, key, size);
        }
        Keyed(inner, block, kInnerPad);
        Keyed(outer, block, kOuterPad);
        // Writing through a volatile pointer keeps the compiler from dropping the wipe of a buffer
        // that is not read again.
        volatile uint8_t* wipe = block;
        for (size_t i = 0; i < kShaBlock; ++i)
            wipe[i] = 0;
    }

    ~Hmac()
    {
        // These two states are enough to compute MACs under the password, so they are cleared like
        // the key itself.
        volatile uint32_t* wipe = inner;
        for (size_t i = 0; i < kShaWords; ++i)
            wipe[i] = 0;
        wipe = outer;
        for (size_t i = 0; i < kShaWords; ++i)
            wipe[i] = 0;
    }

    // Leaves in state the hash after exactly one block, the key XORed with the pad. That is why
    // callers pass kShaBlock as the prefix to Finish.
    static void Keyed(uint32_t* state, const uint8_t* key, uint8_t pad)
    {
        uint8_t padded[kShaBlock];
        for (size_t i = 0; i < kShaBlock; ++i)
            padded[i] = key[i] ^ pad;
        std::memcpy(state, kInitialHash, sizeof kInitialHash);
        CompressBytes(state, padded);
    }

    // Hashes the message from the inner state, then that digest from the outer state. It takes any
    // length, which the salt block needs.
    void Mac(const uint8_t* message, size_t n, uint8_t* out) const
    {
        uint32_t hash[kShaWords];
        std::memcpy(hash, inner, sizeof hash);
        Finish(hash, message, n, kShaBlock);
        uint8_t innerDigest[Pbkdf2Sha256::kKeyBytes];
        Digest(hash, innerDigest);
        std::memcpy(hash, outer, sizeof hash);
        Finish(hash, innerDigest, sizeof innerDigest, kShaBlock);
        Digest(hash, out);
    }

    // The MAC of one digest, its padding laid out once: the loop's only work.
    void MacOfDigest(uint32_t* words, uint32_t* out) const
    {
        // One pad block and one digest: (64 + 32) * 8 = 768 bits, the same for the inner and the
        // outer hash.
        constexpr uint32_t kDigestBits = (kShaBlock + Pbkdf2Sha256::kKeyBytes) * 8;
        words[8] = 0x80000000;
        std::memset(words + 9, 0, 6 * sizeof(uint32_t));
        words[15] = kDigestBits;
        std::memcpy(out, inner, sizeof inner);
        Compress(out, words);
        // The inner digest replaces only the first eight words; the padding behind it still fits,
        // as this message is 32 bytes long as well.
        std::memcpy(words, out, kShaWords * sizeof(uint32_t));
        std::memcpy(out, outer, sizeof outer);
        Compress(out, words);
    }
};

} // namespace

void Pbkdf2Sha256::Derive(const uint8_t* password, size_t passwordSize, const uint8_t* salt, size_t saltSize,
                          uint32_t iterations, uint8_t* key)
{
    const Hmac hmac(password, passwordSize);
    // The first and only block of output: the salt followed by INT(1).
    std::vector<uint8_t> first(salt, salt + saltSize);
    // The four added bytes hold the block index in big-endian form; a 16-byte salt gives a 20-byte
    // message.
    first.resize(saltSize + 4);
    StoreBig32(first.data() + saltSize, 1);
    uint8_t u[kKeyBytes];
    hmac.Mac(first.data(), first.size(), u);
    uint32_t words[16], sum[kShaWords], next[kShaWords];
    // The first MAC both starts the running XOR and is the input of the next round.
    for (size_t i = 0; i < kShaWords; ++i)
        sum[i] = words[i] = LoadBig32(u + 4 * i);
    // Counting starts at 1 because the first MAC is already done: 64007 iterations run this loop
    // 64006 times, with two compressions each. A count of 0 gives the same key as 1.
    for (uint32_t round = 1; round < iterations; ++round) {
        hmac.MacOfDigest(words, next);
        for (size_t i = 0; i < kShaWords; ++i)
            sum[i] ^= words[i] = next[i];
    }
    Digest(sum, key);
    volatile uint32_t* wipe = words;
    for (size_t i = 0; i < 16; ++i)
        wipe[i] = 0;
    wipe = sum;
    for (size_t i = 0; i < kShaWords; ++i)
        wipe[i] = 0;
}

} // namespace jet
