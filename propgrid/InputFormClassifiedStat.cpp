// The rows of a unit of a classified statistics item, laid out as an
// optional header part, the overall part and the classified part: the parts
// share the table and the custom condition, each has its own condition, and
// the overall and classified parts their own grouping and order.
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
#include <cstdlib>

namespace {

// The high byte of a subkind names the row family, so comparisons mask with 0xFF00 first.
constexpr int kClassifiedStatKind = 0x2300;
// A label or serial unit shows just this many rows, both when it is shown and when its type is
// picked.
constexpr int kCsLabelRows = 2;
constexpr int kHeaderPart = kStatHeaderPart;
constexpr int kOverallPart = kStatOverallPart;
constexpr int kClassPart = kStatClassPart;

} // namespace

// Fills the lists and flags of the row table. Several lists are only starting values: the unit
// types, contents and formats are replaced once a unit is shown or its type changes.
void CInputForm::BuildClassifiedStatRows(InputRowTable& t)
{
    t.SetChoices(kCsKind, {"单一查询统计", "多查询统计"});
    t.Value(kCsKind).bEnabled = 0;
    t.SetChoices(kCsUnitType, {"标识", "统计", "计算", "字段"});
    t.Value(kCsNumber).bDigitsOnly = 1;
    // The list is empty but must exist: later code calls RemoveAll and IsEmpty on it without a
    // null test, and an empty list is what makes the content typed instead of picked.
    t.SetChoices(kCsContent, {});
    t.SetChoices(kCsFieldType, {"双精度型", "长整型", "日期", "文本"});
    t.Value(kCsFieldType).bEnabled = 0;
    // Creates the list that the next line dereferences and fills.
    t.SetChoices(kCsFormat, {});
    FillDoubleFormatList(*t.Value(kCsFormat).pChoices);
    t.Value(kCsFormat).nFormatKind = kFormatDouble;
    *t.Value(kCsFormat).pText = ChoiceAt(t.Value(kCsFormat).pChoices, DefaultFormatIndex(kFormatDouble));
    // The last choice stands for a set flag2, and ApplyClassifiedStatEdits tests for it with
    // LastChoice. A choice added after it would change what is stored.
    t.SetChoices(kCsConstraint, {"否", "系统指定"});
    // The position in this list is what a unit stores in listIndex, so reordering the choices
    // changes the meaning of stored units.
    t.SetChoices(kCsPrintOutput, {"否", "是", "屏蔽占位"});
}

int CInputForm::ShownStatPart(CFormList* texts) const
{
    const int part = GetStatFormPosition(ItemTexts(texts), m_pForm);
    // A form list of one body form, or of more than three, speaks as the overall part.
    return part == kHeaderPart || part == kClassPart ? part : kOverallPart;
}

// Puts the unit's own rows back to those of a new unit. The part's condition, grouping, order and
// table are left as they stand, because they belong to the form list.
void CInputForm::ResetClassifiedStatRows(int number)
{
    Value(kCsNumber) = StatDecimal(number);
    Value(kCsContent).Empty();
    Value(kCsFormula).Empty();
    // A row has two cells, its name at row * 2 and its value at row * 2 + 1. This addresses the
    // value cell of the format row.
    FillFormatChoices(kCsFormat * 2 + 1, kStatTypeDouble, TRUE, TRUE);
    Value(kCsFieldType).Empty();
    // With its list empty, the content row takes typed text again.
    ValueCell(kCsContent).pChoices->RemoveAll();
    Value(kCsUnitTip).Empty();
}

// Fills the rows whose texts come from the form list and not from the unit. Without a list they
// all show empty.
void CInputForm::ShowClassifiedPartRows(int part, CFormList* texts)
{
    const CFormList* list = ItemTexts(texts);
    auto text = [list](FormText t) { return list ? list->DocumentText(t) : CString(); };
    const StatPartTexts own = TextsOfStatPart(part);
    Value(kCsKind) = StatUtf8("综合分类统计") + StatPartSuffix(part);
    SetRowEnabled(kCsNumber, part != kClassPart);
    Value(kCsCondition) = text(own.condition);
    // The header part has a condition but no grouping or order, so those two rows are blanked and
    // locked, and the list is not asked for them.
    const BOOL header = part == kHeaderPart;
    Value(kCsGrouping) = header ? CString() : text(own.grouping);
    Value(kCsOrder) = header ? CString() : text(own.order);
    SetRowEnabled(kCsGrouping, !header);
    SetRowEnabled(kCsOrder, !header);
    Value(kCsTable) = text(FormText::StatTable);
    Value(kCsCustomCondition) = text(FormText::CustomCondition);
    // Locked for each part here. ShowClassifiedStatBinding unlocks it afterwards for a calculated
    // unit, so it has to run later than this method.
    SetRowEnabled(kCsFieldType, FALSE);
}

