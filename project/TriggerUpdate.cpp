// Writing the passive field of one first-kind trigger: the SET part by
// operation and result, run as an UPDATE through the action statements so
// that the passive table's own triggers fire in turn.
#include "project/Trigger.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/DefinitionRows.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/ActionSql.h"
#include "project/TriggerResults.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/OleDateTime.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"

namespace {

constexpr UINT kIdsNoMemory = 235;
constexpr UINT kIdsTriggerFailed = 440;

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

// A variant nobody assigned is VT_EMPTY, so a value that was not filled in is handled like a
// database null.
bool IsNull(const COleVariant& v) { return v.vt == VT_EMPTY || v.vt == VT_NULL; }

enum class ValueKind { Number, Text, Date };

ValueKind KindOf(const CString& fieldKind)
{
    // Only the number and date kinds are recognised by name; every other kind is treated as text
    // and ends up between quotes.
    if (fieldKind == G("数值类型字段"))
        return ValueKind::Number;
    return fieldKind == G("日期类型字段") ? ValueKind::Date : ValueKind::Text;
}

CString Plain(const COleVariant& v) { return IsNull(v) ? CString() : VariantToText(v); }

CString DoubledQuotes(CString text)
{
    // The literal is enclosed in double quotes, so an inner quote would end it early: 5"x becomes
    // 5""x.
    text.Replace("\"", "\"\"");
    return text;
}

// A value as a literal of the trigger's kind; FALSE for a value that is no
// literal of it (a text that is no date, no number).
BOOL Quoted(const COleVariant& v, ValueKind kind, CString& out)
{
    switch (kind) {
    case ValueKind::Text: out = IsNull(v) ? CString("Null") : "\"" + DoubledQuotes(Plain(v)) + "\""; return TRUE;
    case ValueKind::Date: {
        if (IsNull(v)) {
            out = "Null";
            return TRUE;
        }
        COleDateTime date;
        if (v.vt == VT_DATE) {
            out = VariantToText(v, nullptr, nullptr, 1);
            return TRUE;
        }
        // Text counts as a date only when it parses, and it is turned into a date variant first so
        // that both branches produce the literal in the same form.
        if (v.vt == VT_BSTR && date.ParseDateTime(v.bstrVal.GetString())) {
            out = VariantToText(COleVariant(date), nullptr, nullptr, 1);
            return TRUE;
        }
        return FALSE;
    }
    case ValueKind::Number:
        if (IsNull(v)) {
            // A null number becomes 0, not Null, because adding Null in SQL would make the whole
            // sum Null, while adding 0 leaves the field as it was.
            out = "0";
            return TRUE;
        }
        if (v.vt == VT_BSTR) // a number kept as text takes no other text
            return FALSE;
        out = Plain(v);
        // An empty text would leave the SQL expression without its operand, so it is refused.
        return !out.IsEmpty();
    }
    return FALSE;
}

// New minus old on the new value's type; a null old counts as zero.
COleVariant Change(const COleVariant& now, const COleVariant& old)
{
    // A cleared value takes its old amount back: old 5 and new null give -5. With both null there
    // is no change, and the empty variant tells the caller so.
    if (IsNull(now)) {
        if (IsNull(old))
            return COleVariant();
        COleVariant negated = old;
        switch (old.vt) {
        case VT_I2: negated.iVal = SHORT(-old.iVal); break;
        case VT_I4: negated.lVal = -old.lVal; break;
        case VT_R4: negated.fltVal = -old.fltVal; break;
        case VT_R8: negated.dblVal = -old.dblVal; break;
        // Currency is negated in its scaled integer form, so no decimals are lost on a way through
        // double.
        case VT_CY: negated.cyVal.int64 = -old.cyVal.int64; break;
        default: return COleVariant(-VariantToDouble(old));
        }
        return negated;
    }
    COleVariant change = now;
    switch (now.vt) {
    // Widened to LONG because two shorts can lie further apart than a short can hold: 30000 -
    // (-30000) = 60000.
    case VT_I2: change = COleVariant(LONG(now.iVal) - LONG(VariantToInt64(old))); break;
    // Computed in double because the difference of two LONG values can exceed LONG: 2000000000 -
    // (-2000000000) = 4000000000.
    case VT_I4: change = COleVariant(double(now.lVal) - VariantToDouble(old)); break;
    case VT_UI1: change = COleVariant(LONG(now.bVal) - LONG(VariantToInt64(old))); break;
    case VT_R4:
    case VT_R8: change = COleVariant(VariantToDouble(now) - VariantToDouble(old)); break;
    case VT_CY: {
        // Currency counts ten-thousandths, so an old value of another type is scaled first: an old
        // 2.5 becomes 25000, and a new 4 (held as 40000) then leaves 15000, which is 1.5.
        const LONGLONG before = old.vt == VT_CY ? old.cyVal.int64 : LONGLONG(VariantToDouble(old) * 10000.0);
        change.cyVal.int64 = now.cyVal.int64 - before;
        break;
    }
    default: break;
    }
    // Integers stay integers when the difference fits.
    if (change.vt == VT_R8 && now.vt == VT_I4 && change.dblVal == double(LONG(change.dblVal)))
        change = COleVariant(LONG(change.dblVal));
    return change;
}

} // namespace

