/*
 * Implements CMenu over Qt: a handle is a QMenu pointer, and static maps keyed by that pointer
 * hold the CMenu wrapper of a menu and the template items of pop-ups not filled yet. Registered
 * tables become actions through AppendMenu, and item lookups go through GetQMenu, which fills a
 * waiting pop-up first. A triggered item posts WM_COMMAND to the owner stored on the nearest
 * enclosing menu, so SetOwner has to run before a command can reach a window. Wrapper and pending
 * entries are dropped when Qt reports the menu destroyed.
 */
#include "platform/ui/Menu.h"
#include "platform/ui/MenuResourceIds.h"

#include "platform/core/StringTable.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/IdlePump_p.h"
#include "platform/ui/OwnerDrawMenuItem_p.h"
#include "platform/ui/Wnd.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace {

const char* const kOwnerProperty = "orvaneMenuOwner";
// TrackPopupMenu sets it on the menu it shows for TPM_RETURNCMD; SendCommand reads it from the
// root menu, so items of nested pop-ups post nothing either.
const char* const kSilentProperty = "orvaneMenuSilent";
// An owner-drawn item chosen by a click (its widget, not the menu, took it).
const char* const kOwnerDrawChosen = "orvaneOwnerDrawChosen";

struct StoredItem {
    int depth;
    UINT id;
    std::string text;
    UINT flags;
};

std::map<UINT, std::vector<StoredItem>>& MenuResources()
{
    static std::map<UINT, std::vector<StoredItem>> table;
    return table;
}

std::map<QMenu*, CMenu*>& Wrappers()
{
    static std::map<QMenu*, CMenu*> map;
    return map;
}

QMenu* AsMenu(HMENU h) { return static_cast<QMenu*>(h); }

// A pop-up whose items are not made yet: its part of the menu's table.
struct PendingItems {
    std::vector<StoredItem> items;
    int depth;
    std::vector<std::function<void(CMenu&)>> whenBuilt;
};

// Being in this map is what marks a pop-up as unfilled; FillPending takes the entry out.
std::map<QMenu*, PendingItems>& PendingMenus()
{
    static std::map<QMenu*, PendingItems> map;
    return map;
}

QString ToQ(const char* gbk) { return gbk ? CString(gbk).ToQString() : QString(); }

// The menu that shows `menu` as a popup item, and the item's position there.
QMenu* ParentMenu(QMenu* menu, int* position)
{
    auto* parent = qobject_cast<QMenu*>(menu->parent());
    if (parent && position)
        *position = int(parent->actions().indexOf(menu->menuAction()));
    return parent;
}

QMenu* RootOf(QMenu* menu)
{
    while (QMenu* p = ParentMenu(menu, nullptr))
        menu = p;
    return menu;
}

// Posted rather than sent, so the handler runs from a later turn of the event loop and not inside
// the action's signal. The id is cut to 16 bits: 57600 passes unchanged, 70000 would arrive as
// 4464.
void SendCommand(QAction* action)
{
    auto* menu = qobject_cast<QMenu*>(action->parent());
    if (!menu || RootOf(menu)->property(kSilentProperty).toBool())
        return;
    if (CWnd* owner = CMenu::OwnerOf(menu))
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(WORD(action->data().toUInt()), 0), 0);
}

void ShowPrompt(QMenu* menu, UINT id)
{
    CWnd* owner = CMenu::OwnerOf(menu);
    if (auto* frame = owner ? dynamic_cast<CFrameWnd*>(owner->GetTopLevelParent()) : nullptr)
        frame->SetMessageText(id);
}

void FillPending(QMenu* menu);

// The pop-up's items, from `i` to the end of its part of the table, wait
// until the pop-up is first reached.
void DeferItems(QMenu* sub, const std::vector<StoredItem>& items, size_t& i, int depth)
{
    // `i` is the caller's index and moves past the whole part, nested levels included, so the
    // caller goes on with the next sibling. With depths 0, 1, 1, 1, 0 and `i` at 1, items 1 to 3
    // are copied and `i` ends at 4.
    const size_t first = i;
    while (i < items.size() && items[i].depth >= depth)
        ++i;
    const auto begin = items.begin();
    std::vector<StoredItem> part(begin + std::ptrdiff_t(first), begin + std::ptrdiff_t(i));
    PendingMenus()[sub] = PendingItems{std::move(part), depth, {}};
    // A menu bar points at its entry before it measures and opens the pop-up.
    QObject::connect(sub->menuAction(), &QAction::hovered, sub, [sub] { FillPending(sub); });
}

