/*
 * Carries out the deletion or update of a conditional event by turning each unit's table and typed
 * text into DAO statements. Delete and Change are the ways in: both settle the rights first, then
 * give RunUnits a callback that handles one unit at a time. A unit runs as a single action
 * statement or, when triggers are on and its table has one for that action, record by record over
 * a dynaset. A callback's result decides the wording of the closing summary, while its stop flag
 * ends the action at once without one. DAO failures arrive as exceptions, which the unit's own
 * method turns into batch messages.
 */
#include "forms/EventConditionRun.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/ProjectDatabase.h"
#include "db/SqlTextScan.h"
#include "db/UserInfo.h"
#include "project/TriggerCheck.h"
#include "project/ZarnDoc.h"
#include "forms/DataViewDetails.h"
#include "forms/DataViewSql.h"
#include "forms/RecordDeletion.h"
#include "forms/SqlLiterals.h"
#include "platform/core/Exception.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoInfos.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/ExternalSources.h"
#include "platform/ui/WaitCursor.h"

#include <charconv>
#include <climits>
#include <functional>
#include <memory>

namespace {

constexpr UINT kRunIdsNoMemory = 235;
constexpr UINT kRunIdsUnknown = 154;
constexpr UINT kRunIdsEmptyCondition = 404;    // "条件单元为空，事件不能执行。"
constexpr UINT kRunIdsTriggerFailed = 440;     // "“触发”失败。"
constexpr UINT kRunIdsTriggerPrepare = 491;    // "\"触发准备\"失败。"
constexpr UINT kRunIdsNoTable = 714; // "存在没有指定数据表的条件单元。"
const char kRunSeparator[] = "---------------------";

CString RunText(const char* utf8) { return CString::FromUtf8(utf8); }

CString RunDecimal(long n)
{
    CString text;
    text.Format("%ld", n);
    return text;
}

CString RunQuoted(const char* before, const CString& name, const char* after)
{
    return RunText(before) + name + RunText(after);
}

// "删除成功。数据表“t”中共有3个记录被删除。" and its 更新 twin.
CString TableSummary(BOOL deleting, BOOL ok, const CString& table, long count)
{
    const char* head = deleting ? (ok ? "删除成功。数据表“" : "删除失败。数据表“")
                                : (ok ? "更新成功。数据表“" : "更新失败。数据表“");
    return RunText(head) + table + RunText("”中共有") + RunDecimal(count)
        + RunText(deleting ? "个记录被删除。" : "个记录被更新。");
}

// Memory and any other exception, each said in the batch.
void AddOtherFailure(CException* e)
{
    // Takes over the exception: it is deleted here, so a handler must not touch it after this
    // call. Handlers for CDaoException have to stand before the one that calls this, or DAO errors
    // would lose their own text.
    CMsgBatch::AddStringId(dynamic_cast<CMemoryException*>(e) ? kRunIdsNoMemory : kRunIdsUnknown);
    e->Delete();
}

// A record that cannot be told apart from the others is not changed blindly.
CString NoComparableField(const CString& table)
{
    return RunQuoted("数据表“", table, "”没有可以比较的字段，不能逐个记录更新。");
}

CString SameRecordsText(const CString& table)
{
    return RunQuoted("数据表“", table, "”中有完全相同的记录，不能逐个记录更新。");
}

// RecordMatch leaves out the fields refused here, so a table with nothing but such fields gives an
// empty match and cannot be changed record by record.
BOOL IsComparableDaoType(short type) { return type != dbMemo && type != dbLongBinary; }

// The shortest text that reads back as the same double.
CString ExactNumberText(double value)
{
    // The longest shortest-form double has 24 characters, so 32 are enough. to_chars writes no
    // terminating zero, which is why the length is passed on.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return CString(buffer, int(end - buffer));
}

// "name = value" that meets the stored value itself: a single-precision
// value printed with its nine digits would miss what is stored, so it is
// compared as single precision, and a double with every digit it needs.
CString EqualsTerm(const CString& name, const COleVariant& value)
{
    // In SQL a comparison with NULL is not true even for NULL itself, so an "=" term would miss
    // the record.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY)
        return name + " IS NULL";
    // A stored single 0.1 widens to the double 0.10000000149011612. The term becomes CSng([f]) =
    // 0.10000000149011612, and both sides are then the same number.
    if (value.vt == VT_R4)
        return "CSng(" + name + ") = " + ExactNumberText(double(value.fltVal));
    if (value.vt == VT_R8)
        return name + " = " + ExactNumberText(value.dblVal);
    return name + " = " + VariantToText(value, nullptr, nullptr, 1);
}

// The fields that find a record again: its primary key, else every field.
void ReadMatchFields(CDaoDatabase& db, const CString& table, const CStringArray& fields, CStringArray& match)
{
    // A failure to read the key is not an error for the caller: match stays empty and the fallback
    // below fills it.
    try {
        match.Copy(CDataViewDetails::ReadPrimaryKeyFields(db, table));
    } catch (CDaoException* e) {
        e->Delete(); // a linked table without its definition: every field
    }
    if (match.GetSize() == 0)
        match.Copy(fields);
}

} // namespace

