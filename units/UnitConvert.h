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
