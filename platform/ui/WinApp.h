// CWinApp: the application object. Run() is Qt's event loop with the idle
// processing of the class library: while no input waits, OnIdle(0), OnIdle(1),
// ... is called, one call each time the loop is about to wait, as long as it
// answers TRUE; any input (keys, mouse, timers, posted messages) starts again at 0.
// Counts 0 and 1 are the base's: 0 updates the tool and status bars.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/UiConstants.h"

#include <memory>
#include <vector>

class CCmdUI;
class CWnd;
class CDocTemplate;
class CRecentFileList;

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the event loop until the main window goes; answers ExitInstance's result.
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    // Called for key and mouse messages after the windows' own PreTranslateMessage.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    HCURSOR LoadCursor(UINT nIDResource) const;
    HCURSOR LoadStandardCursor(UINT nIDCursor) const;
    // The application owns its templates and deletes them when it goes.
    void AddDocTemplate(CDocTemplate* pTemplate);
    CDocTemplate* GetFirstDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front(); }
    // Every document of every template saves or drops its changes as the
    // person answers; FALSE when one of them is kept open (Cancel).
    BOOL SaveAllModified();

    // The recent-file list of nMaxMRU entries (0: none), read from the profile.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // A document opened or saved under a name goes to the front of the list.
    virtual void AddToRecentFileList(const char* lpszPathName);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    CWnd* m_pMainWnd = nullptr;
    CString m_strAppName; // GBK
    const char* m_pszAppName = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    // For the window layer: input arrived, so idle processing starts again at 0.
    static void NoteInput();
    // The idle count the next OnIdle call gets; -1 while idle processing rests.
    static LONG PendingIdleCount();
    // Lays out what windows still wait to lay out, before an event loop
    // starts: a window's first paint then shows its settled layout and is
    // not painted again once the layouts catch up.
    static void LayOutPendingWindows();
    // Modal dialogs get WM_KICKIDLE in place of the application's OnIdle.
    static void PushModal(CWnd* pDialog);
    static void PopModal(CWnd* pDialog);

private:
    std::vector<CDocTemplate*> m_templates;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// Ends the event loop (the main window's end).
void AfxPostQuitMessage(int nExitCode);
