// The unit-number lookup: a number names the first column whose binding
// carries it.
#include "forms/RegularForm.h"

#include "units/UnitField.h"

int CRegularForm::MapUnitNumbersToColumns(const CUIntArray& numbers, CUIntArray& columns) const
{
    columns.RemoveAll();
    for (int i = 0; i < numbers.GetSize(); ++i) {
        int found = -1;
        for (int c = 0; c < GetColumnCount() && found < 0; ++c)
            if (const CUnitField* binding = GetColumnBinding(c); binding && UINT(binding->GetNumber()) == numbers[i])
                found = c;
        if (found < 0)
            return FALSE;
        columns.Add(UINT(found));
    }
    return TRUE;
}
