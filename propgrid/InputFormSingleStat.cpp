// The rows of a unit of a single-query statistics item: what the unit shows
// (label, statistic, calculation, field, its own SQL, user, time) and the
// item's query texts, which every unit of the item shares through the form
// list.
#include "propgrid/InputForm.h"

#include "project/ZarnDoc.h"
#include "forms/StatChartForm.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "propgrid/ChoiceListLookup.h"
#include "propgrid/FormatLists.h"
#include "propgrid/StatRowKinds.h"
#include "units/MaxLengthTextUnit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kSingleStatKind = 0x2100;
// The head field of a sub-structure holds its texts in this order: table, condition, grouping,
// order.
constexpr int kSubStructTexts = 4;

// Runs parallel to kPlainKinds below: a text and its content kind share one index, so an entry
// added or moved in one array must be changed in the other.
constexpr const char* kPlainUnitTypes[] = {"标识", "统计", "计算", "字段", "独立统计", "用户", "时间"};
constexpr int kPlainKinds[] = {kStatLabel, kStatStatistic, kStatCalculated, kStatField, kStatIndependent, kStatUser,
                               kStatTime};
// A chart unit has its own order, again parallel to the kinds below. 字段 is at 1 here but at 3 in
// the plain list, so positions cannot be carried from one list to the other.
constexpr const char* kAboveChartUnitTypes[] = {"标识", "字段", "统计", "用户", "时间"};
constexpr int kAboveChartKinds[] = {kStatLabel, kStatField, kStatStatistic, kStatUser, kStatTime};

CString SsUtf8(const char* s) { return CString::FromUtf8(s); }

CString SsDecimal(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

template <size_t N>
void SetStatChoices(CStringList* list, const char* const (&texts)[N])
{
    list->RemoveAll();
    for (const char* t : texts)
        list->AddTail(SsUtf8(t));
}

// Finds the index of a content kind, which is also the position of its text in the matching list:
// kStatField gives 3 in kPlainKinds and 1 in kAboveChartKinds. A kind not listed gives the
// caller's fallback.
template <size_t N>
int KindPosition(const int (&kinds)[N], int kind, int otherwise)
{
    for (size_t i = 0; i < N; ++i)
        if (kinds[i] == kind)
            return int(i);
    return otherwise;
}

} // namespace

void CInputForm::BuildSingleStatRows(InputRowTable& t)
{
    t.SetChoices(kSsKind, {"单一查询统计", "多查询统计"});
    t.SetChoices(kSsUnitType, {"标识", "统计", "计算", "字段", "用户", "时间"});
    t.Value(kSsNumber).bDigitsOnly = 1;
    // Created empty, because the fields depend on the item's tables and FillStatFieldChoices adds
    // them later.
    t.SetChoices(kSsContent, {});
    t.SetChoices(kSsChart, {"否", "是"});
    // The binding stores the position in this list as its length, so 无 is 0 and 饼图 is 4.
    // Reordering the texts would change the meaning of stored charts.
    t.SetChoices(kSsChartType, {"无", "直方图(单色)", "直方图(变色)", "立体直方图", "饼图", "带状图", "圆柱"});
    t.SetChoices(kSsFieldType, {"双精度型", "长整型", "日期", "文本"});
    t.SetChoices(kSsFormat, {});
    FillDoubleFormatList(*t.Value(kSsFormat).pChoices);
    t.Value(kSsFormat).nFormatKind = kFormatDouble;
    *t.Value(kSsFormat).pText = ChoiceAt(t.Value(kSsFormat).pChoices, DefaultFormatIndex(kFormatDouble));
    t.SetChoices(kSsPrintOutput, {"否", "是", "屏蔽占位"});
    // These four start locked. The chart type and field type rows are unlocked later for the units
    // that use them.
    for (int row : {kSsKind, kSsChart, kSsChartType, kSsFieldType})
        t.Value(row).bEnabled = 0;
}

