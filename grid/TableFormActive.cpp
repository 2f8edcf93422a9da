// The active unit of a form, the form's focus, and the program-wide nesting
// of screen updates that keeps the XOR selection frame drawn exactly once.
#include "grid/TableForm.h"

#include "grid/FormHostView.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/ui/Wnd.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

// Moves the focus and the active cell of a form and draws the thick frame around that cell. The
// frame is XORed onto the screen, so a second drawing removes it, and one counter shared by all
// forms decides when: at 1 the frame may stand, below 1 an update is open and it is down.
// SetActive and Deactivate lower the counter before they change the state the frame is worked out
// from; Activate raises it from its starting 0. The message box helpers put back the drawing
// context that painting may have replaced.
int CTableForm::s_nUpdateCounter = 0;

// The same call with the same rectangle both draws and erases. The hollow brush leaves the inside
// of the cell alone. With a pen 3 wide, and Rectangle leaving out its right and bottom edge, a
// cell from x 10 to 50 gets its stroke on 7 to 9 and on 51 to 53, just outside the cell.
void DrawXorFrame(CDC* dc, RECT rect)
{
    CPen pen(PS_SOLID, 3, GetSysColor(COLOR_BTNFACE));
    const int oldRop = dc->SetROP2(R2_XORPEN);
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    dc->Rectangle(rect.left - 2, rect.top - 2, rect.right + 3, rect.bottom + 3);
    // The pen has to leave the DC before it is destroyed at the end of the function.
    dc->SelectObject(oldPen);
    if (oldBrush)
        dc->SelectObject(oldBrush->GetSafeHandle());
    dc->SetROP2(oldRop);
}

// The unit's caret point follows its caret offset, then the caret is re-placed.
void CTableForm::PlaceActiveCaretAt(CDC* dc)
{
    if (!d->m_pActiveUnit || !dc)
        return;
    d->m_pActiveUnit->SetCaretOffset(d->m_pActiveUnit->GetCaretOffset());
    POINT p{};
    d->m_pActiveUnit->GetCharPos(&p, dc, d->m_pActiveUnit->GetCaretOffset());
    d->m_pActiveUnit->SetCaretPoint(p);
    d->m_pActiveUnit->UpdateCaret(dc, 1);
}

void CTableForm::SetActive(int node, int quiet)
{
    if (!d->m_bLatticeReady || node < 0)
        return;
    CGridNode* target = node < int(d->m_lattice.SlotCount()) ? &Node(node) : nullptr;
    if (!target || target->inUse != 1 || !target->holdsUnit || !target->unit) {
        AfxMessageBox("Error In SetActive!", MB_OK);
        return;
    }
    // For the same cell only the unit pointer is taken afresh from the node; frame, caret and edit
    // state stay as they are.
    if (node == d->m_nActiveNode) {
        d->m_pActiveUnit = target->unit;
        ShowActiveUnitProperties(0);
        return;
    }
    // Erases the frame at the old cell, so it must run while m_nActiveNode still names that cell;
    // EndUpdate below draws it at the new one.
    BeginUpdate();
    CUnit* old = nullptr;
    if (d->m_nActiveNode >= 0 && d->m_nActiveNode < int(d->m_lattice.SlotCount())) {
        const CGridNode& n = Node(d->m_nActiveNode);
        if (n.inUse == 1 && n.holdsUnit && n.unit)
            old = n.unit;
    }
    if (old && old->IsSelecting()) {
        old->ClearSelection(d->m_pDC);
        old->MoveCaretToSelectionEnd();
    }
    d->m_bMarksShown = 0;
    if (old)
        old->EndValueEdit(d->m_pDC);
    d->m_nActiveNode = node;
    target->unit->BeginValueEdit();
    d->m_pActiveUnit = target->unit;
    PlaceActiveCaretAt(d->m_pDC);
    EndUpdate();
    // During an undo replay the view neither scrolls nor gets a mouse move; quiet holds back only
    // the mouse move.
    if (!g_bUndoReplaying) {
        if (d->m_pDC)
            d->m_pActiveUnit->ScrollCaretIntoView(d->m_pDC);
        if (!quiet)
            PostMouseMoveAtCursor();
    }
    UpdateCellSizeIndicator();
    ShowActiveUnitProperties(1);
}

