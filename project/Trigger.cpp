// The first-kind trigger object: selecting the triggers of the operation,
// capturing what the write destroys, the transaction, protected fields and
// the split of a change that moves the record to another passive record.
#include "project/Trigger.h"

#include "calc/CaseFormula.h"
#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/DefinitionRows.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/TriggerCheck.h"
#include "project/TriggerForm.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoWorkspace.h"

const char* const kTriggerAdd = "\xCC\xED\xBC\xD3";    // 添加
const char* const kTriggerChange = "\xB8\xFC\xB8\xC4"; // 更改
const char* const kTriggerDelete = "\xC9\xBE\xB3\xFD"; // 删除

namespace {

constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsTriggerFailed = 440;
constexpr UINT kIdsProtectedField = 531;
constexpr UINT kIdsProtectedDetail = 530;
constexpr int kFieldNameMode = 1;

// Counts constructed objects that are not yet destroyed. The object that finds 1 here is the
// outermost one, so parts and nested triggers see a higher number and leave the transaction alone.
int g_liveTriggers = 0;
int g_alarmHolds = 0;
CStringArray g_alarms;

// Gives 0 when the exception carries no error details, so a comparison with a particular code
// fails and the error is treated as an unexpected one.
LONG DaoCode(const CDaoException* e) { return e && e->m_pErrorInfo ? e->m_pErrorInfo->m_lErrorCode : 0; }

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

bool IsNull(const COleVariant& v) { return v.vt == VT_EMPTY || v.vt == VT_NULL; }

// Equal as the protected-field and key tests need: nulls alike, texts by bytes.
bool SameValue(const COleVariant& a, const COleVariant& b)
{
    // An empty variant and a database Null count as the same value, so Null to Null is no change
    // while Null to 7 is one.
    if (IsNull(a) || IsNull(b))
        return IsNull(a) == IsNull(b);
    // A text equals only another text: "5" and the number 5 differ here and never reach
    // CompareVariants.
    if (a.vt == VT_BSTR || b.vt == VT_BSTR)
        return a.vt == b.vt && a.bstrVal == b.bstrVal;
    if (a.vt == b.vt)
        return a == b;
    // Left for differing non-text types, such as a long 5 against a double 5.0, where only the
    // value should count.
    return CompareVariants(a, b) == 0;
}

CString ReplacePercent(UINT id, const CString& value)
{
    CString text = LoadStringById(id);
    text.Replace("%", value.GetString());
    return text;
}

} // namespace

// ---- life ------------------------------------------------------------------------

CTrigger::CTrigger() { ++g_liveTriggers; }

// By the time this body runs the derived part is gone, so the Reset call reaches CTrigger::Reset
// even though Reset is virtual. The rollback must come before the record set is deleted, because
// it reads and restores that record set's bookmark.
CTrigger::~CTrigger()
{
    // Left behind without an execution: whatever it began is undone.
    if (!m_bExecuted && m_bInTransaction && !m_bTransactionEnded)
        Reset(TRUE, TRUE);
    // Does nothing when Reset has already removed the parts. They count as live objects too, so
    // they have to go before this object's own count is taken off below.
    DeleteParts(TRUE);
    if (--g_liveTriggers == 0 && g_alarmHolds == 0)
        g_alarms.RemoveAll();
    if (m_bOwnsRecordset)
        delete m_pRecordset;
    // Only a successful Execute sets m_bDone. The kept selection holds row offsets into the first
    // trigger list, as m_selected does, but is a separate array because Execute and Reset may
    // already have emptied m_selected.
    if (m_bDone && m_pForm) {
        CStringArray passive;
        for (int i = 0; i < m_selectedKept.GetSize(); ++i)
            passive.Add(m_pDoc->GetFirstTriggers()[int(m_selectedKept[i]) + FirstTriggerRow::PassiveTable]);
        m_pForm->TriggersWrote(m_strOperation, passive, m_bActiveUpdated);
    }
    // OpenSnapshot's record sets belong to this object. The array stores untyped pointers, so the
    // cast is what makes the destructor run.
    for (int i = 0; i < m_checkRecordsets.GetSize(); ++i)
        delete static_cast<CDaoRecordset*>(m_checkRecordsets[i]);
}