// The document and the database are kept by reference, so both must outlive this object; the event
// name is copied.
CEventConditionRun::CEventConditionRun(CZarnDoc& doc, CProjectDatabase& database, const CString& eventName,
                                       BOOL triggers)
    : m_doc(doc), m_database(database), m_strEventName(eventName), m_bTriggers(triggers)
{
}

BOOL CEventConditionRun::RightAllows(WORD right, BOOL deleting)
{
    // A right not listed here refuses both actions.
    switch (right) {
    case CUserInfo::RIGHT_READ_WRITE:
    case CUserInfo::RIGHT_CHANGE_DELETE: return TRUE;
    case CUserInfo::RIGHT_DELETE_ONLY:
    case CUserInfo::RIGHT_ADD_DELETE: return deleting;
    case CUserInfo::RIGHT_CHANGE_ONLY:
    case CUserInfo::RIGHT_ADD_CHANGE: return !deleting;
    default: return FALSE;
    }
}

CString CEventConditionRun::DeleteCondition(const CString& text)
{
    CString condition = text;
    condition.TrimLeft();
    // "  n > 5" becomes " WHERE n > 5", while "Where n > 5" is kept as typed. Blank text stays
    // empty instead of becoming a bare WHERE, and Delete relies on that to refuse it.
    if (!condition.IsEmpty() && !StartsWithWhere(condition))
        condition = " WHERE " + condition;
    return condition;
}

void CEventConditionRun::SplitUpdateText(const CString& text, CString* setPart, CString* wherePart)
{
    // The keyword is looked for in an upper-case copy so that any letter case is found, but the
    // cuts are made in the original, which keeps the case of quoted values. This needs both texts
    // to have the same length.
    CString upper = text;
    upper.MakeUpper();
    int at = -1;
    if (!FindTopLevelKeyword(upper, "WHERE", &at) || at < 0) {
        *setPart = text;
        wherePart->Empty();
        return;
    }
    *setPart = text.Left(at);
    // For "SET a = 1 WHERE b = 2" with the keyword found at 10, the set part is "SET a = 1" and
    // the where part " WHERE b = 2".
    setPart->TrimRight();
    *wherePart = " " + text.Mid(at);
}

CString CEventConditionRun::RecordMatch(CDaoRecordset& records, const CStringArray& fields)
{
    // Reads the record the set stands on, so the caller must have placed it on one. A record with
    // the double 2.5 in len and NULL in unit gives "[len] = 2.5 AND [unit] IS NULL".
    CString match;
    for (int f = 0; f < fields.GetSize(); ++f) {
        CDaoFieldInfo info;
        records.GetFieldInfo(fields[f].GetString(), info);
        if (!IsComparableDaoType(info.m_nType))
            continue;
        const CString name = BracketName(fields[f]);
        // One unusable name empties the whole match: leaving out just its term would let the match
        // meet more records than the one meant.
        if (name.IsEmpty())
            return CString();
        if (!match.IsEmpty())
            match += " AND ";
        match += EqualsTerm(name, records.GetFieldValue(fields[f].GetString()));
    }
    return match;
}

