// CMonthCalCtrl: the month calendar control. One month with arrows to the
// next and previous; a click on a day selects it and tells the owner by
// WM_NOTIFY MCN_SELECT (the owner, else the parent).
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/ui/Wnd.h"

constexpr UINT MCN_SELECT = UINT(0u - 750u + 4u);

class QCalendarWidget;

class CMonthCalCtrl : public CWnd {
    DECLARE_DYNAMIC(CMonthCalCtrl)
public:
    CMonthCalCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The smallest rectangle that shows a whole month, at (0, 0).
    BOOL GetMinReqRect(RECT* pRect) const;
    // Selects the date's day and shows its month; FALSE for an invalid date.
    BOOL SetCurSel(const COleDateTime& date);
    BOOL GetCurSel(COleDateTime& date) const;
    // The month shown (1..12) and its year.
    void GetShownMonth(int& year, int& month) const;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;

private:
    QCalendarWidget* Calendar() const;
    void NotifySelect();
};
