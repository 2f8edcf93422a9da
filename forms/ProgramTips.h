// The program's two tip windows, made by the application at start-up: every
// caller below the application finds them here, and finds none before.
#pragma once

class CTipWnd;
class CHoverTipWnd;

void SetProgramTips(CTipWnd* textTip, CHoverTipWnd* hoverTip);
CTipWnd* GetProgramTextTip();
CHoverTipWnd* GetProgramHoverTip();
