/*
 * Passes window messages to the forms of a document and paints them. A handler for keys, mouse or
 * timer asks for the current form, wraps the window's DC in a FormDC for the length of the call,
 * and lets the form or the form list do the work. Painting takes its own route: OnPaint records
 * the update area, OnDraw has the list draw into it, and the clip region is offered to forms and
 * units only meanwhile. SetForms has to come before the initial update, which connects the list to
 * this view.
 */
#include "app/ZarnView.h"

#include "app/AppCursors.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "doc/MsgBatch.h"
#include "doc/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/PaintDC.h"
#include "res/ResourceIds.h"

#include <QGuiApplication>
#include <QScreen>

IMPLEMENT_DYNCREATE(CZarnView, CScrollView)

namespace {

constexpr UINT kServerEscape = 32769;
// Status texts over a view without a form, in browse mode and otherwise.
constexpr UINT kStrBrowseHelp = 722;
constexpr UINT kStrProjectHelp = 721;

// View commands whose work comes with later parts: the in-place server's
// Esc, the edit commands, the line nudges, page set-up, pictures and
// metafiles in cells, and the record and data commands.
const UINT kNotBuiltCommands[] = {
    kServerEscape,        57643, 57644, 57635, 57634, 57637, // undo, redo, cut, copy, paste
    Cmd::kCtrlLeft,       Cmd::kCtrlRight,     Cmd::kCtrlUp,      Cmd::kCtrlDown,
    Cmd::kPageSetup,      Cmd::kInsertPicture, Cmd::kInsertMetafile,
    Cmd::kQuery,          Cmd::kFind,          Cmd::kSort,        Cmd::kProperties, Cmd::kUndoAll,
    Cmd::kNextRecord,     Cmd::kPrevRecord,    Cmd::kFirstRecord, Cmd::kLastRecord,
    Cmd::kAddRecord,      Cmd::kDeleteRecord,  Cmd::kDeleteAllRecords,
    Cmd::kRefresh,        Cmd::kSortAscending, Cmd::kSortDescending,
};

// Null when there is no application object or it has no main frame, so callers test the result.
CMainFrame* MainFrameOrNull()
{
    CZarnApp* app = CZarnApp::Get();
    return app ? app->MainFrame() : nullptr;
}

} // namespace

// A DC of the view's window, prepared with the scroll position and given to
// the current form for one handler. When it goes, no form keeps it.
class CZarnView::FormDC {
public:
    // OnPrepareDC comes before the form gets the DC, so the form already works with scrolled
    // coordinates.
    explicit FormDC(CZarnView* view) : m_view(view), m_dc(view->GetDC())
    {
        m_view->OnPrepareDC(m_dc);
        if (CTableForm* form = m_view->GetCurrentForm())
            form->SetDC(m_dc);
    }
    // Clears the DC from whichever forms hold it, not just the form it was given to, as the
    // current form may have changed during the handler. This must precede ReleaseDC, or a form
    // would keep a pointer to a released DC.
    ~FormDC()
    {
        m_view->ForgetDC(m_dc);
        m_view->ReleaseDC(m_dc);
    }
    // A copy would release the same DC a second time.
    FormDC(const FormDC&) = delete;
    FormDC& operator=(const FormDC&) = delete;
    CDC* operator->() const { return m_dc; }
    operator CDC*() const { return m_dc; }

private:
    CZarnView* m_view;
    CDC* m_dc;
};

CZarnView::CZarnView()
{
    MapCommand(Cmd::kEscape, &CZarnView::OnEscape);
    for (UINT id : kNotBuiltCommands)
        MapUpdateUI(id, &CZarnView::OnUpdateNotBuilt);
}

CZarnView::~CZarnView() = default;

void CZarnView::SetForms(CZarnDoc* doc, CFormList* list)
{
    m_pZarnDoc = doc;
    m_pFormList = list;
}

// Non-null only when both document and list are set. Handlers rely on this: after testing the form
// they use m_pFormList without a test of its own.
CTableForm* CZarnView::GetCurrentForm() const
{
    return m_pZarnDoc && m_pFormList ? m_pZarnDoc->m_pActiveForm : nullptr;
}

// Compares the DC first, so a form that holds a different one keeps it.
void CZarnView::ForgetDC(CDC* dc)
{
    if (!m_pFormList)
        return;
    for (POSITION p = m_pFormList->GetHeadPosition(); p;)
        if (CTableForm* form = m_pFormList->GetNext(p); form->GetDC() == dc)
            form->SetDC(nullptr);
}

