// The rows of a unit of an event item: the event's type, subtype, table,
// prompt and printing, which every unit of the item shares through the form
// list, and the unit's own label, calculation, field or condition value.
#include "propgrid/InputForm.h"

#include "project/ZarnDoc.h"
#include "grid/EventSettings.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "propgrid/ChoiceListLookup.h"
#include "propgrid/FormatLists.h"
#include "units/MaxLengthTextUnit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace {

// Kinds of unit as kept in FieldDefinition::flag2. ApplyEventEdits stores the position of the
// matching text in its kinds array, so these numbers and that array must keep the same order.
constexpr int kEventLabel = 0;
constexpr int kEventCalculated = 1;
constexpr int kEventField = 2;
constexpr int kEventCondition = 3;
constexpr int kEventSourceKind = 3;
// Type index whose formats are offered for a calculated unit: at once when 计算 is picked, and on
// loading when the stored fieldKind is negative.
constexpr int kEventDouble = 5;
// Exclusive bound: kinds 0 to 14 can have a type name here, while 15 shows an empty one.
constexpr int kEventTypeCount = 15;

CString EvUtf8(const char* s) { return CString::FromUtf8(s); }

CString EvDecimal(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

// These two subtypes restrict the units to 标识 and 条件; under the other subtypes a unit is 标识, 计算 or
// 字段.
BOOL IsConditionalSubtype(const CString& subtype)
{
    return subtype == EvUtf8("条件更改") || subtype == EvUtf8("条件删除");
}

// Refills the list in place, so cells that point to it stay valid. The order of the texts matters,
// because FirstChoice, LastChoice and ChoiceAt pick by position.
void SetEventChoices(CStringList* list, std::initializer_list<const char*> texts)
{
    list->RemoveAll();
    for (const char* t : texts)
        list->AddTail(EvUtf8(t));
}

// 添加事件 and also an empty or unknown type get the last pair. The first text of each pair is the
// subtype a newly picked type starts with, and it must stay a non-conditional one because
// CommitEventChoice passes FALSE along with it.
void SetSubtypeChoices(CStringList* list, const CString& type)
{
    if (type == EvUtf8("更改事件"))
        SetEventChoices(list, {"浏览更改", "条件更改"});
    else if (type == EvUtf8("删除事件"))
        SetEventChoices(list, {"浏览删除", "条件删除"});
    else
        SetEventChoices(list, {"不可更改", "允许更改"});
}

// 字段 has to stay last in the longer list: ShowEventUnboundRows takes LastChoice as the type of a
// fresh unit.
void SetUnitTypeChoices(CStringList* list, BOOL conditional)
{
    if (conditional)
        SetEventChoices(list, {"标识", "条件"});
    else
        SetEventChoices(list, {"标识", "计算", "字段"});
}

// The suffix is appended to the unit type's text, so a row may hold more than the bare 字段 or 条件.
// Code that reads the kind back therefore searches for the word with Find.
CString UnionSuffix(const CUnitField& field) { return field.IsInUnion() ? field.GetUnionText() : CString(); }

} // namespace

void CInputForm::BuildEventRows(InputRowTable& t)
{
    t.SetChoices(kEvType, {"添加事件", "更改事件", "删除事件"});
    // The empty lists of subtype, table and field are filled while the form is in use. They are
    // still set here because the later code goes through the cell's pChoices without testing it.
    t.SetChoices(kEvSubtype, {});
    t.SetChoices(kEvUnitType, {"标识", "计算", "字段"});
    t.Value(kEvNumber).bDigitsOnly = 1;
    t.SetChoices(kEvTable, {});
    t.SetChoices(kEvField, {});
    t.SetChoices(kEvFieldType, {"双精度型", "长整型", "日期", "文本"});
    t.Value(kEvLength).bDigitsOnly = 1;
    t.SetChoices(kEvAutoUser, {"否", "是"});
    t.SetChoices(kEvFormat, {});
    // The format list and nFormatKind are set as a pair; wherever the list is emptied, the kind
    // goes back to kFormatNone.
    FillDoubleFormatList(*t.Value(kEvFormat).pChoices);
    t.Value(kEvFormat).nFormatKind = kFormatDouble;
    t.SetChoices(kEvPlaceholder, {"_", "#", "@", "*", "0"});
    t.SetChoices(kEvEditMode, {"系统指定", "不可编辑"});
    // The position in this list is what FieldDefinition::listIndex holds: 0 for 否, 1 for 是, 2 for
    // 屏蔽占位. Reordering the texts would change the meaning of stored units.
    t.SetChoices(kEvPrintOutput, {"否", "是", "屏蔽占位"});
    t.SetChoices(kEvSyncPrint, {"否", "是", "套打"});
    t.SetChoices(kEvListEdit, {"否", "是"});
    t.SetChoices(kEvSuppress, {"否", "是"});
    // These rows depend on the unit's kind or on the picked field, so they start disabled.
    for (int row : {kEvFieldType, kEvLength, kEvDictTable, kEvDictKey, kEvDictText, kEvAutoUser, kEvFormula,
                    kEvPlaceholder, kEvSyncPrint})
        t.Value(row).bEnabled = 0;
}

