#include "designer/DesignerVariant.h"

#include "app/AboutDlg.h"
#include "app/DockWndPos.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "res/ResourceIds.h"

namespace {
constexpr UINT IDS_PROJECT_FILTER = 584; // "数据库项目(*.ddp)|*.ddp||"
constexpr UINT IDS_PROJECT_EXT = 394;    // "ddp"
} // namespace

const CProgramVariant& CProgramVariant::Designer()
{
    static const CDesignerVariant variant;
    return variant;
}

ProgramStart CDesignerVariant::Start() const { return ProgramStart{"dOrvane", "Vantu设计系统", SW_SHOWMAXIMIZED}; }

void CDesignerVariant::RegisterMainMenu() const { ::RegisterMainMenu(TRUE); }

// Maximised, whatever the runtime saved.
void CDesignerVariant::ShowMainFrame(CZarnApp& app) const
{
    app.m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
    // The designer works in design mode with its project window at the left.
    if (CMainFrame* frame = app.MainFrame())
        frame->ShowProjectWindow(TRUE, FALSE);
}

// No argument makes a new project; a path opens as given. A file that cannot
// be read has had its message: the designer stays, as after 打开.
BOOL CDesignerVariant::ProcessShellCommand(CZarnApp& app, const CString& argument) const
{
    if (argument.IsEmpty())
        OnFileNew(app);
    else
        OpenDocumentFile(app, argument);
    return TRUE;
}

// Only the first new project's frame is forced maximised.
void CDesignerVariant::OnFileNew(CZarnApp& app) const
{
    app.m_bNewTable = 0;
    if (CDocTemplate* docTemplate = app.GetFirstDocTemplate())
        docTemplate->OpenDocumentFile(nullptr);
    app.m_bMaximizeChildFrames = 0;
}

void CDesignerVariant::OnFileOpen(CZarnApp& app) const
{
    const CString filter = LoadStringById(IDS_PROJECT_FILTER);
    const CString ext = LoadStringById(IDS_PROJECT_EXT);
    CFileDialog dlg(TRUE, ext, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, app.m_pMainWnd);
    if (dlg.DoModal() == IDOK)
        OpenDocumentFile(app, dlg.GetPathName());
}

void CDesignerVariant::OnUpdateFileOpen(CCmdUI* pCmdUI) const { pCmdUI->Enable(TRUE); }

// Any file the document reads, with the path as given: no credentials are cut out.
CDocument* CDesignerVariant::OpenDocumentFile(CZarnApp& app, const char* path) const
{
    CDocTemplate* docTemplate = app.GetFirstDocTemplate();
    return docTemplate && path ? docTemplate->OpenDocumentFile(path) : nullptr;
}

void CDesignerVariant::OnAppAbout(const CZarnApp&) const
{
    CAboutDlg dlg;
    dlg.DoModal();
}

BOOL CDesignerVariant::CreateFrameParts(CMainFrame& frame) const { return frame.CreateDesignBars(); }

// Nothing kept: the runtime's width stays as the runtime left it.
int CDesignerVariant::DockWndStartPos() const { return kInitialDockWndPos; }

UINT CDesignerVariant::BrowseMenuId() const { return ResId::kBrowseMenu; }
