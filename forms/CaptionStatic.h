// A static control that paints one kind of caption or separator line:
// 0 a sunken frame, 1 a raised three-line rule across the middle, 2 an etched
// horizontal line inset by 4 pixels, 3 an etched vertical line at the left edge.
#pragma once

#include "platform/ui/Static.h"

class CCaptionStatic : public CStatic {
public:
    static constexpr int kSunkenFrame = 0;
    static constexpr int kRaisedRule = 1;
    static constexpr int kEtchedHorizontal = 2;
    static constexpr int kEtchedVertical = 3;

    explicit CCaptionStatic(int style = kSunkenFrame) : m_nStyle(style) {}
    void SetStyle(int style) { m_nStyle = style; }
    int GetStyle() const { return m_nStyle; }

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    int m_nStyle;
};
