// CZarnTree: the designer's design tree. One root for the project; under it
// the four categories (tables, views, statistics, events) with one child per
// design item, and the four definition-list nodes. Each item carries a data
// word: what it is, its changed mark and, for design items, the icon code
// that names its variant kind. Opening an item shows it in the form view.
//
// While it shows a document the tree is that document's design-tree host:
// the document's marks, and the design undo steps it replays, reach the tree.
#pragma once

#include "project/DesignTreeHost.h"
#include "platform/core/DWordArray.h"
#include "platform/core/StringArray.h"
#include "platform/core/WordArray.h"
#include "platform/gdi/ImageList.h"
#include "platform/ui/TreeCtrl.h"

#include <vector>

class CCmdUI;
class CZarnDoc;
class CZarnDockWnd;

class CZarnTree : public CTreeCtrl, public IDesignTreeHost {
public:
    // Item data bits; the icon code of a design item sits in the high word.
    static constexpr DWORD kDesignItem = 0x0001;
    static constexpr DWORD kListNode = 0x0010;
    static constexpr DWORD kFolder = 0x0100;
    static constexpr DWORD kChangedMark = 0x1000;
    // Images.
    static constexpr int kImageOpenFolder = 6;
    static constexpr int kImageClosedFolder = 7;
    static constexpr int kImageRoot = 16;
    static constexpr int kImageRootConnected = 39;
    static constexpr int kImageRootNotConnected = 40;
    static constexpr int kCategoryCount = 4;
    static constexpr int kNodeCount = 8;

    CZarnTree();
    ~CZarnTree() override;

    // The project window that holds the tree; it names the current document.
    void SetDockWnd(CZarnDockWnd* dock) { m_pDockWnd = dock; }
    // Own image list and the fixed items; once, after the window is made.
    virtual void Initialize(void* unused);
    // Empties the four categories; root and list nodes stay.
    void ClearItems();
    void FillFromDocument(CZarnDoc* doc);
    void UpdateRootCaption(CZarnDoc* doc);
    void SetRootImage(BOOL noExternalDatabase, BOOL connected);
    void CollectMarkedItems(CStringArray& marks);
    void ApplyMarks(const CStringArray& marks);
    // The tree stops being the document's design-tree host; its marks go to
    // the document's list and record.
    void LeaveDocument();
    CZarnDoc* GetShownDocument() const { return m_pShownDoc; }

    int GetViewKindByName(const CString& name);
    int GetStatKindByName(const CString& name);
    int GetItemImageByName(DWORD kind, const CString& name);
    BOOL IsItemMarked(HTREEITEM item) const;
    BOOL IsCurrentItemMarked();
    void SetItemMark(HTREEITEM item, BOOL mark);
    void MarkCurrentItem(BOOL mark);
    void ClearAllMarks();
    BOOL HasUnsavedChanges();

    CZarnDoc* GetDocument() const;
    static int GetCategoryKind(const CString& text);
    static int GetCategoryIndex(const CString& text);
    static const CString& NodeText(int index);
    // The icon code of a kind word; the category index for kinds without one.
    static int IconCodeOfKind(DWORD kind, int categoryIndex);
    // 新建 in the category of that index (数据表, 视图, 统计, 事件), as the
    // category's context menu offers it; offered while a project is shown.
    void NewItemInCategory(int index);
    BOOL CanMakeItemInCategory(int index) const;
    // A new design item; none (and 414, or *exists set) for a name the category has.
    HTREEITEM AddItem(const CString& category, const CString& name, int iconCode, int image, BOOL* exists = nullptr);
    void OpenItem(HTREEITEM item);

