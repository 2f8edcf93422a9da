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
    // A layout asks for every character it places: the known answers come
    // without a call.
    int Width(CDC* dc, const char* p, int bytes)
    {
        const BYTE c = BYTE(*p);
        return bytes != 2 && m_singleKnown[c] ? m_single[c] : MeasuredWidth(dc, p, bytes);
    }
    int Overhang(CDC* dc)
    {
        if (!m_metricsRead)
            SelectAndRead(dc, nullptr, 0, nullptr);
        return m_overhang;
    }

    explicit CCharWidthCache(CFont* font) : m_font(font) {}

private:
    int MeasuredWidth(CDC* dc, const char* p, int bytes);
    void SelectAndRead(CDC* dc, const char* p, int bytes, int* width);

    CFont* m_font;
    int m_overhang = 0;
    bool m_metricsRead = false;
    int m_single[256];
    bool m_singleKnown[256] = {};
    std::unordered_map<unsigned, int> m_double;
};
