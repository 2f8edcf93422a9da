// The rows of a unit of a single-query statistics item over a connect
// string, and what the three row sets of such statistics share: the unit
// type and number taken on apply, and the format list of a unit type.
#include "propgrid/InputForm.h"

#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "propgrid/ChoiceListLookup.h"
#include "propgrid/FormatLists.h"
#include "propgrid/StatRowKinds.h"
#include "units/MaxLengthTextUnit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Any subkind from 0x2500 to 0x25FF belongs to this family once its low byte is masked off.
constexpr int kExtSingleKind = 0x2500;
constexpr int kExtLabelRows = 3;
// Upper limit for the names offered as field types. With 12 names loaded the list gets the first
// 10, with 8 it gets all 8.
constexpr int kExtTypeNames = 10;

// The types offered outside a chart form. The field stands at position 1, so the default statistic
// is set by its text and not by position.
const std::initializer_list<StatUnitType> kXsPlainTypes = {{"标识", kStatLabel},      {"字段", kStatField},
                                                           {"统计", kStatStatistic}, {"计算", kStatCalculated},
                                                           {"用户", kStatUser},      {"时间", kStatTime}};
// Offered for an unbound unit of a chart form; it has no calculated type.
const std::initializer_list<StatUnitType> kXsAboveChartTypes = {
    {"标识", kStatLabel}, {"字段", kStatField}, {"统计", kStatStatistic}, {"用户", kStatUser}, {"时间", kStatTime}};
const std::initializer_list<StatUnitType> kXsChartTypes = {{"统计", kStatStatistic}, {"计算", kStatCalculated}};

} // namespace

// Prepares the choice lists and starting states of the three row tables. The names in m_typeNames
// have to be loaded before, or the field type lists stay empty. It must also come before any unit
// is shown, because the show methods take the kind from the first choice of its row.
void CInputForm::BuildExtStatRows()
{
    const char* const chartTypes[] = {"无", "直方图(单色)", "直方图(变色)", "立体直方图", "饼图", "带状图", "圆柱"};
    auto typeNames = [this](InputRowTable& t, int row) {
        t.SetChoices(row, {});
        // The names are added from index 0 without gaps, so a position in the list is also a type
        // index. The commit methods of the single and classified sets rely on this.
        for (int k = 0; k < kExtTypeNames && k < m_typeNames.GetSize(); ++k)
            t.Value(row).pChoices->AddTail(m_typeNames[k]);
    };
    auto doubleFormats = [](InputRowTable& t, int row, BOOL withDefault) {
        t.SetChoices(row, {});
        FillDoubleFormatList(*t.Value(row).pChoices);
        t.Value(row).nFormatKind = kFormatDouble;
        if (withDefault)
            *t.Value(row).pText = ChoiceAt(t.Value(row).pChoices, DefaultFormatIndex(kFormatDouble));
    };
    // Both chart rows start closed here, and their values and states are set later for the unit
    // shown.
    auto charts = [&chartTypes](InputRowTable& t, int chartRow, int typeRow) {
        t.SetChoices(chartRow, {"否", "是"});
        t.SetChoices(typeRow, {});
        for (const char* c : chartTypes)
            t.Value(typeRow).pChoices->AddTail(StatUtf8(c));
        t.Value(chartRow).bEnabled = 0;
        t.Value(typeRow).bEnabled = 0;
    };

    InputRowTable& single = *RowTable(kTableExtSingleStatRows);
    single.SetChoices(kXsKind, {"单一查询统计(外部)"});
    single.Value(kXsKind).bEnabled = 0;
    // Only a starting list: the show method sets the choices again to suit the unit and the form.
    single.SetChoices(kXsUnitType, {"标识", "统计", "计算"});
    single.Value(kXsNumber).bDigitsOnly = 1;
    charts(single, kXsChart, kXsChartType);
    typeNames(single, kXsFieldType);
    doubleFormats(single, kXsFormat, TRUE);

    InputRowTable& multi = *RowTable(kTableExtMultiStatRows);
    multi.SetChoices(kXmKind, {"多查询统计(外部)"});
    multi.Value(kXmKind).bEnabled = 0;
    multi.SetChoices(kXmUnitType, {"标识", "统计", "计算", "条件变量"});
    multi.Value(kXmNumber).bDigitsOnly = 1;
    multi.Value(kXmFormula).bEnabled = 0;
    charts(multi, kXmChart, kXmChartType);
    // A fixed list, independent of m_typeNames, so the multi-query set looks a chosen type up by
    // its name. The first entry, text, is the type of a new variable.
    multi.SetChoices(kXmVarType, {"文本", "整型", "长整型", "单精度型", "双精度型", "日期", "货币", "布尔"});
    // No default format is put in the row here, unlike in the other two sets.
    doubleFormats(multi, kXmFormat, FALSE);

    InputRowTable& classified = *RowTable(kTableExtClassifiedStatRows);
    classified.SetChoices(kXcKind, {"综合分类统计(外部)"});
    classified.Value(kXcKind).bEnabled = 0;
    classified.SetChoices(kXcUnitType, {"标识", "统计", "计算"});
    classified.Value(kXcNumber).bDigitsOnly = 1;
    typeNames(classified, kXcFieldType);
    doubleFormats(classified, kXcFormat, TRUE);
}