// The default is a position within the list for the cell's nFormatKind, so the cell's choices and
// nFormatKind must already belong together when this is called.
CString CInputForm::DefaultFormatOfRow(int row)
{
    const InputCell& cell = ValueCell(row);
    return ChoiceAt(cell.pChoices, DefaultFormatIndex(FormatListKind(cell.nFormatKind)));
}

// Clears what belongs to one unit. The item's query texts, the format and the print output are
// left alone, so callers set those themselves.
void CInputForm::ResetSingleStatRows(int number)
{
    Value(kSsNumber) = SsDecimal(number);
    Value(kSsContent).Empty();
    Value(kSsFormula).Empty();
    Value(kSsChart) = FirstChoice(kSsChart);
    Value(kSsChartType).Empty();
    SetRowEnabled(kSsChartType, FALSE);
    Value(kSsFieldType).Empty();
    ValueCell(kSsContent).pChoices->RemoveAll();
    Value(kSsUnitTip).Empty();
}

// Offers the fields as [table].[field] and records each one's type at the same index in
// m_statFieldTypes. CommitSingleStatChoice relies on this to turn a picked position into a type.
void CInputForm::FillStatFieldChoices(CStringList* list, const CString& tableText)
{
    // Remembers which table text the list was made for, so OfferSingleStatChoices can tell when it
    // is out of date.
    m_statFieldsTable = tableText;
    list->RemoveAll();
    m_statFieldTypes.RemoveAll();
    CZarnDoc* doc = GetDocument();
    // Without a document both the list and the types stay empty, which still keeps them in step.
    if (!doc)
        return;
    const CStringArray& tables = doc->GetTables().m_names;
    // The first pass takes the tables whose names occur in the text, or every table if the text is
    // empty. The second runs only if that gave no field at all.
    for (int pass = 0; pass < 2 && list->IsEmpty(); ++pass) {
        for (int i = 0; i < tables.GetSize(); ++i) {
            const CString& table = tables[i];
            // The second pass takes every table: the text named none of them.
            if (pass == 0 && !tableText.IsEmpty() && tableText.Find(table) < 0)
                continue;
            CStringArray names;
            CWordArray kinds;
            if (!doc->GetTableFieldDefs(table, &names, nullptr, nullptr, nullptr, nullptr, &kinds, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr))
                continue;
            for (int f = 0; f < names.GetSize(); ++f) {
                list->AddTail("[" + table + "].[" + names[f] + "]");
                // A field without a known kind still adds an entry, 0, since a skipped one would
                // shift the types of all later fields.
                m_statFieldTypes.Add(f < kinds.GetSize() ? kinds[f] : 0);
            }
        }
    }
}

// Blanking empties and locks the table, condition, grouping and order rows without touching the
// shared texts. Otherwise the rows are unlocked and filled again from the form list.
void CInputForm::SetSingleStatSourceRows(BOOL blank, BOOL redraw)
{
    const CFormList* texts = m_pForm ? m_pForm->GetFormList() : nullptr;
    const struct {
        int row;
        FormText text;
    } sources[] = {{kSsTable, FormText::StatTable},
                   {kSsCondition, FormText::StatCondition},
                   {kSsGrouping, FormText::StatGrouping},
                   {kSsOrder, FormText::StatOrder}};
    for (const auto& s : sources) {
        if (blank) {
            // An empty shared text does not overwrite the row, so something typed there but not
            // yet applied survives.
            Value(s.row).Empty();
        } else if (texts && !texts->DocumentText(s.text).IsEmpty()) {
            Value(s.row) = texts->DocumentText(s.text);
        }
        SetRowEnabled(s.row, !blank);
        if (redraw)
            RedrawRow(s.row);
    }
}

