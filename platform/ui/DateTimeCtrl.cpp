/*
 * Wraps a QDateEdit as a control of the window layer and converts between its QDate and
 * COleDateTime; Editor() answers null when the widget is absent or of another kind.
 */
#include "platform/ui/DateTimeCtrl.h"

#include <QDateEdit>

IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::CreateEx(0, nullptr, nullptr, dwStyle, rect, pParentWnd, nID))
        return FALSE;
    OnControlAttached();
    return TRUE;
}

QWidget* CDateTimeCtrl::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* editor = new QDateEdit(parent);
    editor->setVisible(false);
    return editor;
}

QDateEdit* CDateTimeCtrl::Editor() const { return qobject_cast<QDateEdit*>(GetWidget()); }

void CDateTimeCtrl::OnControlAttached()
{
    QDateEdit* editor = Editor();
    if (!editor)
        return;
    editor->setCalendarPopup(true);
    editor->setDisplayFormat("yyyy-MM-dd");
    // An editor that already holds a valid date other than its minimum keeps it; otherwise the
    // field starts at today.
    if (!editor->date().isValid() || editor->date() == editor->minimumDate())
        editor->setDate(QDate::currentDate());
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& date)
{
    QDateEdit* editor = Editor();
    if (!editor || date.GetStatus() != COleDateTime::valid)
        return FALSE;
    // The time part is dropped here: a value of 17:40 on some day is stored as that day alone.
    const QDate day(date.GetYear(), date.GetMonth(), date.GetDay());
    if (!day.isValid())
        return FALSE;
    editor->setDate(day);
    return TRUE;
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& date) const
{
    const QDateEdit* editor = Editor();
    if (!editor)
        return FALSE;
    const QDate day = editor->date();
    date.SetDate(day.year(), day.month(), day.day());
    return TRUE;
}
