// Writing the current row: changing its record, adding the append row as a
// new record and deleting the current record, each inside a trigger object
// that holds the transaction, so that the record and what the triggers
// write into the passive tables are stored together or not at all. A row
// whose write failed keeps its typed edits.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/RecordsetBookmark.h"
#include "forms/CaretGuard.h"
#include "forms/RowChangePrompt.h"
#include "forms/UpdateGuard.h"
#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "grid/UndoLogAccess.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/ScrollBar.h"
#include "project/TriggerCheck.h"
#include "project/ZarnDoc.h"
#include "units/RecordFingerprint.h"
#include "units/Unit.h"

#include <memory>

namespace {

constexpr UINT kIdsUnknownException = 154;
constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsRequiredEmpty = 362;
constexpr UINT kIdsDeleteFailed = 718;
constexpr UINT kIdsDeleteFailedDetail = 717;

// A missing exception or error record gives 0, so callers can compare the code without further
// checks.
LONG DaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

// Taking a bookmark, editing or comparing needs a current record, which a set at BOF or EOF does
// not have.
bool OnRecord(CDaoRecordset* rs) { return rs && !rs->IsBOF() && !rs->IsEOF(); }

CString BatchTexts(const char* whenEmpty = nullptr)
{
    CString texts;
    if (!CMsgBatch::JoinTexts(texts) && whenEmpty)
        texts = CString::FromUtf8(whenEmpty);
    return texts;
}

// What the rights allow on a row: an existing record, the append row.
bool RightChanges(short right, bool appendRow)
{
    // Rights 0, 3, 5 and 7 change either kind of row, 2 and 6 only the append row; others, such as
    // 1, 4 and 8, change nothing.
    switch (right) {
    case 0:
    case 3:
    case 5:
    case 7: return true;
    case 2:
    case 6: return appendRow;
    default: return false;
    }
}

// Rights 3 and 7 are missing here: they may change a stored record but not add one.
bool RightAdds(short right) { return right == 0 || right == 2 || right == 5 || right == 6; }

// The trigger object of one write: reset when the write is abandoned, never
// left to commit on its own.
struct TriggerHolder {
    std::unique_ptr<CTriggerCheck> check;
    ~TriggerHolder()
    {
        // The destructor covers the early returns and the exceptions that no handler takes. A
        // trigger object that has finished, or was released before, is left alone.
        if (check && !check->IsDone())
            check->Reset(TRUE, TRUE);
    }
};

} // namespace

// ---- rights ----------------------------------------------------------------------

int CRegularForm::CanChangeRecord() const
{
    return rd->m_pRecordset && rd->m_bSingleTable && rd->m_pRecordset->CanUpdate()
        && RightChanges(rd->m_nUserRight, IsOnAppendRow() != 0);
}

int CRegularForm::CanAddRecord() const
{
    return rd->m_pRecordset && rd->m_bSingleTable && rd->m_pRecordset->CanAppend() && RightAdds(rd->m_nUserRight);
}

int CRegularForm::CanEditRecords()
{
    // Without a record set there are no records whose rights could forbid typing.
    if (!rd->m_pRecordset)
        return 1;
    return IsOnAppendRow() ? CanAddRecord() : CanChangeRecord();
}

// Cells are read-only where the right forbids the edit, so nothing is typed
// that could not be saved.
int CRegularForm::CanEditActiveUnit(int key)
{
    (void)key;
    return CanEditRecords();
}

// ---- the triggers' questions and refreshes ------------------------------------------

int CRegularForm::AskTriggerQuestion(const CString& text)
{
    const int answer = AfxMessageBox(text.GetString(), MB_YESNO | MB_ICONQUESTION);
    // The trigger goes on right after the answer, so what the box covered is painted now and not
    // when the next messages are read.
    if (CWnd* wnd = GetFormWnd())
        wnd->UpdateWindow();
    return answer;
}

void CRegularForm::TriggersWrote(const CString& operation, const CStringArray& passiveTables, BOOL activeChanged)
{
    // The passive tables and the current row are brought up to date first, so that the callback at
    // the end meets a refreshed form.
    if (passiveTables.GetSize() > 0)
        PassiveTablesChanged(passiveTables);
    if (activeChanged)
        RefreshCurrentRow();
    if (rd->m_triggerWrite)
        rd->m_triggerWrite(operation);
}

