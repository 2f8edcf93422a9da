// The zip layout both zip readers share: record signatures and sizes, the
// two methods read, little-endian fields, and raw inflation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zip {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kEntrySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kEntrySize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kLongestComment = 0xFFFF;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;

// A little-endian field at `at` of bytes `b` (std::string or a byte vector).
template <class Bytes>
uint16_t Get16(const Bytes& b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

template <class Bytes>
uint32_t Get32(const Bytes& b, size_t at)
{
    return uint32_t(Get16(b, at)) | uint32_t(Get16(b, at + 2)) << 16;
}

// Inflates `packedSize` raw deflated bytes into exactly `size` bytes; false
// when the data is damaged or does not come to that size.
bool InflateRaw(const void* packed, size_t packedSize, size_t size, std::string& bytes);

} // namespace zip
