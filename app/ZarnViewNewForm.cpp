// 插入表单...: a new table form of the shape the insert-form dialog asks
// for, below or above the current form, with its undo step.
#include "app/ZarnView.h"

#include "app/NewFormDialog.h"
#include "doc/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"

#include <memory>

namespace {

// Builds a table form from the dialog's settings and makes it the active one. OnInsertForm checks
// the document and collects the settings; InsertNewTableForm checks document and list itself, so
// it does not depend on that caller. A unique_ptr owns the form until its lattice is built, then
// the list receives it, and the undo step is recorded from the counts the lattice left.
constexpr UINT kInsertForm = 32826;
// The document keeps no file-mode value of its own: the dialog gets 0.
constexpr int kFileModeValue = 0;

} // namespace

void CZarnView::MapNewFormCommands()
{
    MapCommand(kInsertForm, &CZarnView::OnInsertForm);
    MapUpdateUI(kInsertForm, &CZarnView::OnUpdateInsertForm);
}

void CZarnView::OnUpdateInsertForm(CCmdUI* pCmdUI)
{
    const CZarnDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->IsFormEditable());
}

void CZarnView::OnInsertForm()
{
    CZarnDoc* doc = GetDocument();
    if (!doc || !doc->IsFormEditable())
        return;
    NewFormSettings settings;
    if (!AskNewFormShape(NewFormPlacementMode(GetCurrentForm()), kFileModeValue, nullptr, settings, this))
        return;
    InsertNewTableForm(settings);
}

CTableForm* CZarnView::InsertNewTableForm(const NewFormSettings& settings)
{
    CZarnDoc* doc = GetDocument();
    CFormList* list = GetFormList();
    if (!doc || !list)
        return nullptr;
    // Read before the new form takes over as active, because the undo step needs the id of the
    // form that was current until now.
    const CTableForm* previous = GetCurrentForm();
    CWaitCursor wait;
    FormDC dc(this);
    CCaretGuard caret(this);
    auto form = std::make_unique<CTableForm>(this, dc, doc->m_fFormZoom);
    // Placement 0 or below puts the form after the current one, 1 before it.
    const int where = settings.placement <= 0 ? FORM_INSERT_AFTER : FORM_INSERT_BEFORE;
    const POINT at = list->GetInsertPosition(where);
    form->SetOrigin(at.x, at.y);
    int rows = settings.rows, columns = settings.columns;
    if (!form->BuildLattice(&rows, &columns, settings.columnWidth, settings.rowHeight)) {
        // The property page is synchronised on this way out too; the unique_ptr frees the form.
        SyncPropertyPage();
        return nullptr;
    }
    CTableForm* placed = form.release();
    doc->m_pActiveForm = placed;
    NewFormDescription undo;
    // The height comes from the row count as the lattice left it: 3 rows of height 25 make 75.
    list->InsertForm(dc, placed, where, rows * settings.rowHeight, &undo.follower, -1, nullptr, 0);
    list->ActivateForm(dc, placed, 1);
    undo.columns = columns;
    undo.rows = rows;
    undo.columnWidth = settings.columnWidth;
    undo.rowHeight = settings.rowHeight;
    undo.where = where;
    undo.previousId = previous ? previous->GetFormId() : -1;
    list->RecordUndo(kUndoInsertForm, &undo, nullptr);
    SyncPropertyPage();
    return placed;
}
