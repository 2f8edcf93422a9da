// The application's recent lists of projects and project sets with their
// submenus in the File menu, and opening a path given on the command line
// or chosen with 打开 in the browse document.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "calc/RecentTexts.h"
#include "project/ProjectSetFile.h"
#include "project/ZarnDoc.h"
#include "platform/core/StringTable.h"
#include "platform/ui/Menu.h"
#include "res/ResourceIds.h"

#include <cstring>
#include <string>

namespace {

constexpr UINT IDS_PROJECT_EXT = 394; // "ddp"
constexpr UINT IDS_SET_EXT = 591;     // "ddg"

struct RecentMenu {
    UINT firstId;
    const char* placeholder; // UTF-8
    CStringArray CZarnApp::*list;
};
constexpr RecentMenu kDatabaseMenu{Cmd::kRecentDatabases, "最近数据库", &CZarnApp::m_recentDatabases};
constexpr RecentMenu kSetMenu{Cmd::kRecentSets, "最近数据库集", &CZarnApp::m_recentSets};

// Entry i moved to the front; the caller rebuilds the menu when it moved.
CString TakeRecent(CStringArray& list, int index, BOOL* moved)
{
    *moved = FALSE;
    if (list.GetSize() == 0 || index < 0 || index >= list.GetSize())
        return CString();
    const CString path = list[index];
    if (index > 0) {
        list.RemoveAt(index);
        list.InsertAt(0, path);
        *moved = TRUE;
    }
    return path;
}

// The menu text of a path: without its extension when it has one after its first character.
CString RecentMenuText(const CString& path)
{
    const int dot = path.ReverseFind('.');
    return dot > 0 ? path.Left(dot) : path;
}

// Puts the application's list in its sub-menu of `file` in place of the
// `previous` entries (-1: as many as the list has); FALSE without that sub-menu.
BOOL FillRecentMenu(CMenu& file, const RecentMenu& kind, int previous)
{
    const CZarnApp* app = CZarnApp::Get();
    if (!app)
        return FALSE;
    const CStringArray& list = app->*kind.list;
    if (previous < 0)
        previous = int(list.GetSize());
    CMenu* sub = nullptr;
    for (int i = 0; i < file.GetMenuItemCount() && !sub; ++i) {
        CMenu* candidate = file.GetSubMenu(i);
        if (candidate && candidate->GetMenuItemCount() > 0 && candidate->GetMenuItemID(0) == kind.firstId)
            sub = candidate;
    }
    if (!sub)
        return FALSE;
    if (previous == 0)
        sub->DeleteMenu(0, MF_BYPOSITION);
    for (int i = 0; i < previous && sub->GetMenuItemCount() > 0 && sub->GetMenuItemID(0) == kind.firstId + UINT(i);
         ++i)
        sub->DeleteMenu(0, MF_BYPOSITION);
    if (list.GetSize() == 0)
        sub->InsertMenu(0, MF_BYPOSITION | MF_STRING, kind.firstId, CString::FromUtf8(kind.placeholder));
    for (int i = 0; i < list.GetSize(); ++i)
        sub->InsertMenu(UINT(i), MF_BYPOSITION | MF_STRING, kind.firstId + UINT(i), RecentMenuText(list[i]));
    return TRUE;
}

void RebuildRecentMenu(CMainFrame* frame, const RecentMenu& kind, int previous)
{
    CMenu* bar = frame ? frame->GetMenu() : nullptr;
    CMenu* file = bar ? bar->GetSubMenu(0) : nullptr;
    if (!file)
        return;
    // Nobody has reached the File menu yet: it is made, list and all, when somebody does.
    if (!file->IsBuilt()) {
        file->WhenBuilt([&kind](CMenu& built) { FillRecentMenu(built, kind, -1); });
        return;
    }
    if (FillRecentMenu(*file, kind, previous))
        frame->RebuildMenuBar();
}

// The text between `open` and `close` after position 0, cut out of the path with its tags.
BOOL CutTagged(CString& path, const char* open, const char* close, CString& value)
{
    const int start = path.Find(open);
    if (start <= 0)
        return FALSE;
    const int end = path.Find(close, start);
    if (end <= 0)
        return FALSE;
    const int openLength = int(CString(open).GetLength());
    value = path.Mid(start + openLength, end - start - openLength);
    path = path.Left(start) + path.Mid(end + int(CString(close).GetLength()));
    return TRUE;
}

} // namespace

