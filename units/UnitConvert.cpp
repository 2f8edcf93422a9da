#include "units/UnitConvert.h"

#include "calc/MsgBatch.h"
#include "platform/core/Exception.h"
#include "units/CalcNumberUnit.h"
#include "units/CharUnit.h"
#include "units/DateTimeUnit.h"
#include "units/FileUnit.h"
#include "units/FormattedTextUnit.h"
#include "units/MaskedTextUnit.h"
#include "units/MaxLengthTextUnit.h"
#include "units/OleObjectUnit.h"
#include "units/OptionButtonUnit.h"
#include "units/PictureUnit.h"
#include "units/ReadOnlyUnit.h"
#include "units/VerticalTextUnit.h"
#include "units/YesNoUnit.h"
#include "units/MoneyUnit.h"
#include "units/NumberUnit.h"
#include "units/UnitFormat.h"

#include <memory>
#include <new>

namespace {

constexpr UINT kIdsOutOfMemory = 235;

// A new unit of the kind on the old one's text rectangle, with its owner,
// its first run's format, its format record and its text (steps before the
// binding moves). The old unit is not touched.
template <class Kind> std::unique_ptr<Kind> MakeLike(const CUnit& old, bool withText = true)
{
    RECT rect;
    old.GetRect(&rect);
    const RunFormat* oldFirst = old.GetFirstRunFont();
    auto unit = std::make_unique<Kind>(rect, old.GetOwner(), oldFirst ? &oldFirst->font : nullptr, BYTE(1));
    if (oldFirst) {
        RunFormat* first = unit->GetFirstRunFont();
        const int count = first->charCount;
        *first = *oldFirst;
        first->charCount = count;
        first->object = nullptr;
    }
    CUnitFormat format;
    old.GetFormat(&format);
    unit->SetFormat(&format);
    if (withText) {
        const CString text = old.GetText();
        unit->SetText(&text);
    }
    return unit;
}

// The binding moves, the old unit goes and the slot is cleared.
template <class Kind> Kind* Replace(CUnit* old, std::unique_ptr<Kind> unit, CUnit** slot)
{
    unit->SetBinding(old->DetachBinding());
    delete old;
    if (slot)
        *slot = nullptr;
    return unit.release();
}

// The common hand-over into a new unit of the kind; null for an empty slot.
template <class Kind> Kind* ConvertSlot(CUnit** slot, bool keepMarked = false)
{
    CUnit* old = slot ? *slot : nullptr;
    if (!old)
        return nullptr;
    auto unit = MakeLike<Kind>(*old);
    if (keepMarked)
        unit->SetMarked(old->IsMarked());
    return Replace(old, std::move(unit), slot);
}

} // namespace

CUnit* ConvertToBaseUnit(CUnit** slot)
{
    CUnit* old = slot ? *slot : nullptr;
    if (!old)
        return nullptr;
    if (RunFormat* first = old->GetFirstRunFont())
        first->font.lfEscapement = 0;
    auto unit = MakeLike<CUnit>(*old);
    unit->SetMarked(old->IsMarked());
    return Replace(old, std::move(unit), slot);
}

CNumberUnit* ConvertToNumberUnit(CUnit** slot, const CString& format, int numberType)
{
    CNumberUnit* unit = ConvertSlot<CNumberUnit>(slot);
    if (unit) {
        unit->SetNumberType(numberType);
        unit->SetFormatText(format);
    }
    return unit;
}

CMoneyUnit* ConvertToMoneyUnit(CUnit** slot, const CString& format)
{
    CUnit* old = slot ? *slot : nullptr;
    if (!old)
        return nullptr;
    // The new unit is made and given its format before the old one goes, so
    // that a failure leaves the old unit where it was.
    try {
        auto unit = MakeLike<CMoneyUnit>(*old);
        unit->SetMoneyFormat(format);
        return Replace(old, std::move(unit), slot);
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(kIdsOutOfMemory);
    } catch (CException* e) {
        if (dynamic_cast<CMemoryException*>(e))
            CMsgBatch::AddStringId(kIdsOutOfMemory);
        e->Delete();
    } catch (...) {
    }
    return nullptr;
}

CDateTimeUnit* ConvertToDateTimeUnit(CUnit* unit, const CString& format)
{
    if (!unit)
        return nullptr;
    CDateTimeUnit* converted = Replace(unit, MakeLike<CDateTimeUnit>(*unit), nullptr);
    converted->SetFormatText(format);
    return converted;
}

CReadOnlyUnit* ConvertToReadOnlyUnit(CUnit** slot)
{
    return ConvertSlot<CReadOnlyUnit>(slot);
}

CCalcNumberUnit* ConvertToCalcNumberUnit(CUnit** slot, const CString& format)
{
    CCalcNumberUnit* unit = ConvertSlot<CCalcNumberUnit>(slot);
    if (unit) {
        unit->SetNumberType(CNumberUnit::kDouble);
        unit->SetValueFormat(format);
        unit->SetFormatText(format);
    }
    return unit;
}

COptionButtonUnit* ConvertToOptionButtonUnit(CUnit** slot)
{
    return ConvertSlot<COptionButtonUnit>(slot, true);
}

CMaskedTextUnit* ConvertToMaskedTextUnit(CUnit** slot, const CString& mask)
{
    CMaskedTextUnit* unit = ConvertSlot<CMaskedTextUnit>(slot);
    if (unit)
        unit->SetFormatText(mask);
    return unit;
}

CCharUnit* ConvertToCharUnit(CUnit** slot)
{
    return ConvertSlot<CCharUnit>(slot);
}

CDigitUnit* ConvertToDigitUnit(CUnit** slot, UINT mode, int readOnly)
{
    CDigitUnit* unit = ConvertSlot<CDigitUnit>(slot);
    if (unit)
        unit->SetModeAndReadOnly(mode, readOnly);
    return unit;
}

CMaxLengthTextUnit* ConvertToMaxLengthTextUnit(CUnit** slot, int maxLength)
{
    CMaxLengthTextUnit* unit = ConvertSlot<CMaxLengthTextUnit>(slot);
    if (unit)
        unit->SetMaxLength(maxLength);
    return unit;
}

CVerticalTextUnit* ConvertToVerticalTextUnit(CUnit** slot)
{
    return ConvertSlot<CVerticalTextUnit>(slot, true);
}

CYesNoUnit* ConvertToYesNoUnit(CUnit** slot, const CString& format)
{
    CYesNoUnit* unit = ConvertSlot<CYesNoUnit>(slot);
    if (unit)
        unit->SetFormatText(format);
    return unit;
}

CPictureUnit* ConvertToPictureUnit(CUnit** slot, int fieldType)
{
    CPictureUnit* unit = ConvertSlot<CPictureUnit>(slot);
    if (unit)
        unit->SetFieldType(fieldType);
    return unit;
}

CFileUnit* ConvertToFileUnit(CUnit** slot, const CString& format)
{
    CFileUnit* unit = ConvertSlot<CFileUnit>(slot);
    if (unit)
        unit->SetFormatParts(format);
    return unit;
}

COleObjectUnit* ConvertToOleObjectUnit(CUnit** slot) { return ConvertSlot<COleObjectUnit>(slot); }

CFormattedTextUnit* ConvertToFormattedTextUnit(CUnit** slot) { return ConvertSlot<CFormattedTextUnit>(slot); }
