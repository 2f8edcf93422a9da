// The rows of a unit of a multi-query statistics item: every statistic unit
// runs its own query (tables, content, function and condition of its own);
// a unit may also be a condition variable the user fills in. The form list
// keeps only the item's tip.
#include "propgrid/InputForm.h"

#include "project/ZarnDoc.h"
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

// Shows, edits and stores a statistics unit that carries its own query, formula or variable.
// ShowMultiStatProperties enters the row set and fills it from the binding or with defaults, then
// EnableMultiStatRowsByType opens the rows that suit the unit type. A choice made by the user goes
// through CommitMultiStatChoice, which for a new type clears and reopens rows, and
// OfferMultiStatChoices fills the lists when a row is offered. ApplyMultiStatEdits writes the rows
// to the unit's definition and the item's tip to the form list. The unit type row steers nearly
// all of this, so it must be set before the others are judged.
constexpr int kMultiStatKind = 0x2200;
// A label shows this many rows; the rest are cut off until another type is chosen.
constexpr int kMsLabelRows = 2;

// Pairs each text offered in the unit type row with its code. Which list is offered depends on
// whether the form is a chart and where the unit stands in it.
const std::initializer_list<StatUnitType> kMsPlainTypes = {
    {"标识", kStatLabel},   {"统计(基于单一数据表)", kStatSingleTable}, {"统计(基于多个数据表)", kStatManyTables},
    {"计算", kStatCalculated}, {"条件变量", kStatVariable},           {"用户", kStatUser},
    {"时间", kStatTime}};
const std::initializer_list<StatUnitType> kMsAboveChartTypes = {
    {"标识", kStatLabel}, {"条件变量", kStatVariable}, {"用户", kStatUser}, {"时间", kStatTime}};
const std::initializer_list<StatUnitType> kMsChartStatTypes = {
    {"统计(基于单一数据表)", kStatSingleTable}, {"统计(基于多个数据表)", kStatManyTables}, {"计算", kStatCalculated}};
// The order counts: a new unit starts with the choice at index 1, which is the condition variable
// here and the single-table statistic in kMsPlainTypes.
const std::initializer_list<StatUnitType> kMsNewChartTypes = {{"标识", kStatLabel}, {"条件变量", kStatVariable}};

// The statistic kinds that run a query of their own.
BOOL IsMsQueryKind(int kind) { return kind == kStatSingleTable || kind == kStatManyTables; }

} // namespace

void CInputForm::BuildMultiStatRows(InputRowTable& t)
{
    t.SetChoices(kMsKind, {"单一查询统计", "多查询统计"});
    // The kind is shown, not chosen: ShowMultiStatProperties sets it to index 1, the multi-query
    // item.
    t.Value(kMsKind).bEnabled = 0;
    t.SetChoices(kMsUnitType, {});
    SetStatTypeChoices(t.Value(kMsUnitType).pChoices, kMsPlainTypes, kStatLabel, 0);
    t.Value(kMsNumber).bDigitsOnly = 1;
    t.SetChoices(kMsTable, {});
    t.SetChoices(kMsContent, {});
    t.SetChoices(kMsFunction, {"均值 Avg", "个数 Count", "最小 Min", "最大 Max", "累计 Sum", "偏差 StDev", "偏差 StDevP",
                               "方差 Var", "方差 VarP"});
    t.SetChoices(kMsChart, {"否", "是"});
    t.SetChoices(kMsChartType, {"无", "直方图(单色)", "直方图(变色)", "立体直方图", "饼图", "带状图", "圆柱"});
    t.SetChoices(kMsVarType, {"文本", "整型", "长整型", "单精度型", "双精度型", "日期", "货币", "布尔"});
    t.SetChoices(kMsFormat, {});
    FillDoubleFormatList(*t.Value(kMsFormat).pChoices);
    // Records which list the line above put in. FillFormatChoices compares against it and would
    // otherwise refill the list for the first double unit.
    t.Value(kMsFormat).nFormatKind = kFormatDouble;
    for (int row : {kMsFormula, kMsChart, kMsChartType})
        t.Value(row).bEnabled = 0;
}

