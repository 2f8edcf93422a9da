// What the form view offers forms, units and frames: coordinates, the input
// aids units pop up while the user types (the choice list with its spin
// button, the drop-down calendar), the rulers kept in step with scrolling,
// zoom and the forms' origin.
#include "view/ZarnView.h"
#include "view/ZarnView_p.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "project/ZarnDoc.h"
#include "forms/CaretGuard.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FocusEdit.h"
#include "platform/ui/OleDataObject.h"
#include "res/ResourceIds.h"
#include "platform/ui/WaitCursor.h"
#include "units/DateTimeUnit.h"

#include <ctime>

namespace {

// Pops up input aids beside a cell, passes what the user picks to the current form, and keeps the
// frame's rulers in step with the view. ShowCellDropDown places a button through ShowInputSpin,
// which first has the windows created; picks come back through OnChoicePicked or OnNotify. The
// popup state lives in m_inputAids and is shared by these methods. Ruler calls go to the parent
// frame, where a child frame listens just to its active view. The remaining methods switch design
// items, repaint forms and recalculate.
constexpr UINT kChoiceSpinId = 290;

CZarnView::SystemClock& TheSystemClock()
{
    static CZarnView::SystemClock clock;
    return clock;
}

} // namespace

// Hands back the replaced clock so that the caller can restore it. With an empty clock,
// GetCalendarDate falls back to the system time.
CZarnView::SystemClock CZarnView::SetSystemClock(SystemClock clock)
{
    SystemClock previous = std::move(TheSystemClock());
    TheSystemClock() = std::move(clock);
    return previous;
}

void CZarnView::LogicalToClient(RECT* rect)
{
    CClientDC dc(this);
    // Preparing the DC applies the view's mapping and scroll offset, without which the conversion
    // would ignore both.
    OnPrepareDC(&dc);
    dc.LPtoDP(rect);
    // A mapping whose y axis points up yields a top below the bottom; normalising swaps the edges
    // so that width and height are not negative.
    CRect normal(*rect);
    normal.NormalizeRect();
    *rect = normal;
}

BOOL CZarnViewInputAids::Ensure(CWnd* view)
{
    // The choice button's window stands for the whole set: once it exists, nothing is created
    // again.
    if (choiceSpin.GetSafeHwnd())
        return TRUE;
    if (!choiceList.Create(kChoicePickedCommand, &choiceSpin, view) || !choiceSpin.Create(view, kChoiceSpinId, &choiceList))
        return FALSE;
    choiceList.SetNotifyWnd(view);
    if (!calendar.Create(view) || !calendarSpin.Create(view, CDropCalendar::kAnchorId, &calendar))
        return FALSE;
    calendar.SetAnchor(&calendarSpin);
    return TRUE;
}

CSpinButton& CZarnView::GetChoiceSpin() { return m_inputAids->choiceSpin; }

CSpinButton& CZarnView::GetCalendarSpin() { return m_inputAids->calendarSpin; }

CChoiceListWnd& CZarnView::GetChoiceList() { return m_inputAids->choiceList; }

CDropCalendar& CZarnView::GetDropCalendar() { return m_inputAids->calendar; }

void CZarnView::ShowInputSpin(POINT point, int cellHeight, CStringList* values, BOOL dropDown, BOOL calendar)
{
    CZarnViewInputAids& aids = *m_inputAids;
    (void)cellHeight;
    if (!m_inputAids->Ensure(this))
        return;
    if (calendar) {
        aids.calendarSpin.ShowAt(point, 0);
        if (dropDown)
            aids.calendar.DropDown();
        return;
    }
    CZarnDoc* doc = GetDocument();
    // A null result means there are no SQL rows, and the given values are shown as they are.
    CStringList* rows = doc && values ? doc->LoadSqlChoiceList(values, GetCurrentForm(), nullptr) : nullptr;
    // An SQL list without rows shows no button. The list has not been handed on yet, so it is
    // freed here.
    if (rows && rows->IsEmpty()) {
        delete rows;
        return;
    }
    // Rows passed with TRUE are no longer freed here. Values passed with FALSE remain the
    // caller's, which is why ShowCellDropDown passes a list kept in the input aids.
    if (rows)
        aids.choiceSpin.SetValueList(rows, TRUE);
    else
        aids.choiceSpin.SetValueList(values, FALSE);
    aids.choiceSpin.ShowAt(point, 0, aids.dropDownCell);
    if (dropDown)
        aids.choiceSpin.ActivateBuddy();
}

