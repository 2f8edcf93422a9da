// A surface with a DC attached, and small pixel helpers for the drawing tests.
#pragma once

#include "platform/gdi/DC.h"
#include "platform/gdi/RasterSurface.h"

#include <QImage>
#include <vector>

struct Canvas {
    explicit Canvas(int w = 64, int h = 64, COLORREF fill = RGB(255, 255, 255))
        : image(RasterSurface::Create(QSize(w, h), 1.0, fill))
    {
        dc.AttachSurface(&image, [this](const CRect& r) { dirty.push_back(r); });
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    COLORREF At(int x, int y) const
    {
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
    // Bounding box of every pixel that differs from `background`.
    QRect Ink(COLORREF background = RGB(255, 255, 255)) const
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (At(x, y) != background)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // Fills with a pattern where neighbouring pixels all differ, so a wrong
    // raster operation cannot hide.
    void FillNoise()
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb((x * 37 + y * 11) & 0xFF, (x * 5 + y * 71) & 0xFF, (x * y * 13 + 7) & 0xFF));
    }

    QImage image;
    CDC dc;
    std::vector<CRect> dirty;
};

// "中", "文", "字" and "宋体", "黑体" in GBK.
inline constexpr const char* kZhong = "\xD6\xD0";
inline constexpr const char* kWen = "\xCE\xC4";
inline constexpr const char* kZi = "\xD7\xD6";
inline constexpr const char* kSongTi = "\xCB\xCE\xCC\xE5";
inline constexpr const char* kHeiTi = "\xBA\xDA\xCC\xE5";
