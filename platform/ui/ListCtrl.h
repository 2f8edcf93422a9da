// CListCtrl in report view: rows of texts under column headings, whole rows
// selected. Texts are GBK and kept byte for byte beside what is shown.
#pragma once

#include "platform/core/Rect.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Wnd.h"

#include <memory>

class CImageList;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;

constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

// Item states and the GetNextItem search flags.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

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

// Compares the item data of two rows: negative, 0 or positive.
using PFNLVCOMPARE = int (*)(DWORD_PTR lParam1, DWORD_PTR lParam2, DWORD_PTR lParamSort);

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();
    ~CListCtrl() override;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // The index of the new column (item), -1 when it could not be made.
    int InsertColumn(int nCol, const char* lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1);
    BOOL DeleteColumn(int nCol);
    int GetColumnCount() const;
    int InsertItem(int nItem, const char* lpszItem);
    BOOL DeleteItem(int nItem);
    BOOL SetItemText(int nItem, int nSubItem, const char* lpszText);
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemCount() const;
    BOOL DeleteAllItems();
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    BOOL SetItemData(int nItem, DWORD_PTR data);
    DWORD_PTR GetItemData(int nItem) const;
    // LVIS_FOCUSED (the current row) and LVIS_SELECTED.
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    // The cell's rectangle in the list's client coordinates; FALSE outside the rows.
    BOOL GetSubItemRect(int nItem, int nSubItem, int nArea, CRect& rect) const;
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    // The first row after nStart (-1: from the top) with all the states of nFlags; -1 for none.
    int GetNextItem(int nStart, UINT nFlags) const;
    // The first row whose column 0 equals the text, ASCII letters folded; -1 for none.
    int FindItem(const char* text, int nStart = -1) const;
    // Orders the rows by their item data; states and texts travel with them.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
    // Not owned; image i shows in the header of the columns given it.
    void SetHeaderImageList(CImageList* list) { m_pHeaderImages = list; }
    BOOL SetHeaderImage(int nCol, int image);
    // Column 0 may be edited in place (a click on the selected row, or F2);
    // the text is kept as typed. A double click never starts an edit.
    void SetLabelsEditable(BOOL editable);

    // --- hooks
    // A row became the focused one (the current row).
    virtual void OnListItemFocused(int nItem) { (void)nItem; }
    // A click on a column heading.
    virtual void OnListHeaderClick(int nCol) { (void)nCol; }
    // A right click or the menu key; `screen` is where the menu opens.
    virtual void OnListContextMenu(CPoint screen) { (void)screen; }
    // A key went down in the list; TRUE when handled.
    virtual BOOL OnListKeyDown(UINT nChar) { (void)nChar; return FALSE; }
    // The list got the keyboard focus.
    virtual void OnListFocus() {}
    // A double click on a row.
    virtual void OnListItemDoubleClicked(int nItem) { (void)nItem; }

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;
    QTreeWidget* Tree() const;
    QTreeWidgetItem* Row(int nItem) const;
    // The focus moved from row `previous` to row `current` (-1 for none); the
    // parent hears of both rows as LVN_ITEMCHANGED.
    virtual void OnFocusedRowChanged(int current, int previous);
    // Tells the parent that `item` went from the old to the new state.
    void NotifyItemChanged(int item, UINT oldState, UINT newState);

private:
    CImageList* m_pHeaderImages = nullptr;
    BOOL m_bLabelsEditable = FALSE;
    // Receives the list's signals while this object lives: the widget may
    // outlive it inside its dialog.
    std::unique_ptr<QObject> m_pReceiver;
};
