// The application object. For now it holds what the forms and units need of
// it: the screen's resolution and the point and pixel conversions.
#pragma once

#include "platform/core/Types.h"

class CZarnApp {
public:
    // Pixels per logical inch of the screen; the screen reports 96.
    static int m_nLogPixelsX;
    static int m_nLogPixelsY;

    // Points to screen pixels at a zoom: 0 below 0.001 point (and for NaN),
    // else at least 1 pixel.
    static int PointsToPixelsX(float points, float zoom);
    static int PointsToPixelsY(float points, float zoom);
    // Integer points: 0 stays 0, no minimum, negative lengths stay negative.
    static int IntPointsToPixelsX(int points, float zoom);
    static int IntPointsToPixelsY(int points, float zoom);
    static float PixelsToPointsX(int pixels);
    static float PixelsToPointsY(int pixels);
};
