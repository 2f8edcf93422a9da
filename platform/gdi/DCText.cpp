// Text: measuring and drawing GBK byte strings at integer advances.
#include "platform/gdi/DC.h"

#include "platform/core/String.h"
#include "platform/gdi/DCPixels_p.h"
#include "platform/gdi/DeviceCoords.h"

#include <QGlyphRun>
#include <cmath>
#include <cstring>

using namespace gdi_detail;

namespace {


// The two lists run in parallel, one entry per character and not per byte. Measuring and drawing
// both start from such a run, so a measured text and a drawn one use the same advances.
struct TextRun {
    std::vector<unsigned> codes;
    std::vector<int> advances; // device pixels, extra included
    int width = 0;
};

} // namespace

// A double-byte character becomes one code above 0xFF, which later loops use to tell how many
// bytes it took. The bytes 41 B0 A1 give the codes 0x41 and 0xB0A1. A lead byte at the very end
// has no partner and stays a single-byte code, so the byte widths of the codes add up to count.
std::vector<unsigned> gdi_detail::GbkCodes(const char* text, int count)
{
    std::vector<unsigned> codes;
    if (!text || count <= 0)
        return codes;
    codes.reserve(size_t(count));
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    for (int i = 0; i < count;) {
        if (IsDBCSLeadByte(p[i]) && i + 1 < count) {
            codes.push_back(unsigned(p[i]) << 8 | p[i + 1]);
            i += 2;
        } else {
            codes.push_back(p[i]);
            ++i;
        }
    }
    return codes;
}

// Only the scale loses its sign; that of lfHeight is kept, because LOGFONT uses it to tell a
// character height (negative) from a cell height (positive).
int CDC::DeviceFontHeight() const
{
    return RoundToDevice(m_state->font->lf.lfHeight * std::abs(ScaleY()));
}

// The font is realized at its device size, so ascent, descent and advances come out in device
// pixels. Methods that report logical units must divide by the scale again.
const RealizedFont& CDC::CurrentFont() const
{
    const int w = RoundToDevice(m_state->font->lf.lfWidth * std::abs(ScaleX()));
    return m_state->font->Realize(DeviceFontHeight(), w);
}

// dx and extra are in logical units, and sx is the scale without its sign. Extra spacing goes only
// onto the font's own advances: a caller's dx replaces both.
static TextRun MeasureRun(const RealizedFont& rf, const char* text, int count, const int* dx,
                          int extra, double sx)
{
    TextRun run;
    run.codes = GbkCodes(text, count);
    run.advances.reserve(run.codes.size());
    // Rounded once, so that each character gets the same whole number of pixels: an extra of 1 at
    // scale 1.5 adds 2 pixels to each.
    const int extraDev = RoundToDevice(extra * sx);
    int byte = 0;
    // Advances come from the caller (a picture's text record): each and
    // their sum stay in the device range.
    int64_t width = 0;
    for (unsigned code : run.codes) {
        const int bytes = code > 0xFF ? 2 : 1;
        int a;
        if (dx) {
            // dx holds one entry per byte, so a double-byte character takes the sum of its two.
            // With entries 5 and 5 at scale 2 it advances 20 pixels. The sum is made in 64 bits
            // because two large entries could pass the int range.
            int64_t logical = dx[byte];
            if (bytes == 2)
                logical += dx[byte + 1];
            a = RoundToDevice(double(logical) * sx);
        } else {
            a = ClampToDevice(int64_t(rf.Advance(code)) + extraDev);
        }
        // This index counts bytes while the loop counts characters; it keeps dx in step after a
        // double-byte character.
        byte += bytes;
        run.advances.push_back(a);
        width += a;
    }
    run.width = ClampToDevice(width);
    return run;
}

