#include "app/RuntimeVariant.h"

#include "app/AboutDlg.h"
#include "app/DlgCustomAbout.h"
#include "app/DockWndPos.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "platform/ui/CmdUI.h"
#include "res/ResourceIds.h"

#include <algorithm>

const CProgramVariant& CProgramVariant::Runtime()
{
    static const CRuntimeVariant variant;
    return variant;
}

ProgramStart CRuntimeVariant::Start() const { return ProgramStart{"iOrvane", "Vantu信息系统", SW_SHOWNORMAL}; }

void CRuntimeVariant::RegisterMainMenu() const { ::RegisterMainMenu(FALSE); }

// Browse mode is not built; its bar is shown all the same.
void CRuntimeVariant::ShowMainFrame(CZarnApp& app) const
{
    app.ShowMainFrameAtSavedPlacement();
    // Browse mode is not built; its bar is shown all the same unless the
    // person hid it last time.
    app.MainFrame()->ShowBrowseBar(app.MainFrame()->LoadToolBarChoice(), FALSE);
}

// Opening a project from the command line comes with browse mode.
BOOL CRuntimeVariant::ProcessShellCommand(CZarnApp&, const CString&) const { return TRUE; }

// The runtime accepts 新建 and ignores it.
void CRuntimeVariant::OnFileNew(CZarnApp&) const {}

void CRuntimeVariant::OnFileOpen(CZarnApp&) const {}

// The runtime opens projects as databases (打开数据库), not as documents.
void CRuntimeVariant::OnUpdateFileOpen(CCmdUI* pCmdUI) const { pCmdUI->Enable(FALSE); }

CDocument* CRuntimeVariant::OpenDocumentFile(CZarnApp&, const char*) const { return nullptr; }

void CRuntimeVariant::OnAppAbout(const CZarnApp& app) const
{
    if (!app.m_strMainTitle.IsEmpty()) {
        CDlgCustomAbout dlg;
        dlg.DoModal();
    } else {
        CAboutDlg dlg;
        dlg.DoModal();
    }
}

BOOL CRuntimeVariant::CreateFrameParts(CMainFrame& frame) const
{
    frame.EnumScreenFonts();
    return TRUE;
}

// Short batched messages are titled with the designed system's title too.
void CRuntimeVariant::Customize(CMainFrame& frame) const
{
    frame.ApplyAppearance();
    if (const CZarnApp* app = CZarnApp::Get())
        CMsgBatch::SetBoxTitle(app->m_strMainTitle);
}

void CRuntimeVariant::SaveLayout(CMainFrame& frame) const
{
    FramePlacement wp = frame.GetPlacement();
    frame.SaveWindowPlacement(&wp);
    frame.SaveToolBarChoice();
    int dockPos = 0;
    if (frame.GetDockWndPos(&dockPos))
        SaveDockWndPos(dockPos);
}

int CRuntimeVariant::DockWndStartPos() const { return LoadDockWndPos(); }

// Only the file name of the configured splash file counts.
CString CRuntimeVariant::SplashFileName(const CZarnApp& app) const
{
    const CString& file = app.m_strSplashFile;
    if (file.IsEmpty())
        return "Splash2.dll";
    return file.Mid(std::max(file.ReverseFind('\\'), file.ReverseFind('/')) + 1);
}
