// The view's record commands on the current bound form: moving through the
// records (each move saves the record first), adding, deleting, refreshing,
// sorting, finding, undoing a record's edits, the respond button of the
// browse bar and closing the browse form.
#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "project/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/DataViewForm.h"
#include "forms/TableListForm.h"
#include "forms/EventForm.h"
#include "forms/RegularForm.h"
#include "forms/RespondButton.h"
#include "forms/StatForm.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiConstants.h"
#include "platform/ui/WaitCursor.h"
#include "units/Unit.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace {

constexpr UINT kCmdRecordHint = 33125;
constexpr UINT kCmdConditionalDelete = 33121;
constexpr UINT kCmdConditionalChange = 33122;
constexpr UINT kCmdStatistics = 33134;

constexpr UINT IDS_OUT_OF_MEMORY = 235;
constexpr UINT IDS_DELETE_ALL = 463;     // "删除记录集全部记录将使这些记录信息永远丢失。…"
constexpr UINT IDS_DELETE_CURRENT = 688; // "删除当前记录将使该记录信息永远丢失。…"
constexpr UINT IDS_ASK_TO_SAVE = 61699;  // "是否保存对 %1 的更改？"
constexpr UINT IDS_COMMIT_NEW = RespondButton::kTextCommitNew;
constexpr UINT IDS_COMMIT = RespondButton::kTextCommit;
constexpr UINT IDS_BROWSE = RespondButton::kTextBrowse;
using RespondButton::kImageBrowse;
using RespondButton::kImageCommit;
using RespondButton::kImageCommitNew;

// The moves, the addition and the deletion of the current record.
const UINT kGuardedCommands[] = {Cmd::kFirstRecord, Cmd::kPrevRecord, Cmd::kNextRecord,
                                 Cmd::kLastRecord,  Cmd::kAddRecord,  Cmd::kDeleteRecord};

// part: the inner form the cursor stands in, else the form.
bool CanRun(CRegularForm& f, CRegularForm& part, UINT id, CZarnDoc& doc)
{
    // A statistics' rows are results: its new-record row is never a record to move to.
    auto* stat = dynamic_cast<CStatForm*>(&f);
    if (stat && stat->GetRecordset() && (id == Cmd::kNextRecord || id == Cmd::kLastRecord))
        return stat->HasLaterResult();
    // The moves go through the form's own records, wherever the cursor stands.
    switch (id) {
    case Cmd::kFirstRecord: return !f.CRegularForm::IsAtFirstRecord();
    case Cmd::kPrevRecord: return f.CRegularForm::CanMovePrev();
    case Cmd::kNextRecord: return f.CRegularForm::CanMoveNext();
    case Cmd::kLastRecord: return !f.CRegularForm::IsAtLastRecord();
    case Cmd::kAddRecord: return part.GetRecordset() && part.GetRecordset()->CanAppend() && part.CanAddRecords();
    case Cmd::kDeleteRecord: return f.CanDeleteCurrent();
    case Cmd::kDeleteAllRecords: return f.CanDeleteRecords();
    case Cmd::kRefresh: return f.HasRecordset();
    case Cmd::kSortAscending:
    case Cmd::kSortDescending: return f.CanSortByColumn();
    case Cmd::kUndoAll: return f.HasRecordset() && (doc.IsModified() || f.IsDocumentModified());
    case Cmd::kCloseBrowse: return true;
    default: return false;
    }
}

// The exception guard of the record-command frame: DAO errors with their
// code, exhausted memory with its message; anything else goes on.
template <class Run> void Guarded(Run run)
{
    try {
        run();
    } catch (CDaoException* e) {
        GetDaoExceptionText(e, TRUE, TRUE);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(IDS_OUT_OF_MEMORY, MB_OK);
    }
}

CMainFrame* MainFrameOrNull()
{
    CZarnApp* app = CZarnApp::Get();
    return app ? app->MainFrame() : nullptr;
}

// The next record's row, whatever cell of the record's own layout lies
// below the caret (a record laid out over several lines keeps more below).
void StepToNextRecordRow(CRegularForm& form)
{
    if (auto* dataView = dynamic_cast<CDataViewForm*>(&form)) {
        // As the arrow keys move between the master records.
        dataView->PrepareNextRecord();
        dataView->MoveInRecordArea(VK_DOWN, 1);
        return;
    }
    int row = 0, column = 0;
    form.GetCurrentCell(&row, &column);
    form.MoveToCell(row + 1, column, CRegularForm::kFinishOldCell);
}

} // namespace

CRegularForm* BoundForm(CTableForm* form)
{
    auto* regular = dynamic_cast<CRegularForm*>(form);
    return regular && regular->IsBoundToDatabase() ? regular : nullptr;
}

