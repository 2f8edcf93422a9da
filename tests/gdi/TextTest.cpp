// Fonts and text: GBK strings measured and drawn at the same integer advances,
// character extra, vertical text, heights, weights, faces and DrawText.
#include "tests/gdi/Canvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace {

// Checks that text is drawn where the device context says it will be. A LOGFONTA becomes a CFont,
// the font is selected into a CDC, and the string is measured and drawn; the expected positions
// come from the measurements, so most numbers here hold for whatever font is installed. Strings
// are GBK bytes, so lengths, fit counts and advance arrays count bytes, two for an ideograph.
// Pixels are compared either as whole images or through the bounding box of the ink. The printing
// tests attach the CDC to a painter the test itself opened and must end.
LOGFONTA Font(int height, const char* face = kSongTi, int weight = FW_NORMAL, int escapement = 0)
{
    LOGFONTA lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = escapement;
    lf.lfCharSet = GB2312_CHARSET;
    SetLogFontFaceName(lf, face);
    return lf;
}

// Seven bytes but five characters, mixing both widths, so code that steps byte by byte through the
// string gives a different sum.
std::string Mixed() { return std::string(kZhong) + "a" + kWen + "1W"; }

TEST(TextExtent, GbkStringIsTheSumOfItsCharacterAdvances)
{
    Canvas cv;
    CFont font;
    const LOGFONTA lf = Font(-16);
    font.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&font);
    for (int extra : {0, 3}) {
        cv.dc.SetTextCharacterExtra(extra);
        const std::string s = Mixed();
        int widths[5];
        // The same five characters as Mixed(), in the same order. A double-byte character is
        // passed as one number with the lead byte on top: bytes D6 D0 become 0xD6D0.
        const UINT codes[5] = {0xD6D0, 'a', 0xCEC4, '1', 'W'};
        int sum = 0;
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(cv.dc.GetCharWidth(codes[i], codes[i], &widths[i]));
            EXPECT_GT(widths[i], 0);
            // The extra follows the last character too, so an extra of 3 makes the five characters
            // 15 wider, not 12.
            sum += widths[i] + extra;
        }
        const CSize ext = cv.dc.GetTextExtent(s.c_str(), int(s.size()));
        EXPECT_EQ(ext.cx, sum) << "extra " << extra;
        TEXTMETRICA tm;
        cv.dc.GetTextMetrics(&tm);
        EXPECT_EQ(ext.cy, tm.tmHeight);
        SIZE sz;
        ASSERT_TRUE(cv.dc.GetTextExtentPoint32(s.c_str(), int(s.size()), &sz));
        EXPECT_EQ(CSize(sz), ext);
    }
    // The extra of 3 from the last pass is still set here; it adds the same amount to both sides
    // and so does not disturb the comparison.
    EXPECT_EQ(cv.dc.GetTextExtent(kZhong, 2).cx, cv.dc.GetTextExtent(kWen, 2).cx) << "ideographs share one width";
}

TEST(TextExtent, FitCountsWholeDoubleByteCharacters)
{
    Canvas cv;
    CFont font;
    const LOGFONTA lf = Font(-16);
    font.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&font);
    const std::string s = std::string(kZhong) + kWen + kZi;
    const int one = cv.dc.GetTextExtent(kZhong, 2).cx;
    int fit = -1;
    int extents[6] = {};
    // The limit is two and a half characters: with an advance of 16 it is 40, which holds two
    // whole characters (32) but not three (48).
    ASSERT_TRUE(cv.dc.GetTextExtentExPoint(s.c_str(), 6, one * 2 + one / 2, &fit, extents, nullptr));
    // The fit is in bytes, so two characters give 4. A result of 5 would cut the third character
    // in half.
    EXPECT_EQ(fit, 4);
    // Extents are running totals with one entry per byte. Index 1 is the trail byte of the first
    // character and index 5 that of the third, so the array is filled to the end of the string,
    // past the point where the text stopped fitting.
    EXPECT_EQ(extents[1], one);
    EXPECT_EQ(extents[5], one * 3);
}

