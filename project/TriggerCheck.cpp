// The second-kind triggers of one operation: active and passive conditions
// checked before or after the write, their questions, and the update
// expressions run after it; the transaction ends here for the outermost
// object, and its alarms are shown after the commit.
#include "project/TriggerCheck.h"

#include "calc/CaseFormula.h"
#include "calc/FormulaValue.h"
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/ActionSql.h"
#include "project/TriggerForm.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"

#include <memory>

namespace {

// Runs the second-kind triggers around one write of a record. PrepareChecked picks the matching
// definition rows, tests the conditions due before the write and opens the transaction. Execute
// then runs the first-kind triggers of the base class, the remaining conditions and the update
// expressions, and ends the transaction if told to. A condition holds when a SELECT limited by it
// finds a record. m_checkSelected holds the picked rows, and the other per-trigger lists follow
// its index. Messages gather in CMsgBatch or, for a sub-trigger's early checks, in Deferred
// entries until ConfirmDeferred.
constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsTriggerFailed = 440;
constexpr UINT kIdsCancelled = 503;
constexpr UINT kIdsConditionQuestion = 541;
constexpr UINT kIdsCalcOpen = 723;
constexpr UINT kIdsCalcClose = 724;
constexpr int kFieldNameMode = 1;

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

const CString& Yes() { return DefinitionYes(); }
CString No() { return G("否"); }
CString YesNo() { return G("是/否"); }
// A row whose time is neither this text nor the one below matches no test, so its condition is not
// checked on its own; its update expressions still run.
CString Before() { return G("前检测"); }
CString After() { return G("后检测"); }

} // namespace

// Only stores the flag; PrepareChecked still has to run before Execute.
CTriggerCheck::CTriggerCheck(int interactive) { m_nInteractive = interactive; }

CTriggerCheck::CTriggerCheck(const CString& table, CZarnDoc* doc, CDaoRecordset* recordset, const CString& operation,
                             ITriggerForm* form, BOOL ownsRecordset, const char* source)
{
    // Set before PrepareChecked, whose conditions already consult it when deciding whether to ask.
    // The result is not handed to the caller; a failed condition shows later, when Execute finds
    // m_bReady FALSE.
    m_nInteractive = 1;
    PrepareChecked(table, doc, recordset, operation, form, ownsRecordset, source, nullptr);
}

CTriggerCheck::~CTriggerCheck()
{
    // An object that was prepared but never executed may still hold its own transaction open, and
    // this ends it as cancelled. Inside a destructor the call reaches this class's Reset, not that
    // of a derived class.
    if (!m_bCheckExecuted && m_bInTransaction && !m_bTransactionEnded)
        Reset(TRUE, TRUE);
    FreeDeferred();
}

void CTriggerCheck::FreeDeferred() { m_deferred.clear(); }

// selected is a position in m_checkSelected, not a row number. The value stored there is the
// offset of the row's first cell in the flat array: offset 40 and column 3 give cell 43.
const CString& CTriggerCheck::SecondDef(int selected, int column) const
{
    return m_pDoc->GetSecondTriggers()[int(m_checkSelected[selected]) + column];
}

// ---- preparing -------------------------------------------------------------------

