// The little-endian 32-bit words that undo records and the undo log's entry
// headers are made of, whatever the byte order of the machine.
#pragma once

#include "platform/core/Types.h"

namespace UndoEntry {

inline int32_t ReadInt(const BYTE* p)
{
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return int32_t(v);
}
inline void WriteInt(BYTE* p, int32_t value)
{
    const uint32_t v = uint32_t(value);
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

} // namespace UndoEntry
