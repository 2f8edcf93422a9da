// CTreeCtrl: the tree view control. Items carry a GBK text, a 32-bit data
// word and an image and a selected image from the tree's image list. The
// control expands and collapses items itself; what a derived tree adds to
// clicks, double clicks, Enter and expansion it does in the hooks below.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Wnd.h"

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;

inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(intptr_t(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(intptr_t(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(intptr_t(-0x0FFFE));
// Inserted among its siblings in alphabetical order, letters without their case.
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(intptr_t(-0x0FFFD));

// Styles.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
// Expand actions.
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
constexpr UINT TVE_TOGGLE = 0x0003;
// Item states.
constexpr UINT TVIS_EXPANDED = 0x0020;
// Image lists.
constexpr int TVSIL_NORMAL = 0;

class CImageList;
class QTreeWidget;
class QTreeWidgetItem;

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    HTREEITEM InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const char* text);
    DWORD GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL Expand(HTREEITEM item, UINT action);
    BOOL ItemHasChildren(HTREEITEM item) const;

    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    UINT GetCount() const;
    // The item under a client point, or null.
    HTREEITEM HitTest(CPoint point) const;
    // The item's row in client coordinates; FALSE for an item not shown.
    BOOL GetItemRect(HTREEITEM item, LPRECT rect) const;
    // Orders the children alphabetically, letters compared without their case.
    BOOL SortChildren(HTREEITEM item);

    // Not owned; the items show its images.
    CImageList* SetImageList(CImageList* list, int which);
    CImageList* GetImageList(int which) const;

    // --- hooks
    // After the control expanded or collapsed an item, by any means.
    virtual void OnItemExpandedChanged(HTREEITEM item, BOOL expanded);
    // After the control acted on a double click at `item` (null off the items).
    virtual void OnTreeDoubleClick(HTREEITEM item);
    // Enter; TRUE when handled.
    virtual BOOL OnTreeReturn();
    // Another item (or none) became the selected one.
    virtual void OnTreeSelectionChanged(HTREEITEM item);
    // The mouse moved over the tree.
    virtual void OnTreeMouseMove();
    // A button went down (WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN), before the control acts.
    virtual void OnTreeButtonDown(UINT message);
    // A right click (at the cursor, `fromKeyboard` FALSE) or the menu key asks
    // for a context menu; `screen` is where the request came from.
    virtual void OnTreeContextMenu(CPoint screen, BOOL fromKeyboard);
    // Where a menu for the selected item opens from the keyboard: the lower
    // right corner of its row, held inside the tree window (screen coordinates).
    CPoint KeyboardMenuPoint() const;

    // For the layer.
    static HTREEITEM Handle(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }
    static QTreeWidgetItem* Item(HTREEITEM item);

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;
    QTreeWidget* Tree() const;

private:
    void ShowImage(QTreeWidgetItem* item) const;

    CImageList* m_pImageList = nullptr;
};
