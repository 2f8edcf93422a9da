// The rows of a unit of a classified statistics item over a connect string:
// one connect string, table and custom condition for the item, a condition
// per part, and a grouping and order for the overall and classified parts.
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

// The high byte of a subkind tells the family: 0x2703 & 0xFF00 gives 0x2700, which counts as this
// one.
constexpr int kExtClassifiedKind = 0x2700;
// A label or serial unit shows just this many rows from the top of the set.
constexpr int kXcLabelRows = 3;

} // namespace

// Resets the rows that belong to the unit. The connect string, table, conditions, grouping and
// order belong to the item and are left as they stand.
void CInputForm::ResetExtClassifiedStatRows(int number)
{
    Value(kXcNumber) = StatDecimal(number);
    for (int row : {kXcContent, kXcFormula, kXcFieldType, kXcUnitTip})
        Value(row).Empty();
    // The value of row r sits in cell r * 2 + 1, so row 5 has cell 11, and cellIndex / 2 leads
    // back from 11 to row 5.
    FillFormatChoices(kXcFormat * 2 + 1, kStatTypeDouble, TRUE, TRUE);
}

// Fills the item's texts first, then the unit type, then either the short label form or the full
// set, from the field or from defaults. Rows are enabled by type last, because that step reads the
// type row. Both slot and *slot may be null; without item texts their rows are shown empty.
void CInputForm::ShowExtClassifiedStatProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                                 int previousSubkind, BOOL force, CFormList* texts)
{
    BOOL switched = FALSE;
    const BOOL sameFamily = (previousSubkind & 0xFF00) == kExtClassifiedKind;
    if (!EnterUnitRowSet(kObjectStatUnit, kTableExtClassifiedStatRows, sameFamily, form, number, force, &switched))
        return;
    const int part = ShownStatPart(texts);
    const CFormList* list = ItemTexts(texts);
    auto text = [list](FormText t) { return list ? list->DocumentText(t) : CString(); };
    Value(kXcItemTip) = text(FormText::ItemTip);
    Value(kXcConnect) = text(FormText::ConnectString);
    Value(kXcKind) = FirstChoice(kXcKind) + StatPartSuffix(part);
    SetRowEnabled(kXcNumber, part != kStatClassPart);
    // The part decides which of the item's texts the condition, grouping and order rows stand for.
    // The header has a condition but no grouping or order, so those two rows are blank and closed.
    const StatPartTexts own = TextsOfStatPart(part);
    const BOOL header = part == kStatHeaderPart;
    Value(kXcCondition) = text(own.condition);
    Value(kXcGrouping) = header ? CString() : text(own.grouping);
    Value(kXcOrder) = header ? CString() : text(own.order);
    SetRowEnabled(kXcGrouping, !header);
    SetRowEnabled(kXcOrder, !header);
    Value(kXcTable) = text(FormText::StatTable);
    Value(kXcCustomCondition) = text(FormText::CustomCondition);
    const CUnitField* field = slot ? *slot : nullptr;
    CStringList* types = ValueCell(kXcUnitType).pChoices;
    const int kind = field ? field->Definition().columnContentKind : kStatStatistic;
    const int shown = SetClassifiedTypeChoices(types, part, FALSE, kind);
    // A bound unit is judged by its stored kind. An unbound one counts as a label as soon as it is
    // not empty, and gets choice 0; an empty one gets choice 1.
    const BOOL label = field ? kind == kStatLabel || kind == kStatSerial : !unitEmpty;
    if (field)
        Value(kXcUnitType) = ChoiceAt(types, shown) + (field->IsInUnion() ? field->GetUnionText() : CString());
    else
        Value(kXcUnitType) = ChoiceAt(types, label ? 0 : 1);
    if (label) {
        m_nCurRow = 0;
        ResetUnitRows(number);
        ShowLabelRows(kXcLabelRows, switched);
        return;
    }
    // A label uses fewer rows, so the full count is put back before the other rows are filled.
    m_nRows = m_nSetRows;
    if (field)
        ShowExtClassifiedBinding(*field);
    else
        ResetUnitRows(number);
    // The kind is read back from the row's text, which works with and without a field. The whole
    // text has to match: a type with a union description after it gives the fallback 0.
    const int shownKind = StatKindOfWholeText(Value(kXcUnitType), 0);
    SetRowEnabled(kXcFieldType, shownKind == kStatField);
    auto disableEmpty = [this](int row) {
        SetRowEnabled(row, FALSE);
        Value(row).Empty();
    };
    if (shownKind == kStatStatistic || shownKind == kStatField) {
        SetRowEnabled(kXcContent, TRUE);
        disableEmpty(kXcFormula);
        SetRowEnabled(kXcCondition, TRUE);
        SetRowEnabled(kXcGrouping, !header);
        SetRowEnabled(kXcOrder, !header);
        SetRowEnabled(kXcTable, TRUE);
    } else if (shownKind == kStatCalculated) {
        disableEmpty(kXcContent);
        // Content and formula exclude each other: a calculated unit has a formula and no content,
        // a statistic or field the reverse. User and time units pass through this chain with both
        // rows untouched.
        SetRowEnabled(kXcFormula, TRUE);
    } else if (shownKind != kStatUser && shownKind != kStatTime) {
        disableEmpty(kXcContent);
        disableEmpty(kXcFormula);
    }
    FinishUnitRows(switched);
}

