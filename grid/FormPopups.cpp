/*
 * Keeps one file-wide pointer each to the simple-input popup, the record-hint popup and the
 * dictionary lookup, and routes keys to whichever popup shows. Registration stores the pointers
 * and nothing here deletes them, so a popup that goes away must first be replaced or set to null.
 * The visibility queries turn "not registered" and "hidden" into the same null.
 */
#include "grid/FormPopups.h"

#include "grid/TableForm.h"
#include "platform/ui/UiConstants.h"
#include "units/Unit.h"

namespace {
ISimpleInputPopup* g_simpleInput = nullptr;
IRecordHintPopup* g_recordHint = nullptr;
IDictionaryLookup* g_dictionaryLookup = nullptr;
} // namespace

void FormPopups::Register(ISimpleInputPopup* simpleInput, IRecordHintPopup* recordHint)
{
    g_simpleInput = simpleInput;
    g_recordHint = recordHint;
}

void FormPopups::RegisterRecordHint(IRecordHintPopup* recordHint) { g_recordHint = recordHint; }

ISimpleInputPopup* FormPopups::VisibleSimpleInput()
{
    return g_simpleInput && g_simpleInput->IsVisible() ? g_simpleInput : nullptr;
}

void FormPopups::HideSimpleInput()
{
    if (ISimpleInputPopup* popup = VisibleSimpleInput())
        popup->Hide();
}

IRecordHintPopup* FormPopups::VisibleRecordHint()
{
    return g_recordHint && g_recordHint->IsVisible() ? g_recordHint : nullptr;
}

void FormPopups::RegisterSimpleInput(ISimpleInputPopup* simpleInput, IDictionaryLookup* lookup)
{
    g_simpleInput = simpleInput;
    g_dictionaryLookup = lookup;
}

IDictionaryLookup* FormPopups::DictionaryLookup() { return g_dictionaryLookup; }

void FormPopups::TakeSimpleInput(CTableForm& form, const CString& text)
{
    CUnit* unit = form.GetActiveUnit();
    // With no active unit the text is dropped; PickWithKey still hides the popup and reports the
    // key as handled.
    if (!unit)
        return;
    unit->SetText(&text);
    unit->Redraw(form.GetDC());
    form.PlaceActiveCaret();
}

BOOL FormPopups::PickWithKey(CTableForm& form, UINT key)
{
    ISimpleInputPopup* popup = VisibleSimpleInput();
    // FALSE leaves the key to the caller, including Enter while no popup shows.
    if (!popup || (key != VK_UP && key != VK_DOWN && key != VK_RETURN))
        return FALSE;
    if (key == VK_RETURN) {
        // The text is fetched while the popup still shows, and only then is it hidden.
        TakeSimpleInput(form, popup->GetCurrentText());
        popup->Hide();
    } else if (key == VK_UP) {
        popup->SelectPrevious();
    } else {
        popup->SelectNext();
    }
    return TRUE;
}
