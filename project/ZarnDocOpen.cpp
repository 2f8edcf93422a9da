// Opening projects and project sets in the runtime: from the open dialogs,
// the recent lists, a dropped file and the command line; closing the
// database; the project's own help page.
#include "project/ZarnDoc.h"

#include "db/ProjectDatabaseAccess.h"
#include "project/BrowseFormView.h"
#include "project/IBrowseShell.h"
#include "project/IProjectDialogs.h"
#include "project/ProjectSetFile.h"
#include "project/ProjectWindowHost.h"
#include "project/ViewRequest.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Help.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"

#include <algorithm>

namespace {

// A filter text parts its label from its pattern with a bar and ends with two; the extension texts
// also go to CheckOrAddExtension.
constexpr UINT IDS_PROJECT_FILTER = 584;  // "数据库项目(*.ddp)|*.ddp||"
constexpr UINT IDS_PROJECT_EXT = 394;     // "ddp"
constexpr UINT IDS_SET_FILTER = 590;      // "数据库项目集(*.ddg)|*.ddg||"
constexpr UINT IDS_SET_EXT = 591;         // "ddg"
constexpr UINT IDS_NOT_PROJECT_FILE = 690;
constexpr UINT IDS_HELP_PROMPT = 113;
constexpr int kStatusPaneHint = 0;

// Tests by opening for reading, so a file that is there but cannot be read counts as missing.
BOOL FileExists(const CString& path)
{
    CFile file;
    return file.Open(path, CFile::modeRead);
}

// The chosen path up to its last separator; empty when there is none or it is first.
CString FolderOfChoice(const CString& path)
{
    // ReverseFind gives -1 when nothing is found, so the maximum is the later separator of either
    // sort: "D:/data\shop.ddp" yields "D:/data".
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash > 0 ? path.Left(slash) : CString();
}

// Asks for a file to open; empty on cancel. The folder chosen is remembered.
CString AskForFile(UINT filterId, UINT extensionId)
{
    IBrowseShell* shell = CZarnDoc::GetBrowseShell();
    CFileDialog dialog(TRUE, LoadStringById(extensionId), nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       LoadStringById(filterId));
    if (shell)
        dialog.m_strInitialDir = shell->GetOpenFolder();
    if (dialog.DoModal() != IDOK)
        return CString();
    const CString path = dialog.GetPathName();
    if (shell)
        shell->SetOpenFolder(FolderOfChoice(path));
    return path;
}

// The help page's base: the project path up to and including the dot of
// its file name's extension.
CString HelpPageBase(const CString& projectPath)
{
    const int nameStart = std::max(projectPath.ReverseFind('/'), projectPath.ReverseFind('\\')) + 1;
    const int dot = projectPath.ReverseFind('.');
    // A dot before nameStart belongs to a folder: "D:/a.b/shop" has its dot at 4 and its name at
    // 7, so a dot is appended, giving "D:/a.b/shop.".
    return dot >= nameStart ? projectPath.Left(dot + 1) : projectPath + ".";
}

// Only the last extension goes: "shop.v2.ddp" gives "shop.v2", while a name whose only dot comes
// first, such as ".ddp", is kept whole.
CString ProjectFileTitle(const CString& path)
{
    const int nameStart = std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1;
    const CString name = path.Mid(nameStart);
    const int dot = name.ReverseFind('.');
    return dot > 0 ? name.Left(dot) : name;
}

// Clears the modified mark, the undo log and the pending change.
void PrepareForProject(CZarnDoc& doc)
{
    // CheckDatabaseForOpening, reached through OpenProject, branches on m_bModified: a modified
    // document is checked against the project file, an unmodified one by the design it holds.
    doc.MarkModified(FALSE);
    doc.ResetUndoLog();
    doc.ClearPendingChange();
}

} // namespace

// Shows the set in the project window and picks the tab of `current`; with `open` that project is
// opened too. It works on m_strSetPath and m_setProjects, so both must be up to date before the
// call.
void CZarnDoc::GiveTabStripSet(BOOL open, const CString& current)
{
    m_nSelectedSetTab = -1;
    if (IProjectWindowHost* window = GetProjectWindow())
        window->SetDatabaseList(m_strSetPath, m_setProjects, current);
    // An empty set keeps the tab at -1 and must stop here, as the code below indexes the list.
    if (m_setProjects.GetSize() == 0)
        return;
    // The first tab is the fallback: in a set of a, b and c, `current` b selects 1, and a name not
    // in the set selects 0.
    m_nSelectedSetTab = 0;
    for (int i = 0; i < m_setProjects.GetSize(); ++i)
        if (m_setProjects[i] == current) {
            m_nSelectedSetTab = i;
            break;
        }
    // The path passed equals m_strSetPath, so OpenProject neither reads the set file again nor
    // replaces m_setProjects.
    if (open)
        OpenProject(m_strSetPath, m_setProjects[m_nSelectedSetTab], FALSE, FALSE, TRUE, 0, TRUE);
}