BOOL CZarnView::SettlePendingRow()
{
    CRegularForm* form = BoundForm(GetCurrentForm());
    // A view's inner records hold their own pending row; the form saves or
    // drops it as routed.
    CRegularForm* part = form ? PartUnderCursor(form) : nullptr;
    if (!form || !form->HasRecordset() || !part->IsDocumentModified())
        return TRUE;
    CString prompt;
    AfxFormatString1(prompt, IDS_ASK_TO_SAVE, part->GetTriggerTableName());
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES: {
        CMsgBatch batch;
        FormDC dc(this);
        return form->SaveRecord() != 0;
    }
    default: {
        FormDC dc(this);
        if (CDataViewForm* dataView = GetDataView(); dataView == form)
            dataView->EndEditing(1);
        else
            form->UndoRowEdits();
        return TRUE;
    }
    }
}

void CZarnView::MapRecordCommands()
{
    for (UINT id : {Cmd::kFirstRecord, Cmd::kPrevRecord, Cmd::kNextRecord, Cmd::kLastRecord, Cmd::kAddRecord,
                    Cmd::kDeleteRecord, Cmd::kDeleteAllRecords, Cmd::kRefresh, Cmd::kSortAscending,
                    Cmd::kSortDescending, Cmd::kUndoAll, Cmd::kCloseBrowse}) {
        MapCommandRange(id, id, &CZarnView::OnRecordCommand);
        MapUpdateUI(id, &CZarnView::OnUpdateRecordCommand);
    }
    MapCommandRange(kCmdRecordHint, kCmdRecordHint, &CZarnView::OnRecordHint);
    MapUpdateUI(kCmdRecordHint, &CZarnView::OnUpdateRecordHint);
    MapRecordDialogCommands();
    for (UINT id : {Cmd::kRespond, kCmdConditionalDelete, kCmdConditionalChange, kCmdStatistics})
        MapCommandRange(id, id, &CZarnView::OnRespond);
    MapUpdateUI(Cmd::kRespond, &CZarnView::OnUpdateRespond);
    MapUpdateUI(kCmdStatistics, &CZarnView::OnUpdateRespond);
    MapUpdateUI(kCmdConditionalDelete, &CZarnView::OnUpdateLeftEnabled);
    MapUpdateUI(kCmdConditionalChange, &CZarnView::OnUpdateLeftEnabled);
}

// 记录提示: the popup of the active unit's hint, even with hints turned off.
void CZarnView::OnRecordHint(UINT)
{
    CRegularForm* form = BoundForm(GetCurrentForm());
    if (!form || !form->GetRecordHintSetting())
        return;
    FormDC dc(this);
    int result = 0;
    form->ShowRecordHint(0, &result, 0, 1, 1);
}

void CZarnView::OnUpdateRecordHint(CCmdUI* pCmdUI)
{
    CRegularForm* form = BoundForm(GetCurrentForm());
    pCmdUI->Enable(form && form->GetActiveUnit() && form->GetRecordHintSetting());
}

void CZarnView::OnUpdateRecordCommand(CCmdUI* pCmdUI)
{
    CRegularForm* form = BoundForm(GetCurrentForm());
    pCmdUI->Enable(form && CanRun(*form, *PartUnderCursor(form), pCmdUI->m_nID, *GetDocument()));
}