// The event first, then every table the units name: nothing is written
// unless the person may write all of them.
BOOL CEventConditionRun::CheckRights(const std::vector<EventCondition>& conditions, BOOL deleting)
{
    const int event = m_doc.GetEvents().Find(m_strEventName);
    const WORD eventRight = event < 0 ? WORD(CUserInfo::RIGHT_READ_WRITE)
                                      : m_doc.GetObjectRight(m_strEventName, m_doc.GetEvents().m_kinds[event], 0);
    if (!RightAllows(eventRight, deleting)) {
        CMsgBatch::AddText(RunQuoted("你无权执行事件“", m_strEventName, "”。"));
        return FALSE;
    }
    // Units without a table are passed over, as RunUnits writes nothing for them. The first
    // refused table ends the check, so only that one is named.
    for (const EventCondition& c : conditions) {
        const int table = c.table.IsEmpty() ? -1 : m_doc.GetTables().Find(c.table);
        if (c.table.IsEmpty())
            continue;
        const WORD right = table < 0 ? WORD(CUserInfo::RIGHT_READ_WRITE)
                                     : m_doc.GetObjectRight(c.table, m_doc.GetTables().m_kinds[table], 0);
        if (!RightAllows(right, deleting)) {
            CMsgBatch::AddText(RunQuoted(deleting ? "你无权删除数据表“" : "你无权更改数据表“", c.table, "”中的记录。"));
            return FALSE;
        }
    }
    return TRUE;
}

// The result is TRUE whenever the call returns; with dbFailOnError a failing statement throws
// instead, so callers must catch CDaoException. The affected count belongs to the last Execute on
// this database object and has to be read before another one runs.
BOOL CEventConditionRun::ExecuteStatement(const CString& sql, LONG* affected)
{
    CDaoDatabase& dao = m_database.GetDaoDatabase();
    dao.Execute(sql.GetString(), dbFailOnError);
    *affected = dao.GetRecordsAffected();
    return TRUE;
}

// ---- deleting ---------------------------------------------------------------------------

BOOL CEventConditionRun::Delete(const std::vector<EventCondition>& conditions)
{
    if (!CheckRights(conditions, TRUE))
        return FALSE;
    // An empty condition would select every record: the whole action is
    // refused before anything is deleted.
    for (const EventCondition& c : conditions)
        if (!c.table.IsEmpty() && DeleteCondition(c.text).IsEmpty()) {
            CMsgBatch::AddStringId(kRunIdsEmptyCondition);
            return FALSE;
        }
    // The callback never sets stop, so a table that fails does not keep the later units from being
    // tried.
    return RunUnits(conditions, TRUE, [this](const EventCondition& c, BOOL*) { return DeleteFromTable(c); });
}

// Each unit with a table in turn; a unit without one is said and passed
// over. The summary closes the batch unless a unit stopped the action.
BOOL CEventConditionRun::RunUnits(const std::vector<EventCondition>& conditions, BOOL deleting,
                                  const std::function<BOOL(const EventCondition&, BOOL* stop)>& run)
{
    BOOL ok = TRUE;
    for (const EventCondition& c : conditions) {
        if (c.table.IsEmpty()) {
            // A missing table is reported but leaves ok as it is, so the action can still end as
            // successful.
            CMsgBatch::AddStringId(kRunIdsNoTable);
            continue;
        }
        CWaitCursor wait;
        BOOL stop = FALSE;
        // One failed unit keeps ok FALSE for the rest of the run, whatever the later units return.
        if (!run(c, &stop))
            ok = FALSE;
        if (stop)
            return FALSE;
    }
    if (deleting)
        CMsgBatch::AddText(RunText(ok ? "删除成功。" : "删除失败或者部分删除失败。"));
    else
        CMsgBatch::AddText(RunText(ok ? "更新成功。" : "更新失败或者部分更新失败。"));
    return ok;
}

BOOL CEventConditionRun::DeleteFromTable(const EventCondition& condition)
{
    const CString where = DeleteCondition(condition.text);
    // Both must hold: the form uses triggers and this table has one for deletion. Otherwise one
    // statement deletes all selected records together.
    if (m_bTriggers && m_doc.HasTriggerFor(condition.table, kTriggerDelete))
        return DeleteThroughTriggers(condition, where);
    // Stays FALSE until the statement has returned, so each exception path below reports failure
    // without setting it.
    BOOL ok = FALSE;
    try {
        LONG affected = 0;
        ok = ExecuteStatement("DELETE * FROM " + BracketName(condition.table) + " " + where, &affected);
        CMsgBatch::AddDetail(TableSummary(TRUE, TRUE, condition.table, affected));
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        CMsgBatch::AddDetail(RunText("删除条件为：") + jet::MaskConnectPassword(condition.text));
    } catch (CException* e) {
        AddOtherFailure(e);
    }
    CMsgBatch::AddDetail(kRunSeparator);
    return ok;
}

