/*
 * Fills a drop-down list with the codes of CDlgLine::kStyleCodes and paints a sample line for
 * each. CreateBox stores the codes as item data; GetStyleCode reads them back, for callers and for
 * DrawItem, which passes them to CLineStyle.
 */
#include "app/LineStyleCombo.h"

#include "dialogs/DlgLine.h"
#include "platform/gdi/DC.h"
#include "units/LineStyle.h"

namespace {

constexpr COLORREF kHighlight = 0x800000;
constexpr COLORREF kSampleInk = RGB(0, 0, 0);
constexpr COLORREF kSampleGap = RGB(255, 255, 255);
constexpr int kSampleMargin = 4;

} // namespace

BOOL CLineStyleCombo::CreateBox(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, rect, pParentWnd, nID))
        return FALSE;
    // Index -1 means the selection field, whose height is set apart from the list items'.
    SetItemHeight(-1, kItemHeight);
    for (int i = 0; i < CDlgLine::kStyleCount; ++i)
        SetItemData(AddString(""), CDlgLine::kStyleCodes[i]);
    return TRUE;
}

DWORD CLineStyleCombo::GetStyleCode(int index) const
{
    return index >= 0 && index < GetCount() ? DWORD(GetItemData(index)) : 0;
}

void CLineStyleCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CLineStyleCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = lpDrawItemStruct->hDC;
    const CRect item(lpDrawItemStruct->rcItem);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&item, selected ? kHighlight : kSampleGap);
    const DWORD code = GetStyleCode(int(lpDrawItemStruct->itemID));
    // A row without a code keeps just its background.
    if (!code)
        return;
    // The sample at the least width the style draws, across the item's middle.
    CLineStyle style;
    style.styleCode = code;
    style.drawnWidth = GetStyledLineWidth(1, code);
    style.lineColour = selected ? kSampleGap : kSampleInk;
    style.gapColour = selected ? kHighlight : kSampleGap;
    // In an item 16 high a line drawn 3 wide starts (16 - 3) / 2 = 6 below the item's top.
    const int top = item.top + (item.Height() - style.drawnWidth) / 2;
    const CRect sample(item.left + kSampleMargin, top, item.right - kSampleMargin, top + style.drawnWidth);
    // The clip keeps the sample inside its item; restoring lifts it for the next one.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&item);
    style.Draw(dc, sample, FALSE);
    dc->RestoreDC(saved);
}
