// Writes over many records: deleting all records or a run of them, and
// reopening the record set.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/ProjectDatabase.h"
#include "db/RecordsetBookmark.h"
#include "project/Trigger.h"
#include "project/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/DlgDeleteProgress.h"
#include "forms/RecordDeletion.h"
#include "forms/UpdateGuard.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <memory>
#include <vector>

namespace {

// Reopens the form's record set and deletes all or a run of its records, then brings the row
// counters and the loaded rows back in line with what is left. DeleteAllRecords moves to the first
// record and hands over to DeleteRecordsFromCurrent, which deletes directly or through a progress
// dialog depending on the number of rows. Database errors are caught here and mostly collected in
// CMsgBatch rather than passed to the caller.
constexpr UINT kIdsNoMemory = 235;
// From this many rows on a bulk deletion runs in dialog 311.
constexpr int kDialogRows = 100;

// Gives 0 when there is no exception or no error info, which matches no real DAO error.
LONG DaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

// An empty record set is at BOF and EOF at once, so both must be false before a bookmark can be
// read.
bool OnRecord(CDaoRecordset* rs) { return rs && !rs->IsBOF() && !rs->IsEOF(); }

} // namespace

// ---- refresh -----------------------------------------------------------------------

int CRegularForm::Refresh(int announce)
{
    if (!rd->m_pRecordset)
        return 1;
    if (announce)
        MessageBoxTextAndRepaint(CString::FromUtf8("将进行刷新。").GetString(), MB_OK);
    // Pending edits are dropped before the record set is run again, since they belong to a record
    // position that is about to be lost.
    ResetRecordState(0);
    CancelRecordEdit(1);
    try {
        // A table-type record set cannot be requeried, so it is closed and opened again on its
        // table with the same options.
        if (rd->m_pRecordset->CanRestart()) {
            rd->m_pRecordset->Requery();
        } else {
            CDaoDatabase* db = &rd->m_pProjectDb->GetDaoDatabase();
            rd->m_pRecordset->Close();
            CDaoTableDef def(db);
            def.Open(rd->m_strSourceTable.GetString());
            rd->m_pRecordset->Open(&def, dbOpenTable, rd->m_nOpenOptions);
        }
        CountRecords(1, 1, 1);
    } catch (CDaoException* e) {
        // No current record only means that the set is empty, which is a normal outcome of a
        // refresh and not reported.
        if (DaoCode(e) != daoerr::NoCurrentRecord)
            CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory);
    }
    return 1;
}

// ---- bulk deletion -------------------------------------------------------------------

int CRegularForm::DeleteAllRecords()
{
    if (!rd->m_pRecordset || !CanDeleteRecords())
        return 1;
    try {
        rd->m_pRecordset->MoveFirst();
    } catch (CDaoException* e) {
        // A failed move, as on an empty set, is ignored; the deletion works out its own count.
        e->Delete();
    }
    return DeleteRecordsFromCurrent(-2);
}

// count -2: every record from the first (DeleteAllRecords); -1: to the end.
int CRegularForm::DeleteRecordsFromCurrent(int count)
{
    if (!rd->m_pRecordset || !CanDeleteRecords() || (count != -2 && !CanDeleteCurrent()))
        return 1;
    // The count has to be complete first, because the length of the run is derived from
    // m_nRowCount, less the append rows that are no records yet.
    FinishCount();
    const int records = rd->m_nRowCount - rd->m_nAppendRows;
    if (count == -1)
        count = records - rd->m_nCurRecord;
    const CString table = GetTriggerTableName();
    CZarnDoc* doc = TriggerDocument();
    CUpdateGuard update(this);
    COleVariant bookmark;
    const bool marked = OnRecord(rd->m_pRecordset);
    if (marked)
        bookmark = rd->m_pRecordset->GetBookmark();
    const BOOL triggers = IsTriggerField(table, doc, kTriggerDelete);
    int deleted = 0;
    BOOL ok = TRUE;
    // Deleting all asks the row count alone; a run asks its length too.
    const bool all = count == -2;
    if (all)
        count = records;
    // With 120 rows, one of them an append row, and current record 20, a run to the end has 119 -
    // 20 = 99 records and goes without the dialog. Deleting all 119 uses it, because there the 120
    // rows decide.
    if (rd->m_nRowCount < kDialogRows || (!all && count < kDialogRows)) {
        RecordDeletion run;
        run.recordset = rd->m_pRecordset;
        run.count = count;
        run.table = table;
        run.doc = doc;
        run.form = this;
        run.triggers = triggers;
        run.daoError = ReportDeletionError;
        deleted = DeleteRecordRun(run, &ok);
    } else {
        CDlgDeleteProgress dialog(rd->m_pRecordset, count, table, doc, this, triggers, GetFormWnd());
        dialog.DoModal();
        deleted = dialog.GetDeletedCount();
        ok = dialog.Succeeded();
    }
    // Uses the number really deleted, so the count stays right when a run ends early.
    rd->m_nRowCount -= deleted;
    CMsgBatch::AddText(DeletedRecordsText(table, deleted));
    if (deleted == 0) {
        // Nothing was deleted, so the rows on screen still hold and only the record position has
        // to be restored.
        if (marked) {
            ReturnToBookmark(*rd->m_pRecordset, bookmark);
        }
        return ok;
    }
    ClearPendingEdits();
    rd->m_nCurRecord = 0;
    rd->m_nTopRecord = 0;
    rd->m_rows.Cur().row = 0;
    {
        CCaretGuard caret(GetViewWnd());
        try {
            if (!HasRecords()) {
                try {
                    // On an empty set this move may throw. The inner catch drops the exception so
                    // that LoadRows still runs and rebuilds the area.
                    rd->m_pRecordset->MoveFirst();
                } catch (CException* e) {
                    e->Delete();
                }
                LoadRows(0, 1);
            } else {
                rd->m_pRecordset->MoveFirst();
                LoadRows(0, 1);
                // LoadRows may leave the record set elsewhere; this puts it back on the first
                // record, to agree with m_nCurRecord being 0.
                rd->m_pRecordset->MoveFirst();
            }
        } catch (CDaoException* e) {
            CMsgBatch::AddDaoError(e);
            e->Delete();
        }
        ActivateLoadedCell(0, rd->m_nCurCol, 1);
    }
    UpdateRecordScrollBar();
    return ok;
}

// ---- DAO errors ----------------------------------------------------------------------

CString CRegularForm::DaoErrorText(CDaoException* e, int show)
{
    const CString text = GetDaoExceptionText(e, FALSE, TRUE);
    if (show) {
        MessageBoxTextAndRepaint(text.GetString(), MB_OK | MB_ICONEXCLAMATION);
        InvalidateLogical(GetRecordAreaBounds());
    }
    return text;
}
