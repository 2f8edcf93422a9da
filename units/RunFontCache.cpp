#include "units/RunFontCache.h"

#include "platform/gdi/Font.h"

#include <array>
#include <map>
#include <memory>

namespace {

// The LOGFONT's stored bytes: a key without padding, made on the stack (a
// layout asks for the font of every run it measures).
using FontKey = std::array<BYTE, kLogFontBytes>;

// Never trimmed while the program runs: a DC may still hold any of these
// fonts, and the distinct run fonts of a program are few.
std::map<FontKey, std::unique_ptr<CFont>>& Fonts()
{
    static std::map<FontKey, std::unique_ptr<CFont>> fonts;
    return fonts;
}

} // namespace

CFont* CRunFontCache::Get(const LOGFONTA& lf)
{
    FontKey key;
    StoreLogFont(lf, key.data());
    auto& fonts = Fonts();
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second.get();
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    return fonts.emplace(key, std::move(font)).first->second.get();
}
