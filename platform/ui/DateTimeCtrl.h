// CDateTimeCtrl: the date picker. A date field with a calendar that drops
// down from it; the time of day is not shown and comes back as 00:00:00.
#pragma once

#include "platform/core/OleDateTime.h"
#include "platform/ui/Wnd.h"

class QDateEdit;

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    CDateTimeCtrl() = default;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // FALSE for an invalid date, which leaves the shown one.
    BOOL SetTime(const COleDateTime& date);
    BOOL GetTime(COleDateTime& date) const;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    void OnControlAttached() override;

private:
    QDateEdit* Editor() const;
};