void CTableForm::Activate(CDC* dc, int showProperties)
{
    UpdateCellSizeIndicator();
    if (d->m_bFocused)
        return;
    // Focus flag and DC are set before EndUpdate, because DrawSelectionFrame draws nothing without
    // them.
    d->m_bFocused = 1;
    d->m_pDC = dc;
    EndUpdate();
    if (d->m_pActiveUnit) {
        PlaceActiveCaretAt(d->m_pDC);
        if (CWnd* wnd = GetFormWnd())
            wnd->ShowCaret();
    }
    if (showProperties)
        ShowActiveUnitProperties(1);
}

void CTableForm::Deactivate()
{
    if (!d->m_bFocused)
        return;
    // Must precede the clearing of m_bFocused: DrawSelectionFrame returns at once for an unfocused
    // form, and the frame would stay on the screen.
    BeginUpdate();
    d->m_bMarksShown = 0;
    if (d->m_nLineSelState != 0) {
        CWnd* wnd = GetFormWnd();
        if (wnd)
            wnd->HideCaret();
        DrawLineSelectionMarks(0);
        if (wnd)
            wnd->ShowCaret();
    }
    RecalcActiveUnitDependents();
    // The counter stays lowered: the next Activate raises it.
    d->m_bFocused = 0;
}

void CTableForm::RecalcActiveUnitDependents()
{
    if (d->m_pActiveUnit)
        d->m_pActiveUnit->RecalcDependents(d->m_pDC);
}

// From 1, the calls Begin, Begin, End, End take the counter through 0, -1, 0, 1, so only the first
// erases the frame and only the last draws it. The erasing comes before the decrement because
// DrawSelectionFrame refuses to draw below 1. The result is 1 if no update was open before the
// call.
int CTableForm::BeginUpdate()
{
    const int c = s_nUpdateCounter;
    const int result = c >= 1;
    if (c == 1 && d->m_bLatticeReady)
        DrawSelectionFrame(d->m_pDC);
    s_nUpdateCounter = c - 1;
    return result;
}

int CTableForm::EndUpdate()
{
    const int c = s_nUpdateCounter;
    const int result = c >= 1;
    if (c == 1)
        return result; // unbalanced: the frame is already on the screen
    // Stored before the drawing, since DrawSelectionFrame needs to find the counter at 1.
    s_nUpdateCounter = c + 1 > 1 ? 1 : c + 1;
    if (s_nUpdateCounter == 1 && d->m_bLatticeReady)
        DrawSelectionFrame(d->m_pDC);
    return result;
}

void CTableForm::DrawSelectionFrame(CDC* dc)
{
    if (!dc || !d->m_bFocused || d->m_nActiveNode < 0 || s_nUpdateCounter < 1)
        return;
    RECT rc;
    int corners[4];
    if (!GetCellRectFromTopLeft(d->m_nActiveNode, &rc, corners))
        return;
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    DrawXorFrame(dc, rc);
}

// The frame is drawn here without touching the counter. Inside an open update DrawSelectionFrame
// does nothing, and the closing EndUpdate draws the frame instead.
void CTableForm::RedrawForm(CDC* dc, const RECT* context, int drawAll)
{
    DrawForm(dc, context, drawAll);
    if (d->m_pView && d->m_pView->IsActiveFormView() && d->m_bFocused && d->m_pActiveUnit) {
        POINT p{};
        d->m_pActiveUnit->GetCharPos(&p, dc, d->m_pActiveUnit->GetCaretOffset());
        d->m_pActiveUnit->SetCaretPoint(p);
        d->m_pActiveUnit->UpdateCaret(dc, 0);
    }
    DrawLineSelectionMarks(1);
    DrawSelectionFrame(dc);
}

