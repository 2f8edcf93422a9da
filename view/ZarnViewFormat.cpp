// The font-style commands of the form view (黑体, 斜体, 下划线, 常规, 删除线)
// and the font boxes' values: a character-format change given to the
// selected units and to the active unit's selection, or to the text typed
// next at its caret.
#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "dialogs/ColorTable.h"
#include "dialogs/PickerMenu.h"
#include "forms/CaretGuard.h"
#include "grid/TableForm.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/ToolBar.h"
#include "units/CharFormatChange.h"
#include "units/CharFormatSummary.h"
#include "units/Unit.h"

namespace {

constexpr UINT kBold = 32845;
constexpr UINT kItalic = 32846;
constexpr UINT kUnderline = 32847;
constexpr UINT kRegular = 32848;
constexpr UINT kStrikeOut = 32849;
constexpr UINT kTextColourPopup = 32856;
constexpr UINT kBackColourPopup = 32857;
constexpr UINT kFirstTextColour = 183;
constexpr UINT kLastTextColour = 199;
constexpr UINT kFirstBackColour = 202;
constexpr UINT kLastBackColour = 219;
constexpr UINT kIdsBackColourPrompt = 220;
constexpr LONG kBoldWeight = 700;
constexpr LONG kRegularWeight = 200;

// The style bit of a toggle command.
int StyleBit(UINT id)
{
    switch (id) {
    case kBold: return 1;
    case kItalic: return 2;
    case kUnderline: return 4;
    default: return 8;
    }
}

// The summary byte of bold, italic or underline.
BYTE SummaryByte(const CharFormatSummary& s, int bit)
{
    return bit == 1 ? s.bold : bit == 2 ? s.italic : s.underline;
}

bool FontHas(const LOGFONTA& font, int bit)
{
    switch (bit) {
    case 1: return font.lfWeight >= kBoldWeight;
    case 2: return font.lfItalic == 1;
    case 4: return font.lfUnderline == 1;
    default: return font.lfStrikeOut == 1;
    }
}

// Units not refusing a font: selected units, or an active unit whose font
// is free and which holds text rather than a picture.
bool FontAllowed(const CTableForm& form)
{
    const CUnit* unit = form.GetActiveUnit();
    if (unit && unit->HasPictureContent())
        return false;
    return form.HasUnitSelection() || (unit && !unit->IsFontProtected());
}

// The state a toggle reads: the selected units' merged format, the active
// unit's uniform text selection, else the font at the caret. -1 for a
// state that leaves the check as it is.
int StyleState(CTableForm& form, int bit)
{
    CharFormatSummary summary;
    if (bit != 8 && form.GetSelectionCharFormat(&summary)) {
        const BYTE b = SummaryByte(summary, bit);
        return b <= kSummaryMixed ? b : -1;
    }
    if (bit != 8 && form.ActiveUnitHasSelection()) {
        if (!form.IsActiveSelectionFormatUniform())
            return -1;
        form.GetActiveSelectionFormat(&summary);
        const BYTE b = SummaryByte(summary, bit);
        return b <= kSummaryMixed ? b : -1;
    }
    const LOGFONTA* font = form.GetActiveUnitFont();
    return font ? FontHas(*font, bit) : -1;
}

// The entries of the colour popups: the 16 colours and "..." for text;
// for the background also "自动" (no background) before "...".
CColorTable ColourEntries(bool background)
{
    CColorTable table;
    if (background)
        table.SetAutoColor(RGB(255, 255, 255));
    table.AddCustomColor(RGB(128, 128, 128));
    return table;
}

// The lower left corner of a tool-bar button on the screen; the cursor
// when the button is not shown.
CPoint BelowButton(UINT id)
{
    CPoint at;
    GetCursorPos(&at);
    CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (!frame)
        return at;
    // The buttons sit on the main bar; the table bar is looked at too.
    for (CToolBar* bar : {&frame->MainToolBar(), &frame->TableToolBar()}) {
        const int index = bar->m_hWnd ? bar->CommandToIndex(id) : -1;
        if (index < 0)
            continue;
        CRect button;
        bar->GetItemRect(index, &button);
        bar->ClientToScreen(&button);
        return CPoint(button.left, button.bottom);
    }
    return at;
}

} // namespace

void CZarnView::MapFormatCommands()
{
    MapCommandRange(kTextColourPopup, kBackColourPopup, &CZarnView::OnColourPopup);
    MapUpdateUIRange(kTextColourPopup, kBackColourPopup, &CZarnView::OnUpdateColourPopup);
    MapCommandRange(kFirstTextColour, kLastTextColour, &CZarnView::OnColourEntry);
    MapCommandRange(kFirstBackColour, kLastBackColour, &CZarnView::OnColourEntry);
    MapCommandRange(kBold, kStrikeOut, &CZarnView::OnFontStyle);
    MapUpdateUIRange(kBold, kStrikeOut, &CZarnView::OnUpdateFontStyle);
}

