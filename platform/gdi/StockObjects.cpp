/*
 * Hands out shared brushes, pens and fonts by index, and answers colour queries from a constant
 * table. GetStockObject and GetSysColorBrush each keep a static array of owning pointers, filled
 * on first request through the Make functions, and return the raw pointer. The same index
 * therefore yields the same handle on later calls, and callers own nothing. System brushes take
 * their colour from GetSysColor, so table and brushes agree.
 */
#include "platform/gdi/StockObjects.h"

#include "platform/gdi/GdiHandles_p.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Pen.h"

#include <array>
#include <cstring>

namespace {

// "宋体" in GBK: the face of the stock fonts on a Chinese desktop.
constexpr const char* kSongTi = "\xCB\xCE\xCC\xE5";
// "黑体" in GBK: the font of the window system's controls here is a sans
// face, and the programs' own captions drawn with the GUI font sit beside them.
constexpr const char* kHeiTi = "\xBA\xDA\xCC\xE5";

// The Make functions mark their handles as stock, which sets them apart from those a program
// creates itself.
std::shared_ptr<GdiHandle> MakeBrush(UINT style, COLORREF c)
{
    auto h = std::make_shared<BrushHandle>();
    h->style = style;
    h->color = c;
    h->stock = true;
    return h;
}

std::shared_ptr<GdiHandle> MakePen(int style, COLORREF c)
{
    auto h = std::make_shared<PenHandle>();
    h->lp.lopnStyle = UINT(style);
    h->lp.lopnColor = c;
    h->stock = true;
    return h;
}

std::shared_ptr<GdiHandle> MakeFont(int height, const char* face = kSongTi)
{
    auto h = std::make_shared<FontHandle>();
    // Follows the LOGFONT convention: a positive height is the whole cell, a negative one the
    // character height without internal leading. So 16 and -12 are measured differently.
    h->lf.lfHeight = height;
    h->lf.lfWeight = FW_NORMAL;
    h->lf.lfCharSet = GB2312_CHARSET;
    // Both faces are four bytes and a terminator, well inside LF_FACESIZE; a longer face passed
    // here must fit as well.
    std::strcpy(h->lf.lfFaceName, face);
    h->stock = true;
    return h;
}

std::shared_ptr<GdiHandle> MakeStock(int index)
{
    switch (index) {
    case WHITE_BRUSH: return MakeBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return MakeBrush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return MakeBrush(BS_NULL, 0);
    case WHITE_PEN: return MakePen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return MakePen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return MakePen(PS_NULL, 0);
    // These five share one description, but each index still gets a handle of its own because the
    // cache is keyed by index.
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT: return MakeFont(16);
    case ANSI_VAR_FONT: return MakeFont(-12);
    case DEFAULT_GUI_FONT: return MakeFont(-12, kHeiTi);
    // An index in range but without a case leaves its slot empty, so GetStockObject returns null
    // for it and tries again on the next call.
    default: return nullptr;
    }
}

struct SysColor {
    int index;
    COLORREF color;
};

// Searched by the index field, so the order of the rows does not matter.
constexpr SysColor kSysColors[] = {
    {COLOR_SCROLLBAR, RGB(212, 208, 200)},
    {COLOR_BACKGROUND, RGB(58, 110, 165)},
    {COLOR_ACTIVECAPTION, RGB(10, 36, 106)},
    {COLOR_INACTIVECAPTION, RGB(128, 128, 128)},
    {COLOR_MENU, RGB(212, 208, 200)},
    {COLOR_WINDOW, RGB(255, 255, 255)},
    {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
    {COLOR_MENUTEXT, RGB(0, 0, 0)},
    {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
    {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
    {COLOR_ACTIVEBORDER, RGB(212, 208, 200)},
    {COLOR_INACTIVEBORDER, RGB(212, 208, 200)},
    {COLOR_APPWORKSPACE, RGB(128, 128, 128)},
    {COLOR_HIGHLIGHT, RGB(10, 36, 106)},
    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    {COLOR_BTNFACE, RGB(212, 208, 200)},
    {COLOR_BTNSHADOW, RGB(128, 128, 128)},
    {COLOR_GRAYTEXT, RGB(128, 128, 128)},
    {COLOR_BTNTEXT, RGB(0, 0, 0)},
    {COLOR_INACTIVECAPTIONTEXT, RGB(212, 208, 200)},
    {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    {COLOR_3DDKSHADOW, RGB(64, 64, 64)},
    {COLOR_3DLIGHT, RGB(212, 208, 200)},
    {COLOR_INFOTEXT, RGB(0, 0, 0)},
    {COLOR_INFOBK, RGB(255, 255, 225)},
    {COLOR_HOTLIGHT, RGB(0, 0, 128)},
    {COLOR_GRADIENTACTIVECAPTION, RGB(166, 202, 240)},
    {COLOR_GRADIENTINACTIVECAPTION, RGB(192, 192, 192)},
};

} // namespace

HGDIOBJ GetStockObject(int index)
{
    // The array's references keep the objects alive until the program ends, which is what keeps
    // the returned raw pointers valid.
    static std::array<std::shared_ptr<GdiHandle>, DEFAULT_GUI_FONT + 1> stock;
    if (index < 0 || index > DEFAULT_GUI_FONT)
        return nullptr;
    if (!stock[size_t(index)])
        stock[size_t(index)] = MakeStock(index);
    return stock[size_t(index)].get();
}

COLORREF GetSysColor(int index)
{
    for (const auto& c : kSysColors)
        if (c.index == index)
            return c.color;
    // An index missing from the table gives 0, the same value as black, so callers cannot tell the
    // two apart.
    return 0;
}

HBRUSH GetSysColorBrush(int index)
{
    // The colours are constant, so a cached brush never goes stale. Changing the palette at run
    // time would require refreshing these entries.
    static std::array<std::shared_ptr<GdiHandle>, COLOR_GRADIENTINACTIVECAPTION + 1> brushes;
    if (index < 0 || index > COLOR_GRADIENTINACTIVECAPTION)
        return nullptr;
    if (!brushes[size_t(index)])
        brushes[size_t(index)] = MakeBrush(BS_SOLID, GetSysColor(index));
    return brushes[size_t(index)].get();
}