TEST(TextMetrics, NegativeHeightIsCharacterHeightPositiveIsCell)
{
    Canvas cv;
    for (int h : {-12, -16, -24, 12, 20, 33}) {
        CFont font;
        const LOGFONTA lf = Font(h);
        font.CreateFontIndirect(&lf);
        // The canvas outlives the font of each pass, so the former font is kept and selected again
        // before this one is destroyed.
        CFont* old = cv.dc.SelectObject(&font);
        TEXTMETRICA tm;
        ASSERT_TRUE(cv.dc.GetTextMetrics(&tm));
        // For -16 the height without internal leading must be 16; for 20 the whole cell, leading
        // included, must be 20.
        if (h < 0)
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -h) << h;
        else
            EXPECT_EQ(tm.tmHeight, h) << h;
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        cv.dc.SelectObject(old);
    }
}

// Renders a string and returns the image.
QImage Render(const LOGFONTA& lf, const std::string& s, int extra = 0, int w = 200, int h = 60)
{
    Canvas cv(w, h);
    CFont font;
    font.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&font);
    cv.dc.SetBkMode(TRANSPARENT);
    cv.dc.SetTextCharacterExtra(extra);
    cv.dc.TextOut(4, 4, s.c_str(), int(s.size()));
    // A deep copy, so the result shares no pixels with the canvas, which is destroyed on return.
    return cv.image.copy();
}

TEST(TextOut, CharacterExtraAdvancesEachCharacterByTheExtra)
{
    // The string drawn with extra equals its characters drawn one by one at
    // the measured advances plus the extra: glyphs go exactly where measured.
    const LOGFONTA lf = Font(-16);
    const int extra = 5;
    const std::string s = std::string(kZhong) + "ab" + kWen;
    const QImage whole = Render(lf, s, extra);

    Canvas cv(200, 60);
    CFont font;
    font.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&font);
    cv.dc.SetBkMode(TRANSPARENT);
    int x = 4;
    for (const std::string& ch : {std::string(kZhong), std::string("a"), std::string("b"), std::string(kWen)}) {
        cv.dc.TextOut(x, 4, ch.c_str(), int(ch.size()));
        // No character extra is set on this canvas, so it is added by hand. If the first character
        // measures 16, the second starts at 4 + 16 + 5 = 25.
        x += cv.dc.GetTextExtent(ch.c_str(), int(ch.size())).cx + extra;
    }
    EXPECT_EQ(whole, cv.image);
    const QImage plain = Render(lf, s, 0);
    // Guards the setting itself: the extra has to change the picture.
    EXPECT_NE(whole, plain);
}

TEST(TextOut, OpaqueBackgroundFillsTheTextCellOnly)
{
    Canvas cv(100, 40);
    CFont font;
    const LOGFONTA lf = Font(-16);
    font.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&font);
    cv.dc.SetBkMode(OPAQUE);
    cv.dc.SetBkColor(RGB(0, 200, 0));
    cv.dc.TextOut(10, 5, kZhong, 2);
    const CSize ext = cv.dc.GetTextExtent(kZhong, 2);
    // The green background covers the cell from corner to corner, so the ink box equals the
    // measured extent, whatever the shape of the glyph.
    EXPECT_EQ(cv.Ink(), QRect(10, 5, ext.cx, ext.cy));
}

// The rows where ink runs across the whole of [left, left + width): only a
// drawn line does, a glyph's strokes stop short of its advance.
std::vector<int> FullWidthRows(const Canvas& cv, int left, int width)
{
    std::vector<int> rows;
    for (int y = 0; y < cv.image.height(); ++y) {
        bool full = true;
        // Stops at the first white pixel of a row. A width of zero would skip the loop and count
        // every row as full, so callers must pass a real extent. Rows are collected from top to
        // bottom, which lets the caller read front() as the top of the line and back() as its
        // bottom.
        for (int x = left; x < left + width && full; ++x)
            full = cv.At(x, y) != RGB(255, 255, 255);
        if (full)
            rows.push_back(y);
    }
    return rows;
}

