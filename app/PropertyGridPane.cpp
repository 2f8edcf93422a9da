#include "app/PropertyGridPane.h"

#include "doc/ZarnDoc.h"
#include "propgrid/DefinitionRowStore.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnEdit.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/View.h"

CPropertyGridPane::CPropertyGridPane()
{
    m_grid.SetUnitCommitter([this](CInputForm&) { return CommitUnit(); });
    m_grid.SetDocumentSource([this] { return CurrentDocument(); });
    m_grid.SetListCommitter([this](CInputForm& grid) {
        CZarnDoc* doc = CurrentDocument();
        return doc ? CommitDefinitionRow(grid, *doc) : FALSE;
    });
    SetUnitPropertyGrid(this);
}

CPropertyGridPane::~CPropertyGridPane()
{
    if (GetUnitPropertyGrid() == this)
        SetUnitPropertyGrid(nullptr);
}

CZarnDoc* CPropertyGridPane::CurrentDocument() const
{
    CView* view = m_pDock && m_pDock->GetSafeHwnd() ? m_pDock->GetCurrentView() : nullptr;
    return view ? dynamic_cast<CZarnDoc*>(view->GetDocument()) : nullptr;
}

BOOL CPropertyGridPane::FollowsView(IFormHostView* view)
{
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
    if (!list || list->IsEmpty()) {
        m_grid.ForgetShownForm();
        return FALSE;
    }
    return form->ApplyGridEdits();
}