// The mouse moving over the cell asks again and again: a button already
// shown for the cell stays, so that an SQL list is not run at every move.
void CZarnView::ShowCellDropDown(const RECT& cell, CStringList* values, BOOL dropDown, BOOL calendar)
{
    CZarnViewInputAids& aids = *m_inputAids;
    CRect client(cell);
    LogicalToClient(&client);
    const CPoint corner(client.right, client.top);
    CSpinButton& button = calendar ? aids.calendarSpin : aids.choiceSpin;
    // The button counts as already shown when it is visible, of the same kind, and stands at the
    // same top right corner; a scrolled cell has another corner and gets its button placed anew.
    const BOOL shown = button.GetSafeHwnd() && button.IsWindowVisible() && corner == aids.cellDropDownAt &&
                       calendar == aids.cellCalendar;
    if (!shown) {
        // Called for its side effect of hiding the old buttons; the result is not needed.
        IsInputSpinActive();
        // The values are copied into the input aids because the button may go on using them after
        // this call returns.
        aids.cellChoices.RemoveAll();
        for (POSITION pos = values ? values->GetHeadPosition() : nullptr; pos;)
            aids.cellChoices.AddTail(values->GetNext(pos));
        // ShowInputSpin reads the cell size from this field, not from a parameter. It is cleared
        // afterwards so that a direct call does not use the size of an earlier cell.
        aids.dropDownCell = client.Size();
        ShowInputSpin(corner, client.Height(), values ? &aids.cellChoices : nullptr, dropDown, calendar);
        aids.dropDownCell = CSize(0, 0);
        aids.cellDropDownAt = corner;
        aids.cellCalendar = calendar;
    } else if (dropDown) {
        if (calendar)
            aids.calendar.DropDown();
        else
            aids.choiceSpin.ActivateBuddy();
    }
}

void CZarnView::OnChoicePicked()
{
    CZarnViewInputAids& aids = *m_inputAids;
    const int index = aids.choiceList.GetCurSel();
    CTableForm* form = GetCurrentForm();
    // A negative index means that no entry is selected, so the form is left alone.
    if (index < 0 || !form)
        return;
    FormDC dc(this);
    CCaretGuard caret(this);
    form->OnChoiceListPick(aids.choiceList.GetItemLabel(index));
}

// More than a query: it also hides the buttons. An open choice list returns TRUE with nothing
// hidden; an open calendar returns TRUE after the choice button has gone. Otherwise both buttons
// are hidden and the result tells whether one had been visible. With just a choice button showing,
// the first call returns TRUE and a second one FALSE.
BOOL CZarnView::IsInputSpinActive()
{
    CZarnViewInputAids& aids = *m_inputAids;
    auto visible = [](const CWnd& w) { return w.GetSafeHwnd() && w.IsWindowVisible(); };
    if (visible(aids.choiceList))
        return TRUE;
    // Visibility must be read before Hide, or the result would be lost.
    const BOOL choiceShown = visible(aids.choiceSpin);
    if (aids.choiceSpin.GetSafeHwnd())
        aids.choiceSpin.Hide();
    if (visible(aids.calendar))
        return TRUE;
    const BOOL calendarShown = visible(aids.calendarSpin);
    if (aids.calendarSpin.GetSafeHwnd())
        aids.calendarSpin.Hide();
    return choiceShown || calendarShown;
}

// Unlike IsInputSpinActive, this changes nothing and looks at the buttons alone, not at the open
// list or calendar.
BOOL CZarnView::IsDropDownVisible() const
{
    CZarnViewInputAids& aids = *m_inputAids;
    auto visible = [](const CWnd& w) { return w.GetSafeHwnd() && w.IsWindowVisible(); };
    return visible(aids.choiceSpin) || visible(aids.calendarSpin);
}

// Today is the local day: a calendar opened just after midnight east of UTC
// must not start on yesterday.
COleDateTime CZarnView::GetCalendarDate()
{
    auto* form = dynamic_cast<CRegularForm*>(GetCurrentForm());
    if (form && form->IsBoundToDatabase()) {
        COleDateTime date;
        auto* unit = dynamic_cast<CDateTimeUnit*>(form->GetActiveUnit());
        // A date already in the active cell wins over today; a unit that yields no date falls
        // through to the clock.
        if (unit && unit->IsDateUnit() && unit->GetDateTime(&date))
            return date;
    }
    const std::time_t now = TheSystemClock() ? std::time_t(TheSystemClock()()) : std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The tm fields count years from 1900 and months from 0, so 124 and 0 become 2024 and 1,
    // January.
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec);
}

