// The two units of every column of a regular form: the editing unit that
// the current cell borrows and the painting unit that draws the others.
// The kind follows the column's field; the cells keep the text.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "grid/TableFormPrivate.h"
#include "units/CharUnit.h"
#include "units/DateTimeUnit.h"
#include "units/MaskedTextUnit.h"
#include "units/MaxLengthTextUnit.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"
#include "units/OptionButtonUnit.h"
#include "units/UnitField.h"
#include "units/YesNoUnit.h"

#include "units/FieldType.h"
#include "units/FileUnit.h"
#include "units/FormattedTextUnit.h"
#include "units/OleObjectUnit.h"
#include "units/PictureUnit.h"

namespace {

constexpr int kComputedNumberType = 5; // double
constexpr int kHintSourceKind = 4;
constexpr int kEventUnitSource = 3;

// Each column owns four consecutive strings: checked value, unchecked value, checked caption,
// unchecked caption. Column 2 reads entries 8 to 11, so the list needs at least 12. A null list,
// or one that ends before the column's fourth string, gives default texts, not a half-filled set.
OptionButtonTexts OptionTextsOf(const CStringArray* options, int column)
{
    OptionButtonTexts texts;
    if (!options || 4 * column + 3 >= options->GetSize())
        return texts;
    texts.checkedValue = options->GetAt(4 * column);
    texts.uncheckedValue = options->GetAt(4 * column + 1);
    texts.checkedCaption = options->GetAt(4 * column + 2);
    texts.uncheckedCaption = options->GetAt(4 * column + 3);
    return texts;
}

// What a column's two units are made as.
struct ColumnUnitKind {
    enum Kind {
        Plain, Number, OptionButton, Char, Digit, DateTime, YesNo, Money, Masked, MaxLength, Picture, Ole, File,
        FormattedText
    };
    Kind kind = Plain;
    int numberType = 0;
    int editReadOnly = 0;  // the editing unit only
    int bothReadOnly = 0;  // the digits of a computed union
};

// Decides the kind in a fixed order where the first match wins: no field, then membership in a
// union, then a checked value, then the field's kind. Moving a step changes the unit: a boolean
// field with a checked value becomes an option button here, and would become a yes/no unit if the
// switch ran first. binding may be null.
ColumnUnitKind ChooseKind(const CUnitField* binding, int field, int fieldKind, const CString& format,
                          const CString& checkedValue)
{
    ColumnUnitKind k;
    const bool formula = binding && binding->HasFormula();
    if (field < 0) {
        // A formula column has no field to take a number type from, so the fixed one is used.
        if (formula) {
            k.kind = ColumnUnitKind::Number;
            k.numberType = kComputedNumberType;
        } else {
            const bool hint = binding && binding->IsDefinition() && binding->Definition().sourceKind == kHintSourceKind &&
                              binding->Definition().columnContentKind == 0;
            k.editReadOnly = hint;
        }
        return k;
    }
    if (binding && binding->IsInUnion()) {
        // Only the low 16 bits pick the kind: 0x1FF00 masks to 0xFF00 and gives an option button.
        // Any code other than the two tested here makes a digit unit, to which MakeUnit passes the
        // whole unionWord.
        const UINT code = binding->Definition().unionWord & 0xFFFF;
        if (code == 0xFF00)
            k.kind = ColumnUnitKind::OptionButton;
        else if (code == 0xF000)
            k.kind = ColumnUnitKind::Char;
        else {
            k.kind = ColumnUnitKind::Digit;
            k.bothReadOnly = formula;
        }
        return k;
    }
    if (!checkedValue.IsEmpty()) {
        k.kind = ColumnUnitKind::OptionButton;
        return k;
    }
    switch (fieldKind) {
    case kFieldDate: k.kind = ColumnUnitKind::DateTime; break;
    case kFieldBoolean: k.kind = ColumnUnitKind::YesNo; break;
    case kFieldCurrency: k.kind = ColumnUnitKind::Money; break;
    case kFieldByte:
    case kFieldInteger:
    case kFieldLong:
    case kFieldSingle:
    case kFieldDouble:
        k.kind = ColumnUnitKind::Number;
        // The field kind is handed on as the number type unchanged, so the two numberings must
        // agree for these five kinds.
        k.numberType = fieldKind;
        break;
    case kFieldText:
        // A text field's size limit applies only without a format: the masked unit made for a
        // format is given no size. A memo column is given none in either case.
        k.kind = format.IsEmpty() ? ColumnUnitKind::MaxLength : ColumnUnitKind::Masked;
        break;
    case kFieldMemo:
        k.kind = format.IsEmpty() ? ColumnUnitKind::Plain : ColumnUnitKind::Masked;
        break;
    case kFieldPicture:
    case kFieldMetafile: k.kind = ColumnUnitKind::Picture; break;
    case kFieldOle: k.kind = ColumnUnitKind::Ole; break;
    case kFieldDocument: k.kind = ColumnUnitKind::File; break;
    // Fonts, colours and pictures in the text: the unit that keeps them.
    case kFieldFormattedText: k.kind = ColumnUnitKind::FormattedText; break;
    default: break; // decimal and the rest: a plain unit
    }
    return k;
}

// Makes one unit of the chosen kind, with an empty rectangle, and leaves it to the caller, who
// ends it with DeleteColumnUnit. Each enumerator needs a case here, because the steps after the
// switch need a unit to work on.
CUnit* MakeUnit(const ColumnUnitKind& k, CWnd* owner, const CUnitField* binding, const CString& format, int size,
                int fieldKind, const OptionButtonTexts& options)
{
    const CRect none;
    CUnit* unit = nullptr;
    switch (k.kind) {
    case ColumnUnitKind::Number: {
        auto* u = new CNumberUnit(none, owner, nullptr, 1);
        u->SetNumberType(k.numberType);
        u->SetFormatText(format);
        unit = u;
        break;
    }
    case ColumnUnitKind::OptionButton: {
        auto* u = new COptionButtonUnit(none, owner, nullptr, 1);
        u->SetValuesAndCaptions(options);
        unit = u;
        break;
    }
    case ColumnUnitKind::Char: unit = new CCharUnit(none, owner, nullptr, 1); break;
    case ColumnUnitKind::Digit: {
        auto* u = new CDigitUnit(none, owner, nullptr, 1);
        u->SetModeAndReadOnly(binding ? binding->Definition().unionWord : 0, k.bothReadOnly);
        unit = u;
        break;
    }
    case ColumnUnitKind::DateTime: {
        auto* u = new CDateTimeUnit(none, owner, nullptr, 1);
        // Without a format the cell takes the date as typed (no mask that
        // would drop or move digits); the save reads it or refuses it.
        u->SetFormatText(format);
        unit = u;
        break;
    }
    case ColumnUnitKind::YesNo: {
        auto* u = new CYesNoUnit(none, owner, nullptr, 1);
        u->SetFormatText(format);
        unit = u;
        break;
    }
    case ColumnUnitKind::Money: {
        auto* u = new CMoneyUnit(none, owner, nullptr, 1);
        u->SetMoneyFormat(format);
        unit = u;
        break;
    }
    case ColumnUnitKind::Masked: {
        auto* u = new CMaskedTextUnit(none, owner, nullptr, 1);
        u->SetFormatText(format);
        unit = u;
        break;
    }
    case ColumnUnitKind::MaxLength: {
        auto* u = new CMaxLengthTextUnit(none, owner, nullptr, 1);
        u->SetMaxLength(size);
        unit = u;
        break;
    }
    case ColumnUnitKind::Picture: {
        auto* u = new CPictureUnit(none, owner, nullptr, 1);
        u->SetDisplayMode(CPictureUnit::kDescription); // the description text, no redraw
        u->SetFieldType(fieldKind);
        unit = u;
        break;
    }
    case ColumnUnitKind::Ole: unit = new COleObjectUnit(none, owner, nullptr, 1); break;
    case ColumnUnitKind::File: unit = new CFileUnit(none, owner, nullptr, 1); break;
    case ColumnUnitKind::FormattedText: unit = new CFormattedTextUnit(none, owner, nullptr, 1); break;
    case ColumnUnitKind::Plain: unit = new CUnit(none, owner, nullptr, 1); break;
    }
    unit->FreeTextModel(); // a column unit shows the cell attached to it
    if (k.bothReadOnly)
        unit->SetReadOnly(1);
    return unit;
}

} // namespace

