/*
 * Implements a tree control on top of a Qt tree widget. A handle is the address of its
 * QTreeWidgetItem, and what the control knows of an item lives in that item's data roles, so no
 * table has to be kept beside the tree. Calls from the program turn the handle back into the item
 * and work on it directly. In the other direction, the private widget and the signals connected in
 * OnControlAttached pass mouse, key, selection and expansion events to the control's hook methods.
 * The widget must therefore exist before the control is attached, and the image list must be set
 * before items can show pictures.
 */
#include "platform/ui/TreeCtrl.h"

#include "platform/gdi/ImageList.h"
#include "platform/ui/WinApp.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPixmap>
#include <QToolTip>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
// InsertItem and SetItemText write this role together with the shown text. Reading and sorting use
// these bytes, so a change made to the visible text alone would not reach GetItemText or
// SortChildren.
constexpr int kTextRole = Qt::UserRole + 3; // the GBK bytes, kept exact

// The control's own widget: hands double clicks, Enter and the mouse to the window's hooks.
class TreeWidget : public QTreeWidget {
public:
    TreeWidget(QWidget* parent, HWND owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    // The control is looked up from its handle at each event. A null result skips the hook, and
    // the tree's own handling goes on where the event has any.
    CTreeCtrl* Owner() const { return dynamic_cast<CTreeCtrl*>(CWnd::FromHandle(m_owner)); }

    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The item is looked up before the base class runs, because its double click can expand or
        // collapse a branch and so put another row under the pointer. A double click on empty
        // space gives a null item.
        QTreeWidgetItem* hit = itemAt(e->position().toPoint());
        QTreeWidget::mouseDoubleClickEvent(e);
        CWinApp::NoteInput();
        if (CTreeCtrl* owner = Owner())
            owner->OnTreeDoubleClick(CTreeCtrl::Handle(hit));
    }
    // The hook runs before the tree handles the press. On a left press the hook still finds the
    // old selection, while on a right press the item under the pointer is already selected. Any
    // button other than left and right is reported as WM_MBUTTONDOWN.
    void mousePressEvent(QMouseEvent* e) override
    {
        // A right press selects the item under the cursor first.
        if (e->button() == Qt::RightButton) {
            if (QTreeWidgetItem* hit = itemAt(e->position().toPoint()))
                setCurrentItem(hit);
        }
        const UINT message = e->button() == Qt::LeftButton    ? WM_LBUTTONDOWN
                             : e->button() == Qt::RightButton ? WM_RBUTTONDOWN
                                                              : WM_MBUTTONDOWN;
        if (CTreeCtrl* owner = Owner())
            owner->OnTreeButtonDown(message);
        QTreeWidget::mousePressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        // The position goes out in screen coordinates. The flag tells a menu asked for by key, for
        // which KeyboardMenuPoint gives a place beside the selected row.
        if (CTreeCtrl* owner = Owner())
            owner->OnTreeContextMenu(CPoint(e->globalPos().x(), e->globalPos().y()),
                                     e->reason() == QContextMenuEvent::Keyboard);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QTreeWidget::mouseMoveEvent(e);
        if (CTreeCtrl* owner = Owner())
            owner->OnTreeMouseMove();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            CTreeCtrl* owner = Owner();
            // Only a hook that returns TRUE uses up the key; otherwise Enter goes on to the tree
            // like other keys.
            if (owner && owner->OnTreeReturn())
                return;
        }
        QTreeWidget::keyPressEvent(e);
    }
    // An item whose name the pane cuts off shows the whole name in a tip.
    bool viewportEvent(QEvent* e) override
    {
        if (e->type() != QEvent::ToolTip)
            return QTreeWidget::viewportEvent(e);
        auto* help = static_cast<QHelpEvent*>(e);
        // The event comes to the viewport, so its position is already in the coordinates itemAt
        // expects.
        QTreeWidgetItem* hit = itemAt(help->pos());
        if (hit && IsCut(hit))
            QToolTip::showText(help->globalPos(), hit->text(0), viewport());
        else
            QToolTip::hideText();
        // Tip events end here, so the base class never shows a tip of its own over this one.
        return true;
    }

private:
    bool IsCut(QTreeWidgetItem* item) const
    {
        constexpr int kTextMargins = 8; // the style's room around an item's icon and text
        // The row's left edge already contains indentation and horizontal scrolling. With left 40,
        // icon width 16, margins 8 and a text 90 wide, the right end is 154: cut off in a viewport
        // 150 wide, whole in one of 154.
        const int right = visualItemRect(item).left() + iconSize().width() + kTextMargins
                          + fontMetrics().horizontalAdvance(item->text(0));
        return right > viewport()->width();
    }

    HWND m_owner;
};

} // namespace