CZarnDoc* CRegularForm::TriggerDocument() const
{
    // Null means that no triggers run; the save, add and delete paths then work without a trigger
    // object.
    return rd->m_bUseTriggers && rd->m_pProjectDb ? rd->m_pProjectDb->m_pDoc : nullptr;
}

CString CRegularForm::GetTriggerTableName() const
{
    // A source table that was set explicitly wins over the one derived from the record set's
    // single table.
    return rd->m_strSourceTable.IsEmpty() ? SingleTableName() : rd->m_strSourceTable;
}

// ---- pending edits -----------------------------------------------------------------

// The records of the row's edits name cells by their place on the screen,
// which the next record takes: they leave the log with the edits.
void CRegularForm::ClearPendingEdits()
{
    ClearCurrentRowMarks();
    ForgetPositionMarks();
    if (IUndoLogAccess* log = d->m_pView ? d->m_pView->GetUndoLog() : nullptr)
        log->SettleRecordEdits();
}

// Puts the row back to its stored record, or to blank cells on the append row. With clear set, the
// position marks and the undo log's record edits go too; otherwise only this row's marks do.
void CRegularForm::CancelRecordEdit(int clear)
{
    if (!IsDocumentModified())
        return;
    CUnitArray* block = rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block ? BlockAt(rd->m_rows.Cur().block) : nullptr;
    // The active unit is detached before the cells are cleared, so that it does not go on holding
    // the content of a cleared cell. ActivateLoadedCell attaches it again below.
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->AttachContent(nullptr, nullptr, nullptr, nullptr);
    if (block)
        block->ClearCells(0);
    try {
        // An Edit or AddNew still open in the record set is abandoned with the row, or its buffer
        // would outlive the edits.
        if (rd->m_pRecordset && rd->m_pRecordset->GetEditMode() != dbEditNone)
            rd->m_pRecordset->CancelUpdate();
        // The append row has no stored record to read, so its cells stay cleared.
        if (block && !IsOnAppendRow() && OnRecord(rd->m_pRecordset)) {
            block->LoadFromRecord(rd->m_pRecordset, MakeRowLayout(),
                                  rd->m_pProjectDb ? &rd->m_pProjectDb->GetDaoDatabase() : nullptr);
            RecalcReadRow(block);
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    }
    {
        CUpdateGuard update(this);
        if (rd->m_rows.Cur().block)
            ActivateLoadedCell(rd->m_rows.Cur().row, rd->m_nCurCol, 1);
        InvalidateCellRange(rd->m_rows.Cur().row, rd->m_rows.Cur().row, 0, GetColumnCount() - 1);
    }
    if (clear)
        ClearPendingEdits();
    else if (block)
        ClearRowMarks(block);
}

void CRegularForm::UndoRowEdits()
{
    CancelRecordEdit(0);
    // This runs even if CancelRecordEdit returned at once because nothing was modified, so the log
    // is settled in either case.
    ClearPendingEdits();
}

void CRegularForm::UnmarkRowShowingStoredRecord()
{
    CUnitArray* block = rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block ? BlockAt(rd->m_rows.Cur().block) : nullptr;
    if (!block || !IsDocumentModified() || IsOnAppendRow() || !OnRecord(rd->m_pRecordset))
        return;
    try {
        // Edits that lead back to the stored values leave nothing to save, so the marks go. While
        // an edit is open in the record set the comparison is not made.
        if (rd->m_pRecordset->GetEditMode() == dbEditNone && block->MarksOnlyStoredValues(rd->m_pRecordset, MakeRowLayout()))
            ClearRowMarks(block);
    } catch (CDaoException* e) {
        e->Delete(); // the record unread: it stays changed
    }
}

void CRegularForm::SetUserNameCell()
{
    if (rd->m_nUserNameColumn < 0 || !rd->m_pProjectDb || !rd->m_pProjectDb->m_pDoc)
        return;
    const CString name = rd->m_pProjectDb->m_pDoc->GetCurrentUserName();
    // An empty name leaves the cell as it is.
    if (!name.IsEmpty() && rd->m_rows.Cur().offset == 0 && rd->m_rows.Cur().block)
        SetBlockCellText(BlockAt(rd->m_rows.Cur().block), rd->m_nUserNameColumn, name);
}

// Writes the name straight into the record set's open buffer. The result is the user name column
// whether or not something was written, and negative if the form has none.
int CRegularForm::SetUserNameField(CDaoRecordset* recordset)
{
    if (rd->m_nUserNameColumn < 0 || !rd->m_pProjectDb || !rd->m_pProjectDb->m_pDoc || !recordset)
        return rd->m_nUserNameColumn;
    const CString name = rd->m_pProjectDb->m_pDoc->GetCurrentUserName();
    const int field = size_t(rd->m_nUserNameColumn) < rd->m_aColumnField.size() ? rd->m_aColumnField[size_t(rd->m_nUserNameColumn)] : -1;
    if (!name.IsEmpty() && field >= 0)
        recordset->SetFieldValue(field, COleVariant(name));
    return rd->m_nUserNameColumn;
}

// ---- checks and the failure dialog ----------------------------------------------------

int CRegularForm::ShowSaveError(const CString& text, const CString& details)
{
    const int cancel = AskCancelRowChanges(GetTriggerTableName(), text, details);
    if (CWnd* wnd = GetFormWnd())
        wnd->UpdateWindow();
    if (cancel)
        CancelRecordEdit(1);
    return cancel;
}

// Checks the row without writing to the record set and reports a refusal itself, so callers only
// have to stop on 0. A current row without a block of its own is refused without a message.
int CRegularForm::ValidateCurrentRow()
{
    if (!rd->m_rows.Cur().block || rd->m_rows.Cur().offset != 0)
        return 0;
    CString message;
    int result = 1;
    // The text still being typed is checked first; the row's cells are looked at only once the
    // active unit accepts it.
    if (d->m_pActiveUnit && !ValidateActiveUnit()) {
        message = BatchTexts();
        result = 0;
    } else if (rd->m_pRecordset) {
        try {
            const RecordRowLayout layout = MakeRowLayout();
            CUnitArray* row = BlockAt(rd->m_rows.Cur().block);
            // A new record takes every cell; a record's unchanged fields stay as stored.
            const auto which = IsOnAppendRow() ? CUnitArray::kEveryColumn : CUnitArray::kChangedColumns;
            // The field values are checked only after the required fields pass, so the user gets
            // one kind of complaint at a time.
            result = row->CheckRequiredFields(rd->m_pRecordset, layout, &message)
                     && row->CheckFieldValues(rd->m_pRecordset, layout, &message, which);
        } catch (CDaoException* e) {
            CMsgBatch::AddDaoError(e);
            e->Delete();
            message = BatchTexts();
            result = 0;
        }
    }
    // A refusal that brought no text gets the general one, so that the dialog has something to
    // show.
    if (!result && message.IsEmpty())
        message = LoadStringById(kIdsRequiredEmpty);
    if (!message.IsEmpty())
        ShowSaveError(message, CString());
    CMsgBatch::Clear();
    return result;
}

// ---- saving ------------------------------------------------------------------------

// A table walked by an index keeps the written record in index order: the
// record scroll bar, which counts positions, is of no use then.
void CRegularForm::EnterIndexOrderAfterWrite()
{
    // Called after a write, so the record set is known to exist. Once the index order is on,
    // further writes have nothing to do here.
    if (rd->m_bIndexOrder || !IsTableType() || rd->m_pRecordset->GetCurrentIndex().IsEmpty())
        return;
    rd->m_bIndexOrder = 1;
    if (CScrollBar* bar = GetRecordBar(); bar && bar->GetSafeHwnd())
        bar->EnableWindow(FALSE);
}

// A result of 1 lets the form move on, because the row was stored or there was nothing to store; 0
// holds it on the row. The steps depend on their order: fill, validate, prepare the triggers,
// write, run the triggers, refresh.
int CRegularForm::SaveRecord()
{
    if (!rd->m_pRecordset)
        return 1;
    if (!IsDocumentModified()) {
        ClearPendingEdits();
        return 1;
    }
    if (!CanChangeRecord()) {
        // Edits that the rights do not allow are dropped and 1 is returned, so that they do not
        // bar the way to other records.
        CancelRecordEdit(1);
        ClearPendingEdits();
        return 1;
    }
    // Filled cells and the user name have to be in the row before validation, or a required field
    // they supply would be reported as empty.
    AutoFill(0);
    SetUserNameCell();
    if (!ValidateCurrentRow())
        return 0;
    // The field types are prepared once, at the first write that needs them.
    if (!rd->m_pFieldTypes && !rsPrepareColsType())
        return 0;
    BeforeSaveRecord();
    if (IsOnAppendRow()) {
        int added = 0;
        AddRecord(&added);
        // The flag is returned and not AddRecord's result, which is 1 also when it found nothing
        // to add.
        return added;
    }
    CMsgBatch batch;
    TriggerHolder trigger;
    COleVariant bookmark;
    bool marked = false;
    int result = 0;
    try {
        if (d->m_pActiveUnit && d->m_pDC)
            d->m_pActiveUnit->ClearSelection(d->m_pDC);
        if (OnRecord(rd->m_pRecordset)) {
            // The bookmark leads back to this record after a rollback.
            bookmark = rd->m_pRecordset->GetBookmark();
            marked = true;
        }
        if (CZarnDoc* doc = TriggerDocument()) {
            trigger.check = std::make_unique<CTriggerCheck>(1);
            // Prepared before Edit, so that the write falls within the transaction the trigger
            // object holds.
            if (!trigger.check->PrepareChecked(GetTriggerTableName(), doc, rd->m_pRecordset,
                                               kTriggerChange, this, FALSE, nullptr, nullptr)) {
                trigger.check.reset();
                ShowSaveError(BatchTexts("\"触发准备\"失败。"), CString());
                CMsgBatch::Clear();
                return 0;
            }
        }
        CUnitArray* block = BlockAt(rd->m_rows.Cur().block);
        const RecordRowLayout layout = MakeRowLayout();
        rd->m_pRecordset->Edit();
        // The comparison follows Edit, which copies the record as it is now into the buffer.
        // Stored values that differ from those the row was loaded with mean that someone else
        // changed the record in the meantime.
        if (!block->ShowsStoredRecord(rd->m_pRecordset, layout)) {
            rd->m_pRecordset->CancelUpdate();
            // The trigger object is reset before the message appears, so its transaction does not
            // wait for the user.
            if (trigger.check)
                trigger.check->Reset(TRUE, TRUE);
            // Nothing is written over: the row shows the record as it is stored now.
            CancelRecordEdit(1);
            AfxMessageBox(CString::FromUtf8(kRecordChangedElsewhere).GetString(), MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // Only changed cells are written; fields the user did not touch keep their stored values.
        block->WriteFields(rd->m_pRecordset, layout, CUnitArray::kChangedColumns);
        UpdateAddingPassiveRecords(*rd->m_pRecordset, trigger.check ? trigger.check->GetAddPart() : nullptr);
        result = 1;
        CString message;
        // This check sees the row after the write. A refusal sets result to 0, which makes the
        // block below reset the trigger object instead of running it.
        if (!CheckWrittenRow(message)) {
            CMsgBatch::AddText(message);
            result = 0;
        }
    } catch (CDaoException* e) {
        // The code is read first because Delete frees the exception together with its error
        // information.
        const LONG code = DaoCode(e);
        if (rd->m_pRecordset->GetEditMode() != dbEditNone)
            rd->m_pRecordset->CancelUpdate();
        // The record is gone, so there is nothing left to save the edits to; the form is refreshed
        // without a question.
        if (code == daoerr::RecordDeleted) {
            e->Delete();
            if (trigger.check)
                trigger.check->Reset(TRUE, TRUE);
            trigger.check.reset();
            Refresh();
            return 0;
        }
        CMsgBatch::AddDaoError(e);
        e->Delete();
        if (trigger.check)
            trigger.check->Reset(TRUE, TRUE);
        // By now the buffer and the trigger object are both undone, so the dialog opens with no
        // write pending, and CancelRecordEdit can read the stored record if the user gives up.
        ShowSaveError(BatchTexts(), CMsgBatch::GetDetailsText());
        CMsgBatch::Clear();
        return 0;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory);
        result = 0;
    } catch (CException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsUnknownException);
        result = 0;
    }
    if (trigger.check) {
        if (!result) {
            // The write failed or was refused, and the triggers must not run on it.
            trigger.check->Reset(TRUE, TRUE);
        } else if (!trigger.check->Execute(TRUE)) {
            // The rollback took the record back: the row keeps its edits.
            result = 0;
            if (marked) {
                ReturnToBookmark(*rd->m_pRecordset, bookmark);
            }
            // Both texts are fetched before Clear empties the batch. The details make the main
            // text if there are some, with the general texts below; otherwise the general texts
            // take both places.
            const CString details = CMsgBatch::GetDetailsText();
            const CString texts = BatchTexts("触发错误。");
            CMsgBatch::Clear();
            ShowSaveError(details.IsEmpty() ? texts : details, texts);
        }
        trigger.check.reset();
    }
    if (!result)
        return 0;
    // The row shows what the database keeps: a default, a trigger's write,
    // a rounding may differ from what was typed.
    {
        CUpdateGuard update(this);
        RefreshCurrentRow();
    }
    EnterIndexOrderAfterWrite();
    RecordChanged();
    // Reached only after a complete save: the failing paths return earlier, which is how a row
    // keeps its marks and typed edits.
    ClearPendingEdits();
    return 1;
}

// added becomes 1 only once the record is stored. The result alone does not tell: it is 1 also if
// adding is not allowed, the form is not on the append row or nothing was typed.
int CRegularForm::AddRecord(int* added)
{
    if (added)
        *added = 0;
    if (!rd->m_pFieldTypes && !rsPrepareColsType())
        return 0;
    if (!CanAddRecord() || !IsOnAppendRow() || !IsDocumentModified())
        return 1;
    // SaveRecord has validated already; this covers a call that does not come through it.
    if (!ValidateCurrentRow())
        return 0;
    CMsgBatch batch;
    TriggerHolder trigger;
    if (CZarnDoc* doc = TriggerDocument()) {
        // Set up before AddNew, so that the new record belongs to the same transaction as what the
        // triggers write.
        trigger.check = std::make_unique<CTriggerCheck>(GetTriggerTableName(), doc, rd->m_pRecordset, kTriggerAdd, this,
                                                        FALSE, nullptr);
        if (!trigger.check->IsReady()) {
            ShowSaveError(BatchTexts(), CString());
            CMsgBatch::Clear();
            return 0;
        }
    }
    if (d->m_pActiveUnit && d->m_pDC)
        d->m_pActiveUnit->ClearSelection(d->m_pDC);
    // Filling and user name are repeated because the row may have reached this point without
    // SaveRecord.
    AutoFill(0);
    SetUserNameCell();
    COleVariant bookmark;
    bool marked = false;
    int ok = 0;
    try {
        // The record that was current before AddNew is the place to return to if the new one is
        // refused. In an empty set there is none, and marked stays false.
        if (OnRecord(rd->m_pRecordset)) {
            bookmark = rd->m_pRecordset->GetBookmark();
            marked = true;
        }
        rd->m_pRecordset->AddNew();
        // The keys come from the master record as it stands now, never from
        // what the row showed earlier; without them the line is not added.
        if (!RefreshKeyCells())
            ThrowDaoError(daoerr::NoCurrentRecord);
        // A new record has no stored values to fall back on, so every column is written.
        BlockAt(rd->m_rows.Cur().block)->WriteFields(rd->m_pRecordset, MakeRowLayout(), CUnitArray::kEveryColumn);
        // This follows WriteFields, so the current user's name replaces whatever the cell put into
        // that field.
        SetUserNameField(rd->m_pRecordset);
        // Without its link fields the record would not belong to its master, so buffer and trigger
        // are both undone before the reason is shown.
        if (!FillLinkFields()) {
            rd->m_pRecordset->CancelUpdate();
            if (trigger.check)
                trigger.check->Reset(TRUE, TRUE);
            ShowSaveError(BatchTexts(), CMsgBatch::GetDetailsText());
            CMsgBatch::Clear();
            return 0;
        }
        UpdateAddingPassiveRecords(*rd->m_pRecordset, trigger.check.get());
        ok = 1;
    } catch (CDaoException* e) {
        const LONG code = DaoCode(e);
        // AddNew may still be open if the failure came before the update, and it has to be ended
        // before the record set is used again.
        if (rd->m_pRecordset->GetEditMode() != dbEditNone)
            rd->m_pRecordset->CancelUpdate();
        if (trigger.check)
            trigger.check->Reset(TRUE, TRUE);
        if (code == daoerr::RecordDeleted) {
            e->Delete();
            Refresh();
            return 0;
        }
        CMsgBatch::AddDaoError(e);
        e->Delete();
        ShowSaveError(BatchTexts(), CMsgBatch::GetDetailsText());
        CMsgBatch::Clear();
        return 0;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory);
    } catch (CException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsUnknownException);
    }
    // Only a memory or other non-DAO exception leads here, as DAO errors have returned above. The
    // text stays in the batch, and the row keeps its edits.
    if (!ok) {
        if (rd->m_pRecordset->GetEditMode() != dbEditNone)
            rd->m_pRecordset->CancelUpdate();
        if (trigger.check)
            trigger.check->Reset(TRUE, TRUE);
        return 0;
    }
    // After adding a record DAO stands again on the one that was current before AddNew. The
    // bookmark of the last modified record leads to the new one, which the check and the row
    // arithmetic below rely on.
    rd->m_pRecordset->SetBookmark(rd->m_pRecordset->GetLastModifiedBookmark());
    CString message;
    const int accepted = CheckWrittenRow(message);
    // The triggers run only on an accepted row. A refused one is taken back by Reset.
    if (trigger.check && (!accepted || !trigger.check->Execute(TRUE))) {
        if (!accepted) {
            trigger.check->Reset(TRUE, TRUE);
            ShowSaveError(BatchTexts() + CMsgBatch::GetDetailsText(), message);
        } else {
            ShowSaveError(BatchTexts("触发错误。"), CString());
        }
        CMsgBatch::Clear();
        if (marked)
            ReturnToBookmark(*rd->m_pRecordset, bookmark);
        return 0;
    }
    trigger.check.reset();
    if (added)
        *added = 1;
    // The new record is the last one; the append row follows it.
    ++rd->m_nRowCount;
    // With 10 records and 1 append row the count was 11 and is now 12, so the new record has
    // number 12 - 1 - 1 = 10, counted from 0.
    rd->m_nCurRecord = rd->m_nRowCount - rd->m_nAppendRows - 1;
    // If the record falls below the window, the window slides just far enough: record 10 with 10
    // visible rows and top 0 gives top 1.
    if (rd->m_nCurRecord - rd->m_nTopRecord >= rd->m_nVisibleRows)
        rd->m_nTopRecord = rd->m_nCurRecord - rd->m_nVisibleRows + 1;
    {
        CUpdateGuard update(this);
        try {
            const COleVariant added = rd->m_pRecordset->GetBookmark();
            // LoadRows is given the set standing on the top record, here a move of 1 - 10 = -9.
            // Afterwards the bookmark brings it back to the new record, which is the current row.
            rd->m_pRecordset->Move(rd->m_nTopRecord - rd->m_nCurRecord);
            LoadRows(rd->m_nTopRecord, 1);
            rd->m_pRecordset->SetBookmark(added);
        } catch (CDaoException* e) {
            // The record is stored at this point, so a failed reload is only noted and the result
            // stays 1.
            CMsgBatch::AddDaoError(e);
            e->Delete();
        }
        ActivateLoadedCell(rd->m_nCurRecord - rd->m_nTopRecord, rd->m_nCurCol, 1);
    }
    UpdateRecordScrollBar();
    ClearPendingEdits();
    // This follows UpdateRecordScrollBar, so that a bar disabled for index order is the last word.
    EnterIndexOrderAfterWrite();
    RecordAdded();
    return 1;
}

