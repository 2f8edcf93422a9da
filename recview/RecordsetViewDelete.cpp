// Deleting records from the list: the current one, all, or a run from the
// current one on. A table's delete triggers see every record deleted; a long
// run shows its progress in dialog 311.
#include "recview/RecordsetView_p.h"

#include "analysis/DlgDelRec.h"
#include "calc/MsgBatch.h"
#include "project/Trigger.h"
#include "project/TriggerCheck.h"
#include "forms/DlgDeleteProgress.h"
#include "forms/RecordDeletion.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WaitCursor.h"
#include "res/ResourceIds.h"

namespace {

// Runs this long and longer show their progress, once the list has as many rows.
constexpr int kProgressRows = 100;
constexpr UINT IDS_DELETE_FAILED = 718;  // "删除记录不成功。"

bool Confirmed(int scope) { return AfxMessageBox(CDlgDelRec::QuestionOf(scope), MB_YESNO) == IDYES; }

} // namespace

void CRecordsetView::MapDeleteCommands()
{
    MapCommand(Cmd::kDeleteRecord, &CRecordsetView::OnDeleteRecord);
    MapCommand(Cmd::kDeleteAllRecords, &CRecordsetView::OnDeleteAllRecords);
    MapCommand(Cmd::kDeleteRecords, &CRecordsetView::OnDeleteRecords);
    MapUpdateUI(Cmd::kDeleteRecord, &CRecordsetView::OnUpdateDeleteRecord);
    MapUpdateUI(Cmd::kDeleteAllRecords, &CRecordsetView::OnUpdateDeleteRecords);
    MapUpdateUI(Cmd::kDeleteRecords, &CRecordsetView::OnUpdateDeleteRecords);
}

// The right to delete is the user's right on the table, not only to edit it.
void CRecordsetView::OnUpdateDeleteRecord(CCmdUI* pCmdUI) { pCmdUI->Enable(CanDeleteRecords() && !IsOnNewRow()); }

void CRecordsetView::OnUpdateDeleteRecords(CCmdUI* pCmdUI) { pCmdUI->Enable(CanDeleteRecords() && HasRecords()); }

void CRecordsetView::OnDeleteRecord()
{
    if (!CanDeleteRecords() || IsOnNewRow() || !Confirmed(CDlgDelRec::kCurrent))
        return;
    CWaitCursor wait;
    CMsgBatch batch;
    DeleteCurrentRecord();
}

void CRecordsetView::OnDeleteAllRecords()
{
    if (!CanDeleteRecords() || !HasRecords() || !Confirmed(CDlgDelRec::kAll))
        return;
    CWaitCursor wait;
    CMsgBatch batch;
    DeleteAllRecords();
}

void CRecordsetView::OnDeleteRecords()
{
    if (!CanDeleteRecords() || !HasRecords())
        return;
    CDlgDelRec dialog(!IsOnNewRow(), this);
    if (dialog.DoModal() != IDOK || !Confirmed(dialog.m_nScope))
        return;
    CWaitCursor wait;
    CMsgBatch batch;
    switch (dialog.m_nScope) {
    case CDlgDelRec::kAll: DeleteAllRecords(); break;
    case CDlgDelRec::kCurrent: DeleteCurrentRecord(); break;
    case CDlgDelRec::kToEnd: DeleteFromCurrent(-1); break;
    default: DeleteFromCurrent(int(dialog.m_nCount)); break;
    }
}

