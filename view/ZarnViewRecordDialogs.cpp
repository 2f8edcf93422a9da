// The record commands of the view that ask through a dialog first: the typed
// sort, the sort by an index, the find (or the index seek of a table-type
// record set), the deletion of a chosen run of records, the import into an
// empty detail record set, the button of the current column, and the query
// of a table or view chosen from the project.
#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "analysis/DlgDelRec.h"
#include "analysis/DlgGeneralQuery.h"
#include "analysis/DlgRecFind.h"
#include "analysis/DlgSeek.h"
#include "analysis/DlgSort.h"
#include "analysis/DlgSortByIndex.h"
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "dialogs/DlgButtonEdit.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/DataViewForm.h"
#include "forms/TableListForm.h"
#include "forms/RegularForm.h"
#include "forms/UpdateGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "units/ZarnButtonCtrl.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <optional>

namespace {

constexpr UINT kCmdSortByIndex = 33013;
constexpr UINT kCmdImportData = 33130;
constexpr UINT kCmdColumnButton = 33173;
constexpr int kFamilyMask = 0xF0;
constexpr int kRegularFamily = 0x20;
// Source kinds of the design object a data view was opened from.
constexpr int kSourceTable = 0;
constexpr int kSourceView = 1;
constexpr int kToTheEnd = -1;

// f: the current form, which routes the find and the import to the part the
// cursor stands in; part: that part, which the other dialogs act on.
bool CanRun(CRegularForm& f, CRegularForm& part, UINT id)
{
    switch (id) {
    case Cmd::kSort: return part.CanSort();
    case kCmdSortByIndex: return part.IsTableType();
    case Cmd::kFind: return f.CanFind();
    case kCmdImportData: return f.CanImport();
    case Cmd::kDeleteRecords: return part.CanDeleteRecords();
    default: return false;
    }
}

// The table a table-type record set reads: the data view's source, else the
// record set's own name.
CString TableName(CRegularForm& form)
{
    if (auto* list = dynamic_cast<CTableListForm*>(&form))
        return list->GetTableName();
    if (auto* view = dynamic_cast<CDataViewForm*>(&form))
        return view->GetTableName();
    return form.GetRecordset() ? form.GetRecordset()->GetName() : CString();
}

CRegularForm* RegularFamilyForm(CTableForm* form)
{
    return form && (form->GetKind() & kFamilyMask) == kRegularFamily ? dynamic_cast<CRegularForm*>(form) : nullptr;
}

} // namespace

CRegularForm* PartUnderCursor(CRegularForm* form)
{
    const auto* view = dynamic_cast<const CDataViewForm*>(form);
    CRegularForm* inner = view ? view->GetActiveInnerForm() : nullptr;
    return inner ? inner : form;
}

void CZarnView::MapRecordDialogCommands()
{
    for (UINT id : {Cmd::kSort, kCmdSortByIndex, Cmd::kFind, kCmdImportData, Cmd::kDeleteRecords}) {
        MapCommandRange(id, id, &CZarnView::OnRecordDialogCommand);
        MapUpdateUI(id, &CZarnView::OnUpdateRecordDialogCommand);
    }
    MapCommand(kCmdColumnButton, &CZarnView::OnColumnButton);
    MapUpdateUI(kCmdColumnButton, &CZarnView::OnUpdateColumnButton);
    MapCommand(Cmd::kQuery, &CZarnView::OnQuery);
    MapUpdateUI(Cmd::kQuery, &CZarnView::OnUpdateQuery);
}

void CZarnView::OnUpdateRecordDialogCommand(CCmdUI* pCmdUI)
{
    CRegularForm* form = BoundForm(GetCurrentForm());
    pCmdUI->Enable(form && CanRun(*form, *PartUnderCursor(form), pCmdUI->m_nID));
}

void CZarnView::OnRecordDialogCommand(UINT nID)
{
    CRegularForm* bound = BoundForm(GetCurrentForm());
    if (!bound)
        return;
    CRegularForm* form = PartUnderCursor(bound);
    switch (nID) {
    case Cmd::kSort: SortThroughDialog(*form); break;
    case kCmdSortByIndex: SortByIndexThroughDialog(*form); break;
    case Cmd::kFind: FindThroughDialog(*bound); break;
    case Cmd::kDeleteRecords:
        if (CanRun(*bound, *form, nID))
            DeleteThroughDialog(*form);
        break;
    case kCmdImportData: {
        CMsgBatch batch;
        FormDC dc(this);
        CCaretGuard caret(this);
        bound->ImportFromSource();
        break;
    }
    default: break;
    }
}

void CZarnView::SortThroughDialog(CRegularForm& form)
{
    CDlgSort dlg(form.GetRecordset(), this);
    if (dlg.DoModal() != IDOK)
        return;
    CBusyAnimGuard animation;
    CWaitCursor wait;
    CMsgBatch batch;
    FormDC dc(this);
    form.SetSortText(dlg.m_strOrderBy);
}

void CZarnView::DeleteThroughDialog(CRegularForm& form)
{
    CDlgDelRec dlg(form.CanDeleteCurrent(), this);
    if (dlg.DoModal() != IDOK)
        return;
    const int scope = std::clamp(dlg.m_nScope, int(CDlgDelRec::kAll), int(CDlgDelRec::kCounted));
    if (AfxMessageBox(CDlgDelRec::QuestionOf(scope), MB_YESNO) != IDYES)
        return;
    CWaitCursor wait;
    CMsgBatch batch;
    FormDC dc(this);
    switch (scope) {
    case CDlgDelRec::kAll: form.DeleteAllRecords(); break;
    case CDlgDelRec::kCurrent: {
        CUpdateGuard update(&form);
        form.DeleteRecord();
        break;
    }
    case CDlgDelRec::kToEnd: form.DeleteRecordsFromCurrent(kToTheEnd); break;
    default: form.DeleteRecordsFromCurrent(int(dlg.m_nCount)); break;
    }
}