void CZarnApp::AddRecentDatabase(const CString& path)
{
    const int previous = int(m_recentDatabases.GetSize());
    AddRecentText(m_recentDatabases, path, m_nNumMRU);
    RebuildRecentDatabaseMenu(previous);
}

void CZarnApp::AddRecentDatabaseSet(const CString& path)
{
    const int previous = int(m_recentSets.GetSize());
    AddRecentText(m_recentSets, path, m_nNumMRU);
    RebuildRecentSetMenu(previous);
}

CString CZarnApp::TakeRecentDatabase(int index)
{
    BOOL moved = FALSE;
    const CString path = TakeRecent(m_recentDatabases, index, &moved);
    if (moved)
        RebuildRecentDatabaseMenu(-1);
    return path;
}

CString CZarnApp::TakeRecentDatabaseSet(int index)
{
    BOOL moved = FALSE;
    const CString path = TakeRecent(m_recentSets, index, &moved);
    if (moved)
        RebuildRecentSetMenu(-1);
    return path;
}

void CZarnApp::RemoveRecentDatabase(int index)
{
    const int previous = int(m_recentDatabases.GetSize());
    if (index < 0 || index >= previous)
        return;
    m_recentDatabases.RemoveAt(index);
    RebuildRecentDatabaseMenu(previous);
}

void CZarnApp::RebuildRecentDatabaseMenu(int previous)
{
    RebuildRecentMenu(MainFrame(), kDatabaseMenu, previous);
}

void CZarnApp::RebuildRecentSetMenu(int previous) { RebuildRecentMenu(MainFrame(), kSetMenu, previous); }

void CZarnApp::SplitLoginParts(CString& path, CString& userName, CString& password)
{
    userName.Empty();
    password.Empty();
    // A password part counts only behind a user part.
    if (CutTagged(path, "<U>", "</U>", userName))
        CutTagged(path, "<P>", "</P>", password);
}

void CZarnApp::HideArgumentPassword(char* argument)
{
    CString path = CString::FromUtf8(argument);
    CString userName, password;
    if (!CutTagged(path, "<U>", "</U>", userName) || !CutTagged(path, "<P>", "</P>", password))
        return;
    const std::string shown = (path + "<U>" + userName + "</U>").ToUtf8();
    const size_t length = std::strlen(argument);
    // What does not fit the argument's room shows nothing at all.
    const size_t kept = shown.size() <= length ? shown.size() : 0;
    std::memcpy(argument, shown.data(), kept);
    std::memset(argument + kept, 0, length - kept);
}

CDocument* CZarnApp::OpenBrowseDocumentFile(const char* path)
{
    CMainFrame* frame = MainFrame();
    if (!frame || !frame->IsBrowseMode())
        return nullptr;
    auto* view = dynamic_cast<CZarnView*>(frame->GetActiveView());
    CZarnDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return nullptr;
    CString target(path);
    CString userName, password;
    SplitLoginParts(target, userName, password);
    if (CheckOrAddExtension(target, LoadStringById(IDS_PROJECT_EXT))) {
        doc->OpenProjectByPath(target, userName.IsEmpty() ? nullptr : userName.GetString(),
                               password.IsEmpty() ? nullptr : password.GetString());
        // A project opened from the command line or the shell is as recent as one chosen in 打开.
        if (doc->IsDatabaseOpen() && doc->GetDatabaseProjectPath() == target)
            AddRecentDatabase(target);
    } else if (CheckOrAddExtension(target, LoadStringById(IDS_SET_EXT))) {
        doc->OpenProjectSet(target);
    }
    // The password lives no longer than the opening.
    password.Empty();
    return doc;
}
