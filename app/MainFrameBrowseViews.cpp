// The views browse mode hosts and the query box: switching between the
// browse form and the record list, and running what is typed or picked in
// the query box as a query or a find.
#include "app/MainFrame.h"

#include "recview/RecordsetView.h"
#include "trend/TrendView.h"
#include "app/ZarnPreviewView.h"
#include "analysis/ReadableTables.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "calc/MsgBatch.h"
#include "db/SqlClauses.h"
#include "db/SqlTextScan.h"
#include "project/ViewRequest.h"
#include "project/ZarnDoc.h"
#include "forms/RegularForm.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/dao/DaoConstants.h"
#include "platform/ui/Document.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WaitCursor.h"
#include "res/ResourceIds.h"

namespace {

constexpr int kKindRecordList = 16;
constexpr int kKindForm = 32;
constexpr int kKindTrend = 48;
constexpr UINT kRecordListId = AFX_IDW_PANE_FIRST + 1;
constexpr UINT kTrendViewId = AFX_IDW_PANE_FIRST + 2;
constexpr UINT kPreviewId = 59903;
// What a browse preview hid and shows again at its end.
constexpr int kPreviewHidProjectWindow = 1;
constexpr int kPreviewHidRulers = 2;
constexpr int kPreviewHidBrowseBar = 4;
constexpr UINT kStrPreviewFailed = 61705; // the class library's "command failed"
constexpr UINT IDS_READ_ONLY = 486;        // "只读"
constexpr UINT IDS_QUERY_SYNTAX = 515;     // "输入的查询语句语法错误。…"
constexpr UINT IDS_DATABASE_CLOSED = 481;  // "数据库尚未打开。"
constexpr UINT IDS_NO_QUERY_RIGHT = 470;   // "你没有通过查询/查找窗口进行查询的权限。"
constexpr UINT IDS_NO_FIND_IN_TREND = 493; // "不能在走势图中进行查找操作。"
constexpr UINT IDS_ACTION_QUERY = 524;     // "不可建立诸如UPDATE、INSERT、DELETE…"
constexpr UINT IDS_NO_FROM = 699;          // "选择查询语句中缺少FROM子句。"
constexpr UINT IDS_NOT_FOUND = 565;        // "本记录集中未找到指定的记录。"

// The first word, upper-cased.
CString FirstWord(const CString& text)
{
    const int blank = text.Find(' ');
    CString word = blank < 0 ? text : text.Left(blank);
    word.MakeUpper();
    return word;
}

bool IsSelectWord(const CString& word) { return word == "SELECT" || word == "TRANSFORM"; }

// The SQL a query text runs: without a trailing "//r", which asks for read-only.
void FillQueryRequest(CViewRequest& request, const CString& text)
{
    request.m_nKind = kKindRecordList;
    request.m_nSourceKind = CViewRequest::SOURCE_TYPED_SQL;
    request.m_strTypedSql = text;
    int options = 0;
    CString sql = StripSlashRSuffix(text, options);
    request.m_strSql = sql;
    if (options & dbReadOnly)
        request.m_nOpenOptions |= CViewRequest::OPEN_READ_ONLY;
}

} // namespace

CView* CMainFrame::GetHostedView() const
{
    switch (m_nViewKind) {
    case kKindForm: return dynamic_cast<CView*>(m_pBrowseView);
    case kKindRecordList: return m_pRecordList;
    case kKindTrend: return m_pTrendView;
    default: return nullptr;
    }
}

void CMainFrame::ForgetRecordList() { m_pRecordList = nullptr; }

BOOL CMainFrame::SettleRecordListRow()
{
    return !IsBrowseMode() || m_nViewKind != kKindRecordList || !m_pRecordList || m_pRecordList->SettlePendingRow();
}

// While its database is still open: the window goes only after the database.
void CMainFrame::SaveRecordListLayout()
{
    if (!IsBrowseMode() || m_nViewKind != kKindRecordList || !m_pRecordList)
        return;
    CMsgBatch batch;
    m_pRecordList->SaveRecordListIfModified();
}

// A hosted view of its own kind, made hidden beside the shown one; null when
// its window cannot be made.
template <class View>
View* CMainFrame::CreateHostedView(CDocument* doc, UINT id, CView* lastView)
{
    if (!m_pBrowsePane)
        return nullptr;
    auto* view = new View;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    context.m_pLastView = lastView;
    context.m_pCurrentFrame = this;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 0, 0),
                      m_pBrowsePane.get(), id, &context)) {
        delete view;
        return nullptr;
    }
    return view;
}

