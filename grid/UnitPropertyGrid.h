// What a form asks of the designer's property grid and input-list page: the
// designer installs one; the runtime and the tests without a project window
// leave none, and the forms then show and apply nothing.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

class CFormList;
class CTableForm;
class CUnitField;
class IFormHostView;
class IInputListOwner;

class IUnitPropertyGrid {
public:
    virtual ~IUnitPropertyGrid() = default;
    // Whether the project window follows `view` and is in design mode.
    virtual BOOL FollowsView(IFormHostView* view) = 0;
    // Shows the binding of a unit (a slot that may hold null) and loads its
    // input list into the input-list page with `owner` as the form.
    virtual void ShowUnitProperties(CUnitField** slot, BOOL unitEmpty, int unitIndex, CTableForm* form, BOOL force,
                                    CFormList* texts, IInputListOwner* owner) = 0;
    // Writes the grid's values into the binding (making one for an empty
    // slot); 0 when nothing was to be done.
    virtual int ApplyEdits(CUnitField** slot, BOOL force, CFormList* texts) = 0;
    // The form whose unit the grid shows; null for none.
    virtual CTableForm* GetShownForm() = 0;
    // Writes the input-list page into the binding; TRUE when it wrote.
    virtual BOOL SaveInputList(CUnitField** slot) = 0;
    // Writes a formula into the formula row of the unit shown.
    virtual BOOL SetUnitTextRow(const CString& text) = 0;
    // The grid forgets a form that is going away.
    virtual void ForgetForm(CTableForm* form) = 0;
};

IUnitPropertyGrid* GetUnitPropertyGrid();
void SetUnitPropertyGrid(IUnitPropertyGrid* grid);
