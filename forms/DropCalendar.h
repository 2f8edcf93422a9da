// CDropCalendar: the month calendar that drops down beside a date cell's
// drop-down button on the command 289, opened on the cell's date. A picked
// day reaches the owner as MCN_SELECT from the control 715; the owner takes
// the date and closes the calendar. While open it holds the mouse capture, so
// that a press anywhere outside closes it.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/ui/MonthCalCtrl.h"

// What the calendar asks of its owner: the date in the cell being edited.
class ICalendarDateSource {
public:
    virtual ~ICalendarDateSource() = default;
    // The cell's date, or the present time when the cell holds none.
    virtual COleDateTime GetCalendarDate() = 0;
};

class CDropCalendar : public CMonthCalCtrl {
public:
    static constexpr UINT kControlId = 715;
    static constexpr UINT kAnchorId = 716;

    CDropCalendar() = default;

    // Hidden, owned by `pParent`, which is asked for the date.
    BOOL Create(CWnd* pParent, UINT nID = kControlId);
    void SetAnchor(CWnd* pAnchor) { m_pAnchor = pAnchor; }
    CWnd* GetAnchor() const { return m_pAnchor; }
    void DropDown();
    void CloseUp();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;

private:
    COleDateTime OwnerDate() const;

    CWnd* m_pAnchor = nullptr;
};
