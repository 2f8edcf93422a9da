#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "project/ZarnDoc.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnListView.h"
#include "forms/CaretGuard.h"
#include "forms/DataViewForm.h"
#include "forms/StatusPaneText.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/PreviewView.h"
#include "res/ResourceIds.h"
#include "units/PictureCache.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CZarnView, CScrollView)

namespace {

constexpr UINT kServerEscape = 32769;
constexpr UINT kRulerTips = 32939;

// View commands that are not built, greyed: the in-place server's Esc.
const UINT kNotBuiltCommands[] = {
    kServerEscape,
};

CMainFrame* MainFrameOrNull()
{
    CZarnApp* app = CZarnApp::Get();
    return app ? app->MainFrame() : nullptr;
}

// The focus goes where the font boxes have nothing to act on.
bool TakesNoFont(CMainFrame* frame, CWnd* wnd)
{
    const CWnd* project = frame->GetProjectWindow();
    for (CWnd* w = wnd; w; w = w->GetParent())
        if (w == project || dynamic_cast<CZarnListView*>(w))
            return true;
    return false;
}

} // namespace

CZarnView::FormDC::FormDC(CZarnView* view) : m_view(view), m_dc(view->GetDC()), m_outer(view->m_pInnermostFormDC)
{
    m_view->m_pInnermostFormDC = this;
    m_view->OnPrepareDC(m_dc);
    if (CTableForm* form = m_view->GetCurrentForm()) {
        form->SetDC(m_dc);
        // The inner form being edited is in no list: it draws on its form's DC.
        if (CTableForm* inner = form->GetActiveInnerForm())
            inner->SetDC(m_dc);
    }
}

CZarnView::FormDC::~FormDC()
{
    m_view->m_pInnermostFormDC = m_outer;
    m_view->ForgetDC(m_dc, m_outer ? m_outer->m_dc : nullptr);
    m_view->ReleaseDC(m_dc);
}

CZarnView::CZarnView() : m_inputAids(std::make_unique<CZarnViewInputAids>())
{
    MapCommand(Cmd::kEscape, &CZarnView::OnEscape);
    MapCommand(Cmd::kEditUndo, &CZarnView::OnEditUndo);
    MapCommand(Cmd::kEditRedo, &CZarnView::OnEditRedo);
    MapUpdateUI(Cmd::kEditUndo, &CZarnView::OnUpdateEditUndo);
    MapUpdateUI(Cmd::kEditRedo, &CZarnView::OnUpdateEditRedo);
    MapCommand(Cmd::kSerialPrintUnit, &CZarnView::OnSerialPrintUnit);
    MapUpdateUI(Cmd::kSerialPrintUnit, &CZarnView::OnUpdateSerialPrintUnit);
    for (UINT id : kNotBuiltCommands)
        MapUpdateUI(id, &CZarnView::OnUpdateNotBuilt);
    MapGridCommands();
    MapClipboardCommands();
    MapFormatCommands();
    MapLineCommands();
    MapBackgroundCommands();
    MapNewFormCommands();
    MapEditCommands();
    MapSizeCommands();
    MapUnitCommands();
    MapStatCommands();
    MapCalcCommands();
    MapRecordCommands();
    MapExcelCommands();
    MapStatTrendCommands();
    MapRecordAreaCommands();
    MapCombinedFormCommands();
    MapDeleteFormCommand();
    MapPrintCommands();
    MapCellPictureCommands();
    MapCommand(Cmd::kSave, &CZarnView::OnSaveQuery);
    MapUpdateUI(Cmd::kSave, &CZarnView::OnUpdateSaveQuery);
    MapCommand(kRulerTips, &CZarnView::OnToggleRulerTips);
    MapUpdateUI(kRulerTips, &CZarnView::OnUpdateRulerTips);
    MapCommand(kChoicePickedCommand, &CZarnView::OnChoicePicked);
}

CZarnView::~CZarnView()
{
    // A preview of this view's pages ends with it.
    if (m_pPreview)
        m_pPreview->OnPreviewClose();
}

CZarnDoc* CZarnView::GetDocument() const { return dynamic_cast<CZarnDoc*>(m_pDocument); }

