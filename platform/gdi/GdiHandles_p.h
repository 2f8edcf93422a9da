// The records behind the GDI handles that hold toolkit state (pixels,
// regions, realized fonts), for the drawing files of this module.
#pragma once

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Rgn.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <QRegion>
#include <memory>
#include <vector>

struct BitmapHandle : GdiHandle {
    BitmapHandle() : GdiHandle(OBJ_BITMAP) {}
    QImage image; // Format_RGB32
    int bitsPixel = 32;
};

struct BrushHandle : GdiHandle {
    BrushHandle() : GdiHandle(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    // BS_PATTERN: the pattern's pixels; a monochrome pattern takes the
    // text colour for 0 bits and the background colour for 1 bits.
    QImage pattern;
    bool monoPattern = false;
};

struct RgnHandle : GdiHandle {
    RgnHandle() : GdiHandle(OBJ_REGION) {}
    QRegion region;
};

// A font realized at a device size: the Qt font and the integer metrics every
// caret and wrap position is computed from.
struct RealizedFont {
    QFont font;
    int em = 0;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int strikeOutPos = 0;   // above the baseline
    // The underline's place below the baseline and the lines' width.
    int UnderlinePos() const;
    int LineWidth() const;
    // Advance in device pixels of one GBK character (code < 0x100: one byte,
    // else lead << 8 | trail).
    int Advance(unsigned code) const;
    // The Unicode character a GBK code stands for.
    static QChar CharOf(unsigned code);
    // The glyph of a code in `raw`, 0 when the face has none.
    quint32 Glyph(unsigned code) const;
    // Valid when glyphs can be drawn straight from the face (no synthesized
    // slant or stretch): a whole run then goes out in one call.
    const QRawFont& Raw() const;
    bool fromFace = false; // no synthesized slant or stretch

private:
    // The face at this size is loaded when text is drawn or measured, not
    // when only the metrics are asked (a layout's row height).
    void LoadSized() const;
    mutable bool m_sizedLoaded = false;
    mutable QRawFont m_raw;
    mutable int m_underlinePos = 0;
    mutable int m_lineWidth = 1;
    mutable QHash<unsigned, int> m_advances;
    mutable QHash<unsigned, quint32> m_glyphs;
};

struct FontHandle : GdiHandle {
    FontHandle() : GdiHandle(OBJ_FONT) {}
    LOGFONTA lf;
    // Realized at a device height and width; a few sizes are kept (a screen
    // and a printer DC may use one font at once).
    const RealizedFont& Realize(int deviceHeight, int deviceWidth) const;
    // The face's family is a sans one (looked up once: text metrics ask often).
    bool IsSans() const;

private:
    mutable int m_sans = -1;
    struct Sized {
        int height;
        int width;
        std::unique_ptr<RealizedFont> font;
    };
    mutable std::vector<Sized> m_cache;
};
