// The form view's serial-number command: the cell of a plain table form gets
// (or loses) the running numbers it prints in serial copies.
#include "view/ZarnView.h"

#include "dialogs/DlgSerialPrintUnit.h"
#include "project/ZarnDoc.h"
#include "grid/PrintRepeatItem.h"
#include "grid/TableForm.h"
#include "platform/ui/CmdUI.h"

namespace {

CTableForm* PlainActiveForm(CZarnDoc* doc)
{
    CTableForm* form = doc ? doc->m_pActiveForm : nullptr;
    return form && form->GetKind() == FORM_KIND_TABLE ? form : nullptr;
}

} // namespace

void CZarnView::OnUpdateSerialPrintUnit(CCmdUI* pCmdUI) { pCmdUI->Enable(PlainActiveForm(GetDocument()) != nullptr); }

void CZarnView::OnSerialPrintUnit()
{
    CZarnDoc* doc = GetDocument();
    CTableForm* form = PlainActiveForm(doc);
    if (!form || form->GetActiveNode() < 0)
        return;
    const int node = form->GetActiveNode();
    CDlgSerialPrintUnit dlg(form, node, doc, this);
    if (dlg.DoModal() != IDOK)
        return;
    doc->SetSerialCount(int(dlg.m_nCount));
    if (dlg.m_strStart.IsEmpty()) {
        doc->RemoveSerialUnit(form, node);
        return;
    }
    PrintRepeatItem unit;
    unit.form = form;
    unit.node = node;
    unit.prefix = dlg.m_strPrefix;
    unit.start = dlg.m_strStart;
    unit.step = int(dlg.m_nStep);
    doc->SetSerialUnit(unit);
}
