// 删除当前表单: the current form leaves the document's form list with an
// undo record. The page bands have their own delete commands.
#include "view/ZarnView.h"

#include "project/ZarnDoc.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/CmdUI.h"

namespace {

constexpr UINT kDeleteCurrentForm = 32886;

bool CanDeleteAsForm(const CTableForm* form)
{
    return form && !form->IsPageHeader() && !form->IsPageFooter() && form->CanDeleteForm();
}

} // namespace

void CZarnView::MapDeleteFormCommand()
{
    MapCommand(kDeleteCurrentForm, &CZarnView::OnDeleteCurrentForm);
    MapUpdateUI(kDeleteCurrentForm, &CZarnView::OnUpdateDeleteCurrentForm);
}

void CZarnView::OnUpdateDeleteCurrentForm(CCmdUI* pCmdUI) { pCmdUI->Enable(CanDeleteAsForm(GetCurrentForm())); }

void CZarnView::OnDeleteCurrentForm()
{
    CFormList* list = GetFormList();
    if (!list || !CanDeleteAsForm(GetCurrentForm()))
        return;
    RunOnCurrentForm([list](CTableForm& f) { return list->DeleteCurrentForm(f.GetDC(), 1); });
}
