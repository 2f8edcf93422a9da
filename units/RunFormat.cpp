#include "units/RunFormat.h"

#include <cstring>

void InitFillBlock(FillBlock* block)
{
    *block = FillBlock{}; // all words 0 but the style, -1
}

namespace {

// The compared part of a run: everything from lfEscapement up to the count.
constexpr size_t kFromEscapement = offsetof(LOGFONTA, lfEscapement);
constexpr size_t kToCount = offsetof(RunFormat, charCount);

} // namespace

bool SameRunFormat(const RunFormat& a, const RunFormat& b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    return std::memcmp(pa + kFromEscapement, pb + kFromEscapement, kToCount - kFromEscapement) == 0
        && a.object == b.object;
}

bool SameRunFormatExactly(const RunFormat& a, const RunFormat& b)
{
    return a.font.lfHeight == b.font.lfHeight && a.font.lfWidth == b.font.lfWidth && SameRunFormat(a, b);
}
