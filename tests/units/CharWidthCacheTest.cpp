// Character widths kept per font and scale give what the DC measures.
#include "units/CharWidthCache.h"

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "tests/units/UnitTestSupport.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

// Asks the DC itself with a font built afresh on each call, so the answer owes nothing to the
// cache. A two-byte character is measured as a string of two bytes, a single byte by its code.
int Measured(CDC& dc, const LOGFONTA& lf, const char* p, int bytes)
{
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    int w = 0;
    if (bytes == 2) {
        SIZE size{};
        dc.GetTextExtentPoint32(p, 2, &size);
        w = size.cx;
    } else {
        dc.GetCharWidth(BYTE(*p), BYTE(*p), &w);
    }
    // The old font goes back before `font` is destroyed at the end of this function.
    dc.SelectObject(old);
    return w;
}

TEST(CharWidthCache, KeptWidthsAreTheMeasuredOnesPerFontAndScale)
{
    TestSurface surface(200, 100);
    CDC& dc = surface.dc;
    LOGFONTA big{}, small{};
    big.lfHeight = -32;
    std::strcpy(big.lfFaceName, "\xBA\xDA\xCC\xE5"); // 黑体
    small.lfHeight = -12;
    small.lfWeight = FW_BOLD;
    std::strcpy(small.lfFaceName, "\xCB\xCE\xCC\xE5"); // 宋体
    CFont other;
    other.CreatePointFont(120, "Arial");
    CFont* before = dc.SelectObject(&other);
    // Two-byte characters of one lead byte, and of one trail byte under
    // other leads, each keep their own width.
    const char* text = "Wi1 .\xB5\xA5\xD4\xAA\xB5\xC4\xA3\xA5\xA1\xA4\xA1\xA5"; // "Wi1 .单元的％·ˉ"
    for (const int scale : {1, 3}) {
        dc.SetMapMode(MM_ANISOTROPIC);
        // At scale 3 three logical units make one device pixel, so a height of -32 comes out about
        // 11 pixels tall and widths kept at scale 1 need not hold.
        dc.SetWindowExt(scale, scale);
        dc.SetViewportExt(1, 1);
        for (const LOGFONTA* font : {&big, &small})
            for (int pass = 0; pass < 2; ++pass) // measured, then kept
                for (const char* p = text; *p;) {
                    // A byte from 0x81 up leads a two-byte GBK character; stepping by one there
                    // would land on its trail byte.
                    const int bytes = BYTE(*p) >= 0x81 ? 2 : 1;
                    EXPECT_EQ(CCharWidthCache::For(&dc, *font).Width(&dc, p, bytes), Measured(dc, *font, p, bytes))
                        << "scale " << scale << " at " << int(p - text);
                    p += bytes;
                }
    }
    EXPECT_NE(CCharWidthCache::For(&dc, big).Width(&dc, "W", 1), CCharWidthCache::For(&dc, small).Width(&dc, "W", 1));
    EXPECT_EQ(dc.GetCurrentFont()->GetSafeHandle(), other.GetSafeHandle()) << "the DC's own font stays selected";
    // `other` is destroyed before the surface, so it must not stay selected.
    dc.SelectObject(before);
}

} // namespace
