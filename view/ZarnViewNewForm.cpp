// 插入表单...: a new table form of the shape the insert-form dialog asks
// for, below or above the current form, with its undo step; the page header
// and footer bands are added and deleted here too.
#include "view/ZarnView.h"

#include "app/NewFormDialog.h"
#include "calc/ExceptionText.h"
#include "project/GeneratedLayoutForms.h"
#include "project/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/RegularForm.h"
#include "forms/StatChartForm.h"
#include "grid/FormList.h"
#include "grid/HeaderFooterForm.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"

#include <memory>
#include <new>

namespace {

constexpr UINT kInsertForm = 32826;
// The ids of a pair follow one another, because the range maps below take a first and a last id:
// 32911 to 32912 adds a band and 32914 to 32915 deletes one, with 32913 in neither range.
constexpr UINT kAddHeader = 32911;
constexpr UINT kAddFooter = 32912;
constexpr UINT kDeleteHeader = 32914;
constexpr UINT kDeleteFooter = 32915;
constexpr int kCombinedFormKind = 48;
// The document keeps no file-mode value of its own: the dialog gets 0.
constexpr int kFileModeValue = 0;

} // namespace

void CZarnView::MapNewFormCommands()
{
    MapCommand(kInsertForm, &CZarnView::OnInsertForm);
    MapUpdateUI(kInsertForm, &CZarnView::OnUpdateInsertForm);
    MapCommandRange(kAddHeader, kAddFooter, &CZarnView::OnAddPageBand);
    MapUpdateUIRange(kAddHeader, kAddFooter, &CZarnView::OnUpdateAddPageBand);
    MapCommandRange(kDeleteHeader, kDeleteFooter, &CZarnView::OnDeletePageBand);
    MapUpdateUIRange(kDeleteHeader, kDeleteFooter, &CZarnView::OnUpdateDeletePageBand);
}

// A blank new project takes a form too: it becomes a table file, as the
// designer has no other way to begin one.
void CZarnView::OnUpdateInsertForm(CCmdUI* pCmdUI)
{
    const CZarnDoc* doc = GetDocument();
    pCmdUI->Enable(doc && (doc->IsFormEditable() || doc->IsBlankNewProject()));
}

// Tests the same condition as the update handler, so a command that arrives while the menu item is
// grey does nothing.
void CZarnView::OnInsertForm()
{
    CZarnDoc* doc = GetDocument();
    if (!doc || !(doc->IsFormEditable() || doc->IsBlankNewProject()))
        return;
    NewFormSettings settings;
    if (!AskNewFormShape(NewFormPlacementMode(GetCurrentForm()), kFileModeValue, nullptr, settings, this))
        return;
    // Reached only after the dialog is accepted, so cancelling leaves a blank project as it was.
    // It must come before the insert, which places the form in the document.
    doc->BecomeNewTableFile();
    InsertNewTableForm(settings);
}

// Band 1 has no effect on how a table form is made, but it is still stored as the mode of the undo
// record.
CTableForm* CZarnView::InsertNewTableForm(const NewFormSettings& settings)
{
    return InsertNewForm(FORM_KIND_TABLE, settings, 1, 0, 1);
}

// Returns a new form that the caller owns. It uses the document without a test, so call it after
// checking for one, as InsertNewForm does. A kind without a case of its own becomes a header or
// footer form, and band matters for that form alone.
CTableForm* CZarnView::MakeFormOfKind(int kind, CDC* dc, int band)
{
    const float zoom = GetDocument()->GetFormZoom();
    switch (kind) {
    case FORM_KIND_TABLE:
        return new CTableForm(this, dc, zoom);
    case FORM_KIND_REGULAR:
        return new CRegularForm(this, dc, zoom);
    case kStatChartFormKind:
        // The chart form takes its chart from the item's statistics type.
        if (IGeneratedLayoutForms* maker = GetGeneratedLayoutForms())
            return maker->NewStatChartForm(this, dc, zoom, 0);
        return new CStatChartForm(this, dc, zoom);
    default:
        return new CHeaderFooterForm(this, dc, zoom, band);
    }
}

