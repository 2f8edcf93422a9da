// Deleting a run of records one by one from the record set's current
// record, each through a trigger object of its own when the table has
// deletion triggers: the bulk deletions of a form and dialog 311 share it.
#pragma once

#include "platform/core/String.h"
#include "platform/core/Types.h"

#include <functional>

class CDaoException;
class CDaoRecordset;
class CZarnDoc;
class ITriggerForm;

struct RecordDeletion {
    CDaoRecordset* recordset = nullptr;
    int count = 0; // records to delete at most
    CString table;
    CZarnDoc* doc = nullptr;
    ITriggerForm* form = nullptr;
    BOOL triggers = FALSE;
    // After each deleted record, with the number deleted so far.
    std::function<void(int)> progress;
    // A DAO error that stopped the run (not "no current record", which ends it as done).
    std::function<void(CDaoException*)> daoError;
};

// The number of records deleted; *ok is FALSE when the run stopped on a failure.
int DeleteRecordRun(const RecordDeletion& run, BOOL* ok);

// A DAO error that stopped a deletion into the message batch: a record that
// related records still need as "删除记录不成功。" with the reason as its detail.
void ReportDeletionError(CDaoException* e);
// "数据表“table”中共有n个记录被删除。"
CString DeletedRecordsText(const CString& table, int deleted);
