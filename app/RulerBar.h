// CRulerBar: the ruler along the top (horizontal) or left (vertical) edge of
// a form view. It shows paper centimetres at the print zoom, the printable
// area of the page between its margins, follows the view's scrolling and the
// forms' origin, carries the paper-orientation button (horizontal ruler) and
// explains itself in tips. Its values are the page settings printing uses.
#pragma once

#include "platform/core/Rect.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/ui/ControlBar.h"

#include <functional>

class CRulerBar;
class CView;

// What a ruler asks of the frame it sits in.
class IRulerFrame {
public:
    virtual ~IRulerFrame() = default;
    virtual CRulerBar* GetVertRuler() const = 0;
    // The view whose forms and document the rulers measure; null for none.
    virtual CView* GetRulerView() const = 0;
};

class CRulerBar : public CControlBar {
public:
    static constexpr int kThickness = 21;
    static constexpr UINT kHorizontalId = 322;
    static constexpr UINT kVerticalId = 323;
    // The ruler's context menu in browse mode: 页边距... and 提示(Tips); in a
    // document window the print zoom comes first.
    static constexpr UINT kRulerMenuId = 391;
    static constexpr UINT kScaleMenuId = 205;
    static constexpr COLORREF kMarginColour = RGB(214, 171, 171);
    static constexpr COLORREF kTickColour = RGB(0, 0, 255);
    static constexpr int kMinZoom = 10;
    static constexpr int kMaxZoom = 1000;
    static constexpr int kTipDelayMs = 1000;
    static constexpr int kTipShowMs = 3000;
    enum TipState { kTipIdle = -1, kTipWaiting = 0, kTipShown = 1, kTipExpired = 2 };

    explicit CRulerBar(BOOL horizontal);
    ~CRulerBar() override;

    BOOL Create(CWnd* parent);
    BOOL IsHorizontal() const { return m_bHorizontal; }

    // Following the view: with defer the value waits until applied.
    void SetScrollPos(int pos, BOOL defer);
    void SetScrollPosQuiet(int pos) { m_nScroll = pos; }
    void SetOrigin(int screenPos, BOOL defer);
    void ApplyPendingOrigin();
    void ApplyPendingScroll();
    // The frame's view moves the rulers' origin to its forms.
    void SyncOrigin();

    // The print zoom: 10 to 1000 percent.
    void SetZoom(int percent);
    int GetZoom() const { return m_nZoom; }
    float GetZoomFactor() const { return m_fZoom; }
    // Paper width and length in centimetres for the orientation; FALSE
    // without a printer.
    BOOL GetPaperSize(float* width, float* height) const;
    short GetOrientation() const { return m_nOrientation; }
    short SetOrientation(short orientation);
    void ToggleOrientation();
    // Margins as thousandths of a centimetre (left, top, right, bottom), and
    // their raw values when asked.
    void GetMargins(RECT* out, float raw[4] = nullptr) const;
    void SetMargins(float left, float top, float right, float bottom);
    // The print zoom that fits the forms' extent (screen pixels) to the page.
    void FitToPage(const int extent[2]);

    // Tips: the idle check, and hiding the tip with the marks reset.
    void UpdateTip();
    void HideTip();
    // The tip text of a region type (0 to 3); empty when the type is the one
    // last built.
    CString GetTipText(int type);
    int GetTipState() const { return m_nTipState; }

    // Client coordinates: the working rectangle, the orientation button
    // (empty without a printer or on a vertical ruler) and the printable
    // area along the axis ([start, end), -1 each without a printer).
    CRect GetWorkRect() const;
    CRect GetButtonRect() const;
    void GetPrintableRange(int* start, int* end);
    // Screen pixels per paper centimetre along the axis, at least 1.
    int GetPixelsPerCm();
    int GetLabelStep();
    int GetOrigin() const { return m_nOrigin; }
    int GetScrollPosition() const { return m_nScroll; }

    // The milliseconds the tips count with; tests set their own clock.
    using Clock = std::function<long long()>;
    static Clock SetClock(Clock clock);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

private:
    IRulerFrame* Frame() const;
    void MeasurePixels(CDC* dc);
    void Draw(CDC* dc);
    void DrawAreas(CDC* dc, const CRect& work);
    void DrawTicks(CDC* dc, const CRect& work, const CRect& clip);
    void DrawLabels(CDC* dc, const CRect& work);
    void DrawLabel(CDC* dc, const CRect& work, int position, int value);
    void DrawOrientationButton(CDC* dc);
    void DrawNearShadow();
    void ScrollPicture(int delta);
    // Where along the axis, in client coordinates.
    int Along(CPoint point) const { return m_bHorizontal ? point.x : point.y; }
    int RegionType(CPoint point);
    void ShowTipAt(int type);

    CBitmap m_digits;
    BOOL m_bHasDigits = FALSE;
    int m_nTipType = -1;
    short m_nOrientation = 1;
    BOOL m_bButtonDown = FALSE;
    float m_fMarginLeft = 1.0f;
    float m_fMarginTop = 1.0f;
    float m_fMarginRight = 1.0f;
    float m_fMarginBottom = 1.0f;
    int m_nPrintEnd = -1;
    int m_nPrintStart = -1;
    BOOL m_bMouseIn = FALSE;
    int m_nZoom = 100;
    long long m_tipStart = 0;
    int m_nTipState = kTipIdle;
    int m_nOrigin = 0;
    int m_nStep = 1;
    float m_fZoom = 1.0f;
    int m_nScroll = 0;
    int m_nPxPerCm = -1;
    float m_fPxPerCm = 0;
    BOOL m_bHorizontal;
    BOOL m_bOriginPending = FALSE;
    BOOL m_bScrollPending = FALSE;
    int m_nOriginPending = 0;
    int m_nScrollPending = 0;
    COLORREF m_crFace;
};