// Blanks the unit's own rows but leaves the unit type, the format and the item's tip alone. Since
// the variable type is blanked too, a caller that wants one set has to write it after this call.
void CInputForm::ResetMultiStatRows(int number)
{
    Value(kMsNumber) = StatDecimal(number);
    for (int row : {kMsTable, kMsContent, kMsFunction, kMsCondition, kMsFormula, kMsChartType, kMsUnitTip, kMsVarType,
                    kMsInputList})
        Value(row).Empty();
    Value(kMsChart) = FirstChoice(kMsChart);
    for (int row : {kMsChartType, kMsVarType, kMsInputList})
        SetRowEnabled(row, FALSE);
}

void CInputForm::ShowMultiStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                         int previousSubkind, BOOL chart, BOOL force, CFormList* texts)
{
    BOOL switched = FALSE;
    const BOOL sameFamily = (previousSubkind & 0xFF00) == kMultiStatKind;
    // FALSE means that the rows on show are to stay as they are.
    if (!EnterUnitRowSet(kObjectStatUnit, kTableMultiStatRows, sameFamily, form, number, force, &switched))
        return;
    // Both lists follow the unit's type and table. Once empty, they are filled again by
    // OfferMultiStatChoices for the unit now on show.
    for (int row : {kMsTable, kMsContent})
        ValueCell(row).pChoices->RemoveAll();
    Value(kMsKind) = ChoiceAt(ValueCell(kMsKind).pChoices, 1);
    const CFormList* list = ItemTexts(texts);
    // The tip belongs to the whole item and is read from the form list, not from the unit; without
    // a list the row is blank.
    Value(kMsItemTip) = list ? list->DocumentText(FormText::ItemTip) : CString();
    const CUnitField* field = slot ? *slot : nullptr;
    CStringList* types = ValueCell(kMsUnitType).pChoices;
    const BOOL aboveChart = chart && IsStatNodeAboveChart(form, number);
    if (field) {
        // TRUE means the bound unit is a label: the rows are reset and cut to the label rows, and
        // nothing more is read from the binding.
        if (ShowBoundStatType(*field, kMsUnitType, kMsNumber, chart, aboveChart, kMsPlainTypes, kMsAboveChartTypes,
                              kMsChartStatTypes)) {
            ResetUnitRows(number);
            ShowLabelRows(kMsLabelRows, switched);
            return;
        }
        m_nRows = m_nSetRows;
        ShowMultiStatBinding(*field, chart, aboveChart);
    } else {
        SetRowEnabled(kMsUnitType, TRUE);
        SetRowEnabled(kMsNumber, TRUE);
        SetStatTypeChoices(types, chart ? kMsNewChartTypes : kMsPlainTypes, kStatLabel, 0);
        // Nothing is bound but the unit is not empty, so it is a label, the same reading
        // ShowUnitProperties uses for table units.
        if (!unitEmpty) {
            Value(kMsUnitType) = FirstChoice(kMsUnitType);
            ResetUnitRows(number);
            ShowLabelRows(kMsLabelRows, switched);
            return;
        }
        Value(kMsUnitType) = ChoiceAt(types, 1);
        m_nRows = m_nSetRows;
        ResetUnitRows(number);
        // A new unit in a chart starts as a condition variable, so it gets the first variable type
        // and, below, a text format; outside a chart it starts as a statistic with a double
        // format.
        if (chart)
            Value(kMsVarType) = ChoiceAt(ValueCell(kMsVarType).pChoices, 0);
        FillFormatChoices(kMsFormat * 2 + 1, chart ? kStatTypeText : kStatTypeDouble, FALSE, FALSE);
        Value(kMsFormat) = DefaultFormatOfRow(kMsFormat);
    }
    // Comes after the values are in, because it reads the unit type row and blanks the rows that
    // do not fit it.
    EnableMultiStatRowsByType();
    FinishUnitRows(switched);
}

