// CScrollBar: a scroll bar control, a child window of its own. It tells its
// parent what the user did (WM_HSCROLL or WM_VSCROLL with the scroll code
// and the bar) and moves only when the parent sets its position.
#pragma once

#include "platform/ui/Wnd.h"

// Scroll bar styles.
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr DWORD SBS_TOPALIGN = 0x0002;
constexpr DWORD SBS_LEFTALIGN = 0x0002;

class QScrollBar;

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL IsVertical() const;

    // The control's own range and position (as SB_CTL).
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos() const { return m_nPos; }

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;

private:
    QScrollBar* Bar() const;
    void Report(int action);

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    bool m_bSyncing = false;
};