CView* CMainFrame::SetBrowseViewKind(int kind)
{
    CMsgBatch batch;
    if (kind != kKindRecordList && kind != kKindTrend)
        kind = kKindForm;
    if (kind == m_nViewKind) {
        if (kind == kKindRecordList && m_pRecordList)
            m_pRecordList->SaveRecordListIfModified();
        else if (kind == kKindTrend && m_pTrendView)
            m_pTrendView->SaveTrendIfModified();
        // The hosted view, not the active one: the focus may be in the navigator.
        return GetHostedView();
    }
    CView* oldView = GetHostedView();
    // A row typed into the list or the form is committed before it is reset.
    if (oldView && oldView == m_pRecordList && !m_pRecordList->SettlePendingRow())
        return nullptr;
    if (auto* form = dynamic_cast<CZarnView*>(oldView); form && !form->SettlePendingRow())
        return nullptr;
    CDocument* doc = oldView ? oldView->GetDocument() : nullptr;
    CView* newView = nullptr;
    if (kind == kKindRecordList) {
        if (!m_pRecordList)
            m_pRecordList = CreateHostedView<CRecordsetView>(doc, kRecordListId);
        newView = m_pRecordList;
    } else if (kind == kKindTrend) {
        if (!m_pTrendView)
            m_pTrendView = CreateHostedView<CTrendView>(doc, kTrendViewId);
        newView = m_pTrendView;
    } else {
        newView = dynamic_cast<CView*>(m_pBrowseView);
    }
    if (!newView || !oldView)
        return nullptr;
    m_nViewKind = kind;
    if (oldView == m_pRecordList) {
        m_pRecordList->SaveRecordListIfModified();
        m_pRecordList->ResetContents();
    } else if (oldView == m_pTrendView) {
        m_pTrendView->SaveTrendIfModified();
        m_pTrendView->ResetDefinition();
    } else if (auto* form = dynamic_cast<CZarnView*>(oldView)) {
        form->CloseBrowseForm();
    }
    const int newId = newView->GetDlgCtrlID();
    newView->SetDlgCtrlID(int(AFX_IDW_PANE_FIRST));
    oldView->SetDlgCtrlID(newId);
    newView->ShowWindow(SW_SHOW);
    oldView->ShowWindow(SW_HIDE);
    if (doc && newView->GetDocument() != doc)
        doc->AddView(newView);
    SetActiveView(newView);
    // The navigator acts on the document of the view shown: the form view
    // detached it when it went.
    if (m_pDockWnd)
        m_pDockWnd->AttachView(newView);
    if (doc && oldView != m_pBrowseView && oldView->GetDocument() == doc)
        doc->RemoveView(oldView);
    // The flag keeps what the person chose on the form view: passing from the
    // record list to the trend chart, both without rulers, does not clear it.
    if (kind == kKindForm) {
        if (m_bRulersShown)
            m_rulers.Show(TRUE);
    } else if (m_rulers.Vertical() && oldView == m_pBrowseView) {
        m_bRulersShown = m_rulers.IsShown();
        if (m_bRulersShown)
            m_rulers.Show(FALSE);
    }
    RecalcBrowseLayout();
    if (kind == kKindRecordList && m_wndStatusBar.GetSafeHwnd())
        m_wndStatusBar.SetPaneText(2, LoadStringById(IDS_READ_ONLY));
    return newView;
}

void CMainFrame::OpenTrendView(CDlgTrendDef* dlg)
{
    CMsgBatch batch;
    auto* trend = dynamic_cast<CTrendView*>(SetBrowseViewKind(kKindTrend));
    if (trend && trend->LoadFromDefinitionDialog(dlg, 1, 1))
        trend->BuildChart(1);
}

CZarnDoc* CMainFrame::HostedDocument() const
{
    CView* view = GetHostedView();
    return view ? dynamic_cast<CZarnDoc*>(view->GetDocument()) : nullptr;
}

BOOL CMainFrame::MayQuery()
{
    CZarnDoc* doc = HostedDocument();
    if (!doc || !doc->IsDatabaseOpen()) {
        AfxMessageBox(IDS_DATABASE_CLOSED, MB_OK);
        return FALSE;
    }
    if (!doc->GetUserQueryRight()) {
        AfxMessageBox(IDS_NO_QUERY_RIGHT, MB_OK);
        return FALSE;
    }
    return TRUE;
}

