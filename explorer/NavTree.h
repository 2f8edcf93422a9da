// CNavTree: the runtime's navigator. The root stands for the open database
// project; under it, in folders, the objects a user may open: tables, views,
// design queries, statistics, events, trend charts, record lists and saved
// queries. Objects on which the user has no access are left out. Folders
// come from the objects' folder paths ("a\b"); the tree keeps which items
// were expanded, and shows an object's tip when the cursor rests on it.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/gdi/ImageList.h"
#include "platform/ui/TreeCtrl.h"

#include <functional>

class CArchive;
class CCmdUI;
class CZarnDoc;
class CZarnDockWnd;
struct DesignQueryAnswer;

class CNavTree : public CTreeCtrl {
public:
    // Item data: low word what the item is, high word an object's kind.
    static constexpr DWORD kRoot = 1;
    static constexpr DWORD kFolder = 2;
    static constexpr DWORD kObject = 4;
    // Object kinds.
    static constexpr int kTable = 9;
    static constexpr int kView = 17;
    static constexpr int kDesignQuery = 18;
    static constexpr int kStatistics = 23;
    static constexpr int kEvent = 3;
    static constexpr int kTrendChart = 24;
    static constexpr int kRecordList = 1;
    static constexpr int kSavedQuery = 38;
    static constexpr int kImageRoot = 10;
    static constexpr int kImageOpenFolder = 6;
    static constexpr int kImageClosedFolder = 7;
    static constexpr int kImageDesignQuery = 18;
    static constexpr int kFixedFolders = 5;
    // Tip phases.
    enum TipPhase { kTipIdle = -1, kTipTiming = 0, kTipShown = 1, kTipSuppressed = 2 };

    using Clock = std::function<ULONGLONG()>;

    CNavTree();

    void SetDockWnd(CZarnDockWnd* dock) { m_pDockWnd = dock; }
    virtual CZarnDoc* GetDocument() const;
    BOOL IsInitialised() const { return m_bInitialised; }
    void FillFromDocument(CZarnDoc* doc, BOOL tablesAndViewsOnly);
    void RebuildRoots();

    BOOL AddItemByPath(const CString& name, int kind, int image, const CString& folderPath);
    BOOL RemoveItemByPath(const CString& folderPath, const CString& name, int category);
    // A stored object by its full name ("月报\销售"), backslashes at both ends ignored.
    BOOL RemoveItemByFullPath(const CString& fullPath, int category);
    BOOL SetItemImageByPath(const CString& folderPath, const CString& name, int category, DWORD image);
    BOOL HasItemAtPath(const CString& fullPath, int category);
    // By the object's full name, split into folders and leaf as listed.
    BOOL AddItemByFullPath(const CString& fullPath, int kind, int image);
    BOOL SetItemImageByFullPath(const CString& fullPath, int category, DWORD image);
    // A stored object of `kind` (trend chart, record list, saved query) just
    // saved as `name` with `image`, earlier `oldName` (empty when new) with
    // `oldImage`: its item follows at once.
    void ShowSavedObject(int kind, const CString& oldName, DWORD oldImage, const CString& name, DWORD image);
    CString GetItemPath(HTREEITEM item) const;
    HTREEITEM FindChildItem(HTREEITEM parent, const CString& text, BOOL foldersOnly, int category) const;
    int GetItemCategory(HTREEITEM item) const;
    BOOL IsItemExpanded(HTREEITEM item) const;
    // In the user's environment file: an int count, then that many archive
    // strings "depth;text" of the expanded items, root first, depth first.
    // Reading stops with the archive's exception at the end of its bytes.
    void SerializeExpandedItems(CArchive& ar);
    void RestoreExpandedItems();
    const CStringArray& GetExpandedItems() const { return m_expandedItems; }

    // 0 from the idle work; WM_LBUTTONDOWN, WM_RBUTTONDOWN or WM_MBUTTONDOWN from presses.
    void UpdateTreeTip(UINT message = 0);
    int GetTipPhase() const { return m_nTipPhase; }
    // Milliseconds of a monotonic clock; tests set their own.
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // Opening the selected object (the navigator's commands).
    int OpenItem(int openOptions, int append);
    void OpenInGrid(int openOptions);
    int OpenDesignQuery(const CString& name, int openOptions, int append);
    int OpenStoredQuery(const CString& name, BOOL* found, int openOptions);
    BOOL CanOpenForUpdate();

    static int CategoryOfKind(int kind);
    // The access kind the user's rights are kept under; -1 for the document's own item kinds.
    static int AccessKindOfCategory(int category);

protected:
    void OnItemExpandedChanged(HTREEITEM item, BOOL expanded) override;
    void OnTreeMouseMove() override;
    void OnTreeButtonDown(UINT message) override;
    void OnTreeDoubleClick(HTREEITEM item) override;
    void OnTreeContextMenu(CPoint screen, BOOL fromKeyboard) override;
    BOOL OnTreeReturn() override;

private:
    void InitImages();
    void ResetRoots();
    void ApplyFolderTitles(CZarnDoc* doc);
    void AddCategory(CZarnDoc* doc, int categoryIndex, int kind, const CString& projectTitle);
    void AddDesignQueries(CZarnDoc* doc, const CString& projectTitle);
    void AddStoredObjects(CZarnDoc* doc, int category, int kind);
    HTREEITEM WalkFolders(const CString& folderPath, BOOL create);
    BOOL CursorOnItem(HTREEITEM item) const;
    void HideTip();
    int RestoreLevel(HTREEITEM parent, int entry);
    void MapOpenCommands();
    void OnOpen();
    void OnOpenReadOnly();
    void OnOpenExclusive();
    void OnOpenForAppend();
    void OnOpenGridReadOnly();
    void OnOpenGrid();
    // 查询...: a condition on the selected table or view, browsed or listed.
    void OnQuery();
    void OnUpdateOpenForUpdate(CCmdUI* pCmdUI);
    int OpenStatementQuery(CZarnDoc* doc, const CString& name, const CString& frame, const CString& queryCondition,
                           const DesignQueryAnswer& asked, int openOptions, int append);

    BOOL m_bInitialised = FALSE;
    CString m_strRootText;
    CStringArray m_folderTitles;
    CImageList m_images;
    int m_nTipPhase = kTipIdle;
    ULONGLONG m_nTipTime = 0;
    HTREEITEM m_hTipItem = nullptr;
    CStringArray m_expandedItems;
    CZarnDockWnd* m_pDockWnd = nullptr;
    CZarnDoc* m_pShownDoc = nullptr;
    Clock m_clock;
};