QWidget* CTreeCtrl::CreateHostWidget(QWidget* parent, const CREATESTRUCT&)
{
    // The control's own address serves as the handle that Owner() later looks up.
    auto* tree = new TreeWidget(parent, reinterpret_cast<HWND>(this));
    tree->hide(); // until shown, or it would show with its parent
    return tree;
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    if (!CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID))
        return FALSE;
    OnControlAttached();
    return TRUE;
}

// Needs the host widget and does nothing without one. It should run once for each widget, as a
// second run would connect the signals again and call each hook twice.
void CTreeCtrl::OnControlAttached()
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return;
    tree->setColumnCount(1);
    tree->header()->hide();
    // Without tracking, move events would come only while a button is held, and OnTreeMouseMove
    // would miss plain hovering.
    tree->setMouseTracking(true);
    // The style is read only here, so a later change of TVS_LINESATROOT does not reach the tree by
    // itself.
    tree->setRootIsDecorated((GetStyle() & TVS_LINESATROOT) != 0);
    tree->setDragEnabled(false);
    tree->setIconSize(QSize(16, 16));
    const auto report = [this](QTreeWidgetItem* item, BOOL expanded) { OnItemExpandedChanged(Handle(item), expanded); };
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, [report](QTreeWidgetItem* i) { report(i, TRUE); });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, [report](QTreeWidgetItem* i) { report(i, FALSE); });
    // The signal also comes for changes made by the program, so SelectItem reaches
    // OnTreeSelectionChanged just as a click does. The current item is null when none is left.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnTreeSelectionChanged(Handle(current)); });
}

QTreeWidget* CTreeCtrl::Tree() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

// The special values stand for no item and give null, which InsertItem and SortChildren take as
// the top level and most other methods refuse. Other handles are cast unchecked, so a handle must
// not be used once its item is deleted.
QTreeWidgetItem* CTreeCtrl::Item(HTREEITEM item)
{
    if (item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST)
        return nullptr;
    return reinterpret_cast<QTreeWidgetItem*>(item);
}

void CTreeCtrl::OnItemExpandedChanged(HTREEITEM, BOOL) {}
void CTreeCtrl::OnTreeDoubleClick(HTREEITEM) {}
void CTreeCtrl::OnTreeSelectionChanged(HTREEITEM) {}
BOOL CTreeCtrl::OnTreeReturn() { return FALSE; }
void CTreeCtrl::OnTreeMouseMove() {}
void CTreeCtrl::OnTreeButtonDown(UINT) {}
void CTreeCtrl::OnTreeContextMenu(CPoint, BOOL) {}

// Gives the lower right corner of the selected row in screen coordinates, kept inside the window.
// With no selection or no visible row, it is the window's top left corner.
CPoint CTreeCtrl::KeyboardMenuPoint() const
{
    CRect window;
    GetWindowRect(&window);
    CRect row;
    if (!GetItemRect(GetSelectedItem(), &row))
        return window.TopLeft();
    CPoint corner(row.right, row.bottom);
    ClientToScreen(&corner);
    // A row reaching to 350 in a window from 100 to 300 gives 299, the last column inside. The
    // inner max keeps the upper bound from falling below the lower one when the window has no
    // width, which std::clamp does not allow.
    corner.x = std::clamp(corner.x, window.left, std::max(window.left, window.right - 1));
    corner.y = std::clamp(corner.y, window.top, std::max(window.top, window.bottom - 1));
    return corner;
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return nullptr;
    auto* item = new QTreeWidgetItem;
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    item->setData(0, kDataRole, 0u);
    const CString gbk(text ? text : "");
    item->setData(0, kTextRole, QByteArray(gbk.GetString(), gbk.GetLength()));
    item->setText(0, gbk.ToQString());
    // ShowImage reads the image role, so the roles must be set first.
    ShowImage(item);
    QTreeWidgetItem* under = Item(parent);
    const int count = under ? under->childCount() : tree->topLevelItemCount();
    int at = count;
    if (after == TVI_FIRST) {
        at = 0;
    } else if (after == TVI_SORT) {
        // Finds the first sibling whose text is greater, ignoring case, which presumes that the
        // siblings are already in order. "Banana" put among "apple" and "cherry" goes to 1, and an
        // equal text goes after those already there.
        at = 0;
        while (at < count) {
            const QTreeWidgetItem* sibling = under ? under->child(at) : tree->topLevelItem(at);
            const QByteArray b = sibling->data(0, kTextRole).toByteArray();
            if (CString(b.constData(), int(b.size())).CompareNoCase(gbk) > 0)
                break;
            ++at;
        }
    } else if (after != TVI_LAST && Item(after)) {
        // An `after` that is not a child of this parent has index -1, and the new item then goes
        // to the end.
        const int index = under ? under->indexOfChild(Item(after)) : tree->indexOfTopLevelItem(Item(after));
        at = index < 0 ? count : index + 1;
    }
    if (under)
        under->insertChild(at, item);
    else
        tree->insertTopLevelItem(at, item);
    return Handle(item);
}

