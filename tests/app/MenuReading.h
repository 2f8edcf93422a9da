// Menus read as a person reads them: the menu bar's menus and a context
// menu are opened on the screen, each sub-menu opened on the way, so that the
// program's update handlers have set every entry as it would be seen; what
// each entry reads, whether it is greyed or checked, and the command it sends.
#pragma once

#include "platform/ui/Wnd.h"
#include "tests/app/ScreenUser.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <vector>

namespace Screen {

struct SeenEntry {
    QStringList path; // what the person reads, from the menu's title down
    UINT id = 0;
    bool enabled = false;
    bool checked = false;
};

// The entries of an open menu and of its sub-menus, each opened in turn.
inline void ReadOpenMenu(QMenu* menu, const QStringList& above, std::vector<SeenEntry>* out)
{
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        QStringList path = above;
        path << Shown(a->text());
        if (a->menu()) {
            if (OpenSubMenu(menu, a))
                ReadOpenMenu(a->menu(), path, out);
            a->menu()->hide();
            continue;
        }
        out->push_back(SeenEntry{path, a->data().toUInt(), a->isEnabled(), a->isChecked()});
    }
}

// Every entry of the menu bar of `frame`, each menu opened by a click on
// its title.
inline std::vector<SeenEntry> ReadMenuBar(CWnd* frame)
{
    std::vector<SeenEntry> out;
    QMenuBar* bar = MenuBar(frame);
    if (!bar || !bar->isVisible())
        return out;
    for (QAction* top : bar->actions()) {
        if (top->isSeparator() || !top->isVisible() || !top->menu())
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
        QApplication::processEvents();
        if (top->menu()->isVisible())
            ReadOpenMenu(top->menu(), {Shown(top->text())}, &out);
        CloseMenus();
        QApplication::processEvents();
    }
    return out;
}

// The entry at `path` of the menu bar as it reads now, the menus on the way
// opened; false when it is not there.
inline bool ReadBarEntry(CWnd* frame, const QStringList& path, SeenEntry* out)
{
    QMenuBar* bar = MenuBar(frame);
    QAction* top = bar ? Entry(bar->actions(), path.value(0)) : nullptr;
    if (!top || !top->menu())
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(top).center());
    QApplication::processEvents();
    QMenu* in = top->menu();
    bool found = false;
    for (qsizetype i = 1; i < path.size() && in && in->isVisible(); ++i) {
        QAction* a = Entry(in->actions(), path[i]);
        if (!a)
            break;
        if (i + 1 == path.size()) {
            *out = SeenEntry{path, a->data().toUInt(), a->isEnabled(), a->isChecked()};
            found = true;
            break;
        }
        in = a->menu() && OpenSubMenu(in, a) ? a->menu() : nullptr;
    }
    CloseMenus();
    QApplication::processEvents();
    return found;
}

// The next popup menu that opens is read with its sub-menus, then closed
// without a choice; `*title` gets its title (the menu's resource name). The
// watch ends with the returned object, once the click that should open the
// menu is over.
inline std::unique_ptr<QTimer> ReadNextPopup(std::vector<SeenEntry>* out, QString* title)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(5);
    QTimer* watch = poll.get();
    QObject::connect(watch, &QTimer::timeout, [watch, out, title] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        watch->stop();
        if (title)
            *title = menu->title();
        ReadOpenMenu(menu, {}, out);
        CloseMenus();
    });
    watch->start();
    return poll;
}

} // namespace Screen