// With empty FALSE the row keeps its text even when it is disabled, so a caller that wants a
// default there has to write it itself.
void CInputForm::SetEventRow(int row, BOOL enabled, BOOL empty)
{
    SetRowEnabled(row, enabled);
    if (empty)
        Value(row).Empty();
}

// The rows of a unit that has no field definition: no type, length, format,
// placeholder or dictionary.
void CInputForm::ClearEventDefinitionRows()
{
    // Type and length are only emptied here, while format and placeholder are also disabled. A
    // caller that may come from an enabled type row has to disable it itself.
    Value(kEvLength).Empty();
    Value(kEvFieldType).Empty();
    ValueCell(kEvFormat).pChoices->RemoveAll();
    ValueCell(kEvFormat).nFormatKind = kFormatNone;
    SetEventRow(kEvFormat, FALSE, TRUE);
    SetEventRow(kEvPlaceholder, FALSE, TRUE);
    for (int row : {kEvDictTable, kEvDictKey, kEvDictText, kEvAutoUser})
        Value(row).Empty();
}

// Loads the rows from the unit in *slot and from the item's shared texts. The shared rows come
// first, because the subtype decides which unit types exist and how the unit is shown. A null slot
// or an empty *slot takes the unbound path, where unitEmpty chooses between a fresh unit and a
// label; null texts read as empty.
void CInputForm::ShowEventProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form, BOOL force,
                                     CFormList* texts)
{
    const BOOL switched = m_nObjectKind != kObjectEventUnit || m_pCells != RowTable(kTableEventRows)->Cells();
    if (switched)
        SwitchRowSet(kObjectEventUnit, RowTable(kTableEventRows), m_nSubkind);
    else if (form == m_pForm && number == m_nUnit && !force)
        return;
    m_pForm = form;
    m_nUnit = number;
    m_bModified = FALSE;
    // Rebuilt on each load so the choices follow the document's current tables; without a document
    // the list stays empty.
    CStringList* tables = ValueCell(kEvTable).pChoices;
    tables->RemoveAll();
    if (CZarnDoc* doc = GetDocument())
        for (int i = 0; i < doc->GetTables().m_names.GetSize(); ++i)
            tables->AddTail(doc->GetTables().m_names[i]);
    // Left empty on purpose: OfferEventChoices loads the fields of the shown table when the row
    // needs them.
    ValueCell(kEvField).pChoices->RemoveAll();
    auto text = [texts](FormText t) { return texts ? texts->DocumentText(t) : CString(); };
    Value(kEvItemTip) = text(FormText::ItemTip);
    Value(kEvExecPrompt) = text(FormText::ExecPrompt);
    SetRowEnabled(kEvUnitTip, TRUE);
    // An item with no stored type is shown as 添加事件 with 不可更改.
    if (text(FormText::EventType).IsEmpty()) {
        Value(kEvType) = FirstChoice(kEvType);
        // Written as a literal because the subtype list is rebuilt only further down; FirstChoice
        // would still read the list of the unit shown before.
        Value(kEvSubtype) = EvUtf8("不可更改");
    } else {
        Value(kEvType) = text(FormText::EventType);
        Value(kEvSubtype) = text(FormText::EventSubtype);
    }
    Value(kEvTable) = text(FormText::EventTable);
    // Enabled for every unit at first; the label and calculated paths below switch it off again.
    SetRowEnabled(kEvTable, TRUE);
    // A stored value outside the list shows 否.
    const CString sync = texts ? ChoiceAt(ValueCell(kEvSyncPrint).pChoices, SyncPrintMode(*texts)) : CString();
    Value(kEvSyncPrint) = sync.IsEmpty() ? FirstChoice(kEvSyncPrint) : sync;
    Value(kEvSuppress) = texts && SuppressTriggers(*texts) ? LastChoice(kEvSuppress) : FirstChoice(kEvSuppress);
    const BOOL conditional = IsConditionalSubtype(Value(kEvSubtype));
    SetUnitTypeChoices(ValueCell(kEvUnitType).pChoices, conditional);
    SetRowEnabled(kEvSubtype, TRUE);
    SetRowEnabled(kEvFieldType, FALSE);
    SetEventRow(kEvFormula, FALSE, TRUE);
    SetRowEnabled(kEvListEdit, FALSE);
    Value(kEvListEdit) = FirstChoice(kEvListEdit);
    CUnitField* field = slot ? *slot : nullptr;
    const int unitType = field ? field->Definition().flag2 : kEventLabel;
    // Under a conditional subtype only the subtype counts: a unit stored as 计算 or 字段 is shown as
    // 条件 too.
    if (field && unitType != kEventLabel) {
        if (conditional)
            ShowEventConditionUnit(*field);
        else
            ShowEventValueUnit(*field);
        Value(kEvUnitTip) = field->Definition().unitTip;
    } else if (field) {
        Value(kEvUnitType) = EvUtf8("标识");
        ShowEventLabelRows();
    } else {
        ShowEventUnboundRows(unitEmpty, conditional, number);
    }
    const CString type = Value(kEvUnitType);
    const BOOL editMode = type.Find(EvUtf8("标识")) != 0 && type != EvUtf8("计算");
    SetRowEnabled(kEvEditMode, editMode);
    if (editMode)
        Value(kEvEditMode) = field && field->Definition().flag5 ? LastChoice(kEvEditMode) : FirstChoice(kEvEditMode);
    else
        Value(kEvEditMode).Empty();
    SetSubtypeChoices(ValueCell(kEvSubtype).pChoices, Value(kEvType));
    // IsSyncPrintOffered reads the type and subtype rows, so both must hold the new item's values
    // by now.
    SetRowEnabled(kEvSyncPrint, IsSyncPrintOffered());
    m_nRows = m_nSetRows;
    // The rows were written behind the editor's back, so it is handed the current row's new text;
    // otherwise it would go on showing the previous unit's.
    m_pEditor->SetText(&Value(m_nCurRow));
    Invalidate(switched);
    UpdateScrollBar(FALSE);
    if (switched)
        UpdateWindow();
}