// A font asked only for its metrics first (a layout) still draws its lines
// where they belong once it draws.
TEST(TextOut, UnderlineBelowAndStrikeOutAboveTheBaseline)
{
    constexpr int kTop = 4, kLeft = 6;
    for (const char* face : {kSongTi, kHeiTi})
        for (bool strike : {false, true}) {
            SCOPED_TRACE(std::string(face == kSongTi ? "serif" : "sans") + (strike ? ", strike-out" : ", underline"));
            Canvas cv(80, 48);
            LOGFONTA lf = Font(-24, face);
            (strike ? lf.lfStrikeOut : lf.lfUnderline) = 1;
            CFont font;
            font.CreateFontIndirect(&lf);
            cv.dc.SelectObject(&font);
            TEXTMETRICA tm;
            ASSERT_TRUE(cv.dc.GetTextMetrics(&tm));
            cv.dc.SetBkMode(TRANSPARENT);
            cv.dc.TextOut(kLeft, kTop, kZhong, 2);
            // The y given to TextOut is the top of the cell, so the baseline lies one ascent below
            // it.
            const int baseline = kTop + tm.tmAscent;
            const std::vector<int> rows = FullWidthRows(cv, kLeft, cv.dc.GetTextExtent(kZhong, 2).cx);
            // Must come before front() and back(), which are undefined on an empty vector.
            ASSERT_FALSE(rows.empty()) << "no line across the text";
            if (strike) {
                EXPECT_LT(rows.back(), baseline);
                EXPECT_GT(rows.front(), kTop + tm.tmInternalLeading);
            } else {
                // Below the baseline, about the descent's depth down.
                EXPECT_GT(rows.front(), baseline);
                // The last row of the cell is kTop + tmHeight - 1, so the bound leaves one row of
                // slack for a line at the very bottom.
                EXPECT_LE(rows.back(), kTop + tm.tmHeight);
            }
        }
}

TEST(TextOut, EscapementTurnsTheLine)
{
    const std::string s = std::string(kZhong) + kWen + kZi + kZhong;
    Canvas down(120, 120), up(120, 120);
    // Escapement is in tenths of a degree, counter-clockwise: 2700 points the line down and 900
    // points it up. Each line therefore starts near the opposite edge, to have room to run. The
    // binding copies a pointer, so the drawing lands in the outer canvases.
    for (auto [cv, esc, y] : {std::tuple{&down, 2700, 10}, std::tuple{&up, 900, 110}}) {
        CFont font;
        const LOGFONTA lf = Font(-16, kSongTi, FW_NORMAL, esc);
        font.CreateFontIndirect(&lf);
        cv->dc.SelectObject(&font);
        cv->dc.SetBkMode(TRANSPARENT);
        cv->dc.TextOut(60, y, s.c_str(), int(s.size()));
    }
    const QRect d = down.Ink();
    EXPECT_GE(d.top(), 10);
    // Four characters in a row are about four times as long as they are wide; asking for three
    // leaves room for the blank margins around the glyphs.
    EXPECT_GT(d.height(), 3 * d.width()) << "four characters run downwards";
    EXPECT_LE(d.right(), 60) << "cell top faces the reference point: ink to its left";
    const QRect u = up.Ink();
    EXPECT_LE(u.bottom(), 110);
    EXPECT_GT(u.height(), 3 * u.width()) << "runs upwards";
    EXPECT_GE(u.left(), 60);
}

TEST(TextOut, AlignmentAndUpdateCurrentPosition)
{
    Canvas cv(200, 40);
    CFont font;
    const LOGFONTA lf = Font(-16);
    font.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&font);
    const CSize ext = cv.dc.GetTextExtent(kZhong, 2);
    // With right alignment x = 100 is the right edge of the cell, so the cell starts at 100 less
    // its width.
    cv.dc.SetTextAlign(TA_RIGHT | TA_TOP);
    cv.dc.SetBkColor(RGB(0, 0, 255));
    cv.dc.TextOut(100, 0, kZhong, 2);
    EXPECT_EQ(cv.Ink(), QRect(100 - ext.cx, 0, ext.cx, ext.cy));

    // Replaces the earlier flags, so the alignment is left and top again. From here TextOut
    // ignores its own coordinates, starts at the current position and moves it on by the advance:
    // x goes from 10 to 10 + cx, then 10 + 2 * cx, while y stays 20. This counts on both
    // ideographs having one width.
    cv.dc.SetTextAlign(TA_UPDATECP);
    cv.dc.MoveTo(10, 20);
    cv.dc.TextOut(0, 0, kZhong, 2);
    cv.dc.TextOut(0, 0, kWen, 2);
    EXPECT_EQ(cv.dc.GetCurrentPosition(), CPoint(10 + 2 * ext.cx, 20));
}

