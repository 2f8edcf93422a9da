// The state behind a CDC and the helpers its drawing files share.
#pragma once

#include "platform/gdi/DC.h"
#include "platform/gdi/GdiHandles_p.h"
#include "platform/gdi/Pen.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <optional>

struct CDC::State {
    std::shared_ptr<PenHandle> pen;
    std::shared_ptr<BrushHandle> brush;
    std::shared_ptr<FontHandle> font;
    std::shared_ptr<BitmapHandle> bitmap; // memory DCs
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    POINT viewportOrg{0, 0};
    SIZE viewportExt{1, 1};
    POINT brushOrg{0, 0};
    bool hasClip = false;
    QRegion clip; // device units
    POINT current{0, 0};
};

// The window system's clip, and what was drawn while a painter was open.
struct CDC::Device {
    bool hasSystemClip = false;
    QRegion systemClip; // device units
    QRect pendingDirty;
};

// A path being recorded between BeginPath and EndPath, in device units.
struct CDC::Path {
    QPainterPath path;
    bool recording = false;
    bool figureOpen = false;
};

// A painter set up for one drawing call: on the surface (its own painter) or
// on the held painter (saved and restored), clipped to the DC's clip.
class DCPainter {
public:
    DCPainter(const CDC& dc, bool clip = true);
    ~DCPainter();
    DCPainter(const DCPainter&) = delete;
    DCPainter& operator=(const DCPainter&) = delete;
    explicit operator bool() const { return m_p != nullptr; }
    QPainter* operator->() const { return m_p; }
    QPainter& operator*() const { return *m_p; }

private:
    CDC& m_dc;
    std::optional<QPainter> m_own;
    QPainter* m_p = nullptr;
    bool m_restore = false;
};

namespace gdi_detail {

inline QRgb ToRgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF ToColorRef(QRgb c) { return RGB(qRed(c), qGreen(c), qBlue(c)); }

// Binary raster operation of pen and destination (R2_*), on 24 bits.
inline QRgb Rop2(int rop, QRgb pen, QRgb dst)
{
    const uint32_t t = uint32_t(rop - 1);
    const uint32_t p = pen, d = dst;
    uint32_t r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r | 0xFF000000;
}

// Ternary raster operation (pattern, source, destination), on 24 bits.
inline QRgb Rop3(DWORD rop, QRgb p, QRgb s, QRgb d)
{
    const uint32_t t = (rop >> 16) & 0xFF;
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(t & (1u << i)))
            continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r | 0xFF000000;
}

inline bool RopUsesSource(DWORD rop)
{
    const uint32_t t = (rop >> 16) & 0xFF;
    return ((t >> 2) & 0x33) != (t & 0x33);
}

inline bool RopUsesPattern(DWORD rop)
{
    const uint32_t t = (rop >> 16) & 0xFF;
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// The Qt composition mode that does a binary raster operation; false for
// R2_NOP, R2_BLACK and R2_WHITE, which the caller handles with a colour.
bool CompositionFor(int rop2, QPainter::CompositionMode* mode);

// The 8x8 pattern of a brush as pixels (ARGB; transparent where a hatch's gaps
// show the background in TRANSPARENT mode). Null for solid and null brushes.
QImage BrushPattern(const BrushHandle& b, COLORREF text, COLORREF bk, int bkMode);
// The Qt brush for a brush handle with the DC's colours.
QBrush QtBrush(const BrushHandle& b, COLORREF text, COLORREF bk, int bkMode);

// GBK characters of a byte string: codes (lead << 8 | trail, or the byte).
std::vector<unsigned> GbkCodes(const char* text, int count);

} // namespace gdi_detail