// Offered for 添加事件 with either subtype and for 更改事件 with 浏览更改. 条件更改 and both delete subtypes do
// not have it. The answer comes from the rows, not from the stored texts.
BOOL CInputForm::IsSyncPrintOffered()
{
    return Value(kEvType) == EvUtf8("添加事件") ||
           (Value(kEvType) == EvUtf8("更改事件") && Value(kEvSubtype) == EvUtf8("浏览更改"));
}

// A 字段 or 计算 unit of an event that is not conditional.
void CInputForm::ShowEventValueUnit(const CUnitField& field)
{
    const FieldDefinition& d = field.Definition();
    SetRowEnabled(kEvPrintOutput, TRUE);
    Value(kEvPrintOutput) = ChoiceAt(ValueCell(kEvPrintOutput).pChoices, d.listIndex);
    // Each row has two cells and the value is the second: row 7 has its value in cell 15, and
    // CommitEventChoice gets the row back as 15 / 2 = 7.
    const int formatCell = kEvFormat * 2 + 1;
    // Checked against the loaded names as well as the constant, so a short m_typeNames is not read
    // past its end. A kind of -1 gives an empty name.
    const BOOL knownType = d.fieldKind >= 0 && d.fieldKind < kEventTypeCount && d.fieldKind < m_typeNames.GetSize();
    const CString typeName = knownType ? m_typeNames[d.fieldKind] : CString();
    if (d.flag2 == kEventField) {
        Value(kEvUnitType) = EvUtf8("字段") + UnionSuffix(field);
        const CString type = Value(kEvType), subtype = Value(kEvSubtype);
        // Under these subtypes the unit's own table replaces the item's table already in the row.
        // Under the others, such as 更改事件 with 不可更改, the item's table stays.
        if (type == EvUtf8("添加事件") || (type == EvUtf8("更改事件") && subtype == EvUtf8("浏览更改")) ||
            (type == EvUtf8("删除事件") && subtype == EvUtf8("浏览删除")))
            Value(kEvTable) = d.tableName;
        Value(kEvField) = d.fieldName;
        SetRowEnabled(kEvField, TRUE);
        Value(kEvListEdit) = d.flag1 ? LastChoice(kEvListEdit) : FirstChoice(kEvListEdit);
        SetRowEnabled(kEvListEdit, TRUE);
        // Without a field name the stored length and kind are not shown, and -1 is passed as the
        // kind for the format list.
        if (!d.fieldName.IsEmpty()) {
            Value(kEvLength) = EvDecimal(d.length);
            Value(kEvFieldType) = typeName;
            FillFormatChoices(formatCell, d.fieldKind, FALSE, FALSE);
        } else {
            Value(kEvLength).Empty();
            Value(kEvFieldType).Empty();
            FillFormatChoices(formatCell, -1, FALSE, FALSE);
        }
    } else {
        Value(kEvUnitType) = EvUtf8("计算") + UnionSuffix(field);
        // Disabling the table row does more than grey it: ApplyEventEdits writes the item's table
        // only when this row is enabled, so a calculated unit cannot blank it for the other units.
        SetEventRow(kEvTable, FALSE, TRUE);
        SetEventRow(kEvField, FALSE, TRUE);
        SetRowEnabled(kEvFormula, TRUE);
        Value(kEvFormula) = d.formula;
        Value(kEvLength).Empty();
        Value(kEvFieldType) = d.fieldKind < 0 ? CString() : typeName;
        // A calculated unit with no stored type shows a blank type but is still offered the
        // formats for doubles.
        FillFormatChoices(formatCell, d.fieldKind < 0 ? kEventDouble : d.fieldKind, FALSE, FALSE);
        SetRowEnabled(kEvFieldType, TRUE);
    }
    SetRowEnabled(kEvNumber, TRUE);
    Value(kEvNumber) = EvDecimal(d.fieldNumber);
    SetRowEnabled(kEvFormat, TRUE);
    Value(kEvFormat) = d.format;
    // Only the low byte is the character: 0x23 shows #. Zero means no placeholder and leaves the
    // row empty and disabled.
    const int placeholder = d.placeholder & 0xFF;
    Value(kEvPlaceholder) = placeholder ? CString(char(placeholder), 1) : CString();
    SetRowEnabled(kEvPlaceholder, placeholder != 0);
    Value(kEvDictTable) = d.textG;
    Value(kEvDictKey) = d.textH;
    Value(kEvDictText) = d.textI;
    Value(kEvAutoUser) = d.autoUser ? LastChoice(kEvAutoUser) : FirstChoice(kEvAutoUser);
}

