// CMDIFrameWnd: the main frame holding document windows (CMDIChildWnd) in its
// client area. Commands go to the active child frame first (its view, then its
// document), then to the main frame and the application.
#pragma once

#include "platform/ui/FrameWnd.h"

class CMDIChildWnd;
class QMdiArea;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
    void MDIActivate(CWnd* pWndActivate);
    void MDINext();
    void MDIPrev();
    void MDICascade();
    void MDITile(int nType = 0);
    // The minimised document windows side by side along the area's bottom edge.
    void MDIIconArrange();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDIDestroy(CWnd* pWnd);
    QMdiArea* MdiArea() const;
    BOOL HasMdiClient() const;
    // The client area behind the document windows: a picture file tiled from
    // its top-left corner, or a plain colour. FALSE, with nothing changed,
    // without a client area or when the picture cannot be read.
    BOOL SetClientPicture(const char* path);
    BOOL SetClientColor(COLORREF color);

    // Shows `pane` in place of the document windows' area (null brings the
    // area back), as a view hosted by the frame itself.
    void ShowPaneInPlaceOfClient(CWnd* pane);

    // The menu bar follows the active document window: its document kind's
    // menu, or the frame's own (the one it was loaded with) when there is
    // none. Nothing changes while a pane stands in place of the windows.
    void OnUpdateFrameMenu();
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    HMENU m_hMenuDefault = nullptr;

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;

protected:
    // 窗口's commands: offered while a document window is open, arranging
    // while one of them is minimised.
    void OnWindowCommand(UINT nID);
    void OnUpdateWindowCommand(CCmdUI* pCmdUI);

    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    QWidget* ClientOf(QWidget* outer) override;
};