BOOL CRecordsetView::DeleteCurrentRecord()
{
    if (!CanDeleteRecords() || IsOnNewRow())
        return TRUE;
    CMsgBatch batch;
    HideDropButtons();
    m_cellUnit->CloseEditUnit(m_nCurCol);
    if (!MoveToCurrentRow())
        return FALSE;
    CTriggerCheck check(1);
    if (!m_bExternalSql
        && !check.PrepareChecked(m_strBaseTable, GetOwnerDoc(), m_pRecordset.get(), kTriggerDelete, nullptr, FALSE,
                                 nullptr, nullptr))
        return FALSE;
    BOOL deleted = FALSE;
    try {
        m_pRecordset->Delete();
        deleted = TRUE;
    } catch (CDaoException* e) {
        if (e->m_pErrorInfo && e->m_pErrorInfo->m_lErrorCode == daoerr::NoCurrentRecord)
            deleted = TRUE;
        else
            ReportDeletionError(e);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    if (!deleted) {
        check.Reset(TRUE, TRUE);
        return FALSE;
    }
    // A trigger that fails rolls the deletion back: the record is there again.
    if (!check.Execute(TRUE)) {
        if (CMsgBatch::IsEmpty())
            CMsgBatch::AddStringId(kTriggerFailedText);
        RereadRecords();
        return FALSE;
    }
    const int row = m_nCurRow;
    --m_nRecordCount;
    try {
        // The next record takes the deleted one's row; after the last one
        // the previous record becomes current.
        m_pRecordset->MoveNext();
        if (m_pRecordset->IsEOF()) {
            if (row > 0) {
                m_pRecordset->MovePrev();
                --m_nCurRow;
                if (row == m_nTopRow) {
                    --m_nTopRow;
                    m_varFirst = m_pRecordset->GetBookmark();
                }
            } else {
                m_varFirst = COleVariant();
            }
        } else if (row == m_nTopRow) {
            m_varFirst = m_pRecordset->GetBookmark();
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    }
    ClearRowEdits();
    UpdateScrollSizes();
    ShowCellPosition();
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

BOOL CRecordsetView::DeleteAllRecords()
{
    if (!CanDeleteRecords())
        return TRUE;
    CMsgBatch batch;
    HideDropButtons();
    m_cellUnit->CloseEditUnit(m_nCurCol);
    // Every record goes, not only those counted so far.
    FinishCount();
    const int records = m_nRecordCount - m_nNewRows;
    BOOL ok = TRUE;
    int deleted = 0;
    try {
        if (records > 0) {
            m_pRecordset->MoveFirst();
            deleted = DeleteRun(records, m_nRecordCount >= kProgressRows, ok);
        }
    } catch (CDaoException* e) {
        ReportDeletionError(e);
        e->Delete();
        ok = FALSE;
    }
    ShowAfterDeletion(deleted, ok);
    return ok;
}

BOOL CRecordsetView::DeleteFromCurrent(int count)
{
    if (!CanDeleteRecords() || IsOnNewRow())
        return TRUE;
    CMsgBatch batch;
    HideDropButtons();
    m_cellUnit->CloseEditUnit(m_nCurCol);
    // The rows left afterwards are counted from every record there is.
    FinishCount();
    if (count < 0)
        count = m_nRecordCount - m_nNewRows - m_nCurRow;
    if (!MoveToCurrentRow())
        return FALSE;
    BOOL ok = TRUE;
    const int deleted = DeleteRun(count, count > kProgressRows && m_nRecordCount >= kProgressRows, ok);
    ShowAfterDeletion(deleted, ok);
    return ok;
}

int CRecordsetView::DeleteRun(int count, BOOL withProgress, BOOL& ok)
{
    CZarnDoc* doc = GetOwnerDoc();
    // A run that stops without saying why still says that it stopped.
    struct StopReported {
        const BOOL& ok;
        const int texts = CMsgBatch::GetTexts().GetSize();
        ~StopReported()
        {
            if (!ok && CMsgBatch::GetTexts().GetSize() == texts)
                CMsgBatch::AddStringId(IDS_DELETE_FAILED);
        }
    } stop{ok};
    const BOOL triggers = !m_bExternalSql && IsTriggerField(m_strBaseTable, doc, kTriggerDelete);
    if (withProgress) {
        CDlgDeleteProgress dialog(m_pRecordset.get(), count, m_strBaseTable, doc, nullptr, triggers, this);
        dialog.DoModal();
        ok = dialog.Succeeded();
        return dialog.GetDeletedCount();
    }
    RecordDeletion run;
    run.recordset = m_pRecordset.get();
    run.count = count;
    run.table = m_strBaseTable;
    run.doc = doc;
    run.triggers = triggers;
    run.daoError = ReportDeletionError;
    return DeleteRecordRun(run, &ok);
}

void CRecordsetView::ShowAfterDeletion(int deleted, BOOL ok)
{
    CMsgBatch::AddText(DeletedRecordsText(m_strBaseTable, deleted));
    // A failed record may have been rolled back into the set: read it again.
    if (!ok) {
        RereadRecords();
        return;
    }
    if (deleted <= 0)
        return;
    m_nRecordCount -= deleted;
    HideCellMark();
    m_nTopRow = m_nCurRow = 0;
    m_varFirst = COleVariant();
    try {
        if (HasRecords()) {
            m_pRecordset->MoveFirst();
            m_varFirst = m_pRecordset->GetBookmark();
        }
    } catch (CDaoException* e) {
        e->Delete();
    }
    ClearRowEdits();
    UpdateScrollSizes();
    ShowCellMark();
    ShowCellPosition();
    if (GetSafeHwnd())
        Invalidate();
}
