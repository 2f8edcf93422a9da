// Writes over many records: deleting all records or a run of them, reopening
// the record set, and importing the records of another table or query in
// one transaction that commits every imported record or none.
#include "forms/RegularForm.h"

#include "calc/MsgBatch.h"
#include "db/ProgressHolder.h"
#include "db/ProjectDatabase.h"
#include "doc/Trigger.h"
#include "doc/TriggerCheck.h"
#include "doc/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/DlgDeleteProgress.h"
#include "forms/RecordDeletion.h"
#include "forms/UpdateGuard.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/dao/DaoWorkspace.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WinApp.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr UINT kIdsUnknownException = 154;
constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsNothingToImport = 608;
constexpr UINT kIdsRecordsDeleted = 624;
constexpr UINT kIdsDeleteFailed = 718;
constexpr UINT kIdsDeleteFailedDetail = 717;
// From this many rows on a bulk deletion runs in dialog 311.
constexpr int kDialogRows = 100;

LONG DaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

bool OnRecord(CDaoRecordset* rs) { return rs && !rs->IsBOF() && !rs->IsEOF(); }

CDaoWorkspace* WorkspaceOf(CDaoDatabase& db) { return db.m_pWorkspace ? db.m_pWorkspace : CDaoWorkspace::GetDefault(); }

// Between two markers of the text; FALSE when either is missing.
BOOL Between(const CString& text, const char* open, const char* close, CString& inner)
{
    const int start = text.Find(open);
    if (start < 0)
        return FALSE;
    const int from = start + int(strlen(open));
    const int end = text.Find(close, from);
    if (end < 0)
        return FALSE;
    inner = text.Mid(from, end - from);
    return TRUE;
}

} // namespace

// ---- refresh -----------------------------------------------------------------------

