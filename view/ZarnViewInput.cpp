// The form view's keyboard, timer, mouse and wheel: each handler hands its
// input to the current form with a DC of the view and the caret hidden.
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "view/ZarnView.h"
#include "calc/MsgBatch.h"
#include "forms/CaretGuard.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "grid/ToolCursors.h"
#include "recview/RecSelCtrl.h"
#include "recview/RecViewForSelCtrl.h"

namespace {

// Status texts over a view without a form, in browse mode and otherwise.
constexpr UINT kStrBrowseHelp = 722;
constexpr UINT kStrProjectHelp = 721;

CMainFrame* MainFrameOrNull()
{
    CZarnApp* app = CZarnApp::Get();
    return app ? app->MainFrame() : nullptr;
}

bool IsShown(const CWnd& wnd) { return wnd.GetSafeHwnd() && wnd.IsWindowVisible(); }

CPictureViewWnd* ShownPictureViewer()
{
    CMainFrame* frame = MainFrameOrNull();
    return frame ? frame->GetShownPictureView() : nullptr;
}

CRecSelCtrl* ShownRecordHint()
{
    CMainFrame* frame = MainFrameOrNull();
    CRecSelCtrl* popup = frame ? frame->GetRecSelCtrlIfMade() : nullptr;
    return popup && popup->IsVisible() ? popup : nullptr;
}

} // namespace

// ---- keyboard and timer ------------------------------------------------------------------------

void CZarnView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Backspace, Tab, Enter and Esc come as key presses; their characters would act twice.
    const bool keyOnly = nChar == 8 || nChar == 9 || nChar == 13 || nChar == 27;
    if (keyOnly)
        return;
    CTableForm* form = GetCurrentForm();
    // Record forms refuse characters their record or unit cannot take.
    if (form && form->CanEditActiveUnit(int(nChar))) {
        FormDC dc(this);
        CCaretGuard caret(this);
        CMsgBatch batch;
        form->OnChar(nChar);
    }
    CScrollView::OnChar(nChar, nRepCnt, nFlags);
}

void CZarnView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (CMainFrame* frame = MainFrameOrNull())
        frame->HidePopups();
    CScrollView::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CZarnView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // While the picture viewer shows, the keys are its own.
    if (CPictureViewWnd* viewer = ShownPictureViewer()) {
        if (nChar == VK_ESCAPE)
            viewer->Close();
        else
            viewer->SendMessage(WM_KEYDOWN, nChar, 0);
        return;
    }
    if (nChar == VK_ESCAPE) {
        CancelCurrentOperation();
        return;
    }
    if (CTableForm* form = GetCurrentForm()) {
        FormDC dc(this);
        CCaretGuard caret(this);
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
        ::SetCursor(ToolCursors::Arrow());
    }
}

// ---- mouse ----------------------------------------------------------------------------------------
// The form list turns the client points into logical ones on the prepared DC.

int CZarnView::SelectOleItemAt(UINT nFlags, CPoint point)
{
    (void)nFlags;
    (void)point;
    m_pSelection = nullptr;
    return 0;
}

void CZarnView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CMsgBatch batch;
    if (!SelectOleItemAt(nFlags, point))
        SetCapture();
    if (GetCurrentForm() && !(nFlags & MK_RBUTTON)) {
        FormDC dc(this);
        CCaretGuard caret(this);
        GetFormList()->OnLButtonDown(dc, nFlags, point.x, point.y);
    }
}

void CZarnView::OnLButtonUp(UINT nFlags, CPoint point)
{
    ReleaseCapture();
    CMsgBatch batch;
    CTableForm* form = GetCurrentForm();
    if (form && form->IsFocused() && !(nFlags & MK_RBUTTON)) {
        FormDC dc(this);
        GetFormList()->OnLButtonUp(dc, nFlags, point.x, point.y);
    }
}

void CZarnView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    SelectOleItemAt(nFlags, point);
    SetCapture();
    if (GetCurrentForm()) {
        FormDC dc(this);
        GetFormList()->OnLButtonDblClk(dc, nFlags, point.x, point.y);
    }
}

void CZarnView::OnRButtonDown(UINT nFlags, CPoint point)
{
    CancelCurrentOperation();
    SetCapture();
    if (GetCurrentForm() && !(nFlags & MK_LBUTTON)) {
        FormDC dc(this);
        GetFormList()->OnRButtonDown(dc, nFlags, point.x, point.y);
    }
}

