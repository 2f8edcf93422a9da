// The definition list view of a document window: a project's relations,
// queries or triggers as a table of texts, one row per definition. The row
// with the focus shows in the property grid, whose edits come back through
// the Apply operations; every change of a list is recorded in the document's
// undo log and the list reaches the document's blob when it is stored.
#pragma once

#include "project/DefinitionListView.h"
#include "platform/core/StringArray.h"
#include "platform/gdi/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/View.h"

#include <functional>
#include <vector>

class CCmdUI;
class CZarnDoc;
class CZarnDockWnd;
class CZarnListView;
struct ListUndoRecord;

// The list control that fills the view; it hands its events to the view.
class CDefinitionListCtrl : public CListCtrl {
public:
    explicit CDefinitionListCtrl(CZarnListView& owner) : m_owner(owner) {}
    void OnListItemFocused(int nItem) override;
    void OnListHeaderClick(int nCol) override;
    void OnListContextMenu(CPoint screen) override;
    BOOL OnListKeyDown(UINT nChar) override;
    void OnListFocus() override;

private:
    CZarnListView& m_owner;
};

class CZarnListView : public CView, public IDefinitionListView {
    DECLARE_DYNCREATE(CZarnListView)
    friend class CDefinitionListCtrl;

public:
    enum Kind { kNone = 0, kRelations = 1, kQueries = 2, kTriggers1 = 3, kTriggers2 = 4 };
    static constexpr int kKindCount = 4;

    CZarnListView();
    ~CZarnListView() override;
    void OnDraw(CDC* pDC) override;

    // The program's project window, with `show` shown (and created when
    // needed); null when there is none. Installed by the program.
    using ProjectWindowSource = std::function<CZarnDockWnd*(BOOL show)>;
    static void SetProjectWindowSource(ProjectWindowSource source);

    void ShowList(int kind, CZarnDoc* doc, BOOL fresh);
    BOOL StoreList(CZarnDoc* doc) override;
    void StoreAndClear(CZarnDoc* doc);
    DWORD GetDefinitionKey() const;
    int GetListKind() const { return m_nKind; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    void SelectRow(int row);
    BOOL GetHelpTopic(int* id) const;
    BOOL IsModified() const { return m_bModified; }
    // The property grid's edited row taken into the current row; FALSE for a
    // list of another kind, no edit, or a refused one (string 420).
    BOOL ApplyRelationRow() { return ApplyRow(kRelations); }
    BOOL ApplyQueryRow() { return ApplyRow(kQueries); }
    BOOL ApplyTrigger1Row() { return ApplyRow(kTriggers1); }
    BOOL ApplyTrigger2Row() { return ApplyRow(kTriggers2); }
    BOOL ApplyRow(int kind);
    void NewFromTree() { OnNewItem(); }

    BOOL FillList(const void* blob, DWORD size);
    void SetupColumns(int kind);
    void SaveColumnWidths();
    void ClearList();
    void ShowRowInGrid(BOOL numberOnly);
    int FindRowByName(const CString& name) const;
    CString GetCellText(int row, int column) const;
    void SetRowTexts(int row, const CStringArray& cells);
    int GetRowCount() const { return m_list.GetItemCount(); }
    int GetColumnCount() const { return m_nColumns; }

    // Commands.
    void OnNewItem();
    void OnDeleteItem();
    void OnCutItem();
    void OnImportRelations();
    BOOL UndoStep();
    BOOL RedoStep();
    BOOL RecordListUndo(int type, const int* row, const void* data);
    BOOL ReplayUndo(const ListUndoRecord& record);
    BOOL ReplayRedo(const ListUndoRecord& record);
    void SortByColumn(int column);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnClose() override;
    void OnDestroy() override;

private:
    CZarnDoc* Doc() const;
    BOOL IsListKindShown() const { return m_nKind >= kRelations && m_nKind <= kTriggers2; }
    CZarnDockWnd* ProjectWindow(BOOL show) const;
    void OnRowFocused(int row);
    void OnContextMenuAt(CPoint screen);
    void OnListGotFocus();
    void ShowRowStatus();
    BOOL CanDeleteRow() const;
    void OnUpdateDeleteItem(CCmdUI* pCmdUI);
    void OnUpdateUndo(CCmdUI* pCmdUI);
    void OnUpdateRedo(CCmdUI* pCmdUI);
    void OnUpdateImport(CCmdUI* pCmdUI);
    void OnUpdateRuler(CCmdUI* pCmdUI);
    void OnRuler() {}
    void OnUndo() { UndoStep(); }
    void OnRedo() { RedoStep(); }
    void MapListCommands();
    CStringArray RowCells(int row) const;
    // Inserts a row of cells at `at` and makes it the current one.
    void InsertRow(int at, const CStringArray& cells);
    void InsertRelations(const CStringArray& texts);
    // The row whose column-0 text is exactly `name` selected and current; -1 for none.
    int SelectRowByName(const CString& name);
    // A row other than `except` whose key columns all equal those of `cells`.
    BOOL ConflictsWithDefinition(int kind, const CStringArray& cells, int except) const;
    void ReplayFinished();
    // One step of the undo log back (撤消) or forward (重复), replayed.
    BOOL ReplayStep(BOOL back);

    CDefinitionListCtrl m_list;
    int m_nKind = kNone;
    int m_nColumns = 0;
    int m_nCurrentRow = 0;
    BOOL m_bModified = FALSE;
    int m_nSortColumn = -1;
    BOOL m_bSortAscending = TRUE;
    CStringArray* m_pSortKeys = nullptr;
    CImageList m_headerImages[kKindCount];
    std::vector<int> m_widths[kKindCount];
};