int CRegularForm::Refresh(int announce)
{
    if (!m_pRecordset)
        return 1;
    if (announce)
        MessageBoxTextAndRepaint(CString::FromUtf8("将进行刷新。").GetString(), MB_OK);
    ResetRecordState(0);
    CancelRecordEdit(1);
    try {
        if (m_pRecordset->CanRestart()) {
            m_pRecordset->Requery();
        } else {
            CDaoDatabase* db = &m_pProjectDb->GetDaoDatabase();
            m_pRecordset->Close();
            CDaoTableDef def(db);
            def.Open(m_strSourceTable.GetString());
            m_pRecordset->Open(&def, dbOpenTable, m_nOpenOptions);
        }
        CountRecords(1, 1, 1);
    } catch (CDaoException* e) {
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

namespace {

// The batch's texts for a DAO error that stopped a deletion.
void ReportDeletionError(CDaoException* e)
{
    if (DaoCode(e) == daoerr::OdbcFailed) {
        CMsgBatch::AddStringId(kIdsDeleteFailed);
        CMsgBatch::AddDetail(LoadStringById(kIdsDeleteFailedDetail));
    } else {
        CMsgBatch::AddDaoError(e);
    }
}

} // namespace

int CRegularForm::DeleteAllRecords()
{
    if (!m_pRecordset || !CanDeleteRecords())
        return 1;
    try {
        m_pRecordset->MoveFirst();
    } catch (CDaoException* e) {
        e->Delete();
    }
    return DeleteRecordsFromCurrent(-2);
}

// count -2: every record from the first (DeleteAllRecords); -1: to the end.
int CRegularForm::DeleteRecordsFromCurrent(int count)
{
    if (!m_pRecordset || !CanDeleteRecords() || (count != -2 && !CanDeleteCurrent()))
        return 1;
    const int records = m_nRowCount - m_nAppendRows;
    if (count == -1)
        count = records - m_nCurRecord;
    const CString table = GetTriggerTableName();
    CZarnDoc* doc = TriggerDocument();
    CUpdateGuard update(this);
    COleVariant bookmark;
    const bool marked = OnRecord(m_pRecordset);
    if (marked)
        bookmark = m_pRecordset->GetBookmark();
    const BOOL triggers = IsTriggerField(table, doc, kTriggerDelete);
    int deleted = 0;
    BOOL ok = TRUE;
    // Deleting all asks the row count alone; a run asks its length too.
    const bool all = count == -2;
    if (all)
        count = records;
    if (m_nRowCount < kDialogRows || (!all && count < kDialogRows)) {
        RecordDeletion run;
        run.recordset = m_pRecordset;
        run.count = count;
        run.table = table;
        run.doc = doc;
        run.form = this;
        run.triggers = triggers;
        run.daoError = ReportDeletionError;
        deleted = DeleteRecordRun(run, &ok);
    } else {
        CDlgDeleteProgress dialog(m_pRecordset, count, table, doc, this, triggers, GetFormWnd());
        dialog.DoModal();
        deleted = dialog.GetDeletedCount();
        ok = dialog.Succeeded();
    }
    m_nRowCount -= deleted;
    CString report = LoadStringById(kIdsRecordsDeleted);
    report.Replace("$", table.GetString());
    report.Replace("%", FormatString("%d", deleted).GetString());
    CMsgBatch::AddText(report);
    if (deleted == 0) {
        if (marked) {
            try {
                m_pRecordset->SetBookmark(bookmark);
            } catch (CException* e) {
                e->Delete();
            }
        }
        return ok;
    }
    ClearPendingEdits();
    m_nCurRecord = 0;
    m_nTopRecord = 0;
    m_cur.row = 0;
    {
        CCaretGuard caret(GetViewWnd());
        try {
            if (!HasRecords()) {
                try {
                    m_pRecordset->MoveFirst();
                } catch (CException* e) {
                    e->Delete();
                }
                LoadRows(0, 1);
            } else {
                m_pRecordset->MoveFirst();
                LoadRows(0, 1);
                m_pRecordset->MoveFirst();
            }
        } catch (CDaoException* e) {
            CMsgBatch::AddDaoError(e);
            e->Delete();
        }
        ActivateLoadedCell(0, m_nCurCol, 1);
    }
    UpdateRecordScrollBar();
    return ok;
}

// ---- import ------------------------------------------------------------------------

void CRegularForm::SetImportSql(const CString& source, const CStringArray* names)
{
    if (source.IsEmpty())
        return;
    CString sql;
    if (!Between(source, "<SQL>", "</SQL>", sql))
        return;
    m_strImportSql = sql;
    CString list;
    if (Between(source, "<MT>", "</MT>", list)) {
        for (int at = 0; at <= list.GetLength();) {
            int comma = list.Find(',', at);
            if (comma < 0)
                comma = list.GetLength();
            m_aImportNames.Add(list.Mid(at, comma - at));
            at = comma + 1;
        }
    }
    if (names)
        m_aImportNames.Append(*names);
}

int CRegularForm::ImportRecords(CDaoRecordset* destination, const CString& sourceSql)
{
    CWaitCursor wait;
    if (!destination || !m_pProjectDb)
        return 0;
    std::unique_ptr<CDaoRecordset> source(
        m_pProjectDb->OpenRecordset(dbOpenDynaset, sourceSql.GetString(), dbReadOnly, nullptr, nullptr));
    // A source that cannot be opened imported nothing: its reason is in the batch.
    if (!source)
        return 0;
    if (source->IsBOF() && source->IsEOF()) {
        CMsgBatch::AddStringId(kIdsNothingToImport);
        return 0;
    }
    CDaoDatabase& db = m_pProjectDb->GetDaoDatabase();
    const CString table = GetTriggerTableName();
    CZarnDoc* doc = TriggerDocument();
    if (!db.CanTransact())
        return 0;
    std::vector<int> requiredDates;
    std::vector<std::pair<int, int>> pairs; // source field, destination field
    int result = 1;
    CProgressHolder progress;
    std::unique_ptr<CTriggerCheck> check;
    bool begun = false;
    try {
        for (int i = 0; i < destination->GetFieldCount(); ++i) {
            CDaoFieldInfo info;
            destination->GetFieldInfo(i, info, AFX_DAO_SECONDARY_INFO);
            if (info.m_nType == dbDate && info.m_bRequired)
                requiredDates.push_back(i);
        }
        for (int s = 0; s < source->GetFieldCount(); ++s) {
            CDaoFieldInfo from;
            source->GetFieldInfo(s, from, AFX_DAO_PRIMARY_INFO);
            for (int d = 0; d < destination->GetFieldCount(); ++d) {
                CDaoFieldInfo to;
                destination->GetFieldInfo(d, to, AFX_DAO_SECONDARY_INFO);
                const CString base = to.m_strSourceField.IsEmpty() ? to.m_strName : to.m_strSourceField;
                const bool autoNumber = to.m_nType == dbLong && (to.m_lAttributes & dbAutoIncrField);
                if (base == from.m_strName && !autoNumber)
                    pairs.emplace_back(s, d);
            }
        }
        WorkspaceOf(db)->BeginTrans();
        begun = true;
        source->MoveFirst();
        source->MoveLast();
        const LONG total = source->GetRecordCount();
        source->MoveFirst();
        if (total > 1)
            progress.Start(CString::FromUtf8("导入中..."), CString(), int(total), AfxGetMainWnd());
        int step = 0;
        while (!source->IsEOF()) {
            check.reset();
            if (doc) {
                check = std::make_unique<CTriggerCheck>(1);
                if (!check->PrepareChecked(table, doc, destination, kTriggerAdd, this, FALSE, nullptr,
                                           &m_aImportNames)) {
                    check.reset();
                    break;
                }
            }
            destination->AddNew();
            for (const auto& [s, d] : pairs)
                destination->SetFieldValue(d, source->GetFieldValue(s));
            SetUserNameField(destination);
            if (destination == m_pRecordset && !FillLinkFields()) {
                result = 0;
                break;
            }
            for (int field : requiredDates) {
                const COleVariant value = destination->GetFieldValue(field);
                if (value.vt == VT_NULL || value.vt == VT_EMPTY)
                    destination->SetFieldValue(field, COleVariant(COleDateTime::GetCurrentTime()));
            }
            try {
                destination->Update();
            } catch (CDaoException* e) {
                const LONG code = DaoCode(e);
                if ((code != daoerr::ChildNeedsParent && code != daoerr::OdbcFailed) || !check
                    || !check->AutoAddPassiveRecords())
                    throw;
                e->Delete();
                destination->Update();
            }
            destination->SetBookmark(destination->GetLastModifiedBookmark());
            if (check && !check->Execute(TRUE)) {
                result = 0;
                break;
            }
            progress.SetPos(++step);
            source->MoveNext();
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        result = 0;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory);
        result = 0;
    } catch (CException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsUnknownException);
        result = 0;
    }
    try {
        if (!result && destination->GetEditMode() != dbEditNone)
            destination->CancelUpdate();
        if (check && !check->IsDone())
            check->Reset(TRUE, TRUE);
        check.reset();
        if (begun) {
            if (result)
                WorkspaceOf(db)->CommitTrans();
            else
                WorkspaceOf(db)->Rollback();
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        try {
            WorkspaceOf(db)->Rollback();
        } catch (CException* again) {
            again->Delete();
        }
        result = 0;
    }
    return result;
}
