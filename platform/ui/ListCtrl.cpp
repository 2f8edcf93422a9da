/*
 * Runs a report-style list on top of a QTreeWidget whose top-level items are the rows. A cell
 * holds its text twice: the decoded string that is painted, and the raw bytes under a private
 * role, which reads prefer. Calls from the program go through Tree() and Row(), which answer null
 * when there is no widget or row, so most of them then fail quietly with FALSE, -1 or 0. In the
 * other direction, widget events and signals reach the virtual hooks, and a focus move also goes
 * to the parent window as WM_NOTIFY. The signals are wired in OnControlAttached, so the hooks they
 * drive are silent until it has run.
 */
#include "platform/ui/ListCtrl.h"

#include "platform/core/String.h"
#include "platform/gdi/ImageList.h"
#include "platform/ui/KeyMap.h"
#include "platform/ui/WinApp.h"

#include <algorithm>
#include <vector>

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QTreeWidget>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {

constexpr int kCellBytesRole = Qt::UserRole;     // a cell's GBK bytes, kept exact
constexpr int kItemDataRole = Qt::UserRole + 1;  // column 0 only

// The control's own widget: hands keys, the context menu and the focus to the window's hooks.
class ListWidget : public QTreeWidget {
public:
    ListWidget(QWidget* parent, HWND owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    // Looks the control up from its handle at each event instead of keeping a pointer; when the
    // handle leads to no CListCtrl the result is null and the event is not forwarded.
    CListCtrl* Owner() const { return dynamic_cast<CListCtrl*>(CWnd::FromHandle(m_owner)); }

    void keyPressEvent(QKeyEvent* e) override
    {
        CWinApp::NoteInput();
        const UINT vk = KeyMap::VirtualKey(e->key(), e->modifiers() & Qt::KeypadModifier);
        // The hook is asked only for a key that maps to a nonzero code and comes without
        // modifiers, so Ctrl+C goes straight to the tree. A TRUE from the hook keeps the tree from
        // acting on the key as well.
        if (CListCtrl* owner = Owner(); owner && vk && e->modifiers() == Qt::NoModifier && owner->OnListKeyDown(vk))
            return;
        QTreeWidget::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        if (CListCtrl* owner = Owner())
            owner->OnListContextMenu(CPoint(e->globalPos().x(), e->globalPos().y()));
    }
    void focusInEvent(QFocusEvent* e) override
    {
        // The tree takes the focus first, so the hook finds the widget's own focus work already
        // done.
        QTreeWidget::focusInEvent(e);
        if (CListCtrl* owner = Owner())
            owner->OnListFocus();
    }

private:
    HWND m_owner;
};

// Merges an image with its mask: a pixel whose mask is pure white becomes transparent, the others
// keep their colour. The conversion to ARGB32 gives the picture an alpha channel to write to. The
// loops stop at the smaller of the two sizes, so a 16x16 picture with a 16x8 mask keeps its lower
// half as it was.
QPixmap MaskedPicture(CImageList& list, int image)
{
    QImage picture = list.GetImage(image).convertToFormat(QImage::Format_ARGB32);
    const QImage mask = list.GetMask(image);
    for (int y = 0; y < picture.height() && y < mask.height(); ++y)
        for (int x = 0; x < picture.width() && x < mask.width(); ++x)
            if (mask.pixelColor(x, y) == Qt::white)
                picture.setPixelColor(x, y, Qt::transparent);
    return QPixmap::fromImage(picture);
}

// One row at most is selected: selecting a row unselects the others.
void SelectRowAlone(QTreeWidget* tree, QTreeWidgetItem* row)
{
    // Setting one item selected does not clear the others, so in single selection mode that is
    // done by hand. selectedItems() returns a list of its own, so unselecting rows does not
    // disturb the loop.
    if (tree->selectionMode() == QAbstractItemView::SingleSelection)
        for (QTreeWidgetItem* other : tree->selectedItems())
            if (other != row)
                other->setSelected(false);
    row->setSelected(true);
}

} // namespace

CListCtrl::CListCtrl() : m_pReceiver(std::make_unique<QObject>()) {}

// Defaulted here, where QObject is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
CListCtrl::~CListCtrl() = default;

QWidget* CListCtrl::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    // The object's address serves as its window handle; Owner() turns it back into the control
    // through CWnd::FromHandle.
    auto* tree = new ListWidget(parent, reinterpret_cast<HWND>(this));
    tree->hide(); // until shown, or it would show with its parent
    return tree;
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // WS_CHILD is added whatever style the caller passes. The set-up comes after a successful
    // creation because it needs the host widget.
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
    // A new QTreeWidget already has one column, which would remain as a stray blank among those
    // InsertColumn adds. From zero, the first inserted column gets index 0.
    tree->setColumnCount(0);
    tree->setHeaderLabels({});
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setAllColumnsShowFocus(true);
    tree->header()->setSectionsClickable(true);
    tree->header()->setSortIndicatorShown(false);
    // The context object of the connections below. Their lambdas hold `this` or the tree, and Qt
    // cuts the connections when the receiver is destroyed together with this control.
    QObject* receiver = m_pReceiver.get();
    QObject::connect(tree->header(), &QHeaderView::sectionClicked, receiver, [this](int col) { OnListHeaderClick(col); });
    QObject::connect(tree, &QTreeWidget::currentItemChanged, receiver,
                     [this, tree](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
                         // The focused row is the selected one, also while
                         // the view has not yet selected it.
                         if (current && !current->isSelected())
                             SelectRowAlone(tree, current);
                         // An index of -1 means no row. OnListItemFocused is skipped for it, but
                         // OnFocusedRowChanged still runs so the row that lost the focus is
                         // reported: going from row 2 to none gives (-1, 2).
                         const int now = current ? tree->indexOfTopLevelItem(current) : -1;
                         if (now >= 0)
                             OnListItemFocused(now);
                         OnFocusedRowChanged(now, previous ? tree->indexOfTopLevelItem(previous) : -1);
                     });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, receiver, [this, tree](QTreeWidgetItem* item, int) {
        OnListItemDoubleClicked(tree->indexOfTopLevelItem(item));
    });
    // An edit in place replaces the cell's bytes with the text typed.
    QObject::connect(tree, &QTreeWidget::itemChanged, receiver, [](QTreeWidgetItem* item, int col) {
        // The signal comes for changes made by code as well as for typed ones. When the stored
        // bytes already decode to the shown text there is nothing to update, and this same test
        // stops the repeat signal raised by the setData below.
        const QVariant bytes = item->data(col, kCellBytesRole);
        if (bytes.isValid() && CString(bytes.toByteArray().constData()).ToQString() == item->text(col))
            return;
        const CString typed = CString::FromQString(item->text(col));
        item->setData(col, kCellBytesRole, QByteArray(typed.GetString(), typed.GetLength()));
    });
}

