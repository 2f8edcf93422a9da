#include "platform/ui/ListCtrl.h"

#include "platform/core/String.h"

#include <algorithm>

#include <QHeaderView>
#include <QTreeWidget>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl() : m_pReceiver(std::make_unique<QObject>()) {}

CListCtrl::~CListCtrl() = default;

QWidget* CListCtrl::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    auto* tree = new QTreeWidget(parent);
    tree->hide(); // until shown, or it would show with its parent
    return tree;
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    OnControlAttached();
    return TRUE;
}

// A flat list whose columns are added one by one.
void CListCtrl::OnControlAttached()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    tree->setRootIsDecorated(false);
    tree->setColumnCount(0);
    tree->setHeaderLabels({});
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setAllColumnsShowFocus(true);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, m_pReceiver.get(),
                     [this, tree](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                         // The focused row is the selected one, also while
                         // the view has not yet selected it.
                         if (current && !current->isSelected())
                             current->setSelected(true);
                         OnFocusedRowChanged(current ? tree->indexOfTopLevelItem(current) : -1,
                                             previous ? tree->indexOfTopLevelItem(previous) : -1);
                     });
}

void CListCtrl::OnFocusedRowChanged(int current, int previous)
{
    const UINT both = LVIS_FOCUSED | LVIS_SELECTED;
    if (previous >= 0)
        NotifyItemChanged(previous, both, 0);
    if (current >= 0)
        NotifyItemChanged(current, 0, both);
}

void CListCtrl::NotifyItemChanged(int item, UINT oldState, UINT newState)
{
    CWnd* parent = GetParent();
    if (!parent || item < 0)
        return;
    NMLISTVIEW nm;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.hdr.code = LVN_ITEMCHANGED;
    nm.iItem = item;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    parent->SendMessage(WM_NOTIFY, WPARAM(nm.hdr.idFrom), reinterpret_cast<LPARAM>(&nm));
}

QTreeWidget* CListCtrl::Tree() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

int CListCtrl::InsertColumn(int nCol, const char* lpszColumnHeading, int nFormat, int nWidth)
{
    QTreeWidget* tree = Tree();
    if (!tree || nCol < 0)
        return -1;
    const int col = std::min(nCol, tree->columnCount());
    QStringList labels;
    for (int i = 0; i < tree->columnCount(); ++i)
        labels << tree->headerItem()->text(i);
    labels.insert(col, CString(lpszColumnHeading ? lpszColumnHeading : "").ToQString());
    tree->setColumnCount(int(labels.size()));
    tree->setHeaderLabels(labels);
    const Qt::Alignment align = nFormat == LVCFMT_RIGHT ? Qt::AlignRight : nFormat == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    tree->headerItem()->setTextAlignment(col, align | Qt::AlignVCenter);
    if (nWidth >= 0)
        tree->setColumnWidth(col, nWidth);
    return col;
}

int CListCtrl::InsertItem(int nItem, const char* lpszItem)
{
    QTreeWidget* tree = Tree();
    if (!tree || nItem < 0)
        return -1;
    const int at = std::min(nItem, tree->topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, CString(lpszItem ? lpszItem : "").ToQString());
    tree->insertTopLevelItem(at, item);
    return at;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const char* lpszText)
{
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = tree && nItem >= 0 ? tree->topLevelItem(nItem) : nullptr;
    if (!item || nSubItem < 0 || nSubItem >= tree->columnCount())
        return FALSE;
    item->setText(nSubItem, CString(lpszText ? lpszText : "").ToQString());
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = tree && nItem >= 0 ? tree->topLevelItem(nItem) : nullptr;
    return item && nSubItem >= 0 ? CString::FromQString(item->text(nSubItem)) : CString();
}

int CListCtrl::GetItemCount() const
{
    const QTreeWidget* tree = Tree();
    return tree ? tree->topLevelItemCount() : 0;
}

BOOL CListCtrl::DeleteAllItems()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return FALSE;
    tree->clear();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    const QTreeWidget* tree = Tree();
    return tree ? tree->columnWidth(nCol) : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    QTreeWidget* tree = Tree();
    if (!tree || nCol < 0 || nCol >= tree->columnCount())
        return FALSE;
    tree->setColumnWidth(nCol, cx);
    return TRUE;
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = tree && nItem >= 0 ? tree->topLevelItem(nItem) : nullptr;
    if (!item)
        return FALSE;
    delete item;
    return TRUE;
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    const QTreeWidget* tree = Tree();
    if (!tree)
        return -1;
    for (int i = std::max(0, nItem + 1); i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if ((nFlags & LVNI_SELECTED) && !item->isSelected())
            continue;
        if ((nFlags & LVNI_FOCUSED) && tree->currentItem() != item)
            continue;
        return i;
    }
    return -1;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = tree && nItem >= 0 ? tree->topLevelItem(nItem) : nullptr;
    if (!item || !(nMask & (LVIS_SELECTED | LVIS_FOCUSED)))
        return FALSE;
    if (nState & (LVIS_SELECTED | LVIS_FOCUSED)) {
        tree->setCurrentItem(item);
        item->setSelected(true);
    } else {
        item->setSelected(false);
        if (tree->currentItem() == item)
            tree->setCurrentItem(nullptr);
    }
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int nItem, int nSubItem, int, CRect& rect) const
{
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = tree && nItem >= 0 ? tree->topLevelItem(nItem) : nullptr;
    if (!item || nSubItem < 0 || nSubItem >= tree->columnCount())
        return FALSE;
    QRect r = tree->visualItemRect(item);
    const int x = tree->header()->sectionViewportPosition(nSubItem);
    r.setLeft(x);
    r.setWidth(tree->columnWidth(nSubItem));
    // The viewport sits below the header inside the frame.
    r.translate(tree->viewport()->pos());
    rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = tree && nItem >= 0 ? tree->topLevelItem(nItem) : nullptr;
    if (!item)
        return FALSE;
    tree->scrollToItem(item);
    return TRUE;
}
