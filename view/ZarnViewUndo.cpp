// 撤消 and 重复 of the form view, and the view's hand-over of undo records to
// its document.
#include "view/ZarnView.h"

#include "forms/RegularForm.h"
#include "project/ZarnDoc.h"
#include "view/ZarnView_p.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr UINT IDS_REDO_REFUSED = 238;
constexpr UINT IDS_UNDO_REFUSED = 239;

} // namespace

int CZarnView::PushUndoData(const void* record, int length)
{
    CZarnDoc* doc = GetDocument();
    return doc ? doc->AppendUndoRecord(record, length) : 0;
}

IUndoLogAccess* CZarnView::GetUndoLog() { return GetDocument(); }

void CZarnView::OnEditUndo() { StepUndoLog(true); }
void CZarnView::OnEditRedo() { StepUndoLog(false); }

void CZarnView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->CanUndoLog());
}

void CZarnView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = GetDocument();
    pCmdUI->Enable(doc && doc->CanRedoLog());
}

// A step that a protection refuses is taken back by the opposite step, so
// the log stands where it stood before the command.
void CZarnView::StepUndoLog(bool undo)
{
    CFormList* list = GetFormList();
    if (!list)
        return;
    CWaitCursor wait;
    FormDC dc(this);
    CTableForm* form = GetCurrentForm();
    if (form)
        HideCaret();
    const int done = undo ? list->Undo(dc) : list->Redo(dc);
    if (done && undo)
        if (CRegularForm* record = BoundForm(GetCurrentForm()))
            record->UnmarkRowShowingStoredRecord();
    if (!done) {
        undo ? list->Redo(dc) : list->Undo(dc);
        const UINT message = undo ? IDS_UNDO_REFUSED : IDS_REDO_REFUSED;
        if (CTableForm* shown = GetCurrentForm())
            shown->MessageBoxAndRepaint(message, MB_OK);
        else
            AfxMessageBox(message, MB_OK);
    }
    if (form) {
        ShowCaret();
        if (CTableForm* shown = GetCurrentForm())
            shown->PostMouseMoveAtCursor();
    }
}