BOOL CTriggerCheck::PrepareChecked(const CString& table, CZarnDoc* doc, CDaoRecordset* recordset,
                                   const CString& operation, ITriggerForm* form, BOOL ownsRecordset,
                                   const char* source, const CStringArray* excluded)
{
    if (!Prepare(table, doc, recordset, operation, form, ownsRecordset, source))
        return FALSE;
    BOOL result = TRUE;
    try {
        const CStringArray& defs = doc->GetSecondTriggers();
        const int w = SecondTriggerRow::Width;
        // Steps one row of Width cells at a time and does not read an incomplete last row. at is
        // the cell offset and number the ordinal, so the third row has number 2 and at 2 * w.
        for (int at = 0, number = 0; at + w <= defs.GetSize(); at += w, ++number) {
            if (defs[at + SecondTriggerRow::ActiveTable] != table || defs[at + SecondTriggerRow::Type] != operation)
                continue;
            if (m_bIndirect && defs[at + SecondTriggerRow::IndirectOff] == Yes())
                continue;
            bool left = false;
            for (int e = 0; excluded && e < excluded->GetSize() && !left; ++e)
                left = (*excluded)[e] == defs[at + SecondTriggerRow::Name];
            if (left)
                continue;
            m_checkSelected.Add(UINT(at));
            m_checkNumbers.Add(UINT(number));
        }
        for (int i = 0; i < m_checkSelected.GetSize() && result; ++i) {
            // A sub-trigger gives each check its own Deferred entry. A failed check then ends the
            // loop but leaves the result TRUE, and the stored texts wait for ConfirmDeferred. The
            // raw pointer stays valid while m_deferred grows, because the vector moves the
            // unique_ptr and not the entry.
            auto check = [&](bool active) {
                Deferred* deferred = nullptr;
                if (m_bSubTrigger) {
                    m_deferred.push_back(std::make_unique<Deferred>());
                    deferred = m_deferred.back().get();
                }
                const BOOL ok = active ? CheckActiveCondition(i, deferred) : CheckPassiveCondition(i, deferred);
                if (!ok && !m_bSubTrigger)
                    result = FALSE;
                return ok;
            };
            if (SecondDef(i, SecondTriggerRow::ActiveWhen) == Before() && !check(true))
                break;
            if (SecondDef(i, SecondTriggerRow::PassiveWhen) == Before() && !check(false))
                break;
            // Built while the active record still exists. RunPassiveUpdate takes the kept text by
            // the same index after the delete.
            if (operation == kTriggerDelete)
                m_checkPassiveWheres.Add(RelationCondition(SecondDef(i, SecondTriggerRow::PassiveTable), table));
        }
        // Begun only after the conditions passed, so no question above waits for the user inside
        // this object's own transaction.
        if (result && !BeginOwnTransaction())
            result = FALSE;
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        result = FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        m_checkSelected.RemoveAll();
        CMsgBatch::AddStringId(kIdsNoMemory);
        result = FALSE;
    }
    m_bReady = result;
    // The old key values must be read before the write, since HasTriggerKeyChanged later compares
    // the record with them. If one cannot be read, the object is not ready and Execute refuses to
    // run.
    if (m_bReady && operation == kTriggerChange && m_checkSelected.GetSize() > 0)
        m_bReady = CaptureKeyValues();
    return m_bReady;
}

// ---- conditions ------------------------------------------------------------------

