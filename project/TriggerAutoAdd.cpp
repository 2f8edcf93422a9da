// The two services that complete first-kind updates: adding the passive
// record a new active record refers to and lacks, and the alarm check on
// the passive records after a successful operation.
#include "project/Trigger.h"

#include "calc/MsgBatch.h"
#include "calc/VariantText.h"
#include "db/DefinitionRows.h"
#include "db/ProjectDatabaseAccess.h"
#include "project/ActionSql.h"
#include "project/ZarnDoc.h"
#include "platform/core/Exception.h"
#include "platform/core/StringArrayContains.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <vector>

namespace {

// Inserts the passive record that a newly added active record needs, and tests the alarm
// conditions of the passive tables. AutoAddPassiveRecords walks the selected first-kind triggers
// and has AutoAddFor build and run one INSERT per passive table. AutoAddFor collects columns in a
// fixed order: relation keys, then fields both tables share, then trigger fields through GetValue;
// a column once taken is not taken again. CheckAlarms works on its own and leaves its texts in
// AlarmList, which CTriggerCheck::Execute shows or drops.
constexpr UINT kIdsTriggerFailed = 440;

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

struct FieldDef {
    CString name;
    short type = 0;
    LONG size = 0;
    CString defaultValue;
};

// Reads the table's design through DAO. The default value is filled in only under
// AFX_DAO_ALL_INFO, and EmptyColumnLiteral depends on it. A DAO error on opening goes up to
// AutoAddPassiveRecords.
std::vector<FieldDef> TableFields(CDaoDatabase& db, const CString& table)
{
    std::vector<FieldDef> fields;
    CDaoTableDef def(&db);
    def.Open(table.GetString());
    for (int i = 0; i < def.GetFieldCount(); ++i) {
        CDaoFieldInfo info;
        def.GetFieldInfo(i, info, AFX_DAO_ALL_INFO);
        fields.push_back({info.m_strName, info.m_nType, info.m_lSize, info.m_strDefaultValue});
    }
    return fields;
}

// The pointer leads into the given vector and is valid only while that vector lives unchanged;
// null means there is no such field.
const FieldDef* FindField(const std::vector<FieldDef>& fields, const CString& name)
{
    for (const FieldDef& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

bool IsNumberType(short type)
{
    return type == dbByte || type == dbInteger || type == dbLong || type == dbSingle || type == dbDouble
        || type == dbCurrency || type == dbBoolean;
}

// The literal of a column that has no value: the field's default as the
// design gives it, else one that fits its type.
CString EmptyColumnLiteral(const FieldDef* field)
{
    if (!field)
        return CString("NULL");
    // A text default may carry its own quotes, so one outer pair is taken off, inner quotes are
    // doubled and new outer quotes are put on. The default "ab" comes out as "ab" again, and say
    // "x" becomes "say ""x""".
    if (field->type == dbText && !field->defaultValue.IsEmpty()) {
        CString text = field->defaultValue;
        if (text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"')
            text = text.Mid(1, text.GetLength() - 2);
        text.Replace("\"", "\"\"");
        return "\"" + text + "\"";
    }
    if (!field->defaultValue.IsEmpty() && IsNumberType(field->type)) {
        // Only a plain number is taken from the definition.
        const CString& d = field->defaultValue;
        // SpanIncluding gives the leading run of listed characters, so it equals the default only
        // when no other character occurs. 1.5 passes; Yes on a dbBoolean field gives an empty run
        // and falls through to 0.
        if (d.SpanIncluding("0123456789.-") == d)
            return d;
    }
    return IsNumberType(field->type) ? CString("0") : CString("NULL");
}

} // namespace

// Appends to three parallel arrays, which must grow together because AutoAddFor pairs columns and
// values by index. Rows before selected are not looked at.
BOOL CTrigger::GetValue(int selected, const CString& passive, CStringArray& columns, CStringArray& values,
                        CUIntArray& kinds)
{
    // The trigger fields of a new passive record start at their initial
    // value: 0 for numbers, Null otherwise.
    for (int i = selected; i < m_selected.GetSize(); ++i) {
        if (FirstDef(i, FirstTriggerRow::PassiveTable) != passive)
            continue;
        const CString& field = FirstDef(i, FirstTriggerRow::PassiveField);
        // A relation key that is also a trigger field keeps the value taken for the key.
        if (Contains(columns, field))
            continue;
        const CString& kind = FirstDef(i, FirstTriggerRow::FieldKind);
        columns.Add(field);
        // Null for texts too: a text field may refuse the empty text.
        values.Add(kind == G("数值类型字段") ? CString("0") : CString("NULL"));
        kinds.Add(0);
    }
    return TRUE;
}

// A trigger field starts at its initial value even when the active table
// has a field of that name: the update then adds the value once.
BOOL CTrigger::IsTriggerFieldOf(int selected, const CString& passive, const CString& field) const
{
    for (int i = selected; i < m_selected.GetSize(); ++i)
        if (FirstDef(i, FirstTriggerRow::PassiveTable) == passive && FirstDef(i, FirstTriggerRow::PassiveField) == field)
            return TRUE;
    return FALSE;
}

// FALSE means either that there was nothing to insert or that the INSERT failed; only the second
// case adds a message here.
BOOL CTrigger::AutoAddFor(int selected)
{
    const CString passive = FirstDef(selected, FirstTriggerRow::PassiveTable);
    CDaoDatabase& db = Database()->GetDaoDatabase();
    const std::vector<FieldDef> activeFields = TableFields(db, m_strTable);
    const std::vector<FieldDef> passiveFields = TableFields(db, passive);
    CStringArray columns, values;
    CUIntArray kinds;
    // The relation's keys, filled from the active record's foreign keys.
    if (const CStringArray* keys = m_pDoc->GetRelationKeyFields(passive, m_strTable)) {
        // Field pairs start at index 3, with the passive field at k and the active field at k + 1.
        // Seven entries give the pairs 3/4 and 5/6; the test on k + 1 skips an unpaired last
        // entry.
        for (int k = 3; k + 1 < keys->GetSize(); k += 2) {
            CString value = ActiveFieldSqlText((*keys)[k + 1]);
            // A key without a value falls back to the passive field's default, or to 0 or NULL
            // when there is no usable one.
            if (value.IsEmpty() || value == "Null")
                value = EmptyColumnLiteral(FindField(passiveFields, (*keys)[k]));
            columns.Add((*keys)[k]);
            values.Add(value);
            kinds.Add(1);
        }
    }
    // Fields both tables have alike.
    for (const FieldDef& a : activeFields) {
        const FieldDef* p = FindField(passiveFields, a.name);
        // Type and size must match too, so that a copied value fits: a text field of size 50 is
        // not copied into one of size 20. Keys taken above are skipped because an INSERT may name
        // a column only once.
        if (!p || p->type != a.type || p->size != a.size || a.type == dbMemo || a.type == dbLongBinary
            || Contains(columns, a.name))
            continue;
        if (IsTriggerFieldOf(selected, passive, a.name))
            continue;
        CString value = ActiveFieldSqlText(a.name);
        if (value.IsEmpty() || value == "Null")
            value = EmptyColumnLiteral(&a);
        columns.Add(a.name);
        values.Add(value);
        kinds.Add(2);
    }
    GetValue(selected, passive, columns, values, kinds);
    if (columns.GetSize() == 0)
        return FALSE;
    CString names, texts;
    CStringArray keyPairs;
    CStringArray* stored = m_pDoc->GetTableFields(passive);
    for (int i = 0; i < columns.GetSize(); ++i) {
        // Columns ID and Qty with values 7 and 0 give the lists [ID],[Qty] and 7,0. The values go
        // in as they stand, so each must already be a finished SQL literal.
        names += (i ? ",[" : "[") + columns[i] + "]";
        texts += (i ? "," : "") + values[i];
        // Name and literal follow each other in keyPairs, and only for columns the document lists
        // for this table; without such a list it stays empty.
        if (stored && Contains(*stored, columns[i])) {
            keyPairs.Add(columns[i]);
            keyPairs.Add(values[i]);
        }
    }
    const CString sql = "INSERT INTO [" + passive + "] (" + names + ")" + " VALUES (" + texts + ")";
    if (!ExecuteActionSql(m_pDoc, sql, 0, TRUE, &keyPairs, TRUE, m_nInteractive, nullptr, nullptr)) {
        CMsgBatch::AddText(LoadStringById(kIdsTriggerFailed) + G("[一类触发名：")
                           + FirstDef(selected, FirstTriggerRow::Name) + "]");
        return FALSE;
    }
    return TRUE;
}

BOOL CTrigger::AutoAddPassiveRecords()
{
    if (m_strOperation != kTriggerAdd || !m_pDoc || !Database())
        return FALSE;
    CStringArray done;
    int statements = 0;
    try {
        for (int i = 0; i < m_selected.GetSize(); ++i) {
            const CString& passive = FirstDef(i, FirstTriggerRow::PassiveTable);
            if (FirstDef(i, FirstTriggerRow::AutoAdd) != G("是") || Contains(done, passive))
                continue;
            // Marked before the insert, so a later trigger on the same passive table adds no
            // second record; GetValue has already covered its field in the first one.
            done.Add(passive);
            // One failure ends the walk. Records inserted for earlier tables are not taken back
            // here.
            if (!AutoAddFor(i))
                return FALSE;
            ++statements;
        }
    } catch (CDaoException* e) {
        // This handler has to stand before the CException one, its base class, and the error is
        // read before Delete frees the object.
        CMsgBatch::AddDaoError(e);
        e->Delete();
        return FALSE;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // Having nothing to add counts as FALSE, so the flags below mean that at least one record was
    // inserted.
    if (statements == 0)
        return FALSE;
    m_bDone = TRUE;
    m_bAutoAdded = TRUE;
    return TRUE;
}

void CTrigger::CheckAlarms()
{
    if (!m_pDoc)
        return;
    // CTriggerCheck::Execute empties m_selected at its end but keeps a copy, which lets this check
    // still work afterwards.
    const CUIntArray& triggers = m_selected.GetSize() > 0 ? m_selected : m_selectedKept;
    const CStringArray& defs = m_pDoc->GetFirstTriggers();
    CStringArray seen;
    for (int i = 0; i < triggers.GetSize(); ++i) {
        const int at = int(triggers[i]);
        const CString& passive = defs[at + FirstTriggerRow::PassiveTable];
        if (Contains(seen, passive))
            continue;
        // The first selected trigger of a passive table decides for that table, even if it has no
        // alarm condition.
        seen.Add(passive);
        const CString& condition = defs[at + FirstTriggerRow::AlarmCondition];
        const CString& text = defs[at + FirstTriggerRow::AlarmText];
        if (condition.IsEmpty() || text.IsEmpty())
            continue;
        CString assignments;
        CString where;
        try {
            where = RelationCondition(passive, m_strTable, &assignments);
        } catch (CException* e) {
            e->Delete();
            return;
        }
        // The query appends its AND to this text and cannot be built without it. The check then
        // ends for the remaining triggers too.
        if (where.IsEmpty())
            return;
        CDaoRecordset* rs = OpenSnapshot("SELECT * FROM [" + passive + "] " + where + " AND (" + condition + ")");
        if (!rs) {
            CMsgBatch::AddText(G("在触发") + "\"" + defs[at + FirstTriggerRow::Name] + "\"" + G("中，触发被动条件设置错误。"));
            return;
        }
        bool any = false;
        try {
            // An error while reading counts as no alarm.
            any = !rs->IsEOF();
        } catch (CException* e) {
            e->Delete();
        }
        // One text per passive table, however many of its records meet the condition.
        if (any)
            AlarmList().Add(text + "(" + assignments + ")");
    }
}