// Row 1's list for a bound unit; *shown is the position of its type.
void CInputForm::SetSingleStatUnitTypes(BOOL chart, BOOL aboveChart, int contentKind, int* shown)
{
    CStringList* list = ValueCell(kSsUnitType).pChoices;
    // Outside a chart all seven types are offered. An unlisted content kind gives -1, so no type
    // is shown for it.
    if (!chart) {
        SetStatChoices(list, kPlainUnitTypes);
        *shown = KindPosition(kPlainKinds, contentKind, -1);
        return;
    }
    if (aboveChart) {
        SetStatChoices(list, kAboveChartUnitTypes);
        *shown = KindPosition(kAboveChartKinds, contentKind, 0);
        return;
    }
    *shown = 0;
    list->RemoveAll();
    // Other chart units offer only what they can become: the chart cell and a label have a single
    // entry, and the rest can switch between 统计 at 0 and 计算 at 1.
    if (contentKind == kStatChartCell) {
        list->AddTail(SsUtf8("统计图"));
    } else if (contentKind == kStatLabel) {
        list->AddTail(SsUtf8("标识"));
    } else {
        list->AddTail(SsUtf8("统计"));
        list->AddTail(SsUtf8("计算"));
        *shown = contentKind == kStatCalculated ? 1 : 0;
    }
}

// Fills the rows in stages: the item's shared texts, then the unit type and its list, then the
// binding or the defaults, and last the locks by type. A label leaves early with two rows. The
// caller must already have put the new item kind in m_nSubkind.
void CInputForm::ShowSingleStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                          int previousSubkind, BOOL chart, BOOL force, CFormList* texts)
{
    const int subkind = m_nSubkind;
    // Only the high byte of the old subkind counts: 0x2110 & 0xFF00 is 0x2100, so moving between a
    // chart item and a plain one keeps the row set.
    const BOOL switched = m_nObjectKind != kObjectStatUnit || (previousSubkind & 0xFF00) != kSingleStatKind ||
                          m_pCells != RowTable(kTableSingleStatRows)->Cells();
    if (switched)
        SwitchRowSet(kObjectStatUnit, RowTable(kTableSingleStatRows), subkind);
    else if (form == m_pForm && number == m_nUnit && !force)
        return;
    m_pForm = form;
    m_nUnit = number;
    m_bModified = FALSE;
    CUnitField* field = slot ? *slot : nullptr;
    // Without a form list each shared text reads as empty.
    auto text = [texts](FormText t) { return texts ? texts->DocumentText(t) : CString(); };
    Value(kSsItemTip) = text(FormText::ItemTip);
    if (field && field->HasSubStructMark()) {
        Value(kSsKind) = SsUtf8("单一查询统计(从属结构)");
        // A sub-structure has its own condition, grouping and order, so these are cleared first
        // and stay empty if the head field does not hold exactly four texts.
        for (int row : {kSsCondition, kSsGrouping, kSsOrder})
            Value(row).Empty();
        // Text 0, the table, is skipped, and texts 1 to 3 go to kSsCondition and the two rows
        // after it. Those three rows must therefore stay adjacent and in this order.
        const CUnitField* head = form ? form->GetSubStructureField(number) : nullptr;
        if (head && head->Definition().strings.GetSize() == kSubStructTexts)
            for (int k = 1; k < kSubStructTexts; ++k)
                Value(kSsCondition + k - 1) = head->Definition().strings[k];
    } else {
        Value(kSsKind) = SsUtf8("单一查询统计");
        Value(kSsCondition) = text(FormText::StatCondition);
        Value(kSsGrouping) = text(FormText::StatGrouping);
        Value(kSsOrder) = text(FormText::StatOrder);
    }
    Value(kSsTable) = text(FormText::StatTable);
    Value(kSsCustomCondition) = text(FormText::CustomCondition);
    SetRowEnabled(kSsFieldType, FALSE);
    const CStatChartForm* chartForm = ChartFormOf(form);
    const BOOL aboveChart = chartForm && chartForm->IsNodeAboveChart(number);
    CStringList* types = ValueCell(kSsUnitType).pChoices;
    if (field) {
        const int kind = field->Definition().columnContentKind;
        int shown = 0;
        SetSingleStatUnitTypes(chart, aboveChart, kind, &shown);
        // In a chart the number starts out locked, and ShowSingleStatBinding unlocks it for the
        // types that may change it.
        SetRowEnabled(kSsNumber, !chart);
        // The union text is appended to the type, so the row may not equal any choice. Comparisons
        // therefore go through StatTypeWithoutUnion first.
        Value(kSsUnitType) = ChoiceAt(types, shown) + (field->IsInUnion() ? field->GetUnionText() : CString());
        if (kind == kStatLabel) {
            // The rows below the second are about to go, so the current row moves to one that
            // stays.
            m_nCurRow = 0;
            ResetUnitRows(number);
            // A chart label has just one type in its list and nothing to choose, so its row is
            // locked. One above the chart has five.
            SetRowEnabled(kSsUnitType, !chart || types->GetCount() > 1);
            if (m_nRows > 2)
                CutToTwoRows();
            else
                Invalidate(FALSE);
            return;
        }
        ShowSingleStatBinding(*field, chart, aboveChart);
    } else {
        SetRowEnabled(kSsNumber, TRUE);
        if (chart)
            SetStatChoices(types, kAboveChartUnitTypes);
        else
            SetStatChoices(types, kPlainUnitTypes);
        // A unit that has no binding but is not empty is shown as a label, the first choice in
        // both lists.
        if (!unitEmpty) {
            Value(kSsUnitType) = FirstChoice(kSsUnitType);
            ResetUnitRows(number);
            if (m_nRows > 2)
                CutToTwoRows();
            else
                Invalidate(FALSE);
            return;
        }
        // Position 1 is 统计 in the plain list but 字段 in the chart list. That is why a chart unit
        // gets field choices and text formats below, and a plain one gets double formats.
        Value(kSsUnitType) = ChoiceAt(types, 1);
        // A label shown earlier may have cut the grid to two rows, so the full count is restored.
        m_nRows = m_nSetRows;
        ResetUnitRows(number);
        const int cell = kSsFormat * 2 + 1;
        if (chart) {
            FillStatFieldChoices(ValueCell(kSsContent).pChoices, Value(kSsTable));
            FillFormatChoices(cell, kStatTypeText, FALSE, FALSE);
        } else {
            FillFormatChoices(cell, kStatTypeDouble, FALSE, FALSE);
        }
        // Comes after FillFormatChoices, since the default is looked up in the list for the unit's
        // type.
        Value(kSsFormat) = DefaultFormatOfRow(kSsFormat);
        Value(kSsPrintOutput) = ChoiceAt(ValueCell(kSsPrintOutput).pChoices, 1);
        SetRowEnabled(kSsPrintOutput, TRUE);
    }
    // Reads the unit type row, so it runs once that is filled. The editor takes its text
    // afterwards because this step can empty the current row.
    EnableSingleStatRowsByType();
    m_pEditor->SetText(&Value(m_nCurRow));
    Invalidate(switched);
    UpdateScrollBar(FALSE);
    if (switched)
        UpdateWindow();
}

