// CScrollBar: a scroll bar control, a child window of its own. It keeps its
// range, page and position as the control's scroll information and tells its
// parent of every action with WM_VSCROLL or WM_HSCROLL, the control in lParam;
// the parent moves the position itself.
#pragma once

#include "platform/ui/UiConstants.h"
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
    CScrollBar() { m_info.nMax = kDefaultMax; }

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL IsVertical() const;

    // The control's own scroll information (SB_CTL).
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL) const;
    // The position kept within the range less the page; the old position.
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos() const { return m_info.nPos; }
    int GetScrollLimit() const;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;

private:
    static constexpr int kDefaultMax = 100;

    QScrollBar* Bar() const;
    void SyncControl();
    void Report(int action);

    SCROLLINFO m_info;
    bool m_bSyncing = false;
};
