/*
 * Shows the first paragraph as a single line of text turned a quarter circle, reading upwards or
 * downwards. Screen drawing of a line or the whole unit ends in Redraw, which lays the background
 * and then calls DrawVerticalText; printing calls that directly with a font scaled for the
 * document. There is no editing position: character and caret positions are pinned to the top left
 * corner.
 */
#include "units/VerticalTextUnit.h"

#include "platform/core/Archive.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/ui/Wnd.h"
#include "units/ScreenScale.h"
#include "units/UnitHostDocument.h"
#include "units/UnitScaleDocument.h"

#include <cstdlib>

namespace {

// Tenths of a degree, counterclockwise, as LOGFONT takes them.
constexpr int kUpwards = 900;
constexpr int kDownwards = 2700;

} // namespace

CVerticalTextUnit::CVerticalTextUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CFixedTextUnit<CUnit>(cell, owner, font, alignment)
{
}

// Only stores the value; the caller has to redraw.
int CVerticalTextUnit::SetDirection(int direction)
{
    const int previous = m_nDirection;
    m_nDirection = direction;
    return previous;
}

void CVerticalTextUnit::DrawVerticalText(CDC* dc, const RunFormat* format, const RECT* rectIn)
{
    const CRect rect = rectIn ? CRect(*rectIn) : CRect(m_rcText);
    // Printing passes a format, so a marked unit is inverted on screen only.
    const bool invert = m_bMarked && !format;
    if (invert)
        dc->InvertRect(rect);
    const CString* first = GetFirstParagraph();
    const CString text = first ? *first : CString();
    RunFormat run = format ? *format : *GetFirstRunFont();
    run.font.lfEscapement = m_nDirection == 0 ? kUpwards : kDownwards;
    run.font.lfOrientation = run.font.lfEscapement;
    CFont font;
    font.CreateFontIndirect(&run.font);
    CFont* old = dc->SelectObject(&font);
    // The extent ignores the rotation: cx is the text's length, here used along the rectangle's
    // height, and cy its thickness across the width.
    const CSize extent = dc->GetTextExtent(text);
    const int a = GetLineAlignment(0);
    const int v = m_nVertAlign;
    const int width = rect.Width(), height = rect.Height();
    int x, y;
    if (m_nDirection == 0) {
        // Upward text starts at its lowest point. With top 0, bottom 100 and cx 40, y is 99, 69 or
        // 40 for alignment 0, 1 or other, the last ending at the top.
        y = a == 0 ? rect.bottom - 1 : a == 1 ? rect.bottom - (height - extent.cx) / 2 - 1 : rect.top + extent.cx;
        x = v == 0 ? rect.left : v == 1 ? rect.left + (width - extent.cy) / 2 : rect.right - extent.cy - 1;
    } else {
        y = a == 0 ? rect.top : a == 1 ? rect.top + (height - extent.cx) / 2 : rect.bottom - extent.cx - 1;
        // Glyph tops face right when reading down, so x is the right edge of the text, not the
        // left.
        x = v == 0 ? rect.right - 1 : v == 1 ? rect.right - (width - extent.cy) / 2 - 1 : rect.left + extent.cy;
    }
    dc->SetTextColor(run.textColor);
    if (run.backColor != COLORREF(-1))
        dc->SetBkColor(run.backColor);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->ExtTextOut(x, y, ETO_CLIPPED, rect, text);
    dc->SetBkMode(oldMode);
    // The local font must be out of the dc before it is destroyed.
    dc->SelectObject(old);
    if (invert)
        dc->InvertRect(rect);
}

POINT* CVerticalTextUnit::GetCharPos(POINT* out, CDC*, int)
{
    out->x = m_rcText.left;
    out->y = m_rcText.top;
    return out;
}

int CVerticalTextUnit::DrawLine(CDC* dc, int, int, int, const RECT*)
{
    Redraw(dc, nullptr, 1);
    return 1;
}

int CVerticalTextUnit::Redraw(CDC* dc, const RECT* clipIn, int useTextRect, int)
{
    if (!dc)
        return 0;
    CRect clip = m_rcText;
    if (clipIn) {
        clip = *clipIn;
    } else if (!useTextRect && m_pOwner) {
        m_pOwner->GetClientRect(clip);
        // The client rectangle comes in device units, while m_rcText is logical.
        dc->DPtoLP(clip);
    }
    DrawMarginBackground(dc);
    CRect part;
    // The clip limits the background only; the text is drawn whole.
    if (part.IntersectRect(m_rcText, clip))
        DrawBackgroundInRect(dc, part, 1);
    DrawVerticalText(dc, nullptr, nullptr);
    return 0;
}

int CVerticalTextUnit::UpdateCaret(CDC*, int)
{
    // The caret stays at the top left and is not shown.
    m_nCaretX = m_rcText.left;
    m_nCaretY = m_rcText.top;
    m_nCaretInLine = 0;
    DestroyCaret();
    return 1;
}

int CVerticalTextUnit::Refresh(CDC* dc, const RECT*)
{
    if (dc)
        Redraw(dc, nullptr, 0);
    return 1;
}

int CVerticalTextUnit::DrawObjects(CDC* target, CDC* reference, int left, int top, int right, int bottom, int unused,
                                   const RECT* backgroundRect, int, int, BOOL)
{
    return CUnit::DrawObjects(target, reference, left, top, right, bottom, unused, backgroundRect, -1, -1, 1);
}

int CVerticalTextUnit::PrintString(CDC* dc, CDC*, POSITION, POSITION, const RECT* rect, int, int)
{
    RunFormat run = *GetFirstRunFont();
    if (const IUnitHostDocument* doc = UnitScaleDocument(*this, dc)) {
        // A width of 0 lets GDI choose it from the height, so it stays 0.
        if (run.font.lfWidth != 0)
            run.font.lfWidth = doc->PointsToPixelsX(CScreenScale::PixelsToPointsX(std::abs(run.font.lfWidth)));
        run.font.lfHeight = -doc->PointsToPixelsY(CScreenScale::PixelsToPointsY(std::abs(run.font.lfHeight)));
    }
    DrawVerticalText(dc, &run, rect);
    return 0;
}

void CVerticalTextUnit::Serialize(CArchive& ar, int embed, int pooled, CArchiveRecordPool* pool)
{
    CUnit::Serialize(ar, embed, pooled, pool);
    if (ar.IsStoring()) {
        ar << m_nDirection;
        return;
    }
    // The direction follows the base unit's data, so both branches must keep this order.
    int direction = 0;
    ar >> direction;
    m_nDirection = direction;
}
