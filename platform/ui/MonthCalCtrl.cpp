/*
 * Wraps a QCalendarWidget as a CWnd control. CreateHostWidget builds the calendar,
 * OnControlAttached connects its click signal, and a click then travels through NotifySelect to
 * the owner as a WM_NOTIFY message. The date calls read and write the Qt widget directly, so no
 * date is stored here, and they check for a missing calendar first.
 */
#include "platform/ui/MonthCalCtrl.h"

#include "platform/ui/WinApp.h"

#include <QCalendarWidget>

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::CreateEx(0, nullptr, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    OnControlAttached();
    return TRUE;
}

QWidget* CMonthCalCtrl::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* calendar = new QCalendarWidget(parent);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setVisible(false);
    return calendar;
}

// Null when there is no host widget or it is not a calendar; callers must check.
QCalendarWidget* CMonthCalCtrl::Calendar() const { return qobject_cast<QCalendarWidget*>(GetWidget()); }

void CMonthCalCtrl::OnControlAttached()
{
    QCalendarWidget* calendar = Calendar();
    if (!calendar)
        return;
    // Only a day the user clicks is a pick; arrows and keys just move the month.
    QObject::connect(calendar, &QCalendarWidget::clicked, calendar, [this](const QDate&) { NotifySelect(); });
}

void CMonthCalCtrl::NotifySelect()
{
    CWnd* target = GetOwner() ? GetOwner() : GetParent();
    if (!target)
        return;
    // The click counts as input before the owner's handler runs.
    CWinApp::NoteInput();
    // The header lives on this stack frame, so a handler must not keep the pointer after it
    // returns.
    NMHDR hdr;
    hdr.hwndFrom = m_hWnd;
    hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    hdr.code = MCN_SELECT;
    target->SendMessage(WM_NOTIFY, WPARAM(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
}

BOOL CMonthCalCtrl::GetMinReqRect(RECT* pRect) const
{
    const QCalendarWidget* calendar = Calendar();
    if (!calendar || !pRect)
        return FALSE;
    // Takes the larger of the two hints in each direction: 200x180 and 220x150 give 220x180.
    const QSize size = calendar->minimumSizeHint().expandedTo(calendar->sizeHint());
    *pRect = RECT{0, 0, size.width(), size.height()};
    return TRUE;
}

BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& date)
{
    QCalendarWidget* calendar = Calendar();
    if (!calendar || date.GetStatus() != COleDateTime::valid)
        return FALSE;
    const QDate day(date.GetYear(), date.GetMonth(), date.GetDay());
    // Selecting from code does not emit clicked, so the owner gets no MCN_SELECT for it.
    calendar->setSelectedDate(day);
    calendar->setCurrentPage(day.year(), day.month());
    return TRUE;
}

BOOL CMonthCalCtrl::GetCurSel(COleDateTime& date) const
{
    const QCalendarWidget* calendar = Calendar();
    if (!calendar)
        return FALSE;
    const QDate day = calendar->selectedDate();
    date.SetDate(day.year(), day.month(), day.day());
    return TRUE;
}

void CMonthCalCtrl::GetShownMonth(int& year, int& month) const
{
    const QCalendarWidget* calendar = Calendar();
    // Without a calendar both results are 0, which is no valid month.
    year = calendar ? calendar->yearShown() : 0;
    month = calendar ? calendar->monthShown() : 0;
}
