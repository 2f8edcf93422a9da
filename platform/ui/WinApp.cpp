/*
 * Holds the one application object that AfxGetApp answers, and runs Qt's event loop for it. Idle
 * counts and modal dialogs are passed on to IdlePump, and document templates and the recent-file
 * list are kept here. Run brackets the loop with g_running, which AfxPostQuitMessage reads.
 */
#include "platform/ui/WinApp.h"

#include "platform/gdi/GdiObject.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Document.h"
#include "platform/ui/IdlePump_p.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <algorithm>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
CWinApp* g_app = nullptr;
bool g_running = false;
}

CWinApp::CWinApp(const char* lpszAppName)
{
    g_app = this;
    if (lpszAppName)
        m_strAppName = lpszAppName;
    // Points into m_strAppName's buffer, so it must be taken again if that string changes.
    m_pszAppName = m_strAppName.GetString();
}

CWinApp::~CWinApp()
{
    for (CDocTemplate* t : m_templates)
        delete t;
    // A later application object may have taken the place; its pointer must stay.
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    constexpr UINT kFirstRecentFile = 57616;
    // Dropped first, so that a second call with 0 leaves no list at all.
    m_pRecentFileList.reset();
    if (nMaxMRU == 0)
        return;
    m_pRecentFileList = std::make_unique<CRecentFileList>(kFirstRecentFile, "Recent File List", "File%d", int(nMaxMRU));
    m_pRecentFileList->ReadList();
}

void CWinApp::AddToRecentFileList(const char* lpszPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}
int CWinApp::ExitInstance() { return 0; }

int CWinApp::Run()
{
    IdlePump::Instance().NoteInput();
    g_running = true;
    // Must come before exec, so that the first paint finds the layouts settled.
    LayOutPendingWindows();
    QApplication::exec();
    // Cleared before ExitInstance, so a quit posted from there does nothing.
    g_running = false;
    return ExitInstance();
}

void CWinApp::LayOutPendingWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

BOOL CWinApp::OnIdle(LONG lCount)
{
    // Count 0 updates the commands' state and answers TRUE to get count 1; that one drops the
    // temporary GDI objects and answers FALSE, which ends the round.
    if (lCount <= 0) {
        // Tool bars, status bars and other idle-updated windows show the commands' state.
        if (m_pMainWnd && m_pMainWnd->m_hWnd) {
            m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            // Asked again because a handler of the first message may have ended the main window.
            if (m_pMainWnd && m_pMainWnd->m_hWnd)
                m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        return TRUE;
    }
    if (lCount == 1)
        CGdiObject::DeleteTempMap();
    return FALSE;
}

BOOL CWinApp::PreTranslateMessage(MSG*) { return FALSE; }

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadAppCursor(nIDResource); }
HCURSOR CWinApp::LoadStandardCursor(UINT nIDCursor) const { return ::LoadStandardCursor(nIDCursor); }

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // Null and repeated templates are skipped: one listed twice would be deleted twice by the
    // destructor.
    if (pTemplate && std::find(m_templates.begin(), m_templates.end(), pTemplate) == m_templates.end())
        m_templates.push_back(pTemplate);
}

BOOL CWinApp::SaveAllModified()
{
    // GetNextDoc moves pos on before the document is asked. Documents saved before a Cancel stay
    // saved.
    for (CDocTemplate* t : m_templates)
        for (POSITION pos = t->GetFirstDocPosition(); pos;)
            if (CDocument* doc = t->GetNextDoc(pos); doc && !doc->SaveModified())
                return FALSE;
    return TRUE;
}

void CWinApp::NoteInput() { IdlePump::Instance().NoteInput(); }
LONG CWinApp::PendingIdleCount() { return IdlePump::Instance().PendingCount(); }
void CWinApp::PushModal(CWnd* pDialog) { IdlePump::Instance().PushModal(pDialog); }
void CWinApp::PopModal(CWnd* pDialog) { IdlePump::Instance().PopModal(pDialog); }

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

void AfxPostQuitMessage(int nExitCode)
{
    // Only the application's own loop ends; a quit outside it would poison later loops.
    if (g_running)
        QCoreApplication::exit(nExitCode);
}