// The handler checks only that a bound form is there; the form's operations
// check their own preconditions.
void CZarnView::OnRecordCommand(UINT nID)
{
    CRegularForm* form = BoundForm(GetCurrentForm());
    if (!form)
        return;
    switch (nID) {
    case Cmd::kDeleteRecord:
        if (AfxMessageBox(IDS_DELETE_CURRENT, MB_YESNO) != IDYES)
            return;
        break;
    case Cmd::kDeleteAllRecords:
    case Cmd::kUndoAll:
        if (!CanRun(*form, *PartUnderCursor(form), nID, *GetDocument()))
            return;
        if (nID == Cmd::kDeleteAllRecords && AfxMessageBox(IDS_DELETE_ALL, MB_YESNO) != IDYES)
            return;
        break;
    case Cmd::kCloseBrowse:
        if (!SettlePendingRow())
            return;
        CloseBrowseForm();
        Invalidate(TRUE);
        UpdateWindow();
        return;
    default: break;
    }
    const bool guarded = std::find(std::begin(kGuardedCommands), std::end(kGuardedCommands), nID)
                         != std::end(kGuardedCommands);
    const bool busy = nID == Cmd::kRefresh || nID == Cmd::kSortAscending || nID == Cmd::kSortDescending;
    const bool keepCaret = nID == Cmd::kAddRecord || nID == Cmd::kDeleteRecord || nID == Cmd::kDeleteAllRecords
                           || nID == Cmd::kSortAscending || nID == Cmd::kSortDescending;
    std::optional<CBusyAnimGuard> animation;
    if (busy)
        animation.emplace();
    std::optional<CWaitCursor> wait;
    if (busy || nID == Cmd::kDeleteAllRecords)
        wait.emplace();
    std::optional<CMsgBatch> batch;
    if (nID != Cmd::kUndoAll)
        batch.emplace();
    FormDC dc(this);
    std::optional<CCaretGuard> caret;
    if (!keepCaret)
        caret.emplace(this);
    CDataViewForm* dataView = dynamic_cast<CDataViewForm*>(form);
    auto run = [&] {
        switch (nID) {
        case Cmd::kFirstRecord:
            if (!form->SaveRecord())
                break;
            if (dataView)
                dataView->GoToFirstRecord();
            else
                form->MoveFirstRecord(form->IsIndexOrderMode(), 1, 1);
            break;
        case Cmd::kPrevRecord:
        case Cmd::kNextRecord: {
            if (!form->SaveRecord())
                break;
            if (nID == Cmd::kNextRecord) {
                StepToNextRecordRow(*form);
            } else if (dataView) {
                dataView->MoveInRecordArea(VK_UP, 1);
            } else {
                int row = 0, column = 0;
                form->GetCurrentCell(&row, &column);
                form->MoveToCell(row - 1, column, CRegularForm::kFinishOldCell);
            }
            break;
        }
        case Cmd::kLastRecord:
            if (!form->SaveRecord())
                break;
            if (dataView)
                dataView->GoToLastRecord();
            else
                form->MoveLastRecord(0, 1);
            break;
        case Cmd::kAddRecord: form->AppendNewRecord(); break;
        case Cmd::kDeleteRecord: form->DeleteRecord(); break;
        case Cmd::kDeleteAllRecords: form->DeleteAllRecords(); break;
        case Cmd::kRefresh: form->Refresh(); break;
        case Cmd::kSortAscending: form->SortAscending(); break;
        case Cmd::kSortDescending: form->SortDescending(); break;
        case Cmd::kUndoAll: form->UndoRowEdits(); break;
        default: break;
        }
    };
    if (guarded)
        Guarded(run);
    else
        run();
}

// The respond button names what it would do with the current form: browse
// only, commit the new record, or commit the changed one.
void CZarnView::OnUpdateRespond(CCmdUI* pCmdUI)
{
    CTableForm* current = GetCurrentForm();
    if (current && (current->IsEventForm() || current->IsStatForm())) {
        int image = -1;
        BOOL enabled = FALSE;
        const CString text = current->IsEventForm()
                                 ? static_cast<CEventForm*>(current)->GetEventButtonState(&image, &enabled)
                                 : static_cast<CStatForm*>(current)->GetStatButtonState(&image, &enabled);
        if (CMainFrame* frame = MainFrameOrNull())
            frame->SetRespondButton(text, image);
        pCmdUI->Enable(enabled);
        return;
    }
    CRegularForm* form = BoundForm(current);
    if (!form) {
        pCmdUI->Enable(FALSE);
        return;
    }
    CMainFrame* frame = MainFrameOrNull();
    if (!form->CanCommit()) {
        if (frame)
            frame->SetRespondButton(LoadStringById(IDS_BROWSE), kImageBrowse);
        pCmdUI->Enable(FALSE);
        return;
    }
    // A view's lines hold their own edits: the part under the caret is what 提交 stores.
    CRegularForm* part = PartUnderCursor(form);
    if (frame)
        frame->SetRespondButton(LoadStringById(part->IsOnAppendRow() ? IDS_COMMIT_NEW : IDS_COMMIT),
                                part->IsOnAppendRow() ? kImageCommitNew : kImageCommit);
    pCmdUI->Enable(part->IsDocumentModified());
}

void CZarnView::OnUpdateLeftEnabled(CCmdUI* pCmdUI) { (void)pCmdUI; }

void CZarnView::OnRespond(UINT nID)
{
    (void)nID;
    CTableForm* current = GetCurrentForm();
    if (current && current->IsEventForm()) {
        CMsgBatch batch;
        FormDC dc(this);
        static_cast<CEventForm*>(current)->ExecuteEvent();
        return;
    }
    if (current && current->IsStatForm()) {
        CWaitCursor wait;
        CMsgBatch batch;
        FormDC dc(this);
        CCaretGuard caret(this);
        static_cast<CStatForm*>(current)->RerunWithConditionValues();
        return;
    }
    CRegularForm* form = BoundForm(current);
    if (!form || !form->IsRecordBoundForm() || !form->CanCommit())
        return;
    CMsgBatch batch;
    FormDC dc(this);
    CCaretGuard caret(this);
    // The record is stored first, whatever lies below the caret; then, as
    // the option asks, the next record's row becomes current.
    CUnit* unit = form->GetActiveUnit();
    CDC* formDC = dc;
    if (unit && !unit->OnLeave(&formDC))
        return;
    if (!form->SaveRecord())
        return;
    CZarnApp* app = CZarnApp::Get();
    if (!app || app->m_bMoveNext)
        Guarded([form] { StepToNextRecordRow(*form); });
}
