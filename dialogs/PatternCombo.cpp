/*
 * Offers the fill patterns as an owner-drawn list in which an item's index is also its index into
 * kPatternBitmapIds. Create adds the items, DrawItem paints them from their bitmaps, and
 * GetSelectedPatternId maps the selection back to an id.
 */
#include "dialogs/PatternCombo.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "res/PatternBitmaps.h"

namespace {

constexpr int kFieldHeight = 17;
constexpr int kItemHeight = 16;
constexpr int kBandHalf = 4;
const COLORREF kFocusFill = RGB(0, 0, 128);

} // namespace

BOOL CPatternCombo::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CComboBox::Create(dwStyle | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, rect, pParentWnd, nID))
        return FALSE;
    m_nID = nID;
    SetItemHeight(-1, kFieldHeight);
    // The text is a mere placeholder, since DrawItem works from the index alone.
    for (int i = 0; i < kPatternCount; ++i)
        AddString(" ");
    SetCurSel(-1); // no pattern until one is chosen
    return TRUE;
}

int CPatternCombo::GetSelectedPatternId() const
{
    const int index = GetCurSel();
    return index >= 0 && index < kPatternCount ? int(kPatternBitmapIds[size_t(index)]) : -1;
}

void CPatternCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlID == m_nID)
        lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CPatternCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int index = int(lpDrawItemStruct->itemID);
    // An itemID of -1 stands for a field without a selection, so nothing is drawn.
    if (index < 0 || index >= kPatternCount)
        return;
    CDC* dc = lpDrawItemStruct->hDC;
    const CRect item(lpDrawItemStruct->rcItem);
    dc->FillSolidRect(item, (lpDrawItemStruct->itemAction & ODA_FOCUS) ? kFocusFill : dc->GetBkColor());
    CBitmap pattern;
    if (!LoadPatternBitmap(&pattern, kPatternBitmapIds[size_t(index)]))
        return;
    CBrush brush(&pattern);
    dc->SetBrushOrg(0, 0);
    // Centres a band 8 pixels high: an item from 0 to 16 gives top 0 + 8 - 4 = 4 and bottom 12.
    const int top = item.top + item.Height() / 2 - kBandHalf;
    const CRect band(item.left, top, item.right, top + 2 * kBandHalf);
    dc->FillRect(&band, &brush);
}
