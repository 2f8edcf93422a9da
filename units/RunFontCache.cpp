#include "units/RunFontCache.h"

#include "platform/gdi/Font.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Never trimmed while the program runs: a DC may still hold any of these
// fonts, and the distinct run fonts of a program are few.
std::map<std::string, std::unique_ptr<CFont>>& Fonts()
{
    static std::map<std::string, std::unique_ptr<CFont>> fonts;
    return fonts;
}

} // namespace

CFont* CRunFontCache::Get(const LOGFONTA& lf)
{
    BYTE key[kLogFontBytes];
    StoreLogFont(lf, key);
    auto& fonts = Fonts();
    const std::string k(reinterpret_cast<const char*>(key), sizeof key);
    auto it = fonts.find(k);
    if (it != fonts.end())
        return it->second.get();
    auto font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
    return fonts.emplace(k, std::move(font)).first->second.get();
}