void CInputForm::ShowMultiStatBinding(const CUnitField& field, BOOL chart, BOOL aboveChart)
{
    const FieldDefinition& d = field.Definition();
    Value(kMsNumber) = StatDecimal(d.fieldNumber);
    Value(kMsTable) = d.tableName;
    Value(kMsContent) = d.fieldName;
    // The shared text members have other meanings here than in a table unit: textA is the
    // function, textB the condition and textC the input list, where a table unit keeps its rule,
    // rule text and default value.
    Value(kMsFunction) = d.textA;
    Value(kMsCondition) = d.textB;
    Value(kMsFormula) = d.formula;
    ShowChartRows(kMsChart, kMsChartType, d);
    const int kind = d.columnContentKind;
    // The stored type must lie within both the statistics types and the loaded names; otherwise
    // the row stays blank.
    const BOOL knownType = d.fieldKind >= 0 && d.fieldKind < kStatTypeCount && d.fieldKind < m_typeNames.GetSize();
    if (kind == kStatVariable) {
        Value(kMsVarType) = knownType ? m_typeNames[d.fieldKind] : CString();
        Value(kMsInputList) = d.textC;
    } else {
        Value(kMsVarType).Empty();
        Value(kMsInputList).Empty();
    }
    SetRowEnabled(kMsVarType, kind == kStatVariable);
    SetRowEnabled(kMsInputList, kind == kStatVariable);
    const int formatCell = kMsFormat * 2 + 1;
    // The list follows the unit's kind: a variable uses its own type, calculated units and kinds
    // whose 0xF000 bits equal kStatStatistic use double, and time uses date. Other kinds have no
    // format and the row is closed. No default is written here, as the stored format follows.
    if (kind == kStatVariable) {
        if (d.fieldKind >= 0)
            FillFormatChoices(formatCell, d.fieldKind, TRUE, FALSE);
    } else if (kind == kStatCalculated || (kind & 0xF000) == kStatStatistic) {
        FillFormatChoices(formatCell, kStatTypeDouble, TRUE, FALSE);
    } else if (kind == kStatTime) {
        FillFormatChoices(formatCell, kStatTypeDate, TRUE, FALSE);
    } else {
        ValueCell(kMsFormat).pChoices->RemoveAll();
        SetRowEnabled(kMsFormat, FALSE);
    }
    // Must follow the filling of the list, because the fallback is the list's first entry.
    Value(kMsFormat) = StoredOrFirstFormat(kMsFormat, d.format);
    if (chart) {
        // The type is judged by the text on show, which ShowBoundStatType has dealt with before
        // this method is called.
        const CString type = Value(kMsUnitType);
        if (type == StatUtf8("标识")) {
            SetRowEnabled(kMsUnitType, FALSE);
        } else if (type == StatUtf8("统计图")) {
            SetRowEnabled(kMsUnitType, FALSE);
            // The chart node itself runs no query, so its query and format rows are closed and
            // emptied.
            for (int row : {kMsTable, kMsContent, kMsFunction, kMsCondition, kMsFormat}) {
                SetRowEnabled(row, FALSE);
                Value(row).Empty();
            }
        } else {
            // Opened for any other type in a chart; EnableMultiStatRowsByType then closes those
            // the type does not use.
            for (int row : {kMsUnitType, kMsTable, kMsContent, kMsFunction, kMsCondition, kMsFormat})
                SetRowEnabled(row, TRUE);
        }
        if (aboveChart)
            SetRowEnabled(kMsNumber, TRUE);
    } else {
        SetRowEnabled(kMsUnitType, TRUE);
    }
    Value(kMsUnitTip) = d.unitTip;
}

