#include "units/ScreenScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

int CScreenScale::m_nLogPixelsX = 96;
int CScreenScale::m_nLogPixelsY = 96;

namespace {

// The single-precision value nearest to 1/72 lies slightly above it, so that
// whole point sizes land on whole pixels instead of one below.
const long double kPerPoint = static_cast<long double>(1.0f / 72.0f);

int FloatPoints(int logPixels, float points, float zoom)
{
    if (!(points >= 0.001f))
        return 0;
    const long double r = std::trunc(logPixels * static_cast<long double>(points) * zoom * kPerPoint);
    return r <= 0 ? 1 : CScreenScale::ClampToInt(r);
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