    // The commands' operations. The selection's category (its own text for a
    // category or list node), the selected design item's name and the flags
    // of the category; FALSE without a selection.
    BOOL GetSelectionInfo(CString& context, CString& name, DWORD& flags);
    // Deletes a design item through the document; TRUE for a design item.
    BOOL DeleteDesignItem(HTREEITEM item);
    // Adds, opens and records a new item; null for a taken or empty name.
    // A new item's first form: the insert-form dialog for an item with
    // editable forms (charts of statistics have no form kind yet).
    void InitNewForm(CZarnDoc* doc);
    // Opens a definition-list node and asks its list for a new row.
    void NewListDefinition(CZarnDoc* doc, HTREEITEM node);
    HTREEITEM AddNewItem(CZarnDoc* doc, const CString& category, const CString& name, DWORD kind, int iconCode,
                         const CStringArray& additions);
    // Renames through the document; FALSE when nothing changed or the name is taken.
    BOOL RenameDesignItemTo(HTREEITEM item, const CString& newName, const CString& newPosition, int icon);
    HTREEITEM FindCategory(const CString& text) const;

    // The clipboard's design item and the tree's undo (ZarnTreeClipboard.cpp).
    // FALSE when nothing reached the clipboard (or without a selection).
    BOOL CopyItemToClipboard(HTREEITEM item);
    // Adds the item under its kind's category, asking for another name while
    // the name is taken; FALSE on Cancel or when the document refuses it.
    BOOL PasteItem(DWORD kind, const std::vector<BYTE>& blob, const CString& name);
    BOOL UndoDesign();
    BOOL RedoDesign();
    HTREEITEM FindChild(HTREEITEM parent, const CString& text) const;

    // IDesignTreeHost: the document's questions and its replayed design steps.
    void SetProjectChanged(BOOL changed) override;
    BOOL IsProjectChanged() const override;
    BOOL HasChangedItems() const override;
    UINT GetItemMark(const CString& name, DWORD kind) const override;
    BOOL ReinsertItem(const CString& name, DWORD kind, WORD icon, UINT changedMark) override;
    BOOL DeleteItem(const CString& name, DWORD kind) override;
    BOOL RenameItem(const CString& from, const CString& to, const CString& fromPosition, const CString& toPosition,
                    DWORD kind, WORD icon) override;
    BOOL RemoveAddedItems(DWORD kind, const CString& names) override;
    BOOL AddItemsAgain(DWORD kind, const CString& names) override;
    int GetItemImage(const CString& name, DWORD kind) const override;
    void ForgetDocument(CZarnDoc* doc) override;
    void ShowProjectName(CZarnDoc* doc) override;

protected:
    void OnItemExpandedChanged(HTREEITEM item, BOOL expanded) override;
    void OnTreeDoubleClick(HTREEITEM item) override;
    BOOL OnTreeReturn() override;
    void OnTreeMouseMove() override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnTreeContextMenu(CPoint screen, BOOL fromKeyboard) override;
    void OnOpen();
    void OnDelete();
    void OnNew();
    void OnProperties();
    void OnUpdateOpen(CCmdUI* pCmdUI);
    void OnUpdateItemCommand(CCmdUI* pCmdUI);
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);

private:
    void FillCategory(const CStringArray& names, const CDWordArray& kinds, const CWordArray& icons,
                      const CString& text, int categoryIndex);
    void ShowFolderState(HTREEITEM folder);
    HTREEITEM CategoryOfKindWord(DWORD kind) const;
    HTREEITEM FindItemOfKind(const CString& name, DWORD kind) const;
    HTREEITEM InsertDesignItem(HTREEITEM category, const CString& name, int iconCode, int image);
    void MapTreeCommands();
    void MapClipboardCommands();
    DWORD KindOfDesignItem(HTREEITEM item);
    // The marks of every category child and list node, visited in order.
    template <class Fn> void ForEachMarkable(Fn fn) const;

    CString m_strRootCaption;
    DWORD m_nSelectionFlags = 0;
    CString m_strContextCategory;
    CImageList m_ownImages;
    CZarnDockWnd* m_pDockWnd = nullptr;
    CZarnDoc* m_pShownDoc = nullptr;
    BOOL m_bProjectChanged = FALSE;
};
