// CFont: a font described by a LOGFONT, realized on installed fonts.
//
// Faces: "宋体" maps to the CJK serif face, "黑体" to the CJK sans face, an
// installed family to itself and any other face to the CJK serif face. lfHeight < 0 is the character (em) height, > 0 the cell
// height, 0 the default of 12 pixels. Weights up to 500 render normal, from
// 600 bold. lfWidth stretches against the normal average width (half an em).
#pragma once

#include "platform/gdi/GdiObject.h"

class CString;
class QFont;
class QString;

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