// Shows one unit: enters the row set, fills the part's rows, then takes one of three ways: label
// rows, a stored unit, or a new one. Both a null slot and a slot holding null count as having no
// field.
void CInputForm::ShowClassifiedStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                              int previousSubkind, BOOL force, CFormList* texts)
{
    BOOL switched = FALSE;
    // Only the family has to match: 0x2301 and 0x2302 both give 0x2300 and count as the same.
    const BOOL sameFamily = (previousSubkind & 0xFF00) == kClassifiedStatKind;
    if (!EnterUnitRowSet(kObjectStatUnit, kTableClassifiedStatRows, sameFamily, form, number, force, &switched))
        return;
    const int part = ShownStatPart(texts);
    const CFormList* list = ItemTexts(texts);
    Value(kCsItemTip) = list ? list->DocumentText(FormText::ItemTip) : CString();
    ShowClassifiedPartRows(part, texts);
    const CUnitField* field = slot ? *slot : nullptr;
    CStringList* types = ValueCell(kCsUnitType).pChoices;
    const int kind = field ? field->Definition().columnContentKind : kStatStatistic;
    // Rebuilds the type list for the part and yields the position of this unit's kind, so it must
    // come before the lookups by position below.
    const int shown = SetClassifiedTypeChoices(types, part, TRUE, kind);
    SetRowEnabled(kCsConstraint, part == kOverallPart);
    // A stored field decides by its kind. Without one, a unit that is not empty is shown as a
    // label, and an empty one as a new statistic.
    const BOOL label = field ? kind == kStatLabel || kind == kStatSerial : !unitEmpty;
    if (label) {
        Value(kCsUnitType) = field ? ChoiceAt(types, shown) : FirstChoice(kCsUnitType);
        if (field && field->IsInUnion())
            Value(kCsUnitType) += field->GetUnionText();
        // The current row may lie beyond the two rows that stay visible, so it returns to the top.
        m_nCurRow = 0;
        ResetUnitRows(number);
        SetRowEnabled(kCsUnitType, TRUE);
        ShowLabelRows(kCsLabelRows, switched);
        return;
    }
    // A label shown before may have cut the visible rows, so the full set is restored.
    m_nRows = m_nSetRows;
    if (field) {
        Value(kCsUnitType) = ChoiceAt(types, shown) + (field->IsInUnion() ? field->GetUnionText() : CString());
        ShowClassifiedStatBinding(*field, part);
    } else {
        // A new unit in the overall part starts with the last choice, which is stored as flag2 =
        // 1. In the other parts the row is locked and stays empty.
        Value(kCsConstraint) = part == kOverallPart ? LastChoice(kCsConstraint) : CString();
        Value(kCsUnitType) = ChoiceAt(types, 1);
        Value(kCsPrintOutput) = ChoiceAt(ValueCell(kCsPrintOutput).pChoices, 1);
        ResetUnitRows(number);
    }
    SetRowEnabled(kCsUnitType, TRUE);
    // Works from the type text in the row, so that text must be set before this call.
    EnableClassifiedStatRowsByType(part);
    FinishUnitRows(switched);
}