TEST(TextOut, ClippedExtTextOutStaysInsideItsRectangle)
{
    Canvas cv(100, 40);
    CFont font;
    const LOGFONTA lf = Font(-24);
    font.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&font);
    cv.dc.SetBkMode(TRANSPARENT);
    const std::string s = std::string(kZhong) + kWen + kZi;
    // CRect takes two corners and QRect a corner and a size, so this is the 20 x 10 rectangle
    // checked below. Three characters of a 24 pixel font overflow it in both directions.
    const CRect rc(10, 5, 30, 15);
    cv.dc.ExtTextOut(10, 5, ETO_CLIPPED, &rc, s.c_str(), UINT(s.size()));
    EXPECT_TRUE(QRect(10, 5, 20, 10).contains(cv.Ink()));
    // With no characters to draw, the fill depends on the rectangle alone; the reference point at
    // x = 50 lies outside it and plays no part.
    cv.dc.ExtTextOut(50, 5, ETO_OPAQUE, &rc, "", 0);
    EXPECT_EQ(cv.At(20, 10), RGB(255, 255, 255)) << "opaque fills with the background colour (white)";
}

TEST(Fonts, WeightsUpTo400RenderNormalAnd700Bold)
{
    const std::string s = std::string(kZhong) + "Ab";
    const QImage w200 = Render(Font(-16, kSongTi, 200), s);
    EXPECT_EQ(w200, Render(Font(-16, kSongTi, 0), s));
    EXPECT_EQ(w200, Render(Font(-16, kSongTi, 400), s));
    EXPECT_NE(w200, Render(Font(-16, kSongTi, 700), s));
}

TEST(Fonts, FacesMapToInstalledCjkFaces)
{
    EXPECT_EQ(CFont::FamilyFor(kSongTi), QStringLiteral("Noto Serif CJK SC"));
    EXPECT_EQ(CFont::FamilyFor(kHeiTi), QStringLiteral("Noto Sans CJK SC"));
    EXPECT_EQ(CFont::FamilyFor("No Such Face"), QStringLiteral("Noto Serif CJK SC"));
    // Different family names alone would not show that two different fonts are drawn, so the
    // pixels are compared as well.
    EXPECT_NE(Render(Font(-16, kSongTi), kZhong), Render(Font(-16, kHeiTi), kZhong));
}

TEST(Fonts, WidthStretchesTheCharacters)
{
    Canvas cv;
    LOGFONTA lf = Font(-16);
    CFont normal;
    normal.CreateFontIndirect(&lf);
    // Set only after the normal font was created, so that font keeps its natural width.
    lf.lfWidth = 16; // twice the normal average width (half an em)
    CFont wide;
    wide.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&normal);
    const int n = cv.dc.GetTextExtent(kZhong, 2).cx;
    cv.dc.SelectObject(&wide);
    EXPECT_NEAR(cv.dc.GetTextExtent(kZhong, 2).cx, 2 * n, 2);
}