// Recursion follows the depths with one shared index: a call takes the items of its own depth,
// hands those after an MF_POPUP item to a call one level down, and returns at the first shallower
// item, which the caller then handles. With `deferPopups` the level below is stored instead of
// built.
void BuildFromTemplate(QMenu* menu, const std::vector<StoredItem>& items, size_t& i, int depth, bool deferPopups)
{
    while (i < items.size() && items[i].depth >= depth) {
        const StoredItem& it = items[i];
        if (it.depth > depth) {
            ++i; // a malformed table: items deeper than any open popup are skipped
            continue;
        }
        ++i;
        CMenu* wrapper = CMenu::FromHandle(menu);
        const CString text = CString::FromUtf8(it.text);
        if (it.flags & MF_POPUP) {
            QMenu* sub = NewMenuObject();
            if (deferPopups)
                DeferItems(sub, items, i, depth + 1);
            else
                BuildFromTemplate(sub, items, i, depth + 1, false);
            wrapper->AppendMenu(it.flags, reinterpret_cast<UINT_PTR>(static_cast<HMENU>(sub)), text);
        } else {
            wrapper->AppendMenu(it.flags, it.id, it.flags & MF_SEPARATOR ? nullptr : text.GetString());
        }
    }
}

// Moving the entry out before building matters: AppendMenu calls GetQMenu, which calls this
// function for the same menu again and must find nothing waiting. Nested pop-ups are built at once
// here, so only the first level under a menu bar is deferred. The callbacks run last, in the order
// they were added, when the items exist.
void FillPending(QMenu* menu)
{
    auto& pending = PendingMenus();
    auto it = pending.find(menu);
    if (it == pending.end())
        return;
    const PendingItems items = std::move(it->second);
    pending.erase(it);
    size_t i = 0;
    BuildFromTemplate(menu, items.items, i, items.depth, false);
    for (const auto& built : items.whenBuilt)
        built(*CMenu::FromHandle(menu));
}

} // namespace

// Menus already loaded keep their items after a replacement, waiting pop-ups included, because
// DeferItems copied its part.
void RegisterMenuResource(UINT id, std::span<const MenuItemTemplate> items)
{
    std::vector<StoredItem> stored;
    for (const MenuItemTemplate& t : items)
        stored.push_back(StoredItem{t.depth, t.id, t.text ? t.text : "", t.flags});
    MenuResources()[id] = std::move(stored);
}

bool HasMenuResource(UINT id) { return MenuResources().count(id) != 0; }

std::vector<UINT> MenuResourceIds()
{
    std::vector<UINT> ids;
    for (const auto& [id, items] : MenuResources())
        ids.push_back(id);
    return ids;
}

QMenu* NewMenuObject()
{
    auto* menu = new QMenu;
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        // The items must exist before WM_INITMENUPOPUP goes out, since its handlers update them;
        // the message is sent, not posted, so they finish before the menu appears.
        FillPending(menu);
        CWnd* owner = CMenu::OwnerOf(menu);
        if (!owner)
            return;
        int position = 0;
        ParentMenu(menu, &position);
        owner->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(static_cast<HMENU>(menu)),
                           MAKELPARAM(WORD(position), 0));
    });
    QObject::connect(menu, &QMenu::hovered, menu, [menu](QAction* a) {
        if (!a->menu() && !a->isSeparator())
            ShowPrompt(menu, a->data().toUInt());
    });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { ShowPrompt(menu, 0); });
    // Only the pointer's value is used here, as a map key, because the QMenu part is already gone
    // when `destroyed` fires. Clearing the wrapper's handle keeps its destructor from deleting the
    // menu a second time.
    QObject::connect(menu, &QObject::destroyed, [menu] {
        PendingMenus().erase(menu);
        auto& w = Wrappers();
        auto it = w.find(menu);
        if (it == w.end())
            return;
        CMenu* wrapper = it->second;
        w.erase(it);
        wrapper->m_hMenu = nullptr;
    });
    return menu;
}