// Each glyph at its own measured position: one glyph run when the face has
// every glyph, else character by character through the font (fallbacks,
// synthesized slant).
static void DrawGlyphs(QPainter& p, const RealizedFont& rf, const TextRun& run, int left, int baseline)
{
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // One missing glyph (index 0) ends the first loop and sends the whole run to the slower path.
    // Nothing has been painted by then, so no character is drawn twice.
    bool direct = rf.Raw().isValid();
    double at = left;
    for (size_t i = 0; i < run.codes.size() && direct; ++i) {
        const unsigned code = run.codes[i];
        // Spaces and control codes get no glyph but still move the position by their advance.
        if (code > 0x20) {
            const quint32 g = rf.Glyph(code);
            direct = g != 0;
            glyphs << g;
            positions << QPointF(at, baseline);
        }
        at += run.advances[i];
    }
    if (direct) {
        QGlyphRun gr;
        gr.setRawFont(rf.Raw());
        gr.setGlyphIndexes(glyphs);
        gr.setPositions(positions);
        // The positions already hold the left edge and the baseline, hence the zero origin.
        p.drawGlyphRun(QPointF(0, 0), gr);
        return;
    }
    // The position starts again from the left, as the first loop may have stopped part of the way
    // through.
    at = left;
    for (size_t i = 0; i < run.codes.size(); ++i) {
        const unsigned code = run.codes[i];
        if (code > 0x20)
            p.drawText(QPointF(at, baseline), QString(RealizedFont::CharOf(code)));
        at += run.advances[i];
    }
}

// The run is measured before a painter is opened, so the current position moves even when there is
// nothing to paint on, and the result is still TRUE. Painting goes from back to front: rectangle,
// text cell, glyphs, then underline and strike-out.
BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rc, const char* text, UINT count, const int* dx)
{
    State& s = *m_state;
    // In this mode the caller's x and y are ignored and the text starts at the current position.
    if (s.textAlign & TA_UPDATECP) {
        x = s.current.x;
        y = s.current.y;
    }
    const RealizedFont& rf = CurrentFont();
    const double sx = std::abs(ScaleX());
    const TextRun run = MeasureRun(rf, text, text ? int(count) : 0, dx, s.charExtra, sx);
    // The width goes back to logical units, and a mirrored x axis turns the step round. A run 30
    // pixels wide at scale -1.5 moves the position by -20, which is still to the right on the
    // device.
    if (s.textAlign & TA_UPDATECP)
        s.current.x = ClampToDevice(int64_t(s.current.x) + RoundToDevice(run.width / sx) * (ScaleX() < 0 ? -1 : 1));

    DCPainter p(*this);
    if (!p)
        return TRUE;
    QRect deviceRc;
    if (rc)
        deviceRc = DeviceRect(rc->left, rc->top, rc->right, rc->bottom);
    QRect touched;
    if ((options & ETO_OPAQUE) && rc) {
        p->fillRect(deviceRc, QColor(ToRgb(s.bkColor)));
        touched = deviceRc;
    }
    // Must come before the text transform is set: deviceRc is in device units and must not turn
    // with the text. Intersecting keeps the DC's own clip in force.
    if ((options & ETO_CLIPPED) && rc)
        p->setClipRect(deviceRc, Qt::IntersectClip);
    // A call without text still serves to fill the opaque rectangle, so that area has to be
    // reported.
    if (run.codes.empty()) {
        Dirty(touched);
        return TRUE;
    }

    const CPoint ref = Map(x, y);
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. The masked values
    // must therefore be compared as a whole, not tested bit by bit.
    const UINT h = s.textAlign & TA_CENTER;
    const UINT v = s.textAlign & TA_BASELINE;
    // Both are offsets from the reference point. With ascent 12 and descent 4, the baseline lies
    // at 12 for top, -4 for bottom and 0 for baseline alignment; a right-aligned run of width 50
    // starts at -50.
    const int left = h == TA_CENTER ? -run.width / 2 : h == TA_RIGHT ? -run.width : 0;
    const int baseline = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -rf.descent : rf.ascent;
    QTransform t = p->transform();
    // Moving first and turning second makes the reference point the pivot, whatever the alignment.
    t.translate(ref.x, ref.y);
    const int turn = s.font->lf.lfEscapement % 3600; // tenths of a degree, any stored value
    // Escapement counts counter-clockwise while Qt turns clockwise on a y axis that points down,
    // hence the minus: 900 becomes -90 degrees.
    if (turn != 0)
        t.rotate(-turn / 10.0);
    p->setTransform(t);
    const QRect cell(left, baseline - rf.ascent, run.width, rf.ascent + rf.descent);
    if (s.bkMode == OPAQUE)
        p->fillRect(cell, QColor(ToRgb(s.bkColor)));

    // Works on a copy with both lines switched off. They are drawn below as one bar over the whole
    // run, which also covers the gaps that wide advances leave between glyphs.
    QFont glyphFont = rf.font;
    glyphFont.setUnderline(false);
    glyphFont.setStrikeOut(false);
    p->setFont(glyphFont);
    const QColor ink(ToRgb(s.textColor));
    p->setPen(ink);
    DrawGlyphs(*p, rf, run, left, baseline);
    // Both bars use the text's own coordinates and so turn with it. The underline is measured down
    // from the baseline, the strike-out up from it.
    if (s.font->lf.lfUnderline)
        p->fillRect(QRect(left, baseline + rf.UnderlinePos(), run.width, rf.LineWidth()), ink);
    if (s.font->lf.lfStrikeOut)
        p->fillRect(QRect(left, baseline - rf.strikeOutPos, run.width, rf.LineWidth()), ink);
    // Unlike t, this leaves out the painter's own transform, so the reported area is in the same
    // units as ref and deviceRc.
    QTransform toDevice;
    toDevice.translate(ref.x, ref.y);
    if (turn != 0)
        toDevice.rotate(-turn / 10.0);
    // Latin descenders and brackets of the CJK faces reach past the em-high
    // cell; the repaint covers them.
    const int bleed = std::max(2, rf.em / 4);
    // An em of 24 widens the cell by 6 on each side, and tiny faces still get 2. For turned text
    // mapRect gives the upright box around the cell.
    touched |= toDevice.mapRect(cell.adjusted(-bleed, -bleed, bleed, bleed));
    if ((options & ETO_CLIPPED) && rc)
        touched &= deviceRc;
    Dirty(touched);
    return TRUE;
}