void CZarnDoc::OnOpenDatabase()
{
    CString path;
    // Stays TRUE when the plain file dialog is used, since only the project dialogs can ask for
    // exclusive use.
    BOOL shared = TRUE;
    if (IProjectDialogs* dialogs = GetProjectDialogs()) {
        IBrowseShell* shell = GetBrowseShell();
        if (!dialogs->AskOpenDatabase(shell ? shell->GetOpenFolder() : CString(), path, shared))
            return;
        if (shell)
            shell->SetOpenFolder(FolderOfChoice(path));
    } else {
        path = AskForFile(IDS_PROJECT_FILTER, IDS_PROJECT_EXT);
    }
    if (path.IsEmpty() || !CheckOrAddExtension(path, LoadStringById(IDS_PROJECT_EXT)))
        return;
    PrepareForProject(*this);
    // The empty set path makes OpenProject leave any current set and empty its project list. Only
    // a successful opening enters the recent list.
    if (OpenProject(CString(), path, FALSE, !shared, TRUE, 0, TRUE) && GetBrowseShell())
        GetBrowseShell()->AddRecentDatabase(path);
}

void CZarnDoc::OnManageProjectSets()
{
    if (IProjectDialogs* dialogs = GetProjectDialogs())
        dialogs->ManageProjectSets(this);
}

void CZarnDoc::OnRecentDatabase(UINT id)
{
    IBrowseShell* shell = GetBrowseShell();
    if (shell)
        OpenProjectByPath(shell->TakeRecentDatabase(int(id - Cmd::kRecentDatabases)), nullptr, nullptr);
}

// A null user name or password is passed on as an empty string.
void CZarnDoc::OpenProjectByPath(const CString& path, const char* userName, const char* password)
{
    if (path.IsEmpty())
        return;
    // A project already open on its own is left alone, with its undo log. If it is open as part of
    // a set, it goes through OpenProject again, which takes it out of the set.
    if (m_pDatabase && m_strSetPath.IsEmpty() && GetDatabaseProjectPath() == path && IsDatabaseOpen())
        return;
    PrepareForProject(*this);
    const BOOL opened = OpenProject(CString(), path, FALSE, FALSE, TRUE, 0, TRUE,
                                    userName ? CString(userName) : CString(), password ? CString(password) : CString());
    IBrowseShell* shell = GetBrowseShell();
    // The file is gone: its entry leaves the list (it is first after being taken).
    if (!opened && shell && !FileExists(path))
        shell->RemoveRecentDatabase(0);
    if (shell)
        shell->SetStatusText(kStatusPaneHint, LoadStringById(IDS_HELP_PROMPT));
}

void CZarnDoc::OnOpenProjectSet()
{
    CString path = AskForFile(IDS_SET_FILTER, IDS_SET_EXT);
    if (path.IsEmpty())
        return;
    if (CheckOrAddExtension(path, LoadStringById(IDS_SET_EXT)))
        PrepareForProject(*this);
    OpenProjectSetFile(path, TRUE);
}

void CZarnDoc::OpenProjectSet(const CString& path)
{
    if (path.IsEmpty())
        return;
    PrepareForProject(*this);
    // FALSE leaves the recent list alone; OnRecentProjectSet has already taken the path from it.
    OpenProjectSetFile(path, FALSE);
}

void CZarnDoc::OnRecentProjectSet(UINT id)
{
    IBrowseShell* shell = GetBrowseShell();
    if (!shell)
        return;
    const CString path = shell->TakeRecentDatabaseSet(int(id - Cmd::kRecentSets));
    if (!path.IsEmpty())
        OpenProjectSet(path);
}

// Replaces the current database and set with the set in `path`, then opens one of its projects
// through GiveTabStripSet. The set already open is not loaded again.
void CZarnDoc::OpenProjectSetFile(const CString& path, BOOL remember)
{
    if (path == m_strSetPath)
        return;
    // Must come before the reading: it empties m_setProjects and m_strSetPath, and would otherwise
    // wipe the list just read. After a failed read the set path is therefore empty, and the same
    // file can be tried again.
    OnCloseDatabase();
    CString current;
    // A damaged set file opens nothing.
    if (!ReadProjectSetFileShowingDamage(path, m_setProjects, &current))
        return;
    // Set before GiveTabStripSet, which hands it to the project window and to OpenProject.
    m_strSetPath = path;
    GiveTabStripSet(TRUE, current);
    // The set is remembered once its file has been read, even if its project then fails to open.
    if (remember && GetBrowseShell())
        GetBrowseShell()->AddRecentDatabaseSet(path);
}

