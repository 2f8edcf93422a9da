// The ChaCha20 stream cipher with a 32-bit block counter and a 96-bit nonce,
// as the database page scheme uses it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jet {

class ChaCha20 {
public:
    static constexpr size_t kKeyBytes = 32;
    static constexpr size_t kNonceBytes = 12;
    static constexpr size_t kBlockBytes = 64;

    // XORs n bytes of the key stream into data, the first block at counter;
    // the counter wraps at 2^32 without touching the nonce.
    static void Xor(uint8_t* data, size_t n, const uint8_t* key, const uint8_t* nonce, uint32_t counter);
};

} // namespace jet