void CZarnView::ScrollAndSyncRulers(POINT position)
{
    // Scrolling comes first because the rulers are set from the position the view has reached.
    ScrollToPosition(position);
    SyncRulersToScroll();
}

BOOL CZarnView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const BOOL scrolled = CScrollView::OnScrollBy(sizeScroll, bDoScroll);
    // With bDoScroll FALSE the base class just tells whether scrolling is possible; the view has
    // not moved, so the rulers stay.
    if (scrolled && bDoScroll)
        SyncRulersToScroll();
    return scrolled;
}

void CZarnView::SyncRulersToScroll()
{
    CPoint pos = GetDeviceScrollPosition();
    CFrameWnd* frame = GetParentFrame();
    if (auto* child = dynamic_cast<CChildFrame*>(frame)) {
        // The rulers belong to the frame, so an inactive view must not move them to its own
        // position.
        if (child->GetActiveView() != this)
            return;
        child->SetRulerScroll(&pos, TRUE);
        child->SetRulerScroll(&pos, FALSE);
    } else if (auto* main = dynamic_cast<CMainFrame*>(frame)) {
        main->SetRulerScroll(&pos, TRUE);
        main->SetRulerScroll(&pos, FALSE);
    }
}

// Takes the origin as x, y in screen coordinates, as MoveRulerOrigin supplies it. The extra value
// reaches the main frame alone; a child frame ignores it and takes the origin just from its active
// view.
void CZarnView::SetRulerOrigin(const int origin[2], int extra)
{
    CFrameWnd* frame = GetParentFrame();
    if (auto* child = dynamic_cast<CChildFrame*>(frame)) {
        if (child->GetActiveView() == this)
            child->SetRulerOrigin(origin);
    } else if (auto* main = dynamic_cast<CMainFrame*>(frame)) {
        main->SetRulerOrigin(origin, extra);
    }
}

// The forms start where the first form stands, measured at no scrolling: the
// rulers subtract the scroll position themselves.
void CZarnView::MoveRulerOrigin()
{
    CFormList* list = GetFormList();
    // Without forms the origin stays at the client area's top left corner.
    CPoint at(0, 0);
    if (list && !list->IsEmpty()) {
        POSITION pos = list->GetHeadPosition();
        if (CTableForm* first = list->GetNext(pos))
            at = first->GetOrigin();
    }
    // A first form at (20, 30) in a client area at screen position (100, 200) gives the origin
    // (120, 230).
    ClientToScreen(&at);
    const int origin[2] = {at.x, at.y};
    SetRulerOrigin(origin, 0);
}

// Browse mode keeps its print zoom; a document window's active view sets it
// with its rulers.
void CZarnView::SetPrintZoom(int percent)
{
    CFrameWnd* frame = GetParentFrame();
    auto* child = dynamic_cast<CChildFrame*>(frame);
    CZarnDoc* doc = GetDocument();
    if (!doc || dynamic_cast<CMainFrame*>(frame) || (child && child->GetActiveView() != this))
        return;
    if (child)
        child->SetRulerZoom(percent);
    doc->SetPrintZoomPercent(percent);
    // The document keeps the zoom twice, as a percentage and as a factor for both axes: 150
    // becomes 1.5.
    doc->m_fScaleX = doc->m_fScaleY = float(percent) * 0.01f;
}

void CZarnView::OnToggleRulerTips()
{
    CFrameWnd* frame = GetParentFrame();
    if (auto* child = dynamic_cast<CChildFrame*>(frame))
        child->ToggleRulerTips();
    else if (auto* main = dynamic_cast<CMainFrame*>(frame))
        main->ToggleRulerTips();
}

void CZarnView::OnUpdateRulerTips(CCmdUI* pCmdUI)
{
    const CZarnApp* app = CZarnApp::Get();
    pCmdUI->Enable(TRUE);
    // The flag stores the tips being off, so the check mark shows its inverse; without an
    // application object the item is unchecked.
    pCmdUI->SetCheck(app && !app->m_bRulerTipsOff);
}

int CZarnView::FindText(const CString& text)
{
    auto* form = dynamic_cast<CRegularForm*>(GetCurrentForm());
    // An empty text or a form that is no regular form gives 0 without searching.
    if (!form || text.IsEmpty())
        return 0;
    FormDC dc(this);
    return form->FindTextInRecords(text);
}

// ---- design items ------------------------------------------------------------------------