// A condition unit keeps just its number, table and prompt. Its own table replaces the item's in
// the row.
void CInputForm::ShowEventConditionUnit(const CUnitField& field)
{
    const FieldDefinition& d = field.Definition();
    Value(kEvUnitType) = EvUtf8("条件") + UnionSuffix(field);
    SetEventRow(kEvField, FALSE, TRUE);
    SetRowEnabled(kEvNumber, TRUE);
    Value(kEvNumber) = EvDecimal(d.fieldNumber);
    ClearEventDefinitionRows();
    Value(kEvTable) = d.tableName;
    SetEventRow(kEvPrintOutput, FALSE, TRUE);
}

// The table row is disabled here for the same reason as for a calculated unit: applying a label
// must leave the item's table alone.
void CInputForm::ShowEventLabelRows()
{
    SetEventRow(kEvField, FALSE, TRUE);
    SetEventRow(kEvNumber, FALSE, TRUE);
    ClearEventDefinitionRows();
    SetEventRow(kEvUnitTip, FALSE, TRUE);
    SetEventRow(kEvTable, FALSE, TRUE);
    SetEventRow(kEvPrintOutput, FALSE, TRUE);
}

// For a unit with no definition yet. An empty one is prepared as a field or condition numbered
// with the unit's own number; one that already has content is treated as a label.
void CInputForm::ShowEventUnboundRows(BOOL unitEmpty, BOOL conditional, int number)
{
    if (unitEmpty) {
        // The caller has already set the list for this subtype, so LastChoice is 字段 here.
        Value(kEvUnitType) = conditional ? EvUtf8("条件") : LastChoice(kEvUnitType);
        SetEventRow(kEvField, !conditional, TRUE);
        SetRowEnabled(kEvNumber, TRUE);
        Value(kEvNumber) = EvDecimal(number);
        if (conditional) {
            SetEventRow(kEvPrintOutput, FALSE, TRUE);
        } else {
            SetRowEnabled(kEvListEdit, TRUE);
            SetRowEnabled(kEvPrintOutput, TRUE);
            Value(kEvPrintOutput) = EvUtf8("是");
        }
        SetEventRow(kEvUnitTip, TRUE, TRUE);
    } else {
        Value(kEvUnitType) = EvUtf8("标识");
        SetEventRow(kEvField, FALSE, TRUE);
        SetEventRow(kEvNumber, FALSE, TRUE);
        SetEventRow(kEvUnitTip, FALSE, TRUE);
        SetEventRow(kEvTable, FALSE, TRUE);
        SetEventRow(kEvPrintOutput, FALSE, TRUE);
    }
    ClearEventDefinitionRows();
    Value(kEvListEdit) = FirstChoice(kEvListEdit);
    Value(kEvSyncPrint) = FirstChoice(kEvSyncPrint);
}