CFormList* CZarnView::GetFormList() const
{
    CZarnDoc* doc = GetDocument();
    return doc ? &doc->GetFormList() : nullptr;
}

CTableForm* CZarnView::GetCurrentForm() const
{
    CZarnDoc* doc = GetDocument();
    return doc ? doc->m_pActiveForm : nullptr;
}

bool CZarnView::ShowsDesignItem() const
{
    const CZarnDoc* doc = GetDocument();
    return doc && doc->GetItemKindFlags() != CZarnDoc::KIND_NONE;
}

void CZarnView::ForgetDC(CDC* dc, CDC* instead)
{
    CFormList* list = GetFormList();
    if (!list)
        return;
    for (POSITION p = list->GetHeadPosition(); p;) {
        CTableForm* form = list->GetNext(p);
        if (form->GetDC() == dc)
            form->SetDC(instead);
        if (CTableForm* inner = form->GetActiveInnerForm(); inner && inner->GetDC() == dc)
            inner->SetDC(instead);
    }
}

CRgn* CZarnView::PaintClipRgn() const { return m_bPaintAll ? nullptr : &m_rgnUpdate; }

// ---- creation and destruction ------------------------------------------------------

CFormDocument* CZarnView::GetFormDocument() { return GetDocument(); }

IUnitHostDocument* CZarnView::GetUnitDocument() const { return GetDocument(); }

void CZarnView::SetStatusPaneText(const char* text) { ::SetStatusPaneText(text); }

BOOL CZarnView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CScrollView::PreCreateWindow(cs);
}

int CZarnView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (const int cx = GetSystemMetrics(SM_CXSCREEN)) {
        m_cxScreen = cx;
        m_cyScreen = GetSystemMetrics(SM_CYSCREEN);
    }
    const CSize client(lpCreateStruct->cx, lpCreateStruct->cy);
    SetScrollSizes(MM_TEXT, client, client);
    CreateScrollBars();
    m_rgnUpdate.CreateRectRgn(0, 0, 10, 10);
    if (CMainFrame* frame = MainFrameOrNull())
        frame->ResetStatusBar(0);
    return 0;
}

void CZarnView::CreateScrollBars()
{
    // Hidden until a form places and shows one.
    constexpr DWORD kStyle = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    constexpr DWORD kVertical = kStyle | SBS_VERT | SBS_LEFTALIGN;
    const struct {
        CScrollBar* bar;
        DWORD style;
        UINT id;
    } bars[] = {
        {&m_wndRecordBar, kVertical, kRecordBarId},
        {&m_wndRecordBar2, kVertical, kRecordBarId},
        {&m_wndUnitVBar, kVertical, kUnitVBarId},
        {&m_wndUnitHBar, kStyle | SBS_HORZ | SBS_TOPALIGN, kUnitHBarId},
    };
    CRect client;
    GetClientRect(&client);
    for (const auto& b : bars)
        b.bar->Create(b.style, client, this, b.id);
}

void CZarnView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return;
    // The forms must know their document and view before the first refresh.
    doc->GetFormList().SetDocument(doc);
    doc->GetFormList().SetView(this);
    if (CTableForm* form = GetCurrentForm()) {
        FormDC dc(this);
        doc->GetFormList().PrepareAllForms(dc);
        // A file's form is worked in at once, as an opened design item's is:
        // only a focused form hears the end of a click or a drag.
        doc->GetFormList().ActivateForm(dc, form, 1);
    }
}

void CZarnView::OnDestroy()
{
    if (CZarnApp* app = CZarnApp::Get(); app && app->m_pLastFocusView == this)
        app->m_pLastFocusView = nullptr;
    // The status panes lose the form's texts once no document window is left.
    if (CMainFrame* frame = MainFrameOrNull(); frame && !frame->MDIGetActive())
        frame->ResetStatusBar(0);
    if (CFormList* list = GetFormList(); list && list->GetView() == this)
        list->DetachView();
    // A window closed while active gets no deactivation first.
    if (CMainFrame* frame = MainFrameOrNull())
        if (CZarnDockWnd* dock = frame->GetProjectWindow(); dock && dock->GetCurrentView() == this)
            dock->DetachView();
    CScrollView::OnDestroy();
}

