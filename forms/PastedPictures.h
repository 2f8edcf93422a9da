// Checks of the bytes a paste hands to a picture or metafile cell.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <vector>

// The BMP file image of a packed DIB: the file header's bits offset comes
// from the DIB's own header (colour table of 2^bits entries when the count
// is 0, the three masks of bit fields). Empty when the header is unusable.
std::vector<BYTE> BitmapFileOfDib(const BYTE* dib, size_t length);
// Bits a metafile handle can be made of (the header and every record check).
bool AreEnhMetaFileBits(const BYTE* bits, size_t length);
