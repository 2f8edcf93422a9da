// CSpinButtonCtrl: the up-down control. A pair of arrows beside (or inside
// the right end of) an edit field, its buddy: each step moves the position
// within the range and, with UDS_SETBUDDYINT, writes it into the buddy as
// a number; with UDS_ARROWKEYS the Up and Down keys in the buddy step too.
// The position is read back from the buddy's text before each step.
#pragma once

#include "platform/ui/Wnd.h"

constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

class QObject;

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    ~CSpinButtonCtrl() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The previous buddy, or null.
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const { return m_pBuddy; }
    // Puts the arrows inside the right end of the buddy, `width` pixels wide
    // and as high as it.
    void PlaceInsideBuddy(int width);
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos(int nPos);
    int GetPos() const;
    // One step up (+1) or down (-1), as a click on an arrow does.
    void Step(int delta);

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;

private:
    int BuddyValue() const;
    void WriteBuddy() const;

    CWnd* m_pBuddy = nullptr;
    QObject* m_pKeyFilter = nullptr;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};