void CZarnView::OnFontStyle(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    if (!form || !FontAllowed(*form))
        return;
    CharFormatChange change;
    if (nID == kRegular) {
        change.styleMask = 1 | 2;
    } else {
        const int bit = StyleBit(nID);
        change.styleMask = bit;
        change.styleValues = StyleState(*form, bit) == 1 ? 0 : bit;
    }
    ApplyCharFormat(change);
}

void CZarnView::OnUpdateFontStyle(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    if (!form || !FontAllowed(*form)) {
        pCmdUI->Enable(FALSE);
        return;
    }
    pCmdUI->Enable(TRUE);
    if (pCmdUI->m_nID == kRegular) {
        const LOGFONTA* font = form->GetActiveUnitFont();
        pCmdUI->SetCheck(font && !font->lfItalic && !font->lfUnderline && !font->lfStrikeOut &&
                         font->lfWeight == kRegularWeight);
        return;
    }
    const int state = StyleState(*form, StyleBit(pCmdUI->m_nID));
    if (state >= 0)
        pCmdUI->SetCheck(state);
}

void CZarnView::ApplyFontFace(const LOGFONTA& face)
{
    CharFormatChange change;
    change.face = &face;
    ApplyCharFormat(change);
}

void CZarnView::ApplyFontSize(float points)
{
    if (points <= 0)
        return;
    CharFormatChange change;
    change.pointSize = points;
    ApplyCharFormat(change);
}

void CZarnView::ApplyFontWidth(float points)
{
    if (points < 0)
        return;
    CharFormatChange change;
    change.pointWidth = points;
    ApplyCharFormat(change);
}

// The selected units take the change whole; the active unit takes it on its
// text selection or at its caret, with its own undo record.
void CZarnView::ApplyCharFormat(const CharFormatChange& change)
{
    CTableForm* form = GetCurrentForm();
    if (!form || !FontAllowed(*form))
        return;
    FormDC dc(this);
    CCaretGuard caret(this);
    form->RecordActivePositionUndo();
    form->ApplyFormatToSelection(&change);
    CUnit* unit = form->GetActiveUnit();
    if (unit && !unit->IsPictureBound() && !unit->IsOleUnit() && !unit->HasOleItem())
        unit->SetSelectionFormat(dc, &change);
}

// 文字颜色 and its background: a picker of the colour entries under the
// tool-bar button; the chosen entry comes back as its command.
void CZarnView::OnColourPopup(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    if (!form || !FontAllowed(*form))
        return;
    const bool background = nID == kBackColourPopup;
    const CColorTable table = ColourEntries(background);
    CPickerMenu picker(background ? CPickerMenu::kWithAutomatic : CPickerMenu::kTextColours);
    if (background)
        picker.SetPrompt(LoadStringById(kIdsBackColourPrompt));
    if (!picker.CreatePopupMenu())
        return;
    // The names are the items' data while the menu is tracked.
    std::vector<CString> names(size_t(table.GetCount()));
    const UINT first = background ? kFirstBackColour : kFirstTextColour;
    for (int i = 0; i < table.GetCount(); ++i) {
        table.GetColorName(&names[size_t(i)], i);
        picker.AppendMenu(MF_OWNERDRAW, first + UINT(i), names[size_t(i)].GetString());
    }
    const CPoint at = BelowButton(nID);
    picker.TrackPopupMenu(TPM_LEFTBUTTON, at.x, at.y, this);
}

void CZarnView::OnUpdateColourPopup(CCmdUI* pCmdUI) { pCmdUI->Enable(CanChangeFont(*this)); }

BOOL CanChangeFont(const CZarnView& view)
{
    const CTableForm* form = view.GetCurrentForm();
    return form && FontAllowed(*form);
}

// A colour entry: the last one asks the colour box; 自动 removes the
// text background.
void CZarnView::OnColourEntry(UINT nID)
{
    const bool background = nID >= kFirstBackColour;
    const CColorTable table = ColourEntries(background);
    const int index = int(nID - (background ? kFirstBackColour : kFirstTextColour));
    COLORREF colour = 0;
    if (index == table.GetCount() - 1) {
        CColorDialog box(0, 0, this);
        if (box.DoModal() != IDOK)
            return;
        colour = box.GetColor();
    } else {
        table.GetColor(&colour, index);
    }
    CharFormatChange change;
    if (background) {
        change.setBackColour = 1;
        change.backColour = colour;
    } else {
        change.setTextColour = 1;
        change.textColour = colour;
    }
    ApplyCharFormat(change);
}