// Copies a stored unit into the rows. The table row must already be filled, because the field
// choices are made from its text.
void CInputForm::ShowClassifiedStatBinding(const CUnitField& field, int part)
{
    const FieldDefinition& d = field.Definition();
    const int kind = d.columnContentKind;
    Value(kCsNumber) = StatDecimal(d.fieldNumber);
    Value(kCsContent) = d.textA;
    Value(kCsFormula) = d.formula;
    // Both bounds are checked, since the name array may be shorter than the number of types. A
    // type of -1, as stored for labels, gives an empty name.
    const BOOL knownType = d.fieldKind >= 0 && d.fieldKind < kStatTypeCount && d.fieldKind < m_typeNames.GetSize();
    const CString typeName = knownType ? m_typeNames[d.fieldKind] : CString();
    // Only a field unit gets a content list to pick from. For the other kinds the list is emptied.
    if (kind == kStatField) {
        FillStatFieldChoices(ValueCell(kCsContent).pChoices, Value(kCsTable));
        Value(kCsFieldType) = typeName;
    } else {
        ValueCell(kCsContent).pChoices->RemoveAll();
        Value(kCsFieldType).Empty();
    }
    const int formatCell = kCsFormat * 2 + 1;
    if (kind == kStatField) {
        FillFormatChoices(formatCell, d.fieldKind, TRUE, FALSE);
    } else if (kind == kStatCalculated) {
        // The calculated unit is the one kind whose type the user chooses. With no type stored,
        // the type row stays blank while the formats offered are those of a double.
        SetRowEnabled(kCsFieldType, TRUE);
        Value(kCsFieldType) = d.fieldKind < 0 ? CString() : typeName;
        // The mask keeps the top four bits, so kinds that differ from the plain statistic only in
        // the low twelve bits are treated like it.
        FillFormatChoices(formatCell, d.fieldKind < 0 ? kStatTypeDouble : d.fieldKind, FALSE, FALSE);
    } else if ((kind & 0xF000) == kStatStatistic || kind == kStatIndependent) {
        FillFormatChoices(formatCell, kStatTypeDouble, TRUE, FALSE);
        Value(kCsFieldType) = StatUtf8("双精度型");
    } else if (kind == kStatTime) {
        FillFormatChoices(formatCell, kStatTypeDate, TRUE, FALSE);
        Value(kCsFieldType) = StatUtf8("日期");
    } else if (kind == kStatUser) {
        FillFormatChoices(formatCell, -1, TRUE, FALSE);
        Value(kCsFieldType) = StatUtf8("文本");
    }
    // Set after the branches above, because they refill the list this row chooses from.
    Value(kCsFormat) = StoredOrFirstFormat(kCsFormat, d.format);
    Value(kCsConstraint) = part == kOverallPart ? ChoiceAt(ValueCell(kCsConstraint).pChoices, d.flag2 ? 1 : 0)
                                                : CString();
    // A stored index outside the list shows an empty row and is kept.
    Value(kCsPrintOutput) = ChoiceAt(ValueCell(kCsPrintOutput).pChoices, d.listIndex);
    Value(kCsUnitTip) = d.unitTip;
}

// Locks and unlocks rows by the shown type. Content and formula exclude each other: a statistic or
// field uses the content, a calculated unit the formula. The row that is not used is also cleared,
// so no leftover text shows in it.
void CInputForm::EnableClassifiedStatRowsByType(int part)
{
    const int kind = StatKindOfText(Value(kCsUnitType), 0);
    auto disableEmpty = [this](int row) {
        SetRowEnabled(row, FALSE);
        Value(row).Empty();
    };
    if (kind == kStatStatistic || kind == kStatField || kind == kStatCalculated) {
        if (kind == kStatCalculated) {
            disableEmpty(kCsContent);
            SetRowEnabled(kCsFormula, TRUE);
        } else {
            SetRowEnabled(kCsContent, TRUE);
            disableEmpty(kCsFormula);
        }
        SetRowEnabled(kCsCondition, TRUE);
        SetRowEnabled(kCsGrouping, part != kHeaderPart);
        SetRowEnabled(kCsOrder, part != kHeaderPart);
        SetRowEnabled(kCsTable, TRUE);
    } else if (kind == kStatUser || kind == kStatTime) {
        // These kinds need neither a content nor a formula. Their source rows stay as the part
        // filled them.
        disableEmpty(kCsContent);
        disableEmpty(kCsFormula);
    } else if (kind == kStatIndependent) {
        // An independent statistic does not use the part's source, so the four source rows go
        // blank.
        SetClassifiedStatSourceRows(TRUE, FALSE);
        SetRowEnabled(kCsContent, TRUE);
        SetRowEnabled(kCsFormula, FALSE);
    }
}

// Blanks and locks the source rows, or fills them again from the form list. Blanking touches only
// the rows, never the list, so a later call with blank = FALSE can bring the texts back.
void CInputForm::SetClassifiedStatSourceRows(BOOL blank, BOOL redraw)
{
    const int rows[] = {kCsTable, kCsCondition, kCsGrouping, kCsOrder};
    if (blank) {
        for (int row : rows) {
            Value(row).Empty();
            SetRowEnabled(row, FALSE);
        }
    } else {
        const int part = ShownStatPart(nullptr);
        const CFormList* list = ItemTexts(nullptr);
        // An empty text in the list leaves the row's present value alone, but the row is unlocked
        // either way.
        auto fill = [this, list](int row, FormText t) {
            if (list && !list->DocumentText(t).IsEmpty())
                Value(row) = list->DocumentText(t);
            SetRowEnabled(row, TRUE);
        };
        const StatPartTexts own = TextsOfStatPart(part);
        fill(kCsTable, FormText::StatTable);
        if (part == kHeaderPart) {
            // Unlike fill, this also takes over an empty condition, so nothing of an earlier text
            // remains.
            Value(kCsCondition) = list ? list->DocumentText(own.condition) : CString();
            SetRowEnabled(kCsCondition, TRUE);
            for (int row : {kCsGrouping, kCsOrder}) {
                Value(row).Empty();
                SetRowEnabled(row, FALSE);
            }
        } else {
            fill(kCsCondition, own.condition);
            fill(kCsGrouping, own.grouping);
            fill(kCsOrder, own.order);
        }
    }
    if (redraw)
        for (int row : rows)
            RedrawRow(row);
}