// Null tells the caller that there is no update region to clip to, which is also the answer
// outside painting.
CRgn* CZarnView::PaintClipRgn() const { return m_bPaintAll ? nullptr : &m_rgnUpdate; }

// ---- creation and destruction ------------------------------------------------------

BOOL CZarnView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CScrollView::PreCreateWindow(cs);
}

int CZarnView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Without a primary screen both sizes stay 0.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_cxScreen = screen->size().width();
        m_cyScreen = screen->size().height();
    }
    const CSize client(lpCreateStruct->cx, lpCreateStruct->cy);
    // Total and page size both equal the client area, so there is nothing to scroll until
    // SetFormExtent brings real sizes.
    SetScrollSizes(MM_TEXT, client, client);
    // GetUpdateRgn fills a region that must already exist; OnPaint replaces this small rectangle's
    // contents.
    m_rgnUpdate.CreateRectRgn(0, 0, 10, 10);
    if (CMainFrame* frame = MainFrameOrNull())
        frame->ResetStatusBar(0);
    return 0;
}

void CZarnView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    if (!m_pFormList)
        return;
    // The forms must know their view before the first refresh.
    m_pFormList->SetDocument(m_pZarnDoc);
    m_pFormList->SetView(this);
    if (GetCurrentForm()) {
        FormDC dc(this);
        m_pFormList->PrepareAllForms(dc);
    }
}

void CZarnView::OnDestroy()
{
    // The list may meanwhile be shown by another view, whose link must not be cut.
    if (m_pFormList && m_pFormList->GetView() == this)
        m_pFormList->DetachView();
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
    // The update rectangle and region are fetched before CPaintDC is made, because beginning to
    // paint validates the window and would leave both empty.
    GetUpdateRect(&update, FALSE);
    m_rcUpdate = update;
    const int kind = GetUpdateRgn(&m_rgnUpdate, FALSE);
    // With no region, or an error in getting it, painting goes on without a clip; any other result
    // makes m_rgnUpdate available through PaintClipRgn.
    m_bPaintAll = kind == NULLREGION || kind == RGN_ERROR;
    {
        CPaintDC dc(this);
        OnPrepareDC(&dc);
        OnDraw(&dc);
        // The paint DC ends with this block, so forms must let go of it here.
        ForgetDC(&dc);
    }
    m_bPaintAll = 1;
}

void CZarnView::OnDraw(CDC* pDC)
{
    m_ptViewportOrg = pDC->GetViewportOrg();
    if (!m_pFormList || !GetCurrentForm())
        return;
    CCaretGuard caret(this);
    m_pFormList->DrawAll(pDC, &m_rcUpdate);
}

void CZarnView::PaintWindowBackground(CDC* dc, const RECT& rect)
{
    dc->FillSolidRect(&rect, GetSysColor(COLOR_WINDOW));
}

// ---- activation, focus, size ----------------------------------------------------------------

void CZarnView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CTableForm* form = GetCurrentForm();
    FormDC dc(this);
    CScrollView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (!form || !form->IsFocused())
        return;
    if (bActivate)
        form->Activate(dc, 0);
    else
        form->Deactivate();
}

// Without a main frame the view counts as active. Otherwise it must be the active view of the
// active MDI child.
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
    if (!GetCurrentForm())
        if (CMainFrame* frame = MainFrameOrNull())
            frame->ResetStatusBar(0);
}

void CZarnView::OnKillFocus(CWnd* pNewWnd)
{
    m_bHasFocus = 0;
    CScrollView::OnKillFocus(pNewWnd);
}

void CZarnView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    // A size message can arrive before SetForms has supplied the list.
    if (m_pFormList)
        m_pFormList->UpdateScrollSizes(0);
}

void CZarnView::SetFormExtent(SIZE extent)
{
    CRect client;
    GetClientRect(&client);
    // An empty client area, as in a minimised window, would give a page of zero, so the default
    // size stands in.
    const CSize page = client.IsRectEmpty() ? CSize(sizeDefault) : client.Size();
    // Setting the sizes repaints the view: only when they change.
    if (GetTotalSize() == CSize(extent) && m_pageDev == page)
        return;
    SetScrollSizes(MM_TEXT, extent, page);
}

int CZarnView::GetLastFormBottom()
{
    return m_pFormList && !m_pFormList->IsEmpty() ? m_pFormList->GetLastFormBottomRight().y : 0;
}

float CZarnView::GetUnitZoom() const
{
    return m_pFormList ? m_pFormList->GetZoom() : 1.0f;
}

// Returns the distance really moved, which the scroll range may shorten: asked for 50 with only 20
// left, it returns 20.
CSize CZarnView::ScrollUnitView(CSize amount)
{
    const CPoint before = GetScrollPosition();
    OnScrollBy(amount, TRUE);
    const CPoint after = GetScrollPosition();
    return CSize(after.x - before.x, after.y - before.y);
}

