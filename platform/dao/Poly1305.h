// The Poly1305 one-time authenticator.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jet {

class Poly1305 {
public:
    static void Tag(const uint8_t* message, size_t n, const uint8_t* key, uint8_t* tag);
    // Compares in time independent of where the tags differ.
    static bool SameTag(const uint8_t* a, const uint8_t* b);

    static constexpr size_t kKeyBytes = 32;
    static constexpr size_t kTagBytes = 16;
};

} // namespace jet