// Writes the rows back to the shared texts and to the unit. Returns 0 when nothing was modified,
// leaving *slot untouched, and 1 after storing. slot itself must not be null; an empty *slot
// receives a new unit.
int CInputForm::ApplyEventEdits(CUnitField** slot, CFormList* texts)
{
    if (!m_bModified)
        return 0;
    // Must come before the first GetValue, so that text still being typed in the editor is stored
    // with the rest.
    StoreEditorText();
    if (!*slot)
        *slot = new CUnitField(1, TRUE);
    if (texts) {
        texts->DocumentText(FormText::ItemTip) = GetValue(kEvItemTip);
        texts->DocumentText(FormText::ExecPrompt) = GetValue(kEvExecPrompt);
        texts->DocumentText(FormText::EventType) = GetValue(kEvType);
        texts->DocumentText(FormText::EventSubtype) = GetValue(kEvSubtype);
        // A title or calculated unit has no table: the item's stays.
        if (IsRowEnabled(kEvTable))
            texts->DocumentText(FormText::EventTable) = GetValue(kEvTable);
        const CString sync = GetValue(kEvSyncPrint);
        // The position in the list becomes the mode: 否 gives 0, 是 gives 1, 套打 gives 2.
        // ShowEventProperties turns it back with ChoiceAt.
        SyncPrintMode(*texts) = sync == FirstChoice(kEvSyncPrint) ? 0 : sync == LastChoice(kEvSyncPrint) ? 2 : 1;
        SuppressTriggers(*texts) = GetValue(kEvSuppress) != FirstChoice(kEvSuppress) ? 1 : 0;
    }
    CUnitField& field = **slot;
    field.SetContentType(CUnitField::kFieldDefinition);
    FieldDefinition& d = field.Definition();
    // Type and subtype are kept in the unit as well as in the item's shared texts.
    d.textA = GetValue(kEvType);
    d.textB = GetValue(kEvSubtype);
    // Emptied first and refilled only for 计算, so a unit changed to another kind does not keep its
    // old formula.
    d.formula.Empty();
    const CString type = GetValue(kEvUnitType);
    const char* const kinds[] = {"标识", "计算", "字段", "条件"};
    // Searches instead of comparing because a union suffix may follow the word: 字段 with a suffix
    // still gives 2. If no word is found, flag2 keeps its former value.
    for (int k = 0; k < 4; ++k)
        if (type.Find(EvUtf8(kinds[k])) >= 0) {
            d.flag2 = k;
            break;
        }
    if (d.flag2 == kEventCalculated)
        d.formula = GetValue(kEvFormula);
    d.tableName = GetValue(kEvTable);
    d.fieldName = GetValue(kEvField);
    // Stored without bounds.
    d.fieldNumber = std::atoi(GetValue(kEvNumber).GetString());
    d.fieldKind = OwnTypeIndex(GetValue(kEvFieldType));
    // An empty row stores 0, since atoi returns 0 when it finds no digits.
    d.length = std::atoi(GetValue(kEvLength).GetString());
    d.format = GetValue(kEvFormat);
    const CString placeholder = GetValue(kEvPlaceholder);
    // Only single-byte characters reach the row; anything else stores none.
    const unsigned char first = placeholder.IsEmpty() ? 0 : static_cast<unsigned char>(placeholder[0]);
    d.placeholder = first < 0x80 ? WORD(first) : 0;
    d.flag5 = GetValue(kEvEditMode) == LastChoice(kEvEditMode) ? 1 : 0;
    d.textG = GetValue(kEvDictTable);
    d.textH = GetValue(kEvDictKey);
    d.textI = GetValue(kEvDictText);
    d.autoUser = GetValue(kEvAutoUser) == LastChoice(kEvAutoUser) ? 1 : 0;
    d.flag1 = GetValue(kEvListEdit) != FirstChoice(kEvListEdit) ? 1 : 0;
    d.listIndex = StoredChoicePosition(ValueCell(kEvPrintOutput).pChoices, GetValue(kEvPrintOutput), d.listIndex);
    d.unitTip = GetValue(kEvUnitTip);
    d.sourceKind = kEventSourceKind;
    return 1;
}