// A negative count draws nothing. It has to be raised to 0 before the cast, which would turn -1
// into a huge unsigned count.
BOOL CDC::TextOut(int x, int y, const char* text, int count)
{
    return ExtTextOut(x, y, 0, nullptr, text, UINT(std::max(0, count)), nullptr);
}

// The height is that of the font, not of the text, so an empty string still has a height. The
// extra spacing after the last character counts in the width, and the escapement plays no part.
CSize CDC::GetTextExtent(const char* text, int count) const
{
    const RealizedFont& rf = CurrentFont();
    const double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
    const TextRun run = MeasureRun(rf, text, count, nullptr, m_state->charExtra, sx);
    return CSize(RoundToDevice(run.width / sx), RoundToDevice((rf.ascent + rf.descent) / sy));
}

BOOL CDC::GetTextExtentPoint32(const char* text, int count, SIZE* size) const
{
    if (!size || count < 0)
        return FALSE;
    *size = GetTextExtent(text, count);
    return TRUE;
}

// Both fit and extents count bytes, and a negative maxExtent means no limit. At scale 1, a
// 10-pixel single-byte character followed by a 20-pixel double-byte one gives extents 10, 30, 30;
// with maxExtent 25, fit is 1. The size covers the whole text, not just the part that fits.
BOOL CDC::GetTextExtentExPoint(const char* text, int count, int maxExtent, int* fit, int* extents, SIZE* size) const
{
    if (count < 0 || (count > 0 && !text))
        return FALSE;
    const RealizedFont& rf = CurrentFont();
    const double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
    const TextRun run = MeasureRun(rf, text, count, nullptr, m_state->charExtra, sx);
    int64_t total = 0;
    int byte = 0, fitted = 0;
    bool fits = true;
    for (size_t i = 0; i < run.codes.size(); ++i) {
        total += run.advances[i];
        const int bytes = run.codes[i] > 0xFF ? 2 : 1;
        // The running total is rounded, not each advance, so errors do not pile up: two advances
        // of 10 at scale 1.5 end at 7 and 13, not at 14.
        const int logical = RoundToDevice(double(total) / sx);
        // Once a character has failed to fit, no later one counts, even if a negative extra
        // spacing brings the total back under the limit.
        if (fits && (maxExtent < 0 || logical <= maxExtent))
            fitted = byte + bytes;
        else
            fits = false;
        // Both bytes of a pair get the end of the whole character, so extents needs room for count
        // entries.
        for (int k = 0; k < bytes; ++k)
            if (extents)
                extents[byte + k] = logical;
        byte += bytes;
    }
    if (fit)
        *fit = fitted;
    if (size)
        *size = SIZE{RoundToDevice(double(total) / sx), RoundToDevice((rf.ascent + rf.descent) / sy)};
    return TRUE;
}

