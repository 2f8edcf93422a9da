// CListCtrl in report view: rows of texts under column headings. Texts are GBK.
#pragma once

#include "platform/core/Rect.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Wnd.h"

#include <memory>

class QObject;
class QTreeWidget;

constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

// GetNextItem flags and item states: one row at most is selected, and it is
// the focused one.
constexpr int LVNI_ALL = 0x0000;
constexpr int LVNI_FOCUSED = 0x0001;
constexpr int LVNI_SELECTED = 0x0002;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIR_BOUNDS = 0;
// WM_NOTIFY of a row that gains or loses the focus and selection.
constexpr UINT LVN_ITEMCHANGED = UINT(-101);
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
};

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();
    ~CListCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The index of the new column (item), -1 when it could not be made.
    int InsertColumn(int nCol, const char* lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
    int InsertItem(int nItem, const char* lpszItem);
    BOOL SetItemText(int nItem, int nSubItem, const char* lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemCount() const;
    BOOL DeleteAllItems();
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    BOOL DeleteItem(int nItem);
    // The next row after nItem (-1: from the start) with the flags' state;
    // -1 for none.
    int GetNextItem(int nItem, int nFlags) const;
    // LVIS_SELECTED or LVIS_FOCUSED in the mask select the row (or clear the
    // selection when the state lacks them).
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // The cell's rectangle in the list's client coordinates; FALSE outside the rows.
    BOOL GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;
    QTreeWidget* Tree() const;
    // The focus moved from row `previous` to row `current` (-1 for none); the
    // parent hears of both rows as LVN_ITEMCHANGED.
    virtual void OnFocusedRowChanged(int current, int previous);
    // Tells the parent that `item` went from the old to the new state.
    void NotifyItemChanged(int item, UINT oldState, UINT newState);

private:
    // Receives the list's signals while this object lives: the widget may
    // outlive it inside its dialog.
    std::unique_ptr<QObject> m_pReceiver;
};
