// Advances of characters as a device context gives them for a run's font,
// kept per font and mapping scale: laying out a file measures the same few
// fonts' characters for every line of every unit.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/core/Types.h"

#include <unordered_map>

class CDC;
class CFont;

class CCharWidthCache {
public:
    // The widths of a run font (CRunFontCache's, which lives as long as the
    // program) at dc's scale, made on first use. A reference stays valid
    // until the next For.
    static CCharWidthCache& For(CDC* dc, const LOGFONTA& lf);

    // A character of one or two bytes; the first time it is measured with the
    // font selected (and the selection put back). The overhang is the font's.
    int Width(CDC* dc, const char* p, int bytes);
    int Overhang(CDC* dc);

    explicit CCharWidthCache(CFont* font) : m_font(font) {}

private:
    void SelectAndRead(CDC* dc, const char* p, int bytes, int* width);

    CFont* m_font;
    int m_overhang = 0;
    bool m_metricsRead = false;
    int m_single[256];
    bool m_singleKnown[256] = {};
    std::unordered_map<unsigned, int> m_double;
};
