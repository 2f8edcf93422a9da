// The rows of the two kinds of data trigger: the choices follow the project's
// tables, their relations and fields, and a choice sets the rows it governs.
#include "propgrid/InputForm.h"

#include "project/ZarnDoc.h"
#include "units/FieldType.h"

namespace {

CString Utf8(const char* s) { return CString::FromUtf8(s); }

// Field kinds are compared by these exact texts. A kind that matches neither is handled as a date
// in the methods below.
const char* const kNumberKind = "数值类型字段";
const char* const kTextKind = "文本类型字段";

// Appends without clearing, so callers empty the list first to avoid duplicates.
void AddAll(CStringList& list, const CStringArray& texts)
{
    for (int i = 0; i < texts.GetSize(); ++i)
        list.AddTail(texts[i]);
}

BOOL Contains(const CStringArray& texts, const CString& text)
{
    for (int i = 0; i < texts.GetSize(); ++i)
        if (texts[i] == text)
            return TRUE;
    return FALSE;
}

// names, kinds and sizes run in parallel by index, while keyNames is a separate list searched by
// name. Loops check the sizes of the arrays they index, as these may differ.
struct TableFields {
    CStringArray names;
    CStringArray keyNames;
    CWordArray kinds;
    CDWordArray sizes;
};

// Returns false without a document, so callers can pass GetDocument() on unchecked.
BOOL ReadFields(CZarnDoc* doc, const CString& table, TableFields& f)
{
    return doc && doc->GetTableFieldDefs(table, &f.names, &f.keyNames, nullptr, nullptr, &f.sizes, &f.kinds, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

// Drops empty names, so the first entry can be used directly as a default table. Without a
// document the result is empty.
CStringArray CInputForm::RelatedMainTables(const CString& table)
{
    CStringArray tables;
    CStringArray found;
    if (CZarnDoc* doc = GetDocument())
        doc->ListRelationsOfTable(found, table);
    for (int i = 0; i < found.GetSize(); ++i)
        if (!found[i].IsEmpty())
            tables.Add(found[i]);
    return tables;
}

// Enabling and emptying are independent: a row can be emptied while it stays enabled, or disabled
// with its text kept.
void CInputForm::SetRowState(int row, BOOL enabled, BOOL empty)
{
    SetRowEnabled(row, enabled);
    if (empty)
        Value(row).Empty();
    RedrawRow(row);
}

// ---- first kind ---------------------------------------------------------------------

void CInputForm::OfferTrigger1Choices(CPoint at, InputCell& cell, int cellIndex)
{
    // Each row has two cells, so halving the index gives the row: cells 6 and 7 both belong to row
    // 3.
    switch (cellIndex / 2) {
    case kT1ActiveTable:
        if (CZarnDoc* doc = GetDocument())
            SetChoiceList(kT1ActiveTable, doc->GetTables().m_names);
        break;
    case kT1PassiveTable:
        SetChoiceList(kT1PassiveTable, RelatedMainTables(Value(kT1ActiveTable)));
        break;
    case kT1ActiveValue:
        // Commits the current field kind again with keepValues set, which rebuilds the choice
        // lists from the collected fields without clearing what the user has entered.
        CommitTrigger1Choice(kT1FieldKind * 2 + 1, Value(kT1FieldKind), TRUE);
        break;
    case kT1PassiveField:
        // An empty list means the fields may not have been collected yet. The order matters:
        // collecting fills the member arrays, the commit copies them into the lists, and the last
        // call narrows the passive fields to those matching the active value.
        if (cell.pChoices->IsEmpty()) {
            CollectTrigger1Fields();
            CommitTrigger1Choice(kT1FieldKind * 2 + 1, Value(kT1FieldKind), TRUE);
            FillPassiveFieldChoices();
        }
        break;
    case kT1Result:
        if (cell.pChoices->IsEmpty())
            FillPassiveResultChoices();
        break;
    default:
        break;
    }
    if (!cell.pChoices->IsEmpty())
        ShowChoiceButton(at, cell.pChoices, nullptr);
}

// Carries a choice on to the rows that depend on it. The chosen cell must already hold its new
// text, because the table and type cases read it through Value and not from chosen. With
// keepValues set, a field kind commit rebuilds lists but leaves the values.
void CInputForm::CommitTrigger1Choice(int cellIndex, CString chosen, BOOL keepValues)
{
    switch (cellIndex / 2) {
    case kT1ActiveTable: {
        // The first related table becomes the passive one. It must be set before
        // CollectTrigger1Fields, which reads both tables. With no relation the passive table is
        // blank and the collected fields stay empty.
        const CStringArray related = RelatedMainTables(Value(kT1ActiveTable));
        SetChoiceList(kT1PassiveTable, related);
        SetValue(kT1PassiveTable * 2 + 1, related.IsEmpty() ? CString() : related[0]);
        CollectTrigger1Fields();
        ClearValue(kT1PassiveField * 2 + 1);
        ClearValue(kT1ActiveValue * 2 + 1);
        break;
    }
    case kT1PassiveTable:
        CollectTrigger1Fields();
        ClearValue(kT1PassiveField * 2 + 1);
        break;
    case kT1Type: {
        // The results on offer depend on the trigger type, so the old result is replaced by the
        // first of the new list, or by a blank if there is none.
        FillPassiveResultChoices();
        CStringList* results = ValueCell(kT1Result).pChoices;
        SetValue(kT1Result * 2 + 1, results->IsEmpty() ? CString() : results->GetHead());
        break;
    }
    case kT1FieldKind: {
        InputCell& value = ValueCell(kT1ActiveValue);
        value.pChoices->RemoveAll();
        ValueCell(kT1PassiveField).pChoices->RemoveAll();
        // Number fields are offered on both sides at once, as they need no length match. For text
        // and date the passive list stays empty here and is filled by FillPassiveFieldChoices.
        if (chosen == Utf8(kNumberKind)) {
            AddAll(*ValueCell(kT1PassiveField).pChoices, m_trigPassiveNumFields);
            AddAll(*value.pChoices, m_trigActiveNumFields);
            value.nExtra = 1;
        } else {
            AddAll(*value.pChoices, chosen == Utf8(kTextKind) ? m_trigActiveTextFields : m_trigActiveDateFields);
            value.nExtra = 0;
        }
        // Fields and result chosen for the previous kind would not fit the new one, so a real
        // change of kind clears them.
        if (!keepValues) {
            ClearValue(kT1ActiveValue * 2 + 1);
            ClearValue(kT1PassiveField * 2 + 1);
            FillPassiveResultChoices();
            CStringList* results = ValueCell(kT1Result).pChoices;
            SetValue(kT1Result * 2 + 1, results->IsEmpty() ? CString() : results->GetHead());
        }
        break;
    }
    case kT1ActiveValue:
        FillPassiveFieldChoices();
        break;
    default:
        break;
    }
}

// Rebuilds the cached field names from the two tables now in the rows. FillPassiveFieldChoices and
// the field kind commit work from these arrays, so this must run after either table changes.
void CInputForm::CollectTrigger1Fields()
{
    m_trigPassiveNumFields.RemoveAll();
    m_trigActiveTextFields.RemoveAll();
    m_trigActiveTextLengths.RemoveAll();
    m_trigActiveDateFields.RemoveAll();
    m_trigActiveNumFields.RemoveAll();
    // Emptying this list also makes OfferTrigger1Choices rebuild it the next time the row is
    // opened.
    ValueCell(kT1PassiveField).pChoices->RemoveAll();
    const CString active = Value(kT1ActiveTable);
    const CString passive = Value(kT1PassiveTable);
    // A passive table left over from another active table fails the last test, and then no fields
    // are collected.
    const BOOL related = !active.IsEmpty() && !passive.IsEmpty() && Contains(RelatedMainTables(active), passive);
    if (!related) {
        SetValue(kT1PassiveField * 2 + 1, CString());
        SetValue(kT1ActiveValue * 2 + 1, CString());
        return;
    }
    CZarnDoc* doc = GetDocument();
    TableFields p;
    // Key fields of the passive table are left out, so they are not offered as targets. The active
    // table below keeps its keys, since its fields serve as sources.
    if (ReadFields(doc, passive, p))
        for (int i = 0; i < p.names.GetSize() && i < p.kinds.GetSize(); ++i)
            if (!Contains(p.keyNames, p.names[i]) && IsNumberOrCurrencyFieldKind(p.kinds[i]))
                m_trigPassiveNumFields.Add(p.names[i]);
    TableFields a;
    if (ReadFields(doc, active, a))
        for (int i = 0; i < a.names.GetSize() && i < a.kinds.GetSize(); ++i) {
            const int kind = a.kinds[i];
            if (kind == kFieldText) {
                m_trigActiveTextFields.Add(a.names[i]);
                // Lengths stay parallel to the text field names, so a missing size is stored as 0
                // instead of being skipped.
                m_trigActiveTextLengths.Add(i < a.sizes.GetSize() ? a.sizes[i] : 0);
            } else if (kind == kFieldDate) {
                m_trigActiveDateFields.Add(a.names[i]);
            } else if (IsNumberOrCurrencyFieldKind(kind)) {
                m_trigActiveNumFields.Add(a.names[i]);
            }
        }
}

// Offers the passive fields that can take the active value: for text, fields of exactly the same
// length; for date, the date fields. An active text field of length 20 therefore offers passive
// text fields of length 20, but not 19 or 30.
void CInputForm::FillPassiveFieldChoices()
{
    const CString fieldKind = Value(kT1FieldKind);
    CStringList& passive = *ValueCell(kT1PassiveField).pChoices;
    if (ValueCell(kT1ActiveValue).pChoices->IsEmpty()) {
        if (fieldKind == Utf8(kNumberKind)) {
            passive.RemoveAll();
            AddAll(passive, m_trigPassiveNumFields);
        }
        return;
    }
    // The field kind commit has already filled the number list when active choices exist.
    if (fieldKind == Utf8(kNumberKind))
        return;
    passive.RemoveAll();
    const BOOL text = fieldKind == Utf8(kTextKind);
    // Without a chosen active field there is no length to match, so the list stays empty.
    if (text && Value(kT1ActiveValue).IsEmpty())
        return;
    DWORD length = 0;
    // Only text has to look up a length. Date starts as known and skips the search, while a text
    // value that is no longer among the collected fields ends with an empty list.
    BOOL known = !text;
    for (int i = 0; text && i < m_trigActiveTextFields.GetSize(); ++i)
        if (m_trigActiveTextFields[i] == Value(kT1ActiveValue)) {
            length = m_trigActiveTextLengths[i];
            known = TRUE;
            break;
        }
    TableFields p;
    if (!known || !ReadFields(GetDocument(), Value(kT1PassiveTable), p))
        return;
    for (int i = 0; i < p.names.GetSize() && i < p.kinds.GetSize(); ++i) {
        if (Contains(p.keyNames, p.names[i]))
            continue;
        // A passive text field without a recorded size is skipped, since its length cannot be
        // compared.
        if (text ? p.kinds[i] == kFieldText && i < p.sizes.GetSize() && p.sizes[i] == length
                 : p.kinds[i] == kFieldDate)
            passive.AddTail(p.names[i]);
    }
}

// Rebuilds the result list from the trigger type and field kind, without choosing a result; the
// callers do that. As a side effect, a blank field kind is set to the number kind.
void CInputForm::FillPassiveResultChoices()
{
    if (Value(kT1FieldKind).IsEmpty())
        SetValue(kT1FieldKind * 2 + 1, Utf8(kNumberKind));
    struct Results {
        const char* type;
        std::initializer_list<const char*> numeric;
        std::initializer_list<const char*> other;
    };
    // The first entry of each list becomes the default result. For "更改", a number field starts
    // with "加变化量", while text and date offer only "等于新值".
    static const Results kResults[] = {
        {"更改", {"加变化量", "减变化量", "等于变化量", "等于新值", "最大值", "最小值"}, {"等于新值"}},
        {"添加", {"加添加值", "减添加值", "等于添加值", "最大值", "最小值"}, {"等于添加值"}},
        {"删除", {"减删除值", "加删除值", "等于删除值", "最大值", "最小值"}, {"等于删除值", "NULL或空"}},
    };
    CStringList& list = *ValueCell(kT1Result).pChoices;
    // A type that matches no row of the table leaves the list empty.
    list.RemoveAll();
    const BOOL numeric = Value(kT1FieldKind) == Utf8(kNumberKind);
    for (const Results& r : kResults)
        if (Value(kT1Type) == Utf8(r.type))
            for (const char* text : numeric ? r.numeric : r.other)
                list.AddTail(Utf8(text));
}

// ---- second kind --------------------------------------------------------------------

void CInputForm::OfferTrigger2Choices(CPoint at, InputCell& cell, int cellIndex)
{
    if (cellIndex / 2 == kT2ActiveTable) {
        if (CZarnDoc* doc = GetDocument())
            SetChoiceList(kT2ActiveTable, doc->GetTables().m_names);
    } else if (cellIndex / 2 == kT2PassiveTable) {
        CStringArray choices;
        // This entry stands for no passive table and keeps the list from being empty.
        // AreTriggerTablesRelated treats it like a blank.
        choices.Add(Utf8("[无]"));
        const CStringArray related = RelatedMainTables(Value(kT2ActiveTable));
        for (int i = 0; i < related.GetSize(); ++i)
            choices.Add(related[i]);
        SetChoiceList(kT2PassiveTable, choices);
    }
    if (!cell.pChoices->IsEmpty())
        ShowChoiceButton(at, cell.pChoices, nullptr);
}

// True only when both tables are named and the passive one is among the active one's relations,
// which is what enables the passive rows.
BOOL CInputForm::AreTriggerTablesRelated()
{
    const CString active = Value(kT2ActiveTable);
    const CString passive = Value(kT2PassiveTable);
    return !active.IsEmpty() && !passive.IsEmpty() && passive != Utf8("[无]")
        && Contains(RelatedMainTables(active), passive);
}

// Adding forces both checks to "后检测" and deleting forces both to "前检测", with the active row
// locked. Changing leaves the active check open to choice, and any other type blanks both.
void CInputForm::ApplyCheckTimeRule(const CString& type)
{
    const CString before = Utf8("前检测");
    const CString after = Utf8("后检测");
    if (type == Utf8("添加") || type == Utf8("删除")) {
        const CString& time = type == Utf8("添加") ? after : before;
        Value(kT2ActiveCheck) = time;
        SetRowEnabled(kT2ActiveCheck, FALSE);
        Value(kT2PassiveCheck) = time;
    } else if (type == Utf8("更改")) {
        // Only blanks receive a default. After a switch from "添加" to "更改", both rows therefore
        // keep "后检测" instead of becoming "前检测" and "后检测".
        if (Value(kT2ActiveCheck).IsEmpty())
            Value(kT2ActiveCheck) = before;
        SetRowEnabled(kT2ActiveCheck, TRUE);
        if (Value(kT2PassiveCheck).IsEmpty())
            Value(kT2PassiveCheck) = after;
    } else {
        Value(kT2ActiveCheck).Empty();
        SetRowEnabled(kT2ActiveCheck, FALSE);
        Value(kT2PassiveCheck).Empty();
    }
}

// Derives the enabled rows from the values already present, leaving conditions and texts as they
// are, whereas CommitTrigger2Choice empties dependent rows.
void CInputForm::ApplyTrigger2States()
{
    const BOOL active = !Value(kT2ActiveTable).IsEmpty();
    for (int row : {kT2ActiveCondition, kT2ActiveText, kT2ActiveMust})
        SetRowEnabled(row, active);
    // Deleting a record leaves nothing to update in the active table, so this row needs both an
    // active table and another type.
    SetRowEnabled(kT2ActiveUpdate, active && Value(kT2Type) != Utf8("删除"));
    const BOOL related = AreTriggerTablesRelated();
    for (int row : {kT2PassiveCondition, kT2PassiveText, kT2PassiveUpdate})
        SetRowEnabled(row, related);
    SetRowEnabled(kT2Priority, TRUE);
    ApplyCheckTimeRule(Value(kT2Type));
}

// Handles a new type or a new table; other rows govern nothing. The table rows are read through
// Value, so the cell must hold the new table before this call.
void CInputForm::CommitTrigger2Choice(int cellIndex, const CString& chosen)
{
    const int row = cellIndex / 2;
    const BOOL deleting = Value(kT2Type) == Utf8("删除");
    if (row == kT2Type) {
        ApplyCheckTimeRule(chosen);
        RedrawRow(kT2ActiveCheck);
        RedrawRow(kT2PassiveCheck);
        // Disabling and emptying go together here, so an update text does not linger behind a
        // disabled row.
        const BOOL update = !Value(kT2ActiveTable).IsEmpty() && chosen != Utf8("删除");
        SetRowState(kT2ActiveUpdate, update, !update);
        return;
    }
    if (row != kT2ActiveTable && row != kT2PassiveTable)
        return;
    // Taken before a new active table empties the passive one.
    const BOOL related = AreTriggerTablesRelated();
    if (row == kT2ActiveTable) {
        const BOOL active = !Value(kT2ActiveTable).IsEmpty();
        SetRowState(kT2ActiveCondition, active, TRUE);
        SetRowState(kT2ActiveText, active, TRUE);
        SetRowState(kT2ActiveMust, active, FALSE);
        // A new active table invalidates the passive choice, so it is emptied while the row keeps
        // its enabled state.
        SetRowState(kT2PassiveTable, IsRowEnabled(kT2PassiveTable), TRUE);
        SetRowState(kT2ActiveUpdate, !deleting, deleting);
    }
    // These texts were written for the previous pair of tables, so they are emptied on a change of
    // either table, even when the new pair is related.
    for (int r : {kT2PassiveCondition, kT2PassiveText, kT2PassiveUpdate})
        SetRowState(r, related, TRUE);
    SetRowState(kT2Priority, TRUE, FALSE);
}