// Keeps the window's handle instead of the pointer, so a window destroyed meanwhile is noticed at
// the lookup and the work is dropped. When a menu is open, the function calls itself again on that
// menu's aboutToHide; that call queues a fresh zero timer, so `run` does not start inside the
// closing menu's own signal.
void CMenu::RunWhenMenusClosed(CWnd* owner, std::function<void()> run)
{
    if (!owner || !run)
        return;
    const HWND handle = owner->GetSafeHwnd();
    QTimer::singleShot(0, qApp, [handle, run = std::move(run)]() mutable {
        CWnd* alive = CWnd::FromHandle(handle);
        if (!alive)
            return;
        if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QObject::connect(
                open, &QMenu::aboutToHide, qApp,
                [handle, run = std::move(run)]() mutable { RunWhenMenusClosed(CWnd::FromHandle(handle), std::move(run)); },
                Qt::SingleShotConnection);
            return;
        }
        run();
    });
}

// ---------------------------------------------------------------- CMenu

CMenu::~CMenu()
{
    // A temporary wrapper does not own its menu. ItemAt and InsertMenu put such wrappers on the
    // stack, and deleting the menu with them would destroy one in use.
    if (m_bTemporary)
        return;
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    auto& w = Wrappers();
    auto it = w.find(AsMenu(hMenu));
    if (it != w.end())
        return it->second;
    // A wrapper kept as long as the menu lives.
    auto* wrapper = new CMenu;
    wrapper->m_hMenu = hMenu;
    wrapper->m_bTemporary = true;
    w[AsMenu(hMenu)] = wrapper;
    // The handler NewMenuObject connected to the same signal came earlier and so runs first, while
    // the wrapper it clears still exists; this one then frees it.
    QObject::connect(AsMenu(hMenu), &QObject::destroyed, [wrapper] { delete wrapper; });
    return wrapper;
}

// Filling here is what lets callers treat a deferred pop-up like any other. With no menu attached,
// nothing is pending under null and null is returned.
QMenu* CMenu::GetQMenu() const
{
    FillPending(AsMenu(m_hMenu));
    return AsMenu(m_hMenu);
}

// Looks at m_hMenu directly, since asking GetQMenu would itself fill the pop-up.
BOOL CMenu::IsBuilt() const { return m_hMenu && PendingMenus().count(AsMenu(m_hMenu)) == 0; }

void CMenu::WhenBuilt(std::function<void(CMenu&)> built)
{
    if (!m_hMenu || !built)
        return;
    auto it = PendingMenus().find(AsMenu(m_hMenu));
    if (it == PendingMenus().end())
        built(*this);
    else
        it->second.whenBuilt.push_back(std::move(built));
}

BOOL CMenu::CreateMenu() { return CreatePopupMenu(); }

BOOL CMenu::CreatePopupMenu()
{
    if (m_hMenu)
        return FALSE;
    return Attach(NewMenuObject());
}

BOOL CMenu::LoadMenu(UINT nIDResource) { return Load(nIDResource, false); }

BOOL CMenu::LoadMenuBar(UINT nIDResource) { return Load(nIDResource, true); }

BOOL CMenu::Load(UINT nIDResource, bool deferPopups)
{
    auto it = MenuResources().find(nIDResource);
    if (it == MenuResources().end() || !CreateMenu())
        return FALSE;
    size_t i = 0;
    BuildFromTemplate(GetQMenu(), it->second, i, 0, deferPopups);
    return TRUE;
}

// Detaching first clears this object's handle and map entry, so the destroyed handler no longer
// reaches it. Sub-menus are Qt children of the menu and go with it.
BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    QMenu* menu = GetQMenu();
    Detach();
    delete menu;
    return TRUE;
}

// Refuses a menu that belongs to another lasting wrapper. A temporary wrapper keeps its place in
// the map, so FromHandle goes on answering that one.
BOOL CMenu::Attach(HMENU hMenu)
{
    if (!hMenu || m_hMenu)
        return FALSE;
    auto& w = Wrappers();
    auto it = w.find(AsMenu(hMenu));
    if (it != w.end() && it->second != this && !it->second->m_bTemporary)
        return FALSE;
    m_hMenu = hMenu;
    if (it == w.end())
        w[AsMenu(hMenu)] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU h = m_hMenu;
    auto& w = Wrappers();
    auto it = w.find(AsMenu(h));
    if (it != w.end() && it->second == this)
        w.erase(it);
    m_hMenu = nullptr;
    return h;
}

