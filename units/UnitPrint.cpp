// Printing a unit: every length goes from screen pixels through points into
// the printer's pixels with the document's conversion; the lines print one
// under the other from the top the vertical alignment gives, and a unit's
// lines may be spread over pages.
#include "units/Unit_p.h"

#include "calc/ExceptionText.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "units/FillPicture.h"
#include "units/GradientPainter.h"
#include "units/LineDisplayCopy.h"
#include "units/ObjectInRect.h"
#include "units/PicturePathList.h"
#include "units/PrintOptions.h"
#include "units/RunFontCache.h"
#include "units/ScreenScale.h"
#include "units/UnitHostDocument.h"
#include "units/UnitScaleDocument.h"
#include "units/ZarnMetaFile.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kIdsNoMemory = 235;

// Without a document the screen size is returned unchanged.
int ToPrinterY(const IUnitHostDocument* doc, int pixels)
{
    return doc ? doc->PointsToPixelsY(CScreenScale::PixelsToPointsY(pixels)) : pixels;
}

// A signed offset in points taken into printer pixels by its size.
int OffsetToPrinterX(const IUnitHostDocument* doc, int points)
{
    const int size = doc ? doc->PointsToPixelsX(float(std::abs(points))) : std::abs(points);
    return points < 0 ? -size : size;
}

int OffsetToPrinterY(const IUnitHostDocument* doc, int points)
{
    const int size = doc ? doc->PointsToPixelsY(float(std::abs(points))) : std::abs(points);
    return points < 0 ? -size : size;
}

// Calls fn along the line from the start up to, but not including, the end; equal ends give no
// call. From (0,0) to (4,2) it visits (0,0), (1,0), (2,1) and (3,1).
template <class Fn>
void StepLine(int x0, int y0, int x1, int y1, Fn fn)
{
    const int dx = x1 - x0, dy = y1 - y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 0; i < steps; ++i)
        fn(x0 + (steps ? dx * i / steps : 0), y0 + (steps ? dy * i / steps : 0));
}

// The stored word holds the bits of a float, so they are reinterpreted, not converted as a number.
float WordAsFloat(int32_t word) { return std::bit_cast<float>(word); }

// The tallest font of a printed line copy, in the printer's pixels.
int TallestFontHeight(CDC* dc, const LayoutLine* line, const IUnitHostDocument* doc)
{
    int best = 0;
    for (POSITION p = line->runs->GetHeadPosition(); p;) {
        const RunFormat* run = static_cast<const RunFormat*>(line->runs->GetNext(p));
        CFont* old = dc->SelectObject(CRunFontCache::Get(run->font));
        TEXTMETRICA tm{};
        dc->GetTextMetrics(&tm);
        if (old)
            dc->SelectObject(old);
        int h = tm.tmHeight;
        if (run->object)
            h = std::max(h, run->object->GetDisplayHeight(const_cast<IUnitHostDocument*>(doc)));
        best = std::max(best, h);
    }
    return best;
}

// A picture or texture fill of a run's glyphs over rect; a picture that
// cannot be read throws its file exception.
void PaintPictureFill(CDC* dc, const FillBlock& f, const CRect& rect)
{
    CString path;
    CPicturePathList::GetAt(f.word10, &path);
    const CFillPicture picture(dc, path, f.word3);
    if (picture.IsValid()) {
        // A texture is tiled whatever word3 says; for a picture word3 is the drawing mode.
        picture.DrawWithMode(dc, rect, f.kind == kFillTexture ? kPictureTiled : f.word3);
        return;
    }
    // An unknown kind of picture leaves the fill unpainted; a file that does
    // not open throws its file exception here.
    CFile file(CFillPicture::FindPictureFile(path), CFile::modeRead | CFile::shareDenyNone);
}

// A hatch wins over a plain back colour, and COLORREF(-1) stands for no colour. The DC's colour,
// mode and brush origin are put back after the hatch.
void PrintRunBackground(CDC* dc, const RECT* runRect, const RECT* clip, const RunFormat* run)
{
    CRect area;
    if (!area.IntersectRect(runRect, clip))
        return;
    if (run->backFill.style >= 0) {
        CBrush hatch(run->backFill.style, COLORREF(run->backFill.color));
        const COLORREF oldBk = dc->SetBkColor(run->backColor == COLORREF(-1) ? RGB(255, 255, 255) : run->backColor);
        const int oldMode = dc->SetBkMode(OPAQUE);
        // The second remainder keeps the result within 0 to 7 even when the run starts above the
        // clip: 3 below its top gives 7 - 3 = 4, 3 above it gives 7 - 5 = 2.
        const CPoint oldOrg = dc->SetBrushOrg(0, 7 - (((runRect->top - clip->top) % 8 + 8) % 8));
        dc->FillRect(area, &hatch);
        dc->SetBrushOrg(oldOrg);
        dc->SetBkMode(oldMode);
        dc->SetBkColor(oldBk);
    } else if (run->backColor != COLORREF(-1)) {
        dc->FillSolidRect(area, run->backColor);
    }
}

