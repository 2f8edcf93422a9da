#include "app/ZarnApp.h"

#include <cmath>

int CZarnApp::m_nLogPixelsX = 96;
int CZarnApp::m_nLogPixelsY = 96;

namespace {

// The single-precision value nearest to 1/72 lies slightly above it, so that
// whole point sizes land on whole pixels instead of one below.
const long double kPerPoint = static_cast<long double>(1.0f / 72.0f);

int FloatPoints(int logPixels, float points, float zoom)
{
    if (!(points >= 0.001f))
        return 0;
    const long double r = std::trunc(logPixels * static_cast<long double>(points) * zoom * kPerPoint);
    return r <= 0 ? 1 : static_cast<int>(r);
}

int IntPoints(int logPixels, int points, float zoom)
{
    if (points == 0)
        return 0;
    const int product = points * logPixels;
    return static_cast<int>(std::trunc(product * static_cast<long double>(zoom) * kPerPoint));
}

} // namespace

int CZarnApp::PointsToPixelsX(float points, float zoom) { return FloatPoints(m_nLogPixelsX, points, zoom); }
int CZarnApp::PointsToPixelsY(float points, float zoom) { return FloatPoints(m_nLogPixelsY, points, zoom); }
int CZarnApp::IntPointsToPixelsX(int points, float zoom) { return IntPoints(m_nLogPixelsX, points, zoom); }
int CZarnApp::IntPointsToPixelsY(int points, float zoom) { return IntPoints(m_nLogPixelsY, points, zoom); }
float CZarnApp::PixelsToPointsX(int pixels) { return float(pixels * 72) / float(m_nLogPixelsX); }
float CZarnApp::PixelsToPointsY(int pixels) { return float(pixels * 72) / float(m_nLogPixelsY); }