// Step by step what a bound unit that is not a label shows.
void CInputForm::ShowSingleStatBinding(const CUnitField& field, BOOL chart, BOOL aboveChart)
{
    const FieldDefinition& d = field.Definition();
    // The previous unit may have been a label with only two rows showing.
    m_nRows = m_nSetRows;
    Value(kSsNumber) = SsDecimal(d.fieldNumber);
    Value(kSsContent) = d.textA;
    Value(kSsFormula) = d.formula;
    Value(kSsChart) = ChoiceAt(ValueCell(kSsChart).pChoices, d.flag4 ? 1 : 0);
    // A unit shown as a chart has a chart type and no print output, and any other unit the
    // reverse. The unused row is emptied and locked.
    if (d.flag4) {
        // A stored index outside the list shows an empty row and is kept.
        Value(kSsChartType) = ChoiceAt(ValueCell(kSsChartType).pChoices, d.length);
        SetRowEnabled(kSsChartType, TRUE);
        SetRowEnabled(kSsPrintOutput, FALSE);
        Value(kSsPrintOutput).Empty();
    } else {
        Value(kSsChartType).Empty();
        SetRowEnabled(kSsChartType, FALSE);
        SetRowEnabled(kSsPrintOutput, TRUE);
        Value(kSsPrintOutput) = ChoiceAt(ValueCell(kSsPrintOutput).pChoices, d.listIndex);
    }
    const int kind = d.columnContentKind;
    // Checks the stored type against both limits before it is used as an index. An unknown type
    // gives an empty name.
    const BOOL knownType = d.fieldKind >= 0 && d.fieldKind < kStatTypeCount && d.fieldKind < m_typeNames.GetSize();
    const CString typeName = knownType ? m_typeNames[d.fieldKind] : CString();
    // Only 字段 picks its content from a list. For the other types the list is emptied, and then no
    // choice button appears.
    if (kind == kStatField) {
        FillStatFieldChoices(ValueCell(kSsContent).pChoices, Value(kSsTable));
        Value(kSsFieldType) = typeName;
    } else {
        ValueCell(kSsContent).pChoices->RemoveAll();
        Value(kSsFieldType).Empty();
    }
    const int cell = kSsFormat * 2 + 1;
    if (kind == kStatField) {
        FillFormatChoices(cell, d.fieldKind, TRUE, FALSE);
    } else if (kind == kStatCalculated) {
        // A calculation without a stored type shows an empty type row but is offered the double
        // formats.
        if (d.fieldKind < 0) {
            Value(kSsFieldType).Empty();
            FillFormatChoices(cell, kStatTypeDouble, FALSE, FALSE);
        } else {
            Value(kSsFieldType) = typeName;
            FillFormatChoices(cell, d.fieldKind, FALSE, FALSE);
        }
        // The caller locked this row before. Only a calculation can choose its result type, as the
        // other kinds have theirs fixed by the field or the statistic.
        SetRowEnabled(kSsFieldType, TRUE);
    } else if ((kind & 0xF000) == kStatStatistic || kind == kStatIndependent) {
        // The mask accepts every kind whose top hex digit is that of kStatStatistic, whatever its
        // lower digits hold.
        FillFormatChoices(cell, kStatTypeDouble, TRUE, FALSE);
        Value(kSsFieldType) = SsUtf8("双精度型");
    } else if (kind == kStatTime) {
        FillFormatChoices(cell, kStatTypeDate, TRUE, FALSE);
        Value(kSsFieldType) = SsUtf8("日期");
    } else if (kind == kStatUser) {
        ValueCell(kSsFormat).pChoices->RemoveAll();
        Value(kSsFieldType) = SsUtf8("文本");
    } else {
        ValueCell(kSsFormat).pChoices->RemoveAll();
        Value(kSsFormat).Empty();
    }
    // The unit's own format wins. The default comes from the list chosen just above, so this
    // cannot move ahead of those branches.
    Value(kSsFormat) = !d.format.IsEmpty() ? d.format : DefaultFormatOfRow(kSsFormat);
    if (chart) {
        const CString type = StatTypeWithoutUnion(Value(kSsUnitType));
        if (type == SsUtf8("标识")) {
            SetRowEnabled(kSsUnitType, FALSE);
        } else if (type == SsUtf8("统计图")) {
            SetRowEnabled(kSsUnitType, FALSE);
            for (int row : {kSsContent, kSsFormula}) {
                SetRowEnabled(row, FALSE);
                Value(row).Empty();
            }
        } else {
            // In a chart a field, user or time unit may change its number, while a statistic may
            // do so only above the chart. The other units keep the locked row.
            const BOOL numbered = type == SsUtf8("字段") || type == SsUtf8("用户") || type == SsUtf8("时间") ||
                                  (type == SsUtf8("统计") && aboveChart);
            if (numbered)
                SetRowEnabled(kSsNumber, TRUE);
            // Opens the rows broadly. EnableSingleStatRowsByType runs next and locks those the
            // type does not use.
            for (int row : {kSsUnitType, kSsContent, kSsTable, kSsCondition, kSsGrouping, kSsOrder, kSsFormula})
                SetRowEnabled(row, TRUE);
        }
    } else {
        SetRowEnabled(kSsUnitType, TRUE);
    }
    Value(kSsUnitTip) = d.unitTip;
    // Stands last so that it overrides the unlocking above: the number of a sub-structure unit is
    // never editable here.
    if (field.HasSubStructMark())
        SetRowEnabled(kSsNumber, FALSE);
}

