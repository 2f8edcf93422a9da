// CMDIChildWnd: a document window inside an MDI frame's client area, with its
// own view; commands reach it first while it is the active one.
#pragma once

#include "platform/ui/MDIFrameWnd.h"

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIChildWnd)
public:
    BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                CMDIFrameWnd* pParentWnd, CCreateContext* pContext = nullptr);
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    // The child became (or stopped being) the active one.
    virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);

    // The document's title, as a document window shows it.
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnDestroy() override;

    // The menu bar the main frame shows while this window is the active one
    // (its document kind's); null keeps the main frame's own.
    HMENU m_hMenuShared = nullptr;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    QWidget* ClientOf(QWidget* outer) override;
};