BOOL CDC::GetTextMetrics(TEXTMETRICA* tm) const
{
    if (!tm)
        return FALSE;
    const RealizedFont& rf = CurrentFont();
    const LOGFONTA& lf = m_state->font->lf;
    const double sx = std::abs(ScaleX()), sy = std::abs(ScaleY());
    *tm = TEXTMETRICA{};
    // Ascent and descent are rounded apart and the height is their sum. This can differ by one
    // from GetTextExtent, which rounds the sum: 11 and 3 at scale 2 give 6 + 2 = 8 here and 7
    // there.
    tm->tmAscent = RoundToDevice(rf.ascent / sy);
    tm->tmDescent = RoundToDevice(rf.descent / sy);
    tm->tmHeight = tm->tmAscent + tm->tmDescent;
    tm->tmInternalLeading = RoundToDevice(rf.internalLeading / sy);
    tm->tmExternalLeading = 0;
    tm->tmAveCharWidth = RoundToDevice(rf.aveCharWidth / sx);
    tm->tmMaxCharWidth = RoundToDevice(rf.maxCharWidth / sx);
    // Weights are reported as one of two values, with 600 as the border.
    tm->tmWeight = lf.lfWeight >= 600 ? FW_BOLD : FW_NORMAL;
    tm->tmDigitizedAspectX = m_info.logPixelsX;
    tm->tmDigitizedAspectY = m_info.logPixelsY;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFF;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic ? 1 : 0;
    tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    // Variable pitch (bit 0 set), outline, TrueType; the family of the face.
    const bool sans = m_state->font->IsSans();
    tm->tmPitchAndFamily = BYTE(0x07 | (sans ? FF_SWISS : FF_ROMAN));
    // The two unspecific character sets are reported as GB2312, in line with text being read as
    // GBK.
    tm->tmCharSet = lf.lfCharSet == ANSI_CHARSET || lf.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : lf.lfCharSet;
    return TRUE;
}

BOOL CDC::GetCharWidth(UINT first, UINT last, int* widths) const
{
    // The order test comes before the subtraction, which would wrap round in unsigned numbers. The
    // caller's array needs last - first + 1 entries, at most 65536.
    if (!widths || last < first || last - first > 0xFFFF)
        return FALSE;
    const RealizedFont& rf = CurrentFont();
    const double sx = std::abs(ScaleX());
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = RoundToDevice(rf.Advance(c) / sx);
    return TRUE;
}

// The result has two meanings. Without a buffer it is the size needed, terminator included; with
// one it is the length copied, without it. A five-letter name gives 6 for the query, and 3 with a
// buffer of 4.
int CDC::GetTextFace(int count, char* face) const
{
    const char* name = m_state->font->lf.lfFaceName;
    // The length is bounded because a name that fills the whole array has no terminator.
    const int len = int(strnlen(name, LF_FACESIZE));
    if (!face || count <= 0)
        return len + 1;
    const int n = std::min(len, count - 1);
    std::memcpy(face, name, size_t(n));
    face[n] = 0;
    return n;
}

// ---- DrawText ------------------------------------------------------------------

