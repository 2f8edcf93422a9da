// The form view's edit commands: the font and line-spacing dialogs, finding
// text across the forms, pasting a whole form, the window background, and
// the report of an unexpected exception.
#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "analysis/DlgFindText.h"
#include "app/DlgException.h"
#include "app/ZarnApp.h"
#include "dialogs/DlgFont.h"
#include "dialogs/DlgPasteForm.h"
#include "dialogs/DlgRowDistForText.h"
#include "dialogs/DlgWindowBackground.h"
#include "project/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/OleDataObject.h"
#include "platform/ui/StandardCommands.h"
#include "units/CharFormatChange.h"
#include "units/Unit.h"

#include <cstring>

namespace {

// These ids are matched as they stand by MapEditCommands. Find next and find previous must stay
// neighbours, since they are mapped together as one range.
constexpr UINT kFontDialog = 57696;
constexpr UINT kLineSpacing = 32796;
constexpr UINT kFindNext = 32919;
constexpr UINT kFindPrevious = 32920;
constexpr UINT kPasteForm = 32931;
constexpr UINT kWindowBackground = 32938;
constexpr UINT kStrNotFound = 290;
constexpr UINT kStrUnknownException = 154;
constexpr int kChartTableKind = 18;

// What the last search asked; kept for the whole run of the program.
struct SearchState {
    CString text;
    int matchCase = 0;
    int wholeWord = 0;
    int scope = CDlgFindText::kWholeTable;
    int direction = CDlgFindText::kDown;
};

// One search state serves every form view, so a search started in one view can be continued in
// another. The static is built on the first call.
SearchState& TheSearch()
{
    static SearchState state;
    return state;
}

struct ExceptionName {
    const char* className;
    UINT stringId;
};

// Names are compared whole with the exception's own runtime class, so a class derived from one
// listed here gets the general message unless it has its own row.
const ExceptionName kExceptionNames[] = {
    {"CMemoryException", 235},       {"CArchiveException", 301},     {"CFileException", 335},
    {"CResourceException", 278},     {"COleException", 336},         {"CDBException", 337},
    {"CNotSupportedException", 338}, {"COleDispatchException", 339}, {"CUserException", 340},
    {"CDaoException", 341},          {"CInternetException", 342},
};

// The names of the clipboard formats of a plain, a regular and a combined form.
constexpr UINT kFormFormatNames[] = {302, 303, 304};

// The clipboard format a form is pasted from: with a project open only a
// plain table; 0 for none.
UINT FormPasteFormat(const COleDataObject& data, BOOL projectOpen)
{
    // The names are tried in order and the first format present wins. With a project open the loop
    // stops after the first name, so data offering only the format named by string 303 gives 0.
    for (UINT name : kFormFormatNames) {
        const UINT format = RegisterClipboardFormat(LoadStringById(name));
        if (format && data.IsDataAvailable(format))
            return format;
        if (projectOpen)
            break;
    }
    return 0;
}

// The message naming the exception's class.
UINT ExceptionMessageId(const CException* e)
{
    // A null exception gets an empty name, which matches no row and so ends in the general
    // message.
    const char* name = e ? e->GetRuntimeClass()->m_lpszClassName : "";
    for (const ExceptionName& known : kExceptionNames)
        if (std::strcmp(name, known.className) == 0)
            return known.stringId;
    return kStrUnknownException;
}

} // namespace

// Puts back the defaults, including the empty text that disables find next and find previous until
// a new search is confirmed.
void CZarnView::ForgetSearch() { TheSearch() = SearchState(); }

void CZarnView::MapEditCommands()
{
    MapCommand(kFontDialog, &CZarnView::OnFontDialog);
    MapUpdateUI(kFontDialog, &CZarnView::OnUpdateFontDialog);
    MapCommand(kLineSpacing, &CZarnView::OnLineSpacing);
    MapUpdateUI(kLineSpacing, &CZarnView::OnUpdateLineSpacing);
    MapCommand(Cmd::kEditFind, &CZarnView::OnFindInForms);
    MapUpdateUI(Cmd::kEditFind, &CZarnView::OnUpdateFindInForms);
    // The range includes both ends and sends both commands to one handler, which tells them apart
    // by the id it receives.
    MapCommandRange(kFindNext, kFindPrevious, &CZarnView::OnFindAgain);
    MapUpdateUIRange(kFindNext, kFindPrevious, &CZarnView::OnUpdateFindAgain);
    MapCommand(kPasteForm, &CZarnView::OnPasteForm);
    MapUpdateUI(kPasteForm, &CZarnView::OnUpdatePasteForm);
    MapCommand(kWindowBackground, &CZarnView::OnWindowBackground);
}