BOOL CMainFrame::RunQueryRequest(CViewRequest& request, BOOL addToHistory, const CStringArray* paramNames,
                                 const CStringArray* paramValues)
{
    // Refused before the list takes the form's place, which then stays.
    if (CZarnDoc* doc = HostedDocument(); doc && !MayReadRequest(*doc, request))
        return FALSE;
    auto* list = dynamic_cast<CRecordsetView*>(SetBrowseViewKind(kKindRecordList));
    if (!list)
        return FALSE;
    CWaitCursor wait;
    CBusyAnimGuard busy;
    // A history entry comes back with the layout it was left with.
    const BOOL opened = addToHistory ? list->OpenRequest(request, TRUE, addToHistory, FALSE, paramNames, paramValues)
                                     : list->ReopenHistoryEntry(request);
    list->SetFocus();
    return opened;
}

BOOL CMainFrame::OpenSavedRecordList(const CString& name, BOOL addToHistory)
{
    auto* list = dynamic_cast<CRecordsetView*>(SetBrowseViewKind(kKindRecordList));
    if (!list)
        return FALSE;
    CWaitCursor wait;
    CBusyAnimGuard busy;
    const BOOL opened = list->OpenRecordList(name, addToHistory);
    list->SetFocus();
    return opened;
}

void CMainFrame::OnQueryBoxPicked()
{
    CMsgBatch batch;
    const int picked = m_wndQueryBox.GetCurSel();
    CString text = picked >= 0 ? m_wndQueryBox.GetItemText(picked) : CString();
    if (text.IsEmpty() || !IsBrowseMode())
        return;
    if (text.Find(' ') < 1) {
        AfxMessageBox(IDS_QUERY_SYNTAX, MB_OK);
        return;
    }
    if (!IsSelectWord(FirstWord(text)))
        text = "SELECT " + text;
    if (!MayQuery())
        return;
    if (picked > 0) {
        m_wndQueryBox.DeleteString(picked);
        m_wndQueryBox.InsertString(0, text);
    }
    m_wndQueryBox.SetCurSel(0);
    CViewRequest request;
    FillQueryRequest(request, text);
    RunQueryRequest(request, TRUE);
}

void CMainFrame::FindInHostedView(const CString& text, BOOL wholeText)
{
    CView* view = GetHostedView();
    int found = 1;
    if (m_nViewKind == kKindRecordList) {
        // The list names what it looked for when it found nothing; a form's
    // search of its records tells a failure of its own.
        found = m_pRecordList->FindRecord(text, AFX_DAO_NEXT, TRUE) || !CMsgBatch::IsEmpty();
        m_pRecordList->SetFocus();
    } else if (m_nViewKind == kKindTrend) {
        if (!wholeText)
            AfxMessageBox(IDS_NO_FIND_IN_TREND, MB_OK);
    } else if (auto* form = dynamic_cast<CZarnView*>(view)) {
        found = form->FindText(text) || !CMsgBatch::IsEmpty();
        form->SetFocus();
    }
    // A find that stops without a word would look like one not run.
    if (!found)
        AfxMessageBox(IDS_NOT_FOUND, MB_OK);
}

void CMainFrame::OnQueryBoxEnter()
{
    CMsgBatch batch;
    CString text = m_wndQueryBox.GetEditText();
    if (text.IsEmpty()) {
        if (CView* view = GetHostedView(); view && view->GetSafeHwnd())
            view->SetFocus();
        return;
    }
    if (!IsBrowseMode())
        return;
    // Only the blank character is trimmed: a tab belongs to the text.
    while (!text.IsEmpty() && text[0] == ' ')
        text = text.Mid(1);
    while (!text.IsEmpty() && text[text.GetLength() - 1] == ' ')
        text = text.Left(text.GetLength() - 1);
    if (text.Find(' ') < 1) {
        FindInHostedView(text, FALSE);
        return;
    }
    const CString word = FirstWord(text);
    if (word == "UPDATE" || word == "INSERT" || word == "DELETE") {
        AfxMessageBox(IDS_ACTION_QUERY, MB_OK);
        return;
    }
    if (!IsSelectWord(word)) {
        FindInHostedView(text, TRUE);
        return;
    }
    CString upper = text;
    upper.MakeUpper();
    int at = -1;
    if (FindTopLevelKeyword(upper, "INTO", &at) && at >= 0) {
        AfxMessageBox(IDS_ACTION_QUERY, MB_OK);
        return;
    }
    if (!FindTopLevelKeyword(upper, "FROM", &at) || at < 0) {
        AfxMessageBox(IDS_NO_FROM, MB_OK);
        return;
    }
    CViewRequest request;
    FillQueryRequest(request, text);
    if (CheckOdbcTableSpec(request.m_strSql))
        return;
    if (!MayQuery())
        return;
    request.m_nHistoryFlag = 0;
    const BOOL opened = RunQueryRequest(request, TRUE);
    if (!opened || request.m_nHistoryFlag)
        return;
    for (int i = m_wndQueryBox.GetCount() - 1; i >= 0; --i)
        if (m_wndQueryBox.GetItemText(i) == text)
            m_wndQueryBox.DeleteString(i);
    m_wndQueryBox.InsertString(0, text);
    const CZarnApp* app = CZarnApp::Get();
    const int limit = app ? app->m_nMaxItemNumInSQLCombo : 30;
    if (m_wndQueryBox.GetCount() > limit)
        m_wndQueryBox.DeleteString(m_wndQueryBox.GetCount() - 1);
}