BOOL CEventConditionRun::DeleteThroughTriggers(const EventCondition& condition, const CString& where)
{
    const CString select = "SELECT * FROM " + BracketName(condition.table) + " " + where;
    std::unique_ptr<CDaoRecordset> records(m_database.OpenRecordset(dbOpenDynaset, select.GetString(), 0, nullptr, nullptr));
    // Without a record set there is nothing to count, so the condition is shown in place of a
    // table summary.
    if (!records) {
        CMsgBatch::AddDetail(RunText("删除条件为：") + jet::MaskConnectPassword(condition.text));
        CMsgBatch::AddDetail(kRunSeparator);
        return FALSE;
    }
    RecordDeletion run;
    run.recordset = records.get();
    run.count = INT_MAX;
    run.table = condition.table;
    run.doc = &m_doc;
    run.triggers = TRUE;
    // Called for a DAO error during the run, so the condition is shown beside the error as in
    // DeleteFromTable. It captures by reference and is valid only while this method runs.
    run.daoError = [&](CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        CMsgBatch::AddDetail(RunText("删除条件为：") + jet::MaskConnectPassword(condition.text));
    };
    BOOL ok = TRUE;
    long deleted = 0;
    try {
        // Failure can come back through ok as well as by exception; the returned count is used in
        // the summary in either case.
        deleted = DeleteRecordRun(run, &ok);
        records->Close();
    } catch (CException* e) {
        AddOtherFailure(e);
        ok = FALSE;
    }
    CMsgBatch::AddDetail(TableSummary(TRUE, ok, condition.table, deleted));
    CMsgBatch::AddDetail(kRunSeparator);
    return ok;
}

// ---- changing ---------------------------------------------------------------------------

BOOL CEventConditionRun::Change(const std::vector<EventCondition>& conditions)
{
    if (!CheckRights(conditions, FALSE))
        return FALSE;
    // Unlike Delete, an empty text is noticed only when its unit is reached: the units before it
    // have already run, and stop keeps the later ones from running.
    return RunUnits(conditions, FALSE, [this](const EventCondition& c, BOOL* stop) {
        CString text = c.text;
        text.TrimLeft();
        if (text.IsEmpty()) {
            CMsgBatch::AddStringId(kRunIdsEmptyCondition);
            *stop = TRUE;
            return FALSE;
        }
        return ChangeTable(c, text, stop);
    });
}

BOOL CEventConditionRun::ChangeTable(const EventCondition& condition, const CString& text, BOOL* stop)
{
    if (m_bTriggers && m_doc.HasTriggerFor(condition.table, kTriggerChange))
        return ChangeThroughTriggers(condition, text, stop);
    // The typed text brings its own SET, so "SET a = 1 WHERE b = 2" for table t gives "UPDATE [t]
    // SET a = 1 WHERE b = 2". Stop is left alone on this path, so a failure here lets the next
    // unit run.
    const CString sql = "UPDATE " + BracketName(condition.table) + " " + text;
    BOOL ok = FALSE;
    try {
        LONG affected = 0;
        ok = ExecuteStatement(sql, &affected);
        CMsgBatch::AddDetail(TableSummary(FALSE, TRUE, condition.table, affected));
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        CMsgBatch::AddDetail(RunText("更新语句为：\r\n") + jet::MaskConnectPassword(sql));
    } catch (CException* e) {
        AddOtherFailure(e);
    }
    CMsgBatch::AddDetail(kRunSeparator);
    return ok;
}

