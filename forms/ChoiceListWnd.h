// CChoiceListWnd: the drop-down list of values for a cell being edited. It
// opens beside its anchor (the cell's drop-down button, which holds the
// values and their status texts) on the command 289, tracks the row under the
// mouse and the keyboard, and tells its owner of a pick by the command 287.
// At most ten rows show; the rest scroll.
#pragma once

#include "platform/core/Rect.h"
#include "platform/core/StringArray.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Wnd.h"

class CSpinButton;

// The command a choice list sends its owner when an item was picked.
constexpr UINT kChoicePickedCommand = 287;
// Set while any choice list closes.
extern BOOL g_bChoiceListClosing;

class CChoiceListWnd : public CWnd {
public:
    static constexpr int kMaxVisibleRows = 10;
    static constexpr int kMaxWidth = 400;

    CChoiceListWnd();

    BOOL Create(UINT nID, CSpinButton* pAnchor, CWnd* pParent, DWORD dwExStyle = 0);
    // Receives 287 and the focus at the close; none means the parent.
    void SetNotifyWnd(CWnd* pWnd) { m_pNotifyWnd = pWnd; }
    void DropDown();
    void CloseUp();
    int GetCurSel() const { return m_nSelected; }
    // The item up to its first line feed.
    CString GetItemLabel(int index) const;

    const CStringArray& GetDisplayItems() const { return m_displayItems; }
    int GetHotIndex() const { return m_nHot; }
    int GetTopIndex() const { return m_nTop; }
    int GetItemHeight() const { return m_nItemHeight; }
    CSize GetDropSize() const { return CSize(m_nWidth, m_nHeight); }
    CScrollBar& GetScrollBar() { return m_scrollBar; }
    // The client area left for the rows.
    CRect ItemArea() const;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override { OnLButtonDown(nFlags, point); }
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    UINT OnGetDlgCode() override;

private:
    void PlaceAndShow();
    void ScrollTo(int top);
    void ScrollBarTo(int top);
    void TrackHotItem(CPoint point);
    void DrawHotRow(CDC& dc, BOOL highlighted);
    void ShowStatusText(int index) const;
    void KeyUp();
    void KeyDown();
    void SetUpScrollBar();
    BOOL ScrollBarShown() const;
    CWnd* NotifyTarget() const;

    CWnd* m_pNotifyWnd = nullptr;
    CSpinButton* m_pAnchor = nullptr;
    CWnd* m_pParentWnd = nullptr;
    CStringArray m_displayItems;
    CStringArray m_rawItems;
    CScrollBar m_scrollBar;
    int m_nItemHeight = -1;
    int m_nSelected = -1;
    int m_nHot = 0;
    int m_nTop = 0;
    int m_nScrollWidth = -1;
    int m_nVisibleRows = 0;
    int m_nWidth = 200;
    int m_nHeight = 0;
    CRect m_hotRect;
};