void CZarnView::SortByIndexThroughDialog(CRegularForm& form)
{
    IProjectDatabase* database = GetDocument()->GetDatabase();
    if (!database)
        return;
    CDlgSortByIndex dlg(&database->GetDaoDatabase(), TableName(form), form.GetRecordset(), this);
    if (dlg.DoModal() != IDOK)
        return;
    CMsgBatch batch;
    FormDC dc(this);
    form.SetIndexOrder(dlg.m_strIndex);
}

// A table or view of the project is found through its own field list, or
// sought in an index when its record set is table-type; anything else, and
// the inner part of a view, is found over the record set's fields. The form
// fills the lists and finds in the part the cursor stands in.
void CZarnView::FindThroughDialog(CRegularForm& form)
{
    CMsgBatch batch;
    auto* list = dynamic_cast<CTableListForm*>(&form);
    auto* view = dynamic_cast<CDataViewForm*>(&form);
    const int kind = list ? list->GetSourceKind() : view ? view->GetSourceKind() : -1;
    const bool projectSource = kind == kSourceTable || kind == kSourceView;
    // The master's field list would give a condition the inner records cannot meet.
    const bool inner = view && view->IsInnerFormActive();
    CDaoRecordset* records = form.GetCurrentRecordset();
    if (projectSource && !inner && records && records->GetType() == dbOpenTable) {
        CDlgSeek dlg(GetDocument(), TableName(form), this);
        if (dlg.DoModal() != IDOK)
            return;
        FormDC dc(this);
        form.SeekInIndex(dlg.m_strIndex, dlg.m_aValues, dlg.m_aKinds, dlg.m_aFormats, dlg.m_strComparison);
        return;
    }
    std::optional<CDlgRecFind> dlg;
    if (!projectSource || inner) {
        dlg.emplace(nullptr, CString(), TRUE, this);
        if (!form.FillFindLists(dlg->m_aNames, dlg->m_aTypes, dlg->m_aFormats))
            return;
    } else {
        dlg.emplace(GetDocument(), list ? list->GetSourceName() : view->GetSourceName(), kind == kSourceTable, this);
        dlg->SetSearchedRecords(records);
    }
    if (dlg->DoModal() != IDOK)
        return;
    FormDC dc(this);
    form.FindRecord(dlg->m_strCondition, dlg->GetDaoDirection(), 0);
}

void CZarnView::OnUpdateQuery(CCmdUI* pCmdUI) { pCmdUI->Enable(GetDocument()->GetDatabase() != nullptr); }

void CZarnView::OnQuery()
{
    CZarnDoc* doc = GetDocument();
    if (!doc->GetDatabase())
        return;
    CDlgGeneralQuery dlg(doc, this);
    if (dlg.DoModal() != IDOK)
        return;
    CViewRequest request;
    request.m_nKind = dlg.m_bRecordList ? CViewRequest::KIND_RECORD_LIST : CViewRequest::KIND_BROWSE;
    request.m_strBrowseSql = dlg.m_strSql;
    request.m_strSource = dlg.m_strSourceName;
    request.m_strTitle = dlg.m_strSourceName;
    request.m_strCondition = dlg.m_strCondition;
    request.m_nSourceKind = dlg.IsSourceTable() ? CViewRequest::SOURCE_TABLE : CViewRequest::SOURCE_VIEW;
    request.m_nOpenOptions = dlg.m_bReadOnly ? CViewRequest::OPEN_READ_ONLY : 0;
    request.m_nSourceIsView = dlg.IsSourceTable() ? 0 : 1;
    request.m_strProjectPath = doc->GetDatabaseProjectPath();
    request.m_strExtra = doc->GetSetPath();
    if (request.m_nKind == CViewRequest::KIND_BROWSE) {
        OpenBrowseForm(request, 1);
    } else {
        request.m_strSql = dlg.m_strSql;
        doc->OpenNewRecordList(request);
    }
}

void CZarnView::OnUpdateColumnButton(CCmdUI* pCmdUI) { pCmdUI->Enable(RegularFamilyForm(GetCurrentForm()) != nullptr); }

// The dialog starts from the column's button when it has one; an empty fetch
// statement takes the button away.
void CZarnView::OnColumnButton()
{
    CRegularForm* form = RegularFamilyForm(GetCurrentForm());
    if (!form)
        return;
    CDlgButtonEdit dlg(this);
    if (const CZarnButtonCtrl* button = form->GetCurrentColumnButton()) {
        dlg.m_nHintColumn = UINT(button->m_nHintColumn);
        dlg.m_strFetchSql = button->m_strFetchSql;
        dlg.m_strHintSql = button->m_strHintSql;
        dlg.m_strCaption = button->m_strCaption;
        dlg.m_strSearchField = button->m_strSearchField;
        dlg.m_strWindowTitle = button->m_strWindowTitle;
    }
    if (dlg.DoModal() != IDOK)
        return;
    ColumnButtonSettings settings;
    settings.hintColumn = int(dlg.m_nHintColumn);
    settings.fetchSql = dlg.m_strFetchSql;
    settings.hintSql = dlg.m_strHintSql;
    settings.caption = dlg.m_strCaption;
    settings.searchField = dlg.m_strSearchField;
    settings.windowTitle = dlg.m_strWindowTitle;
    FormDC dc(this);
    form->SetCurrentColumnButton(settings);
}
