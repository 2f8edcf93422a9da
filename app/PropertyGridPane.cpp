/*
 * Routes traffic between the property grid, the project window that holds it and the forms and
 * lists whose properties it shows. The constructor makes this pane the global unit property grid
 * and gives the grid callbacks, so a commit started inside the grid comes back here and goes on to
 * the shown form, list view or document. The current view is looked up anew at each call, and
 * without a live project window that lookup gives null.
 */
#include "app/PropertyGridPane.h"

#include "project/ZarnDoc.h"
#include "propgrid/DefinitionRowStore.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnEdit.h"
#include "explorer/ZarnListView.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/View.h"

namespace {

// The list view's kind (1 to 4) of a grid object kind; 0 for none.
int ListViewKind(int objectKind)
{
    const DWORD key = ListKindOfObject(objectKind);
    // The bits from 12 up hold the list number plus 3: a key of 0x5000 gives 5 - 3 = 2.
    // GridObjectKind reverses this and turns 2 back into 0x5000.
    return key ? int(key >> 12) - 3 : 0;
}

int GridObjectKind(int listViewKind) { return ObjectKindOfList(DWORD(listViewKind + 3) << 12); }

} // namespace

CPropertyGridPane::CPropertyGridPane()
{
    m_grid.SetUnitCommitter([this](CInputForm&) { return CommitUnit(); });
    m_grid.SetDocumentSource([this] { return CurrentDocument(); });
    m_grid.SetListCommitter([this](CInputForm& grid) {
        // A list shown in the list view takes its row back itself; a list
        // no view shows is written into the document's blob.
        if (CZarnListView* list = ShownList())
            return list->ApplyRow(ListViewKind(grid.GetObjectKind()));
        CZarnDoc* doc = CurrentDocument();
        return doc ? CommitDefinitionRow(grid, *doc) : FALSE;
    });
    m_grid.SetListRowMover([this](int step) -> BOOL {
        CZarnListView* list = ShownList();
        if (!list)
            return FALSE;
        // Success is judged by comparing the row before and after, so a step that leaves the
        // current row where it was answers FALSE.
        const int before = list->GetCurrentRow();
        list->SelectRow(before + step);
        return list->GetCurrentRow() != before ? TRUE : FALSE;
    });
    SetUnitPropertyGrid(this);
}

CPropertyGridPane::~CPropertyGridPane()
{
    // Another pane may have registered itself since; its registration must survive the end of this
    // one.
    if (GetUnitPropertyGrid() == this)
        SetUnitPropertyGrid(nullptr);
}

CZarnListView* CPropertyGridPane::ShownList() const
{
    CView* view = m_pDock && m_pDock->GetSafeHwnd() ? m_pDock->GetCurrentView() : nullptr;
    return dynamic_cast<CZarnListView*>(view);
}

void CPropertyGridPane::ShowListRow(int listKind, const CStringArray& row, BOOL numberOnly)
{
    if (m_grid.GetSafeHwnd())
        ShowGridRow(m_grid, GridObjectKind(listKind), row, numberOnly);
}

BOOL CPropertyGridPane::GetListRow(int listKind, int number, CStringArray& cells)
{
    return ReadGridRow(m_grid, GridObjectKind(listKind), number, cells);
}

CZarnDoc* CPropertyGridPane::CurrentDocument() const
{
    CView* view = m_pDock && m_pDock->GetSafeHwnd() ? m_pDock->GetCurrentView() : nullptr;
    return view ? dynamic_cast<CZarnDoc*>(view->GetDocument()) : nullptr;
}

BOOL CPropertyGridPane::FollowsView(IFormHostView* view)
{
    // A null view is turned away first: a current view that hosts no forms casts to null below and
    // would otherwise compare equal to it.
    if (!m_pDock || !view || !m_pDock->GetSafeHwnd() || !m_pDock->IsDesignMode())
        return FALSE;
    return dynamic_cast<IFormHostView*>(m_pDock->GetCurrentView()) == view;
}

void CPropertyGridPane::ShowUnitProperties(CUnitField** slot, BOOL unitEmpty, int unitIndex, CTableForm* form,
                                           BOOL force, CFormList* texts, IInputListOwner* owner)
{
    if (!m_grid.GetSafeHwnd())
        return;
    m_grid.ShowUnitProperties(slot, unitEmpty, unitIndex, form, force, texts);
    if (m_pDock)
        m_pDock->GetEditBox().LoadInputList(slot, unitIndex, owner);
}

BOOL CPropertyGridPane::SaveInputList(CUnitField** slot)
{
    return m_pDock ? m_pDock->GetEditBox().SaveInputList(slot) : FALSE;
}

void CPropertyGridPane::ForgetForm(CTableForm* form)
{
    if (m_grid.GetShownForm() == form)
        m_grid.ForgetShownForm();
    if (m_pDock && m_pDock->GetEditBox().GetOwner() == static_cast<IInputListOwner*>(form))
        m_pDock->GetEditBox().ForgetOwner();
}

BOOL CPropertyGridPane::CommitUnit()
{
    CTableForm* form = m_grid.GetShownForm();
    IFormHostView* view = form ? form->GetView() : nullptr;
    CFormList* list = view ? view->GetDocumentFormList() : nullptr;
    // Nothing is applied to a form without a view or one whose document lists no forms; the grid
    // then drops its reference, so the next commit does not reach for that form again.
    if (!list || list->IsEmpty()) {
        m_grid.ForgetShownForm();
        return FALSE;
    }
    return form->ApplyGridEdits();
}