void CTableForm::UpdateCellSizeIndicator()
{
    if (d->m_bInnerForm || d->m_nActiveNode < 0)
        return;
    RECT rc;
    int corners[4];
    if (!GetCellRectFromTopLeft(d->m_nActiveNode, &rc, corners))
        return;
    CString text;
    // "高<height>,宽<width>" in GBK
    text.Format("\xB8\xDF%d,\xBF\xED%d", int(rc.bottom - rc.top), int(rc.right - rc.left));
    if (d->m_pView)
        d->m_pView->SetStatusPaneText(text);
}

// Grows the asked cell by the frame's margins and tests it against the active unit's rectangle.
// With the active unit starting at x 100, a cell ending at 98 reaches 101 and counts if the two
// also overlap vertically; one ending at 97 reaches exactly 100 and does not.
int CTableForm::IsCellUnderSelectionFrame(int node) const
{
    if (!d->m_bFocused || d->m_nActiveNode < 0 || node < 0 || node == d->m_nActiveNode)
        return 0;
    RECT rc;
    int corners[4];
    if (!GetCellRectFromTopLeft(node, &rc, corners))
        return 0;
    if (!d->m_pActiveUnit)
        return 0;
    const CRect frame(rc.left - 2, rc.top - 2, rc.right + 3, rc.bottom + 3);
    RECT unitRect;
    d->m_pActiveUnit->GetRect(&unitRect);
    return frame.left < unitRect.right && unitRect.left < frame.right && frame.top < unitRect.bottom
        && unitRect.top < frame.bottom;
}

void CTableForm::PlaceActiveCaret()
{
    if (!d->m_pActiveUnit)
        return;
    // A cell shown without being edited places no caret: the caret of the
    // cell left behind would stay drawn there beside the new cell's frame.
    if (!d->m_pActiveUnit->IsEditing()) {
        DestroyCaret();
        return;
    }
    PlaceActiveCaretAt(d->m_pDC);
    if (CWnd* wnd = GetFormWnd())
        wnd->ShowCaret();
}

// UpdateWindow carries out any pending paint before the old DC is put back, so that paint cannot
// replace it again afterwards.
int CTableForm::MessageBoxAndRepaint(UINT stringId, UINT type)
{
    CDC* saved = d->m_pDC;
    const int result = AfxMessageBox(stringId, type, UINT(-1));
    // Painting while the box was up may have handed the forms another DC.
    if (CWnd* wnd = GetFormWnd())
        wnd->UpdateWindow();
    if (d->m_pCompanionForm)
        d->m_pCompanionForm->SetDC(saved);
    SetDC(saved);
    return result;
}

int CTableForm::MessageBoxTextAndRepaint(const char* text, UINT type)
{
    CDC* saved = d->m_pDC;
    const int result = AfxMessageBox(text, type, 0);
    if (CWnd* wnd = GetFormWnd())
        wnd->UpdateWindow();
    if (d->m_pCompanionForm)
        d->m_pCompanionForm->SetDC(saved);
    SetDC(saved);
    return result;
}

void CTableForm::PostMouseMoveAtCursor()
{
    CWnd* wnd = GetFormWnd();
    if (!wnd || !wnd->GetSafeHwnd())
        return;
    POINT p{};
    if (!GetCursorPos(&p))
        return;
    wnd->ScreenToClient(&p);
    RECT rc;
    wnd->GetClientRect(&rc);
    if (p.x < rc.left || p.x >= rc.right || p.y < rc.top || p.y >= rc.bottom)
        return;
    // Posted rather than sent, so it is handled only after the current change of cell has
    // finished.
    wnd->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(p.x), WORD(p.y)));
}