// Table and field are emptied in either case; the flag only decides whether they can be edited
// afterwards. The remaining rows stay off until a unit type or a field is chosen.
void CInputForm::ResetEventFieldRows(BOOL tableAndField)
{
    for (int row : {kEvTable, kEvField})
        SetEventRow(row, tableAndField, TRUE);
    ValueCell(kEvFormat).pChoices->RemoveAll();
    ValueCell(kEvFormat).nFormatKind = kFormatNone;
    for (int row : {kEvLength, kEvFieldType, kEvFormula, kEvFormat, kEvPlaceholder, kEvDictTable, kEvDictKey,
                    kEvDictText, kEvAutoUser})
        SetEventRow(row, FALSE, TRUE);
    Invalidate(FALSE);
}

// The rows take the definition of the loaded field at `lookup`.
void CInputForm::ShowEventFieldDefinition(int lookup)
{
    // lookup must be a valid position in m_lookupNames, which is read unchecked. The arrays beside
    // it may be shorter; missing entries then give kind 0, an empty text or 否.
    const int kind = lookup < m_lookupTypes.GetSize() ? m_lookupTypes[lookup] : 0;
    SetValue(kEvField * 2 + 1, m_lookupNames[lookup]);
    SetValue(kEvLength * 2 + 1, lookup < m_lookupSizes.GetSize() ? EvDecimal(int(m_lookupSizes[lookup])) : CString());
    SetValue(kEvFieldType * 2 + 1, kind < m_typeNames.GetSize() ? m_typeNames[kind] : CString());
    FillFormatChoices(kEvFormat * 2 + 1, kind, TRUE, FALSE);
    SetRowEnabled(kEvFormat, TRUE);
    SetValue(kEvFormat * 2 + 1, lookup < m_lookupText2.GetSize() ? m_lookupText2[lookup] : CString());
    // The dictionary texts come three to a field: table, index field, text field.
    for (int k = 0; k < 3; ++k) {
        // Field 2 reads entries 6, 7 and 8. The loop also relies on the rows kEvDictTable,
        // kEvDictKey and kEvDictText following one another in that order.
        const int at = lookup * 3 + k;
        SetValue((kEvDictTable + k) * 2 + 1, at < m_lookupText1.GetSize() ? m_lookupText1[at] : CString());
    }
    const BOOL autoUser = lookup < m_lookupInts2.GetSize() && m_lookupInts2[lookup];
    SetValue(kEvAutoUser * 2 + 1, autoUser ? LastChoice(kEvAutoUser) : FirstChoice(kEvAutoUser));
    const int placeholder = lookup < m_lookupWords.GetSize() ? (m_lookupWords[lookup] & 0xFF) : 0;
    SetValue(kEvPlaceholder * 2 + 1, placeholder ? CString(char(placeholder), 1) : CString());
    SetRowEnabled(kEvPlaceholder, placeholder != 0);
}

