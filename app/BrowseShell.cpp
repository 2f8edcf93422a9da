/*
 * Passes requests on to the main frame or the application object and keeps no state besides the
 * application reference. Methods that work on the frame fetch it anew on each call, so a call made
 * while there is no frame does nothing or gives a neutral answer: FALSE, an empty string or -1.
 * Opening a list or a trend also needs the frame to be in browse mode. The recent lists, the
 * folder and the limits need no frame and go straight to the application.
 */
#include "app/BrowseShell.h"

#include "analysis/DlgCreateCrossTab.h"
#include "app/MainFrame.h"
#include "trend/TrendView.h"
#include "recview/RecordsetView.h"
#include "view/ZarnView.h"
#include "app/ZarnApp.h"
#include "project/ViewRequest.h"

// Appends the combo's entries in list order to whatever texts already holds, so a caller who wants
// only these passes an empty array.
void CBrowseShell::GetQueryTexts(CStringArray& texts)
{
    CMainFrame* frame = m_app.MainFrame();
    if (!frame)
        return;
    CComboBoxEx* box = frame->GetQueryCombo();
    for (int i = 0; i < box->GetCount(); ++i)
        texts.Add(box->GetItemText(i));
}

// Replaces the whole list and leaves the edit box blank even when texts has entries: the first one
// is listed, not selected.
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

void CBrowseShell::SetQueryText(const CString& text)
{
    if (CMainFrame* frame = m_app.MainFrame())
        frame->SetQueryComboText(text);
}

void CBrowseShell::SetStatusText(int pane, const CString& text)
{
    CMainFrame* frame = m_app.MainFrame();
    // A frame whose status bar has no window yet drops the text.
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

// Requests open as forms and record lists; trend charts have no view yet.
BOOL CBrowseShell::HostViewForKind(int kind)
{
    // SetBrowseViewKind changes the view, so it comes last: a kind outside the three, or a frame
    // not in browse mode, answers FALSE with the present view left alone. KIND_TREND is accepted
    // like the other two.
    CMainFrame* frame = m_app.MainFrame();
    return frame && frame->IsBrowseMode()
           && (kind == CViewRequest::KIND_BROWSE || kind == CViewRequest::KIND_RECORD_LIST
               || kind == CViewRequest::KIND_TREND)
           && frame->SetBrowseViewKind(kind) != nullptr;
}

BOOL CBrowseShell::OpenRecordList(CViewRequest& request, BOOL addToHistory, const CStringArray* paramNames,
                                  const CStringArray* paramValues)
{
    CMainFrame* frame = m_app.MainFrame();
    return frame && frame->IsBrowseMode() && frame->RunQueryRequest(request, addToHistory, paramNames, paramValues);
}

BOOL CBrowseShell::OpenSavedRecordList(const CString& name, BOOL addToHistory)
{
    CMainFrame* frame = m_app.MainFrame();
    return frame && frame->IsBrowseMode() && frame->OpenSavedRecordList(name, addToHistory);
}

BOOL CBrowseShell::OpenSavedTrend(const CString& name)
{
    CMainFrame* frame = m_app.MainFrame();
    return frame && frame->IsBrowseMode() && frame->OpenSavedTrend(name);
}

BOOL CBrowseShell::OpenTrendRequest(CViewRequest& request)
{
    CMainFrame* frame = m_app.MainFrame();
    return frame && frame->IsBrowseMode() && frame->OpenTrendRequest(request);
}

CString CBrowseShell::GetShownTrendName()
{
    // The kind is checked before the trend view is asked, so a trend view that exists behind
    // another kind of view gives an empty name.
    CMainFrame* frame = m_app.MainFrame();
    CTrendView* trend = frame && frame->IsBrowseMode() && frame->GetViewKind() == CViewRequest::KIND_TREND
        ? frame->GetTrendView()
        : nullptr;
    return trend ? trend->GetName() : CString();
}

// Unlike GetShownTrendName, tests neither browse mode nor the view kind: an existing trend view is
// reset even while another view is shown. The view object itself stays.
void CBrowseShell::ResetShownTrend()
{
    CMainFrame* frame = m_app.MainFrame();
    CTrendView* trend = frame ? frame->GetTrendView() : nullptr;
    if (!trend)
        return;
    trend->ResetDefinition();
    trend->UpdateScrollBar();
    // A view without a window has nothing to repaint, but its definition has been reset all the
    // same.
    if (trend->GetSafeHwnd())
        trend->Invalidate();
}

// Three answers: -1 when not browsing, 1 when the hosted view shows a query result, 0 when it does
// not. A caller that tests it as a plain truth value would take -1 for yes.
int CBrowseShell::IsHostedViewShowingQuery()
{
    CMainFrame* frame = m_app.MainFrame();
    if (!frame || !frame->IsBrowseMode())
        return -1;
    if (frame->GetViewKind() == CViewRequest::KIND_RECORD_LIST)
        return frame->GetRecordList() && frame->GetRecordList()->GetRecordset() ? 1 : 0;
    if (frame->GetViewKind() == CViewRequest::KIND_TREND)
        return frame->GetTrendView() && !frame->GetTrendView()->HasNoChart() ? 1 : 0;
    // Any other kind counts as a form; a hosted view that is not a CZarnView gives 0.
    auto* view = dynamic_cast<CZarnView*>(frame->GetHostedView());
    return view && view->IsShowingQuery() ? 1 : 0;
}

// On cancel, statement keeps the value the caller passed in.
BOOL CBrowseShell::AskCrossStatistics(CZarnDoc* doc, CString& statement)
{
    CDlgCreateCrossTab dialog(doc, m_app.MainFrame());
    if (dialog.DoModal() != IDOK)
        return FALSE;
    statement = dialog.m_strQuery;
    return TRUE;
}