// Deletes the item with its whole subtree, so handles to its descendants end with it. TVI_ROOT
// empties the tree.
BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (item == TVI_ROOT)
        return DeleteAllItems();
    QTreeWidgetItem* i = Item(item);
    if (!i)
        return FALSE;
    delete i;
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    if (QTreeWidget* tree = Tree()) {
        tree->clear();
        return TRUE;
    }
    return FALSE;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    const QTreeWidgetItem* i = Item(item);
    if (!i)
        return CString();
    const QByteArray bytes = i->data(0, kTextRole).toByteArray();
    return CString(bytes.constData(), int(bytes.size()));
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text)
{
    QTreeWidgetItem* i = Item(item);
    if (!i)
        return FALSE;
    const CString gbk(text ? text : "");
    i->setData(0, kTextRole, QByteArray(gbk.GetString(), gbk.GetLength()));
    i->setText(0, gbk.ToQString());
    return TRUE;
}

// A null item gives 0, which cannot be told from a stored 0.
DWORD CTreeCtrl::GetItemData(HTREEITEM item) const
{
    const QTreeWidgetItem* i = Item(item);
    return i ? DWORD(i->data(0, kDataRole).toUInt()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD data)
{
    QTreeWidgetItem* i = Item(item);
    if (!i)
        return FALSE;
    i->setData(0, kDataRole, uint(data));
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    const QTreeWidgetItem* i = Item(item);
    if (!i)
        return FALSE;
    image = i->data(0, kImageRole).toInt();
    selectedImage = i->data(0, kSelectedImageRole).toInt();
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    QTreeWidgetItem* i = Item(item);
    if (!i)
        return FALSE;
    i->setData(0, kImageRole, image);
    i->setData(0, kSelectedImageRole, selectedImage);
    ShowImage(i);
    return TRUE;
}

// Makes the item's icon from its image number and the current list. The icon is a copy, so later
// changes to the list's pictures show only when this runs again. With 3 images, numbers 0 to 2 are
// drawn, while -1 or 3 clears the icon.
void CTreeCtrl::ShowImage(QTreeWidgetItem* item) const
{
    const int image = item->data(0, kImageRole).toInt();
    if (!m_pImageList || image < 0 || image >= m_pImageList->GetImageCount()) {
        item->setIcon(0, QIcon());
        return;
    }
    QPixmap picture = QPixmap::fromImage(m_pImageList->GetImage(image));
    const QImage mask = m_pImageList->GetMask(image);
    if (!mask.isNull()) {
        // ARGB32 gives the picture an alpha channel for the transparent pixels. White in the mask
        // means transparent, and pixels beyond the mask's size stay as they are.
        QImage masked = m_pImageList->GetImage(image).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < masked.height() && y < mask.height(); ++y)
            for (int x = 0; x < masked.width() && x < mask.width(); ++x)
                if (mask.pixelColor(x, y) == Qt::white)
                    masked.setPixelColor(x, y, Qt::transparent);
        picture = QPixmap::fromImage(masked);
    }
    item->setIcon(0, QIcon(picture));
}

// Only TVIS_EXPANDED is ever reported, and only if the mask asks for it.
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    const QTreeWidgetItem* i = Item(item);
    if (!i)
        return 0;
    UINT state = 0;
    if (i->isExpanded() && i->childCount() > 0)
        state |= TVIS_EXPANDED;
    return state & mask;
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT action)
{
    QTreeWidgetItem* i = Item(item);
    if (!i)
        return FALSE;
    // As the control: an item without children is never expanded.
    const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !i->isExpanded());
    // Any action other than TVE_EXPAND and TVE_TOGGLE collapses. A childless item still gives
    // TRUE, as only a missing item is a failure.
    i->setExpanded(expand && i->childCount() > 0);
    return TRUE;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    const QTreeWidgetItem* i = Item(item);
    return i && i->childCount() > 0;
}