void CZarnDoc::OpenDroppedFile(const CString& path)
{
    CString copy = path;
    if (CheckOrAddExtension(copy, LoadStringById(IDS_PROJECT_EXT))) {
        PrepareForProject(*this);
        if (OpenProject(CString(), copy, FALSE, FALSE, TRUE, 0, TRUE) && GetBrowseShell())
            GetBrowseShell()->AddRecentDatabase(copy);
        return;
    }
    // The second check starts again from the dropped name, whatever the first did to the copy.
    copy = path;
    if (CheckOrAddExtension(copy, LoadStringById(IDS_SET_EXT))) {
        PrepareForProject(*this);
        OpenProjectSetFile(copy, TRUE);
        return;
    }
    AfxMessageBox(IDS_NOT_PROJECT_FILE);
}

// Closes the database and also leaves the set. CloseDatabase alone keeps the set, which lets
// OpenProject move between projects of one set.
void CZarnDoc::OnCloseDatabase()
{
    if (IsDatabaseOpen()) {
        // Runs before CloseDatabase, which clears the project path and the current request.
        SerializeEnvFile(TRUE);
        if (IBrowseShell* shell = GetBrowseShell()) {
            shell->SetQueryTexts(CStringArray());
            // A record list or trend chart of the database goes with it: the
            // form view, emptied below, takes its place.
            shell->HostViewForKind(CViewRequest::KIND_BROWSE);
        }
        CloseDatabase();
    }
    m_setProjects.RemoveAll();
    m_strSetPath.Empty();
    // With the list now empty, this clears the tab strip and sets the selected tab to -1.
    GiveTabStripSet(FALSE, CString());
}

// Returns 1 only when the database object exists but is already closed. Nothing is cleared in that
// case, so AbandonOpening clears the design, login and path itself.
int CZarnDoc::CloseDatabase()
{
    if (!m_pDatabase)
        return 0;
    if (m_pDatabase->IsClosed())
        return 1;
    // The form is closed while its database is still open.
    if (IBrowseFormView* view = GetBrowseFormView())
        view->CloseBrowseForm();
    // The object stays in m_pDatabase, closed, and CheckDatabaseForOpening can use it again for
    // the next project.
    m_pDatabase->Close();
    ResetCurrentItem();
    m_strProjectPath.Empty();
    SetProjectPath(CString());
    ClearUserLogin();
    m_currentRequest.Clear();
    ClearDesignData();
    return 0;
}

// Looks beside the project file for a page of the same name: for "D:/data/shop.ddp" first
// "D:/data/shop.htm", then "D:/data/shop.html". `path` is set only when one is found.
BOOL CZarnDoc::FindDatabaseHelpFile(CString& path) const
{
    if (m_strProjectPath.IsEmpty())
        return FALSE;
    const CString base = HelpPageBase(m_strProjectPath);
    for (const char* ext : {"htm", "html"})
        if (FileExists(base + ext)) {
            path = base + ext;
            return TRUE;
        }
    return FALSE;
}

void CZarnDoc::OnDatabaseHelp()
{
    CString page;
    if (FindDatabaseHelpFile(page))
        OpenHelpPage(page);
}

void CZarnDoc::OnUpdateDatabaseHelp(CCmdUI* cmdUI)
{
    // Without a menu, as for a toolbar button, there is no item text to change.
    if (!cmdUI->m_pMenu)
        return;
    CString page;
    cmdUI->SetText(m_strProjectPath.IsEmpty()
                       ? CString::FromUtf8("当前数据库帮助")
                       : CString::FromUtf8("“") + ProjectFileTitle(m_strProjectPath) + CString::FromUtf8("”帮助"));
    // The disk is searched on each menu update, so a page added while the project is open enables
    // the item.
    cmdUI->Enable(FindDatabaseHelpFile(page));
}

void CZarnDoc::OnUpdateRecentDatabase(CCmdUI* cmdUI)
{
    IBrowseShell* shell = GetBrowseShell();
    cmdUI->Enable(shell && !shell->IsRecentDatabaseListEmpty());
}

void CZarnDoc::OnUpdateRecentProjectSet(CCmdUI* cmdUI)
{
    IBrowseShell* shell = GetBrowseShell();
    cmdUI->Enable(shell && !shell->IsRecentSetListEmpty());
}

void CZarnDoc::OnUpdateCloseDatabase(CCmdUI* cmdUI)
{
    // A set can be open without a database, for instance when its project failed to open;
    // OnCloseDatabase clears the set in that case too.
    cmdUI->Enable(!m_strSetPath.IsEmpty() || IsDatabaseOpen());
}

// Sending mail is not offered: the item goes with a separator it would leave doubled.
void CZarnDoc::OnUpdateSendMail(CCmdUI* cmdUI)
{
    if (cmdUI->m_pMenu)
        DeleteMenuItemKeepingSeparators(*cmdUI->m_pMenu, int(cmdUI->m_nIndex));
}