// Relief: the effect colour stepped from the offset back to the text, then
// the text over it.
void PrintReliefText(CDC* dc, const IUnitHostDocument* doc, int x, int y, const RunFormat* run, const char* text,
                     const RECT* clip, int count)
{
    const int ex = OffsetToPrinterX(doc, run->effectXPoints);
    const int ey = OffsetToPrinterY(doc, run->effectYPoints);
    // A negative offset moves the text instead of the effect, so that nothing starts left of x or
    // above y. With x = 100 and ex = -6 the effect runs from 100 to 105 and the text stands at
    // 106.
    const int sx = x + std::max(-ex, 0), sy = y + std::max(-ey, 0);
    dc->SetTextColor(run->effectColor);
    StepLine(sx + ex, sy + ey, sx, sy,
             [&](int ax, int ay) { dc->ExtTextOut(ax, ay, ETO_CLIPPED, clip, text, UINT(count)); });
    // Text that takes a fill is printed black, because PrintTextFill later ORs the fill onto it
    // and black lets the fill's colours through unchanged.
    dc->SetTextColor(run->textFill.style >= 1 ? RGB(0, 0, 0) : run->textColor);
    dc->ExtTextOut(sx, sy, ETO_CLIPPED, clip, text, UINT(count));
}

} // namespace

// Appends pairs of first line index and line count, one pair a page, without clearing the array.
// With a rectangle height of 100, extraHeight 20 and three lines of 40 it adds 0, 2 and then 2, 1.
// Heights are the layout's own, and pages after the first have extraHeight more room.
void CUnit::SplitLinesIntoPages(CUIntArray* pages, int extraHeight)
{
    const int firstPage = m_rcText.Height();
    int room = firstPage;
    int sum = 0;
    int first = 0;
    int count = 0;
    int index = 0;
    for (POSITION p = m_pLineList->GetHeadPosition(); p; ++index) {
        const int h = LineAt(p)->totalHeight;
        m_pLineList->GetNext(p);
        // The count test keeps a first line that is too tall from closing an empty page.
        if (count > 0 && sum + h > room) {
            pages->Add(UINT(first));
            pages->Add(UINT(count));
            room = firstPage + extraHeight;
            first = index;
            count = 0;
            sum = 0;
        }
        sum += h;
        ++count;
        // A line taller than the page keeps it to itself.
        if (count == 1 && sum > room && p) {
            pages->Add(UINT(first));
            pages->Add(1);
            room = firstPage + extraHeight;
            first = index + 1;
            count = 0;
            sum = 0;
        }
    }
    if (count > 0) {
        pages->Add(UINT(first));
        pages->Add(UINT(count));
    }
}