// The rows a unit type leaves editable, after the unit's values were shown.
void CInputForm::EnableSingleStatRowsByType()
{
    // The type is compared without its union text, so a unit in a union gets the same locks as one
    // outside.
    const CString type = StatTypeWithoutUnion(Value(kSsUnitType));
    auto disableEmpty = [this](int row) {
        SetRowEnabled(row, FALSE);
        Value(row).Empty();
    };
    // A statistic or field is described by its content, a calculation by its formula. The row not
    // in use is emptied as well as locked, so no stale text is shown.
    if (type == SsUtf8("统计") || type == SsUtf8("字段")) {
        SetRowEnabled(kSsUnitType, TRUE);
        SetRowEnabled(kSsContent, TRUE);
        disableEmpty(kSsFormula);
        for (int row : {kSsCondition, kSsGrouping, kSsOrder, kSsTable})
            SetRowEnabled(row, TRUE);
    } else if (type == SsUtf8("计算")) {
        disableEmpty(kSsContent);
        SetRowEnabled(kSsFormula, TRUE);
        for (int row : {kSsCondition, kSsGrouping, kSsOrder, kSsTable})
            SetRowEnabled(row, TRUE);
    } else if (type == SsUtf8("用户") || type == SsUtf8("时间")) {
        disableEmpty(kSsContent);
        disableEmpty(kSsFormula);
    } else if (type == SsUtf8("独立统计")) {
        // An independent statistic has its own SQL and does not use the item's query texts. No
        // redraw is asked for, since the caller repaints the whole grid.
        SetSingleStatSourceRows(TRUE, FALSE);
        SetRowEnabled(kSsContent, TRUE);
        SetRowEnabled(kSsFormula, FALSE);
    }
}