// Fills the format list of any of the three sets from the text of the unit type. Statistics and
// calculated units get number formats, time gets date formats, and a field or variable those of
// its own data type. With redraw and withDefault both FALSE it can be used just before a list
// opens without changing the row's text.
void CInputForm::MakeExtFormatList(int formatRow, const CString& type, int fieldTypeRow, BOOL redraw,
                                   BOOL withDefault)
{
    const int kind = StatKindOfWholeText(type, 0);
    const int cell = formatRow * 2 + 1;
    if (kind == kStatStatistic || kind == kStatCalculated) {
        FillFormatChoices(cell, kStatTypeDouble, redraw, withDefault);
    } else if (kind == kStatTime) {
        FillFormatChoices(cell, kStatTypeDate, redraw, withDefault);
    } else if (kind == kStatField || kind == kStatVariable) {
        // A field type that gives a negative index is treated as type 0, so the list is still
        // filled.
        FillFormatChoices(cell, std::max(OwnTypeIndex(Value(fieldTypeRow)), 0), redraw, withDefault);
    } else {
        // User units, labels and texts that are no known type have no formats to offer. The row is
        // closed as well, so a caller that wants it open must enable it afterwards.
        ValueCell(formatRow).pChoices->RemoveAll();
        SetRowEnabled(formatRow, FALSE);
        if (redraw)
            RedrawRow(formatRow);
    }
}

// First step of every apply in the three sets: takes the unit type and number, and returns the
// definition for the caller to complete. Returns null when nothing was modified. Here slot itself
// must not be null, though *slot may be.
FieldDefinition* CInputForm::BeginExtStatApply(CUnitField** slot, int typeRow, int numberRow)
{
    if (!m_bModified)
        return nullptr;
    // Text still in the open editor must reach its row first, or the values read below would miss
    // the last edit.
    StoreEditorText();
    // An unbound unit gets its field on the first apply. It is handed over through the slot, which
    // holds it from then on.
    if (!*slot)
        *slot = new CUnitField(1, TRUE);
    (*slot)->SetContentType(CUnitField::kFieldDefinition);
    FieldDefinition& d = (*slot)->Definition();
    // A type followed by a union description is none of the types: the kind stays.
    d.columnContentKind = StatKindOfWholeText(GetValue(typeRow), d.columnContentKind);
    // Stored without a bound of its own; one too long for an int is refused.
    TakeBoundedNumber(numberRow, &d.fieldNumber, INT_MAX);
    return &d;
}

// Last step of an apply. It marks the definition as a statistic and records the current subkind as
// its variant, which tells how the text fields are to be read.
void CInputForm::FinishExtStatApply(FieldDefinition& d, int unitTipRow)
{
    d.sourceKind = kStatSourceKind;
    d.statisticsVariant = m_nSubkind;
    d.unitTip = GetValue(unitTipRow);
}

// Resets the unit's own rows. The condition, grouping, order, table and connect string come from
// the item and are not touched. The chart row goes back to its first choice, no, and so the chart
// type is closed.
void CInputForm::ResetExtSingleStatRows(int number)
{
    Value(kXsNumber) = StatDecimal(number);
    for (int row : {kXsContent, kXsFormula, kXsChartType, kXsFieldType, kXsUnitTip})
        Value(row).Empty();
    Value(kXsChart) = FirstChoice(kXsChart);
    SetRowEnabled(kXsChartType, FALSE);
}

