#include "app/BrowseShell.h"

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "doc/ViewRequest.h"

void CBrowseShell::GetQueryTexts(CStringArray& texts)
{
    CMainFrame* frame = m_app.MainFrame();
    if (!frame)
        return;
    CComboBoxEx* box = frame->GetQueryCombo();
    for (int i = 0; i < box->GetCount(); ++i)
        texts.Add(box->GetItemText(i));
}

void CBrowseShell::SetQueryTexts(const CStringArray& texts)
{
    CMainFrame* frame = m_app.MainFrame();
    if (!frame)
        return;
    CComboBoxEx* box = frame->GetQueryCombo();
    box->ResetContent();
    box->SetEditText("");
    for (int i = 0; i < texts.GetSize(); ++i)
        box->AddString(texts[i]);
}

void CBrowseShell::ClearQueryText()
{
    if (CMainFrame* frame = m_app.MainFrame())
        frame->SetQueryComboText("");
}

void CBrowseShell::SetStatusText(int pane, const CString& text)
{
    CMainFrame* frame = m_app.MainFrame();
    if (frame && frame->StatusBar().GetSafeHwnd())
        frame->StatusBar().SetPaneText(pane, text);
}

void CBrowseShell::AddRecentDatabase(const CString& path) { m_app.AddRecentDatabase(path); }

void CBrowseShell::AddRecentDatabaseSet(const CString& path) { m_app.AddRecentDatabaseSet(path); }

CString CBrowseShell::TakeRecentDatabase(int index) { return m_app.TakeRecentDatabase(index); }

CString CBrowseShell::TakeRecentDatabaseSet(int index) { return m_app.TakeRecentDatabaseSet(index); }

void CBrowseShell::RemoveRecentDatabase(int index) { m_app.RemoveRecentDatabase(index); }

BOOL CBrowseShell::IsRecentDatabaseListEmpty() { return m_app.m_recentDatabases.GetSize() == 0; }

BOOL CBrowseShell::IsRecentSetListEmpty() { return m_app.m_recentSets.GetSize() == 0; }

CString CBrowseShell::GetOpenFolder() { return m_app.m_strTablesPath; }

void CBrowseShell::SetOpenFolder(const CString& folder) { m_app.m_strTablesPath = folder; }

int CBrowseShell::MaxReservedQueryCount() { return m_app.m_nMaxReservedQueryCount; }

int CBrowseShell::MaxPopupMenuItemsInQuery() { return m_app.m_nMaxPopupMenuItemsInQuery; }

// Requests open only as forms: the record list shows typed queries alone and
// trend charts have no view yet.
BOOL CBrowseShell::HostViewForKind(int kind)
{
    CMainFrame* frame = m_app.MainFrame();
    return frame && frame->IsBrowseMode() && kind == CViewRequest::KIND_BROWSE
           && frame->SetBrowseViewKind(kind) != nullptr;
}
