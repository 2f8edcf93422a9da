// 插入表单: a new table form of the rows and cells the insert-form dialog
// asks for, below or above the current form, recorded for undo. Only plain
// table forms are made here.
#include "app/ZarnView.h"

#include "dialogs/DlgTableIni.h"
#include "doc/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"

#include <memory>

namespace {

// Runs the insert-form command from its menu state to the placed form. The handler asks the dialog
// for a shape; InsertNewTableForm then builds the lattice, hands the form to the view's list,
// records the undo step and activates the form. The undo description is filled along the way, so
// the order of these steps matters.
constexpr UINT kInsertForm = 32826;

// The null test comes first because the later ones call into the form. A page header admits only a
// form below it, a page footer only one above.
int PlacementModeOf(const CTableForm* current)
{
    if (!current)
        return CDlgTableIni::kNoCurrentForm;
    if (current->IsPageHeader())
        return CDlgTableIni::kOnlyBelow;
    if (current->IsPageFooter())
        return CDlgTableIni::kOnlyAbove;
    return CDlgTableIni::kBelowOrAbove;
}

} // namespace

void CZarnView::MapInsertFormCommand()
{
    MapCommand(kInsertForm, &CZarnView::OnInsertForm);
    MapUpdateUI(kInsertForm, &CZarnView::OnUpdateInsertForm);
}

void CZarnView::OnUpdateInsertForm(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->IsFormEditable());
}

void CZarnView::OnInsertForm()
{
    CZarnDoc* doc = GetDocument();
    if (!doc || !doc->IsFormEditable())
        return;
    CDlgTableIni dlg(PlacementModeOf(GetCurrentForm()), 0, nullptr, this);
    if (dlg.DoModal() != IDOK)
        return;
    InsertNewTableForm(int(dlg.m_nRows), int(dlg.m_nColumns), int(dlg.m_nColumnWidth), int(dlg.m_nRowHeight),
                       dlg.m_nPlacement);
}

CTableForm* CZarnView::InsertNewTableForm(int rows, int columns, int columnWidth, int rowHeight, int placement)
{
    CFormList* list = GetFormList();
    if (!list)
        return nullptr;
    CWaitCursor wait;
    FormDC dc(this);
    CCaretGuard caret(this);
    const CTableForm* previous = list->GetCurrentForm();
    NewFormDescription d;
    d.where = placement > 0 ? FORM_INSERT_BEFORE : FORM_INSERT_AFTER;
    d.previousId = previous ? previous->GetFormId() : -1;
    auto form = std::make_unique<CTableForm>(this, dc, GetDocument()->m_fFormZoom);
    const POINT at = list->GetInsertPosition(d.where);
    form->SetOrigin(at.x, at.y);
    d.rows = rows;
    d.columns = columns;
    // The lattice gets the counts by address, so later steps use d.rows, not rows: 4 rows of
    // height 30 give 120. On failure the unique_ptr frees the form, which the list has not been
    // given yet.
    if (!form->BuildLattice(&d.rows, &d.columns, columnWidth, rowHeight))
        return nullptr;
    d.columnWidth = columnWidth;
    d.rowHeight = rowHeight;
    CTableForm* placed = form.release();
    list->InsertForm(dc, placed, d.where, d.rows * rowHeight, &d.follower, -1, nullptr, 0);
    // InsertForm gets the address of d.follower, so the record has to wait until that call has
    // returned.
    list->RecordUndo(kUndoInsertForm, &d, nullptr);
    list->ActivateForm(dc, placed, 1);
    Invalidate(TRUE);
    return placed;
}