// Finds an item by position in this menu, or by command id at any depth, and stores in `container`
// the menu that holds it; on failure `container` is left alone. The search by command calls
// GetQMenu for each sub-menu it enters, so it fills waiting pop-ups on the way.
QAction* CMenu::ItemAt(UINT nPosition, UINT nFlags, QMenu** container) const
{
    QMenu* menu = GetQMenu();
    if (!menu)
        return nullptr;
    const QList<QAction*> actions = menu->actions();
    if (nFlags & MF_BYPOSITION) {
        // The unsigned comparison also rejects negative positions from callers that cast an int:
        // -1 becomes 4294967295.
        if (nPosition >= UINT(actions.size()))
            return nullptr;
        if (container)
            *container = menu;
        return actions[int(nPosition)];
    }
    // By command: this menu first, then its sub-menus.
    for (QAction* a : actions)
        if (!a->menu() && !a->isSeparator() && a->data().toUInt() == nPosition) {
            if (container)
                *container = menu;
            return a;
        }
    for (QAction* a : actions)
        if (a->menu()) {
            CMenu sub;
            sub.m_hMenu = a->menu();
            sub.m_bTemporary = true;
            if (QAction* found = sub.ItemAt(nPosition, nFlags, container))
                return found;
        }
    return nullptr;
}

// Makes the action without adding it; the caller chooses the place. A pop-up item is the
// sub-menu's own menuAction and lives as long as the sub-menu, while a plain item or separator is
// a child of this menu. Null comes back only for MF_POPUP without a handle.
QAction* CMenu::MakeItem(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem)
{
    QMenu* menu = GetQMenu();
    QAction* action = nullptr;
    if (nFlags & MF_SEPARATOR) {
        action = new QAction(menu);
        action->setSeparator(true);
    } else if (nFlags & MF_POPUP) {
        // The window flags are passed along below because setParent without them would drop the
        // pop-up window type.
        QMenu* sub = AsMenu(reinterpret_cast<HMENU>(nIDNewItem));
        if (!sub)
            return nullptr;
        // The sub-menu now belongs to this menu.
        sub->setParent(menu, sub->windowFlags());
        sub->setTitle(ToQ(lpszNewItem));
        action = sub->menuAction();
    } else if (nFlags & MF_OWNERDRAW) {
        // The text argument is the item's data.
        action = new OwnerDrawAction(this, menu, UINT(nIDNewItem), reinterpret_cast<DWORD_PTR>(lpszNewItem));
        QObject::connect(action, &QAction::triggered, action, [action] { SendCommand(action); });
    } else {
        action = new QAction(ToQ(lpszNewItem), menu);
        action->setData(uint(nIDNewItem));
        QObject::connect(action, &QAction::triggered, action, [action] { SendCommand(action); });
    }
    action->setEnabled(!(nFlags & (MF_GRAYED | MF_DISABLED)));
    if (nFlags & MF_CHECKED) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    return action;
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem)
{
    if (!m_hMenu)
        return FALSE;
    QAction* a = MakeItem(nFlags, nIDNewItem, lpszNewItem);
    if (!a)
        return FALSE;
    GetQMenu()->addAction(a);
    return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem)
{
    if (!m_hMenu)
        return FALSE;
    // Starting with this menu as container makes a position past the end append: insertAction with
    // a null `before` adds at the end, so position 5 in a menu of 3 items gives the fourth. A
    // command id that is not found fails instead.
    QMenu* container = GetQMenu();
    QAction* before = ItemAt(nPosition, nFlags & MF_BYPOSITION, &container);
    if (!before && !(nFlags & MF_BYPOSITION))
        return FALSE;
    CMenu target;
    target.m_hMenu = container;
    target.m_bTemporary = true;
    QAction* a = target.MakeItem(nFlags & ~MF_BYPOSITION, nIDNewItem, lpszNewItem);
    if (!a)
        return FALSE;
    container->insertAction(before, a);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem)
{
    QMenu* container = nullptr;
    QAction* old = ItemAt(nPosition, nFlags & MF_BYPOSITION, &container);
    if (!old)
        return FALSE;
    CMenu target;
    target.m_hMenu = container;
    target.m_bTemporary = true;
    QAction* a = target.MakeItem(nFlags & ~MF_BYPOSITION, nIDNewItem, lpszNewItem);
    if (!a)
        return FALSE;
    container->insertAction(old, a);
    container->removeAction(old);
    if (QMenu* sub = old->menu(); sub && sub != a->menu())
        delete sub;
    else if (!old->menu())
        delete old;
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    QMenu* container = nullptr;
    QAction* a = ItemAt(nPosition, nFlags, &container);
    if (!a)
        return FALSE;
    container->removeAction(a);
    // Without a Qt parent the sub-menu outlives this menu and its lifetime passes to the caller;
    // it also stops inheriting the owner window from the menus above it.
    if (QMenu* sub = a->menu())
        sub->setParent(nullptr, sub->windowFlags());
    else
        delete a;
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    QMenu* container = nullptr;
    QAction* a = ItemAt(nPosition, nFlags, &container);
    if (!a)
        return FALSE;
    container->removeAction(a);
    // Deleting a sub-menu deletes its menuAction too, so `a` must not be deleted as well.
    if (QMenu* sub = a->menu())
        delete sub;
    else
        delete a;
    return TRUE;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    QAction* a = ItemAt(nIDEnableItem, nEnable & MF_BYPOSITION);
    if (!a)
        return UINT(-1);
    const UINT old = a->isEnabled() ? MF_ENABLED : MF_GRAYED;
    a->setEnabled(!(nEnable & (MF_GRAYED | MF_DISABLED)));
    return old;
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    QAction* a = ItemAt(nIDCheckItem, nCheck & MF_BYPOSITION);
    if (!a)
        return UINT(-1);
    const UINT old = a->isChecked() ? MF_CHECKED : MF_UNCHECKED;
    const bool on = nCheck & MF_CHECKED;
    a->setCheckable(on);
    a->setChecked(on);
    return old;
}

