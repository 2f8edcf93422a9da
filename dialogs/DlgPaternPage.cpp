/*
 * Lets the user pick a bitmap pattern and two colours for a background fill. The swatches are a
 * window on the pattern list: painting and clicking both add the slot number to the scroller's
 * first index, so scrolling needs no more than a redraw. The choice is kept as a bitmap id, not an
 * index, and GetFillBlock writes it out with the colours.
 */
#include "dialogs/DlgPaternPage.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "res/PatternBitmaps.h"

namespace {

enum : int {
    IDC_FOREGROUND = 1145,
    IDC_BACKGROUND = 1147,
    IDC_ROWS = 1148,
};

constexpr int kSwatchIds[CSwatchScroller::kShown] = {1123, 1125, 1126, 1127, 1128, 1129, 1130, 1131, 1132, 1133,
                                                     1134, 1135, 1136, 1137, 1138, 1139, 1140, 1141, 1142, 1143};
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

} // namespace

CDlgPaternPage::CDlgPaternPage(const UnitBackground* background, int* pageIndex)
    : CFillPage(IDD, background, pageIndex, kPatternPage)
{
    // Another kind of fill uses these words for other things, so the defaults stay and no pattern
    // is chosen.
    if (FillKind() == kFillPattern) {
        m_nPatternId = m_background.fill.style;
        m_crFore = COLORREF(m_background.fill.color);
        m_crBack = COLORREF(m_background.fill.word3);
    }
    for (const UINT code : {UINT(CBN_SELENDOK), UINT(CBN_SELCHANGE)}) {
        MapNotify(code, IDC_FOREGROUND, &CDlgPaternPage::OnForeground);
        MapNotify(code, IDC_BACKGROUND, &CDlgPaternPage::OnBackground);
    }
}

BOOL CDlgPaternPage::OnInitDialog()
{
    CFillPage::OnInitDialog();
    for (CColorCombo* combo : {&m_fore, &m_back}) {
        if (combo->SubclassDlgItem(combo == &m_fore ? IDC_FOREGROUND : IDC_BACKGROUND, this)) {
            combo->ResetContent();
            combo->FillColors();
            combo->SetCurSel(combo->FindColor(combo == &m_fore ? m_crFore : m_crBack));
        }
    }
    m_bar.SubclassDlgItem(IDC_ROWS, this);
    m_scroller.Reset(&m_bar, kPatternCount);
    // Brings a stored pattern into view; with a negative index the scroller stays where Reset put
    // it.
    if (const int index = PatternIndexOfId(UINT(m_nPatternId)); index >= 0)
        m_scroller.ShowIndex(index);
    for (int slot = 0; slot < CSwatchScroller::kShown; ++slot)
        m_swatches[size_t(slot)].PlaceOver(
            this, kSwatchIds[slot],
            [this, slot](CDC* dc, const CRect& rc) {
                // With the first index at 5, slot 19 shows pattern 24, the last of the 25.
                const int index = m_scroller.GetFirst() + slot;
                PaintPattern(dc, rc, index, kBlack, kWhite);
                if (index >= 0 && index < kPatternCount && int(kPatternBitmapIds[size_t(index)]) == m_nPatternId)
                    dc->DrawFocusRect(rc);
            },
            [this, slot] { ClickSwatch(slot); });
    m_preview.PlaceOver(this, IDC_FILL_PREVIEW, [this](CDC* dc, const CRect& rc) {
        const int index = PatternIndexOfId(UINT(m_nPatternId));
        // The automatic colour is replaced only for painting; the members keep it, so GetFillBlock
        // stores it unchanged.
        PaintPattern(dc, rc, index, m_crFore == kAutomaticColour ? kBlack : m_crFore,
                     m_crBack == kAutomaticColour ? kWhite : m_crBack);
    });
    return TRUE;
}

void CDlgPaternPage::PaintPattern(CDC* dc, const CRect& rc, int index, COLORREF text, COLORREF back) const
{
    // White goes down first, so a bad index or a failed load leaves an empty white box.
    dc->FillSolidRect(rc, kWhite);
    CBitmap pattern;
    if (index < 0 || index >= kPatternCount || !LoadPatternBitmap(&pattern, kPatternBitmapIds[size_t(index)]))
        return;
    CBrush brush(&pattern);
    // GDI paints a monochrome pattern brush in the DC's text and background colours, so both are
    // set for the fill and restored afterwards.
    const COLORREF oldText = dc->SetTextColor(text);
    const COLORREF oldBack = dc->SetBkColor(back);
    // Starting the brush at the rectangle's corner keeps the pattern's look independent of where
    // the control lies.
    dc->SetBrushOrg(rc.left, rc.top);
    dc->FillRect(rc, &brush);
    dc->SetBkColor(oldBack);
    dc->SetTextColor(oldText);
}

void CDlgPaternPage::RedrawSwatches()
{
    for (CDrawnControl& swatch : m_swatches)
        swatch.Redraw();
}

void CDlgPaternPage::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == &m_bar && m_scroller.Scroll(nSBCode, nPos))
        RedrawSwatches();
}

void CDlgPaternPage::ClickSwatch(int slot)
{
    const int index = m_scroller.GetFirst() + slot;
    // A slot past the last pattern ignores the click and keeps the earlier choice.
    if (index < 0 || index >= kPatternCount)
        return;
    m_nPatternId = int(kPatternBitmapIds[size_t(index)]);
    RedrawSwatches();
    m_preview.Redraw();
}

void CDlgPaternPage::OnForeground()
{
    // Without a selection the last colour is kept.
    if (m_fore.GetCurSel() < 0)
        return;
    m_crFore = m_fore.GetSelectedColor();
    m_preview.Redraw();
}

void CDlgPaternPage::OnBackground()
{
    if (m_back.GetCurSel() < 0)
        return;
    m_crBack = m_back.GetSelectedColor();
    m_preview.Redraw();
}

void CDlgPaternPage::GetFillBlock(FillBlock* block) const
{
    *block = m_background.fill;
    // The copy above preserves the words not set here.
    block->style = m_nPatternId;
    block->color = int32_t(m_crFore);
    block->word3 = int32_t(m_crBack);
    block->kind = kFillPattern;
}
