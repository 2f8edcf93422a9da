// CTipWnd: the text tip. A few lines of text shown beside or above/below
// their owner window, at a point or at the cursor, never taking the focus.
// The application makes one (id 270) and keeps it to the end.
#pragma once

#include "forms/TipText.h"
#include "forms/UnitTipWindow.h"
#include "platform/ui/Wnd.h"

// Everything the text tip's place depends on, in screen coordinates.
struct TipPlacement {
    TipExtent extent;
    POINT cursor{0, 0};
    CRect desktop;
    const RECT* owner = nullptr; // the owner window's rectangle, when there is an owner
    const POINT* point = nullptr;
    BOOL followCursor = TRUE;
    BOOL aboveBelow = FALSE;
    POINT present{0, 0}; // the tip's present top left corner
};

class CTipWnd : public CWnd, public IUnitTipWindow {
public:
    static constexpr UINT kControlId = 270;

    CTipWnd() = default;
    ~CTipWnd() override;

    BOOL Create(const RECT& rect, UINT nID) { return CreateTipWindow(*this, rect, nID); }
    // Shows the present text for `owner`, or hides the tip; a hide for
    // another owner than the present one leaves that owner's tip shown.
    void ShowTip(CWnd* owner, BOOL show, BOOL aboveBelow, const POINT* point);
    // Takes the text and shows it; an empty text hides the tip.
    void SetTipText(CWnd* owner, const CString& text, BOOL followCursor, BOOL aboveBelow, const POINT* point);
    CWnd* GetTipOwner() const { return m_pOwnerWnd; }
    const CString& GetTipText() const { return m_strText; }
    const CStringArray& GetLines() const { return m_lines; }
    BOOL IsShownFlag() const { return m_bShown; }

    static CRect CalcTipRect(const TipPlacement& place);

    // The forms' unit tip: the text below and right of a screen point.
    void ShowTip(const CString& text, POINT screenPoint) override;
    void HideTip() override { ShowTip(nullptr, FALSE, FALSE, nullptr); }
    BOOL IsTipShown() const override { return GetSafeHwnd() && IsWindowVisible(); }
    // The pointer rests on the tip.
    BOOL IsTipHeld() const override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;

private:
    CRect PlaceFor(CWnd* owner, BOOL followCursor, BOOL aboveBelow, const POINT* point);
    BOOL CaptureHeldByOther(CWnd* owner) const;
    void MoveOnTop(const CRect& rect, BOOL show);
    void Hide();

    CString m_strText;
    BOOL m_bShown = FALSE;
    CWnd* m_pOwnerWnd = nullptr;
    CStringArray m_lines;
    int m_nLineHeight = 0;
};

constexpr COLORREF kTextTipColour = 0x00E6FFFF; // RGB(255, 255, 230)
