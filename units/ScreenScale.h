// Lengths are stored in points (1/72 inch) and shown in screen pixels. The
// screen's resolution is set once, by the application at start-up; forms,
// units and tools convert through here without an application object.
#pragma once

class CScreenScale {
public:
    // Pixels per logical inch of the screen; the screen reports 96.
    static int m_nLogPixelsX;
    static int m_nLogPixelsY;

    // Points to screen pixels at a zoom: 0 below 0.001 point (and for NaN),
    // else at least 1 pixel.
    static int PointsToPixelsX(float points, float zoom = 1.0f);
    static int PointsToPixelsY(float points, float zoom = 1.0f);
    // Integer points: 0 stays 0, no minimum, negative lengths stay negative.
    static int IntPointsToPixelsX(int points, float zoom);
    static int IntPointsToPixelsY(int points, float zoom);
    static float PixelsToPointsX(int pixels);
    static float PixelsToPointsY(int pixels);

    // A length worked out wide, back to an int: beyond its range it stops at
    // its ends instead of wrapping; NaN gives 0.
    static int ClampToInt(long double v);
};

// Set while a file written on a screen of another resolution is read: stored
// positions are multiplied by these factors (the form readers use them).
extern int g_bLoadRescale;
extern float g_fLoadRescaleX;
extern float g_fLoadRescaleY;