// On the CJK faces a width equal to the normal average stretches nothing: the
// same pixels and extents as no width at all (the font-name box draws so).
TEST(Fonts, NormalAverageWidthDrawsAsNoWidth)
{
    const std::string s = std::string(kZhong) + "Ab1 " + kWen;
    for (const char* face : {kSongTi, kHeiTi}) {
        for (int height : {-16, 16, -13, 21}) {
            LOGFONTA lf = Font(height, face);
            Canvas cv;
            CFont plain;
            plain.CreateFontIndirect(&lf);
            cv.dc.SelectObject(&plain);
            TEXTMETRICA tm;
            ASSERT_TRUE(cv.dc.GetTextMetrics(&tm));
            const CSize plainExtent = cv.dc.GetTextExtent(s.c_str(), int(s.size()));
            // The average has to be read while the plain font is selected, since it is that font's
            // own width which must turn out to change nothing.
            lf.lfWidth = tm.tmAveCharWidth;
            CFont widthed;
            widthed.CreateFontIndirect(&lf);
            cv.dc.SelectObject(&widthed);
            EXPECT_EQ(cv.dc.GetTextExtent(s.c_str(), int(s.size())), plainExtent) << face << " " << height;
            EXPECT_EQ(Render(lf, s), Render(Font(height, face), s)) << face << " " << height;
        }
    }
}

// Qt's glyph cache crashed drawing this character at 45 pixels, bold,
// stretched forty times: a small font keeps a width Qt can draw.
TEST(Fonts, SmallFontStretchedFarDrawsAtAWidthQtCanDraw)
{
    const char* chan = "\xB2\xF3";
    Canvas cv(200, 64);
    LOGFONTA lf = Font(-45, kSongTi, FW_BOLD);
    lf.lfWidth = 100000;
    CFont wide;
    wide.CreateFontIndirect(&lf);
    cv.dc.SelectObject(&wide);
    const int width = cv.dc.GetTextExtent(chan, 2).cx;
    // The request of 100000 is held back, yet the character must stay far wider than its 45 pixel
    // height.
    EXPECT_GT(width, 800);
    EXPECT_LE(width, 1100);
    EXPECT_TRUE(cv.dc.TextOut(0, 0, chan, 2));
    // The canvas shows just the first 200 pixels of the stretched character, and some stroke has
    // to fall within them.
    EXPECT_FALSE(cv.Ink().isEmpty());
}

TEST(Fonts, PointFontFollowsTheDeviceResolution)
{
    // A printer page at 600 per inch, drawn through a painter held open by the caller.
    QImage page(800, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    CDC dc;
    DeviceInfo info;
    info.logPixelsX = info.logPixelsY = 600;
    info.horzRes = 800;
    info.vertRes = 400;
    info.printer = true;
    dc.AttachPainter(&painter, info);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    CFont font;
    // The size is in tenths of a point: 120 is 12 points, and 12 * 600 / 72 gives the 100 pixels
    // expected below. The device context supplies the resolution.
    font.CreatePointFont(120, kSongTi, &dc);
    dc.SelectObject(&font);
    TEXTMETRICA tm;
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 100) << "12 points at 600 per inch";
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 10, kZhong, 2);
    dc.FillSolidRect(700, 300, 20, 20, RGB(255, 0, 0));
    // The painter belongs to the test, not to the CDC, and is ended before the page's pixels are
    // read.
    painter.end();
    EXPECT_EQ(page.pixel(710, 310), qRgb(255, 0, 0));
    bool ink = false;
    for (int y = 10; y < 120 && !ink; ++y)
        for (int x = 10; x < 120 && !ink; ++x)
            ink = page.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(ink);
}

