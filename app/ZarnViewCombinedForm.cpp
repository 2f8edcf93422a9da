// A combined form's own commands: 以缺省数据填充当前记录 puts an empty
// record's cells back into the current row, 设置组合表单行间距... sets the
// spacing between its record lines. Both are undone as one step.
#include "app/ZarnView.h"

#include "dialogs/DlgTableRowSpacing.h"
#include "forms/CaretGuard.h"
#include "forms/CombinedForm.h"
#include "platform/core/Exception.h"
#include "platform/ui/CmdUI.h"

namespace {

constexpr UINT kCmdFillWithDefaults = 32921;
constexpr UINT kCmdCombinedRowSpacing = 32932;

CCombinedForm* CombinedFormOf(CTableForm* form)
{
    auto* combined = form && form->GetKind() == FORM_KIND_COMBINED ? dynamic_cast<CCombinedForm*>(form) : nullptr;
    return combined && combined->IsLaidOut() ? combined : nullptr;
}

} // namespace

void CZarnView::MapCombinedFormCommands()
{
    MapCommand(kCmdFillWithDefaults, &CZarnView::OnFillWithDefaults);
    MapUpdateUI(kCmdFillWithDefaults, &CZarnView::OnUpdateFillWithDefaults);
    MapCommand(kCmdCombinedRowSpacing, &CZarnView::OnCombinedRowSpacing);
    MapUpdateUI(kCmdCombinedRowSpacing, &CZarnView::OnUpdateCombinedRowSpacing);
}

// Cells read from records would no longer show what the database holds:
// only a form without an open record set takes the empty record's cells.
void CZarnView::OnUpdateFillWithDefaults(CCmdUI* pCmdUI)
{
    const CCombinedForm* form = CombinedFormOf(GetCurrentForm());
    pCmdUI->Enable(form && !form->HasNoColumns() && !form->HasOpenRecordset());
}

void CZarnView::OnFillWithDefaults()
{
    CCombinedForm* form = CombinedFormOf(GetCurrentForm());
    if (!form || form->HasNoColumns() || form->HasOpenRecordset())
        return;
    try {
        FormDC dc(this);
        CCaretGuard caret(this);
        form->ResetRowToBlank(1);
    } catch (CException* e) {
        ReportException(e);
        e->Delete();
    }
}

void CZarnView::OnUpdateCombinedRowSpacing(CCmdUI* pCmdUI) { pCmdUI->Enable(CombinedFormOf(GetCurrentForm()) != nullptr); }

void CZarnView::OnCombinedRowSpacing()
{
    CCombinedForm* form = CombinedFormOf(GetCurrentForm());
    if (!form)
        return;
    CDlgTableRowSpacing dlg(UINT(form->GetRowSpacing()), this);
    if (dlg.DoModal() != IDOK)
        return;
    FormDC dc(this);
    CCaretGuard caret(this);
    form->ChangeRowSpacing(int(dlg.m_nSpacing));
}