void CListCtrl::SetLabelsEditable(BOOL editable)
{
    // Remembered before the widget is looked for, because InsertItem reads it for rows added
    // later.
    m_bLabelsEditable = editable;
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    tree->setEditTriggers(editable ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
    // Qt opens an editor only if both the view's triggers and the item's own flag allow it, so the
    // rows already present need their flags switched too.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
    }
}

void CListCtrl::OnFocusedRowChanged(int current, int previous)
{
    const UINT both = LVIS_FOCUSED | LVIS_SELECTED;
    // The loss is sent before the gain. Moving from row 1 to row 4 sends item 1 going from 3 to 0,
    // then item 4 going from 0 to 3, focus and selection changing as one pair.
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
    // The structure lives on the stack and travels as a pointer in LPARAM, so a handler must read
    // it during SendMessage and not keep the address.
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

QTreeWidgetItem* CListCtrl::Row(int nItem) const
{
    QTreeWidget* tree = Tree();
    // The lower bound is tested here, and topLevelItem answers null past the end. A non-null row
    // therefore proves that the tree exists too, and callers use Tree() after testing only the
    // row.
    return tree && nItem >= 0 ? tree->topLevelItem(nItem) : nullptr;
}

int CListCtrl::InsertColumn(int nCol, const char* lpszColumnHeading, int nFormat, int nWidth)
{
    QTreeWidget* tree = Tree();
    if (!tree || nCol < 0)
        return -1;
    // A position past the end is clamped: with 2 columns, nCol 9 becomes 2, and 2 is what the
    // caller gets back.
    const int col = std::min(nCol, tree->columnCount());
    // QTreeWidget has no call to insert a column, so the headings are collected, the new one is
    // put in its place, and the whole row of labels is written back over one more column.
    QStringList labels;
    for (int i = 0; i < tree->columnCount(); ++i)
        labels << tree->headerItem()->text(i);
    labels.insert(col, CString(lpszColumnHeading ? lpszColumnHeading : "").ToQString());
    tree->setColumnCount(int(labels.size()));
    tree->setHeaderLabels(labels);
    const Qt::Alignment align = nFormat == LVCFMT_RIGHT ? Qt::AlignRight : nFormat == LVCFMT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    tree->headerItem()->setTextAlignment(col, align | Qt::AlignVCenter);
    // A negative width, the default argument, leaves the width the tree chose.
    if (nWidth >= 0)
        tree->setColumnWidth(col, nWidth);
    return col;
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    QTreeWidget* tree = Tree();
    if (!tree || nCol < 0 || nCol >= tree->columnCount())
        return FALSE;
    // Columns after it move left with their texts, headings and widths.
    const int count = tree->columnCount();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        // Copies from left to right, so each source is read before it is overwritten. With 4
        // columns and nCol 1, column 2 goes to 1 and 3 to 2; the last is then a duplicate, which
        // setColumnCount(3) cuts off below.
        for (int c = nCol; c + 1 < count; ++c) {
            // The text goes before the bytes, because setText can trigger the itemChanged handler,
            // which would re-encode the text over bytes copied earlier.
            item->setText(c, item->text(c + 1));
            item->setData(c, kCellBytesRole, item->data(c + 1, kCellBytesRole));
        }
    }
    QTreeWidgetItem* head = tree->headerItem();
    for (int c = nCol; c + 1 < count; ++c) {
        head->setText(c, head->text(c + 1));
        head->setTextAlignment(c, Qt::Alignment(head->textAlignment(c + 1)));
        head->setIcon(c, head->icon(c + 1));
        tree->setColumnWidth(c, tree->columnWidth(c + 1));
    }
    tree->setColumnCount(count - 1);
    return TRUE;
}