// Checks one item and clears the rest of the range: 100 to 102 with 101 leaves only 101 checked.
// Missing ids are passed over and the answer is TRUE regardless.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    const UINT by = nFlags & MF_BYPOSITION;
    for (UINT i = nIDFirst; i <= nIDLast; ++i)
        CheckMenuItem(i, by | (i == nIDItem ? MF_CHECKED : MF_UNCHECKED));
    return TRUE;
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    QAction* a = ItemAt(nID, nFlags & MF_BYPOSITION);
    if (!a)
        return UINT(-1);
    if (a->isSeparator())
        return MF_SEPARATOR;
    UINT state = a->isEnabled() ? 0 : MF_GRAYED;
    if (a->isChecked())
        state |= MF_CHECKED;
    if (QMenu* sub = a->menu()) {
        // The fill comes first so that the count is right. It goes into bits 8 to 15: an enabled
        // pop-up with 3 items gives 0x0310, and 300 items would read as 44.
        FillPending(sub);
        state |= MF_POPUP | (UINT(sub->actions().size() & 0xFF) << 8);
    }
    return state;
}

int CMenu::GetMenuItemCount() const
{
    QMenu* menu = GetQMenu();
    return menu ? int(menu->actions().size()) : -1;
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    QAction* a = ItemAt(UINT(nPos), MF_BYPOSITION);
    if (!a)
        return 0;
    if (a->menu())
        return UINT(-1);
    return a->isSeparator() ? 0 : a->data().toUInt();
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    QAction* a = ItemAt(nIDItem, nFlags & MF_BYPOSITION);
    rString = a ? CString::FromQString(a->menu() ? a->menu()->title() : a->text()) : CString();
    return rString.GetLength();
}

int CMenu::GetMenuString(UINT nIDItem, char* lpString, int nMaxCount, UINT nFlags) const
{
    CString s;
    GetMenuString(nIDItem, s, nFlags);
    // Without a buffer the full length is returned, so a caller can size one. Otherwise
    // `nMaxCount` includes the terminator: a text of length 4 with room for 3 is cut to 2.
    if (!lpString || nMaxCount <= 0)
        return s.GetLength();
    const int n = std::min(s.GetLength(), nMaxCount - 1);
    std::copy_n(s.GetString(), n, lpString);
    lpString[n] = '\0';
    return n;
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    QAction* a = ItemAt(UINT(nPos), MF_BYPOSITION);
    return a && a->menu() ? FromHandle(a->menu()) : nullptr;
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    QAction* a = ItemAt(uItem, fByPos ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!a)
        return FALSE;
    GetQMenu()->setDefaultAction(a);
    return TRUE;
}

void CMenu::SetItemText(UINT nPos, const char* lpszText)
{
    QAction* a = ItemAt(nPos, MF_BYPOSITION);
    if (!a)
        return;
    if (a->menu())
        a->menu()->setTitle(ToQ(lpszText));
    else
        a->setText(ToQ(lpszText));
}

// A null owner still stores a valid value, so OwnerOf stops at this menu instead of going on to
// its parent.
void CMenu::SetOwner(HMENU hMenu, CWnd* pOwner)
{
    if (QMenu* m = AsMenu(hMenu))
        m->setProperty(kOwnerProperty, QVariant::fromValue<quintptr>(quintptr(pOwner ? pOwner->m_hWnd : nullptr)));
}