// A new event type or subtype: its lists, and the unit starts over.
void CInputForm::CommitEventKind(const CString& subtype, BOOL conditional)
{
    const BOOL empty = m_bUnitEmpty;
    SetUnitTypeChoices(ValueCell(kEvUnitType).pChoices, conditional);
    // A unit with content falls back to 标识, while an empty one becomes 条件 or 字段 to suit the
    // subtype.
    SetValue(kEvUnitType * 2 + 1, !empty ? EvUtf8("标识") : conditional ? EvUtf8("条件") : EvUtf8("字段"));
    // An empty subtype means the pick was made on the subtype row itself, so there is nothing to
    // write. A given one must be written before IsSyncPrintOffered reads the row below.
    if (!subtype.IsEmpty())
        SetValue(kEvSubtype * 2 + 1, subtype);
    SetRowEnabled(kEvSubtype, TRUE);
    if (conditional) {
        SetRowEnabled(kEvEditMode, empty);
        SetValue(kEvEditMode * 2 + 1, empty ? FirstChoice(kEvEditMode) : CString());
    }
    // An empty unit keeps its number and can edit it; a label has none.
    SetEventRow(kEvNumber, empty, !empty);
    const BOOL sync = IsSyncPrintOffered();
    if (!sync)
        SetValue(kEvSyncPrint * 2 + 1, FirstChoice(kEvSyncPrint));
    SetRowEnabled(kEvSyncPrint, sync);
    const BOOL print = sync && !conditional;
    SetRowEnabled(kEvPrintOutput, print);
    SetValue(kEvPrintOutput * 2 + 1, print ? EvUtf8("是") : CString());
    // This switches the table row off for every conditional subtype, so turning it back on has to
    // come afterwards.
    ResetEventFieldRows(conditional ? FALSE : empty);
    // A condition unit is over a table, as when 条件 is picked as its type.
    if (conditional && empty)
        SetRowEnabled(kEvTable, TRUE);
}

// Carries a picked value on to the rows that depend on it. Only rows change here; the unit and the
// shared texts wait for ApplyEventEdits.
void CInputForm::CommitEventChoice(int cellIndex, const CString& chosen)
{
    const BOOL conditional = IsConditionalSubtype(Value(kEvSubtype));
    switch (cellIndex / 2) {
    case kEvType:
        SetRowEnabled(kEvFieldType, FALSE);
        if (chosen == EvUtf8("添加事件") || chosen == EvUtf8("更改事件") || chosen == EvUtf8("删除事件")) {
            SetSubtypeChoices(ValueCell(kEvSubtype).pChoices, chosen);
            // FirstChoice reads the list refilled just above, so the order matters: picking 更改事件
            // gives 浏览更改, picking 添加事件 gives 不可更改.
            CommitEventKind(FirstChoice(kEvSubtype), FALSE);
        }
        RedrawRow(kEvSubtype);
        break;
    case kEvSubtype:
        // 不可更改 and 允许更改 leave the other rows alone.
        if (IsConditionalSubtype(chosen) || chosen == EvUtf8("浏览更改") || chosen == EvUtf8("浏览删除"))
            CommitEventKind(CString(), IsConditionalSubtype(chosen));
        break;
    case kEvTable:
        // A condition unit has no field, so no field list is loaded for the new table.
        if (conditional) {
            for (int row : {kEvDictTable, kEvDictKey, kEvDictText, kEvAutoUser})
                ClearValue(row * 2 + 1);
            SetEventRow(kEvFormat, FALSE, TRUE);
            SetEventRow(kEvPlaceholder, FALSE, TRUE);
            break;
        }
        ValueCell(kEvField).pChoices->RemoveAll();
        // After a failed load the field list stays empty, which makes OfferEventChoices try again
        // later.
        if (!LoadLookupFields(chosen))
            break;
        for (int i = 0; i < m_lookupNames.GetSize(); ++i)
            ValueCell(kEvField).pChoices->AddTail(m_lookupNames[i]);
        // A field unit takes the new table's first field at once, so its rows do not go on
        // describing a field of the old table. Matching at position 0 allows for a union suffix.
        if (Value(kEvUnitType).Find(EvUtf8("字段")) == 0 && m_lookupNames.GetSize() > 0)
            ShowEventFieldDefinition(0);
        break;
    case kEvUnitType:
        CommitEventUnitType(chosen, conditional);
        break;
    case kEvField:
        // The first field with the chosen name wins; an unknown name leaves the rows as they are.
        for (int i = 0; i < m_lookupNames.GetSize(); ++i)
            if (m_lookupNames[i] == chosen) {
                ShowEventFieldDefinition(i);
                break;
            }
        break;
    case kEvFieldType:
        // A negative index for an unknown type is raised to 0 before it is used as a kind.
        FillFormatChoices(kEvFormat * 2 + 1, std::max(OwnTypeIndex(chosen), 0), TRUE, TRUE);
        break;
    default:
        break;
    }
    Invalidate(FALSE);
}