TEST(DrawText, CalcRectCentreAndEllipsis)
{
    Canvas cv(200, 40);
    cv.dc.SelectStockObject(DEFAULT_GUI_FONT);
    cv.dc.SetBkMode(TRANSPARENT);
    const std::string s = std::string(kZhong) + kWen + "Ab";
    const CSize ext = cv.dc.GetTextExtent(s.c_str(), int(s.size()));
    // An empty rectangle that gives just the corner; measuring moves the right and bottom edges
    // out to the extent. The length of -1 makes DrawText read up to the terminating zero.
    CRect calc(10, 10, 10, 10);
    EXPECT_EQ(cv.dc.DrawText(s.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT), ext.cy);
    EXPECT_EQ(calc, CRect(10, 10, 10 + ext.cx, 10 + ext.cy));
    EXPECT_EQ(cv.Ink(), QRect()) << "measuring draws nothing";

    CRect box(0, 0, 200, 40);
    cv.dc.DrawText(s.c_str(), -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const QRect ink = cv.Ink();
    // The cell is what gets centred, and a glyph does not fill its cell evenly, so the ink may sit
    // a few pixels off.
    EXPECT_NEAR(ink.center().x(), 100, 3);
    EXPECT_NEAR(ink.center().y(), 20, 4);

    // A caption too long for its tab ends in "..." and stays inside the box.
    Canvas narrow(200, 40);
    narrow.dc.SelectStockObject(DEFAULT_GUI_FONT);
    narrow.dc.SetBkMode(TRANSPARENT);
    const std::string longText = s + s + s + s;
    CRect tab(5, 5, 60, 25);
    narrow.dc.DrawText(longText.c_str(), -1, &tab, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    const QRect tabInk = narrow.Ink();
    EXPECT_FALSE(tabInk.isEmpty());
    EXPECT_TRUE(QRect(5, 5, 55, 20).contains(tabInk));
}

TEST(DrawText, WordBreakWrapsIntoLinesOfTheFontHeight)
{
    Canvas cv(200, 100);
    cv.dc.SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRICA tm;
    cv.dc.GetTextMetrics(&tm);
    const std::string s = std::string(kZhong) + kWen + kZi + kZhong + kWen + kZi;
    const int one = cv.dc.GetTextExtent(kZhong, 2).cx;
    // Three characters and one spare pixel wide, so six characters without a space must break
    // between ideographs into two lines. The height starts at zero and is grown by the measuring.
    CRect rc(0, 0, one * 3 + 1, 0);
    EXPECT_EQ(cv.dc.DrawText(s.c_str(), -1, &rc, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(rc.Height(), 2 * tm.tmHeight);
}

} // namespace

namespace {

int CollectFaces(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data)
{
    // The caller's vector travels through the LPARAM. The LOGFONTA is the first member of the
    // ENUMLOGFONTEXA handed over, which is what makes the next cast possible.
    auto* faces = reinterpret_cast<std::vector<std::string>*>(data);
    const auto* elf = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
    faces->push_back(elf->elfLogFont.lfFaceName);
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    // Returning zero ends the enumeration, here once the 50th face is stored. One more call would
    // make 51 and break the upper bound in the test.
    return faces->size() < 50 ? 1 : 0;
}

TEST(Fonts, EnumerationReportsTheChineseFacesAndStopsOnZero)
{
    std::vector<std::string> faces;
    LOGFONTA filter;
    filter.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesEx(nullptr, &filter, CollectFaces, reinterpret_cast<LPARAM>(&faces), 0);
    ASSERT_GE(faces.size(), 2u);
    EXPECT_EQ(faces[0], kSongTi);
    EXPECT_EQ(faces[1], kHeiTi);
    EXPECT_LE(faces.size(), 50u);
    for (const std::string& f : faces)
        EXPECT_EQ(std::string(CFont::FamilyFor(f.c_str()).toUtf8()).empty(), false);
}

TEST(TextOut, ExplicitAdvancesPlaceEachCharacter)
{
    // lpDx entries are per byte: a double-byte character advances by the sum of its two.
    const LOGFONTA lf = Font(-16);
    const std::string s = std::string(kZhong) + "a";
    Canvas a(120, 40), b(120, 40);
    CFont fa, fb;
    fa.CreateFontIndirect(&lf);
    fb.CreateFontIndirect(&lf);
    a.dc.SelectObject(&fa);
    b.dc.SelectObject(&fb);
    a.dc.SetBkMode(TRANSPARENT);
    b.dc.SetBkMode(TRANSPARENT);
    // The ideograph takes the first two entries, 20 + 10 = 30, so the letter starts at 5 + 30 =
    // 35, where the other canvas draws it. The 7 follows the last character and moves nothing
    // visible.
    const int dx[3] = {20, 10, 7};
    a.dc.ExtTextOut(5, 5, 0, nullptr, s.c_str(), UINT(s.size()), dx);
    b.dc.TextOut(5, 5, kZhong, 2);
    b.dc.TextOut(35, 5, "a", 1);
    EXPECT_EQ(a.image, b.image);
}

} // namespace


namespace {

TEST(Printing, APagedDeviceReportsItsResolutionPageAndMargins)
{
    // Declared first and so destroyed last: the directory is removed after the PDF writer using it
    // is gone.
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("page.pdf")));
    pdf.setResolution(600);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(10, 20, 10, 20), QPageLayout::Millimeter);
    QPainter painter(&pdf);
    CDC dc;
    dc.AttachPainter(&painter, DeviceInfo::Of(pdf, true));
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_TRUE(dc.IsPrinting());
    // 210 / 25.4 * 600 is about 4960; in the same way 10 mm is about 236 and 20 mm about 472. The
    // printable width is the page less both side margins, so its tolerance is twice that of one
    // margin.
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALWIDTH), 4960, 2);  // 210 mm
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETX), 236, 4); // 10 mm (margins pass through points)
    EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETY), 472, 4); // 20 mm
    EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), 4960 - 2 * 236, 8);
    // A clip path of the drawing rectangle, as the print loop sets it.
    dc.BeginPath();
    const POINT pts[] = {{100, 100}, {1000, 100}, {1000, 1000}, {100, 1000}};
    // Four points give three sides; CloseFigure adds the fourth, and the path must be ended before
    // it can become the clip.
    dc.Polyline(pts, 4);
    dc.CloseFigure();
    dc.EndPath();
    EXPECT_TRUE(dc.SelectClipPath(RGN_COPY));
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(100, 100, 1000, 1000));
    dc.TextOut(200, 200, kZhong, 2);
    EXPECT_TRUE(painter.end());
}

} // namespace