// Copies the definition into the unit's rows. The type row is enabled here but not filled; the
// caller has already done that.
void CInputForm::ShowExtClassifiedBinding(const CUnitField& field)
{
    const FieldDefinition& d = field.Definition();
    const int kind = d.columnContentKind;
    Value(kXcNumber) = StatDecimal(d.fieldNumber);
    Value(kXcContent) = d.textA;
    Value(kXcFormula) = d.formula;
    const int formatCell = kXcFormat * 2 + 1;
    // The format list follows the kind, and for a field its data type. No default is asked for,
    // because the format row is set from the stored format right after. A kind that matches no
    // branch keeps the list it finds.
    if (kind == kStatField)
        FillFormatChoices(formatCell, d.fieldKind, TRUE, FALSE);
    else if (kind == kStatCalculated || (kind & 0xF000) == kStatStatistic)
        FillFormatChoices(formatCell, kStatTypeDouble, TRUE, FALSE);
    else if (kind == kStatTime)
        FillFormatChoices(formatCell, kStatTypeDate, TRUE, FALSE);
    else if (kind == kStatUser)
        FillFormatChoices(formatCell, -1, TRUE, FALSE);
    Value(kXcFormat) = StoredOrFirstFormat(kXcFormat, d.format);
    // The stored type is used as an index, so it is checked against both the number of types and
    // the names loaded. A value such as -1 leaves the row empty.
    const BOOL knownType = d.fieldKind >= 0 && d.fieldKind < kStatTypeCount && d.fieldKind < m_typeNames.GetSize();
    Value(kXcFieldType) = kind == kStatField && knownType ? m_typeNames[d.fieldKind] : CString();
    SetRowEnabled(kXcUnitType, TRUE);
    Value(kXcUnitTip) = d.unitTip;
}

// Writes the rows back to the item's texts and the unit's definition. Returns 0 when nothing was
// modified and 1 after storing. The item's texts are shared, so an edit made on one unit holds for
// the whole item.
int CInputForm::ApplyExtClassifiedStatEdits(CUnitField** slot, CFormList* texts)
{
    if (!m_bModified)
        return 0;
    const int part = ShownStatPart(texts);
    // BeginExtStatApply returns null only while m_bModified is clear, and that case has already
    // left above, so the result is used without a test.
    FieldDefinition* applied = BeginExtStatApply(slot, kXcUnitType, kXcNumber);
    FieldDefinition& d = *applied;
    if (CFormList* list = ItemTexts(texts)) {
        list->DocumentText(FormText::ItemTip) = GetValue(kXcItemTip);
        list->DocumentText(FormText::ConnectString) = GetValue(kXcConnect);
        const StatPartTexts own = TextsOfStatPart(part);
        // The header's grouping and order rows are blank by design, so nothing is written back
        // from them.
        if (part == kStatHeaderPart) {
            list->DocumentText(own.condition) = GetValue(kXcCondition);
        } else {
            list->DocumentText(own.condition) = TrimmedStatText(GetValue(kXcCondition));
            list->DocumentText(own.grouping) = TrimmedStatText(GetValue(kXcGrouping));
            list->DocumentText(own.order) = TrimmedStatText(GetValue(kXcOrder));
        }
        list->DocumentText(FormText::StatTable) = TrimmedStatText(GetValue(kXcTable));
        list->DocumentText(FormText::CustomCondition) = TrimmedStatText(GetValue(kXcCustomCondition));
    }
    // This is the newly chosen kind, already taken from the type row by BeginExtStatApply. The
    // fields below that do not suit it are emptied.
    const int kind = d.columnContentKind;
    const BOOL hasContent = kind == kStatStatistic || kind == kStatField;
    d.textA = hasContent ? GetValue(kXcContent) : CString();
    d.formula = kind == kStatCalculated ? GetValue(kXcFormula) : CString();
    d.format = GetValue(kXcFormat);
    // For kinds with content a negative index is raised to 0, so a stored -1 means that the kind
    // has no content.
    d.fieldKind = hasContent ? std::max(OwnTypeIndex(GetValue(kXcFieldType)), 0) : -1;
    FinishExtStatApply(d, kXcUnitTip);
    return 1;
}

