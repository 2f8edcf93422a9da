// CTabCtrl: the tab control. A row of tabs with texts and images along the
// top of the window; the rest of the window is the page area, where the
// owner places its pages. A tab the user picks tells the parent by
// WM_NOTIFY TCN_SELCHANGE; a selection made by the program says nothing.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Wnd.h"

constexpr UINT TCN_SELCHANGE = UINT(0u - 550u - 1u);
constexpr DWORD TCS_FOCUSNEVER = 0x8000;

class CImageList;
class QTabBar;

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    CTabCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The index of the new tab, -1 on failure.
    int InsertItem(int nItem, const char* text, int image = -1);
    BOOL DeleteItem(int nItem);
    int GetItemCount() const;
    int GetCurSel() const;
    // The previous selection, -1 for none or an index out of range.
    int SetCurSel(int nItem);
    CString GetItemText(int nItem) const;
    BOOL SetItemText(int nItem, const char* text);
    int GetItemImage(int nItem) const;
    BOOL SetItemImage(int nItem, int image);
    // The tab's rectangle in the control's client coordinates.
    BOOL GetItemRect(int nItem, LPRECT rect) const;
    // Not owned.
    CImageList* SetImageList(CImageList* list);

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;

private:
    QTabBar* Bar() const;
    void ShowImage(int nItem) const;
    void NotifySelChange();

    CImageList* m_pImageList = nullptr;
    bool m_bProgramChange = false;
};
