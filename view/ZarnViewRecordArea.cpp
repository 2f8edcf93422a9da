// The record area's row and column commands of record forms: 插入行,
// 插入列..., 删除当前行, 删除当前列, 选择当前行 and 选择当前列. The form does
// the work and its undo records; the view asks for the position and sizes first.
#include "view/ZarnView.h"

#include "dialogs/DlgInsertRows.h"
#include "dialogs/DlgRegInsCol.h"
#include "forms/RegularForm.h"
#include "platform/ui/CmdUI.h"

namespace {

constexpr UINT kInsertRows = 32893;
constexpr UINT kInsertColumns = 32895;
constexpr UINT kDeleteRow = 32896;
constexpr UINT kDeleteColumn = 32897;
constexpr UINT kSelectRow = 32903;
constexpr UINT kSelectColumn = 32904;
constexpr UINT kDeleteInnerRow = 32900;
constexpr UINT kInsertInnerRows = 32902;
constexpr int kCombinedKind = 48;
constexpr int kFirstRecordKind = 32;
constexpr int kLastColumnsKind = 47;
constexpr int kColumnsMode = 1;

// Forms of kind 32 and up; the column commands stop at 47.
CRegularForm* RecordForm(CTableForm* form, bool columns)
{
    if (!form || form->GetKind() < kFirstRecordKind || (columns && form->GetKind() > kLastColumnsKind))
        return nullptr;
    return dynamic_cast<CRegularForm*>(form);
}

bool RecordAreaCommandEnabled(UINT id, CTableForm* current)
{
    const bool columns = id == kInsertColumns || id == kDeleteColumn;
    CRegularForm* form = RecordForm(current, columns);
    if (!form)
        return false;
    switch (id) {
    case kInsertRows: return form->CanInsertRows();
    case kInsertColumns: return form->CanInsertColumns();
    case kDeleteRow: return form->CanDeleteRows();
    default: return form->CanDeleteCurrentColumn();
    }
}

} // namespace

void CZarnView::MapRecordAreaCommands()
{
    for (UINT id : {kInsertRows, kInsertColumns, kDeleteRow, kDeleteColumn}) {
        MapCommandRange(id, id, &CZarnView::OnRecordAreaCommand);
        MapUpdateUI(id, &CZarnView::OnUpdateRecordAreaCommand);
    }
    MapCommandRange(kSelectRow, kSelectColumn, &CZarnView::OnSelectRowOrColumn);
    for (UINT id : {kDeleteInnerRow, kInsertInnerRows}) {
        MapCommandRange(id, id, &CZarnView::OnInnerRowCommand);
        MapUpdateUI(id, &CZarnView::OnUpdateInnerRowCommand);
    }
}

// Offered only in the record forms' design menu, so always enabled; other
// forms ignore them.
void CZarnView::OnSelectRowOrColumn(UINT id)
{
    if (!RecordForm(GetCurrentForm(), false))
        return;
    RunOnCurrentForm([id](CTableForm& f) {
        auto& form = static_cast<CRegularForm&>(f);
        if (id == kSelectRow)
            form.SelectRow(-1);
        else
            form.SelectColumn(-1);
        return 1;
    });
}

namespace {

// The sub-rows of a combined form's current record, while its inner form is active.
bool CanEditInnerRows(CTableForm* form)
{
    return form && form->GetKind() == kCombinedKind && form->GetActiveInnerForm();
}

} // namespace

void CZarnView::OnUpdateInnerRowCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(CanEditInnerRows(GetCurrentForm())); }

void CZarnView::OnInnerRowCommand(UINT id)
{
    if (!CanEditInnerRows(GetCurrentForm()))
        return;
    if (id == kDeleteInnerRow) {
        RunOnCurrentForm([](CTableForm& f) { return f.DeleteInnerRow(); });
        return;
    }
    CDlgInsertRows dlg(1, this);
    if (dlg.DoModal() != IDOK)
        return;
    const int position = dlg.m_nPosition;
    RunOnCurrentForm([position](CTableForm& f) { return f.InsertInnerRows(position, 0, 1); });
}

void CZarnView::OnUpdateRecordAreaCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(RecordAreaCommandEnabled(pCmdUI->m_nID, GetCurrentForm()));
}

void CZarnView::OnRecordAreaCommand(UINT id)
{
    // A command sent while its menu entry was grey does nothing.
    if (!RecordAreaCommandEnabled(id, GetCurrentForm()))
        return;
    auto* form = static_cast<CRegularForm*>(GetCurrentForm());
    switch (id) {
    case kInsertRows: {
        CDlgInsertRows dlg(this);
        if (dlg.DoModal() != IDOK)
            return;
        const int after = dlg.m_nPosition;
        RunOnCurrentForm([after](CTableForm& f) { return f.InsertRowAtLine(after, 0, 1, -1, -1, 1, 0); });
        break;
    }
    case kInsertColumns: {
        CDlgRegInsCol dlg(form->GetCurrentColumnWidth(), kColumnsMode, this);
        if (dlg.DoModal() != IDOK)
            return;
        const int side = dlg.m_nSide, width = dlg.m_nWidth, count = dlg.m_nCount;
        RunOnCurrentForm([=](CTableForm& f) { return f.InsertColumnAtLine(side, width, count, 0); });
        break;
    }
    case kDeleteRow:
        RunOnCurrentForm([](CTableForm& f) { return static_cast<CRegularForm&>(f).DeleteCurrentRow(-1, -1, 1); });
        break;
    default:
        RunOnCurrentForm([](CTableForm& f) { return static_cast<CRegularForm&>(f).DeleteCurrentColumn(); });
        break;
    }
}