// ---- font and line spacing -----------------------------------------------------------------

void CZarnView::OnUpdateFontDialog(CCmdUI* pCmdUI) { pCmdUI->Enable(CanChangeFont(*this)); }

void CZarnView::OnFontDialog()
{
    CTableForm* form = GetCurrentForm();
    if (!form)
        return;
    // The dialog gets the addresses of both locals, so they must outlive it. The run is a copy of
    // the caret's format, which keeps the unit's own run out of the dialog's reach; only the
    // change is applied, and only after OK.
    CharFormatChange change;
    RunFormat run{};
    if (CUnit* unit = form->GetActiveUnit())
        if (const RunFormat* caret = unit->GetCaretRun())
            run = *caret;
    CDlgFont dlg(this);
    if (const CZarnApp* app = CZarnApp::Get())
        dlg.SetFontList(&app->m_screenFonts);
    dlg.SetFormat(&run, &change);
    if (dlg.DoModal() != IDOK)
        return;
    ApplyCharFormat(change);
}

void CZarnView::OnUpdateLineSpacing(CCmdUI* pCmdUI)
{
    const CTableForm* form = GetCurrentForm();
    const CUnit* unit = form ? form->GetActiveUnit() : nullptr;
    pCmdUI->Enable(form && (form->HasUnitSelection() || (unit && !unit->IsFontProtected())));
}

void CZarnView::OnLineSpacing()
{
    CTableForm* form = GetCurrentForm();
    if (!form)
        return;
    const CUnit* unit = form->GetActiveUnit();
    // With selected units or a selection inside the unit there may be no single spacing to show,
    // so the dialog starts from -1, as it does when there is no active unit.
    const bool mixed = form->HasUnitSelection() || (unit && unit->HasSelection());
    CDlgRowDistForText dlg(mixed || !unit ? -1 : unit->GetLineSpacing(), this);
    if (dlg.DoModal() != IDOK)
        return;
    const int spacing = dlg.m_nSpacing;
    // The setter's result is not used; the lambda returns 1 because RunOnCurrentForm takes a
    // number back from the action it runs.
    RunOnCurrentForm([spacing](CTableForm& f) {
        f.SetSelectionLineSpacing(spacing);
        return 1;
    });
}

// ---- find ----------------------------------------------------------------------------------

void CZarnView::OnUpdateFindInForms(CCmdUI* pCmdUI) { pCmdUI->Enable(GetCurrentForm() != nullptr); }

void CZarnView::OnFindInForms()
{
    if (!GetCurrentForm())
        return;
    CDlgFindText dlg(CString(), this);
    // Cancelling or confirming an empty text leaves the previous search as it was, so find next
    // still repeats it.
    if (dlg.DoModal() != IDOK || dlg.m_strText.IsEmpty())
        return;
    SearchState& search = TheSearch();
    search.text = dlg.m_strText;
    search.matchCase = dlg.m_bMatchCase;
    search.wholeWord = dlg.m_bWholeWord;
    search.scope = dlg.m_nScope;
    search.direction = dlg.m_nDirection;
    SearchForms();
}

void CZarnView::OnUpdateFindAgain(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetCurrentForm() != nullptr && !TheSearch().text.IsEmpty());
}

// Repeats the stored search with the same text, scope and options. The direction is overwritten
// and stays so: 32919 searches down, 32920 up.
void CZarnView::OnFindAgain(UINT nID)
{
    if (!GetCurrentForm() || TheSearch().text.IsEmpty())
        return;
    TheSearch().direction = nID == kFindNext ? CDlgFindText::kDown : CDlgFindText::kUp;
    SearchForms();
}

