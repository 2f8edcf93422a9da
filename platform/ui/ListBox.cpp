/*
 * Carries list box calls out on the QListWidget behind the window, looked up anew by each call
 * through List(). With no such widget they answer LB_ERR or a count of 0, or do nothing. The calls
 * that change the list block its signals for their duration.
 */
#include "platform/ui/ListBox.h"

#include "platform/core/String.h"

#include <QListWidget>
#include <QSignalBlocker>

IMPLEMENT_DYNAMIC(CListBox, CWnd)

QListWidget* CListBox::List() const { return qobject_cast<QListWidget*>(GetWidget()); }

int CListBox::AddString(const char* lpszItem)
{
    QListWidget* list = List();
    if (!list)
        return LB_ERR;
    const QSignalBlocker quiet(list);
    list->addItem(CString(lpszItem ? lpszItem : "").ToQString());
    return list->count() - 1;
}

int CListBox::DeleteString(int nIndex)
{
    QListWidget* list = List();
    if (!list || nIndex < 0 || nIndex >= list->count())
        return LB_ERR;
    const QSignalBlocker quiet(list);
    // takeItem gives up ownership of the item, so it has to be deleted here.
    delete list->takeItem(nIndex);
    return list->count();
}

void CListBox::ResetContent()
{
    if (QListWidget* list = List()) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

int CListBox::GetCount() const
{
    const QListWidget* list = List();
    return list ? list->count() : 0;
}

int CListBox::GetCurSel() const
{
    const QListWidget* list = List();
    if (!list)
        return LB_ERR;
    const QListWidgetItem* item = list->currentItem();
    // Qt's current item can be unselected, so both conditions are needed for a selection.
    return item && item->isSelected() ? list->row(item) : LB_ERR;
}

int CListBox::SetCurSel(int nSelect)
{
    QListWidget* list = List();
    if (!list)
        return LB_ERR;
    const QSignalBlocker quiet(list);
    if (nSelect < 0 || nSelect >= list->count()) {
        list->setCurrentRow(-1);
        list->clearSelection();
        return LB_ERR;
    }
    list->setCurrentRow(nSelect);
    return nSelect;
}

int CListBox::GetText(int nIndex, CString& rString) const
{
    const QListWidget* list = List();
    const QListWidgetItem* item = list ? list->item(nIndex) : nullptr;
    if (!item)
        return LB_ERR;
    rString = CString::FromQString(item->text());
    // The length is that of the converted GBK text in bytes, so a Chinese character counts as two.
    return rString.GetLength();
}

int CListBox::FindString(int nStartAfter, const char* lpszItem) const
{
    const QListWidget* list = List();
    const int count = list ? list->count() : 0;
    const QString wanted = CString(lpszItem ? lpszItem : "").ToQString();
    // With 5 items and nStartAfter 3 the order is 4, 0, 1, 2, 3, so the starting item is tried
    // last. After the last item, 5 % 5 starts again at 0. An empty text matches the first item
    // tried.
    const int first = nStartAfter < 0 || nStartAfter >= count ? 0 : nStartAfter + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (first + n) % count;
        if (list->item(i)->text().startsWith(wanted, Qt::CaseInsensitive))
            return i;
    }
    return LB_ERR;
}