// Writes the rows back to three places: the query texts to the sub-structure's head or the form
// list, the item's tip and custom condition to the form list, and the rest to the unit's binding.
// Returns 0 when nothing was modified, otherwise 1.
int CInputForm::ApplySingleStatEdits(CUnitField** slot, CFormList* texts)
{
    if (!m_bModified)
        return 0;
    StoreEditorText();
    // The source rows are blank for an independent statistic, so storing them would erase the
    // query texts that the item's other units share.
    const BOOL independent = StatTypeWithoutUnion(GetValue(kSsUnitType)) == SsUtf8("独立统计");
    CUnitField* field = *slot;
    if (!independent) {
        CUnitField* head = field && field->HasSubStructMark() && m_pForm ? m_pForm->GetSubStructureField(m_nUnit)
                                                                         : nullptr;
        if (head) {
            CStringArray& defs = head->Definition().strings;
            const int rows[] = {kSsTable, kSsCondition, kSsGrouping, kSsOrder};
            // Existing texts are replaced and missing ones added: a head with two texts gets 0 and
            // 1 overwritten and 2 and 3 appended. It then has the four that
            // ShowSingleStatProperties expects.
            for (int k = 0; k < kSubStructTexts; ++k) {
                if (k < defs.GetSize())
                    defs[k] = GetValue(rows[k]);
                else
                    defs.Add(GetValue(rows[k]));
            }
        } else if (texts && !(field && field->HasSubStructMark())) {
            // Skipped for a sub-structure unit even when its head is not found, because its
            // condition, grouping and order are not those of the item.
            texts->DocumentText(FormText::StatCondition) = GetValue(kSsCondition);
            texts->DocumentText(FormText::StatGrouping) = GetValue(kSsGrouping);
            texts->DocumentText(FormText::StatOrder) = GetValue(kSsOrder);
        }
        if (texts)
            texts->DocumentText(FormText::StatTable) = GetValue(kSsTable);
    }
    if (texts) {
        texts->DocumentText(FormText::CustomCondition) = GetValue(kSsCustomCondition);
        texts->DocumentText(FormText::ItemTip) = GetValue(kSsItemTip);
    }
    // A unit edited for the first time gets its binding here, and the slot keeps the new object.
    if (!field)
        field = *slot = new CUnitField(1, TRUE);
    field->SetContentType(CUnitField::kFieldDefinition);
    FieldDefinition& d = field->Definition();
    // Set before the fields below, because the new kind decides which of them keep their text.
    d.columnContentKind = StatKindOfText(GetValue(kSsUnitType), d.columnContentKind);
    TakeBoundedNumber(kSsNumber, &d.fieldNumber);
    const int kind = d.columnContentKind;
    const BOOL hasContent = kind == kStatStatistic || kind == kStatField || kind == kStatIndependent;
    // Content and formula exclude each other, and the one the kind does not use is stored empty. A
    // label, user or time stores neither.
    d.textA = hasContent ? GetValue(kSsContent) : CString();
    d.formula = kind == kStatCalculated ? GetValue(kSsFormula) : CString();
    d.flag4 = GetValue(kSsChart) == LastChoice(kSsChart) ? 1 : 0;
    // A stored chart type or overlay-printing index outside its list showed
    // an empty row and is kept as stored.
    const CStringList* chartTypes = ValueCell(kSsChartType).pChoices;
    const int chartType = ChoicePosition(chartTypes, GetValue(kSsChartType));
    // With the seven chart types, a stored 4 whose row is now empty becomes 7, one past the end,
    // which shows as an empty row again. A stored 12 was already outside the list and stays 12.
    if (chartType >= 0)
        d.length = chartType;
    else if (!IsOutsideChoices(chartTypes, d.length))
        d.length = int(chartTypes->GetCount());
    d.format = GetValue(kSsFormat);
    // A label has no value and so no type, which is stored as -1.
    d.fieldKind = kind == kStatLabel ? -1 : OwnTypeIndex(GetValue(kSsFieldType));
    d.listIndex = StoredChoicePosition(ValueCell(kSsPrintOutput).pChoices, GetValue(kSsPrintOutput), d.listIndex);
    d.unitTip = GetValue(kSsUnitTip);
    d.sourceKind = kStatSourceKind;
    // The unit's binding records the kind of its item, which was put in m_nSubkind when the unit
    // was shown.
    d.statisticsVariant = m_nSubkind;
    return 1;
}