// ---- drawing -----------------------------------------------------------------------------

void CZarnView::OnUpdate(CView*, LPARAM, CObject*)
{
    // Forms redraw what they change themselves.
}

void CZarnView::OnPaint()
{
    CRect update;
    GetUpdateRect(&update, FALSE);
    m_rcUpdate = update;
    const int kind = GetUpdateRgn(&m_rgnUpdate, FALSE);
    m_bPaintAll = kind == NULLREGION || kind == RGN_ERROR;
    {
        CPaintDC dc(this);
        OnPrepareDC(&dc);
        OnDraw(&dc);
        // A repaint inside an event's modal loop (a dialog over the view)
        // hands the forms back the DC of that event, which still draws.
        ForgetDC(&dc, m_pInnermostFormDC ? static_cast<CDC*>(*m_pInnermostFormDC) : nullptr);
    }
    m_bPaintAll = 1;
}

void CZarnView::OnDraw(CDC* pDC)
{
    CFormList* list = GetFormList();
    if (!list || !GetCurrentForm())
        return;
    CCaretGuard caret(this);
    list->DrawAll(pDC, &m_rcUpdate);
}

// The document's window background picture, tiled from the page's origin so
// that any part repainted matches its neighbours; without one (or when the
// file cannot be read) the window colour.
void CZarnView::PaintWindowBackground(CDC* dc, const RECT& rect)
{
    const CZarnDoc* doc = GetDocument();
    if (doc && !doc->GetWindowBackground().IsEmpty()) {
        const int saved = dc->SaveDC();
        dc->IntersectClipRect(&rect);
        const int drawn = ThePictureCache().DrawPicture(dc, doc->GetWindowBackground(), rect, CPictureCache::kTile, TRUE);
        dc->RestoreDC(saved);
        if (drawn)
            return;
    }
    dc->FillSolidRect(&rect, GetSysColor(COLOR_WINDOW));
}

// ---- command routing ----------------------------------------------------------------------

BOOL CZarnView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (!GetDocument())
        return FALSE;
    // While a pane of the project window has the focus, it and then the
    // window answer: a command it leaves alone never reaches the forms, but
    // still reaches the project's document (the tree's 设置连接... is its).
    CMainFrame* frame = MainFrameOrNull();
    CZarnDockWnd* dock = frame ? frame->GetProjectWindow() : nullptr;
    if (dock && dock->GetSafeHwnd() && CWnd::GetFocus() != this) {
        if (CWnd* pane = dock->GetFocusedPane())
            return pane->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) || dock->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)
                || GetDocument()->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (dock->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CZarnView::OnEscape() { CancelCurrentOperation(); }

void CZarnView::OnUpdateNotBuilt(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// ---- activation, focus, size ----------------------------------------------------------------

void CZarnView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CTableForm* form = GetCurrentForm();
    if (form)
        form->NotifyViewActivation(bActivate);
    FormDC dc(this);
    if (CMainFrame* frame = MainFrameOrNull(); frame && !bActivate)
        frame->HidePopups();
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (CMainFrame* frame = MainFrameOrNull()) {
        if (CZarnDockWnd* dock = frame->GetProjectWindow()) {
            if (bActivate)
                dock->AttachView(this);
            else
                dock->DetachView();
        }
    }
    if (!form || !form->IsFocused())
        return;
    if (bActivate)
        form->Activate(dc, 0);
    else
        form->Deactivate();
}

BOOL CZarnView::IsActiveFormView()
{
    CMainFrame* frame = MainFrameOrNull();
    if (!frame)
        return TRUE;
    CMDIChildWnd* child = frame->MDIGetActive();
    return child && child->GetActiveView() == this;
}

void CZarnView::OnSetFocus(CWnd* pOldWnd)
{
    m_bHasFocus = 1;
    CScrollView::OnSetFocus(pOldWnd);
    if (CMainFrame* frame = MainFrameOrNull())
        frame->EnableFontBoxes(TRUE);
    if (CTableForm* form = GetCurrentForm()) {
        // The caret went with the focus; the active unit gets it back.
        if (form->IsFocused()) {
            FormDC dc(this);
            form->PlaceActiveCaret();
        }
        if (CFormList* forms = GetFormList())
            forms->UpdateInsertMenu();
        return;
    }
    // Without a form the 插入 menu keeps the version it shows.
    CZarnApp* app = CZarnApp::Get();
    if (app && app->MainFrame())
        app->MainFrame()->ResetStatusBar(0);
}

// Only the view whose window the menu bar serves switches it.
void CZarnView::ShowInsertMenuFor(BOOL boundForm)
{
    CZarnApp* app = CZarnApp::Get();
    if (app && IsActiveFormView())
        app->ShowInsertMenu(boundForm ? ResId::kBoundInsertMenu : ResId::kGridInsertMenu);
}

void CZarnView::OnKillFocus(CWnd* pNewWnd)
{
    m_bHasFocus = 0;
    if (CZarnApp* app = CZarnApp::Get())
        app->m_pLastFocusView = this;
    CScrollView::OnKillFocus(pNewWnd);
    // The popups stand over the program's windows: they go when the focus
    // leaves them for another program's.
    CMainFrame* frame = MainFrameOrNull();
    if (frame && !CWnd::GetActiveWindow())
        frame->HidePopups();
    // The font boxes work on form views: the project window and the
    // definition list take no font.
    if (frame && TakesNoFont(frame, pNewWnd))
        frame->EnableFontBoxes(FALSE);
}

void CZarnView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    if (CFormList* list = GetFormList())
        list->UpdateScrollSizes(0);
    // The form shows it again where it belongs when it next draws its records.
    if (m_wndRecordBar.GetSafeHwnd() && m_wndRecordBar.IsWindowVisible())
        m_wndRecordBar.ShowWindow(SW_HIDE);
}