void CTrigger::ReopenForOdbc()
{
    // A recordset this trigger does not own is left alone, since the steps below may delete it. A
    // missing one is no error here: RunUpdate opens it afterwards.
    if (!m_pDoc->IsOdbcDatabase() || !m_bOwnsRecordset || m_strSource.IsEmpty() || !m_pRecordset)
        return;
    if (m_pRecordset->CanRestart()) {
        m_pRecordset->Requery();
        return;
    }
    delete m_pRecordset;
    m_pRecordset = Database()->OpenRecordset(dbOpenDynaset, m_strSource.GetString(), 0, nullptr, nullptr);
}

BOOL CTrigger::PassiveFieldValue(int selected, const CString& where, COleVariant& value)
{
    const CString sql = "SELECT [" + FirstDef(selected, FirstTriggerRow::PassiveField) + "] FROM ["
        + FirstDef(selected, FirstTriggerRow::PassiveTable) + "] " + where;
    CDaoRecordset* rs = OpenSnapshot(sql);
    if (!rs || rs->IsEOF())
        return FALSE;
    // DAO counts only the records visited so far, so the count is reliable only after moving to
    // the last one. When it is 1, that last record is also the one whose field is read.
    rs->MoveLast();
    if (rs->GetRecordCount() != 1)
        return FALSE;
    rs->GetFieldValue(0, value);
    return TRUE;
}

// Compares the active value with what the passive field holds now and returns the winner as SQL
// text, even when that is the value already stored. FALSE when the condition does not match
// exactly one passive record, when the two cannot be compared, or when the winner is no literal of
// the field's kind.
BOOL CTrigger::ExtremeValue(int selected, const COleVariant& value, const CString& where, CString& text)
{
    COleVariant current;
    if (!PassiveFieldValue(selected, where, current))
        return FALSE;
    const bool larger = FirstDef(selected, FirstTriggerRow::Result) == G("最大值");
    // Positive when the active value is the larger, negative when it is the smaller. Active 7
    // against passive 5 gives a positive order: a maximum takes 7 and a minimum keeps 5.
    int order = 0;
    if (IsNull(current))
        order = 1;
    else if (!IsNull(value))
        order = CompareVariants(value, current);
    else
        order = -1;
    if (order == 2) {
        CMsgBatch::AddText(G("无法比较触发主动值与被动字段的大小。"));
        return FALSE;
    }
    // Equal values: the active value counts as the larger one.
    const bool takeValue = larger ? order >= 0 : order < 0 || (order == 0);
    const COleVariant& chosen = takeValue ? value : current;
    if (IsNull(chosen)) {
        text = "0";
        return TRUE;
    }
    const ValueKind kind = KindOf(FirstDef(selected, FirstTriggerRow::FieldKind));
    // A number goes in without quotes; one held as text is refused, as Quoted does.
    if (kind == ValueKind::Number) {
        text = Plain(chosen);
        return chosen.vt != VT_BSTR;
    }
    return Quoted(chosen, kind, text);
}