// Carries a pick over to the rows that depend on it: content sets the type and formats, the type
// sets the formats, and the unit type rearranges the whole set.
void CInputForm::CommitSingleStatChoice(int cellIndex, const CString& chosen, int position)
{
    const int formatCell = kSsFormat * 2 + 1;
    switch (cellIndex / 2) {
    case kSsContent: {
        // The picked position indexes the types recorded by FillStatFieldChoices. A position
        // outside them gives -1, which leaves the type row empty.
        const int kind = position >= 0 && position < m_statFieldTypes.GetSize() ? int(m_statFieldTypes[position]) : -1;
        SetValue(kSsFieldType * 2 + 1, kind >= 0 && kind < m_typeNames.GetSize() ? m_typeNames[kind] : CString());
        FillFormatChoices(formatCell, kind, TRUE, TRUE);
        break;
    }
    case kSsFieldType:
        // A type text that is not found has a negative index, which becomes type 0 here.
        FillFormatChoices(formatCell, std::max(OwnTypeIndex(chosen), 0), TRUE, TRUE);
        break;
    case kSsUnitType:
        if (StatTypeWithoutUnion(chosen) == SsUtf8("标识")) {
            if (m_nRows > 2)
                CutToTwoRows();
        } else {
            CommitSingleStatUnitType(StatTypeWithoutUnion(chosen));
        }
        break;
    default:
        break;
    }
}