namespace {

// The offset refers to the text after the '&' signs are gone, not to the caller's string; -1 means
// no underline.
struct DrawLine {
    std::string text;
    int prefixAt = -1; // byte offset of the character underlined by '&'
};

// Removes '&' prefixes ("&&" is one '&'), remembering the underlined character.
DrawLine StripPrefix(const std::string& in, bool noPrefix)
{
    // For example "A&&B&C&D" becomes "A&BCD" with the mark at 3, the C: just the first marked
    // character counts. A lone '&' at the end stays as it is.
    DrawLine out;
    if (noPrefix) {
        out.text = in;
        return out;
    }
    for (size_t i = 0; i < in.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(in[i]);
        // The pair is copied whole, as GbkCodes would pair it, so its second byte is never looked
        // at as a character of its own.
        if (IsDBCSLeadByte(c) && i + 1 < in.size()) {
            out.text += in.substr(i, 2);
            ++i;
            continue;
        }
        if (c == '&' && i + 1 < in.size()) {
            ++i;
            if (in[i] != '&' && out.prefixAt < 0)
                out.prefixAt = int(out.text.size());
        }
        out.text += in[i];
        // The character after '&' may itself be a double-byte one; its second byte must come along
        // here.
        if (IsDBCSLeadByte(static_cast<unsigned char>(in[i])) && i + 1 < in.size())
            out.text += in[++i];
    }
    return out;
}

// Stops lie every 8 bytes of output, and a double-byte character takes two columns. "ab" and a tab
// give 6 spaces; a tab that already stands on a stop adds 8.
std::string ExpandTabs(const std::string& in)
{
    std::string out;
    for (char c : in) {
        if (c == '\t')
            out.append(8 - out.size() % 8, ' ');
        else
            out += c;
    }
    return out;
}

} // namespace

// The text is split, wrapped and shortened first, and only then measured or drawn, so DT_CALCRECT
// reports the same lines that a drawing call would paint. A null rectangle gives 0.
int CDC::DrawText(const char* text, int count, RECT* rc, UINT format)
{
    if (!rc)
        return 0;
    if (!text)
        count = 0;
    else if (count < 0)
        count = int(std::strlen(text));
    std::string all(text ? text : "", size_t(count));
    if (format & DT_EXPANDTABS)
        all = ExpandTabs(all);
    TEXTMETRICA tm;
    GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int width = rc->right - rc->left;
    auto extent = [&](const std::string& s) { return GetTextExtent(s.data(), int(s.size())).cx; };

    // Split into lines: at line breaks unless single-line, and at word breaks.
    std::vector<std::string> raw;
    // Line breaks stay in the string here and do not start a new line.
    if (format & DT_SINGLELINE) {
        raw.push_back(all);
    } else {
        size_t start = 0;
        // The index runs one past the end so that the last line is stored too. Empty text gives
        // one empty line, and a break at the end adds one. A CR LF pair counts as a single break.
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i == all.size() || all[i] == '\n' || all[i] == '\r') {
                raw.push_back(all.substr(start, i - start));
                if (i + 1 < all.size() && all[i] == '\r' && all[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
        }
    }
    std::vector<DrawLine> lines;
    for (const std::string& r : raw) {
        // The signs go before anything is measured, so they take no width.
        DrawLine line = StripPrefix(r, format & DT_NOPREFIX);
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || extent(line.text) <= width) {
            lines.push_back(line);
            continue;
        }
        // Break after a space or between double-byte characters.
        std::string rest = line.text;
        while (!rest.empty()) {
            size_t fit = 0, lastBreak = 0;
            for (size_t i = 0; i < rest.size();) {
                const size_t len = IsDBCSLeadByte(static_cast<unsigned char>(rest[i])) && i + 1 < rest.size() ? 2 : 1;
                // The first character is taken even when it is wider than the rectangle; otherwise
                // nothing would be cut off and the loop would never end.
                if (extent(rest.substr(0, i + len)) > width && fit > 0)
                    break;
                i += len;
                fit = i;
                if (len == 2 || rest[i - 1] == ' ')
                    lastBreak = i;
            }
            // Takes everything if it fits, else cuts at the last break, else inside the word. With
            // room for five equal characters, "ab cdef" fits up to "ab cd" but is cut after the
            // space, giving "ab" and "cdef".
            const size_t cut = fit < rest.size() && lastBreak > 0 ? lastBreak : std::max<size_t>(fit, 1);
            DrawLine part;
            part.text = rest.substr(0, cut);
            // Spaces at a wrap are dropped so that they do not shift centred or right-aligned
            // lines; those at the end of the last part stay.
            while (!part.text.empty() && part.text.back() == ' ' && cut < rest.size())
                part.text.pop_back();
            lines.push_back(part);
            rest.erase(0, cut);
            while (!rest.empty() && rest.front() == ' ')
                rest.erase(0, 1);
        }
    }
    if (format & DT_END_ELLIPSIS) {
        for (DrawLine& line : lines) {
            if (extent(line.text) <= width)
                continue;
            std::string s = line.text;
            // If even the dots are too wide, the text shrinks to nothing and the dots alone
            // remain.
            while (!s.empty() && extent(s + "...") > width) {
                const int cut = CString(s).CharStartAtOrBefore(int(s.size()) - 1);
                s.resize(size_t(cut));
            }
            line.text = s + "...";
            // The marked character has been cut off, and its offset would now point at the dots.
            if (line.prefixAt >= int(s.size()))
                line.prefixAt = -1;
        }
    }
    const int total = int(lines.size()) * lineHeight;
    // Only the right and bottom edges change, and nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const DrawLine& line : lines)
            widest = std::max(widest, extent(line.text));
        rc->right = rc->left + widest;
        rc->bottom = rc->top + total;
        return total;
    }
    int y = rc->top;
    // Vertical placement applies to single lines only. A line of height 16 between 10 and 40 is
    // centred at (50 - 16) / 2 = 17.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = (rc->top + rc->bottom - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - lineHeight;
    }
    // The positions below are top left corners. This also switches TA_UPDATECP off, under which
    // ExtTextOut would ignore them.
    const UINT keepAlign = SetTextAlign(TA_LEFT | TA_TOP);
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (const DrawLine& line : lines) {
        const int w = extent(line.text);
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - w;
        ExtTextOut(x, y, options, rc, line.text.data(), UINT(line.text.size()), nullptr);
        if (line.prefixAt >= 0) {
            // The bar runs from the width of the text before the character to the width including
            // it, one logical unit high.
            const int x0 = x + extent(line.text.substr(0, size_t(line.prefixAt)));
            const int len = IsDBCSLeadByte(static_cast<unsigned char>(line.text[size_t(line.prefixAt)])) ? 2 : 1;
            const int x1 = x + extent(line.text.substr(0, size_t(line.prefixAt + len)));
            CRect under(x0, y + tm.tmAscent + 1, x1, y + tm.tmAscent + 2);
            // The clip given to ExtTextOut ended with that call, so the bar has to be trimmed by
            // hand.
            if (!(format & DT_NOCLIP))
                under &= CRect(rc);
            // The background colour is kept and put back around FillSolidRect, so the caller's
            // colour holds for the next line and after the call.
            const COLORREF keepBk = GetBkColor();
            FillSolidRect(&under, GetTextColor());
            SetBkColor(keepBk);
        }
        y += lineHeight;
    }
    SetTextAlign(keepAlign);
    // After the loop y lies one line below the text, so a placed line returns the distance from
    // the rectangle's top to the text's bottom: 17 + 16 - 10 = 23 in the example above.
    return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rc->top : total;
}