// Chooses the SET text by operation first and result second. TRUE with an empty set is a valid
// outcome: RunUpdate takes it as success with nothing to write. FALSE makes the whole trigger
// fail.
BOOL CTrigger::BuildSetPart(int selected, const COleVariant& newValue, const CString& where, CString& set)
{
    const CString field = "[" + FirstDef(selected, FirstTriggerRow::PassiveField) + "]";
    const CString& result = FirstDef(selected, FirstTriggerRow::Result);
    const ValueKind kind = KindOf(FirstDef(selected, FirstTriggerRow::FieldKind));
    // Bound before the operation is looked at, so m_oldValues must have an entry at this index for
    // additions too.
    const COleVariant& old = m_oldValues[size_t(selected)];
    auto assign = [&](const CString& value) { set = " SET " + field + " = " + value; };
    // The field itself stands on the right, so the database works from each record's stored value:
    // field F and value 5 give " SET [F] = [F] + 5".
    auto add = [&](const char* op, const CString& value) { set = " SET " + field + " = " + field + op + value; };
    CString value;
    // The branches below rely on this check: their last else takes whatever result is left without
    // naming it.
    if (!IsFirstTriggerResultAccepted(m_strOperation, FirstDef(selected, FirstTriggerRow::FieldKind), result))
        return FALSE;
    if (m_strOperation == kTriggerAdd) {
        // Quoted would write a null date as Null. Here it is refused with a message of its own,
        // which FailUpdate then leaves as the only one.
        if (kind == ValueKind::Date && IsNull(newValue)) {
            CMsgBatch::AddText(G("时间字段“") + FirstDef(selected, FirstTriggerRow::PassiveField) + G("”不能为空。"));
            return FALSE;
        }
        const bool extreme = result == G("最大值") || result == G("最小值");
        // With m_bAutoAdded set, the passive value is not read and compared; the value is added to
        // the field below instead.
        if (extreme && !m_bAutoAdded) {
            if (!ExtremeValue(selected, newValue, where, value))
                return FALSE;
            assign(value);
            return TRUE;
        }
        if (!Quoted(newValue, kind, value))
            return FALSE;
        if (result == G("加添加值") || extreme)
            add(" + ", value);
        else if (result == G("减添加值"))
            add(" - ", value);
        else
            assign(value);
        return TRUE;
    }
    if (m_strOperation == kTriggerChange) {
        if (result == G("等于新值")) {
            if (!Quoted(newValue, kind, value))
                return FALSE;
            assign(value);
            return TRUE;
        }
        if (result == G("最大值") || result == G("最小值")) {
            if (!ExtremeValue(selected, newValue, where, value))
                return FALSE;
            assign(value);
            return TRUE;
        }
        // No change means no UPDATE, so the passive table's triggers do not fire either. "等于变化量"
        // is not skipped, because it has to write the 0.
        if ((result == G("加变化量") || result == G("减变化量")) && newValue == old)
            return TRUE;
        if (kind == ValueKind::Number && (newValue.vt == VT_BSTR || old.vt == VT_BSTR))
            return FALSE;
        // Old 3 and new 10 give 7; old 10 and new 3 give -7, and "减变化量" then writes "[F] - -7",
        // which raises the field by 7. The spaces in the operator keep the two minus signs apart.
        value = Plain(Change(newValue, old));
        // Both values were null, so the change is zero.
        if (value.IsEmpty())
            value = "0";
        if (result == G("加变化量"))
            add(" + ", value);
        else if (result == G("减变化量"))
            add(" - ", value);
        else
            assign(value);
        return TRUE;
    }
    // Deleting: the value captured before the record went.
    if (result == G("加删除值") || result == G("减删除值")) {
        // A deleted null had no amount to add or take off; set stays empty and the trigger
        // succeeds.
        if (IsNull(old))
            return TRUE;
        if (old.vt == VT_BSTR)
            return FALSE;
        add(result == G("加删除值") ? " + " : " - ", Plain(old));
        return TRUE;
    }
    if (result == G("等于删除值")) {
        if (!Quoted(old, kind, value))
            return FALSE;
        assign(value);
        return TRUE;
    }
    if (result == G("NULL或空")) {
        // Null also for texts: a text field may refuse the empty text.
        assign(CString("Null"));
        return TRUE;
    }
    // Only the maximum and the minimum get this far, here with the deleted value as the active
    // one.
    if (!ExtremeValue(selected, old, where, value))
        return FALSE;
    assign(value);
    return TRUE;
}

