// The five record-hint settings a binding keeps, written by the forms'
// record-hint setters.
#pragma once

#include "units/UnitField.h"

// Writes the settings into the definition; false, changing nothing, when
// they are already its own.
inline bool WriteRecordHintValues(FieldDefinition& d, const CString& source, int flag, const CString& textA,
                                  const CString& textB, int value)
{
    const int normalised = flag ? 1 : 0;
    if (d.recordHintSource == source && d.flag6 == normalised && d.intP == value && d.textsJtoO[1] == textB
        && d.textsJtoO[0] == textA)
        return false;
    d.recordHintSource = source;
    d.flag6 = normalised;
    d.intP = value;
    d.textsJtoO[1] = textB;
    d.textsJtoO[0] = textA;
    return true;
}