// Shows the item's texts, settles the unit type, and then fills either the short label form or the
// full set. The enabling by type at the end relies on the type row and corrects what the binding
// opened. Nothing is filled when EnterUnitRowSet returns false.
void CInputForm::ShowExtSingleStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                             int previousSubkind, BOOL chart, BOOL force, CFormList* texts)
{
    BOOL switched = FALSE;
    const BOOL sameFamily = (previousSubkind & 0xFF00) == kExtSingleKind;
    if (!EnterUnitRowSet(kObjectStatUnit, kTableExtSingleStatRows, sameFamily, form, number, force, &switched))
        return;
    const CFormList* list = ItemTexts(texts);
    // Without item texts every one of these rows is shown empty.
    auto text = [list](FormText t) { return list ? list->DocumentText(t) : CString(); };
    Value(kXsKind) = FirstChoice(kXsKind);
    Value(kXsItemTip) = text(FormText::ItemTip);
    Value(kXsCondition) = text(FormText::StatCondition);
    Value(kXsGrouping) = text(FormText::StatGrouping);
    Value(kXsOrder) = text(FormText::StatOrder);
    Value(kXsTable) = text(FormText::StatTable);
    Value(kXsConnect) = text(FormText::ConnectString);
    Value(kXsCustomCondition) = text(FormText::CustomCondition);
    const CUnitField* field = slot ? *slot : nullptr;
    CStringList* types = ValueCell(kXsUnitType).pChoices;
    const BOOL aboveChart = chart && IsStatNodeAboveChart(form, number);
    BOOL label = FALSE;
    if (field) {
        label = ShowBoundStatType(*field, kXsUnitType, kXsNumber, chart, aboveChart, kXsPlainTypes, kXsAboveChartTypes, kXsChartTypes);
    } else {
        SetRowEnabled(kXsNumber, TRUE);
        SetStatTypeChoices(types, chart ? kXsAboveChartTypes : kXsPlainTypes, kStatLabel, 0);
        label = !unitEmpty;
        // The default is given by its text, because position 1 is the field in both lists. An
        // empty unit becomes a field in a chart form and a statistic elsewhere.
        Value(kXsUnitType) = label ? FirstChoice(kXsUnitType) : StatUtf8(chart ? "字段" : "统计");
    }
    if (label) {
        ResetUnitRows(number);
        ShowLabelRows(kExtLabelRows, switched);
        return;
    }
    // The label form works with fewer rows, so the full count is set before filling.
    m_nRows = m_nSetRows;
    if (field) {
        ShowExtSingleStatBinding(*field, chart, aboveChart);
    } else {
        ResetUnitRows(number);
        // Follows the default type chosen above: text formats for a field in a chart form, number
        // formats for a statistic.
        FillFormatChoices(kXsFormat * 2 + 1, chart ? kStatTypeText : kStatTypeDouble, TRUE, TRUE);
        const BOOL fieldUnit = Value(kXsUnitType) == StatUtf8("字段");
        SetRowEnabled(kXsFieldType, fieldUnit);
        if (!fieldUnit)
            Value(kXsFieldType).Empty();
    }
    // Taken from the shown text, so bound and unbound units go the same way. A text that is no
    // plain type gives 0.
    const int kind = StatKindOfWholeText(Value(kXsUnitType), 0);
    auto disableEmpty = [this](int row) {
        SetRowEnabled(row, FALSE);
        Value(row).Empty();
    };
    if (kind == kStatStatistic || kind == kStatField) {
        for (int row : {kXsUnitType, kXsContent, kXsCondition, kXsGrouping, kXsOrder, kXsTable})
            SetRowEnabled(row, TRUE);
        disableEmpty(kXsFormula);
    } else if (kind == kStatCalculated) {
        // The formula replaces the content, so text left in the content row is removed and cannot
        // be stored with a calculated unit.
        disableEmpty(kXsContent);
        SetRowEnabled(kXsFormula, TRUE);
    } else if (kind != kStatUser && kind != kStatTime) {
        disableEmpty(kXsContent);
        disableEmpty(kXsFormula);
    }
    FinishUnitRows(switched);
}