int CTrigger::GetLiveCount() { return g_liveTriggers; }

const CStringArray& CTrigger::GetAlarms() { return g_alarms; }

CStringArray& CTrigger::AlarmList() { return g_alarms; }

BOOL CTrigger::AlarmsHeld() { return g_alarmHolds > 0; }

CTrigger::AlarmHold::AlarmHold() { ++g_alarmHolds; }

CTrigger::AlarmHold::~AlarmHold()
{
    // With nested holds only the last one to go decides: an inner hold's Commit has no effect on
    // the alarms, which wait for the outer hold.
    if (--g_alarmHolds > 0)
        return;
    if (m_bCommitted)
        for (int i = 0; i < g_alarms.GetSize(); ++i)
            CMsgBatch::AddText(g_alarms[i]);
    g_alarms.RemoveAll();
}

void CTrigger::SetStatementValues(const CStringArray* pairs)
{
    // The pairs lie flat as name, value, name, value, and ActiveFieldSqlText searches them when
    // there is no record set. A null argument just empties the list.
    m_statementValues.RemoveAll();
    if (pairs)
        m_statementValues.Copy(*pairs);
}

BOOL CTrigger::IsOutermost() const { return g_liveTriggers == 1; }

IProjectDatabase* CTrigger::Database() const { return m_pDoc ? m_pDoc->GetDatabase() : nullptr; }

const CString& CTrigger::FirstDef(int selected, int column) const
{
    // m_selected holds the offset of a row's first cell, not the row number, so adding the column
    // gives the cell directly. The result refers into the document's own array and is valid only
    // while that array stays unchanged.
    return m_pDoc->GetFirstTriggers()[int(m_selected[selected]) + column];
}

// ---- the transaction -------------------------------------------------------------

BOOL CTrigger::BeginOwnTransaction()
{
    // TRUE means that nothing stands in the way, not that a transaction was begun here. A nested
    // object relies on the outermost one, and a second call by the same object changes nothing.
    if (!IsOutermost() || m_bInTransaction)
        return TRUE;
    IProjectDatabase* db = Database();
    if (!db || db->IsClosed() || !db->GetDaoDatabase().CanTransact())
        return FALSE;
    CDaoDatabase& dao = db->GetDaoDatabase();
    (dao.m_pWorkspace ? dao.m_pWorkspace : CDaoWorkspace::GetDefault())->BeginTrans();
    // Set only after BeginTrans has returned. If that throws, the flag stays FALSE and the
    // destructor does not roll back a transaction that never started.
    m_bInTransaction = TRUE;
    m_bTransactionEnded = FALSE;
    return TRUE;
}

