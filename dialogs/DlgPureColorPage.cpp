/*
 * Lets the user pick a solid fill colour and keeps it in m_crColor, where kAutomaticColour stands
 * for the automatic choice. Swatch clicks, the colour box and the automatic check box all end in
 * TakeColour, which stores the colour and has ShowColour refresh the name, check box, swatches and
 * preview. The drawing callbacks read m_crColor when they run, so a redraw is enough to move the
 * selection mark.
 */
#include "dialogs/DlgPureColorPage.h"

#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ColorDialog.h"

namespace {

enum : int {
    IDC_OTHER = 1020,
    IDC_NAME = 1021,
    IDC_AUTOMATIC = 1023,
};

constexpr UINT kIdsNotPredefined = 176;
// The swatches of the table's entries, in table order.
constexpr int kSwatchIds[CDlgPureColorPage::kSwatchCount] = {1005, 1004, 1006, 1007, 1008, 1010, 1009, 1011,
                                                             1012, 1013, 1015, 1014, 1016, 1017, 1018, 1019};

} // namespace

CDlgPureColorPage::CDlgPureColorPage(const UnitBackground* background, int* pageIndex, BOOL autoIsWhite)
    : CFillPage(IDD, background, pageIndex, kSolidColourPage)
{
    // Any other kind of fill leaves the page on automatic.
    if (FillKind() == kFillSolid)
        m_crColor = COLORREF(m_background.fill.color);
    if (!autoIsWhite)
        m_crAutomatic = GetSysColor(COLOR_WINDOW);
    // The table gets the same concrete colour that the preview paints for automatic.
    m_table.SetAutoColor(m_crAutomatic);
    MapNotify(BN_CLICKED, IDC_OTHER, &CDlgPureColorPage::OnOtherColour);
    MapNotify(BN_CLICKED, IDC_AUTOMATIC, &CDlgPureColorPage::OnAutomatic);
}

BOOL CDlgPureColorPage::OnInitDialog()
{
    CFillPage::OnInitDialog();
    for (int i = 0; i < kSwatchCount; ++i)
        m_swatches[size_t(i)].PlaceOver(
            this, kSwatchIds[i],
            [this, i](CDC* dc, const CRect& rc) {
                COLORREF colour;
                m_table.GetColor(&colour, i);
                dc->FillSolidRect(rc, colour);
                // Only the swatch whose index the table finds for the current colour gets the
                // focus frame; a colour the table lacks marks none.
                int current = -1;
                if (m_table.FindColorIndex(&current, m_crColor) && current == i)
                    dc->DrawFocusRect(rc);
            },
            [this, i] { ClickSwatch(i); });
    m_preview.PlaceOver(this, IDC_FILL_PREVIEW, [this](CDC* dc, const CRect& rc) {
        dc->FillSolidRect(rc, m_crColor == kAutomaticColour ? m_crAutomatic : m_crColor);
    });
    ShowColour();
    return TRUE;
}

void CDlgPureColorPage::ShowColour()
{
    CString name;
    if (!m_table.GetNameOfColor(&name, m_crColor))
        name = LoadStringById(kIdsNotPredefined);
    SetDlgItemText(IDC_NAME, name);
    const bool automatic = m_crColor == kAutomaticColour;
    CheckDlgButton(IDC_AUTOMATIC, automatic ? BST_CHECKED : BST_UNCHECKED);
    // Disabled while checked, so a click cannot clear it; choosing another colour is the way out
    // of automatic.
    if (CWnd* box = GetDlgItem(IDC_AUTOMATIC))
        box->EnableWindow(!automatic);
    for (CDrawnControl& swatch : m_swatches)
        swatch.Redraw();
    m_preview.Redraw();
}

void CDlgPureColorPage::TakeColour(COLORREF colour)
{
    m_crColor = colour;
    ShowColour();
}

void CDlgPureColorPage::ClickSwatch(int index)
{
    COLORREF colour;
    m_table.GetColor(&colour, index);
    TakeColour(colour);
}

void CDlgPureColorPage::OnOtherColour()
{
    CColorDialog box(0, 0, this);
    if (box.DoModal() == IDOK)
        TakeColour(box.GetColor());
}

void CDlgPureColorPage::OnAutomatic()
{
    if (IsDlgButtonChecked(IDC_AUTOMATIC) == BST_CHECKED)
        TakeColour(kAutomaticColour);
}
