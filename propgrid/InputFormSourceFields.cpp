// The rows of a unit of a view over source fields (kind word 0x1300): a
// label, a calculated value or a field of a source table, and the view's
// connect string and filter kept in the form list.
#include "propgrid/InputForm.h"

#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "propgrid/ChoiceListLookup.h"
#include "propgrid/FormatLists.h"
#include "units/MaxLengthTextUnit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cstdlib>

namespace {

// ShowSourceFieldProperties compares only the high byte with this word, so a previous subkind of
// 0x1302 masks to 0x1300 and counts as the same family.
constexpr int kSourceFieldsKind = 0x1300;
// The three content values are stored in columnContentKind and are also positions in the
// kSfUnitType choice list, so the constants and that list must keep the same order.
constexpr int kSfContentLabel = 0;
constexpr int kSfContentCalculated = 1;
constexpr int kSfContentField = 2;
constexpr int kSfSourceKind = 1;
constexpr int kSfTextType = 0;
constexpr int kSfDoubleType = 5;
// Caps the field kinds shown by name. m_typeNames may be shorter, so its size is checked beside
// this bound before it is indexed.
constexpr int kSfTypeCount = 15;
constexpr int kSfFirstRecordFormKind = 0x20;
constexpr int kSfLastRecordFormKind = 0x2F;

CString SfDecimal(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

// A null form gets kind 0, which lies below the range 0x20 to 0x2F, so it counts as not
// record-bound.
BOOL IsSfRecordForm(const CTableForm* form)
{
    const int kind = form ? form->GetKind() : 0;
    return kind >= kSfFirstRecordFormKind && kind <= kSfLastRecordFormKind;
}

} // namespace

// Choice order carries meaning here: the unit type is saved as its position, and the yes/no and
// edit mode rows are saved by comparison with their first or last choice.
void CInputForm::BuildSourceFieldRows(InputRowTable& t)
{
    t.SetChoices(kSfUnitType, {"标识单元", "计算单元", "字段单元"});
    t.Value(kSfNumber).bDigitsOnly = 1;
    t.SetChoices(kSfFieldType, {});
    // Names are added in index order, so a name's position in this list equals the field kind it
    // stands for.
    for (int kind = 0; kind < kSfTypeCount && kind < m_typeNames.GetSize(); ++kind)
        t.Value(kSfFieldType).pChoices->AddTail(m_typeNames[kind]);
    t.SetChoices(kSfFormat, {});
    FillDoubleFormatList(*t.Value(kSfFormat).pChoices);
    t.Value(kSfFormat).nFormatKind = kFormatDouble;
    // The first entry doubles as the default: a text field applied with a blank placeholder gets
    // "_".
    t.SetChoices(kSfPlaceholder, {"_", "#", "@", "*"});
    t.SetChoices(kSfAutoUser, {"否", "是"});
    t.SetChoices(kSfEditMode, {"系统指定", "不可编辑"});
    t.SetChoices(kSfListEdit, {"否", "是"});
    // These rows depend on what the unit holds, so they start disabled until
    // ShowSourceFieldBinding enables those that fit.
    for (int row : {kSfLength, kSfPlaceholder, kSfFormula, kSfAutoUser})
        t.Value(row).bEnabled = 0;
}

// Clears what describes one unit but leaves the unit type, item tip, connect string and filter
// alone, because the caller has already set them.
void CInputForm::ResetSourceFieldRows(int number)
{
    Value(kSfNumber) = SfDecimal(number);
    for (int row : {kSfTable, kSfField, kSfFieldType, kSfLength, kSfFormat, kSfPlaceholder, kSfAutoUser, kSfFormula,
                    kSfUnitTip})
        Value(row).Empty();
    // The formats on offer depend on the field type, which is now blank, so the old list must not
    // stay selectable.
    ValueCell(kSfFormat).pChoices->RemoveAll();
    ValueCell(kSfFormat).nFormatKind = kFormatNone;
    for (int row : {kSfPlaceholder, kSfAutoUser, kSfFormula})
        SetRowEnabled(row, FALSE);
    for (int row : {kSfTable, kSfField, kSfListEdit, kSfEditMode})
        SetRowEnabled(row, TRUE);
    // These two rows get their first choice instead of a blank, because ApplySourceFieldEdits
    // stores 1 for any text that differs from the first choice.
    Value(kSfListEdit) = FirstChoice(kSfListEdit);
    Value(kSfEditMode) = FirstChoice(kSfEditMode);
}

// Accepts a null slot as well as a slot holding null; both mean there is no field yet. The
// list-wide texts are loaded first, then the rows are cut down for a label or filled for a
// calculated or field unit.
void CInputForm::ShowSourceFieldProperties(CUnitField** slot, BOOL unitEmpty, int number, CTableForm* form,
                                           int previousSubkind, BOOL force, CFormList* texts)
{
    BOOL switched = FALSE;
    const BOOL sameFamily = (previousSubkind & 0xFF00) == kSourceFieldsKind;
    if (!EnterUnitRowSet(kObjectViewUnit, kTableSourceFieldRows, sameFamily, form, number, force, &switched))
        return;
    const CFormList* list = ItemTexts(texts);
    // Without a form list the three texts show as blank.
    auto text = [list](FormText t) { return list ? list->DocumentText(t) : CString(); };
    Value(kSfItemTip) = text(FormText::ItemTip);
    Value(kSfConnect) = text(FormText::ConnectString);
    Value(kSfFilter) = text(FormText::FilterCondition);
    SetRowEnabled(kSfLength, FALSE);
    SetRowEnabled(kSfFieldType, TRUE);
    const CUnitField* field = slot ? *slot : nullptr;
    const int content = field ? field->Definition().columnContentKind : kSfContentField;
    // An existing field decides by its own content. Without one, a unit that is not empty is shown
    // as a label, while an empty one goes on to be offered as a field unit.
    if (field ? content == kSfContentLabel : !unitEmpty) {
        Value(kSfUnitType) = ChoiceAt(ValueCell(kSfUnitType).pChoices, kSfContentLabel);
        ResetUnitRows(number);
        SetRowEnabled(kSfUnitType, TRUE);
        // A label needs just the first row. If one row is already showing and the row set did not
        // change, a repaint is enough.
        if (m_nRows >= 2 || switched)
            CutToRows(1);
        else
            Invalidate(FALSE);
        return;
    }
    // Restores the full row count, which an earlier label may have cut to one.
    m_nRows = m_nSetRows;
    if (field) {
        ShowSourceFieldBinding(*field, number, form);
    } else {
        Value(kSfUnitType) = ChoiceAt(ValueCell(kSfUnitType).pChoices, kSfContentField);
        ResetUnitRows(number);
    }
    SetRowEnabled(kSfUnitType, TRUE);
    SetRowEnabled(kSfNumber, TRUE);
    // The editor holds its own copy of the current row's text, so it is reloaded now that the
    // values underneath have changed.
    m_pEditor->SetText(&Value(m_nCurRow));
    Invalidate(TRUE);
    UpdateScrollBar(FALSE);
    if (switched)
        UpdateWindow();
}

// Copies a calculated or field definition into the rows and enables just the rows that apply to
// it. The calculated case returns early; labels are handled by the caller.
void CInputForm::ShowSourceFieldBinding(const CUnitField& field, int number, CTableForm* form)
{
    const FieldDefinition& d = field.Definition();
    const CString unionText = field.IsInUnion() ? field.GetUnionText() : CString();
    if (d.columnContentKind == kSfContentCalculated) {
        // The union text is appended to the type name, for which reason ApplySourceFieldEdits
        // searches for the name inside the row text.
        Value(kSfUnitType) = ChoiceAt(ValueCell(kSfUnitType).pChoices, kSfContentCalculated) + unionText;
        for (int row : {kSfTable, kSfField, kSfPlaceholder}) {
            SetRowEnabled(row, FALSE);
            Value(row).Empty();
        }
        Value(kSfFieldType).Empty();
        Value(kSfLength).Empty();
        // A union member takes its formula from the union's head.
        SetRowEnabled(kSfFormula, !field.IsUnionMember());
        SetRowEnabled(kSfFormat, TRUE);
        SetRowEnabled(kSfFieldType, FALSE);
        Value(kSfNumber) = SfDecimal(d.fieldNumber);
        Value(kSfFormula) = d.formula;
        // A row's value cell has index row * 2 + 1. A calculated unit has no field kind of its
        // own, so it is offered the formats of a double.
        FillFormatChoices(kSfFormat * 2 + 1, kSfDoubleType, FALSE, FALSE);
        Value(kSfFormat) = d.format;
        for (int row : {kSfAutoUser, kSfListEdit}) {
            SetRowEnabled(row, FALSE);
            Value(row).Empty();
        }
        Value(kSfEditMode) = FirstChoice(kSfEditMode);
        SetRowEnabled(kSfEditMode, FALSE);
        Value(kSfUnitTip) = d.unitTip;
        return;
    }
    SetRowEnabled(kSfTable, TRUE);
    SetRowEnabled(kSfField, TRUE);
    SetRowEnabled(kSfFormula, FALSE);
    Value(kSfFormula).Empty();
    Value(kSfUnitType) = ChoiceAt(ValueCell(kSfUnitType).pChoices, kSfContentField) + unionText;
    // A record-bound form numbers its columns itself.
    Value(kSfNumber) = SfDecimal(IsSfRecordForm(form) ? number : d.fieldNumber);
    Value(kSfTable) = d.tableName;
    Value(kSfField) = d.fieldName;
    Value(kSfLength) = SfDecimal(d.length);
    // fieldKind can be -1, which ApplySourceFieldEdits stores for labels and calculated units, so
    // both ends are checked before indexing.
    const BOOL knownType = d.fieldKind >= 0 && d.fieldKind < kSfTypeCount && d.fieldKind < m_typeNames.GetSize();
    Value(kSfFieldType) = knownType ? m_typeNames[d.fieldKind] : CString();
    SetRowEnabled(kSfLength, d.fieldKind == kSfTextType);
    FillFormatChoices(kSfFormat * 2 + 1, d.fieldKind, FALSE, TRUE);
    Value(kSfFormat) = d.format;
    // The character sits in the low byte of the word. Zero means no placeholder and must become an
    // empty string, not a string holding one null character.
    const char placeholder = char(d.placeholder & 0xFF);
    Value(kSfPlaceholder) = placeholder ? CString(placeholder, 1) : CString();
    SetRowEnabled(kSfPlaceholder, placeholder != 0);
    const BOOL text = d.fieldKind == kSfTextType;
    Value(kSfAutoUser) = text ? ChoiceAt(ValueCell(kSfAutoUser).pChoices, d.autoUser ? 1 : 0) : CString();
    SetRowEnabled(kSfAutoUser, text);
    Value(kSfListEdit) = ChoiceAt(ValueCell(kSfListEdit).pChoices, d.flag1 ? 1 : 0);
    SetRowEnabled(kSfListEdit, TRUE);
    Value(kSfEditMode) = ChoiceAt(ValueCell(kSfEditMode).pChoices, d.flag2 ? 1 : 0);
    SetRowEnabled(kSfEditMode, TRUE);
    Value(kSfUnitTip) = d.unitTip;
}

// Writes the rows back into the field, creating it in *slot when there is none. The slot itself
// must not be null. Fields that do not belong to the chosen content are cleared, so no stale
// binding remains after a change of type.
int CInputForm::ApplySourceFieldEdits(CUnitField** slot, CFormList* texts)
{
    // Must come first, or text still being typed in the editor would be missing from the values
    // read below.
    StoreEditorText();
    if (CFormList* list = ItemTexts(texts)) {
        list->DocumentText(FormText::ItemTip) = GetValue(kSfItemTip);
        list->DocumentText(FormText::ConnectString) = GetValue(kSfConnect);
        list->DocumentText(FormText::FilterCondition) = GetValue(kSfFilter);
    }
    if (!*slot)
        *slot = new CUnitField(1, TRUE);
    CUnitField& field = **slot;
    field.SetContentType(CUnitField::kFieldDefinition);
    FieldDefinition& d = field.Definition();
    // The first type the row names, so a union description after it does not matter.
    const CString type = GetValue(kSfUnitType);
    // Positions count from 0 in list order, so "计算单元" gives 1. If no choice is found in the text,
    // the previous content kind stays.
    int position = 0;
    for (POSITION p = ValueCell(kSfUnitType).pChoices->GetHeadPosition(); p; ++position)
        if (type.Find(ValueCell(kSfUnitType).pChoices->GetNext(p)) >= 0) {
            d.columnContentKind = position;
            break;
        }
    const int content = d.columnContentKind;
    if (content == kSfContentCalculated || content == kSfContentField)
        TakeBoundedNumber(kSfNumber, &d.fieldNumber);
    if (content == kSfContentField) {
        d.fieldName = GetValue(kSfField);
        d.tableName = GetValue(kSfTable);
        // An unknown or blank type name falls back to 0, the text type.
        d.fieldKind = std::max(OwnTypeIndex(GetValue(kSfFieldType)), 0);
        d.length = std::atoi(GetValue(kSfLength).GetString());
        d.format = GetValue(kSfFormat);
        // The BYTE cast keeps a character above 0x7F from being sign-extended: 0xA1 is stored as
        // 0x00A1, not 0xFFA1. A blank gives "_" for text and 0 for other types.
        const CString placeholder = GetValue(kSfPlaceholder);
        if (!placeholder.IsEmpty())
            d.placeholder = WORD(BYTE(placeholder[0]));
        else
            d.placeholder = d.fieldKind == kSfTextType ? WORD(BYTE(FirstChoice(kSfPlaceholder)[0])) : 0;
        d.formula.Empty();
        // The row is blank for types other than text, and a blank differs from the last choice, so
        // it is stored as 0.
        d.autoUser = GetValue(kSfAutoUser) == LastChoice(kSfAutoUser) ? 1 : 0;
        d.flag1 = GetValue(kSfListEdit) != FirstChoice(kSfListEdit) ? 1 : 0;
        d.flag2 = GetValue(kSfEditMode) != FirstChoice(kSfEditMode) ? 1 : 0;
        // The input list is the 输入列表 page's: applying these rows leaves it.
    } else {
        d.fieldName.Empty();
        d.tableName.Empty();
        d.format.Empty();
        d.formula.Empty();
        if (content == kSfContentCalculated) {
            d.format = GetValue(kSfFormat);
            d.formula = GetValue(kSfFormula);
        }
        // Marks that no source field type applies; ShowSourceFieldBinding treats it as an unknown
        // type.
        d.fieldKind = -1;
    }
    d.unitTip = GetValue(kSfUnitTip);
    d.sourceKind = kSfSourceKind;
    return 1;
}