int CListCtrl::GetColumnCount() const
{
    const QTreeWidget* tree = Tree();
    return tree ? tree->columnCount() : 0;
}

int CListCtrl::InsertItem(int nItem, const char* lpszItem)
{
    QTreeWidget* tree = Tree();
    if (!tree || nItem < 0)
        return -1;
    // An index past the end appends: with 3 rows, 10 becomes 3, and the caller gets the real index
    // back.
    const int at = std::min(nItem, tree->topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    // A deep copy, so the caller's buffer need not outlive the call; null is taken as an empty
    // text.
    const QByteArray bytes(lpszItem ? lpszItem : "");
    item->setText(0, CString(bytes.constData()).ToQString());
    item->setData(0, kCellBytesRole, bytes);
    // Cells do not follow their heading's alignment by themselves, so a new row copies it for the
    // columns that exist now.
    for (int c = 0; c < tree->columnCount(); ++c)
        item->setTextAlignment(c, Qt::Alignment(tree->headerItem()->textAlignment(c)));
    if (m_bLabelsEditable)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    // From here the tree owns the item. It was filled beforehand, while it belonged to no widget
    // and so raised no itemChanged.
    tree->insertTopLevelItem(at, item);
    return at;
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    QTreeWidgetItem* item = Row(nItem);
    if (!item)
        return FALSE;
    // Deleting the item also takes it out of the tree, and the rows below move up: once row 2 is
    // gone, the old row 3 answers as 2.
    delete item;
    return TRUE;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const char* lpszText)
{
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = Row(nItem);
    if (!item || nSubItem < 0 || nSubItem >= tree->columnCount())
        return FALSE;
    const QByteArray bytes(lpszText ? lpszText : "");
    // The order matters. setText raises itemChanged, whose handler may encode the shown text over
    // the cell's bytes; storing the given bytes afterwards makes them the ones that stay.
    item->setText(nSubItem, CString(bytes.constData()).ToQString());
    item->setData(nSubItem, kCellBytesRole, bytes);
    return TRUE;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    QTreeWidgetItem* item = Row(nItem);
    if (!item || nSubItem < 0)
        return CString();
    const QVariant bytes = item->data(nSubItem, kCellBytesRole);
    // The bytes come first because decoding and encoding again need not give the same bytes. The
    // shown text is encoded only for a cell that has none, such as one never set.
    if (bytes.isValid())
        return CString(bytes.toByteArray().constData());
    return CString::FromQString(item->text(nSubItem));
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
    // Removes the rows only; columns and headings stay.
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

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR data)
{
    QTreeWidgetItem* item = Row(nItem);
    if (!item)
        return FALSE;
    item->setData(0, kItemDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    QTreeWidgetItem* item = Row(nItem);
    // 0 can mean a missing row, a row never given data, or a stored 0: an unset QVariant converts
    // to 0.
    return item ? DWORD_PTR(item->data(0, kItemDataRole).toULongLong()) : 0;
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    QTreeWidgetItem* item = Row(nItem);
    if (!item)
        return 0;
    // Focus is the tree's current item and selection is the item's own state, so they are read
    // separately. A row selected but not current gives 2, which a mask of LVIS_FOCUSED turns into
    // 0.
    UINT state = 0;
    if (Tree()->currentItem() == item)
        state |= LVIS_FOCUSED;
    if (item->isSelected())
        state |= LVIS_SELECTED;
    return state & nMask;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = Row(nItem);
    if (!item)
        return FALSE;
    // nMask names the bits to change and nState their new values. NoUpdate leaves the selection
    // alone, but the currentItemChanged handler then selects a newly focused row. The selection
    // bit is applied after that, so mask 3 with state 1 on a row not yet current ends focused and
    // unselected.
    if (nMask & LVIS_FOCUSED) {
        if (nState & LVIS_FOCUSED)
            tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        else if (tree->currentItem() == item)
            tree->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    }
    if (!(nMask & LVIS_SELECTED))
        return TRUE;
    if (nState & LVIS_SELECTED)
        SelectRowAlone(tree, item);
    else
        item->setSelected(false);
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int nItem, int nSubItem, int, CRect& rect) const
{
    QTreeWidget* tree = Tree();
    QTreeWidgetItem* item = Row(nItem);
    if (!item || nSubItem < 0 || nSubItem >= tree->columnCount())
        return FALSE;
    QRect r = tree->visualItemRect(item);
    const int x = tree->header()->sectionViewportPosition(nSubItem);
    // setLeft keeps the right edge and so alters the width, which is why setWidth must come after
    // it.
    r.setLeft(x);
    r.setWidth(tree->columnWidth(nSubItem));
    // The viewport sits below the header inside the frame.
    r.translate(tree->viewport()->pos());
    // QRect::right() is the last pixel inside, while the CRect is given the edge just past it: a
    // cell at 100 with width 50 has right() 149 and yields 150.
    rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL)
{
    QTreeWidgetItem* item = Row(nItem);
    if (!item)
        return FALSE;
    Tree()->scrollToItem(item);
    return TRUE;
}

int CListCtrl::GetNextItem(int nStart, UINT nFlags) const
{
    // The search begins after nStart, and max() keeps a start below -1 from giving a negative row.
    // The LVNI_ flags have the same values as the LVIS_ states, so they compare directly; with
    // LVNI_ALL, which is 0, the very next row matches.
    for (int i = std::max(nStart + 1, 0); i < GetItemCount(); ++i)
        if ((GetItemState(i, LVIS_FOCUSED | LVIS_SELECTED) & nFlags) == nFlags)
            return i;
    return -1;
}

int CListCtrl::FindItem(const char* text, int nStart) const
{
    // Row nStart itself is passed over, so giving the last hit continues the search: with matches
    // at 2 and 5, a start of 2 finds 5.
    for (int i = std::max(nStart + 1, 0); i < GetItemCount(); ++i)
        if (GetItemText(i, 0).CompareNoCase(text) == 0)
            return i;
    return -1;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data)
{
    QTreeWidget* tree = Tree();
    if (!tree || !compare)
        return FALSE;
    // The current and selected rows are remembered as pointers, since their indices change with
    // the sort.
    QTreeWidgetItem* current = tree->currentItem();
    std::vector<QTreeWidgetItem*> rows;
    std::vector<QTreeWidgetItem*> selected;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isSelected())
            selected.push_back(tree->topLevelItem(i));
    // Keeps the tree's signals blocked until the return, so emptying and refilling the list does
    // not reach the hooks or the parent as a string of focus moves.
    const QSignalBlocker quiet(tree);
    // Taking row 0 until none is left keeps the old order in `rows`. Ownership passes to this
    // function with each row and returns to the tree with addTopLevelItem.
    while (tree->topLevelItemCount())
        rows.push_back(tree->takeTopLevelItem(0));
    const auto dataOf = [](QTreeWidgetItem* i) { return DWORD_PTR(i->data(0, kItemDataRole).toULongLong()); };
    // Rows that compare equal keep their earlier order, so sorting by one key and then another
    // leaves the first as the tie-breaker. The comparer gets the rows' item data, not their
    // indices.
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return compare(dataOf(a), dataOf(b), data) < 0;
    });
    for (QTreeWidgetItem* row : rows)
        tree->addTopLevelItem(row);
    // Taking a row out drops its states; they travel with it.
    if (current)
        tree->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
    for (QTreeWidgetItem* row : selected)
        row->setSelected(true);
    return TRUE;
}

BOOL CListCtrl::SetHeaderImage(int nCol, int image)
{
    QTreeWidget* tree = Tree();
    if (!tree || nCol < 0 || nCol >= tree->columnCount())
        return FALSE;
    // Without an image list, or with an index outside it, the icon is cleared and the call still
    // succeeds. Otherwise the heading gets a pixmap of its own, so a later change to the list
    // shows only after another call.
    if (!m_pHeaderImages || image < 0 || image >= m_pHeaderImages->GetImageCount())
        tree->headerItem()->setIcon(nCol, QIcon());
    else
        tree->headerItem()->setIcon(nCol, QIcon(MaskedPicture(*m_pHeaderImages, image)));
    return TRUE;
}
