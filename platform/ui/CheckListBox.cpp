/*
 * Gives the items of a Qt list check boxes and translates between the BST_ values and Qt's check
 * states. The state lives in the items; the class adds just the style. Changes in the widget raise
 * itemChanged, which the handler connected in OnControlAttached forwards to the parent as
 * WM_COMMAND. The methods that alter items block the list's signals, so the program's own calls do
 * not come back to it as notifications.
 */
#include "platform/ui/CheckListBox.h"

#include "platform/core/String.h"

#include <QListWidget>
#include <QSignalBlocker>

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace {

Qt::CheckState ToQt(int check)
{
    switch (check) {
    case BST_UNCHECKED:
        return Qt::Unchecked;
    case BST_INDETERMINATE:
        return Qt::PartiallyChecked;
    // Any other number counts as checked, so 5 acts as 1.
    default:
        return Qt::Checked;
    }
}

int FromQt(Qt::CheckState state)
{
    switch (state) {
    case Qt::Unchecked:
        return BST_UNCHECKED;
    case Qt::PartiallyChecked:
        return BST_INDETERMINATE;
    default:
        return BST_CHECKED;
    }
}

} // namespace

void CCheckListBox::OnControlAttached()
{
    QListWidget* list = List();
    if (!list)
        return;
    // With the list as context object, the connection ends when the list is destroyed.
    QObject::connect(list, &QListWidget::itemChanged, list, [this] {
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID()), WORD(CLBN_CHKCHANGE)),
                                reinterpret_cast<LPARAM>(m_hWnd));
    });
}

void CCheckListBox::SetCheckStyle(UINT nStyle)
{
    m_nCheckStyle = nStyle == BS_AUTO3STATE ? BS_AUTO3STATE : BS_AUTOCHECKBOX;
    QListWidget* list = List();
    if (!list)
        return;
    // Changing an item's flags raises itemChanged as well, not just changing its check.
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        item->setFlags(m_nCheckStyle == BS_AUTO3STATE ? item->flags() | Qt::ItemIsUserTristate
                                                      : item->flags() & ~Qt::ItemIsUserTristate);
    }
}

int CCheckListBox::AddString(const char* lpszItem)
{
    QListWidget* list = List();
    if (!list)
        return LB_ERR;
    // This silences the list widget but not its model, so the view still learns of the new row.
    const QSignalBlocker quiet(list);
    auto* item = new QListWidgetItem(CString(lpszItem ? lpszItem : "").ToQString());
    Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
    if (m_nCheckStyle == BS_AUTO3STATE)
        flags |= Qt::ItemIsUserTristate;
    item->setFlags(flags);
    // Qt draws no box until an item has a check state, even when it is checkable.
    item->setCheckState(Qt::Unchecked);
    list->addItem(item);
    return list->count() - 1;
}

void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    QListWidget* list = List();
    // An index out of range yields null and the call is ignored.
    QListWidgetItem* item = list ? list->item(nIndex) : nullptr;
    if (!item)
        return;
    if (m_nCheckStyle != BS_AUTO3STATE && nCheck == BST_INDETERMINATE)
        nCheck = BST_CHECKED;
    const QSignalBlocker quiet(list);
    item->setCheckState(ToQt(nCheck));
}

int CCheckListBox::GetCheck(int nIndex) const
{
    const QListWidget* list = List();
    const QListWidgetItem* item = list ? list->item(nIndex) : nullptr;
    return item ? FromQt(item->checkState()) : BST_UNCHECKED;
}