// ---- keyboard and timer ------------------------------------------------------------------------

void CZarnView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // These come as key presses; their characters would act twice.
    const bool keyOnly = nChar == 8 || nChar == 9 || nChar == 13 || nChar == 27;
    if (keyOnly)
        return;
    if (CTableForm* form = GetCurrentForm()) {
        FormDC dc(this);
        CCaretGuard caret(this);
        form->OnChar(nChar);
    }
    CScrollView::OnChar(nChar, nRepCnt, nFlags);
}

void CZarnView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Escape goes neither to the form nor to the base class; it acts just like the kEscape
    // command.
    if (nChar == VK_ESCAPE) {
        CancelCurrentOperation();
        return;
    }
    if (CTableForm* form = GetCurrentForm()) {
        FormDC dc(this);
        CCaretGuard caret(this);
        // Declared last, the batch ends first, while the form still has its DC.
        CMsgBatch batch;
        form->OnKeyDown(nChar);
    }
    CScrollView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CZarnView::OnTimer(UINT_PTR nIDEvent)
{
    if (CTableForm* form = GetCurrentForm()) {
        FormDC dc(this);
        form->OnTimerTick();
    }
    CScrollView::OnTimer(nIDEvent);
}

void CZarnView::CancelCurrentOperation()
{
    if (CTableForm* form = GetCurrentForm()) {
        FormDC dc(this);
        form->CancelMouseOperation(0);
    } else {
        ::SetCursor(AppCursors::Arrow());
    }
}

void CZarnView::OnEscape() { CancelCurrentOperation(); }

void CZarnView::OnUpdateNotBuilt(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

// ---- mouse ----------------------------------------------------------------------------------------

void CZarnView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CMsgBatch batch;
    // Capture brings the release of the button here even when it happens outside the window. It is
    // taken even if no form gets the press, and OnLButtonUp lets it go in every case.
    SetCapture();
    if (GetCurrentForm() && !(nFlags & MK_RBUTTON)) {
        FormDC dc(this);
        CCaretGuard caret(this);
        m_pFormList->OnLButtonDown(dc, nFlags, point.x, point.y);
    }
}

void CZarnView::OnLButtonUp(UINT nFlags, CPoint point)
{
    ReleaseCapture();
    CMsgBatch batch;
    CTableForm* form = GetCurrentForm();
    // Only a focused form is told of the release, and not while the right button is held.
    if (form && form->IsFocused() && !(nFlags & MK_RBUTTON)) {
        FormDC dc(this);
        m_pFormList->OnLButtonUp(dc, nFlags, point.x, point.y);
    }
}

void CZarnView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // The second press of a double click arrives here instead of in OnLButtonDown, so capture has
    // to be taken again.
    SetCapture();
    if (GetCurrentForm()) {
        FormDC dc(this);
        m_pFormList->OnLButtonDblClk(dc, nFlags, point.x, point.y);
    }
}

void CZarnView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // A right press first abandons a pending left-button operation. If the left button is still
    // down, that is all it does for the forms.
    CancelCurrentOperation();
    SetCapture();
    if (GetCurrentForm() && !(nFlags & MK_LBUTTON)) {
        FormDC dc(this);
        m_pFormList->OnRButtonDown(dc, nFlags, point.x, point.y);
    }
}

void CZarnView::OnRButtonUp(UINT nFlags, CPoint point)
{
    ReleaseCapture();
    CScrollView::OnRButtonUp(nFlags, point);
}

void CZarnView::OnMouseMove(UINT nFlags, CPoint point)
{
    // With a current form, cursor and status text are left to the forms; the arrow and help text
    // below are for an empty view.
    if (GetCurrentForm()) {
        FormDC dc(this);
        m_pFormList->OnMouseMove(dc, nFlags, point.x, point.y);
        return;
    }
    ::SetCursor(AppCursors::Arrow());
    if (CMainFrame* frame = MainFrameOrNull())
        frame->SetMessageText(frame->IsBrowseMode() ? kStrBrowseHelp : kStrProjectHelp);
}

// Returning TRUE ends the message's handling, so the window's default cursor does not replace the
// one a form has set.
BOOL CZarnView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The forms set the cursor of their tools themselves.
    return GetCurrentForm() ? TRUE : CScrollView::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CZarnView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // Record-bound forms take the wheel for their records; the plain forms
    // leave it to the scroll view.
    if (!GetCurrentForm())
        return FALSE;
    return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
}