// ---- handle-style entry points ---------------------------------------------------

int SetBkMode(HDC dc, int mode) { return dc ? dc->SetBkMode(mode) : 0; }
// A null handle gives 0, which is also the value of black, so the result alone does not show a
// failure.
COLORREF SetTextColor(HDC dc, COLORREF c) { return dc ? dc->SetTextColor(c) : 0; }
COLORREF SetBkColor(HDC dc, COLORREF c) { return dc ? dc->SetBkColor(c) : 0; }
int SetTextCharacterExtra(HDC dc, int extra) { return dc ? dc->SetTextCharacterExtra(extra) : 0; }
BOOL GetTextMetrics(HDC dc, TEXTMETRICA* tm) { return dc ? dc->GetTextMetrics(tm) : FALSE; }
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size)
{
    return dc ? dc->GetTextExtentPoint32(text, count, size) : FALSE;
}
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rc, const char* text, UINT count, const int* dx)
{
    return dc ? dc->ExtTextOut(x, y, options, rc, text, count, dx) : FALSE;
}

// The CString forms pass the stored length on to the pointer forms, which do the work.
BOOL CDC::TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }

BOOL CDC::ExtTextOut(int x, int y, UINT options, const RECT* rc, const CString& text, const int* dx)
{
    return ExtTextOut(x, y, options, rc, text, UINT(text.GetLength()), dx);
}

int CDC::DrawText(const CString& text, RECT* rc, UINT format) { return DrawText(text, text.GetLength(), rc, format); }

CSize CDC::GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
