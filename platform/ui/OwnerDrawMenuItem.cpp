/*
 * Puts owner-drawn items into a Qt menu. OwnerDrawAction makes an OwnerDrawItem widget for the
 * menu, which asks the CMenu for its size through MeasureItem and for its pixels through DrawItem,
 * and turns mouse events into highlighting and commands. Both keep a plain pointer to the CMenu,
 * which must outlive their use.
 */
#include "platform/ui/OwnerDrawMenuItem_p.h"

#include "platform/gdi/DC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OwnerDraw.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// What the system supplies before MeasureItem: a line of menu text.
constexpr int kItemPadding = 6;
constexpr int kDefaultWidth = 60;

} // namespace

OwnerDrawAction::OwnerDrawAction(CMenu* owner, QMenu* menu, UINT id, DWORD_PTR itemData)
    : QWidgetAction(menu), m_owner(owner), m_id(id), m_data(itemData)
{
    setData(uint(id));
}

QWidget* OwnerDrawAction::createWidget(QWidget* parent)
{
    return new OwnerDrawItem(parent, m_owner, this, m_id, m_data);
}

OwnerDrawItem::OwnerDrawItem(QWidget* parent, CMenu* owner, QAction* action, UINT id, DWORD_PTR itemData)
    : QWidget(parent), m_owner(owner), m_action(action), m_id(id), m_data(itemData)
{
    setMouseTracking(true);
    // Moving to another item changes the active action, so this one repaints to gain or lose its
    // highlight.
    if (QMenu* menu = Menu())
        QObject::connect(menu, &QMenu::hovered, this, [this] { update(); });
}

QMenu* OwnerDrawItem::Menu() const { return qobject_cast<QMenu*>(m_action->parent()); }

QSize OwnerDrawItem::sizeHint() const
{
    MEASUREITEMSTRUCT m;
    m.CtlType = ODT_MENU;
    m.itemID = m_id;
    // Defaults go in before the call, so a MeasureItem that leaves a field alone still gives a
    // usable size: a font 16 high yields 60 by 22.
    m.itemWidth = kDefaultWidth;
    m.itemHeight = UINT(fontMetrics().height() + kItemPadding);
    m.itemData = m_data;
    m_owner->MeasureItem(&m);
    return QSize(int(m.itemWidth), int(m.itemHeight));
}

void OwnerDrawItem::paintEvent(QPaintEvent*)
{
    // The owner draws into an image first; the CDC is detached and gone before the finished image
    // is painted on the widget.
    QImage image(size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    {
        CDC dc;
        dc.AttachSurface(&image);
        DRAWITEMSTRUCT d;
        d.CtlType = ODT_MENU;
        d.itemID = m_id;
        d.itemAction = ODA_DRAWENTIRE;
        QMenu* menu = Menu();
        d.itemState = menu && menu->activeAction() == m_action ? ODS_SELECTED : 0;
        if (!m_action->isEnabled())
            d.itemState |= ODS_DISABLED;
        d.hDC = &dc;
        d.rcItem = {0, 0, width(), height()};
        d.itemData = m_data;
        m_owner->DrawItem(&d);
        dc.DetachTarget();
    }
    QPainter(this).drawImage(0, 0, image);
}

void OwnerDrawItem::enterEvent(QEnterEvent*)
{
    if (QMenu* menu = Menu())
        menu->setActiveAction(m_action);
    update();
}

// A click chooses the item: its command goes out and the menus close.
void OwnerDrawItem::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !m_action->isEnabled())
        return;
    QMenu* root = Menu();
    // Climbs from a submenu to the outermost menu, so that hiding it closes the whole chain.
    while (root && qobject_cast<QMenu*>(root->parent()))
        root = qobject_cast<QMenu*>(root->parent());
    // The chosen id is stored on the outermost menu before the trigger, so it is already there
    // when the action's handlers run.
    if (root)
        root->setProperty("orvaneOwnerDrawChosen", uint(m_id));
    m_action->trigger();
    if (root)
        root->hide();
}