BOOL CTriggerCheck::Ask(const CString& question)
{
    // Without a form the question goes to a message box. Any answer other than IDYES lets the
    // operation go on.
    const int answer = m_pForm ? m_pForm->AskTriggerQuestion(question)
                               : AfxMessageBox(question.GetString(), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return TRUE;
    CMsgBatch::AddStringId(kIdsCancelled);
    return FALSE;
}

// With an entry the text is held back until ConfirmDeferred; with null it goes to the message
// batch at once.
void CTriggerCheck::Tell(const CString& text, Deferred* deferred)
{
    if (deferred)
        deferred->texts.Add(text);
    else
        CMsgBatch::AddText(text);
}

// opened separates two kinds of FALSE: a query that could not be opened, which callers report as a
// faulty condition, and one that found nothing. An error after opening counts as nothing found.
BOOL CTriggerCheck::HasRecords(const CString& sql, BOOL* opened)
{
    CDaoRecordset* rs = OpenSnapshot(sql);
    *opened = rs != nullptr;
    if (!rs)
        return FALSE;
    try {
        if (rs->IsEOF())
            return FALSE;
        // DAO counts only the records visited so far, so the move to the end must come before
        // GetRecordCount. The IsEOF test above keeps MoveLast off an empty set, where it would
        // throw.
        rs->MoveLast();
        rs->MoveFirst();
        return rs->GetRecordCount() > 0;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

// Returns TRUE when the operation may go on. A condition that must hold gives FALSE; a "是/否"
// condition gives FALSE only through Ask; any other setting gives TRUE, with the text passed to
// Tell if there is one.
BOOL CTriggerCheck::ConditionFailed(int selected, const CString& text, const CString& required,
                                    const CString& defaultText, Deferred* deferred)
{
    (void)selected;
    if (required == Yes()) {
        Tell(text.IsEmpty() ? defaultText : text, deferred);
        return FALSE;
    }
    if (required != YesNo()) {
        if (!text.IsEmpty())
            Tell(text, deferred);
        return TRUE;
    }
    const CString question = text.IsEmpty() ? LoadStringById(kIdsConditionQuestion) : text;
    // Without interaction an unmet "是/否" condition passes silently.
    if (!m_nInteractive)
        return TRUE;
    // TRUE here only postpones the decision: ConfirmDeferred asks the question during Execute.
    if (deferred) {
        deferred->questions.Add(question);
        return TRUE;
    }
    return Ask(question);
}

// Looks up the active record by its own key with the condition added, so the test runs in the
// database and sees the record as stored at that moment. An empty condition always passes, except
// that "是/否" turns its text into a plain question.
BOOL CTriggerCheck::CheckActiveCondition(int selected, Deferred* deferred)
{
    CString condition = SecondDef(selected, SecondTriggerRow::ActiveCondition);
    const CString& text = SecondDef(selected, SecondTriggerRow::ActiveText);
    const CString& required = SecondDef(selected, SecondTriggerRow::ActiveMustHold);
    // Works on a copy, because the expansion rewrites the text. On failure the message therefore
    // quotes the definition as it was entered, while the one for a refused query further down
    // quotes the expanded text.
    if (!ExpandCalc(condition)) {
        CMsgBatch::InsertTextFirst(G("在二类触发“") + SecondDef(selected, SecondTriggerRow::Name) + G("”中，触发主动条件“")
                                   + SecondDef(selected, SecondTriggerRow::ActiveCondition) + G("”错误。"));
        return FALSE;
    }
    // An optional condition without a text could only pass unnoticed, so the query is spared.
    if (required == No() && (text.IsEmpty() || condition.IsEmpty()))
        return TRUE;
    if (condition.IsEmpty()) {
        if (m_nInteractive && required == YesNo()) {
            if (deferred) {
                deferred->questions.Add(text);
                return TRUE;
            }
            return Ask(text);
        }
        return TRUE;
    }
    BOOL opened = FALSE;
    const BOOL found =
        HasRecords("SELECT * FROM [" + m_strTable + "] " + RecordCondition(m_strTable) + " AND (" + condition + ")",
                   &opened);
    if (!opened) {
        CMsgBatch::InsertTextFirst(G("在二类触发“") + SecondDef(selected, SecondTriggerRow::Name) + G("”中，触发主动条件“")
                                   + condition + G("”错误。"));
        return FALSE;
    }
    if (found)
        return TRUE;
    CString fallback = G("不允许%T%。原因是：二类触发“") + SecondDef(selected, SecondTriggerRow::Name) + G("”中的主动条件不满足。");
    fallback.Replace("%T%", m_strOperation.GetString());
    return ConditionFailed(selected, text, required, fallback, deferred);
}

// Same course as CheckActiveCondition, but on the passive records tied to the active one by
// RelationCondition; one matching record is enough. There is no shortcut for optional conditions,
// so a faulty one is reported even if it has no text.
BOOL CTriggerCheck::CheckPassiveCondition(int selected, Deferred* deferred)
{
    CString condition = SecondDef(selected, SecondTriggerRow::PassiveCondition);
    const CString& text = SecondDef(selected, SecondTriggerRow::PassiveText);
    const CString& required = SecondDef(selected, SecondTriggerRow::PassiveMustHold);
    const CString& passive = SecondDef(selected, SecondTriggerRow::PassiveTable);
    auto conditionError = [&](const CString& shown) {
        CMsgBatch::InsertTextFirst(G("在二类触发“") + SecondDef(selected, SecondTriggerRow::Name) + G("”中，触发被动条件“")
                                   + shown + G("”错误。"));
        return FALSE;
    };
    if (!ExpandCalc(condition))
        return conditionError(SecondDef(selected, SecondTriggerRow::PassiveCondition));
    if (condition.IsEmpty()) {
        if (m_nInteractive && required == YesNo()) {
            if (deferred) {
                deferred->questions.Add(text);
                return TRUE;
            }
            return Ask(text);
        }
        return TRUE;
    }
    BOOL opened = FALSE;
    const BOOL found = HasRecords(
        "SELECT * FROM [" + passive + "] " + RelationCondition(passive, m_strTable) + " AND (" + condition + ")", &opened);
    if (!opened)
        return conditionError(condition);
    if (found)
        return TRUE;
    CString fallback = G("不允许%T%。原因是：二类触发“") + SecondDef(selected, SecondTriggerRow::Name) + G("”中的被动条件不满足。");
    fallback.Replace("%T%", m_strOperation.GetString());
    return ConditionFailed(selected, text, required, fallback, deferred);
}

// ---- "<Calc>" sections -----------------------------------------------------------

BOOL CTriggerCheck::EvaluateCalc(const CString& formulaText, CalcSectionValue& value)
{
    // Looks first for a formula with exactly the same text among those the document holds. formula
    // never owns its object: it points either to a document entry or to temporary, which must live
    // until the evaluation is over.
    CCaseFormula* formula = nullptr;
    std::unique_ptr<CCaseFormula> temporary;
    for (int i = 0; i < m_pDoc->GetTriggerFormulas().GetSize() && !formula; ++i) {
        auto* cached = static_cast<CCaseFormula*>(m_pDoc->GetTriggerFormulas()[i]);
        if (cached && cached->GetFormula() == formulaText)
            formula = cached;
    }
    if (!formula) {
        temporary = std::make_unique<CCaseFormula>(kFieldNameMode);
        if (!temporary->SetFormula(formulaText))
            return FALSE;
        formula = temporary.get();
    }
    CFormulaValue result;
    try {
        // Set at every evaluation, because a formula held by the document is shared and may last
        // have served another record.
        formula->SetRecordset(m_pRecordset);
        formula->Evaluate(&result);
    } catch (CDaoException* e) {
        e->Delete();
        return FALSE;
    }
    // The kind travels with the text, since the text alone does not tell a date or a number from a
    // word.
    value.text = FormulaValueToText(result, CString());
    value.kind = result.m_nTag == FV_DATE ? CalcSectionValue::Date
               : result.IsNumber()        ? CalcSectionValue::Number
                                          : CalcSectionValue::Text;
    return TRUE;
}

BOOL CTriggerCheck::ExpandCalc(CString& text)
{
    // Loaded at the first call and kept for the rest of the program.
    static const CString open = LoadStringById(kIdsCalcOpen);
    static const CString close = LoadStringById(kIdsCalcClose);
    // Replaces the sections in the caller's string, so callers pass a copy and not the definition
    // cell.
    return ExpandCalcSections(text, open, close,
                              [this](const CString& formula, CalcSectionValue& value) { return EvaluateCalc(formula, value); });
}

// ---- executing -------------------------------------------------------------------

BOOL CTriggerCheck::ConfirmDeferred()
{
    // Goes through the entries in the order the checks ran. The first one with texts passes them
    // all on and fails, and later entries are not reached.
    for (const auto& pair : m_deferred) {
        if (pair->texts.GetSize() > 0) {
            for (int i = 0; i < pair->texts.GetSize(); ++i)
                CMsgBatch::AddText(pair->texts[i]);
            return FALSE;
        }
        // One check stores at most one question, so the first is the only one.
        if (pair->questions.GetSize() > 0 && !Ask(pair->questions[0]))
            return FALSE;
    }
    return TRUE;
}

// The stored expression follows the table name directly and so has to bring its own SET. Having
// nothing to update counts as success.
BOOL CTriggerCheck::RunActiveUpdate(int selected)
{
    CString expression = SecondDef(selected, SecondTriggerRow::ActiveSet);
    if (!ExpandCalc(expression))
        return FALSE;
    if (expression.IsEmpty() || m_strOperation == kTriggerDelete || m_strTable == m_strStatementTable)
        return TRUE;
    const CString& name = SecondDef(selected, SecondTriggerRow::Name);
    const CString where = RecordCondition(m_strTable);
    // Without a record condition the UPDATE would reach every record of the table, so it is
    // refused with a message.
    if (where.IsEmpty()) {
        CString text = G("通过二类触发“") + name + G("”的主动更新表达式更新时失败，因为主动表“%”中没有主键标。\r\n");
        text.Replace("%", m_strTable.GetString());
        CMsgBatch::AddText(text);
        return FALSE;
    }
    const CString sql = "UPDATE [" + m_strTable + "] " + expression + where;
    // An update that runs but touches no record is a failure too. The count must be read before
    // another action statement runs.
    if (ExecuteActionSql(m_pDoc, sql, 0, TRUE, nullptr, FALSE, m_nInteractive, nullptr, m_strTable.GetString())
        && GetActionRecordsAffected() > 0) {
        m_bActiveUpdated = TRUE;
        return TRUE;
    }
    CMsgBatch::AddText(G("通过二类触发“") + name + G("”的主动更新表达式进行更新时失败。\r\n"));
    return FALSE;
}

// Handles the condition due after the write and the update of the related passive records. Either
// may be missing: a condition alone is only checked, an update alone is only run.
BOOL CTriggerCheck::RunPassiveUpdate(int selected)
{
    const CString& passive = SecondDef(selected, SecondTriggerRow::PassiveTable);
    if (passive.IsEmpty())
        return TRUE;
    CString condition = SecondDef(selected, SecondTriggerRow::PassiveCondition);
    CString update = SecondDef(selected, SecondTriggerRow::PassiveSet);
    if (condition.IsEmpty() && update.IsEmpty())
        return TRUE;
    if (!ExpandCalc(condition) || !ExpandCalc(update))
        return FALSE;
    // The check reads and expands the condition from the definition again, independently of the
    // copy above. With no Deferred entry, a question is put to the user at once.
    if (SecondDef(selected, SecondTriggerRow::PassiveWhen) == After() && !CheckPassiveCondition(selected, nullptr))
        return FALSE;
    if (update.IsEmpty())
        return TRUE;
    CString sql = "UPDATE [" + passive + "] " + update;
    // After a delete the relation text comes from the list PrepareChecked filled; otherwise it is
    // built from the record as it now stands.
    sql += m_strOperation == kTriggerDelete
        ? (selected < m_checkPassiveWheres.GetSize() ? m_checkPassiveWheres[selected] : CString())
        : RelationCondition(passive, m_strTable);
    // The check is satisfied by one matching record, though several may be related. Adding the
    // condition keeps the update off the others: with 3 related records and 1 that matches, only
    // that one changes.
    if (SecondDef(selected, SecondTriggerRow::PassiveMustHold) == Yes()
        && SecondDef(selected, SecondTriggerRow::PassiveWhen) == After() && !condition.IsEmpty())
        sql += " AND (" + condition + ")";
    if (!ExecuteActionSql(m_pDoc, sql, 0, TRUE, nullptr, FALSE, m_nInteractive, nullptr, nullptr)) {
        CMsgBatch::AddStringId(kIdsTriggerFailed);
        return FALSE;
    }
    // No record touched means that no related record was there or none met the condition, which
    // refuses the whole operation.
    if (GetActionRecordsAffected() > 0)
        return TRUE;
    const CString& text = SecondDef(selected, SecondTriggerRow::PassiveText);
    CString fallback = G("不允许%T%。原因是：二类触发“") + SecondDef(selected, SecondTriggerRow::Name)
        + G("”中的被动条件不满足。\r\n");
    fallback.Replace("%T%", m_strOperation.GetString());
    CMsgBatch::AddText(text.IsEmpty() ? fallback : text);
    return FALSE;
}

// Finishes each trigger before the next, so a later condition sees what earlier updates changed.
// The first failure stops the run; nothing is undone here, and Execute passes the result to the
// end of the transaction.
BOOL CTriggerCheck::RunAfterChecks()
{
    try {
        for (int i = 0; i < m_checkSelected.GetSize(); ++i) {
            // A deleted record can no longer be looked up, so its active condition is skipped.
            if (m_strOperation != kTriggerDelete && SecondDef(i, SecondTriggerRow::ActiveWhen) == After()
                && !CheckActiveCondition(i, nullptr))
                return FALSE;
            if (!RunActiveUpdate(i) || !RunPassiveUpdate(i))
                return FALSE;
        }
    } catch (CDaoException* e) {
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory);
        return FALSE;
    }
    return TRUE;
}

// Runs the work once; a repeated call returns the first outcome from m_bDone. The order counts:
// first-kind updates, deferred answers, second-kind updates, end of the transaction, then alarms,
// which still need m_selected and so come before it is emptied.
BOOL CTriggerCheck::Execute(BOOL commit)
{
    if (!m_bReady) {
        Reset(TRUE, TRUE);
        m_bCheckExecuted = TRUE;
        m_bExecuted = TRUE;
        return FALSE;
    }
    if (m_bCheckExecuted)
        return m_bDone;
    m_bCheckExecuted = TRUE;
    // The base class is told not to commit, because the second-kind updates below belong to the
    // same transaction.
    BOOL result = CTrigger::Execute(FALSE);
    if (result && m_bSubTrigger)
        result = ConfirmDeferred();
    if (result)
        result = RunAfterChecks();
    // With commit FALSE the transaction is left to the caller. A failed end turns a successful run
    // into a failure, which is why m_bDone is set only afterwards.
    if (commit && !EndOwnTransaction(result))
        result = FALSE;
    m_bDone = result;
    if (result)
        CheckAlarms();
    // Alarms of nested objects collect in the common list until the last live object gets here.
    // They are dropped unshown if the run failed or the transaction has not ended.
    if (GetLiveCount() == 1 && !AlarmsHeld()) {
        // The outermost object shows the alarms once they are committed.
        if (result && m_bTransactionEnded)
            for (int i = 0; i < GetAlarms().GetSize(); ++i)
                CMsgBatch::AddText(GetAlarms()[i]);
        AlarmList().RemoveAll();
    }
    // Keeps the selection for a later CheckAlarms unless Reset has already stored one.
    if (m_selectedKept.GetSize() == 0)
        m_selectedKept.Copy(m_selected);
    m_checkSelected.RemoveAll();
    m_selected.RemoveAll();
    return result;
}

// Cancelling drops the deferred texts and questions; otherwise the first-kind selection is copied
// for CheckAlarms before the base class resets.
int CTriggerCheck::Reset(BOOL cancel, BOOL endTransaction)
{
    if (cancel)
        FreeDeferred();
    else
        m_selectedKept.Copy(m_selected);
    m_checkSelected.RemoveAll();
    return CTrigger::Reset(cancel, endTransaction);
}

// ---- keys of a change ------------------------------------------------------------

BOOL CTriggerCheck::CaptureKeyValues()
{
    // All triggers share one flat list of values, and m_checkKeyStart marks where each begins.
    // Triggers with 2, 0 and 1 keys give the starts 0, 2 and 2 and three values.
    m_checkKeyValues.clear();
    m_checkKeyStart.RemoveAll();
    for (int i = 0; i < m_checkSelected.GetSize(); ++i) {
        // Added before the test for a passive table, so that every selected trigger has a start
        // and the indexes stay in step.
        m_checkKeyStart.Add(UINT(m_checkKeyValues.size()));
        const CString& passive = SecondDef(i, SecondTriggerRow::PassiveTable);
        if (passive.IsEmpty())
            continue;
        const CStringArray* keys = m_pDoc->GetRelationKeyFields(passive, m_strTable);
        // Active field names stand at the even indexes from 4 on, the second halves of the pairs
        // that AutoAddFor reads from 3.
        for (int k = 4; keys && k < keys->GetSize(); k += 2) {
            COleVariant value;
            if (!ReadActiveField((*keys)[k], value)) {
                m_checkKeyValues.clear();
                return FALSE;
            }
            m_checkKeyValues.push_back(value);
        }
    }
    return TRUE;
}

BOOL CTriggerCheck::HasTriggerKeyChanged(int selected)
{
    // Nothing was captured for this index, as happens when the operation is not a change, so no
    // key counts as changed.
    if (selected >= m_checkKeyStart.GetSize())
        return FALSE;
    const CString& passive = SecondDef(selected, SecondTriggerRow::PassiveTable);
    if (passive.IsEmpty())
        return FALSE;
    const CStringArray* keys = m_pDoc->GetRelationKeyFields(passive, m_strTable);
    size_t at = m_checkKeyStart[selected];
    for (int k = 4; keys && k < keys->GetSize() && at < m_checkKeyValues.size(); k += 2, ++at) {
        COleVariant now;
        // A field that cannot be read now is passed over; at still advances with k, so the
        // remaining fields meet their own old values.
        if (!ReadActiveField((*keys)[k], now))
            continue;
        const bool nullNow = now.vt == VT_NULL || now.vt == VT_EMPTY;
        const COleVariant& was = m_checkKeyValues[at];
        const bool nullWas = was.vt == VT_NULL || was.vt == VT_EMPTY;
        // Null and empty count as the same state. Null to 5 is a change, Null to Null is not, and
        // values are compared only when both are present.
        if (nullNow != nullWas || (!nullNow && !(now == was)))
            return TRUE;
    }
    return FALSE;
}

BOOL CTriggerCheck::HasKeyChanged()
{
    if (CTrigger::HasKeyChanged())
        return TRUE;
    // Holds also after Execute, which empties the selection; from then on the answer comes from
    // HasListedKeyChanged.
    if (m_checkSelected.GetSize() == 0)
        return HasListedKeyChanged();
    for (int i = 0; i < m_checkSelected.GetSize(); ++i)
        if (HasTriggerKeyChanged(i))
            return TRUE;
    return FALSE;
}
