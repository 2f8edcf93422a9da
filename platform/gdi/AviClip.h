// The clips the animation control plays: AVI files whose video is
// uncompressed or RLE-8 and that carry no sound. Read from the file's bytes
// with every size checked against them: a damaged clip gives the frames
// before the damage, or none, never a read past its bytes.
#pragma once

#include "platform/core/Types.h"

#include <QImage>

#include <cstddef>
#include <vector>

struct AviClip {
    std::vector<QImage> frames;
    UINT frameMs = 0; // 0 when the clip names no rate
};

// Whether the bytes begin as an AVI file does.
bool IsAviFile(const BYTE* data, size_t size);

// At most maxFrames frames of the clip, in order; none when the bytes hold
// no clip of that kind.
AviClip ReadAviClip(const BYTE* data, size_t size, size_t maxFrames);