// Colours glyphs that are already on the page in black: white glyphs on a black mask are ANDed
// with the painted fill, and the result is ORed onto the page. Exceptions from the fill are caught
// here, so the text then stays as it was printed.
void PrintTextFill(CDC* target, CDC* reference, const char** text, CFont* font, RunFormat* run, int count,
                   const RECT* areaIn, const POINT* origin)
{
    const CRect area(areaIn);
    if (run->textFill.style < 0 || area.IsRectEmpty() || count <= 0)
        return;
    try {
        CDC mask, fill;
        mask.CreateCompatibleDC(reference);
        fill.CreateCompatibleDC(reference);
        CBitmap maskBits, fillBits;
        maskBits.CreateCompatibleBitmap(reference, area.Width(), area.Height());
        fillBits.CreateCompatibleBitmap(reference, area.Width(), area.Height());
        CBitmap* oldMask = mask.SelectObject(&maskBits);
        CBitmap* oldFill = fill.SelectObject(&fillBits);
        const CRect local(0, 0, area.Width(), area.Height());
        mask.FillSolidRect(local, RGB(0, 0, 0));
        // A fill left unpainted keeps the glyphs as they were printed.
        fill.FillSolidRect(local, RGB(0, 0, 0));
        const FillBlock& f = run->textFill;
        switch (f.kind) {
        case kFillPattern: PaintPatternFill(&fill, &f, local, 0, 0); break;
        case kFillValueGradient:
        case 3:
        case kFillHueGradient: {
            // Words 0 to 2 and 3 to 5 are two triples of hue, saturation and value; a pair takes
            // the matching word of both.
            const GradientPair value{WordAsFloat(f.words4to9[2]), WordAsFloat(f.words4to9[5])};
            const GradientPair saturation{WordAsFloat(f.words4to9[1]), WordAsFloat(f.words4to9[4])};
            const GradientPair hue{WordAsFloat(f.words4to9[0]), WordAsFloat(f.words4to9[3])};
            CGradientPainter(f.word10).Draw(&fill, local, f.style, &value, &saturation,
                                            f.kind == kFillHueGradient ? &hue : nullptr, COLORREF(f.color),
                                            COLORREF(f.word3));
            break;
        }
        case kFillPicture:
        case kFillTexture: PaintPictureFill(&fill, f, local); break;
        default: break;
        }
        CFont* oldFont = mask.SelectObject(font);
        mask.SetBkMode(TRANSPARENT);
        mask.SetTextColor(RGB(255, 255, 255));
        mask.SetTextCharacterExtra(run->extraPixels);
        // The bitmap starts at the area's corner: an origin at x = 120 in an area from 100 is
        // written at 20.
        mask.ExtTextOut(origin->x - area.left, origin->y - area.top, 0, nullptr, *text, UINT(count));
        if (oldFont)
            mask.SelectObject(oldFont);
        // White AND fill gives the fill, black AND fill stays black.
        mask.BitBlt(0, 0, area.Width(), area.Height(), &fill, 0, 0, SRCAND);
        // Black outside the glyphs leaves the page as it is.
        target->BitBlt(area.left, area.top, area.Width(), area.Height(), &mask, 0, 0, SRCPAINT);
        // A bitmap still selected into a DC cannot be deleted, and these bitmaps are destroyed
        // before their DCs.
        mask.SelectObject(oldMask);
        fill.SelectObject(oldFill);
    } catch (CFileException* e) {
        // The run's fill is switched off, so that another call with this run returns at the top
        // instead of showing the message again.
        run->textFill.style = -1;
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
    } catch (CMemoryException* e) {
        AfxMessageBox(kIdsNoMemory);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kIdsNoMemory);
    }
}

