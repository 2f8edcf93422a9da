// The rows of a unit of a multi-query statistics item over connect strings:
// every statistic unit keeps its own connect string, table, content and
// condition; a unit may also be a condition variable with a description.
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

namespace {

// Compared with the subkind after its low byte is masked off, so 0x2601 and 0x26FF belong to the
// same family.
constexpr int kExtMultiKind = 0x2600;
// A label unit keeps this many rows from the top of the set; choosing another type shows them all
// again.
constexpr int kXmLabelRows = 3;

// The order matters: an unbound unit takes its type by position, 0 for a label and 1 when it is
// empty. Here position 1 is the statistic.
const std::initializer_list<StatUnitType> kXmPlainTypes = {{"标识", kStatLabel},    {"统计", kStatStatistic},
                                                           {"计算", kStatCalculated}, {"条件变量", kStatVariable},
                                                           {"用户", kStatUser},     {"时间", kStatTime}};
// Position 1 is the condition variable here, so an empty unit of a chart form starts as one.
const std::initializer_list<StatUnitType> kXmAboveChartTypes = {
    {"标识", kStatLabel}, {"条件变量", kStatVariable}, {"用户", kStatUser}, {"时间", kStatTime}};
const std::initializer_list<StatUnitType> kXmChartTypes = {{"统计", kStatStatistic}, {"计算", kStatCalculated}};

} // namespace

// Unlike the other two sets, this one also clears the connect string, table and condition, because
// here they belong to the unit and not to the item.
void CInputForm::ResetExtMultiStatRows(int number)
{
    Value(kXmNumber) = StatDecimal(number);
    for (int row : {kXmTable, kXmContent, kXmCondition, kXmFormula, kXmChartType, kXmUnitTip, kXmConnect, kXmVarType,
                    kXmVarText})
        Value(row).Empty();
    Value(kXmChart) = FirstChoice(kXmChart);
    // These rows depend on a choice made elsewhere, chart type on the chart row and the two
    // variable rows on the unit type, so they start closed.
    for (int row : {kXmChartType, kXmVarType, kXmVarText})
        SetRowEnabled(row, FALSE);
}

// Settles the unit type first, then shows a label in its short form or fills the full set from the
// field or from defaults. Of the item's texts only the tip is shown. EnableExtMultiStatRowsByType
// has to run after the filling, since it narrows what the binding opened.
void CInputForm::ShowExtMultiStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                            int previousSubkind, BOOL chart, BOOL force, CFormList* texts)
{
    BOOL switched = FALSE;
    const BOOL sameFamily = (previousSubkind & 0xFF00) == kExtMultiKind;
    if (!EnterUnitRowSet(kObjectStatUnit, kTableExtMultiStatRows, sameFamily, form, number, force, &switched))
        return;
    Value(kXmKind) = FirstChoice(kXmKind);
    const CFormList* list = ItemTexts(texts);
    Value(kXmItemTip) = list ? list->DocumentText(FormText::ItemTip) : CString();
    const CUnitField* field = slot ? *slot : nullptr;
    CStringList* types = ValueCell(kXmUnitType).pChoices;
    const BOOL aboveChart = chart && IsStatNodeAboveChart(form, number);
    BOOL label = FALSE;
    if (field) {
        label = ShowBoundStatType(*field, kXmUnitType, kXmNumber, chart, aboveChart, kXmPlainTypes, kXmAboveChartTypes, kXmChartTypes);
    } else {
        // A unit shown earlier may have left these rows closed, as the binding does with the type
        // row in a chart, so they are opened again.
        SetRowEnabled(kXmNumber, TRUE);
        SetRowEnabled(kXmUnitType, TRUE);
        SetStatTypeChoices(types, chart ? kXmAboveChartTypes : kXmPlainTypes, kStatLabel, 0);
        label = !unitEmpty;
        Value(kXmUnitType) = ChoiceAt(types, label ? 0 : 1);
    }
    if (label) {
        ResetUnitRows(number);
        ShowLabelRows(kXmLabelRows, switched);
        return;
    }
    m_nRows = m_nSetRows;
    if (field) {
        ShowExtMultiStatBinding(*field, chart, aboveChart);
    } else {
        ResetUnitRows(number);
        if (chart)
            Value(kXmVarType) = FirstChoice(kXmVarType);
        // The format list matches the default type: in a chart form an empty unit is a condition
        // variable whose first type is text, elsewhere it is a statistic with number formats.
        FillFormatChoices(kXmFormat * 2 + 1, chart ? kStatTypeText : kStatTypeDouble, TRUE, TRUE);
    }
    EnableExtMultiStatRowsByType();
    FinishUnitRows(switched);
}

