// A white page of a memory DC to draw printed output on, read back as an image.
#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"

#include <QImage>

#include <functional>

inline QImage DrawOnWhitePage(int width, int height, const std::function<void(CDC& page)>& draw)
{
    CDC page;
    page.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&page, width, height);
    CBitmap* old = page.SelectObject(&bitmap);
    const CRect all(0, 0, width, height);
    page.FillSolidRect(&all, RGB(255, 255, 255));
    draw(page);
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = page.GetPixel(x, y);
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    page.SelectObject(old);
    return image;
}
