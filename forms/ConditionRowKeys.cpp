/*
 * Folds vertical keys into sideways moves, then refuses one past either end.
 */
#include "forms/ConditionRowKeys.h"

#include "platform/ui/UiConstants.h"

UINT ConditionRowKey(UINT key, int column, int columnCount)
{
    if (key == VK_RETURN || key == VK_DOWN || key == VK_TAB)
        key = VK_RIGHT;
    else if (key == VK_UP)
        key = VK_LEFT;
    // With 3 columns, Down in column 2 becomes Right and gives 0.
    if ((key == VK_LEFT && column <= 0) || (key == VK_RIGHT && column >= columnCount - 1))
        return 0;
    return key;
}
