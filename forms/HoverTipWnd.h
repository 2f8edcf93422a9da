// CHoverTipWnd: the hover tip. A caller arms it with a text, a hot rectangle
// and two delays; the idle work then shows it once the cursor has rested in
// the rectangle for the show delay and hides it after the hide delay. The
// application makes one (id 520) and keeps it to the end.
#pragma once

#include "forms/TipText.h"
#include "platform/core/SystemTime.h"
#include "platform/ui/Wnd.h"

#include <functional>

class CHoverTipWnd : public CWnd {
public:
    using Clock = std::function<SYSTEMTIME()>;

    CHoverTipWnd();
    ~CHoverTipWnd() override;

    BOOL Create(const RECT& rect, UINT nID) { return CreateTipWindow(*this, rect, nID); }
    // hotRect in screen coordinates, delays in milliseconds.
    void SetTip(const CString& text, const RECT& hotRect, int showDelay, int hideDelay);
    // One idle step: shows or hides the tip when its time has come.
    void OnIdleCheck();
    // TRUE (and the tip reset) when `screenPoint` lies outside the hot rectangle.
    BOOL CheckCursor(POINT screenPoint);
    BOOL IsHotRectEmpty() const;
    void Hide();
    void Reset();

    const CStringArray& GetLines() const { return m_lines; }
    const SYSTEMTIME& GetReferenceTime() const { return m_reference; }
    // The system time (UTC) by default; tests set a clock of their own.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

private:
    void PlaceAndShow();

    CString m_strText;
    CStringArray m_lines;
    CRect m_hotRect;
    int m_nShowDelay = 0;
    int m_nHideDelay = 0;
    SYSTEMTIME m_reference{};
    int m_nLineHeight = 0;
    Clock m_clock;
};

constexpr COLORREF kHoverTipColour = 0x00ACFFFD; // RGB(253, 255, 172)