// Copies the definition into the rows and sets the states that depend on a chart form. The unit
// type row must already be filled, as its text decides the chart part.
void CInputForm::ShowExtSingleStatBinding(const CUnitField& field, BOOL chart, BOOL aboveChart)
{
    const FieldDefinition& d = field.Definition();
    const int kind = d.columnContentKind;
    Value(kXsNumber) = StatDecimal(d.fieldNumber);
    Value(kXsContent) = d.textA;
    Value(kXsFormula) = d.formula;
    ShowChartRows(kXsChart, kXsChartType, d);
    const int formatCell = kXsFormat * 2 + 1;
    // A field or statistic takes its formats from the stored data type; calculated units and the
    // other kinds in the statistic range use number formats.
    if (kind == kStatField || kind == kStatStatistic) {
        FillFormatChoices(formatCell, d.fieldKind, TRUE, FALSE);
    } else if (kind == kStatCalculated || (kind & 0xF000) == kStatStatistic) {
        FillFormatChoices(formatCell, kStatTypeDouble, TRUE, FALSE);
    } else if (kind == kStatTime) {
        FillFormatChoices(formatCell, kStatTypeDate, TRUE, FALSE);
    } else {
        ValueCell(kXsFormat).pChoices->RemoveAll();
        SetRowEnabled(kXsFormat, FALSE);
    }
    // The list was filled without a default, and the row now gets its text with the stored format
    // in view.
    Value(kXsFormat) = StoredOrFirstFormat(kXsFormat, d.format);
    // Guards the index into m_typeNames. Apply stores -1 for kinds without content, which would
    // otherwise be used as an index.
    const BOOL knownType = d.fieldKind >= 0 && d.fieldKind < kStatTypeCount && d.fieldKind < m_typeNames.GetSize();
    Value(kXsFieldType) = kind == kStatField && knownType ? m_typeNames[d.fieldKind] : CString();
    SetRowEnabled(kXsFieldType, kind == kStatField);
    if (chart) {
        const CString type = Value(kXsUnitType);
        // In a chart form the type of a label or of the chart itself cannot be changed. The chart
        // has no content or formula of its own, so both are emptied.
        if (type == StatUtf8("标识")) {
            SetRowEnabled(kXsUnitType, FALSE);
        } else if (type == StatUtf8("统计图")) {
            SetRowEnabled(kXsUnitType, FALSE);
            for (int row : {kXsContent, kXsFormula}) {
                SetRowEnabled(row, FALSE);
                Value(row).Empty();
            }
        } else {
            const int shownKind = StatKindOfWholeText(type, 0);
            // Field, user and time units may be renumbered anywhere in a chart form, a statistic
            // only above the chart.
            if (shownKind == kStatField || shownKind == kStatUser || shownKind == kStatTime ||
                (shownKind == kStatStatistic && aboveChart))
                SetRowEnabled(kXsNumber, TRUE);
            // Content and formula are both opened here, though no type uses both. The caller
            // settles it: for a calculated unit it closes the content again, for a statistic the
            // formula.
            for (int row : {kXsUnitType, kXsContent, kXsCondition, kXsGrouping, kXsOrder, kXsTable, kXsFormula})
                SetRowEnabled(row, TRUE);
        }
    } else {
        SetRowEnabled(kXsUnitType, TRUE);
    }
    Value(kXsUnitTip) = d.unitTip;
}

// Stores the item's texts and the unit's definition. Returns 0 when nothing was modified and 1
// after storing. Condition, grouping, order, table and connect string go to the item, so changing
// them on one unit changes them for its other units too.
int CInputForm::ApplyExtSingleStatEdits(CUnitField** slot, CFormList* texts)
{
    FieldDefinition* applied = BeginExtStatApply(slot, kXsUnitType, kXsNumber);
    if (!applied)
        return 0;
    FieldDefinition& d = *applied;
    if (CFormList* list = ItemTexts(texts)) {
        list->DocumentText(FormText::StatCondition) = GetValue(kXsCondition);
        list->DocumentText(FormText::StatGrouping) = GetValue(kXsGrouping);
        list->DocumentText(FormText::StatOrder) = GetValue(kXsOrder);
        list->DocumentText(FormText::StatTable) = GetValue(kXsTable);
        list->DocumentText(FormText::CustomCondition) = GetValue(kXsCustomCondition);
        list->DocumentText(FormText::ItemTip) = GetValue(kXsItemTip);
        list->DocumentText(FormText::ConnectString) = GetValue(kXsConnect);
    }
    // The kind was already updated from the type row, so content or formula of a type given up is
    // dropped here.
    const int kind = d.columnContentKind;
    const BOOL hasContent = kind == kStatStatistic || kind == kStatField;
    d.textA = hasContent ? GetValue(kXsContent) : CString();
    d.formula = kind == kStatCalculated ? GetValue(kXsFormula) : CString();
    ApplyChartRows(kXsChart, kXsChartType, d);
    d.format = GetValue(kXsFormat);
    // With content, a negative index becomes 0; without it, -1 is stored and the type row is left
    // empty at the next show.
    d.fieldKind = hasContent ? std::max(OwnTypeIndex(GetValue(kXsFieldType)), 0) : -1;
    FinishExtStatApply(d, kXsUnitTip);
    return 1;
}