void CZarnView::SetFormExtent(SIZE extent)
{
    CRect client;
    GetClientRect(&client);
    const CSize page = client.IsRectEmpty() ? CSize(sizeDefault) : client.Size();
    // The part now shown stays reachable: a form that grew at its left or
    // top had the view follow it.
    const CPoint at = GetScrollPosition();
    extent.cx = std::max<LONG>({extent.cx, at.x ? at.x + client.Width() : 0, m_minExtent.cx});
    extent.cy = std::max<LONG>({extent.cy, at.y ? at.y + client.Height() : 0, m_minExtent.cy});
    // Setting the sizes repaints the view: only when they change.
    if (GetTotalSize() == CSize(extent) && m_pageDev == page)
        return;
    SetScrollSizes(MM_TEXT, extent, page);
    MoveRulerOrigin();
}

int CZarnView::GetLastFormBottom()
{
    CFormList* list = GetFormList();
    return list && !list->IsEmpty() ? list->GetLastFormBottomRight().y : 0;
}

float CZarnView::GetUnitZoom() const
{
    CFormList* list = GetFormList();
    return list ? list->GetZoom() : 1.0f;
}

CSize CZarnView::ScrollUnitView(CSize amount)
{
    const CPoint before = GetScrollPosition();
    OnScrollBy(amount, TRUE);
    const CPoint after = GetScrollPosition();
    const CSize done(after.x - before.x, after.y - before.y);
    if (done.cx || done.cy)
        InvalidateShiftedUpdateRect(done);
    return done;
}

// The units report the font at their caret to the main frame's boxes.
void CZarnView::ShowFontBoxText(UINT box, const CString& text)
{
    if (CMainFrame* frame = MainFrameOrNull())
        frame->ShowFontBoxText(box, text);
}

void CZarnView::ShowFontBoxFace(const char* face)
{
    if (CMainFrame* frame = MainFrameOrNull())
        frame->ShowFontBoxFace(face);
}

CRegularForm* CZarnView::GetBrowseForm() const { return m_pBrowseForm; }

CDataViewForm* CZarnView::GetDataView() const { return dynamic_cast<CDataViewForm*>(m_pBrowseForm); }