namespace {

// One alignment and where its cell must land. Values from zero up are pixel positions; the
// negative ones stand for places that depend on the measured text and are worked out in the test.
struct AlignCase {
    const char* name;
    UINT format;
    int expectLeft; // -1: centred, -2: against the right
    int expectTop;  // -1: centred, -2: against the bottom
};

class DrawTextAlignTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(DrawTextAlignTest, PlacesTheLineInsideTheRectangle)
{
    const AlignCase& c = GetParam();
    Canvas cv(200, 80);
    cv.dc.SelectStockObject(DEFAULT_GUI_FONT);
    cv.dc.SetBkMode(OPAQUE);
    // The opaque cell shows exactly where the line went; glyphs in the page's
    // colour leave no ink of their own.
    cv.dc.SetBkColor(RGB(0, 0, 0));
    cv.dc.SetTextColor(RGB(255, 255, 255));
    const CSize ext = cv.dc.GetTextExtent(kZhong, 2);
    CRect rc(20, 10, 180, 70);
    cv.dc.DrawText(kZhong, 2, &rc, c.format | DT_SINGLELINE);
    const QRect ink = cv.Ink();
    // Checked first because the position only means something if the ink is the complete cell.
    ASSERT_EQ(ink.size(), QSize(ext.cx, ext.cy)) << c.name;
    // The rectangle spans 20 to 180, so a cell 12 wide is centred at 20 + 148 / 2 = 94.
    int left = c.expectLeft >= 0 ? c.expectLeft : 20 + (160 - ext.cx) / 2;
    int top = c.expectTop >= 0 ? c.expectTop : (10 + 70 - ext.cy) / 2;
    // The -2 is read from expectLeft alone and sets both coordinates, so a right-aligned case is
    // also taken as bottom-aligned.
    if (c.expectLeft == -2) {
        left = 180 - ext.cx;
        top = 70 - ext.cy;
    }
    EXPECT_EQ(ink.topLeft(), QPoint(left, top)) << c.name;
}

// The case name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, DrawTextAlignTest,
                         ::testing::Values(AlignCase{"left_top", DT_LEFT | DT_TOP, 20, 10},
                                           AlignCase{"centre_vcentre", DT_CENTER | DT_VCENTER, -1, -1},
                                           AlignCase{"right_bottom", DT_RIGHT | DT_BOTTOM, -2, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
