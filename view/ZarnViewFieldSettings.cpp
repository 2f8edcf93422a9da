// The form view's commands that set the design of the selected units'
// fields: their data type, their names from neighbouring cells, their unit
// numbers, and a unit's input dictionary. Each asks its dialog, then the form
// applies the choice with its undo step.
#include "view/ZarnView.h"

#include "dialogs/DlgSetFieldName.h"
#include "dialogs/DlgSetFieldOrder.h"
#include "dialogs/DlgSetFieldType.h"
#include "dialogs/DlgSimput.h"
#include "project/ZarnDoc.h"
#include "grid/TableForm.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

constexpr UINT kCmdSetUnitNumbers = 32966;
constexpr UINT kCmdSetFieldNames = 32967;

} // namespace

void CZarnView::OnFieldSetting(UINT nID)
{
    if (nID == kCmdSetUnitNumbers) {
        CDlgSetFieldOrder dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
        const int start = int(dlg.m_nStart);
        RunOnCurrentForm([start](CTableForm& f) { return f.NumberSelectedUnits(start); });
    } else if (nID == kCmdSetFieldNames) {
        CDlgSetFieldName dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
        const int side = dlg.m_nSide;
        RunOnCurrentForm([side](CTableForm& f) { return f.SetFieldNamesFromNeighbours(side); });
    } else {
        CDlgSetFieldType dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
        const int kind = dlg.m_nType;
        RunOnCurrentForm([kind](CTableForm& f) { return f.SetSelectedFieldKind(kind); });
    }
}

// 设置字典信息...: the form is committed first, so the dialog lists the
// tables as the project holds them.
void CZarnView::OnSetDictionary(CTableForm& form)
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return;
    doc->CommitCurrentForm(0);
    CDlgSimput dlg(doc, this);
    if (const CUnitField* binding = form.GetActiveUnit() ? form.GetActiveUnit()->GetBinding() : nullptr) {
        dlg.m_strOldTable = binding->Definition().textG;
        dlg.m_strOldIndex = binding->Definition().textH;
        dlg.m_strOldText = binding->Definition().textI;
    }
    if (dlg.DoModal() != IDOK)
        return;
    RunOnCurrentForm([&dlg](CTableForm& f) {
        return f.SetActiveUnitDictionary(dlg.m_strTable, dlg.m_strIndexField, dlg.m_strTextField);
    });
}