void CZarnView::OnRButtonUp(UINT nFlags, CPoint point)
{
    ReleaseCapture();
    CScrollView::OnRButtonUp(nFlags, point);
}

void CZarnView::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCurrentForm()) {
        FormDC dc(this);
        GetFormList()->OnMouseMove(dc, nFlags, point.x, point.y);
        return;
    }
    ::SetCursor(ToolCursors::Arrow());
    if (CMainFrame* frame = MainFrameOrNull())
        frame->SetMessageText(frame->IsBrowseMode() ? kStrBrowseHelp : kStrProjectHelp);
}

BOOL CZarnView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The forms set the cursor of their tools themselves.
    return GetCurrentForm() ? TRUE : CScrollView::OnSetCursor(pWnd, nHitTest, message);
}

// ---- wheel ------------------------------------------------------------------------------------------

CScrollBar* CZarnView::WheelRecordBar()
{
    if (IsShown(m_wndRecordBar2))
        return &m_wndRecordBar2;
    if (IsShown(m_wndRecordBar))
        return &m_wndRecordBar;
    // A form bound to its records with both bars hidden walks its records too.
    auto* form = dynamic_cast<CRegularForm*>(GetCurrentForm());
    if (form && form->IsBoundToDatabase() && form->HasRecordset())
        return &m_wndRecordBar;
    return nullptr;
}

BOOL CZarnView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    // While the record hint shows, the wheel walks its records.
    if (CRecSelCtrl* popup = ShownRecordHint()) {
        CRecViewForSelCtrl* grid = popup->GetGrid();
        if (grid && grid->IsWindowEnabled())
            grid->OnMouseWheel(nFlags, zDelta, pt);
        return FALSE;
    }
    // While the picture viewer shows, the wheel steps through its pictures.
    if (CPictureViewWnd* viewer = ShownPictureViewer())
        return viewer->OnMouseWheel(nFlags, zDelta, pt);
    if (!GetCurrentForm())
        return FALSE;
    CScrollBar* bar = WheelRecordBar();
    if (!bar || (nFlags & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON))) {
        m_nWheelRemainder = 0;
        return CScrollView::OnMouseWheel(nFlags, zDelta, pt);
    }
    // Only a form of records walks; over another the bar keeps the view still.
    auto* form = dynamic_cast<CRegularForm*>(GetCurrentForm());
    if (!form)
        return FALSE;
    // Over a shown record bar the wheel walks the rows, one per whole notch
    // in the direction of the turn; part turns wait until they make one.
    m_nWheelRemainder += zDelta;
    const int notches = m_nWheelRemainder / WHEEL_DELTA;
    m_nWheelRemainder -= notches * WHEEL_DELTA;
    if (notches == 0 || form->IsIndexOrderMode())
        return FALSE;
    FormDC dc(this);
    CCaretGuard caret(this);
    CMsgBatch batch;
    const UINT code = notches > 0 ? SB_LINEUP : SB_LINEDOWN;
    for (int i = 0; i < (notches > 0 ? notches : -notches); ++i)
        form->OnRecordScroll(code, 0, bar, 1);
    return FALSE;
}

void CZarnView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    auto* form = dynamic_cast<CRegularForm*>(GetCurrentForm());
    if (pScrollBar && (pScrollBar == &m_wndRecordBar || pScrollBar == &m_wndRecordBar2)) {
        if (form) {
            FormDC dc(this);
            CCaretGuard caret(this);
            CMsgBatch batch;
            form->OnRecordScroll(nSBCode, nPos, pScrollBar, 0);
        }
        return;
    }
    if (ScrollActivePicture(nSBCode, nPos, pScrollBar))
        return;
    HideRecordScrollBars();
    CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CZarnView::HideRecordScrollBars()
{
    if (CFormList* list = GetFormList())
        for (POSITION p = list->GetHeadPosition(); p;)
            if (auto* form = dynamic_cast<CRegularForm*>(list->GetNext(p)))
                form->ShowRecordScrollBar(0);
    for (CScrollBar* bar : {&m_wndRecordBar, &m_wndRecordBar2})
        if (bar->GetSafeHwnd() && bar->IsWindowVisible())
            bar->ShowWindow(SW_HIDE);
}

void CZarnView::UpdateUnitTip()
{
    auto* form = dynamic_cast<CRegularForm*>(GetCurrentForm());
    if (!form)
        return;
    FormDC dc(this);
    form->HandleUnitTip(nullptr, 0);
}