// ---- deleting ----------------------------------------------------------------------

int CRegularForm::DeleteRecord()
{
    // A deletion that is not allowed counts as done, with result 1; 0 means that it was refused or
    // failed.
    if (!CanDeleteCurrent())
        return 1;
    // BeforeDeleteRecord can stop the deletion before any trigger object or transaction exists.
    if (!BeforeDeleteRecord())
        return 0;
    TriggerHolder trigger;
    if (CZarnDoc* doc = TriggerDocument()) {
        trigger.check = std::make_unique<CTriggerCheck>(GetTriggerTableName(), doc, rd->m_pRecordset, kTriggerDelete,
                                                        this, FALSE, nullptr);
        if (!trigger.check->IsReady())
            return 0;
    }
    int result = 0;
    try {
        // DAO stays on the deleted record until the set is moved, so the MovePrev or MoveNext
        // further down is needed before a record is read again.
        rd->m_pRecordset->Delete();
        result = AfterDelete();
    } catch (CDaoException* e) {
        const LONG code = DaoCode(e);
        // The record is already gone, which is what was wanted, so the form goes on as after a
        // deletion of its own.
        if (code == daoerr::NoCurrentRecord) {
            result = 1;
        } else if (code == daoerr::OdbcFailed) {
            CMsgBatch::AddStringId(kIdsDeleteFailed);
            CMsgBatch::AddDetail(LoadStringById(kIdsDeleteFailedDetail));
        } else {
            CMsgBatch::AddDaoError(e);
        }
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    // The trigger runs before the form moves on: when it fails the rollback
    // brings the record back and the row stays.
    if (result && trigger.check)
        result = trigger.check->Execute(TRUE);
    if (!result) {
        if (trigger.check)
            trigger.check->Reset(TRUE, TRUE);
        trigger.check.reset();
        try {
            // The set may still stand on the record whose deletion was undone, so it is queried
            // and counted anew.
            rd->m_pRecordset->Requery();
            CountRecords(1, 1, 1);
        } catch (CException* e) {
            e->Delete();
        }
        return 0;
    }
    trigger.check.reset();
    // Taken before the count is lowered: 5 records and 1 append row give 6 - 1 - 1 = 4, the number
    // of the last record.
    const int last = rd->m_nRowCount - rd->m_nAppendRows - 1;
    try {
        // Deleting the last record makes the one before it current, so the number drops, and the
        // window's top with it if it would lie below. Otherwise the next record moves up into the
        // same number, and m_nCurRecord stays.
        if (rd->m_nCurRecord == last && rd->m_nCurRecord > 0) {
            rd->m_pRecordset->MovePrev();
            --rd->m_nCurRecord;
            if (rd->m_nTopRecord > rd->m_nCurRecord)
                rd->m_nTopRecord = rd->m_nCurRecord;
        } else {
            rd->m_pRecordset->MoveNext();
        }
    } catch (CDaoException* e) {
        e->Delete();
    }
    --rd->m_nRowCount;
    ClearPendingEdits();
    {
        CCaretGuard caret(GetViewWnd());
        CUpdateGuard update(this);
        try {
            // With the last record gone there is no bookmark to take. MoveFirst raises an
            // exception on an empty set, which is expected and swallowed, and LoadRows still
            // builds the rows to show.
            if (!HasRecords()) {
                try {
                    rd->m_pRecordset->MoveFirst();
                } catch (CException* e) {
                    e->Delete();
                }
                LoadRows(rd->m_nTopRecord, 1);
            } else {
                const COleVariant bookmark = rd->m_pRecordset->GetBookmark();
                // As after adding, the set goes to the window's top for loading and then back to
                // the current record.
                rd->m_pRecordset->Move(rd->m_nTopRecord - rd->m_nCurRecord);
                LoadRows(rd->m_nTopRecord, 1);
                rd->m_pRecordset->SetBookmark(bookmark);
            }
        } catch (CDaoException* e) {
            CMsgBatch::AddDaoError(e);
            e->Delete();
        }
        // The active unit is placed even if the reload failed, on the row that now holds the
        // current number.
        ActivateLoadedCell(rd->m_nCurRecord - rd->m_nTopRecord, rd->m_nCurCol, 1);
    }
    UpdateRecordScrollBar();
    return 1;
}
