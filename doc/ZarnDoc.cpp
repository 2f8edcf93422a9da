/*
 * Converts point lengths into whole output pixels, each axis with its own resolution and scale: 12
 * points at 96 pixels per inch and scale 1 give 16.
 */
#include "doc/ZarnDoc.h"

#include <cmath>

namespace {

int ToPixels(int logPixels, float points, float scale)
{
    const long double x = logPixels * static_cast<long double>(points)
        * static_cast<long double>(0.013888889f) * scale;
    if (!(x > 0.001L))
        return 0;
    const long double t = std::trunc(x);
    return t < 1 ? 1 : static_cast<int>(t);
}

} // namespace

int CZarnDoc::PointsToPixelsX(float points) const { return ToPixels(m_nLogPixelsX, points, m_fScaleX); }
int CZarnDoc::PointsToPixelsY(float points) const { return ToPixels(m_nLogPixelsY, points, m_fScaleY); }
