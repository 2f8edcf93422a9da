// PBKDF2 with HMAC-SHA-256, for a key of one hash length.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jet {

class Pbkdf2Sha256 {
public:
    static constexpr size_t kKeyBytes = 32;

    static void Derive(const uint8_t* password, size_t passwordSize, const uint8_t* salt, size_t saltSize,
                       uint32_t iterations, uint8_t* key);
};

} // namespace jet
