#include "app/RulerDigits.h"

#include "platform/gdi/Bitmap.h"

#include <cstring>
#include <vector>

namespace {

// Each glyph's rows, top first; '#' is a black pixel. Widths follow the strip.
const char* const kGlyphs[11][kRulerGlyphThickness] = {
    {".##..", "#..#.", "#..#.", "#..#.", "#..#.", "#..#.", ".##.."},
    {".#..", "##..", ".#..", ".#..", ".#..", ".#..", "###."},
    {".##..", "#..#.", "...#.", "..#..", ".#...", "#....", "####."},
    {"###..", "...#.", "...#.", ".##..", "...#.", "...#.", "###.."},
    {"...#..", "..##..", ".#.#..", "#..#..", "#####.", "...#..", "...#.."},
    {"####.", "#....", "###..", "...#.", "...#.", "#..#.", ".##.."},
    {".##..", "#....", "###..", "#..#.", "#..#.", "#..#.", ".##.."},
    {"#####.", "....#.", "...#..", "...#..", "..#...", "..#...", "..#..."},
    {".##..", "#..#.", "#..#.", ".##..", "#..#.", "#..#.", ".##.."},
    {".##..", "#..#.", "#..#.", ".###.", "...#.", "...#.", ".##.."},
    // The origin mark goes over a 0 with OR: its white pixels open the 0's sides.
    {"#####", "#####", "#####", ".###.", "#####", "#####", "#####"},
};

int Width(int glyph) { return int(std::strlen(kGlyphs[glyph][0])); }

} // namespace

int RulerGlyphLength(int glyph) { return glyph >= 0 && glyph <= kRulerOriginGlyph ? Width(glyph) : 0; }

int RulerGlyphStart(int glyph, BOOL horizontal)
{
    int start = 0;
    for (int g = 0; g < glyph; ++g)
        start += Width(g);
    if (horizontal || glyph == kRulerOriginGlyph)
        return start;
    // Turned upwards: the digits run from the strip's digit end back to its start.
    const int digitsEnd = RulerGlyphStart(kRulerOriginGlyph, TRUE);
    return digitsEnd - start - Width(glyph);
}

BOOL LoadRulerDigits(CBitmap* bitmap, BOOL horizontal)
{
    const int width = horizontal ? kRulerStripLength : kRulerGlyphThickness;
    const int height = horizontal ? kRulerGlyphThickness : kRulerStripLength;
    const int rowBytes = ((width + 15) / 16) * 2;
    std::vector<BYTE> bits(size_t(rowBytes * height), 0xFF);
    auto black = [&](int x, int y) { bits[size_t(y * rowBytes + x / 8)] &= BYTE(~(0x80 >> (x % 8))); };
    for (int g = 0; g <= kRulerOriginGlyph; ++g) {
        const int start = RulerGlyphStart(g, horizontal);
        const int w = Width(g);
        for (int row = 0; row < kRulerGlyphThickness; ++row)
            for (int col = 0; col < w; ++col) {
                if (kGlyphs[g][row][col] != '#')
                    continue;
                if (horizontal)
                    black(start + col, row);
                else // turned a quarter left: the glyph's left edge at its bottom
                    black(row, start + (w - 1 - col));
            }
    }
    return bitmap->CreateBitmap(width, height, 1, 1, bits.data());
}
