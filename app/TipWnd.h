// CTipWnd: the text tip, a small popup of a few lines beside a screen point
// that never takes the focus. The record forms show their unit tip in it.
// It knows only showing and hiding text; placing it beside an owner window
// and the tips of the navigator tree are not here.
#pragma once

#include "forms/UnitTipWindow.h"
#include "platform/ui/Wnd.h"

class CTipWnd : public CWnd, public IUnitTipWindow {
public:
    CTipWnd() = default;
    ~CTipWnd() override;

    void ShowTip(const CString& text, POINT screenPoint) override;
    void HideTip() override;
    BOOL IsTipShown() const override;
    BOOL IsTipHeld() const override;
    const CString& GetTipText() const { return m_strText; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }

private:
    BOOL EnsureWindow();

    CString m_strText;
};
