// CCmdUI: one user-interface element of a command (a menu item, a tool-bar
// button, a status-bar pane, a dialog control) offered to update handlers.
#pragma once

#include "platform/core/Types.h"

class CCmdTarget;
class CMenu;
class CWnd;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    // GBK text.
    virtual void SetText(const char* lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Routes the update request through pTarget. Without any handler the element
    // is disabled when bDisableIfNoHandler is set and a command handler is missing too.
    // TRUE when a handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;     // position in the menu or bar
    UINT m_nIndexMax = 0;  // item count, for handlers that remove items
    CMenu* m_pMenu = nullptr;    // the menu of a menu item
    CMenu* m_pSubMenu = nullptr; // the popup of a popup item
    CWnd* m_pOther = nullptr;    // the bar or control otherwise
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// Records what handlers asked without touching any element; used to test
// whether a command may run now.
class CTestCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    void SetCheck(int nCheck = 1) override { m_nCheck = nCheck; }
    void SetRadio(BOOL bOn = TRUE) override { m_nCheck = bOn ? 1 : 0; }
    void SetText(const char*) override {}

    BOOL m_bEnabled = TRUE;
    int m_nCheck = 0;
};