// ---- the browse preview -----------------------------------------------------------------

BOOL CMainFrame::BeginBrowsePreview()
{
    CView* shown = GetActiveView();
    if (!shown || m_pBrowsePreview || !m_pBrowsePane)
        return FALSE;
    CString title;
    GetWindowText(title);
    auto* preview = CreateHostedView<CZarnPreviewView>(shown->GetDocument(), kPreviewId, shown);
    if (!preview)
        return FALSE;
    SetWindowText(title);
    if (!CreatePreviewBar()) {
        preview->DestroyWindow();
        return FALSE;
    }
    // The preview has its own keys and no menu bar.
    const CMenu* menu = GetMenu();
    m_previewState.hMenu = menu ? menu->GetSafeHmenu() : nullptr;
    SetMenu(nullptr);
    m_previewState.hAccelTable = m_hAccelTable;
    m_hAccelTable = LoadAccelerators(ResId::kPreviewKeys);
    m_previewState.dwStates = 0;
    if (m_pDockWnd && m_pDockWnd->GetSafeHwnd() && m_pDockWnd->IsWindowVisible()) {
        ShowControlBar(m_pDockWnd.get(), FALSE, FALSE);
        m_previewState.dwStates |= kPreviewHidProjectWindow;
    }
    if (m_rulers.IsShown()) {
        m_rulers.Show(FALSE);
        m_previewState.dwStates |= kPreviewHidRulers;
    }
    if (m_wndBrowseReBar.GetSafeHwnd() && m_wndBrowseReBar.IsWindowVisible()) {
        ShowBrowseBar(FALSE, FALSE);
        m_previewState.dwStates |= kPreviewHidBrowseBar;
    }
    preview->SetPrintView(shown);
    preview->SetDlgCtrlID(int(AFX_IDW_PANE_FIRST));
    shown->SetDlgCtrlID(int(kPreviewId));
    shown->ShowWindow(SW_HIDE);
    SetActiveView(preview);
    m_pPreviewHidden = shown;
    m_pBrowsePreview = preview;
    m_pPreviewBar->OnUpdateCmdUI(this, TRUE);
    RecalcLayout();
    RecalcBrowseLayout();
    UpdateWindow();
    return TRUE;
}

CPreviewView* CMainFrame::PreviewHostedView(CView* view)
{
    if (!view || m_pBrowsePreview)
        return nullptr;
    if (GetActiveView() != view)
        SetActiveView(view);
    if (!BeginBrowsePreview()) {
        AfxMessageBox(kStrPreviewFailed);
        return nullptr;
    }
    auto* preview = dynamic_cast<CZarnPreviewView*>(m_pBrowsePreview);
    CPreviewView* job = preview ? preview->StartJob() : nullptr;
    if (!job)
        EndBrowsePreview();
    return job;
}

// The preview's bar: print, the pages, their number and zoom, and close,
// all answered by the preview.
BOOL CMainFrame::CreatePreviewBar()
{
    static const struct {
        const char* text;
        UINT id;
    } kButtons[] = {{"打印", AFX_ID_PREVIEW_PRINT}, {"下一页", AFX_ID_PREVIEW_NEXT},   {"上一页", AFX_ID_PREVIEW_PREV},
                    {"两页", AFX_ID_PREVIEW_NUMPAGE}, {"放大", AFX_ID_PREVIEW_ZOOMIN}, {"缩小", AFX_ID_PREVIEW_ZOOMOUT},
                    {"关闭", AFX_ID_PREVIEW_CLOSE}};
    auto bar = std::make_unique<CToolBar>();
    if (!bar->CreateEx(this, TBSTYLE_FLAT | TBSTYLE_LIST, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0),
                       ResId::kPreviewBar))
        return FALSE;
    std::vector<UINT> ids;
    for (const auto& b : kButtons)
        ids.push_back(b.id);
    bar->SetButtons(ids.data(), int(ids.size()));
    for (int i = 0; i < int(std::size(kButtons)); ++i)
        bar->SetButtonText(i, CString::FromUtf8(kButtons[i].text));
    DockControlBar(bar.get());
    m_pPreviewBar = std::move(bar);
    return TRUE;
}

