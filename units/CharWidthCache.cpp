#include "units/CharWidthCache.h"

#include "platform/gdi/DC.h"
#include "units/RunFontCache.h"

#include <cstring>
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

// The table asked for last: the runs of a layout mostly share one font, and
// comparing the LOGFONT's bytes (it has no padding) is cheaper than the lookups.
struct LastTable {
    LOGFONTA font;
    CSize viewport, window;
    CCharWidthCache* table = nullptr;
};

LastTable& Last()
{
    static LastTable last;
    return last;
}

} // namespace

CCharWidthCache& CCharWidthCache::For(CDC* dc, const LOGFONTA& lf)
{
    const CSize viewport = dc->GetViewportExt();
    const CSize window = dc->GetWindowExt();
    LastTable& last = Last();
    if (last.table && last.viewport == viewport && last.window == window
        && std::memcmp(&last.font, &lf, sizeof lf) == 0)
        return *last.table;
    CFont* font = CRunFontCache::Get(lf);
    const WidthKey key{font, viewport.cx, viewport.cy, window.cx, window.cy};
    auto& tables = Tables();
    auto it = tables.find(key);
    if (it == tables.end()) {
        if (tables.size() >= kTablesKept)
            tables.clear();
        it = tables.emplace(key, std::make_unique<CCharWidthCache>(font)).first;
    }
    last = LastTable{lf, viewport, window, it->second.get()};
    return *it->second;
}

int CCharWidthCache::MeasuredWidth(CDC* dc, const char* p, int bytes)
{
    if (bytes == 2) {
        const unsigned code = unsigned(BYTE(p[0])) << 8 | BYTE(p[1]);
        auto it = m_double.find(code);
        if (it != m_double.end())
            return it->second;
        int w = 0;
        SelectAndRead(dc, p, 2, &w);
        m_double.emplace(code, w);
        return w;
    }
    const BYTE c = BYTE(*p);
    if (!m_singleKnown[c]) {
        SelectAndRead(dc, p, 1, &m_single[c]);
        m_singleKnown[c] = true;
    }
    return m_single[c];
}

void CCharWidthCache::SelectAndRead(CDC* dc, const char* p, int bytes, int* width)
{
    CFont* old = dc->SelectObject(m_font);
    const int extra = dc->SetTextCharacterExtra(0);
    if (!m_metricsRead) {
        TEXTMETRICA tm{};
        dc->GetTextMetrics(&tm);
        m_overhang = tm.tmOverhang;
        m_metricsRead = true;
    }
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