void CTrigger::FailUpdate(int selected)
{
    // The general message appears only when nothing more exact was reported. The trigger's name
    // has to be read before the lists are cleared.
    if (CMsgBatch::IsEmpty())
        CMsgBatch::AddText(LoadStringById(kIdsTriggerFailed) + G("[一类触发名：")
                           + FirstDef(selected, FirstTriggerRow::Name) + "]");
    m_oldValues.clear();
    // With the selection emptied, any further RunUpdate call of this trigger returns FALSE at its
    // first check.
    m_selected.RemoveAll();
}

// Runs one selected trigger: refresh the active recordset, fetch the value, find the passive
// records, build the SET part, execute. Failures inside the try block end in FailUpdate, so one
// failing trigger also stops those selected after it.
BOOL CTrigger::RunUpdate(int selected)
{
    if (!m_bReady || m_selected.GetSize() == 0)
        return FALSE;
    BOOL result = FALSE;
    try {
        ReopenForOdbc();
        if (m_strOperation == kTriggerChange) {
            if (!ProtectedFieldsUnchanged()) {
                FailUpdate(selected);
                return FALSE;
            }
            DeleteParts(TRUE);
        }
        if (!m_pRecordset && !m_strSource.IsEmpty()) {
            m_pRecordset = Database()->OpenRecordset(dbOpenDynaset, m_strSource.GetString(), 0, nullptr, nullptr);
            // Noting the ownership lets ReopenForOdbc requery or replace this recordset on the
            // next call.
            m_bOwnsRecordset = m_pRecordset != nullptr;
        }
        if (!m_pRecordset) {
            FailUpdate(selected);
            return FALSE;
        }
        COleVariant newValue;
        if (m_strOperation != kTriggerDelete)
            ActiveValue(selected, newValue, TRUE);
        // A deleted record can no longer supply its relation values, so its condition comes from
        // m_passiveWheres, stored per trigger beforehand. An index past the end gives an empty
        // condition.
        const CString where = m_strOperation == kTriggerDelete
            ? (selected < m_passiveWheres.GetSize() ? m_passiveWheres[selected] : CString())
            : RelationCondition(FirstDef(selected, FirstTriggerRow::PassiveTable), m_strTable);
        // Without a condition the UPDATE would hit every record of the passive table, so nothing
        // is written and the trigger counts as done.
        if (where.IsEmpty())
            return TRUE;
        CString set;
        result = BuildSetPart(selected, newValue, where, set);
        if (result && !set.IsEmpty()) {
            // Nothing is put between the value and the condition, so where has to begin with its
            // own space.
            const CString sql = "UPDATE [" + FirstDef(selected, FirstTriggerRow::PassiveTable) + "]" + set + where;
            result = ExecuteActionSql(m_pDoc, sql, 0, TRUE, nullptr, TRUE, m_nInteractive, nullptr, nullptr);
        }
    } catch (CDaoException* e) {
        // Reported before FailUpdate runs, so the database's message replaces the general one.
        CMsgBatch::AddDaoError(e);
        e->Delete();
        result = FALSE;
    } catch (CMemoryException* e) {
        e->Delete();
        CMsgBatch::AddStringId(kIdsNoMemory);
        result = FALSE;
    }
    if (!result)
        FailUpdate(selected);
    return result;
}
