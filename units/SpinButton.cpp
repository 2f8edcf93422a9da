/*
 * Runs a small child window that paints a down arrow and turns a mouse press into a synchronous
 * command to its buddy window. Create fixes the width that ShowAt needs to right-align the button,
 * so it must come first. Painting and pressing both recompute the arrow rectangle; the move and
 * release handlers then work from it and from the pressed and re-press flags.
 */
#include "units/SpinButton.h"

#include "platform/gdi/Brush.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/ClientDC.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/UiConstants.h"

CSpinButton::CSpinButton() : m_crArrow(GetSysColor(COLOR_BTNTEXT)) {}

CSpinButton::~CSpinButton()
{
    FreeOwnedList();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSpinButton::Create(CWnd* parent, UINT id, CWnd* buddy)
{
    m_nSize = GetSystemMetrics(SM_CXVSCROLL);
    m_pBuddy = buddy;
    return CWnd::Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, m_nSize, m_nSize), parent, id);
}

void CSpinButton::ShowAt(POINT point, int height, SIZE cell)
{
    m_cell = cell;
    CRect client;
    GetClientRect(&client);
    const int h = height > 0 ? height : client.Height();
    SetWindowPos(nullptr, point.x - m_nSize, point.y, m_nSize, h, SWP_NOZORDER);
    ShowWindow(SW_SHOW);
}

// The cell shares the button's top right corner, so the rectangle grows only to the left and down:
// with a button 17 wide and a cell 80 wide, left moves 63 pixels. A smaller or unknown cell never
// shrinks it.
CRect CSpinButton::GetCellScreenRect() const
{
    CRect rc;
    GetWindowRect(&rc);
    if (m_cell.cx > rc.Width())
        rc.left = rc.right - m_cell.cx;
    if (m_cell.cy > rc.Height())
        rc.bottom = rc.top + m_cell.cy;
    return rc;
}

int CSpinButton::Hide()
{
    const int visible = GetSafeHwnd() && IsWindowVisible();
    if (visible)
        ShowWindow(SW_HIDE);
    FreeOwnedList();
    return visible;
}

void CSpinButton::FreeOwnedList()
{
    if (m_bOwned)
        delete m_pValues;
    m_pValues = nullptr;
    m_bOwned = 0;
}

void CSpinButton::SetValueList(CStringList* list, int owned)
{
    // Setting the list already held changes only its ownership; freeing it first would leave the
    // new pointer dangling.
    if (m_pValues != list)
        FreeOwnedList();
    m_pValues = list;
    m_bOwned = owned;
}

void CSpinButton::ActivateBuddy()
{
    if (!m_pBuddy)
        return;
    m_pBuddy->SendMessage(WM_COMMAND, kDropDownCommand, 0);
    m_pBuddy->SetFocus();
    // SendMessage returns only after the buddy has handled the command, which may have hidden or
    // destroyed its window, so both are checked before the capture is given.
    if (m_bRecapture && m_pBuddy->GetSafeHwnd() && m_pBuddy->IsWindowVisible())
        m_pBuddy->SetCapture();
    SetCursor(LoadStandardCursor(IDC_ARROW));
}

void CSpinButton::Layout()
{
    CRect client;
    GetClientRect(&client);
    m_rcArrow = CRect(client.left, client.top, client.right - 1, client.bottom - 1);
}

void CSpinButton::DrawArrowButton(CDC* dc, BOOL pressed)
{
    if (m_rcArrow.IsRectEmpty())
        return;
    if (pressed)
        DrawSunkenFrame(dc, m_rcArrow, m_pFaces);
    else
        DrawRaisedFrame(dc, m_rcArrow, m_pFaces);
    m_crArrow = GetSysColor(COLOR_BTNTEXT);
    CBrush brush(m_crArrow);
    CBrush* old = dc->SelectObject(&brush);
    const int shift = pressed ? m_nPressOffset : 0;
    // For an unpressed rectangle from 0 to 16 both ways, b is 4, x is 8 and y is 10: the tip is
    // (8, 10) and the base runs from (4, 6) to (12, 6).
    const int b = m_rcArrow.Height() / 4;
    const int x = (m_rcArrow.left + m_rcArrow.right) / 2 + shift;
    const int y = m_rcArrow.bottom - (m_rcArrow.Height() - b) / 2 + shift;
    const POINT triangle[3] = {{x, y}, {x - b, y - b}, {x + b, y - b}};
    dc->Polygon(triangle, 3);
    // The brush must leave the DC before it is destroyed at the end of the scope.
    dc->SelectObject(old);
}

void CSpinButton::Paint(CDC* dc)
{
    Layout();
    DrawArrowButton(dc, m_bArrowPressed);
}

void CSpinButton::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

void CSpinButton::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    Layout();
    if (m_rcArrow.PtInRect(point)) {
        CClientDC dc(this);
        m_bArrowPressed = 1;
        DrawArrowButton(&dc, TRUE);
    }
    // The whole window counts: its one-pixel border opens the drop-down too.
    if (m_pBuddy) {
        m_pBuddy->SendMessage(WM_COMMAND, kDropDownCommand, 0);
        m_pBuddy->SetFocus();
    }
}

void CSpinButton::OnLButtonDblClk(UINT flags, CPoint point) { OnLButtonDown(flags, point); }

void CSpinButton::OnMouseMove(UINT flags, CPoint point)
{
    if (!(flags & MK_LBUTTON))
        return;
    SetCursor(LoadStandardCursor(IDC_ARROW));
    SetCapture();
    const bool inside = m_rcArrow.PtInRect(point);
    // Dragging off a pressed arrow releases it but sets the re-press flag, so coming back presses
    // it again. A drag that began outside the arrow sets neither flag and draws nothing.
    if (m_bArrowPressed && !inside) {
        CClientDC dc(this);
        m_bArrowPressed = 0;
        m_bArrowRepress = 1;
        DrawArrowButton(&dc, FALSE);
    } else if (m_bArrowRepress && inside) {
        CClientDC dc(this);
        m_bArrowPressed = 1;
        m_bArrowRepress = 0;
        DrawArrowButton(&dc, TRUE);
    }
}

void CSpinButton::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
    m_bArrowRepress = 0;
    if (m_bArrowPressed) {
        CClientDC dc(this);
        m_bArrowPressed = 0;
        DrawArrowButton(&dc, FALSE);
    }
    if (m_pBuddy && m_pBuddy->GetSafeHwnd() && m_pBuddy->IsWindowVisible() && m_bRecapture)
        m_pBuddy->SetCapture();
}
