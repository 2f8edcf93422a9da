/*
 * Draws the colour items of a popup menu. An item's data is a pointer to its colour name; DrawItem
 * looks the colour up by that name in a table rebuilt for the menu's kind, paints background,
 * swatch and name, and then updates the status bar.
 */
#include "dialogs/PickerMenu.h"

#include "dialogs/ColorTable.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT kItemWidth = 60;
constexpr UINT kIdsTextColourPrompt = 182;
constexpr UINT kIdsIdlePrompt = 113;
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);

// The entries the items name: the 16 colours, "..." in grey, and for
// kind 1 "自动" in white.
CColorTable LookupTable(int kind)
{
    CColorTable table;
    table.AddCustomColor(kGrey);
    if (kind == CPickerMenu::kWithAutomatic)
        table.SetAutoColor(kWhite);
    return table;
}

void ShowStatus(const CString& text)
{
    CWnd* main = AfxGetMainWnd();
    // Without a main window or a status bar in it the text is simply dropped.
    if (auto* bar = main ? dynamic_cast<CStatusBar*>(main->GetDlgItem(AFX_IDW_STATUS_BAR)) : nullptr)
        bar->SetPaneText(0, text);
}

} // namespace

CPickerMenu::CPickerMenu(int kind) : m_nKind(kind) {}

CPickerMenu::~CPickerMenu() { DestroyMenu(); }

void CPickerMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) { lpMeasureItemStruct->itemWidth = kItemWidth; }

void CPickerMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* dc = lpDrawItemStruct->hDC;
    const CRect item(lpDrawItemStruct->rcItem);
    const char* name = reinterpret_cast<const char*>(lpDrawItemStruct->itemData);
    const CString text(name ? name : "");
    COLORREF colour = 0;
    LookupTable(m_nKind).FindColorByName(&colour, text);
    const bool highlighted = lpDrawItemStruct->itemState & ODS_SELECTED;
    const COLORREF back = highlighted ? kNavy : m_nKind == kTextColours ? dc->GetBkColor() : GetSysColor(COLOR_BTNFACE);
    dc->FillSolidRect(item, back);
    // For an item from 0 to 60, half is 30: text colours put the name at 0 and the swatch from 30
    // to 60, the other kind puts the swatch from 0 to 30 and the name at 32.
    const int half = item.Width() >> 1;
    CRect swatch = m_nKind == kTextColours ? CRect(item.right - half, item.top + 1, item.right, item.bottom - 1)
                                           : CRect(item.left, item.top + 1, item.left + half, item.bottom - 1);
    CBrush frame(RGB(0, 0, 0));
    dc->FrameRect(swatch, &frame);
    // Shrunk by one pixel so that the fill leaves the black frame visible.
    swatch.DeflateRect(1, 1);
    dc->FillSolidRect(swatch, colour);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Both branches yield the colour in force before the text is drawn, so the restoring call
    // below fits either case.
    const COLORREF oldText = highlighted ? dc->SetTextColor(kWhite) : dc->GetTextColor();
    dc->TextOut(m_nKind == kTextColours ? item.left : item.left + half + 2, item.top, text);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);

    // Drawing an item without the highlight puts the idle prompt back, so the item drawn last
    // decides the text.
    if (m_nKind == kTextColours)
        ShowStatus(highlighted ? LoadStringById(kIdsTextColourPrompt) + text : LoadStringById(kIdsIdlePrompt));
    else
        ShowStatus(highlighted && !m_strPrompt.IsEmpty() ? m_strPrompt + text : LoadStringById(kIdsIdlePrompt));
}
