/*
 * Holds two window pointers that are set together; nothing here creates or deletes the windows.
 */
#include "forms/ProgramTips.h"

namespace {
CTipWnd* g_textTip = nullptr;
CHoverTipWnd* g_hoverTip = nullptr;
} // namespace

void SetProgramTips(CTipWnd* textTip, CHoverTipWnd* hoverTip)
{
    g_textTip = textTip;
    g_hoverTip = hoverTip;
}

CTipWnd* GetProgramTextTip() { return g_textTip; }

CHoverTipWnd* GetProgramHoverTip() { return g_hoverTip; }
