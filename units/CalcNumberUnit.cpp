/*
 * Makes a number unit read-only and stops typed characters, Backspace and Delete before the base
 * class sees them.
 */
#include "units/CalcNumberUnit.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/UiConstants.h"

CCalcNumberUnit::CCalcNumberUnit(const RECT& cell, CWnd* owner, const LOGFONTA* font, BYTE alignment)
    : CNumberUnit(cell, owner, font, alignment)
{
    m_bReadOnly = 1;
}

int CCalcNumberUnit::OnChar(UINT byte, CDC*, int)
{
    constexpr UINT kBackspace = 8;
    // Windows reports Backspace both as a key and as a character; OnKeyDown already beeps for the
    // key.
    if (byte != kBackspace)
        MessageBeep(UINT(-1));
    return 0;
}

int CCalcNumberUnit::OnKeyDown(UINT key, CDC* dc, int updateCaret, const int* newLineFormat, int force)
{
    if (key == VK_BACK || key == VK_DELETE) {
        MessageBeep(UINT(-1));
        return 0;
    }
    return CNumberUnit::OnKeyDown(key, dc, updateCaret, newLineFormat, force);
}
