// CControlBar: the base of tool bars and status bars. At idle each bar runs
// the update handlers of its items through its frame.
#pragma once

#include "platform/ui/Wnd.h"

class CFrameWnd;

constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_TOP = 0x2000;
constexpr DWORD CBRS_BOTTOM = 0x8000;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0040;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
// Button texts beside the images; without it they stand under them.
constexpr DWORD TBSTYLE_LIST = 0x1000;
// A separator in a tool bar; the stretching message pane in a status bar.
constexpr UINT ID_SEPARATOR = 0;

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    // Runs the update handlers of the bar's items with pTarget as the start of routing.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
    void OnIdleUpdateCmdUI() override;
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwBarStyle = dwStyle; }
    void EnableDocking(DWORD) {}
    // A bar docked at the frame's left edge keeps this width.
    void SetDockedWidth(int cx);

protected:
    // The frame the bar belongs to (its owner, else the frame it sits in).
    CFrameWnd* TargetFrame() const;
    DWORD m_dwBarStyle = 0;
};
