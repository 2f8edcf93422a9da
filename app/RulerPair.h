// The two rulers of a frame and the services the views, the document and
// the application reach them through. Each frame owns one pair; a service
// does nothing while the rulers are missing (orientation 1, margins of 500
// thousandths of a centimetre).
#pragma once

#include "app/RulerBar.h"

#include <memory>

class CRulerPair {
public:
    static constexpr int kDefaultMargin = 500;

    // Both rulers as children of `parent`; FALSE, with neither kept, when a
    // window cannot be made.
    BOOL Create(CWnd* parent, BOOL visible);
    BOOL Exists() const { return m_horizontal && m_vertical; }
    CRulerBar* Horizontal() const { return m_horizontal.get(); }
    CRulerBar* Vertical() const { return m_vertical.get(); }
    // The vertical ruler exists as a visible window.
    BOOL IsShown() const;
    // Horizontal first, then vertical; at once.
    void Show(BOOL show);

    // Places the rulers along the top and left of `area` while they show and
    // returns what is left for the view.
    CRect Layout(const CRect& area) const;

    void SetScroll(const CPoint* pos, BOOL horizontal, BOOL defer);
    void SetOrigin(const int origin[2], BOOL defer);
    void SetZoom(int percent);
    short GetOrientation() const;
    void SetOrientation(short orientation);
    // The orientation field of a device mode; nothing without one.
    void SetOrientationFromDevMode(const short* orientationField);
    RECT GetMargins(RECT* floats) const;
    // Thousandths of a centimetre; the application reads its printer first.
    void SetMargins(const RECT* margins);
    void SetMarginsCm(float left, float top, float right, float bottom);
    BOOL GetPaperSize(float* width, float* height) const;
    void FitToPage(const int size[2]);
    // Hides both tips, then switches the application's ruler tips.
    void ToggleTips();
    void Repaint();
    // The idle step: pending scroll and origin with the tips, or the tips alone.
    void UpdateIdle(BOOL applyPending);
    // 标尺: hides a shown pair, or shows it at the view's scroll position.
    void Toggle(const CPoint& scroll);

private:
    std::unique_ptr<CRulerBar> m_horizontal;
    std::unique_ptr<CRulerBar> m_vertical;
};
