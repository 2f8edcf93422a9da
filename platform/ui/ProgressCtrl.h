// CProgressCtrl: a progress bar control, a child window of its own, with a
// range (0 to 100 unless set) and a position.
#pragma once

#include "platform/ui/Wnd.h"

class QProgressBar;

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange(short nLower, short nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    // The position before; clamped to the range.
    int SetPos(int nPos);
    int GetPos() const;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;

private:
    QProgressBar* Bar() const;
};