// Opens the rows that suit the unit type and both closes and blanks the others, so that values
// left from another type are not stored. It runs on the rows as shown and leaves the format row
// alone.
void CInputForm::EnableMultiStatRowsByType()
{
    const int kind = StatKindOfWholeText(Value(kMsUnitType), 0);
    auto disableEmpty = [this](std::initializer_list<int> rows) {
        for (int row : rows) {
            SetRowEnabled(row, FALSE);
            Value(row).Empty();
        }
    };
    if (IsMsQueryKind(kind)) {
        for (int row : {kMsTable, kMsContent, kMsFunction, kMsCondition})
            SetRowEnabled(row, TRUE);
        disableEmpty({kMsFormula});
    } else if (kind == kStatCalculated) {
        SetRowEnabled(kMsFormula, TRUE);
        disableEmpty({kMsTable, kMsContent, kMsFunction, kMsCondition});
    } else if (kind == kStatUser || kind == kStatTime) {
        disableEmpty({kMsTable, kMsContent, kMsFunction, kMsCondition, kMsFormula});
    } else if (kind == kStatVariable) {
        SetRowEnabled(kMsInputList, TRUE);
        SetRowEnabled(kMsVarType, TRUE);
        disableEmpty({kMsTable, kMsContent, kMsFunction, kMsCondition, kMsFormula});
    }
    // Also reached when the type text matches none of the branches above, and then this is all
    // that happens.
    if (kind != kStatVariable)
        disableEmpty({kMsInputList, kMsVarType});
}

// Returns 1 when the unit was written and 0 when nothing was modified. The slot itself must not be
// null; one that holds null gets a new unit.
int CInputForm::ApplyMultiStatEdits(CUnitField** slot, CFormList* texts)
{
    if (!m_bModified)
        return 0;
    StoreEditorText();
    if (!*slot)
        *slot = new CUnitField(1, TRUE);
    CUnitField& field = **slot;
    field.SetContentType(CUnitField::kFieldDefinition);
    FieldDefinition& d = field.Definition();
    d.textB = GetValue(kMsCondition);
    d.textA = GetValue(kMsFunction);
    // The tip goes to the form list and is thus shared by the item's units; without a list it is
    // skipped.
    if (CFormList* list = ItemTexts(texts))
        list->DocumentText(FormText::ItemTip) = GetValue(kMsItemTip);
    d.columnContentKind = StatKindOfWholeText(GetValue(kMsUnitType), d.columnContentKind);
    d.fieldNumber = std::atoi(GetValue(kMsNumber).GetString());
    // The kind has to be settled first, since it decides what is kept: table and content for the
    // two query kinds, the formula for calculated units. For other kinds these members are stored
    // empty whatever the rows hold.
    const int kind = d.columnContentKind;
    d.tableName = IsMsQueryKind(kind) ? GetValue(kMsTable) : CString();
    d.fieldName = IsMsQueryKind(kind) ? GetValue(kMsContent) : CString();
    d.formula = kind == kStatCalculated ? GetValue(kMsFormula) : CString();
    ApplyChartRows(kMsChart, kMsChartType, d);
    d.textC = GetValue(kMsInputList);
    d.fieldKind = OwnTypeIndex(GetValue(kMsVarType));
    d.format = GetValue(kMsFormat);
    d.unitTip = GetValue(kMsUnitTip);
    d.sourceKind = kStatSourceKind;
    // Keeps the full subkind, low byte included, and not just the 0x2200 family.
    d.statisticsVariant = m_nSubkind;
    return 1;
}

void CInputForm::CommitMultiStatChoice(int cellIndex, const CString& chosen)
{
    const int row = cellIndex / 2;
    if (row == kMsVarType) {
        // An unknown type name is taken as type 0. A negative kind would make FillFormatChoices
        // empty the list instead.
        FillFormatChoices(kMsFormat * 2 + 1, std::max(OwnTypeIndex(chosen), 0), TRUE, TRUE);
        return;
    }
    if (row != kMsUnitType)
        return;
    if (chosen == StatUtf8("标识")) {
        // If the rows are already cut to the label's, there is nothing to do.
        if (m_nRows > kMsLabelRows)
            CutToRows(kMsLabelRows);
        return;
    }
    CommitMultiStatUnitType(chosen);
}

