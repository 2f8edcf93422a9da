// The conversion family: a unit of another kind takes the place of a unit.
// The new unit gets the old unit's text rectangle, owner window, first-run
// format, format record, whole text (one line) and binding; the old unit is
// destroyed. Given a slot, the converter clears it; in every form the caller
// stores the result where the old unit stood. Null when given no unit.
#pragma once

#include "platform/core/String.h"

class CUnit;
class CNumberUnit;
class CMoneyUnit;
class CDateTimeUnit;
class CReadOnlyUnit;
class CCalcNumberUnit;
class COptionButtonUnit;
class CMaskedTextUnit;
class CCharUnit;
class CDigitUnit;
class CMaxLengthTextUnit;
class CVerticalTextUnit;
class CYesNoUnit;
class CPictureUnit;
class CFileUnit;
class COleObjectUnit;
class CFormattedTextUnit;

// A plain unit with an unrotated font, keeping the marked flag.
CUnit* ConvertToBaseUnit(CUnit** slot);
// A number unit of a type with a display format.
CNumberUnit* ConvertToNumberUnit(CUnit** slot, const CString& format, int numberType);
// A money unit with a money format. Any failure leaves the old unit in its
// slot untouched and answers null; exhausted memory is reported to the
// message batch.
CMoneyUnit* ConvertToMoneyUnit(CUnit** slot, const CString& format);
// A date unit with a date format.
CDateTimeUnit* ConvertToDateTimeUnit(CUnit* unit, const CString& format);
CReadOnlyUnit* ConvertToReadOnlyUnit(CUnit** slot);
// A read-only double showing a formula's value in a display format.
CCalcNumberUnit* ConvertToCalcNumberUnit(CUnit** slot, const CString& format);
// An option button keeping the marked flag; the caller gives it its texts.
COptionButtonUnit* ConvertToOptionButtonUnit(CUnit** slot);
// The caller then sets the placeholder from the binding.
CMaskedTextUnit* ConvertToMaskedTextUnit(CUnit** slot, const CString& mask);
CCharUnit* ConvertToCharUnit(CUnit** slot);
// mode: the binding's union word.
CDigitUnit* ConvertToDigitUnit(CUnit** slot, UINT mode, int readOnly);
CMaxLengthTextUnit* ConvertToMaxLengthTextUnit(CUnit** slot, int maxLength);
// Keeps the marked flag.
CVerticalTextUnit* ConvertToVerticalTextUnit(CUnit** slot);
CYesNoUnit* ConvertToYesNoUnit(CUnit** slot, const CString& format);
// A picture (11) or metafile (13) field's unit.
CPictureUnit* ConvertToPictureUnit(CUnit** slot, int fieldType);
// The pattern and kind name from the binding's format.
CFileUnit* ConvertToFileUnit(CUnit** slot, const CString& format);
COleObjectUnit* ConvertToOleObjectUnit(CUnit** slot);
CFormattedTextUnit* ConvertToFormattedTextUnit(CUnit** slot);
