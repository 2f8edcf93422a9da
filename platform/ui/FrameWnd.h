// CFrameWnd: a top-level window with a menu bar, tool bars, a status bar and a
// view filling the rest (the child with id AFX_IDW_PANE_FIRST). Commands go to
// the active view (and through it to its document), then to the frame's own
// handlers, then to the application. Menu items are updated when their menu
// opens, tool and status bars at idle. Accelerators are translated in
// PreTranslateMessage.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/View.h"

class CView;
class CDocument;
class CControlBar;
class CMenu;

// The frame adds the document's title to its own.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;
    // lpszMenuName: MAKEINTRESOURCE(id) or the id as text ("128"); null for none.
    BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, const char* lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext* pContext = nullptr);
    // Creates the frame with menu, accelerators and title (string nIDResource) of the resource id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const;
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame whose view is active: an MDI frame answers its active child.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    // The window text after its document's title changed; a plain frame keeps its own.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle) { (void)bAddToTitle; }

    CMenu* GetMenu() const override;
    // The frame shows the menu; the CMenu keeps owning it (Detach it to hand it over).
    BOOL SetMenu(CMenu* pMenu);
    // Shows the menu's current items again (after edits by position).
    void RebuildMenuBar();
    BOOL LoadAccelTable(UINT nIDResource);

    // Status bar pane 0. SetMessageText(0) shows the idle prompt; a command id
    // shows the first line of its string.
    void SetMessageText(const char* lpszText);
    void SetMessageText(UINT nID);
    void SetIdlePromptId(UINT nID) { m_nIdlePromptId = nID; }
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // A bar button's tool tip, asked each time the pointer comes onto it: the
    // part of the command's string after '\n' (all of it without one).
    virtual void GetToolTipString(UINT nID, CString& rTip) const;
    CWnd* GetMessageBar();
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    void EnableDocking(DWORD) {}
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    // Places the view over the client area not taken by bars.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnClose() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // Frames delete themselves when destroyed.
    void PostNcDestroy() override;

    // Update handlers decide; commands without any handler are greyed.
    BOOL m_bAutoMenuEnable = TRUE;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    QWidget* ClientOf(QWidget* outer) override;
    // Runs the update handlers of a menu's items through this frame.
    void UpdateMenuItems(CMenu* pMenu);

    HWND m_hActiveView = nullptr;
    HMENU m_hMenu = nullptr;
    UINT m_nIdlePromptId = 0;
    CString m_strTitle;
};