// Writes the rows back, first the part's texts into the form list, then the unit's own values into
// its field. Returns 0 when nothing was modified and 1 after storing. The slot itself must not be
// null.
int CInputForm::ApplyClassifiedStatEdits(CUnitField** slot, CFormList* texts)
{
    if (!m_bModified)
        return 0;
    const int part = ShownStatPart(texts);
    // Brings the text still in the editor into its cell, so the reads below see the last
    // keystrokes.
    StoreEditorText();
    CFormList* list = ItemTexts(texts);
    const int typed = StatKindOfText(GetValue(kCsUnitType), 0);
    if (list) {
        list->DocumentText(FormText::ItemTip) = GetValue(kCsItemTip);
        // An independent statistic shows its source rows blank. Storing them would wipe the texts
        // that the other units of the part share.
        if (typed != kStatIndependent && typed != kStatLabel) {
            const StatPartTexts own = TextsOfStatPart(part);
            if (part == kHeaderPart) {
                list->DocumentText(own.condition) = GetValue(kCsCondition);
            } else {
                list->DocumentText(own.condition) = TrimmedStatText(GetValue(kCsCondition));
                list->DocumentText(own.grouping) = TrimmedStatText(GetValue(kCsGrouping));
                list->DocumentText(own.order) = TrimmedStatText(GetValue(kCsOrder));
            }
            list->DocumentText(FormText::StatTable) = TrimmedStatText(GetValue(kCsTable));
        }
        list->DocumentText(FormText::CustomCondition) = TrimmedStatText(GetValue(kCsCustomCondition));
    }
    // A unit without a field gets one here, and the caller receives it through the slot.
    if (!*slot)
        *slot = new CUnitField(1, TRUE);
    CUnitField& field = **slot;
    field.SetContentType(CUnitField::kFieldDefinition);
    FieldDefinition& d = field.Definition();
    d.columnContentKind = StatKindOfText(GetValue(kCsUnitType), d.columnContentKind);
    // Empty text gives 0.
    d.fieldNumber = std::atoi(GetValue(kCsNumber).GetString());
    const int kind = d.columnContentKind;
    // Content and formula are kept only for the kinds that use them, so changing a statistic into
    // a calculated unit drops the old textA.
    const BOOL hasContent = kind == kStatStatistic || kind == kStatField || kind == kStatIndependent;
    d.textA = hasContent ? TrimmedStatText(GetValue(kCsContent)) : CString();
    d.formula = kind == kStatCalculated ? GetValue(kCsFormula) : CString();
    d.format = GetValue(kCsFormat);
    d.fieldKind = kind == kStatLabel || kind == kStatSerial ? -1 : OwnTypeIndex(GetValue(kCsFieldType));
    // In the header and classified parts the row is empty and never equals the last choice, which
    // gives 0.
    d.flag2 = GetValue(kCsConstraint) == LastChoice(kCsConstraint) ? 1 : 0;
    // The old index goes in as well, so one outside the list, shown as an empty row, is not lost.
    d.listIndex = StoredChoicePosition(ValueCell(kCsPrintOutput).pChoices, GetValue(kCsPrintOutput), d.listIndex);
    d.unitTip = GetValue(kCsUnitTip);
    d.sourceKind = kStatSourceKind;
    d.statisticsVariant = m_nSubkind;
    return 1;
}