// Adapts the rows after a choice of field type or unit type. Nothing is written to the definition
// here; that waits for the apply.
void CInputForm::CommitExtSingleStatChoice(int cellIndex, const CString& chosen, int position)
{
    const int formatCell = kXsFormat * 2 + 1;
    const int row = cellIndex / 2;
    if (row == kXsFieldType) {
        // The list was filled from m_typeNames in order, so position 2 stands for the type with
        // index 2.
        FillFormatChoices(formatCell, position, TRUE, TRUE);
        return;
    }
    if (row != kXsUnitType)
        return;
    const int kind = StatKindOfWholeText(chosen, 0);
    if (kind == kStatLabel) {
        if (m_nRows > kExtLabelRows)
            CutToRows(kExtLabelRows);
        return;
    }
    // Closed and cleared before the kinds are told apart, so that only a field, which opens it
    // again below, has a field type.
    SetRowEnabled(kXsFieldType, FALSE);
    ClearValue(kXsFieldType * 2 + 1);
    if (const CStatChartForm* chartForm = ChartFormOf(m_pForm)) {
        // The state is taken from the chart's active node at each change of type; in other forms
        // the number row is left alone.
        SetRowEnabled(kXsNumber, chartForm->IsActiveNodeAboveChart() != 0);
        RedrawRow(kXsNumber);
    }
    // A label may have cut the set to three rows, so all are shown before their states are
    // changed.
    ShowEveryRow();
    if (kind == kStatField || kind == kStatStatistic) {
        if (kind == kStatField) {
            // Field type and format list are set together: a new field is text and gets text
            // formats, while a statistic gets number formats and no field type.
            SetValue(kXsFieldType * 2 + 1, StatUtf8("文本"));
            FillFormatChoices(formatCell, kStatTypeText, TRUE, TRUE);
            SetRowEnabled(kXsFieldType, TRUE);
        } else {
            FillFormatChoices(formatCell, kStatTypeDouble, TRUE, TRUE);
        }
        SetRowEnabled(kXsContent, TRUE);
        ClearValue(kXsContent * 2 + 1);
        for (int r : {kXsCondition, kXsGrouping, kXsOrder, kXsTable})
            SetRowEnabled(r, TRUE);
        SetRowEnabled(kXsFormula, FALSE);
        ClearValue(kXsFormula * 2 + 1);
    } else if (kind == kStatCalculated || kind == kStatTime || kind == kStatUser) {
        // For a user unit this call also closes the format row, and it stays closed.
        MakeExtFormatList(kXsFormat, chosen, kXsFieldType, TRUE, TRUE);
        SetRowEnabled(kXsContent, FALSE);
        ClearValue(kXsContent * 2 + 1);
        SetRowEnabled(kXsFormula, kind == kStatCalculated);
        // The old formula is cleared even for a calculated unit, which starts with an empty one.
        ClearValue(kXsFormula * 2 + 1);
    }
    RedrawRow(kXsFieldType);
    Invalidate(FALSE);
}

// The field type or unit type may have changed since the list was last filled, so it is made anew
// before it opens. The row keeps its text, as no default is asked for.
void CInputForm::OfferExtSingleStatChoices(CPoint at, InputCell& cell, int cellIndex)
{
    if (cellIndex / 2 == kXsFormat)
        MakeExtFormatList(kXsFormat, Value(kXsUnitType), kXsFieldType, FALSE, FALSE);
    OfferCellChoices(at, cell);
}
