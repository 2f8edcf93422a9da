#include "runtime/RuntimeVariant.h"

#include "app/AboutDlg.h"
#include "runtime/DlgCustomAbout.h"
#include "app/DockWndPos.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FileDialog.h"
#include "res/ResourceIds.h"

#include <algorithm>

namespace {

constexpr UINT IDS_PROJECT_FILTER = 584; // "数据库项目(*.ddp)|*.ddp||"
constexpr UINT IDS_PROJECT_EXT = 394;    // "ddp"

} // namespace

const CProgramVariant& CProgramVariant::Runtime()
{
    static const CRuntimeVariant variant;
    return variant;
}

ProgramStart CRuntimeVariant::Start() const { return ProgramStart{"iOrvane", "Vantu信息系统", SW_SHOWNORMAL}; }

void CRuntimeVariant::RegisterMainMenu() const { ::RegisterMainMenu(FALSE); }

void CRuntimeVariant::ShowMainFrame(CZarnApp& app) const
{
    app.ShowMainFrameAtSavedPlacement();
    // The browse bar shows unless the person hid it last time.
    app.MainFrame()->ShowBrowseBar(app.MainFrame()->LoadToolBarChoice(), FALSE);
}

// The runtime lives in browse mode; a path on the command line opens there,
// else the last project or set opens again when the options ask for it.
BOOL CRuntimeVariant::ProcessShellCommand(CZarnApp& app, const CString& argument) const
{
    CMainFrame* frame = app.MainFrame();
    if (!frame->StartBrowseMode(app.m_bLoadLast && argument.IsEmpty()))
        return FALSE;
    // The navigator of the open project at the left.
    frame->ShowProjectWindow(TRUE, TRUE);
    if (!argument.IsEmpty())
        app.OpenBrowseDocumentFile(argument);
    return TRUE;
}

// The runtime accepts 新建 and ignores it.
void CRuntimeVariant::OnFileNew(CZarnApp&) const {}

// A name typed without extension opens the project of that name.
void CRuntimeVariant::OnFileOpen(CZarnApp& app) const
{
    CFileDialog dialog(TRUE, LoadStringById(IDS_PROJECT_EXT), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       LoadStringById(IDS_PROJECT_FILTER));
    if (!app.m_strTablesPath.IsEmpty())
        dialog.m_strInitialDir = app.m_strTablesPath;
    if (dialog.DoModal() == IDOK)
        app.OpenBrowseDocumentFile(dialog.GetPathName());
}

void CRuntimeVariant::OnUpdateFileOpen(CCmdUI* pCmdUI) const { pCmdUI->Enable(TRUE); }

CDocument* CRuntimeVariant::OpenDocumentFile(CZarnApp& app, const char* path) const
{
    return app.OpenBrowseDocumentFile(path);
}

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