// Adapts the other rows after a choice in the field type or unit type row; choices in other rows
// change nothing here. The unit's definition is not touched until the edits are applied.
void CInputForm::CommitExtClassifiedStatChoice(int cellIndex, const CString& chosen, int position)
{
    const int formatCell = kXcFormat * 2 + 1;
    const int row = cellIndex / 2;
    if (row == kXcFieldType) {
        // The position serves as the type index, because BuildExtStatRows fills this list in the
        // order of m_typeNames.
        FillFormatChoices(formatCell, position, TRUE, TRUE);
        return;
    }
    if (row != kXcUnitType)
        return;
    const int kind = StatKindOfWholeText(chosen, 0);
    if (kind == kStatLabel || kind == kStatSerial) {
        if (m_nRows > kXcLabelRows)
            CutToRows(kXcLabelRows);
        return;
    }
    // The field type is closed and cleared for every kind first; the field branch below opens it
    // again.
    SetRowEnabled(kXcFieldType, FALSE);
    ClearValue(kXcFieldType * 2 + 1);
    // Brings back the rows that an earlier choice of a label may have cut off.
    ShowEveryRow();
    if (kind == kStatCalculated || kind == kStatTime || kind == kStatUser) {
        // This has to come before the format row is enabled or closed, since for a user unit it
        // empties the list and disables the row itself.
        MakeExtFormatList(kXcFormat, chosen, kXcFieldType, TRUE, TRUE);
        SetRowEnabled(kXcFormat, kind != kStatUser);
        SetRowEnabled(kXcContent, FALSE);
        ClearValue(kXcContent * 2 + 1);
        SetRowEnabled(kXcFormula, kind == kStatCalculated);
        ClearValue(kXcFormula * 2 + 1);
    } else if (kind == kStatStatistic || kind == kStatField) {
        if (kind == kStatField) {
            // A new field unit starts as text, and the format list is filled for the same type so
            // that the two rows agree.
            SetValue(kXcFieldType * 2 + 1, StatUtf8("文本"));
            FillFormatChoices(formatCell, kStatTypeText, TRUE, TRUE);
            SetRowEnabled(kXcFieldType, TRUE);
        } else {
            FillFormatChoices(formatCell, kStatTypeDouble, TRUE, TRUE);
        }
        const BOOL header = ShownStatPart(nullptr) == kStatHeaderPart;
        SetRowEnabled(kXcContent, TRUE);
        ClearValue(kXcContent * 2 + 1);
        SetRowEnabled(kXcCondition, TRUE);
        SetRowEnabled(kXcGrouping, !header);
        SetRowEnabled(kXcOrder, !header);
        SetRowEnabled(kXcTable, TRUE);
        SetRowEnabled(kXcFormula, FALSE);
        ClearValue(kXcFormula * 2 + 1);
    }
    RedrawRow(kXcFieldType);
    Invalidate(FALSE);
}

// The format list is rebuilt just before it opens, so that it suits the current type and field
// type. Without redraw and default the format already in the row stays.
void CInputForm::OfferExtClassifiedStatChoices(CPoint at, InputCell& cell, int cellIndex)
{
    if (cellIndex / 2 == kXcFormat)
        MakeExtFormatList(kXcFormat, Value(kXcUnitType), kXcFieldType, FALSE, FALSE);
    OfferCellChoices(at, cell);
}