BOOL CTrigger::EndOwnTransaction(BOOL success)
{
    // An object that began nothing, or has already ended its transaction, succeeds without
    // touching the database. This lets nested objects and parts run Execute(TRUE) without
    // committing the outer work early.
    if (!m_bInTransaction || m_bTransactionEnded)
        return TRUE;
    // The return value tells whether ending worked, not whether the triggers did, so a requested
    // rollback gives TRUE and Execute keeps its own FALSE result.
    if (!success) {
        RollbackKeepingPosition();
        return TRUE;
    }
    m_bTransactionEnded = TRUE;
    CDaoDatabase& dao = Database()->GetDaoDatabase();
    CDaoWorkspace* ws = dao.m_pWorkspace ? dao.m_pWorkspace : CDaoWorkspace::GetDefault();
    try {
        ws->CommitTrans();
        return TRUE;
    } catch (CDaoException* e) {
        // A commit that finds no open transaction adds no message, but the call still ends in
        // FALSE like any other failed commit.
        if (DaoCode(e) != daoerr::NoTransaction)
            CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    // A commit that failed leaves nothing half-written.
    m_bTransactionEnded = FALSE;
    // The ended flag was cleared just above because RollbackKeepingPosition returns at once while
    // it is set.
    RollbackKeepingPosition();
    return FALSE;
}

// Rolls back and goes to the record it stood on again, which shows what it
// holds after the rollback.
void CTrigger::RollbackKeepingPosition()
{
    if (!m_bInTransaction || m_bTransactionEnded)
        return;
    // Set before the work starts, so a later Reset or the destructor cannot roll back a second
    // time, even if the rollback itself raised an error.
    m_bTransactionEnded = TRUE;
    COleVariant bookmark;
    bool marked = false;
    try {
        // The bookmark has to be taken before the rollback, and only when the record set stands on
        // a record with no edit pending. If reading it fails, the rollback still runs and only the
        // return to the record is dropped.
        if (m_pRecordset && m_pRecordset->IsOpen() && m_pRecordset->GetEditMode() == dbEditNone
            && !m_pRecordset->IsBOF() && !m_pRecordset->IsEOF()) {
            bookmark = m_pRecordset->GetBookmark();
            marked = true;
        }
    } catch (CException* e) {
        e->Delete();
    }
    CDaoDatabase& dao = Database()->GetDaoDatabase();
    try {
        (dao.m_pWorkspace ? dao.m_pWorkspace : CDaoWorkspace::GetDefault())->Rollback();
    } catch (CException* e) {
        e->Delete();
    }
    if (!marked)
        return;
    try {
        m_pRecordset->SetBookmark(bookmark);
    } catch (CException* e) {
        e->Delete();
    }
}

// ---- preparing -------------------------------------------------------------------

void CTrigger::SelectFirstKind()
{
    // Walks the flat definition list one row at a time and ignores an incomplete row at the end.
    // If rows 0 and 2 match and a row has w cells, m_selected becomes 0 and 2w while m_numbers
    // becomes 0 and 2; FormulaOf needs the row number, FirstDef the offset.
    const CStringArray& defs = m_pDoc->GetFirstTriggers();
    const int w = FirstTriggerRow::Width;
    for (int at = 0, number = 0; at + w <= defs.GetSize(); at += w, ++number) {
        if (defs[at + FirstTriggerRow::ActiveTable] == m_strTable && defs[at + FirstTriggerRow::Type] == m_strOperation) {
            m_selected.Add(UINT(at));
            m_numbers.Add(UINT(number));
        }
    }
}

void CTrigger::CaptureProtectedFields()
{
    const CStringArray& groups = m_pDoc->GetProtectedFields();
    const CUIntArray& counts = m_pDoc->GetProtectedCounts();
    // Each group is a table name followed by as many field names as its count says. With counts 2
    // and 1 and the list T, a, b, U, c, the first group starts at 0 and the second at 0 + 1 + 2 =
    // 3.
    int at = 0;
    for (int g = 0; g < counts.GetSize() && at < groups.GetSize(); ++g) {
        const bool mine = groups[at] == m_strTable;
        for (UINT f = 0; f < counts[g] && at + 1 + int(f) < groups.GetSize(); ++f)
            if (mine)
                m_protectedFields.Add(groups[at + 1 + int(f)]);
        at += 1 + int(counts[g]);
    }
    // The index moves on only after a value was read, since removing a name shifts the next one
    // into its place. Names and values thus stay parallel, which ProtectedFieldsUnchanged depends
    // on. A field missing from the record set is dropped from the check; other errors go to
    // Prepare.
    for (int i = 0; i < m_protectedFields.GetSize();) {
        try {
            m_protectedValues.push_back(m_pRecordset->GetFieldValue(m_protectedFields[i].GetString()));
            ++i;
        } catch (CDaoException* e) {
            if (DaoCode(e) != daoerr::ItemNotFound)
                throw;
            e->Delete();
            m_protectedFields.RemoveAt(i);
        }
    }
}

BOOL CTrigger::ReadOldValues()
{
    // One slot for each selected trigger, so the index matches m_selected. Slots that are not read
    // below stay empty, as they all do for an added record, which has no old values.
    m_oldValues.assign(size_t(m_selected.GetSize()), COleVariant());
    if (m_strOperation == kTriggerAdd)
        return TRUE;
    const CString equalsNew = G("等于新值");
    for (int i = 0; i < m_selected.GetSize(); ++i) {
        // A change trigger whose result is to equal the new value has no use for the old one, so
        // it is not read. For the rest a value that cannot be had fails the preparation, because
        // lenient is FALSE.
        if (!(m_strOperation == kTriggerChange && FirstDef(i, FirstTriggerRow::Result) == equalsNew))
            if (!ActiveValue(i, m_oldValues[size_t(i)], FALSE))
                return FALSE;
        // The condition is built from the record's own fields, so it must be kept now: after the
        // deletion there is nothing left to read it from.
        if (m_strOperation == kTriggerDelete)
            m_passiveWheres.Add(RelationCondition(FirstDef(i, FirstTriggerRow::PassiveTable), m_strTable));
    }
    return TRUE;
}

BOOL CTrigger::Prepare(const CString& table, CZarnDoc* doc, CDaoRecordset* recordset, const CString& operation,
                       ITriggerForm* form, BOOL ownsRecordset, const char* source)
{
    m_strTable = table;
    m_pDoc = doc;
    m_pRecordset = recordset;
    m_strOperation = operation;
    m_pForm = form;
    m_bOwnsRecordset = ownsRecordset;
    m_strSource = source ? CString(source) : CString();
    m_bCancelled = FALSE;
    BOOL result = TRUE;
    if (!doc) {
        m_bReady = FALSE;
        return FALSE;
    }
    try {
        if (!table.IsEmpty() && (doc->GetFirstTriggers().GetSize() > 0 || doc->GetProtectedFields().GetSize() > 0)) {
            SelectFirstKind();
            // Only the outermost object guards protected fields, so a change made while another
            // trigger object is alive is not checked against them.
            if (operation == kTriggerChange && IsOutermost() && m_pRecordset)
                CaptureProtectedFields();
            if (m_selected.GetSize() > 0 || m_protectedFields.GetSize() > 0)
                result = ReadOldValues();
            if (result && !BeginOwnTransaction())
                result = FALSE;
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        result = FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        m_selected.RemoveAll();
        CMsgBatch::AddStringId(kIdsNoMemory);
        result = FALSE;
    }
    m_bReady = result;
    const BOOL hasTriggers = !table.IsEmpty()
        && (doc->HasTriggerFor(table, kTriggerAdd) || doc->HasTriggerFor(table, kTriggerChange)
            || doc->HasTriggerFor(table, kTriggerDelete));
    if (m_bReady && hasTriggers) {
        try {
            // Returns at once when the block above already began the transaction. It matters when
            // that block was skipped because the document has neither first-kind triggers nor
            // protected fields, yet HasTriggerFor still finds a trigger for the table.
            m_bReady = BeginOwnTransaction();
        } catch (CDaoException* e) {
            CMsgBatch::AddDaoError(e);
            e->Delete();
            m_bReady = FALSE;
        }
    }
    // The keys and both parts must be taken while the record still holds its old values. The class
    // name in front of CaptureKeyValues bypasses any override. The parts are prepared for deleting
    // and adding, so they do not make parts of their own.
    if (m_bReady && hasTriggers && operation == kTriggerChange && m_pRecordset)
        m_bReady = CTrigger::CaptureKeyValues() && MakeParts();
    return m_bReady;
}

// Prepares a change in advance as a deletion of the old record plus an addition of the new one.
// Whether the parts are used is settled only in Execute, once the new key values can be compared.
// If one is not ready, the pointers stay set and DeleteParts frees them later.
BOOL CTrigger::MakeParts()
{
    try {
        auto part = [&](const char* operation) {
            auto* half = new CTriggerCheck(1);
            half->SetSubTrigger();
            half->SetIndirect(TRUE);
            half->PrepareChecked(m_strTable, m_pDoc, m_pRecordset, operation, m_pForm, FALSE, nullptr, nullptr);
            return half;
        };
        m_pDeletePart = part(kTriggerDelete);
        if (!m_pDeletePart->IsReady())
            return FALSE;
        m_pAddPart = part(kTriggerAdd);
        return m_pAddPart->IsReady();
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}

// ---- keys of a change ------------------------------------------------------------

BOOL CTrigger::CaptureKeyValues()
{
    // Stores all triggers' key values in one row, with m_keyStart giving each trigger's first
    // index. If the first trigger has two keys and the second one, there are three values and the
    // starts are 0 and 2.
    m_keyValues.clear();
    m_keyStart.RemoveAll();
    for (int i = 0; i < m_selected.GetSize(); ++i) {
        m_keyStart.Add(UINT(m_keyValues.size()));
        const CStringArray* keys =
            m_pDoc->GetRelationKeyFields(FirstDef(i, FirstTriggerRow::PassiveTable), m_strTable);
        // From index 3 on the relation holds pairs of passive field and active field, so 4, 6, 8
        // are the active ones. HasTriggerKeyChanged must step in the same way, or it would compare
        // values of different fields.
        for (int k = 4; keys && k < keys->GetSize(); k += 2) {
            COleVariant value;
            if (!ReadActiveField((*keys)[k], value)) {
                m_keyValues.clear();
                return FALSE;
            }
            m_keyValues.push_back(value);
        }
    }
    return TRUE;
}

BOOL CTrigger::HasTriggerKeyChanged(int selected)
{
    if (selected >= m_keyStart.GetSize() || FirstDef(selected, FirstTriggerRow::PassiveTable).IsEmpty())
        return FALSE;
    const CStringArray* keys =
        m_pDoc->GetRelationKeyFields(FirstDef(selected, FirstTriggerRow::PassiveTable), m_strTable);
    size_t at = m_keyStart[selected];
    for (int k = 4; keys && k < keys->GetSize() && at < m_keyValues.size(); k += 2, ++at) {
        COleVariant now;
        if (ReadActiveField((*keys)[k], now) && !SameValue(now, m_keyValues[at]))
            return TRUE;
    }
    return FALSE;
}

// Asks the first-kind test by its full name, so an override of HasTriggerKeyChanged is not
// consulted here. Execute calls HasKeyChanged itself virtually.
BOOL CTrigger::HasKeyChanged()
{
    for (int i = 0; i < m_selected.GetSize(); ++i)
        if (CTrigger::HasTriggerKeyChanged(i))
            return TRUE;
    return FALSE;
}

// ---- executing -------------------------------------------------------------------

BOOL CTrigger::ProtectedFieldsUnchanged()
{
    // Meant for the time after the write: the record set must stand on the changed record, whose
    // fields are compared with the values captured by Prepare. The first difference is reported
    // and ends the check.
    for (int i = 0; i < m_protectedFields.GetSize() && size_t(i) < m_protectedValues.size(); ++i) {
        BOOL same = FALSE;
        try {
            same = SameValue(m_pRecordset->GetFieldValue(m_protectedFields[i].GetString()), m_protectedValues[size_t(i)]);
        } catch (CException* e) {
            e->Delete();
            CMsgBatch::AddStringId(kIdsTriggerFailed);
            return FALSE;
        }
        if (!same) {
            CMsgBatch::AddText(ReplacePercent(kIdsProtectedField, m_protectedFields[i]));
            CMsgBatch::AddDetail(ReplacePercent(kIdsProtectedDetail, m_protectedFields[i]));
            return FALSE;
        }
    }
    return TRUE;
}

void CTrigger::DeleteParts(BOOL cancel)
{
    // Each pointer is cleared after its part is deleted, which makes repeated calls harmless;
    // Reset, Execute and the destructor may all come through here.
    for (CTriggerCheck** part : {&m_pDeletePart, &m_pAddPart}) {
        if (!*part)
            continue;
        (*part)->Reset(cancel, TRUE);
        delete *part;
        *part = nullptr;
    }
}

void CTrigger::DiscardAddPart(BOOL cancel)
{
    if (m_pAddPart) {
        m_pAddPart->Reset(cancel, TRUE);
        delete m_pAddPart;
        m_pAddPart = nullptr;
    }
    // Once cancelled, Execute drops the selection and runs no update, but still succeeds and
    // commits the record's own write.
    if (cancel && m_selected.GetSize() > 0)
        m_bCancelled = TRUE;
}

BOOL CTrigger::RunParts()
{
    // The deletion runs before the addition, and a failure there resets the addition unexecuted.
    // Both parts are freed either way. They were made while this object was alive, so they never
    // began a transaction and the final commit or rollback stays with this object.
    BOOL result = m_pDeletePart->Execute(TRUE);
    delete m_pDeletePart;
    m_pDeletePart = nullptr;
    if (result)
        result = m_pAddPart->Execute(TRUE);
    else
        m_pAddPart->Reset(TRUE, TRUE);
    delete m_pAddPart;
    m_pAddPart = nullptr;
    m_bRanAsParts = TRUE;
    return result;
}

BOOL CTrigger::Execute(BOOL commit)
{
    // A second call repeats the first result and runs no trigger again.
    if (m_bExecuted)
        return m_bDone;
    m_bExecuted = TRUE;
    BOOL result = TRUE;
    if (m_bCancelled) {
        m_selected.RemoveAll();
    } else {
        bool ranParts = false;
        if (m_strOperation == kTriggerChange) {
            if (!ProtectedFieldsUnchanged()) {
                DeleteParts(TRUE);
                result = FALSE;
            } else if (m_pDeletePart && m_pAddPart) {
                // If a key went from 1 to 2, the delete part captured its conditions while the key
                // was still 1, and the add part works with the record as it is now, at 2. They
                // replace the loop below. With the key unchanged, the parts are dropped and the
                // triggers run as a plain change.
                if (HasKeyChanged()) {
                    result = RunParts();
                    ranParts = true;
                } else {
                    DeleteParts(TRUE);
                }
            }
        }
        for (int i = 0; result && !ranParts && i < m_selected.GetSize(); ++i)
            result = RunUpdate(i);
    }
    m_oldValues.clear();
    m_protectedValues.clear();
    // Without commit the transaction stays open, and the destructor will not end it because
    // m_bExecuted is set; the caller has to do so through Reset with endTransaction. A failed
    // result leads to a rollback here.
    if (commit && !EndOwnTransaction(result))
        result = FALSE;
    if (result)
        m_bDone = TRUE;
    return result;
}

int CTrigger::Reset(BOOL cancel, BOOL endTransaction)
{
    DeleteParts(cancel);
    // Has to look at the selection before it is emptied on the next line.
    if (cancel && m_selected.GetSize() > 0)
        m_bCancelled = TRUE;
    m_selected.RemoveAll();
    m_protectedFields.RemoveAll();
    m_oldValues.clear();
    m_protectedValues.clear();
    // The result is 0 only on the path that commits; a rollback, or no transaction of its own to
    // end, gives 1.
    if (!endTransaction || !m_bInTransaction || m_bTransactionEnded)
        return 1;
    if (!cancel) {
        EndOwnTransaction(TRUE);
        return 0;
    }
    RollbackKeepingPosition();
    return 1;
}

// ---- values of the active record -------------------------------------------------

BOOL CTrigger::ReadActiveField(const CString& field, COleVariant& value)
{
    if (m_pRecordset) {
        try {
            m_pRecordset->GetFieldValue(field.GetString(), value);
            return TRUE;
        } catch (CDaoException* e) {
            // Only a field missing from the record set becomes a message and FALSE. Any other
            // database error is thrown on, so callers must expect both.
            if (DaoCode(e) != daoerr::ItemNotFound)
                throw;
            e->Delete();
            CMsgBatch::AddText(G("视图或事件中没有包含其对应数据表的主键标字段") + "\"" + field + "\""
                               + G("，从而导致触发失败。\r\n"));
            return FALSE;
        }
    }
    return FALSE;
}

CString CTrigger::ActiveFieldSqlText(const CString& field)
{
    // An object made for a statement has no record set and searches the name and value pairs
    // instead. Empty text means the field was not named, which differs from the text Null given
    // below for a field that holds nothing.
    if (!m_pRecordset) {
        for (int i = 0; i + 1 < m_statementValues.GetSize(); i += 2)
            if (m_statementValues[i] == field)
                return m_statementValues[i + 1];
        return CString();
    }
    COleVariant value;
    m_pRecordset->GetFieldValue(field.GetString(), value);
    if (IsNull(value))
        return CString("Null");
    return VariantToText(value, nullptr, nullptr, 1);
}

CString CTrigger::RelationCondition(const CString& passive, const CString& active, CString* assignments)
{
    const CStringArray* keys = m_pDoc->GetRelationKeyFields(passive, active);
    // The first pair sits at indexes 3 and 4, so fewer than five entries hold no complete pair.
    if (!keys || keys->GetSize() < 5)
        return CString();
    CString where = " WHERE (";
    // With passive table P, the pair ID and CustID, and an active value of 7, the result is "
    // WHERE ([P].[ID] = 7)" and the assignments read "ID=7".
    for (int k = 3; k + 1 < keys->GetSize(); k += 2) {
        const CString value = ActiveFieldSqlText((*keys)[k + 1]);
        // One missing key value gives up the whole condition, since a shorter one would match more
        // passive records than the one meant.
        if (value.IsEmpty())
            return CString();
        if (k > 3) {
            where += " AND ";
            if (assignments)
                *assignments += ",";
        }
        where += "[" + passive + "].[" + (*keys)[k] + "]" + " = " + value;
        if (assignments)
            *assignments += (*keys)[k] + "=" + value;
    }
    return where + ")";
}

CString CTrigger::RecordCondition(const CString& table)
{
    CStringArray* fields = m_pDoc->GetTableFields(table);
    // Entry 0 is not used as a field, so a list needs at least two entries to give a condition.
    if (!fields || fields->GetSize() < 2 || (!m_pRecordset && m_statementValues.GetSize() == 0))
        return CString();
    CString where;
    for (int i = 1; i < fields->GetSize(); ++i) {
        const CString& field = (*fields)[i];
        CString value;
        if (m_pRecordset) {
            COleVariant v;
            try {
                m_pRecordset->GetFieldValue(field.GetString(), v);
            } catch (CDaoException* e) {
                if (DaoCode(e) != daoerr::ItemNotFound)
                    throw;
                e->Delete();
                continue; // a field the view leaves out narrows nothing
            }
            if (v.vt & VT_ARRAY)
                continue; // long binary values are not compared
            value = IsNull(v) ? CString() : VariantToText(v, nullptr, nullptr, 1);
        } else {
            // A field that the statement does not name comes back empty and is therefore matched
            // by IS NULL, just like one written as Null.
            value = ActiveFieldSqlText(field);
            if (value == "Null" || value == "NULL")
                value.Empty();
        }
        where += where.IsEmpty() ? " WHERE (" : " AND ";
        // Null never equals: an empty field is matched by IS NULL.
        where += "[" + table + "].[" + field + "]" + (value.IsEmpty() ? CString(" IS NULL") : " = " + value);
    }
    // For table T with a = 5 and b empty the text is " WHERE ([T].[a] = 5 AND [T].[b] IS NULL)".
    // If every field was skipped it stays empty and gets no closing bracket.
    return where.IsEmpty() ? where : where + ")";
}

CCaseFormula* CTrigger::FormulaOf(int selected)
{
    // Prefers the formula the document already holds for this row. One made here is kept in
    // m_ownFormulas, so the returned pointer lasts as long as this object and the caller must not
    // delete it.
    const int number = int(m_numbers[selected]);
    if (number < m_pDoc->GetFirstTriggerFormulas().GetSize() && m_pDoc->GetFirstTriggerFormulas()[number])
        return static_cast<CCaseFormula*>(m_pDoc->GetFirstTriggerFormulas()[number]);
    auto formula = std::make_unique<CCaseFormula>(kFieldNameMode);
    if (!formula->SetFormula(FirstDef(selected, FirstTriggerRow::ActiveValue)))
        return nullptr;
    m_ownFormulas.push_back(std::move(formula));
    return m_ownFormulas.back().get();
}

BOOL CTrigger::ActiveValue(int selected, COleVariant& value, BOOL lenient)
{
    value.Clear();
    // For other kinds of field the definition cell is simply the name of a field to read; for this
    // kind it is a formula to evaluate. When no value can be had, lenient decides whether that
    // counts as success with an empty value.
    if (FirstDef(selected, FirstTriggerRow::FieldKind) != G("数值类型字段")) {
        if (!m_pRecordset)
            return lenient;
        m_pRecordset->GetFieldValue(FirstDef(selected, FirstTriggerRow::ActiveValue).GetString(), value);
        return TRUE;
    }
    CCaseFormula* formula = FormulaOf(selected);
    if (!formula || !m_pRecordset)
        return lenient;
    CFormulaValue result;
    try {
        formula->SetRecordset(m_pRecordset);
        formula->Evaluate(&result);
    } catch (CDaoException* e) {
        // The message only adds which trigger was concerned; the error is thrown on in either
        // case.
        if (DaoCode(e) == daoerr::ItemNotFound)
            CMsgBatch::AddText(LoadStringById(606) + FirstDef(selected, FirstTriggerRow::Name) + G("]。"));
        throw;
    }
    switch (result.m_nTag) {
    case FV_INT: value = COleVariant(LONG(result.m_nInt)); return TRUE;
    case FV_DOUBLE: value = COleVariant(result.m_dbl); return TRUE;
    case FV_CURRENCY: {
        CURRENCY cy;
        // The currency result is already a whole number of ten-thousandths, so 12.5 is held as
        // 125000 and must not be scaled again.
        cy.int64 = result.m_cy;
        value = COleVariant(COleCurrency(cy));
        return TRUE;
    }
    default: return lenient;
    }
}

CDaoRecordset* CTrigger::OpenSnapshot(const CString& sql)
{
    IProjectDatabase* db = Database();
    CDaoRecordset* rs = db ? db->OpenRecordset(dbOpenSnapshot, sql.GetString(), 0, nullptr, nullptr) : nullptr;
    // The record set stays open and owned by this object until its destructor, so callers must not
    // delete it. The result is null without a database.
    if (rs)
        m_checkRecordsets.Add(rs);
    return rs;
}

BOOL IsTriggerField(const CString& table, CZarnDoc* doc, const CString& operation)
{
    return doc && doc->HasTriggerFor(table, operation);
}

void UpdateAddingPassiveRecords(CDaoRecordset& records, CTrigger* adder)
{
    try {
        records.Update();
        return;
    } catch (CDaoException* e) {
        const LONG code = DaoCode(e);
        // The passive records are added only for these two errors and only when an adder was
        // given. If that adds nothing, the original error is thrown on, which is why it is not
        // deleted before this test.
        if ((code != daoerr::ChildNeedsParent && code != daoerr::OdbcFailed) || !adder
            || !adder->AutoAddPassiveRecords())
            throw;
        e->Delete();
    }
    // Stands outside the try block, so a second failure goes straight to the caller and there is
    // no third attempt.
    records.Update();
}
