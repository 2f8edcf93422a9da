#include "designer/DesignerVariant.h"

#include "app/AboutDlg.h"
#include "app/DockWndPos.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "platform/core/File.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/FileDialog.h"
#include "res/ResourceIds.h"

#include <sys/stat.h>

namespace {
constexpr UINT IDS_PROJECT_FILTER = 584; // "数据库项目(*.ddp)|*.ddp||"
constexpr UINT IDS_PROJECT_EXT = 394;    // "ddp"

// Two names of one file: the same file on the same device.
bool SameFile(const CString& a, const CString& b)
{
    struct stat first, second;
    return ::stat(CFile::ToSystemPath(a).c_str(), &first) == 0 && ::stat(CFile::ToSystemPath(b).c_str(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

CDocument* FindOpenDocument(CDocTemplate& docTemplate, const CString& path)
{
    for (POSITION pos = docTemplate.GetFirstDocPosition(); pos;) {
        CDocument* doc = docTemplate.GetNextDoc(pos);
        if (doc && !doc->GetPathName().IsEmpty() && SameFile(doc->GetPathName(), path))
            return doc;
    }
    return nullptr;
}

void ShowDocument(CDocument& doc)
{
    POSITION pos = doc.GetFirstViewPosition();
    CView* view = pos ? doc.GetNextView(pos) : nullptr;
    if (CFrameWnd* frame = view ? view->GetParentFrame() : nullptr)
        frame->ActivateFrame();
}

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
// A document open already is read anew only once its changes were saved or
// let go: a second copy would hide the first, and its changes with it.
CDocument* CDesignerVariant::OpenDocumentFile(CZarnApp& app, const char* path) const
{
    CDocTemplate* docTemplate = app.GetFirstDocTemplate();
    if (!docTemplate || !path)
        return nullptr;
    if (CDocument* open = FindOpenDocument(*docTemplate, path)) {
        if (!open->SaveModified()) {
            ShowDocument(*open);
            return open;
        }
        open->OnCloseDocument();
    }
    return docTemplate->OpenDocumentFile(path);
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
