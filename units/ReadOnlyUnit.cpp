/*
 * Backspace and Delete stop here with 0; every other key goes on to CUnit unchanged.
 */
#include "units/ReadOnlyUnit.h"

#include "platform/ui/UiConstants.h"

int CReadOnlyUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    if (key == VK_BACK || key == VK_DELETE)
        return 0;
    return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}