// Makes the form, builds its cells and hands it to the form list, which then activates it. Returns
// null when there is no document or list, for the combined kind, and when making the form or its
// cells fails.
CTableForm* CZarnView::InsertNewForm(int kind, const NewFormSettings& settings, int band, int undoExtra,
                                     int recordUndo)
{
    CZarnDoc* doc = GetDocument();
    CFormList* list = GetFormList();
    if (!doc || !list || kind == kCombinedFormKind)
        return nullptr;
    // Read before the new form is activated, since afterwards the current form would be the new
    // one. Undo stores its id, or -1 when there was none.
    const CTableForm* previous = GetCurrentForm();
    CWaitCursor wait;
    FormDC dc(this);
    std::unique_ptr<CTableForm> form;
    try {
        // A file error is reported and other caught failures stay silent; in each case form
        // remains empty and the test below ends the insert. The file handler has to stand before
        // the CException one, its base class, or it would not be reached.
        form.reset(MakeFormOfKind(kind, dc, band));
    } catch (CFileException* e) {
        AfxMessageBox(GetFileExceptionText(e), MB_OK);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    if (!form) {
        SyncPropertyPage();
        return nullptr;
    }
    CCaretGuard caret(this);
    // Zero or a negative placement inserts after the current form, a positive one before it.
    const int where = settings.placement <= 0 ? FORM_INSERT_AFTER : FORM_INSERT_BEFORE;
    const POINT at = list->GetInsertPosition(where);
    form->SetOrigin(at.x, at.y);
    // Local copies, because BuildLattice gets their addresses. The height passed to InsertForm and
    // the undo record use the counts as they stand after that call: 3 rows of height 20 give 60.
    int rows = settings.rows, columns = settings.columns;
    if (!form->BuildLattice(&rows, &columns, settings.columnWidth, settings.rowHeight)) {
        SyncPropertyPage();
        return nullptr;
    }
    // Until here a failed step frees the form on return; from here on the unique_ptr no longer
    // deletes it.
    CTableForm* placed = form.release();
    doc->m_pActiveForm = placed;
    NewFormDescription undo;
    // The undo record is declared outside the recordUndo test because InsertForm takes the address
    // of its follower field in either case.
    list->InsertForm(dc, placed, where, rows * settings.rowHeight, &undo.follower, -1, nullptr, 0);
    list->InvalidateForm(dc, placed);
    list->ActivateForm(dc, placed, 1);
    if (recordUndo) {
        undo.columns = columns;
        undo.rows = rows;
        undo.columnWidth = settings.columnWidth;
        undo.rowHeight = settings.rowHeight;
        undo.where = where;
        undo.previousId = previous ? previous->GetFormId() : -1;
        undo.kind = kind;
        undo.mode = band;
        undo.reserved = undoExtra;
        list->RecordUndo(kUndoInsertForm, &undo, nullptr);
    }
    SyncPropertyPage();
    return placed;
}

// ---- page header and footer ----------------------------------------------------------------

void CZarnView::OnUpdateAddPageBand(CCmdUI* pCmdUI)
{
    const CZarnDoc* doc = GetDocument();
    const CFormList* list = GetFormList();
    const BOOL exists = list && (pCmdUI->m_nID == kAddHeader ? list->HasPageHeader() : list->HasPageFooter());
    pCmdUI->Enable(doc && list && !exists && doc->HasDesignContent());
}

void CZarnView::OnAddPageBand(UINT nID)
{
    CFormList* list = GetFormList();
    const bool header = nID == kAddHeader;
    if (!list || (header ? list->HasPageHeader() : list->HasPageFooter()))
        return;
    // One cell of the default size, above the first form or below the last.
    NewFormSettings settings;
    settings.rows = 1;
    settings.columns = 1;
    settings.placement = header ? 1 : 0;
    {
        // The new band is placed relative to the current form, so the outermost form is activated
        // first. The inner block ends this DC before InsertNewForm creates its own.
        FormDC dc(this);
        header ? list->ActivateFirstForm(dc, 1) : list->ActivateLastForm(dc, 1);
    }
    // Band 0 makes the header and band 1 the footer.
    InsertNewForm(FORM_KIND_PAGE_BAND, settings, header ? 0 : 1, 0, 1);
}

void CZarnView::OnUpdateDeletePageBand(CCmdUI* pCmdUI)
{
    const CFormList* list = GetFormList();
    pCmdUI->Enable(list && (pCmdUI->m_nID == kDeleteHeader ? list->HasPageHeader() : list->HasPageFooter()));
}

void CZarnView::OnDeletePageBand(UINT nID)
{
    CFormList* list = GetFormList();
    const bool header = nID == kDeleteHeader;
    if (!list || !(header ? list->HasPageHeader() : list->HasPageFooter()))
        return;
    FormDC dc(this);
    CCaretGuard caret(this);
    header ? list->DeletePageHeader(dc, 1) : list->DeletePageFooter(dc, 1);
    SyncPropertyPage();
}