void CMainFrame::EndBrowsePreview()
{
    if (!m_pBrowsePreview || !m_pPreviewHidden)
        return;
    CString title;
    GetWindowText(title);
    m_pPreviewHidden->SetDlgCtrlID(int(AFX_IDW_PANE_FIRST));
    m_pBrowsePreview->SetDlgCtrlID(int(kPreviewId));
    if (m_previewState.hMenu) {
        SetMenu(CMenu::FromHandle(m_previewState.hMenu));
        Invalidate();
    }
    m_previewState.hMenu = nullptr;
    RecalcLayout();
    m_hAccelTable = m_previewState.hAccelTable;
    m_previewState.hAccelTable = nullptr;
    if (m_previewState.dwStates & kPreviewHidProjectWindow)
        ShowControlBar(m_pDockWnd.get(), TRUE, FALSE);
    if (m_previewState.dwStates & kPreviewHidRulers)
        m_rulers.Show(TRUE);
    if (m_previewState.dwStates & kPreviewHidBrowseBar)
        ShowBrowseBar(TRUE, FALSE);
    m_previewState.dwStates = 0;
    if (m_pPreviewBar) {
        m_pPreviewBar->DestroyWindow();
        m_pPreviewBar.reset();
        // A button under the pointer worded the prompt; gone, it cannot put it back.
        SetMessageText(UINT(0));
    }
    m_pPreviewHidden->ShowWindow(SW_SHOW);
    SetActiveView(m_pPreviewHidden);
    m_pBrowsePreview->ShowWindow(SW_HIDE);
    if (CDocument* doc = m_pBrowsePreview->GetDocument())
        doc->RemoveView(m_pBrowsePreview);
    CView* preview = m_pBrowsePreview;
    m_pBrowsePreview = nullptr;
    m_pPreviewHidden = nullptr;
    preview->DestroyWindow();
    SetWindowText(title);
    RecalcBrowseLayout();
}

namespace {

// Whether the project window showed when a document window's preview began;
// kept for the program, as the preview may outlive the window's creation.
BOOL g_bDockShownBeforePreview = FALSE;

} // namespace

void CMainFrame::ForgetProjectWindowBeforePreview() { g_bDockShownBeforePreview = FALSE; }

void CMainFrame::OnSetPreviewMode(BOOL preview)
{
    SwitchPreviewBars(preview);
    if (!preview) {
        if (g_bDockShownBeforePreview)
            ShowProjectWindow(TRUE, FALSE);
        return;
    }
    if (m_pDockWnd && m_pDockWnd->GetSafeHwnd()) {
        g_bDockShownBeforePreview = m_pDockWnd->IsWindowVisible();
        if (g_bDockShownBeforePreview)
            ShowProjectWindow(FALSE, FALSE);
    } else if (g_bDockShownBeforePreview) {
        ShowProjectWindow(FALSE, FALSE);
    }
}

// The class library's switch into a preview and back: the menu taken off
// (no command of the hidden view can be chosen), the preview's keys in place
// of the frame's, the visible tool bars hidden; the status bar stays.
void CMainFrame::SwitchPreviewBars(BOOL preview)
{
    constexpr DWORD kInPreview = 1;
    CPrintPreviewState& state = m_docPreviewState;
    if (bool(preview) == bool(state.dwStates & kInPreview))
        return;
    if (preview) {
        state.dwStates = kInPreview;
        const CMenu* menu = GetMenu();
        state.hMenu = menu ? menu->GetSafeHmenu() : nullptr;
        SetMenu(nullptr);
        state.hAccelTable = m_hAccelTable;
        m_hAccelTable = LoadAccelerators(ResId::kPreviewKeys);
        state.hiddenBars.clear();
        for (CToolBar* bar : {&m_wndMainToolBar, &m_wndTableToolBar})
            if (bar->GetSafeHwnd() && bar->IsWindowVisible()) {
                ShowControlBar(bar, FALSE, FALSE);
                state.hiddenBars.push_back(bar);
            }
        return;
    }
    state.dwStates = 0;
    if (state.hMenu)
        SetMenu(CMenu::FromHandle(state.hMenu));
    m_hAccelTable = state.hAccelTable;
    state.hMenu = nullptr;
    state.hAccelTable = nullptr;
    for (CControlBar* bar : state.hiddenBars)
        ShowControlBar(bar, TRUE, FALSE);
    state.hiddenBars.clear();
}