// One UPDATE per selected record, each finding that record by its primary
// key (by all its comparable fields in a table without one), so the
// triggers see every record they change. What is counted is what the
// statements changed.
BOOL CEventConditionRun::ChangeThroughTriggers(const EventCondition& condition, const CString& text, BOOL* stop)
{
    const CStringArray* names = m_doc.GetTableFields(condition.table);
    CStringArray fields;
    // Starts at 1: the first entry of the list is not used as a field.
    for (int f = 1; names && f < names->GetSize(); ++f)
        fields.Add(names->GetAt(f));
    CString setPart, wherePart;
    SplitUpdateText(text, &setPart, &wherePart);
    *stop = TRUE;
    // Stop is already TRUE at this point, so each return before the loop is prepared ends the
    // whole action, with no closing summary from RunUnits.
    if (fields.GetSize() == 0) {
        CMsgBatch::AddText(NoComparableField(condition.table));
        return FALSE;
    }
    const CString select = "SELECT * FROM " + BracketName(condition.table) + " " + wherePart;
    std::unique_ptr<CDaoRecordset> records(m_database.OpenRecordset(dbOpenDynaset, select.GetString(), 0, nullptr, nullptr));
    if (!records)
        return FALSE;
    const CString head = "UPDATE " + BracketName(condition.table) + " " + setPart + " "
        + (wherePart.IsEmpty() ? CString("WHERE (") : wherePart + " AND (");
    BOOL ok = TRUE;
    long changed = 0;
    // Declared outside the try so that the handler can show the statement that failed; it is still
    // empty if the failure came before the first one was built.
    CString sql;
    std::unique_ptr<CTriggerCheck> check;
    try {
        // An empty selection also returns while stop is TRUE, so the units after this one are not
        // run.
        if (records->IsEOF()) {
            records->Close();
            return FALSE;
        }
        *stop = FALSE;
        CStringArray matchFields;
        // Read once for all records, since the key does not depend on the record; only the values
        // in the match change from one to the next.
        ReadMatchFields(m_database.GetDaoDatabase(), condition.table, fields, matchFields);
        records->MoveFirst();
        while (!records->IsEOF()) {
            const CString match = RecordMatch(*records, matchFields);
            if (match.IsEmpty()) {
                CMsgBatch::AddText(NoComparableField(condition.table));
                ok = FALSE;
                break;
            }
            // Each record gets its own check, prepared before its UPDATE while the record set
            // still stands on the unchanged record. From here on, a check still held when the loop
            // ends is undone after it.
            check = std::make_unique<CTriggerCheck>(0);
            if (!check->PrepareChecked(condition.table, &m_doc, records.get(), kTriggerChange, nullptr, FALSE, nullptr,
                                       nullptr)) {
                // Dropped at once, so the undo after the loop does not run on a check that was
                // never prepared.
                check.reset();
                CMsgBatch::AddStringId(kRunIdsTriggerPrepare);
                ok = FALSE;
                break;
            }
            sql = head + match + ")";
            LONG affected = 0;
            ExecuteStatement(sql, &affected);
            if (affected == 0) {
                // Gone, or no longer selected since the records were read: nothing changed.
                check->Reset(TRUE, TRUE);
                // Already undone, so the pointer is cleared and the loop goes on; the record is
                // not counted and does not make the unit fail.
                check.reset();
                records->MoveNext();
                continue;
            }
            if (affected > 1) {
                // The statement met the record's twins too: the check rolls them back below.
                CMsgBatch::AddText(SameRecordsText(condition.table));
                // The check is kept on purpose here: leaving the loop with it set is what brings
                // about the undo below.
                ok = FALSE;
                break;
            }
            // The check reads the record's new values.
            records->SetBookmark(records->GetBookmark());
            const BOOL executed = check->Execute(TRUE);
            // Cleared whatever the result, so that the undo after the loop is left for checks that
            // did not get as far as returning from Execute.
            check.reset();
            if (!executed) {
                CMsgBatch::AddStringId(kRunIdsTriggerFailed);
                ok = FALSE;
                break;
            }
            // Counted only after the trigger has accepted the change, so the summary leaves out a
            // record that was undone.
            ++changed;
            records->MoveNext();
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        CMsgBatch::AddDetail(RunText("更新语句为：\r\n") + jet::MaskConnectPassword(sql));
        ok = FALSE;
    } catch (CException* e) {
        AddOtherFailure(e);
        ok = FALSE;
    }
    // A check left by a failure undoes its record.
    if (check)
        check->Reset(TRUE, TRUE);
    // The outcome is settled by now, so a failure to close is swallowed and changes neither ok nor
    // the count. The set may also have been left unusable by the error handled above.
    try {
        records->Close();
    } catch (CException* e) {
        e->Delete();
    }
    // Reached after a failure too: the count then tells how many records went through before the
    // loop ended.
    CMsgBatch::AddDetail(TableSummary(FALSE, ok, condition.table, changed));
    CMsgBatch::AddDetail(kRunSeparator);
    return ok;
}