// Returns the top of the next line, or 0 to make DrawObjects stop. The advance comes from the
// line's laid-out height, not from the printed copy, so an empty line still takes its space. A
// unit whose single line is empty gives 0.
int CUnit::PrintString(CDC* dc, CDC* reference, POSITION linePos, POSITION textPos, const RECT* rect, int y, int)
{
    const LayoutLine* own = LineAt(linePos);
    const CString& stored = TextAt(textPos);
    if (m_pLineList->GetCount() == 1 && stored.IsEmpty())
        return 0;
    const IUnitHostDocument* doc = UnitScaleDocument(*this, dc);
    const int next = y + ToPrinterY(doc, own->totalHeight);
    if (stored.IsEmpty())
        return next;

    LineDisplayCopy copy(dc, this, linePos, textPos, TRUE);
    LayoutLine* line = copy.PrintCopy();
    if (!line)
        return next;
    const CString text = ShownLineText(reference, line, stored, CRect(rect).Width(), FALSE);
    // PlaceLine gets no rectangle as an argument, so m_rcText is lent the printed one for the call
    // and put back at once.
    const CRect savedRect = m_rcText;
    m_rcText = *rect;
    LinePlacement place;
    PlaceLine(reference, line->alignment, line, &text, &place, FALSE);
    m_rcText = savedRect;

    const CRect clip(rect);
    const int tallest = TallestFontHeight(dc, line, doc);
    const int textHeight = ToPrinterY(doc, own->textHeight);
    const int lineHeight = next - y;
    // Run widths, character by character on the printer.
    struct Piece {
        RunFormat* run;
        int offset;
        int count;
        int x;
        int width;
    };
    std::vector<Piece> pieces;
    {
        int x = place.lineX;
        int offset = place.firstOffset;
        int inRun = place.firstRunOffset;
        for (POSITION p = place.firstRun; p && offset < text.GetLength();) {
            auto* run = static_cast<RunFormat*>(line->runs->GetNext(p));
            // The piece ends with the run or with the text, whichever comes first: 7 bytes left in
            // the run and 5 in the text give 5.
            const int n = std::min(run->charCount - inRun, text.GetLength() - offset);
            if (run->charCount < 0 || n < 0) {
                AfxMessageBox("Error In PrintString!");
                return 0;
            }
            CFont* old = dc->SelectObject(CRunFontCache::Get(run->font));
            dc->SetTextCharacterExtra(run->extraPixels);
            int width = 0;
            const char* s = text.GetString();
            for (int i = offset; i < offset + n;) {
                int bytes = 0;
                width += MeasureChar(dc, &s, i, &bytes, run, TRUE, const_cast<IUnitHostDocument*>(doc));
                // A character of no bytes would keep the loop at the same i for good.
                if (bytes <= 0)
                    break;
                i += bytes;
            }
            dc->SetTextCharacterExtra(0);
            if (old)
                dc->SelectObject(old);
            pieces.push_back(Piece{run, offset, n, x, width});
            x += width;
            offset += n;
            // The first run alone may begin partway, at firstRunOffset; those after it start at
            // their own beginning.
            inRun = 0;
        }
    }
    // The line's backgrounds go down before its text, as a later run's background could otherwise
    // cover a shadow reaching over from the run before.
    for (const Piece& piece : pieces)
        if (piece.width > 0 && (piece.run->backFill.style >= 0 || piece.run->backColor != COLORREF(-1))) {
            const CRect under(piece.x, y, piece.x + piece.width, y + lineHeight);
            PrintRunBackground(dc, under, clip, piece.run);
        }

    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const UnitPrintOptions options = GetUnitPrintOptions();
    for (const Piece& piece : pieces) {
        RunFormat* run = piece.run;
        CFont* font = CRunFontCache::Get(run->font);
        CFont* old = dc->SelectObject(font);
        TEXTMETRICA tm{};
        dc->GetTextMetrics(&tm);
        // A piece stands at the line's top unless moved down. With tallest = 60 a bottom-aligned
        // font of height 40 starts 20 lower; with textHeight = 50 and external leading 2 a
        // baseline one starts 50 - 2 - 40 = 8 lower.
        int ry = y;
        if (run->object)
            ry += tallest - run->object->GetDisplayHeight(const_cast<IUnitHostDocument*>(doc));
        else if (run->vertPos == kRunBottom)
            ry += tallest - tm.tmHeight;
        else if (run->vertPos == kRunBaseline)
            ry += textHeight - tm.tmExternalLeading - tm.tmHeight;
        CRect runRect(piece.x, ry, piece.x + piece.width, y + lineHeight);
        runRect.IntersectRect(runRect, clip);
        const char* s = text.GetString() + piece.offset;
        dc->SetTextCharacterExtra(run->extraPixels);
        const COLORREF color = run->textFill.style >= 1 ? RGB(0, 0, 0) : run->textColor;
        if (run->object) {
            run->object->Draw(dc, const_cast<IUnitHostDocument*>(doc), clip, piece.x, ry);
        } else if (run->effect == kEffectShadow) {
            const int ex = OffsetToPrinterX(doc, run->effectXPoints), ey = OffsetToPrinterY(doc, run->effectYPoints);
            dc->SetTextColor(run->effectColor);
            // On either axis, whichever of shadow and text lies further left or up keeps the
            // piece's position and the other is moved. For ex = -5 the shadow stays at piece.x and
            // the text goes 5 to the right.
            dc->ExtTextOut(piece.x + std::max(ex, 0), ry + std::max(ey, 0), ETO_CLIPPED, clip, s, UINT(piece.count));
            dc->SetTextColor(color);
            dc->ExtTextOut(piece.x + std::max(-ex, 0), ry + std::max(-ey, 0), ETO_CLIPPED, clip, s,
                           UINT(piece.count));
        } else if (run->effect == kEffectRelief) {
            // PrintReliefText moves the text right or down for negative offsets, so the clip grows
            // by the same amount; otherwise the text's edge would be cut off.
            CRect wide = runRect;
            if (run->effectXPoints < 0)
                wide.right += OffsetToPrinterX(doc, -run->effectXPoints);
            if (run->effectYPoints < 0)
                wide.bottom += OffsetToPrinterY(doc, -run->effectYPoints);
            PrintReliefText(dc, doc, piece.x, ry, run, s, wide, piece.count);
        } else {
            dc->SetTextColor(color);
            dc->ExtTextOut(piece.x, ry, ETO_CLIPPED, runRect, s, UINT(piece.count));
        }
        // A style of 1 or more is what made the text black above; with options.embedded set it
        // stays black.
        if (run->textFill.style >= 1 && !run->object && !options.embedded) {
            const POINT origin{piece.x, ry};
            PrintTextFill(dc, reference, &s, font, run, piece.count, runRect, &origin);
        }
        dc->SetTextCharacterExtra(0);
        if (old)
            dc->SelectObject(old);
    }
    dc->SetBkMode(oldMode);
    return next;
}

