// The gradient page (159, "渐变"): one of 22 gradient styles, in one or two
// colours darkening and lightening ("东方欲晓") or running through a range
// of hues ("溢光流彩"), with a brightness and an invert flag.
#pragma once

#include "dialogs/ColorCombo.h"
#include "dialogs/DrawnControl.h"
#include "dialogs/FillPage.h"
#include "platform/ui/SliderCtrl.h"
#include "units/GradientPainter.h"

#include <array>

class DlgPaternPage1 : public CFillPage {
public:
    enum { IDD = 159 };
    static constexpr int kStyleCount = 22;

    DlgPaternPage1(const UnitBackground* background, int* pageIndex);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    // The page's fill, word 10 the invert flag.
    void GetFillBlock(FillBlock* block) const;

    int GetStyle() const { return m_nStyle; }
    bool IsHueMode() const { return m_bHueMode; }
    bool HasTwoColours() const { return m_bTwoColours; }
    GradientPair GetValues() const { return m_value; }
    GradientPair GetSaturations() const { return m_saturation; }
    GradientPair GetHues() const { return m_hue; }
    // A click on the swatch of a style (1 to 22).
    void ChooseStyle(int style);

private:
    void OnColourCount();
    void OnColourCountId(UINT);
    void OnMode();
    void OnColourOne();
    void OnColourTwo();
    void OnInvert();
    void SetHueMode(bool hue);
    void SetTwoColours(bool two);
    void TakeBrightness(int position);
    void TakeHue(CSliderCtrl& slider, float* hue);
    void EnableControls();
    void PaintSwatch(CDC* dc, const CRect& rc, int style) const;
    void PaintPreview(CDC* dc, const CRect& rc) const;
    void PaintColourBar(CDC* dc, const CRect& rc) const;
    void RedrawSwatches();

    FillBlock m_fill;
    int m_nStyle = 1;
    int m_nSelected = -1;
    bool m_bTwoColours = false;
    bool m_bHueMode = false;
    COLORREF m_crA = 0;
    COLORREF m_crB = 0;
    GradientPair m_value{0.0f, 1.0f};
    GradientPair m_saturation{1.0f, 0.0f};
    GradientPair m_hue{0.0f, 360.0f};
    int m_nBrightness = 50;
    CGradientPainter m_painter;
    CColorCombo m_colourOne;
    CColorCombo m_colourTwo;
    CSliderCtrl m_brightness;
    CSliderCtrl m_hueStart;
    CSliderCtrl m_hueEnd;
    std::array<CDrawnControl, kStyleCount> m_swatches;
    CDrawnControl m_preview;
    CDrawnControl m_colourBar;
};