// Adjusts the dependent rows after a choice. PickChoice has already put the chosen text into the
// cell and passes its position in the list.
void CInputForm::CommitClassifiedStatChoice(int cellIndex, const CString& chosen, int position)
{
    const int formatCell = kCsFormat * 2 + 1;
    switch (cellIndex / 2) {
    case kCsContent: {
        // m_statFieldTypes runs parallel to the content list. With three entries, position 2 is
        // the last valid one, and position 3 gives -1 and an empty type.
        const int kind = position >= 0 && position < m_statFieldTypes.GetSize() ? int(m_statFieldTypes[position]) : -1;
        SetValue(kCsFieldType * 2 + 1, kind >= 0 && kind < m_typeNames.GetSize() ? m_typeNames[kind] : CString());
        FillFormatChoices(formatCell, kind, TRUE, TRUE);
        break;
    }
    case kCsFieldType:
        // A type name that is not found must not go on as a negative index, so it falls back to
        // type 0.
        FillFormatChoices(formatCell, std::max(OwnTypeIndex(chosen), 0), TRUE, TRUE);
        break;
    case kCsUnitType: {
        const int kind = StatKindOfText(chosen, 0);
        if (kind == kStatLabel || kind == kStatSerial) {
            if (m_nRows > kCsLabelRows)
                CutToRows(kCsLabelRows);
        } else {
            // The type is compared as a whole text from here on, so a union suffix has to come off
            // first.
            CommitClassifiedStatUnitType(StatTypeWithoutUnion(chosen));
        }
        break;
    }
    default:
        break;
    }
}

// Rebuilds the rows for a newly picked type. The source rows are restored before the content list
// is made, as that list depends on the table row.
void CInputForm::CommitClassifiedStatUnitType(const CString& type)
{
    const int kind = StatKindOfWholeText(type, 0);
    const int formatCell = kCsFormat * 2 + 1;
    // Locked first for every kind; only the calculated branch opens it again.
    SetRowEnabled(kCsFieldType, FALSE);
    // Undoes the cut to two rows that an earlier label type may have left.
    ShowEveryRow();
    // Coming from an independent statistic, the source rows are blank and need their texts back.
    if (kind != kStatIndependent)
        SetClassifiedStatSourceRows(FALSE, TRUE);
    const int part = ShownStatPart(nullptr);
    if (kind == kStatStatistic || kind == kStatIndependent || kind == kStatField) {
        if (kind == kStatField) {
            FillStatFieldChoices(ValueCell(kCsContent).pChoices, Value(kCsTable));
            FillFormatChoices(formatCell, std::max(OwnTypeIndex(Value(kCsFieldType)), 0), TRUE, TRUE);
        } else {
            ValueCell(kCsContent).pChoices->RemoveAll();
            FillFormatChoices(formatCell, kStatTypeDouble, TRUE, TRUE);
            SetValue(kCsFieldType * 2 + 1, StatUtf8("双精度型"));
        }
        SetRowEnabled(kCsContent, TRUE);
        // The old content belonged to the previous type, so it does not carry over.
        ClearValue(kCsContent * 2 + 1);
        if (kind == kStatIndependent) {
            SetClassifiedStatSourceRows(TRUE, TRUE);
        } else {
            SetRowEnabled(kCsCondition, TRUE);
            SetRowEnabled(kCsGrouping, part != kHeaderPart);
            SetRowEnabled(kCsOrder, part != kHeaderPart);
            SetRowEnabled(kCsTable, TRUE);
        }
        SetRowEnabled(kCsFormula, FALSE);
        ClearValue(kCsFormula * 2 + 1);
    } else if (kind == kStatCalculated || kind == kStatTime || kind == kStatUser) {
        if (kind == kStatCalculated)
            SetRowEnabled(kCsFieldType, TRUE);
        // A calculated unit starts as a double, a time unit gets the date formats, and a user unit
        // passes -1 because its text has no numeric or date type.
        const int formatKind = kind == kStatCalculated ? kStatTypeDouble : kind == kStatTime ? kStatTypeDate : -1;
        FillFormatChoices(formatCell, formatKind, TRUE, TRUE);
        const char* typeName = kind == kStatCalculated ? "双精度型" : kind == kStatTime ? "日期" : "文本";
        SetValue(kCsFieldType * 2 + 1, StatUtf8(typeName));
        SetRowEnabled(kCsContent, FALSE);
        ClearValue(kCsContent * 2 + 1);
        SetRowEnabled(kCsFormula, kind == kStatCalculated);
        ClearValue(kCsFormula * 2 + 1);
    }
    // Rows were locked, cleared and perhaps added, so the whole grid is repainted, without erasing
    // the background first.
    Invalidate(FALSE);
}

// The table may have been edited since the field list was made, so for a field unit the list is
// made again when the two tables differ. Otherwise the present list is offered as it is.
void CInputForm::OfferClassifiedStatChoices(CPoint at, InputCell& cell, int cellIndex)
{
    if (cellIndex / 2 == kCsContent && StatTypeWithoutUnion(Value(kCsUnitType)) == StatUtf8("字段") &&
        Value(kCsTable) != m_statFieldsTable)
        FillStatFieldChoices(cell.pChoices, Value(kCsTable));
    OfferCellChoices(at, cell);
}
