// Shift with an arrow key in the grid moves the design, not the caret: the
// form's active unit (its edits applied first) or, for definition-list
// items, the list's selection.
#include "propgrid/InputForm.h"

#include "grid/FormHostView.h"
#include "grid/TableForm.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/View.h"

BOOL CInputForm::HandleShiftArrow(UINT key)
{
    if (!(GetKeyState(VK_SHIFT) & 0x8000) || key < VK_LEFT || key > VK_DOWN)
        return FALSE;
    switch (m_nObjectKind) {
    case kObjectTableUnit:
    case kObjectViewUnit:
    case kObjectEventUnit:
    case kObjectStatUnit:
        if (MoveShownFormByKey(key))
            SetCurrentCell(std::min(m_nCurRow, m_nRows - 1), 1, TRUE);
        break;
    case kObjectRelation:
    case kObjectQuery:
    case kObjectTrigger1:
    case kObjectTrigger2:
        // The list's view moves its selection, the grid's edit committed
        // first; while no view shows that list the key is only swallowed.
        if ((key == VK_UP || key == VK_DOWN) && m_listRowMover) {
            CommitEdit();
            if (m_listRowMover(key == VK_DOWN ? 1 : -1))
                SetCurrentCell(std::min(m_nCurRow, m_nRows - 1), 1, TRUE);
        }
        break;
    default:
        break;
    }
    return TRUE;
}

BOOL CInputForm::MoveShownFormByKey(UINT key)
{
    CTableForm* form = m_pForm;
    IFormHostView* host = form ? form->GetView() : nullptr;
    CWnd* wnd = host ? host->GetFormWnd() : nullptr;
    if (!wnd || !wnd->GetSafeHwnd())
        return FALSE;
    // The form draws with the view's scroll position while it moves.
    CClientDC dc(wnd);
    if (auto* view = dynamic_cast<CView*>(wnd))
        view->OnPrepareDC(&dc);
    CDC* previous = form->GetDC();
    form->SetDC(&dc);
    form->ApplyGridEdits();
    const int moved = form->MoveActiveByKey(key);
    form->SetDC(previous);
    return moved != 0;
}