// Paints the background, then the lines from the aligned top, then the diagonals, either straight
// onto the target or into a bitmap that is copied there at the end. A unit with an OLE item gets a
// white rectangle and nothing more.
int CUnit::DrawObjects(CDC* target, CDC* reference, int left, int top, int right, int bottom, int,
                       const RECT* backgroundRect, int firstLine, int lineCount, BOOL background)
{
    const CRect textRect(left, top, right, bottom);
    CRect backRect = backgroundRect ? CRect(backgroundRect) : textRect;
    const IUnitHostDocument* doc = UnitScaleDocument(*this, target);
    if (m_pOleItem) {
        target->FillSolidRect(textRect, RGB(255, 255, 255));
        return 1;
    }

    // Through a bitmap the page receives the unit as one 24-bit picture.
    CDC memory;
    CBitmap bits;
    CBitmap* oldBits = nullptr;
    CDC* dc = target;
    CPoint shift(0, 0);
    const bool throughBitmap = target != reference && m_bPrintThroughBitmap && !backRect.IsRectEmpty();
    if (throughBitmap) {
        memory.CreateCompatibleDC(reference);
        // The lines measured on the bitmap are the page's, at its scale.
        memory.SetPrintDocument<IUnitHostDocument>(target->GetPrintDocument<IUnitHostDocument>());
        bits.CreateCompatibleBitmap(reference, backRect.Width(), backRect.Height());
        oldBits = memory.SelectObject(&bits);
        memory.FillSolidRect(CRect(0, 0, backRect.Width(), backRect.Height()), RGB(255, 255, 255));
        // With this origin the drawing below can go on using page coordinates: the corner of
        // backRect falls on the bitmap's pixel 0, 0.
        memory.SetWindowOrg(backRect.left, backRect.top);
        dc = &memory;
    }

    CUnitBackgroundPainter painter(*this);
    if (background && GetUnitPrintOptions().printUnitBackground) {
        // The painter works on the unit itself, so the unit's rectangle is set to backRect while
        // the background is painted.
        const CRect savedRect = m_rcText;
        m_rcText = backRect;
        painter.LoadBackgroundPicture(dc);
        const bool plainColor = !m_pBackPicture && !(m_hBackMetafile && !m_hBackMetafile->IsEmpty()) &&
                                m_fill.style < 0;
        if (plainColor) {
            if (m_crBack != COLORREF(-1))
                dc->FillSolidRect(backRect, m_crBack);
        } else if (m_pBackPicture) {
            m_pBackPicture->Draw(dc, backRect);
        } else {
            painter.PaintBand(dc, backRect);
        }
        m_rcText = savedRect;
    }

    // The first line's top by the vertical alignment.
    int y = textRect.top;
    // 1 centres the text and 2 sets it to the bottom: a height of 200 in a rectangle of 300 starts
    // 50 or 100 lower. Text too tall for the rectangle starts at its top.
    if (m_nVertAlign == 1 || m_nVertAlign == 2) {
        const int height = ToPrinterY(doc, GetTextHeight());
        if (height <= textRect.Height())
            y += m_nVertAlign == 1 ? (textRect.Height() - height) / 2 : textRect.Height() - height;
    }
    const int first = std::max(firstLine, 0);
    int index = 0;
    int printed = 0;
    POSITION t = m_pTextList->GetHeadPosition();
    for (POSITION l = m_pLineList->GetHeadPosition(); l && t; ++index) {
        const POSITION line = l, text = t;
        m_pLineList->GetNext(l);
        m_pTextList->GetNext(t);
        if (index < first)
            continue;
        // A negative lineCount sets no limit.
        if (lineCount >= 0 && printed >= lineCount)
            break;
        const int next = PrintString(dc, reference, line, text, textRect, y, 0);
        if (next == 0)
            break;
        y = next;
        ++printed;
    }

    // Drawn after the text, so the diagonals run over it.
    if (m_diagonal.present)
        painter.DrawDiagonalLines(dc, backRect, TRUE);

    if (throughBitmap) {
        // The copy below reads from 0, 0, which must again mean the bitmap's corner.
        memory.SetWindowOrg(0, 0);
        target->BitBlt(backRect.left, backRect.top, backRect.Width(), backRect.Height(), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(oldBits);
    }
    return 1;
}
