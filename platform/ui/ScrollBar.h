// CScrollBar: a scroll bar control, a child window of its own. Only its
// creation and orientation so far; who shows it places it.
#pragma once

#include "platform/ui/Wnd.h"

// Scroll bar styles.
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;
constexpr DWORD SBS_TOPALIGN = 0x0002;
constexpr DWORD SBS_LEFTALIGN = 0x0002;

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL IsVertical() const { return (GetStyle() & SBS_VERT) != 0; }

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
};
