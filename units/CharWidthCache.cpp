/*
 * Finds or makes the width table for a font and mapping scale, and fills it one character at a
 * time. Find runs when the inline For doesn't recognise its last request, and records the new one
 * in s_last. MeasuredWidth runs when a slot is still kUnknown, reads the advance through
 * SelectAndRead and stores it, so later requests need no device call.
 */
#include "units/CharWidthCache.h"

#include "platform/gdi/DC.h"
#include "units/RunFontCache.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

namespace {

// The font and the scale the DC maps logical units with: the advances of a
// character depend on nothing else.
using WidthKey = std::tuple<CFont*, int, int, int, int>;

// Scales come and go with zooms: past this many tables all are made afresh.
constexpr size_t kTablesKept = 256;

std::map<WidthKey, std::unique_ptr<CCharWidthCache>>& Tables()
{
    static std::map<WidthKey, std::unique_ptr<CCharWidthCache>> tables;
    return tables;
}

} // namespace

CCharWidthCache& CCharWidthCache::Find(CDC* dc, const LOGFONTA& lf)
{
    const CSize viewport = dc->GetViewportExt();
    const CSize window = dc->GetWindowExt();
    CFont* font = CRunFontCache::Get(lf);
    const WidthKey key{font, viewport.cx, viewport.cy, window.cx, window.cy};
    auto& tables = Tables();
    auto it = tables.find(key);
    if (it == tables.end()) {
        // Clearing destroys the table s_last points to as well; s_last is set again below before
        // anything reads it.
        if (tables.size() >= kTablesKept)
            tables.clear();
        it = tables.emplace(key, std::make_unique<CCharWidthCache>(font)).first;
    }
    s_last = LastAsked{lf, viewport, window, it->second.get()};
    return *it->second;
}

CCharWidthCache::CCharWidthCache(CFont* font) : m_font(font)
{
    std::fill(std::begin(m_single), std::end(m_single), kUnknown);
}

int CCharWidthCache::MeasuredWidth(CDC* dc, const char* p, int bytes)
{
    const BYTE c = BYTE(*p);
    int w = 0;
    if (bytes != 2) {
        SelectAndRead(dc, p, 1, &w);
        m_single[c] = w;
        return w;
    }
    SelectAndRead(dc, p, 2, &w);
    // Lead byte 0xB0 uses row 0xB0 - 0x81 = 47. A pair without a lead byte has no row, so its
    // width is returned but not kept.
    if (IsDBCSLeadByte(c)) {
        std::unique_ptr<int[]>& row = m_double[c - kFirstLead];
        if (!row) {
            row = std::make_unique<int[]>(kRowSize);
            std::fill(row.get(), row.get() + kRowSize, kUnknown);
        }
        row[BYTE(p[1])] = w;
    }
    return w;
}

void CCharWidthCache::SelectAndRead(CDC* dc, const char* p, int bytes, int* width)
{
    CFont* old = dc->SelectObject(m_font);
    // Extra spacing would end up in the stored widths, while Sum adds perChar itself.
    const int extra = dc->SetTextCharacterExtra(0);
    if (!m_metricsRead) {
        TEXTMETRICA tm{};
        dc->GetTextMetrics(&tm);
        m_overhang = tm.tmOverhang;
        m_metricsRead = true;
    }
    // Overhang passes 0 bytes with null pointers: neither branch runs, only the metrics are read.
    if (bytes == 2) {
        SIZE size{};
        dc->GetTextExtentPoint32(p, 2, &size);
        *width = size.cx;
    } else if (bytes == 1) {
        dc->GetCharWidth(BYTE(*p), BYTE(*p), width);
    }
    dc->SetTextCharacterExtra(extra);
    if (old)
        dc->SelectObject(old);
}
