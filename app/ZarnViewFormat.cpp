// The font-style commands of the form view (黑体, 斜体, 下划线, 常规, 删除线)
// and the font boxes' values: a character-format change given to the
// selected units and to the active unit's selection, or to the text typed
// next at its caret.
#include "app/ZarnView.h"

#include "forms/CaretGuard.h"
#include "grid/TableForm.h"
#include "platform/ui/CmdUI.h"
#include "units/CharFormatChange.h"
#include "units/CharFormatSummary.h"
#include "units/Unit.h"

namespace {

constexpr UINT kBold = 32845;
constexpr UINT kItalic = 32846;
constexpr UINT kUnderline = 32847;
constexpr UINT kRegular = 32848;
constexpr UINT kStrikeOut = 32849;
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

} // namespace

void CZarnView::MapFormatCommands()
{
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
