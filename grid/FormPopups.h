// The popups the main frame hangs beside the active unit, as the form's
// keyboard handling sees them: the simple-input list and the record-hint
// popup. The frame registers them; without one, none is visible.
#pragma once

#include "platform/core/Point.h"
#include "platform/core/String.h"

class ISimpleInputPopup {
public:
    virtual ~ISimpleInputPopup() = default;
    virtual int IsVisible() = 0;
    virtual CString GetCurrentText() = 0;
    virtual void SelectPrevious() = 0;
    virtual void SelectNext() = 0;
    virtual void Hide() = 0;
};

class CTableForm;

// Looks a typed code up in a unit's dictionary (table, code field, text
// field) and offers the matching texts beside the unit, at a screen point
// below a text line of the given height. The frame installs it.
class IDictionaryLookup {
public:
    virtual ~IDictionaryLookup() = default;
    virtual void LookUp(CTableForm& form, const CString& table, const CString& codeField, const CString& textField,
                        const CString& code, POINT screen, int lineHeight) = 0;
};

class IRecordHintPopup {
public:
    virtual ~IRecordHintPopup() = default;
    virtual int IsVisible() = 0;
    virtual void AcceptCurrent() = 0;
    virtual void PageUp() = 0;
    virtual void PageDown() = 0;
    virtual void MoveUp() = 0;
    virtual void MoveDown() = 0;
    virtual void HidePopup() = 0;
};

namespace FormPopups {

void Register(ISimpleInputPopup* simpleInput, IRecordHintPopup* recordHint);
// The record-hint popup alone; the simple input stays.
void RegisterRecordHint(IRecordHintPopup* recordHint);
// The simple-input popup and its lookup alone; the record hint stays.
void RegisterSimpleInput(ISimpleInputPopup* simpleInput, IDictionaryLookup* lookup);
IDictionaryLookup* DictionaryLookup();
// The text chosen in the simple-input popup replaces the form's active unit's.
void TakeSimpleInput(CTableForm& form, const CString& text);
// While the simple-input popup shows, Up and Down move its selection and
// Enter puts its text into the form's unit and hides it; TRUE for those.
BOOL PickWithKey(CTableForm& form, UINT key);
// A key that leaves the unit hides the simple-input popup: its pick
// belongs to the unit it was offered for.
void HideSimpleInput();
// Registered and shown now; null otherwise.
ISimpleInputPopup* VisibleSimpleInput();
IRecordHintPopup* VisibleRecordHint();

} // namespace FormPopups
