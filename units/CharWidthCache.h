// Advances of characters as a device context gives them for a run's font,
// kept per font and mapping scale: laying out a file measures the same few
// fonts' characters for every line of every unit.
#pragma once

#include "platform/core/LogFont.h"
#include "platform/core/Types.h"
#include "platform/gdi/DC.h"

#include <climits>
#include <cstring>
#include <memory>

class CFont;

class CCharWidthCache {
public:
    // The widths of a run font (CRunFontCache's, which lives as long as the
    // program) at dc's scale, made on first use. A reference stays valid
    // until the next For.
    // The runs of a layout mostly share one font: the table asked for last
    // comes without a lookup (the LOGFONT has no padding to compare).
    static CCharWidthCache& For(CDC* dc, const LOGFONTA& lf)
    {
        if (s_last.table && std::memcmp(&s_last.font, &lf, sizeof lf) == 0 && s_last.viewport == dc->GetViewportExt()
            && s_last.window == dc->GetWindowExt())
            return *s_last.table;
        return Find(dc, lf);
    }

    // A character of one or two bytes; the first time it is measured with the
    // font selected (and the selection put back). The overhang is the font's.
    // A layout asks for every character it places: the known answers come
    // without a call.
    int Width(CDC* dc, const char* p, int bytes)
    {
        const int known = *Slot(p, bytes);
        return known != kUnknown ? known : MeasuredWidth(dc, p, bytes);
    }
    // The widths of the characters [from, to) of text added up, with
    // perChar added for each; a layout walks whole runs this way. With
    // advances, each character's is also put at its offset there.
    int Sum(CDC* dc, const char* text, int length, int from, int to, int perChar, int* advances = nullptr)
    {
        int width = 0;
        for (int i = from; i < to; ++i) {
            const BYTE c = BYTE(text[i]);
            const bool two = IsDBCSLeadByte(c) && i + 1 < length;
            const int* row = two ? m_double[c - kFirstLead].get() : m_single;
            const int known = row ? row[two ? BYTE(text[i + 1]) : c] : kUnknown;
            const int advance = (known != kUnknown ? known : MeasuredWidth(dc, text + i, two ? 2 : 1)) + perChar;
            if (advances)
                advances[i] = advance;
            width += advance;
            i += two;
        }
        return width;
    }
    int Overhang(CDC* dc)
    {
        if (!m_metricsRead)
            SelectAndRead(dc, nullptr, 0, nullptr);
        return m_overhang;
    }

    explicit CCharWidthCache(CFont* font);

private:
    struct LastAsked {
        LOGFONTA font;
        CSize viewport, window;
        CCharWidthCache* table; // none until the first lookup (static storage starts zeroed)
    };
    static inline LastAsked s_last;

    static CCharWidthCache& Find(CDC* dc, const LOGFONTA& lf);

    static constexpr int kUnknown = INT_MIN;
    static constexpr int kFirstLead = 0x81;
    static constexpr int kLeads = 0xFE - kFirstLead + 1;
    static constexpr int kRowSize = 256;
    static constexpr int kUnknownSlot = kUnknown;

    // Where a character's width is kept. Two-byte characters have a row per
    // lead byte (a flat table of all would be 126 KiB per font and scale),
    // made when a character of the row is first measured.
    const int* Slot(const char* p, int bytes) const
    {
        const BYTE c = BYTE(*p);
        if (bytes != 2)
            return &m_single[c];
        const int* row = IsDBCSLeadByte(c) ? m_double[c - kFirstLead].get() : nullptr;
        return row ? &row[BYTE(p[1])] : &kUnknownSlot;
    }
    int MeasuredWidth(CDC* dc, const char* p, int bytes);
    void SelectAndRead(CDC* dc, const char* p, int bytes, int* width);

    CFont* m_font;
    int m_overhang = 0;
    bool m_metricsRead = false;
    int m_single[kRowSize];
    std::unique_ptr<int[]> m_double[kLeads];
};
