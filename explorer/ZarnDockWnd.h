// CZarnDockWnd: the project window, a bar docked at the main frame's left
// edge. In design mode it shows a tab control whose page is the property
// grid or the input-list edit box, a separator line and the design tree; in
// browse mode a caption line, the navigator tree and, for a database set,
// the database tab strip. It follows the active view, offers the property
// page the document or list asks for, lets the user drag its width and the
// grid's height, and routes commands to its focused pane.
#pragma once

#include "project/ProjectWindowHost.h"
#include "explorer/BlankPropertyPane.h"
#include "explorer/DbTabStrip.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnEdit.h"
#include "explorer/ZarnTree.h"
#include "forms/CaptionStatic.h"
#include "platform/gdi/ImageList.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DragLine.h"
#include "platform/ui/TabCtrl.h"

class CView;
class CZarnDoc;

class CZarnDockWnd : public CControlBar, public IProjectWindowHost {
public:
    static constexpr UINT kWindowId = 396;
    static constexpr int kDefaultWidth = 200;
    static constexpr int kMinWidth = 100;
    static constexpr double kFirstGridRatio = 2.3;
    // Page kinds.
    enum PageKind { kPageEmpty = 1, kPageTable, kPageRelation, kPageQuery, kPageView, kPageTrigger1, kPageTrigger2,
                    kPageEvent, kPageStatistics };

    CZarnDockWnd();
    ~CZarnDockWnd() override;

    // At `width` pixels (at least 100): the runtime keeps its width from run to run.
    BOOL Create(CWnd* pParentFrame, int width = kDefaultWidth);
    // Before Create, the mode the window opens in.
    void SetBrowseMode(BOOL browse);
    BOOL IsDesignMode() const { return !m_bBrowse; }
    void ShowPanes(BOOL show, BOOL browsePanes);
    int GetWidth() const { return m_nWidth; }
    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) const;
    CWnd* GetFocusedPane();
    BOOL IsDesignPane(const CWnd* wnd) const;
    BOOL GetHelpTopic(int* id);
    void UpdateTreeTips();

    CView* AttachView(CView* view);
    void DetachView();
    // A view about to be destroyed is no longer the current one.
    void ForgetView(const CView* view)
    {
        if (m_pCurrentView == view)
            m_pCurrentView = nullptr;
    }
    CView* GetCurrentView() const { return m_pCurrentView; }
    CZarnDoc* GetCurrentDocument() const;
    void ShowDocument(CZarnDoc* doc);
    void ClearTrees();
    void SelectPage(int kind);
    // The empty page, also when it shows already: the grid keeps nothing.
    void ShowEmptyPage();
    void ForgetClosedDocument(const CZarnDoc* closed);
    // Widens the window, if need be, so that every page's tabs fit side by side.
    void FitPageTabs();
    void ShowSelectedPage(BOOL focus);
    void RecalcLayout(BOOL full);
    void CommitPendingEdits();

    // The property grid installs itself here (not owned); null puts the blank pane back.
    void SetPropertyPane(IPropertyPane* pane);
    IPropertyPane* GetPropertyPane() const { return m_pPropertyPane; }

    // Each mode's panes are made on first use: a window that opened in browse
    // mode makes the design panes when it first leaves it, and one that opened
    // for design makes the navigator when it first enters browse mode.
    CZarnTree& GetDesignTree() { return EnsureDesignPanes(), m_wndTree; }
    CNavTree& GetNavTree() { return EnsureBrowsePanes(), m_wndNavTree; }
    CTabCtrl& GetTabCtrl() { return EnsureDesignPanes(), m_wndTab; }
    CZarnEdit& GetEditBox() { return EnsureDesignPanes(), m_wndEdit; }
    CDbTabStrip& GetDbTabStrip() { return EnsureBrowsePanes(), m_wndDbTabs; }
    CCaptionStatic& GetSeparator() { return EnsureDesignPanes(), m_wndSeparator; }
    BOOL HasDesignPanes() const { return m_bDesignPanes; }
    BOOL HasBrowsePanes() const { return m_bBrowsePanes; }
    int GetPageKind() const { return m_nPageKind; }
    int GetGridRowCount() const { return m_nGridRows; }
    double GetGridRatio() const { return m_dGridRatio; }
    const CDragLine& GetDragLine() const { return m_dragLine; }

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // IProjectWindowHost: the document's requests.
    int ShowPropertyPage(int page) override;
    void RefreshDesignTree(CZarnDoc* doc) override;
    BOOL SerializeNavigatorState(CZarnDoc* doc, CArchive& ar) override;
    void ShowOpenedProject(CZarnDoc* doc) override;
    void SetDatabaseList(const CString& setPath, const CStringArray& paths, const CString& current) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG*) override { return FALSE; }

private:
    BOOL EnsureDesignPanes();
    BOOL CreateDesignPanes();
    BOOL EnsureBrowsePanes();
    BOOL CreateBrowsePanes();
    void LayoutBrowsePanes(const CRect& r);
    void LayoutDesignPanes(const CRect& r, BOOL full);
    UINT CursorAt(CPoint point) const;
    void BeginWidthDrag(CPoint screen);
    void BeginRowDrag(CPoint screen);
    void MoveDragLine(int coordinate);
    void EndWidthDrag(int x);
    void EndRowDrag(int y);
    CRect MainClientScreenRect() const;
    CRect WindowRectOf(CWnd& wnd) const;
    void StoreLeavingDocument(CZarnDoc* doc);
    void ShowPage(int kind);
    CView* OtherProjectView(const CZarnDoc* closed) const;
    void OnFileSave();
    void OnFileSaveAs();
    void OnUpdateFileSave(CCmdUI* pCmdUI);
    void OnNewDesignItem(UINT nID);
    void OnUpdateNewDesignItem(CCmdUI* pCmdUI);
    CWnd* PropertyWindow() const;
    BOOL ShowsInNavigator(const CZarnDoc* doc) const;

    int m_nPageKind = kPageEmpty;
    BOOL m_bDesignPanes = FALSE;
    BOOL m_bBrowsePanes = FALSE;
    CView* m_pCurrentView = nullptr;
    CZarnTree m_wndTree;
    CNavTree m_wndNavTree;
    CDbTabStrip m_wndDbTabs;
    CBlankPropertyPane m_blankPane;
    IPropertyPane* m_pPropertyPane = &m_blankPane;
    CZarnEdit m_wndEdit;
    CTabCtrl m_wndTab;
    double m_dGridRatio = -1.0;
    int m_nGridRows = -1;
    BOOL m_bRowDrag = FALSE;
    BOOL m_bBrowse = FALSE;
    CImageList m_tabImages;
    CPoint m_dragStart;
    int m_nDragLine = 0; // the coordinate the drag line now stands at
    CCaptionStatic m_wndCaption{CCaptionStatic::kRaisedRule};
    CCaptionStatic m_wndSeparator{CCaptionStatic::kEtchedHorizontal};
    UINT m_nEditShow = SWP_HIDEWINDOW;
    UINT m_nGridShow = SWP_SHOWWINDOW;
    int m_nWidth = kDefaultWidth;
    BOOL m_bWidthDrag = FALSE;
    int m_nOfferedHeight = 0;
    UINT m_nCursor = 0;
    CDragLine m_dragLine;
};