// Rearranges the rows after a pick. The locks and clears common to all types come first, and the
// branch for the picked type then unlocks and fills what it needs.
void CInputForm::CommitSingleStatUnitType(const CString& type)
{
    const int formatCell = kSsFormat * 2 + 1;
    SetRowEnabled(kSsFieldType, FALSE);
    // Brings back the shared query texts, which the rows lose while the unit is an independent
    // statistic.
    if (type != SsUtf8("独立统计"))
        SetSingleStatSourceRows(FALSE, TRUE);
    // A field keeps its type text because the format list is chosen from it further down.
    if (type != SsUtf8("字段"))
        ClearValue(kSsFieldType * 2 + 1);
    if (const CStatChartForm* chartForm = ChartFormOf(m_pForm)) {
        // In a chart only a unit above it may have its number changed. Forms without a chart leave
        // the row as it was.
        SetRowEnabled(kSsNumber, chartForm->IsActiveNodeAboveChart() != 0);
        RedrawRow(kSsNumber);
    }
    // The unit may have been a label until now, with its rows cut to two.
    ShowEveryRow();
    auto disableEmpty = [this](int row) {
        SetRowEnabled(row, FALSE);
        ClearValue(row * 2 + 1);
    };
    if (type == SsUtf8("计算")) {
        disableEmpty(kSsContent);
        // An emptied list also removes the choice button, because OfferSingleStatChoices shows
        // none for an empty list.
        ValueCell(kSsContent).pChoices->RemoveAll();
        SetRowEnabled(kSsFormula, TRUE);
        ClearValue(kSsFormula * 2 + 1);
        SetRowEnabled(kSsFieldType, TRUE);
        // The first type is 双精度型, which matches the double formats filled in next.
        SetValue(kSsFieldType * 2 + 1, FirstChoice(kSsFieldType));
        FillFormatChoices(formatCell, kStatTypeDouble, TRUE, TRUE);
    } else if (type == SsUtf8("时间") || type == SsUtf8("用户")) {
        const BOOL time = type == SsUtf8("时间");
        SetValue(kSsFieldType * 2 + 1, SsUtf8(time ? "日期" : "文本"));
        // A time takes the date formats. A user name has no type index to give and passes -1.
        FillFormatChoices(formatCell, time ? kStatTypeDate : -1, TRUE, TRUE);
        disableEmpty(kSsContent);
        disableEmpty(kSsFormula);
        ValueCell(kSsContent).pChoices->RemoveAll();
    } else if (type == SsUtf8("统计") || type == SsUtf8("独立统计") || type == SsUtf8("字段")) {
        if (type == SsUtf8("字段")) {
            FillStatFieldChoices(ValueCell(kSsContent).pChoices, Value(kSsTable));
            // An empty or unknown type counts as type 0 until a field is picked, and
            // CommitSingleStatChoice then sets the real type and its formats.
            FillFormatChoices(formatCell, std::max(OwnTypeIndex(Value(kSsFieldType)), 0), TRUE, TRUE);
        } else {
            SetValue(kSsFieldType * 2 + 1, SsUtf8("双精度型"));
            ValueCell(kSsContent).pChoices->RemoveAll();
            FillFormatChoices(formatCell, kStatTypeDouble, TRUE, TRUE);
        }
        SetRowEnabled(kSsContent, TRUE);
        // The old content may belong to another unit type, so the user starts from an empty row.
        ClearValue(kSsContent * 2 + 1);
        if (type == SsUtf8("独立统计"))
            SetSingleStatSourceRows(TRUE, TRUE);
        else
            for (int row : {kSsCondition, kSsGrouping, kSsOrder, kSsTable})
                SetRowEnabled(row, TRUE);
        disableEmpty(kSsFormula);
    }
    RedrawRow(kSsFieldType);
    Invalidate(FALSE);
}

// Refills the field list just before it is offered, but only if the table row has changed since
// the last fill. The types in m_statFieldTypes are refilled with it, so the picked position still
// fits.
void CInputForm::OfferSingleStatChoices(CPoint at, InputCell& cell, int cellIndex)
{
    if (cellIndex / 2 == kSsContent && StatTypeWithoutUnion(Value(kSsUnitType)) == SsUtf8("字段") &&
        Value(kSsTable) != m_statFieldsTable)
        FillStatFieldChoices(cell.pChoices, Value(kSsTable));
    if (cell.pChoices && !cell.pChoices->IsEmpty())
        ShowChoiceButton(at, cell.pChoices, nullptr);
}
