/*
 * Shows a month calendar as a popup at its anchor button and hides it again. The drop-down command
 * leads to DropDown, which takes the size from the control, the place from PlaceDropDownAt and the
 * date from the owner; without an anchor it does nothing. The mouse handlers take the capture so
 * that a press outside the window reaches OnLButtonDown and closes it.
 */
#include "forms/DropCalendar.h"

#include "forms/DropDownPlacement.h"
#include "units/SpinButton.h"

BOOL CDropCalendar::Create(CWnd* pParent, UINT nID)
{
    // A tool window owned by the parent stands in for a child that may reach
    // past the parent's edges.
    return CMonthCalCtrl::Create(WS_POPUP | WS_BORDER, CRect(0, 0, 10, 10), pParent, nID);
}

COleDateTime CDropCalendar::OwnerDate() const
{
    if (auto* source = dynamic_cast<ICalendarDateSource*>(GetOwner())) {
        const COleDateTime date = source->GetCalendarDate();
        if (date.GetStatus() == COleDateTime::valid)
            return date;
    }
    // The local date: the calendar opens on the user's today.
    return COleDateTime::GetCurrentTime();
}

void CDropCalendar::DropDown()
{
    if (!GetSafeHwnd() || IsWindowVisible() || !m_pAnchor || !m_pAnchor->GetSafeHwnd())
        return;
    CRect size;
    GetMinReqRect(&size);
    const CRect rc = PlaceDropDownAt(m_pAnchor, GetOwner(), size.Width(), size.Height());
    SetCurSel(OwnerDate());
    SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_SHOWWINDOW);
}

void CDropCalendar::CloseUp()
{
    if (GetSafeHwnd() && IsWindowVisible())
        ShowWindow(SW_HIDE);
    // Released only when it is the calendar's own, so that another window's capture stays.
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
}

BOOL CDropCalendar::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(DWORD(wParam)) == kDropDownCommand) {
        DropDown();
        return TRUE;
    }
    return CMonthCalCtrl::OnCommand(wParam, lParam);
}

void CDropCalendar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The base class handles the press without this capture. The press may pick a day and make the
    // owner close the calendar, hence the visibility check before the capture is taken again.
    ReleaseCapture();
    CMonthCalCtrl::OnLButtonDown(nFlags, point);
    if (!IsWindowVisible())
        return;
    SetCapture();
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point))
        CloseUp();
}

void CDropCalendar::OnLButtonUp(UINT nFlags, CPoint point)
{
    CMonthCalCtrl::OnLButtonUp(nFlags, point);
    if (IsWindowVisible())
        SetCapture();
}
