#include "units/ScreenScale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

int CScreenScale::m_nLogPixelsX = 96;
int CScreenScale::m_nLogPixelsY = 96;

int g_bLoadRescale = 0;
float g_fLoadRescaleX = 1.0f;
float g_fLoadRescaleY = 1.0f;

namespace {

// The single-precision value nearest to 1/72 lies slightly above it, so that
// whole point sizes land on whole pixels instead of one below.
const long double kPerPoint = static_cast<long double>(1.0f / 72.0f);

int WideFloatPoints(int logPixels, float points, float zoom)
{
    const long double r = std::trunc(logPixels * static_cast<long double>(points) * zoom * kPerPoint);
    return r <= 0 ? 1 : CScreenScale::ClampToInt(r);
}

// Laying out a file converts the same few sizes (its fonts, its line
// spacing) at one zoom for every run of every unit, and the wide arithmetic
// is slow: the last answers are kept, each with all it was worked out from.
class FloatPointsMemo {
public:
    int Get(int logPixels, float points, float zoom)
    {
        const Key key{logPixels, std::bit_cast<uint32_t>(points), std::bit_cast<uint32_t>(zoom)};
        for (const Entry& e : m_entries)
            if (e.key == key)
                return e.pixels;
        const int pixels = WideFloatPoints(logPixels, points, zoom);
        m_entries[m_next] = Entry{key, pixels};
        m_next = (m_next + 1) % kEntries;
        return pixels;
    }

private:
    struct Key {
        int logPixels;
        uint32_t points; // the floats' bits: -0 and NaN are keys like any other
        uint32_t zoom;
        bool operator==(const Key& o) const
        {
            return logPixels == o.logPixels && points == o.points && zoom == o.zoom;
        }
    };
    struct Entry {
        Key key{0, 0, 0}; // points of 0 are never looked up
        int pixels = 0;
    };
    static constexpr int kEntries = 4;

    Entry m_entries[kEntries];
    int m_next = 0;
};

int FloatPoints(int logPixels, float points, float zoom)
{
    if (!(points >= 0.001f))
        return 0;
    thread_local FloatPointsMemo memo;
    return memo.Get(logPixels, points, zoom);
}

int IntPoints(int logPixels, int points, float zoom)
{
    if (points == 0)
        return 0;
    const long long product = static_cast<long long>(points) * logPixels;
    return CScreenScale::ClampToInt(std::trunc(product * static_cast<long double>(zoom) * kPerPoint));
}

} // namespace

int CScreenScale::ClampToInt(long double v)
{
    if (std::isnan(v))
        return 0;
    constexpr long double low = std::numeric_limits<int>::min();
    constexpr long double high = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, low, high));
}

int CScreenScale::PointsToPixelsX(float points, float zoom) { return FloatPoints(m_nLogPixelsX, points, zoom); }
int CScreenScale::PointsToPixelsY(float points, float zoom) { return FloatPoints(m_nLogPixelsY, points, zoom); }
int CScreenScale::IntPointsToPixelsX(int points, float zoom) { return IntPoints(m_nLogPixelsX, points, zoom); }
int CScreenScale::IntPointsToPixelsY(int points, float zoom) { return IntPoints(m_nLogPixelsY, points, zoom); }
float CScreenScale::PixelsToPointsX(int pixels) { return float(pixels) * 72.0f / float(m_nLogPixelsX); }
float CScreenScale::PixelsToPointsY(int pixels) { return float(pixels) * 72.0f / float(m_nLogPixelsY); }