// Copies the definition into the rows. The unit type row must be filled before the call, because
// the chart part below branches on its text.
void CInputForm::ShowExtMultiStatBinding(const CUnitField& field, BOOL chart, BOOL aboveChart)
{
    const FieldDefinition& d = field.Definition();
    const int kind = d.columnContentKind;
    Value(kXmNumber) = StatDecimal(d.fieldNumber);
    Value(kXmTable) = d.tableName;
    Value(kXmContent) = d.fieldName;
    // In this set textA holds the connect string and the content is in fieldName, while the other
    // two sets keep the content in textA. The definition can only be read together with its
    // variant.
    Value(kXmConnect) = d.textA;
    Value(kXmCondition) = d.textB;
    Value(kXmFormula) = d.formula;
    ShowChartRows(kXmChart, kXmChartType, d);
    const BOOL variable = kind == kStatVariable;
    const BOOL knownType = d.fieldKind >= 0 && d.fieldKind < kStatTypeCount && d.fieldKind < m_typeNames.GetSize();
    Value(kXmVarType) = variable && knownType ? m_typeNames[d.fieldKind] : CString();
    Value(kXmVarText) = variable ? d.textC : CString();
    SetRowEnabled(kXmVarType, variable);
    SetRowEnabled(kXmVarText, variable);
    const int formatCell = kXmFormat * 2 + 1;
    if (variable) {
        // A variable without a stored type leaves the format list as it was.
        if (d.fieldKind >= 0)
            FillFormatChoices(formatCell, d.fieldKind, TRUE, FALSE);
    } else if (kind == kStatCalculated || (kind & 0xF000) == kStatStatistic) {
        FillFormatChoices(formatCell, kStatTypeDouble, TRUE, FALSE);
    } else if (kind == kStatTime) {
        FillFormatChoices(formatCell, kStatTypeDate, TRUE, FALSE);
    } else {
        // The remaining kinds have no formats, so the list is emptied and the row closed.
        ValueCell(kXmFormat).pChoices->RemoveAll();
        SetRowEnabled(kXmFormat, FALSE);
    }
    Value(kXmFormat) = StoredOrFirstFormat(kXmFormat, d.format);
    if (chart) {
        // The choice goes by the shown text. A label in a chart form keeps its type fixed; the
        // chart itself also loses its table, content, condition and format.
        const CString type = Value(kXmUnitType);
        if (type == StatUtf8("标识")) {
            SetRowEnabled(kXmUnitType, FALSE);
        } else if (type == StatUtf8("统计图")) {
            SetRowEnabled(kXmUnitType, FALSE);
            for (int row : {kXmTable, kXmContent, kXmCondition, kXmFormat}) {
                SetRowEnabled(row, FALSE);
                Value(row).Empty();
            }
        } else {
            // Opens the rows for any other type; the caller then closes those that the type does
            // not use. For a variable, table, content and condition are opened here and closed
            // again there.
            for (int row : {kXmUnitType, kXmTable, kXmContent, kXmCondition, kXmFormat})
                SetRowEnabled(row, TRUE);
        }
        if (aboveChart)
            SetRowEnabled(kXmNumber, TRUE);
    } else {
        SetRowEnabled(kXmUnitType, TRUE);
    }
    Value(kXmUnitTip) = d.unitTip;
}

// Opens the rows that the shown type uses and empties those it does not, so that no text of
// another type is left to be stored. It changes values as well as states, and must therefore run
// after the rows are filled.
void CInputForm::EnableExtMultiStatRowsByType()
{
    const int kind = StatKindOfWholeText(Value(kXmUnitType), 0);
    auto disableEmpty = [this](std::initializer_list<int> rows) {
        for (int row : rows) {
            SetRowEnabled(row, FALSE);
            Value(row).Empty();
        }
    };
    // Only a statistic reads another database: its own connect string.
    SetRowEnabled(kXmConnect, kind == kStatStatistic);
    if (kind == kStatStatistic) {
        for (int row : {kXmTable, kXmContent, kXmCondition})
            SetRowEnabled(row, TRUE);
        disableEmpty({kXmFormula});
    } else if (kind == kStatCalculated) {
        SetRowEnabled(kXmFormula, TRUE);
        disableEmpty({kXmTable, kXmContent, kXmCondition});
    } else if (kind == kStatUser || kind == kStatTime) {
        disableEmpty({kXmFormula, kXmTable, kXmContent, kXmCondition});
    } else if (kind == kStatVariable) {
        SetRowEnabled(kXmVarText, TRUE);
        SetRowEnabled(kXmVarType, TRUE);
        disableEmpty({kXmTable, kXmContent, kXmCondition, kXmFormula});
    }
    if (kind != kStatVariable)
        disableEmpty({kXmVarText, kXmVarType});
}

