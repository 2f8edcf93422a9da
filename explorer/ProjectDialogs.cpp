#include "explorer/ProjectDialogs.h"

#include "project/IBrowseShell.h"
#include "project/ZarnDoc.h"
#include "explorer/DlgDefineDdg.h"
#include "explorer/DlgDelTrend.h"
#include "explorer/DlgOpenDb.h"
#include "explorer/ZarnDockWnd.h"
#include "platform/core/StringTable.h"
#include "platform/ui/WinApp.h"

namespace {

constexpr UINT IDS_PROJECT_FILTER = 584;
constexpr UINT IDS_PROJECT_EXT = 394;

} // namespace

BOOL CProjectDialogs::AskOpenDatabase(const CString& folder, CString& path, BOOL& shared)
{
    CDlgOpenDb box(TRUE, LoadStringById(IDS_PROJECT_EXT), nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                   LoadStringById(IDS_PROJECT_FILTER), AfxGetMainWnd());
    box.m_strInitialDir = folder;
    if (box.DoModal() != IDOK)
        return FALSE;
    path = box.GetPathName();
    shared = box.m_bShared != 0;
    return TRUE;
}

void CProjectDialogs::ManageProjectSets(CZarnDoc*)
{
    IBrowseShell* shell = CZarnDoc::GetBrowseShell();
    CDlgDefineDdg dialog(shell ? shell->GetOpenFolder() : CString(), AfxGetMainWnd());
    dialog.DoModal();
}

void CProjectDialogs::DeleteSavedObjects(CZarnDoc* doc, int kind, CStringArray& deleted)
{
    CDlgDelTrend dialog(doc, kind, AfxGetMainWnd());
    if (auto* window = dynamic_cast<CZarnDockWnd*>(CZarnDoc::GetProjectWindow()))
        dialog.SetNavigator(&window->GetNavTree());
    dialog.DoModal();
    deleted.Copy(dialog.GetDeletedNames());
}