// Replaces all column units in one go: free the active unit from the old ones, delete both arrays,
// then make a pair for each column. The order matters, since a unit deleted while still active
// would leave m_pActiveUnit pointing at freed memory.
void CRegularForm::CreateColumnUnits(const CStringArray* options)
{
    // The field mapping must exist first, because MakeColumnUnits picks each kind by the field's
    // place in the record set. If the mapping is still empty after this, the old units stay as
    // they are.
    if (rd->m_aFieldToRecordset.empty() && GetFieldCount() > 0)
        MapFieldsToRecordset();
    if (rd->m_aFieldToRecordset.empty())
        return;
    // The active unit may be a column's: the form's own unit takes its place.
    for (int c = 0; c < rd->m_aEditUnits.GetSize(); ++c)
        if (d->m_pActiveUnit && rd->m_aEditUnits[c] == d->m_pActiveUnit && rd->m_pSavedUnit) {
            // The unit lets go of the cell's content before it is deleted below.
            d->m_pActiveUnit->AttachContent(nullptr, nullptr, nullptr, nullptr);
            d->m_pActiveUnit = rd->m_pSavedUnit;
            rd->m_pSavedUnit = nullptr;
        }
    for (CPtrArray* units : {&rd->m_aEditUnits, &rd->m_aEditUnits2}) {
        for (int i = 0; i < units->GetSize(); ++i)
            DeleteColumnUnit(static_cast<CUnit*>(units->GetAt(i)));
        units->RemoveAll();
    }
    // Editing units go in by index and painting units are appended, so index c means the same
    // column in both arrays only because the second was emptied above.
    rd->m_aEditUnits.SetSize(GetColumnCount());
    for (int c = 0; c < GetColumnCount(); ++c) {
        CUnit* edit = nullptr;
        CUnit* paint = nullptr;
        MakeColumnUnits(c, options, &edit, &paint);
        rd->m_aEditUnits.SetAt(c, edit);
        rd->m_aEditUnits2.Add(paint);
    }
}

