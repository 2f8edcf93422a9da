/*
 * Deletes records one after another from the current one, with an optional trigger check around
 * each, and words results and errors for messages. DeleteRecordRun stops at the first failure and
 * still returns how many deletions stood, so its count and its ok flag must be read together.
 */
#include "forms/RecordDeletion.h"

#include "calc/MsgBatch.h"
#include "doc/TriggerCheck.h"
#include "platform/core/StringTable.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"

#include <memory>

namespace {

constexpr UINT kIdsRecordsDeleted = 624;
constexpr UINT kIdsDeleteFailed = 718;
constexpr UINT kIdsDeleteFailedDetail = 717;

} // namespace

void ReportDeletionError(CDaoException* e)
{
    // Without error details the code is 0, which leads to the general DAO message.
    const LONG code = e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0;
    if (code == daoerr::OdbcFailed) {
        CMsgBatch::AddStringId(kIdsDeleteFailed);
        CMsgBatch::AddDetail(LoadStringById(kIdsDeleteFailedDetail));
    } else {
        CMsgBatch::AddDaoError(e);
    }
}

CString DeletedRecordsText(const CString& table, int deleted)
{
    CString report = LoadStringById(kIdsRecordsDeleted);
    report.Replace("$", table.GetString());
    report.Replace("%", FormatString("%d", deleted).GetString());
    return report;
}

int DeleteRecordRun(const RecordDeletion& run, BOOL* ok)
{
    int deleted = 0;
    BOOL success = TRUE;
    std::unique_ptr<CTriggerCheck> check;
    try {
        // Reaching the end early is no failure: a count of 5 with 3 records left returns 3 and
        // success.
        while (deleted < run.count && !run.recordset->IsEOF()) {
            if (run.triggers) {
                // The check is prepared while the record is still current and executed after its
                // deletion.
                check = std::make_unique<CTriggerCheck>(0);
                if (!check->PrepareChecked(run.table, run.doc, run.recordset, kTriggerDelete, run.form, FALSE,
                                           nullptr, nullptr)) {
                    check.reset();
                    success = FALSE;
                    break;
                }
            }
            run.recordset->Delete();
            if (check) {
                const BOOL executed = check->Execute(TRUE);
                // Released before the result is tested, so the cleanup after the loop finds a
                // check only when an exception cut the step short.
                check.reset();
                if (!executed) {
                    // The rollback brought the record back.
                    success = FALSE;
                    break;
                }
            }
            // Counted once the deletion stands: a trigger that failed, or
            // threw, rolled its record back.
            ++deleted;
            if (run.progress)
                run.progress(deleted);
            // The deleted record stays current in DAO until the set moves on. An exception here no
            // longer affects the count.
            run.recordset->MoveNext();
        }
    } catch (CDaoException* e) {
        const LONG code = e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0;
        // Having no current record just ends the run; other DAO errors mark it failed and go to
        // the callback, which must use the exception before it is deleted below.
        if (code != daoerr::NoCurrentRecord) {
            success = FALSE;
            if (run.daoError)
                run.daoError(e);
        }
        e->Delete();
    } catch (CException* e) {
        e->Delete();
        success = FALSE;
    }
    // A trigger object left by a failure undoes its record.
    if (check) {
        check->Reset(TRUE, TRUE);
        check.reset();
    }
    if (ok)
        *ok = success;
    return deleted;
}