void CInputForm::CommitEventUnitType(const CString& chosen, BOOL conditional)
{
    // Enabled up front for the field and condition branches; 标识 and 计算 turn it off again.
    SetRowEnabled(kEvTable, TRUE);
    SetRowEnabled(kEvFieldType, FALSE);
    if (chosen == EvUtf8("标识")) {
        for (int row : {kEvField, kEvTable, kEvNumber, kEvEditMode, kEvUnitTip})
            SetEventRow(row, FALSE, TRUE);
        ClearEventDefinitionRows();
        // Leaves before the last line, which would enable the prompt row again.
        return;
    }
    SetRowEnabled(kEvEditMode, TRUE);
    Value(kEvEditMode) = FirstChoice(kEvEditMode);
    if (conditional) {
        SetRowEnabled(kEvNumber, TRUE);
        SetEventRow(kEvField, FALSE, TRUE);
        ClearEventDefinitionRows();
        // ClearEventDefinitionRows has emptied type and length but not disabled them, so that is
        // done here.
        SetEventRow(kEvFieldType, FALSE, TRUE);
        SetEventRow(kEvLength, FALSE, TRUE);
        SetEventRow(kEvFormula, FALSE, TRUE);
        SetEventRow(kEvListEdit, FALSE, FALSE);
        Value(kEvListEdit) = FirstChoice(kEvListEdit);
    } else if (chosen == EvUtf8("计算")) {
        SetEventRow(kEvTable, FALSE, TRUE);
        SetEventRow(kEvField, FALSE, TRUE);
        SetEventRow(kEvFormula, TRUE, TRUE);
        SetRowEnabled(kEvFormat, TRUE);
        SetRowEnabled(kEvFieldType, TRUE);
        // This text and kEventDouble in the next call must name the same type, or the formats
        // offered would not fit it.
        Value(kEvFieldType) = EvUtf8("双精度型");
        FillFormatChoices(kEvFormat * 2 + 1, kEventDouble, TRUE, TRUE);
        SetRowEnabled(kEvListEdit, FALSE);
        Value(kEvListEdit) = FirstChoice(kEvListEdit);
        // The row keeps its first choice although disabled, and ApplyEventEdits stores that as
        // flag5 0.
        SetRowEnabled(kEvEditMode, FALSE);
    } else {
        SetRowEnabled(kEvField, TRUE);
        SetRowEnabled(kEvNumber, TRUE);
        // Type, length and format stay blank until a field is picked and ShowEventFieldDefinition
        // fills them.
        Value(kEvLength).Empty();
        Value(kEvFieldType).Empty();
        ValueCell(kEvFormat).pChoices->RemoveAll();
        ValueCell(kEvFormat).nFormatKind = kFormatNone;
        SetEventRow(kEvFormat, TRUE, TRUE);
        SetEventRow(kEvFormula, FALSE, TRUE);
        SetRowEnabled(kEvListEdit, TRUE);
        Value(kEvListEdit) = FirstChoice(kEvListEdit);
    }
    SetRowEnabled(kEvUnitTip, TRUE);
}

// Fields are loaded only when the field row is reached with an empty list. The button appears only
// on an enabled row that has something to choose.
void CInputForm::OfferEventChoices(CPoint at, InputCell& cell, int cellIndex)
{
    if (cellIndex / 2 == kEvField && cell.pChoices->IsEmpty() && LoadLookupFields(Value(kEvTable)))
        for (int i = 0; i < m_lookupNames.GetSize(); ++i)
            cell.pChoices->AddTail(m_lookupNames[i]);
    if (cell.bEnabled && cell.pChoices && !cell.pChoices->IsEmpty())
        ShowChoiceButton(at, cell.pChoices, nullptr);
}