// Prepares the rows for a newly chosen type. Unlike EnableMultiStatRowsByType, it also clears the
// rows it opens, because a table or condition entered for the old type does not carry over.
void CInputForm::CommitMultiStatUnitType(const CString& type)
{
    const int kind = StatKindOfWholeText(type, 0);
    // Text that gives no known kind, and any kind not named here, leaves the rows as they are.
    if (!IsMsQueryKind(kind) && kind != kStatCalculated && kind != kStatUser && kind != kStatTime &&
        kind != kStatVariable)
        return;
    if (const CStatChartForm* chartForm = ChartFormOf(m_pForm)) {
        // In a chart the number can be edited only for a node above the chart. The variable branch
        // below opens the row again.
        SetRowEnabled(kMsNumber, chartForm->IsActiveNodeAboveChart() != 0);
        RedrawRow(kMsNumber);
    }
    // The unit may have been a label with its rows cut, so the full set is brought back before
    // rows are changed.
    ShowEveryRow();
    const int formatCell = kMsFormat * 2 + 1;
    auto setRows = [this](std::initializer_list<int> rows, BOOL enabled) {
        for (int row : rows) {
            SetRowEnabled(row, enabled);
            ClearValue(row * 2 + 1);
        }
    };
    if (kind == kStatVariable) {
        // The type row is set first, and the format list is then chosen for that same type.
        SetValue(kMsVarType * 2 + 1, FirstChoice(kMsVarType));
        FillFormatChoices(formatCell, std::max(OwnTypeIndex(FirstChoice(kMsVarType)), 0), TRUE, TRUE);
        SetRowEnabled(kMsVarType, TRUE);
        setRows({kMsInputList}, TRUE);
        setRows({kMsTable, kMsContent, kMsFunction, kMsCondition, kMsFormula}, FALSE);
        SetRowEnabled(kMsNumber, TRUE);
    } else if (IsMsQueryKind(kind)) {
        FillFormatChoices(formatCell, kStatTypeDouble, TRUE, TRUE);
        setRows({kMsTable, kMsContent, kMsFunction, kMsCondition}, TRUE);
        setRows({kMsFormula, kMsInputList, kMsVarType}, FALSE);
        // Many tables are typed; one table is picked from the project's,
        // its list filled when the pointer first passes over the row.
        for (int row : {kMsTable, kMsContent})
            ValueCell(row).pChoices->RemoveAll();
    } else {
        // A user unit passes -1, which empties the format list and its value; a calculated unit
        // gets double formats and a time unit date formats.
        FillFormatChoices(formatCell, kind == kStatCalculated ? kStatTypeDouble : kind == kStatTime ? kStatTypeDate : -1,
                          TRUE, TRUE);
        setRows({kMsTable, kMsContent, kMsFunction, kMsCondition}, FALSE);
        setRows({kMsFormula}, kind == kStatCalculated);
        setRows({kMsInputList, kMsVarType}, FALSE);
    }
    Invalidate(FALSE);
}

void CInputForm::OfferMultiStatChoices(CPoint at, InputCell& cell, int cellIndex)
{
    const int row = cellIndex / 2;
    const int kind = StatKindOfWholeText(Value(kMsUnitType), 0);
    if (row == kMsTable || row == kMsContent) {
        // Only the single-table statistic picks from a list; for the other kinds the list is
        // emptied, so table and content have to be typed.
        if (kind != kStatSingleTable) {
            cell.pChoices->RemoveAll();
        } else {
            CZarnDoc* doc = GetDocument();
            // Filled only while empty, so passing over the row again does not ask the document
            // again. The table row lists the project's tables, the content row the fields of the
            // table named above it.
            if (cell.pChoices->IsEmpty() && doc && row == kMsTable) {
                for (int i = 0; i < doc->GetTables().m_names.GetSize(); ++i)
                    cell.pChoices->AddTail(doc->GetTables().m_names[i]);
            } else if (cell.pChoices->IsEmpty() && doc && LoadLookupFields(Value(kMsTable))) {
                for (int i = 0; i < m_lookupNames.GetSize(); ++i)
                    cell.pChoices->AddTail(m_lookupNames[i]);
            }
        }
    } else if (row == kMsFormat) {
        // Called without a default, so merely offering the row does not replace the format already
        // chosen. Label, user and time units leave the list as it is.
        if (IsMsQueryKind(kind) || kind == kStatCalculated)
            FillFormatChoices(cellIndex, kStatTypeDouble, FALSE, FALSE);
        else if (kind == kStatVariable)
            FillFormatChoices(cellIndex, std::max(OwnTypeIndex(Value(kMsVarType)), 0), FALSE, FALSE);
    }
    OfferCellChoices(at, cell);
}