CWnd* CMenu::OwnerOf(QMenu* menu)
{
    for (QMenu* m = menu; m; m = ParentMenu(m, nullptr)) {
        const QVariant v = m->property(kOwnerProperty);
        if (v.isValid())
            return CWnd::FromHandle(reinterpret_cast<HWND>(v.value<quintptr>()));
    }
    return nullptr;
}

namespace {

// Right after a modal dialog the window system may not have handed the
// activation back yet: no window is active (or the closed dialog still is,
// its note having come late) and the focus is nowhere, so every command of
// the menu, routed by the focus, would read greyed. The owner's window takes
// the activation before the menu is built.
void ActivateMenuOwnerWindow(CWnd* owner)
{
    const QWidget* active = QApplication::activeWindow();
    if ((active && active->isVisible()) || QApplication::activeModalWidget() || !owner || !owner->GetWidget())
        return;
    QWidget* window = owner->GetWidget()->window();
    if (!window->isVisible())
        return;
    window->activateWindow();
    QApplication::setActiveWindow(window);
}

} // namespace

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT)
{
    QMenu* menu = GetQMenu();
    if (!menu)
        return FALSE;
    SetOwner(m_hMenu, pWnd);
    ActivateMenuOwnerWindow(pWnd);
    const bool returnCmd = nFlags & TPM_RETURNCMD;
    menu->setProperty(kSilentProperty, returnCmd);
    // The point is where the aligned edge or centre goes: at x 500 and width 120, TPM_RIGHTALIGN
    // opens the menu at 380 and TPM_CENTERALIGN at 440.
    const QSize size = menu->sizeHint();
    QPoint at(x, y);
    if (nFlags & TPM_RIGHTALIGN)
        at.rx() -= size.width();
    else if (nFlags & TPM_CENTERALIGN)
        at.rx() -= size.width() / 2;
    if (nFlags & TPM_BOTTOMALIGN)
        at.ry() -= size.height();
    else if (nFlags & TPM_VCENTERALIGN)
        at.ry() -= size.height() / 2;
    // The menu may be deleted while its loop runs, so it is touched afterwards only through the
    // guard.
    QPointer<QMenu> guard(menu);
    menu->setProperty(kOwnerDrawChosen, QVariant());
    QAction* chosen = IdlePump::RunOwnLoop([menu, at] { return menu->exec(at); });
    UINT ownerDrawn = 0;
    if (guard) {
        guard->setProperty(kSilentProperty, false);
        ownerDrawn = guard->property(kOwnerDrawChosen).toUInt();
    }
    // An owner-drawn item's widget takes the click itself, so its id comes from the property,
    // which was cleared before the loop. Nothing chosen gives 0.
    if (returnCmd)
        return chosen && !chosen->menu() ? BOOL(chosen->data().toUInt()) : BOOL(ownerDrawn);
    return TRUE;
}

namespace {

bool IsSeparatorAt(const CMenu& menu, int pos)
{
    if (pos < 0 || pos >= menu.GetMenuItemCount())
        return true;
    const UINT state = menu.GetMenuState(UINT(pos), MF_BYPOSITION);
    // MF_POPUP has to be ruled out: a pop-up with 8 items has its count at 0x0800, the same bit as
    // MF_SEPARATOR.
    return state != UINT(-1) && !(state & MF_POPUP) && (state & MF_SEPARATOR);
}

bool ExistsAt(const CMenu& menu, int pos) { return pos >= 0 && pos < menu.GetMenuItemCount(); }

} // namespace

// After the deletion `at` is the item that followed. Deleting index 2 of A, separator, B,
// separator, C leaves two separators side by side and index 1 goes too, giving A, separator, C.
// Deleting index 0 of A, separator, B leaves a leading separator at 0, which goes as well.
void DeleteMenuItemKeepingSeparators(CMenu& menu, int at)
{
    menu.DeleteMenu(UINT(at), MF_BYPOSITION);
    if (!IsSeparatorAt(menu, at - 1) || !IsSeparatorAt(menu, at))
        return;
    if (ExistsAt(menu, at - 1))
        menu.DeleteMenu(UINT(at - 1), MF_BYPOSITION);
    else if (ExistsAt(menu, at))
        menu.DeleteMenu(UINT(at), MF_BYPOSITION);
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
