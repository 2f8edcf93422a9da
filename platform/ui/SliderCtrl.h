// CSliderCtrl: the trackbar. It moves its thumb itself and tells its parent
// of every action with WM_HSCROLL or WM_VSCROLL (by its orientation), the
// TB_* code in the low word of wParam and the control in lParam. A vertical
// trackbar has its minimum at the top.
#pragma once

#include "platform/ui/Wnd.h"

constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

class QSlider;

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl() = default;

    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    // Kept within the range.
    void SetPos(int nPos);
    int GetPos() const;
    void SetPageSize(int nSize);
    void SetLineSize(int nSize);

protected:
    void OnControlAttached() override;

private:
    QSlider* Slider() const;
    void Report(UINT code);

    bool m_bSyncing = false;
};