void CZarnView::SyncPropertyPage()
{
    if (CZarnDoc* doc = GetDocument())
        doc->ShowItemPropertyPage();
}

void CZarnView::RefreshForms()
{
    CFormList* list = GetFormList();
    if (list && !list->IsEmpty()) {
        // The DC lives in this inner block so that it is gone before UpdateWindow paints at once.
        FormDC dc(this);
        list->PrepareAllForms(dc);
        list->ActivateFirstForm(dc, 1);
    }
    Invalidate();
    UpdateWindow();
}

// Handles three cases: the item already open, a name the document does not have, and a switch to
// another existing item. The result is 0 not just when opening fails but also when the item was
// already current, so callers cannot take 0 as an error.
int CZarnView::OpenDesignItem(const CString& name, UINT kindFlags, BOOL keepUndo)
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return 0;
    CWaitCursor wait;
    const DWORD currentKind = doc->GetItemKindFlags();
    // A copy, since opening another item changes the document's current name while the old one is
    // still needed.
    const CString current = doc->GetCurrentItemName();
    int result = 0;
    // Flag bits outside KIND_MASK do not make it a different item.
    if (name == current && (kindFlags & CZarnDoc::KIND_MASK) == (currentKind & CZarnDoc::KIND_MASK)) {
        if (keepUndo)
            doc->ExchangeUndoLog(current, currentKind, FALSE, FALSE);
        if (CTableForm* form = GetCurrentForm())
            form->ShowActiveUnitProperties(1);
        if (CFormList* list = GetFormList())
            list->RemoveDeadCalculations();
    } else if (doc->FindItemIndex(name, kindFlags) < 0) {
        // For an unknown name the document does the whole switch, and the refresh and property
        // page steps below are skipped.
        doc->SwitchCurrentItem(name, kindFlags, keepUndo);
        return 1;
    } else {
        // The undo log is exchanged with TRUE for the item being left, before the commit, and with
        // FALSE for the one entered, once it has opened.
        if (!keepUndo)
            doc->ExchangeUndoLog(current, currentKind, TRUE, FALSE);
        // The current form is committed before the document opens the other item.
        doc->CommitCurrentForm(0);
        result = doc->OpenItemByName(name, kindFlags);
        if (result)
            doc->ExchangeUndoLog(name, kindFlags, FALSE, FALSE);
        if (CZarnApp* app = CZarnApp::Get())
            app->ResetUpdateNesting();
        RefreshForms();
    }
    SyncPropertyPage();
    return result;
}

// A day picked in the drop-down calendar closes it; the day, at midnight,
// goes to the current form, whose cell opened the calendar.
BOOL CZarnView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CZarnViewInputAids& aids = *m_inputAids;
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Both code and control id must match; other notifications go to the base class.
    if (header && header->code == MCN_SELECT && header->idFrom == CDropCalendar::kControlId) {
        aids.calendar.CloseUp();
        CCaretGuard caret(this);
        COleDateTime day;
        CTableForm* form = GetCurrentForm();
        if (form && aids.calendar.GetCurSel(day)) {
            FormDC dc(this);
            form->OnCalendarPick(COleDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0));
        }
        return TRUE;
    }
    return CScrollView::OnNotify(wParam, lParam, pResult);
}

void CZarnView::ClearDocumentModified()
{
    CZarnDoc* doc = GetDocument();
    if (!doc)
        return;
    // The undo log and the pending change are dropped along with the modified flag, so edits made
    // before this call can no longer be undone from that log.
    doc->MarkModified(FALSE);
    doc->ResetUndoLog();
    doc->ClearPendingChange();
}

void CZarnView::RecalcOnIdle()
{
    CTableForm* form = GetCurrentForm();
    if (!form)
        return;
    // Declared before the DC and so destroyed after it: messages of the recalculation are still
    // batched while the DC is released.
    CMsgBatch batch;
    FormDC dc(this);
    form->RecalcActiveUnitDependents();
}

void CZarnView::InvalidateShiftedUpdateRect(CSize offset)
{
    CRect shifted = m_rcUpdate;
    // The rectangle moves against the offset: with an offset of (0, 20), top 50 and bottom 90
    // become 30 and 70.
    shifted.OffsetRect(-offset.cx, -offset.cy);
    CRect client;
    GetClientRect(&client);
    // An empty intersection means that the shifted area lies outside the window, and nothing is
    // repainted.
    if (shifted.IntersectRect(&shifted, &client))
        InvalidateRect(&shifted, TRUE);
}