HTREEITEM CTreeCtrl::GetRootItem() const
{
    const QTreeWidget* tree = Tree();
    return tree && tree->topLevelItemCount() > 0 ? Handle(tree->topLevelItem(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const
{
    // A null handle means the root here, so a walk must stop at a null result instead of passing
    // it back in, or it would start again at the top.
    if (item == TVI_ROOT || !item)
        return GetRootItem();
    const QTreeWidgetItem* i = Item(item);
    return i && i->childCount() > 0 ? Handle(i->child(0)) : nullptr;
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const
{
    QTreeWidgetItem* i = Item(item);
    const QTreeWidget* tree = Tree();
    if (!i || !tree)
        return nullptr;
    // A top-level item has no parent item, so its siblings are found through the tree itself.
    if (QTreeWidgetItem* parent = i->parent()) {
        const int index = parent->indexOfChild(i);
        return index + 1 < parent->childCount() ? Handle(parent->child(index + 1)) : nullptr;
    }
    const int index = tree->indexOfTopLevelItem(i);
    return index + 1 < tree->topLevelItemCount() ? Handle(tree->topLevelItem(index + 1)) : nullptr;
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const
{
    const QTreeWidgetItem* i = Item(item);
    return i ? Handle(i->parent()) : nullptr;
}

HTREEITEM CTreeCtrl::GetSelectedItem() const
{
    const QTreeWidget* tree = Tree();
    return tree ? Handle(tree->currentItem()) : nullptr;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return FALSE;
    tree->setCurrentItem(Item(item));
    return TRUE;
}

UINT CTreeCtrl::GetCount() const
{
    const QTreeWidget* tree = Tree();
    if (!tree)
        return 0;
    UINT count = 0;
    // Visits the items of all levels, including those in collapsed branches. The iterator takes
    // only a non-const tree, hence the cast; nothing is changed.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        ++count;
    return count;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point) const
{
    const QTreeWidget* tree = Tree();
    if (!tree)
        return nullptr;
    // The point is relative to the control, while itemAt counts from the viewport inside its
    // frame. GetItemRect converts the other way.
    const QPoint inViewport = tree->viewport()->mapFrom(tree, QPoint(point.x, point.y));
    return Handle(tree->itemAt(inViewport));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect) const
{
    const QTreeWidget* tree = Tree();
    QTreeWidgetItem* i = Item(item);
    if (!tree || !i || !rect)
        return FALSE;
    const QRect r = tree->visualItemRect(i);
    // An item inside a collapsed branch has no row, and so no rectangle.
    if (!r.isValid())
        return FALSE;
    const QPoint topLeft = tree->viewport()->mapTo(tree, r.topLeft());
    *rect = RECT{topLeft.x(), topLeft.y(), topLeft.x() + r.width(), topLeft.y() + r.height()};
    return TRUE;
}

// Sorts only the direct children, or the top level for null and TVI_ROOT; deeper items move along
// with their parents in their old order. The items are taken out and put back, not made anew, so
// their handles stay good.
BOOL CTreeCtrl::SortChildren(HTREEITEM item)
{
    QTreeWidget* tree = Tree();
    if (!tree)
        return FALSE;
    QTreeWidgetItem* parent = Item(item);
    std::vector<QTreeWidgetItem*> children;
    if (parent)
        for (QTreeWidgetItem* c : parent->takeChildren())
            children.push_back(c);
    else
        while (tree->topLevelItemCount() > 0)
            children.push_back(tree->takeTopLevelItem(0));
    const auto text = [](QTreeWidgetItem* i) {
        const QByteArray b = i->data(0, kTextRole).toByteArray();
        return CString(b.constData(), int(b.size()));
    };
    // The same comparison without case as TVI_SORT uses in InsertItem. Being stable, the sort
    // leaves items with equal texts in their former order.
    std::stable_sort(children.begin(), children.end(),
                     [&](QTreeWidgetItem* a, QTreeWidgetItem* b) { return text(a).CompareNoCase(text(b)) < 0; });
    std::vector<bool> expanded;
    for (QTreeWidgetItem* c : children)
        expanded.push_back(c->isExpanded());
    for (size_t i = 0; i < children.size(); ++i) {
        if (parent)
            parent->addChild(children[i]);
        else
            tree->addTopLevelItem(children[i]);
        children[i]->setExpanded(expanded[i]); // taking an item out forgets its state
    }
    return TRUE;
}

// Stores the pointer, draws every item's icon anew and returns the former list without deleting
// it. The list must stay alive while it is set, since ShowImage reads it. Any kind but
// TVSIL_NORMAL changes nothing and gives null.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int which)
{
    if (which != TVSIL_NORMAL)
        return nullptr;
    CImageList* old = m_pImageList;
    m_pImageList = list;
    if (QTreeWidget* tree = Tree())
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ShowImage(*it);
    return old;
}

CImageList* CTreeCtrl::GetImageList(int which) const { return which == TVSIL_NORMAL ? m_pImageList : nullptr; }
