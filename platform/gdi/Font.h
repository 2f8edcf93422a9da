// CFont: a font described by a LOGFONT, realized on installed fonts.
//
// Faces: "宋体" maps to the CJK serif face, "黑体" to the CJK sans face, an
// installed family to itself and any other face to the CJK serif face. lfHeight < 0 is the character (em) height, > 0 the cell
// height, 0 the default of 12 pixels. Weights up to 500 render normal, from
// 600 bold. lfWidth stretches against the normal average width (half an em).
#pragma once

#include "platform/gdi/GdiObject.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <vector>

class CString;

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
    int underlinePos = 0;   // below the baseline
    int strikeOutPos = 0;   // above the baseline
    int lineWidth = 1;
    // Advance in device pixels of one GBK character (code < 0x100: one byte,
    // else lead << 8 | trail).
    int Advance(unsigned code) const;
    // The Unicode character a GBK code stands for.
    static QChar CharOf(unsigned code);
    // The glyph of a code in `raw`, 0 when the face has none.
    quint32 Glyph(unsigned code) const;
    // Set when glyphs can be drawn straight from the face (no synthesized
    // slant or stretch): a whole run then goes out in one call.
    QRawFont raw;

private:
    mutable QHash<unsigned, int> m_advances;
    mutable QHash<unsigned, quint32> m_glyphs;
};

struct FontHandle : GdiHandle {
    FontHandle() : GdiHandle(OBJ_FONT) {}
    LOGFONTA lf;
    // Realized at a device height and width; a few sizes are kept (a screen
    // and a printer DC may use one font at once).
    const RealizedFont& Realize(int deviceHeight, int deviceWidth) const;

private:
    struct Sized {
        int height;
        int width;
        std::unique_ptr<RealizedFont> font;
    };
    mutable std::vector<Sized> m_cache;
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    BOOL CreateFontIndirect(const LOGFONTA* lf);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char* faceName);
    // Size in tenths of a point, at the DC's LOGPIXELSY (96 without a DC).
    BOOL CreatePointFont(int pointSize, const char* faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONTA* lf, CDC* dc = nullptr);
    int GetLogFont(LOGFONTA* lf) const;
    operator HFONT() const { return m_hObject; }
    static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(CGdiObject::FromHandle(h)); }

    // The installed family a face name (GBK bytes) maps to.
    static QString FamilyFor(const char* faceName);
    // The Qt font for a LOGFONT at 1:1 (for Qt widgets showing the same font).
    static QFont ToQFont(const LOGFONTA& lf);
};

// Font enumeration: the callback gets an ENUMLOGFONTEXA (as a LOGFONTA
// pointer), basic metrics and the font type; a zero result stops. Reports
// "宋体" and "黑体" and every installed family whose name has a GBK form.
using FONTENUMPROCA = int (*)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType, LPARAM data);
int EnumFontFamiliesEx(HDC dc, const LOGFONTA* filter, FONTENUMPROCA proc, LPARAM data, DWORD flags);