// Runs the stored search, so both callers must fill in the state first. A hit is left to FindText;
// only a miss is reported here.
void CZarnView::SearchForms()
{
    CFormList* list = GetFormList();
    if (!list)
        return;
    const SearchState& search = TheSearch();
    FormFindRequest request;
    request.text = search.text;
    request.mode = search.scope;
    request.forward = search.direction == CDlgFindText::kDown;
    int found = 0;
    {
        // The inner block ends the DC and the caret guard before the message box opens, so neither
        // is held while the box waits for the user.
        FormDC dc(this);
        CCaretGuard caret(this);
        found = list->FindText(dc, request);
    }
    if (found)
        return;
    CString message = LoadStringById(kStrNotFound);
    // The searched text is set in Chinese quotation marks after the loaded string, so a search for
    // abc ends the message with “abc”！.
    message += CString::FromUtf8("“") + search.text + CString::FromUtf8("”！");
    AfxMessageBox(message, MB_OK);
}

// ---- whole forms ---------------------------------------------------------------------------

void CZarnView::OnUpdatePasteForm(CCmdUI* pCmdUI)
{
    const CZarnDoc* doc = GetDocument();
    const CTableForm* form = GetCurrentForm();
    COleDataObject data;
    pCmdUI->Enable(doc && doc->IsFormEditable() && !(form && form->GetKind() == kChartTableKind) &&
                   data.AttachClipboard() && FormPasteFormat(data, doc->IsProjectOpen()) != 0);
}

// Checks the document and the clipboard again rather than relying on the menu state, because the
// clipboard can change between the two.
void CZarnView::OnPasteForm()
{
    CZarnDoc* doc = GetDocument();
    CFormList* list = GetFormList();
    if (!doc || !list || !doc->IsFormEditable())
        return;
    COleDataObject data;
    if (!data.AttachClipboard())
        return;
    const UINT format = FormPasteFormat(data, doc->IsProjectOpen());
    if (!format)
        return;
    // An empty list has nothing to place the form before or after, so the dialog is skipped and
    // this default stands.
    int where = FORM_INSERT_AFTER;
    if (!list->IsEmpty()) {
        const CTableForm* form = GetCurrentForm();
        // When the current form is a page header or footer, the dialog is told which, so that it
        // can restrict the placement; without a current form there is no restriction.
        const int restriction = !form                 ? CDlgPasteForm::kNone
                                : form->IsPageHeader() ? CDlgPasteForm::kPageHeader
                                : form->IsPageFooter() ? CDlgPasteForm::kPageFooter
                                                       : CDlgPasteForm::kNone;
        CDlgPasteForm dlg(form != nullptr, restriction, this);
        if (dlg.DoModal() != IDOK)
            return;
        where = dlg.m_nPlacement == 1 ? FORM_INSERT_BEFORE : FORM_INSERT_AFTER;
    }
    try {
        FormDC dc(this);
        CCaretGuard caret(this);
        // The document's active form moves to the pasted one only when a form comes back; a null
        // result leaves it unchanged.
        if (CTableForm* pasted = list->PasteForm(dc, &data, format, where, 0, nullptr, 0, -1, list->GetItemKindWord()))
            doc->m_pActiveForm = pasted;
    } catch (CException* e) {
        // By now the DC and caret guard have been released by unwinding, so the dialog opens
        // without them. The exception must be deleted last, since the report still reads its
        // class.
        ReportException(e);
        e->Delete();
    }
}

// ---- window background ---------------------------------------------------------------------

void CZarnView::OnWindowBackground()
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return;
    CDlgWindowBackground dlg(doc->GetWindowBackground(), this);
    // The dialog receives pointers to the application's own path and filter index, so what it
    // writes there outlasts this call.
    if (CZarnApp* app = CZarnApp::Get())
        dlg.RememberPicturesIn(&app->m_strPicPath, &app->m_nPicFilterIndex);
    if (dlg.DoModal() != IDOK)
        return;
    try {
        // An empty path stands for no picture. If setting the background throws, the repaint is
        // skipped and the exception is reported.
        doc->SetWindowBackground(dlg.m_bNoPicture ? CString() : dlg.m_strPath);
        Invalidate();
    } catch (CException* e) {
        ReportException(e);
        e->Delete();
    }
}

// ---- exceptions ----------------------------------------------------------------------------

int CZarnView::ReportException(CException* e)
{
    // Shows the message for the exception's class and saves a modified document only if the user
    // confirms with OK, returning 1 then and 0 otherwise. The exception is not deleted here; that
    // stays with the caller.
    CDlgException dlg(this);
    dlg.SetMessage(LoadStringById(ExceptionMessageId(e)));
    if (dlg.DoModal() != IDOK)
        return 0;
    if (CZarnDoc* doc = GetDocument())
        doc->SaveIfModified();
    return 1;
}
