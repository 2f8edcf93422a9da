/*
 * Shows a colour table as an owner-drawn list in which an item's index is also its table index.
 * FillColors adds the table's names and AddAutoItem appends one more entry to table and box alike;
 * selection, search and drawing then hand the index straight to the table. The box must therefore
 * stay unsorted and be filled before the automatic item is added.
 */
#include "dialogs/ColorCombo.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"

namespace {

constexpr int kItemHeight = 16;
const COLORREF kFocusFrame = RGB(0, 0, 128);

} // namespace

CColorCombo::CColorCombo() { ModifyStyle(0, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED); }

BOOL CColorCombo::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CComboBox::Create(dwStyle | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, rect, pParentWnd, nID);
}

void CColorCombo::FillColors()
{
    // Index -1 addresses the closed selection field; the list's items get their height from
    // MeasureItem.
    SetItemHeight(-1, kItemHeight);
    m_table.FillComboBox(*this);
}

void CColorCombo::AddAutoItem(COLORREF colour)
{
    m_autoColour = colour;
    m_table.AddAutoItem(*this, colour);
}

COLORREF CColorCombo::GetSelectedColor() const
{
    const int index = GetCurSel();
    COLORREF colour = kAutomaticColour;
    if (index >= 0)
        m_table.GetColor(&colour, index);
    return colour;
}

int CColorCombo::FindColor(COLORREF colour) const
{
    int index = -1;
    return m_table.FindColorIndex(&index, colour) ? index : -1;
}

void CColorCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { lpMeasureItemStruct->itemHeight = kItemHeight; }

// A swatch as wide as the item is high, the name after it, and a frame
// around the name: navy with the focus, else the background's colour.
void CColorCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int index = int(lpDrawItemStruct->itemID);
    // An itemID of -1 means there is no item to draw, as in an empty box; the cast makes that
    // unsigned value negative.
    if (index < 0)
        return;
    CDC* dc = lpDrawItemStruct->hDC;
    const CRect item(lpDrawItemStruct->rcItem);
    COLORREF colour;
    m_table.GetColor(&colour, index);
    // kAutomaticColour is a marker and not a colour to paint with, so its swatch is white.
    if (colour == kAutomaticColour)
        colour = RGB(255, 255, 255);
    CBrush swatch(colour);
    const CRect box(item.left, item.top, item.left + item.Height(), item.bottom);
    dc->FillRect(&box, &swatch);
    CString name;
    m_table.GetColorName(&name, index);
    dc->TextOut(item.left + item.Height() + 1, item.top + 1, name);
    CBrush frame((lpDrawItemStruct->itemAction & ODA_FOCUS) ? kFocusFrame : dc->GetBkColor());
    const CRect named(item.left + item.Height(), item.top, item.right, item.bottom);
    dc->FrameRect(&named, &frame);
}
