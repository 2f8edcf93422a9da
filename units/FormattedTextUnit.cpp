/*
 * Answers Tab with 1 before the base sees it; other keys go to CUnit::OnKeyDown with their
 * arguments unchanged.
 */
#include "units/FormattedTextUnit.h"

namespace {

constexpr UINT kVirtualKeyTab = 9;

} // namespace

int CFormattedTextUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    if (key == kVirtualKeyTab)
        return 1;
    return CUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}
