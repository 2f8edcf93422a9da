// 单元背景: the sheet "背景" over the active unit's background; the page
// shown last decides what reaches the units: a fill for the selected units
// (or the active one), or a picture or texture for the active unit.
#include "view/ZarnView.h"

#include "dialogs/FillPage.h"
#include "dialogs/FillSheets.h"
#include "grid/TableForm.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "units/Unit.h"

namespace {

constexpr UINT kUnitBackground = 32800;

// Selected units, or an active unit whose background is free and which
// holds no picture of its own.
bool BackgroundAllowed(const CTableForm& form)
{
    if (form.HasUnitSelection())
        return true;
    const CUnit* unit = form.GetActiveUnit();
    return unit && !unit->GetBackgroundProtected() && !unit->HasPictureContent();
}

} // namespace

void CZarnView::MapBackgroundCommands()
{
    MapCommand(kUnitBackground, &CZarnView::OnUnitBackground);
    MapUpdateUI(kUnitBackground, &CZarnView::OnUpdateUnitBackground);
}

void CZarnView::OnUpdateUnitBackground(CCmdUI* pCmdUI)
{
    const CTableForm* form = GetCurrentForm();
    pCmdUI->Enable(form && BackgroundAllowed(*form));
}

void CZarnView::OnUnitBackground()
{
    CTableForm* form = GetCurrentForm();
    if (!form)
        return;
    UnitBackground background;
    if (const CUnit* unit = form->GetActiveUnit())
        unit->GetBackground(&background);
    BackgroundChoice choice;
    if (!RunBackgroundSheet(background, form->GetKind(), this, &choice))
        return;
    CWaitCursor wait;
    RunOnCurrentForm([&choice](CTableForm& f) {
        f.RecordActivePositionUndo();
        if (choice.page == kTexturePage || choice.page == kPicturePage) {
            CUnit* unit = f.GetActiveUnit();
            return unit ? unit->SetBackgroundPicture(f.GetDC(), choice.path, choice.mode) : 0;
        }
        return f.SetFillOfSelection(choice.fill);
    });
}