// Makes both units from the same choice, then puts the column's own locks on the editing unit
// alone. The locks only add up: no step here takes one off. The caller owns both units.
void CRegularForm::MakeColumnUnits(int column, const CStringArray* options, CUnit** edit, CUnit** paint) const
{
    const CUnitField* binding = GetColumnBinding(column);
    const int field = column < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(column)] : -1;
    const int index = GetFieldToRecordset(field);
    const int kind = field >= 0 ? rd->m_aFieldKinds[size_t(field)] : -1;
    const int size = field >= 0 ? rd->m_aFieldSizes[size_t(field)] : 0;
    const CString format = GetColumnFormat(column);
    const CString checked = column < rd->m_aCheckedValues.GetSize() ? rd->m_aCheckedValues[column] : CString();
    // The kind is chosen by index, the place in the record set, not by field. A form field with a
    // negative index therefore gets the unit of a column without a field, although its field kind
    // is known.
    const ColumnUnitKind k = ChooseKind(binding, index, kind, format, checked);
    const OptionButtonTexts texts = OptionTextsOf(options, column);
    CWnd* owner = GetFormWnd();
    *edit = MakeUnit(k, owner, binding, format, size, kind, texts);
    *paint = MakeUnit(k, owner, binding, format, size, kind, texts);
    if (k.editReadOnly)
        (*edit)->SetReadOnly(1);
    // An event's unit keeps its kind of unit (label, field, condition) there, no lock.
    if (index >= 0 && binding && binding->IsDefinition() && binding->Definition().sourceKind != 0 &&
        binding->Definition().sourceKind != kEventUnitSource && binding->Definition().flag2)
        (*edit)->SetReadOnly(1); // the definition locks the column
    if (!IsColumnEnabled(column))
        (*edit)->SetReadOnly(1);
}

// Answers by making a throwaway unit of the column's kind and asking it, so the answer follows the
// same choice as the real units. A column without a known field accepts any type.
int CRegularForm::ColumnKindAcceptsFieldType(int column, const CUnitField* binding, short daoType) const
{
    const int field = column >= 0 && column < int(rd->m_aColumnField.size()) ? rd->m_aColumnField[size_t(column)] : -1;
    if (field < 0 || field >= int(rd->m_aFieldKinds.size()))
        return 1;
    const int kind = rd->m_aFieldKinds[size_t(field)];
    const CString format = GetColumnFormat(column);
    const CString checked = column < rd->m_aCheckedValues.GetSize() ? rd->m_aCheckedValues[column] : CString();
    const ColumnUnitKind k = ChooseKind(binding, field, kind, format, checked);
    // The probe belongs to this method alone and must be deleted before the return.
    CUnit* probe = MakeUnit(k, nullptr, binding, format, 0, kind, OptionButtonTexts{});
    const int accepts = probe->IsFieldTypeSupported(daoType);
    DeleteColumnUnit(probe);
    return accepts;
}

CUnit* CRegularForm::GetColumnUnit(int column) const
{
    return column >= 0 && column < rd->m_aEditUnits.GetSize() ? static_cast<CUnit*>(rd->m_aEditUnits[column]) : nullptr;
}

CUnit* CRegularForm::GetColumnPainter(int column) const
{
    return column >= 0 && column < rd->m_aEditUnits2.GetSize() ? static_cast<CUnit*>(rd->m_aEditUnits2[column]) : nullptr;
}

// Keeps a copy of the union's members for the column, or drops it when members is null. Units
// already made are not changed by this.
void CRegularForm::SetColumnUnion(int column, const CUIntArray* members)
{
    if (column < 0)
        return;
    // Grows to reach the column: setting column 4 in a list of two makes five entries, with 2 and
    // 3 left empty.
    if (rd->m_aColumnUnions.size() <= size_t(column))
        rd->m_aColumnUnions.resize(size_t(column) + 1);
    if (!members) {
        rd->m_aColumnUnions[size_t(column)].reset();
        return;
    }
    auto copy = std::make_unique<CUIntArray>();
    copy->Copy(*members);
    rd->m_aColumnUnions[size_t(column)] = std::move(copy);
}
