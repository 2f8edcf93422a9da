// The commands that change the kind of the active unit in place: vertical
// text and option buttons. The new unit keeps the old one's first run
// format, so that it shows the same font, and its binding.
#include "grid/TableForm_p.h"
#include "grid/VerticalTextSettings.h"

#include "units/OptionButtonUnit.h"
#include "units/UnitConvert.h"
#include "units/VerticalTextUnit.h"

namespace {

// Turns the active unit into a vertical text, an option button or a plain unit, or only updates
// its settings when the kind stays the same. Each command records undo before it changes anything
// and gives up if that returns 0. A conversion yields a unit pointer that PutActiveUnit then
// stores in both the node and m_pActiveUnit, which must agree.
constexpr int kUndoToVertical = 0x1A30;
constexpr int kUndoFromVertical = 0x1A40;
constexpr int kUndoVerticalText = 0x1A50;
constexpr int kUndoToOption = 0x1A60;
constexpr int kUndoOptionTexts = 0x1A70;

} // namespace

// The node's new unit becomes the active one and is shown.
void CTableFormUnitEdits::PutActiveUnit(CTableForm& form, CUnit* unit, int wordWrap, bool edit)
{
    form.Node(form.d->m_nActiveNode).unit = unit;
    form.d->m_pActiveUnit = unit;
    // With edit false, wordWrap is ignored and no caret is placed. Without a DC the unit is still
    // stored, but nothing is drawn.
    if (edit) {
        unit->BeginValueEdit();
        unit->SetWordWrap(wordWrap);
    }
    if (form.d->m_pDC) {
        unit->Refresh(form.d->m_pDC, nullptr);
        unit->Redraw(form.d->m_pDC);
        if (edit)
            form.PlaceActiveCaret();
    }
}

void CTableForm::SetActiveUnitVertical(const VerticalTextSettings& settings)
{
    CUnit* unit = d->m_pActiveUnit;
    if (!unit || d->m_nActiveNode < 0)
        return;
    // Read before any conversion, since the wrap is handed on to the unit that replaces this one.
    const int wrap = unit->GetWordWrap();
    if (unit->IsVertical()) {
        if (settings.vertical) {
            if (!RecordUndo(kUndoVerticalText))
                return;
            unit->SetText(&settings.text);
            static_cast<CVerticalTextUnit*>(unit)->SetDirection(settings.direction);
            if (d->m_pDC)
                unit->Redraw(d->m_pDC);
            return;
        }
        if (!RecordUndo(kUndoFromVertical))
            return;
        // The converter gets the address of a local, so the form's own pointers change only in
        // PutActiveUnit. The settings' text and direction are not used on the way back.
        CUnit* slot = unit;
        CTableFormUnitEdits::PutActiveUnit(*this, ConvertToBaseUnit(&slot), wrap, true);
        return;
    }
    // A unit that is not vertical and is not to become so leaves no undo record.
    if (!settings.vertical || !RecordUndo(kUndoToVertical))
        return;
    const CString empty;
    unit->SetText(&empty);
    CUnit* slot = unit;
    CVerticalTextUnit* vertical = ConvertToVerticalTextUnit(&slot);
    vertical->SetText(&settings.text);
    vertical->SetDirection(settings.direction);
    CTableFormUnitEdits::PutActiveUnit(*this, vertical, wrap, true);
}

void CTableForm::SetActiveUnitOptionButton(const OptionButtonTexts& texts)
{
    CUnit* unit = d->m_pActiveUnit;
    if (!unit || d->m_nActiveNode < 0)
        return;
    const CString empty;
    if (unit->IsOptionButton()) {
        if (!RecordUndo(kUndoOptionTexts))
            return;
        auto* button = static_cast<COptionButtonUnit*>(unit);
        if (!texts.checkedValue.IsEmpty()) {
            button->SetValuesAndCaptions(texts);
            // Must follow the new values, as the check state is matched to the text.
            button->SyncCheckWithText();
            if (d->m_pDC)
                button->Redraw(d->m_pDC);
            return;
        }
        // No checked value: a plain unit again.
        CUnit* slot = unit;
        CUnit* plain = ConvertToBaseUnit(&slot);
        plain->SetText(&empty);
        CTableFormUnitEdits::PutActiveUnit(*this, plain, plain->GetWordWrap(), false);
        return;
    }
    if (!RecordUndo(kUndoToOption))
        return;
    CUnit* slot = unit;
    COptionButtonUnit* button = ConvertToOptionButtonUnit(&slot);
    button->SetValuesAndCaptions(texts);
    // The button starts with an empty text, whatever the unit held before.
    button->SetText(&empty);
    CTableFormUnitEdits::PutActiveUnit(*this, button, button->GetWordWrap(), false);
}