// Stores the rows in the unit's definition, and the tip in the item's texts. Returns 0 without
// touching either when nothing was modified, otherwise 1.
int CInputForm::ApplyExtMultiStatEdits(CUnitField** slot, CFormList* texts)
{
    FieldDefinition* applied = BeginExtStatApply(slot, kXmUnitType, kXmNumber);
    if (!applied)
        return 0;
    FieldDefinition& d = *applied;
    d.textB = GetValue(kXmCondition);
    if (CFormList* list = ItemTexts(texts))
        list->DocumentText(FormText::ItemTip) = GetValue(kXmItemTip);
    d.textA = GetValue(kXmConnect);
    // Read after BeginExtStatApply, so it is the new kind. Table and content are kept for a
    // statistic and the formula for a calculated unit; otherwise they are stored empty.
    const int kind = d.columnContentKind;
    d.tableName = kind == kStatStatistic ? GetValue(kXmTable) : CString();
    d.fieldName = kind == kStatStatistic ? GetValue(kXmContent) : CString();
    d.formula = kind == kStatCalculated ? GetValue(kXmFormula) : CString();
    ApplyChartRows(kXmChart, kXmChartType, d);
    d.textC = GetValue(kXmVarText);
    // A negative index is stored as it is, not raised to 0 as in the other two sets. The binding
    // tests for it before using the type.
    d.fieldKind = OwnTypeIndex(GetValue(kXmVarType));
    d.format = GetValue(kXmFormat);
    FinishExtStatApply(d, kXmUnitTip);
    return 1;
}

// Adapts the rows after a new variable type or unit type has been chosen. The rows of the old type
// are cleared, so a unit starts afresh with each change of type.
void CInputForm::CommitExtMultiStatChoice(int cellIndex, const CString& chosen)
{
    const int row = cellIndex / 2;
    const int formatCell = kXmFormat * 2 + 1;
    if (row == kXmVarType) {
        // The type is looked up by name and not by position, because this list holds fixed names
        // rather than the entries of m_typeNames.
        FillFormatChoices(formatCell, std::max(OwnTypeIndex(chosen), 0), TRUE, TRUE);
        return;
    }
    if (row != kXmUnitType)
        return;
    const int kind = StatKindOfWholeText(chosen, 0);
    if (kind == kStatLabel) {
        if (m_nRows > kXmLabelRows)
            CutToRows(kXmLabelRows);
        return;
    }
    // Any other text leaves the rows as they are.
    if (kind != kStatStatistic && kind != kStatCalculated && kind != kStatUser && kind != kStatTime &&
        kind != kStatVariable)
        return;
    // Outside a chart form the number row keeps its state; in one it can be edited only for a node
    // above the chart.
    if (const CStatChartForm* chartForm = ChartFormOf(m_pForm)) {
        SetRowEnabled(kXmNumber, chartForm->IsActiveNodeAboveChart() != 0);
        RedrawRow(kXmNumber);
    }
    ShowEveryRow();
    // Clears the value even when it opens the row. Rows whose text must survive are therefore
    // enabled with SetRowEnabled directly, as the connect string of a statistic and the new
    // variable type are below.
    auto setRows = [this](std::initializer_list<int> rows, BOOL enabled) {
        for (int r : rows) {
            SetRowEnabled(r, enabled);
            ClearValue(r * 2 + 1);
        }
    };
    if (kind == kStatStatistic) {
        FillFormatChoices(formatCell, kStatTypeDouble, TRUE, TRUE);
        setRows({kXmTable, kXmContent, kXmCondition}, TRUE);
        setRows({kXmFormula, kXmVarType, kXmVarText}, FALSE);
        SetRowEnabled(kXmConnect, TRUE);
    } else if (kind == kStatVariable) {
        SetValue(kXmVarType * 2 + 1, FirstChoice(kXmVarType));
        FillFormatChoices(formatCell, std::max(OwnTypeIndex(FirstChoice(kXmVarType)), 0), TRUE, TRUE);
        SetRowEnabled(kXmVarType, TRUE);
        setRows({kXmVarText}, TRUE);
        setRows({kXmTable, kXmContent, kXmCondition, kXmFormula, kXmConnect}, FALSE);
        // Overrides the chart test above: the number of a variable can be edited wherever it
        // stands.
        SetRowEnabled(kXmNumber, TRUE);
    } else {
        MakeExtFormatList(kXmFormat, chosen, kXmVarType, TRUE, TRUE);
        // MakeExtFormatList has just closed the format row for a user unit, so it has to be opened
        // after that call.
        if (kind == kStatUser)
            SetRowEnabled(kXmFormat, TRUE);
        setRows({kXmTable, kXmContent, kXmCondition, kXmVarType, kXmVarText, kXmConnect}, FALSE);
        // The formula is cleared in either case, but can be edited only for a calculated unit.
        setRows({kXmFormula}, kind == kStatCalculated);
    }
    Invalidate(FALSE);
}

// Refills the format list from the current unit and variable type before it opens. No default is
// set, so the format in the row is not replaced by merely opening the list.
void CInputForm::OfferExtMultiStatChoices(CPoint at, InputCell& cell, int cellIndex)
{
    if (cellIndex / 2 == kXmFormat)
        MakeExtFormatList(kXmFormat, Value(kXmUnitType), kXmVarType, FALSE, FALSE);
    OfferCellChoices(at, cell);
}
