// A person at the screen of a started program: menus, buttons, dialog fields,
// tree items and property rows are found by the text they show, and clicked
// or typed into through Qt's own mouse and key events. Nothing is reached by
// a command id.
#pragma once

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QToolBar>
#include <QToolButton>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

namespace Screen {

// What a person reads: "保存(&S)\tCtrl+S" reads 保存, "行数[&R]:" reads 行数.
inline QString Shown(QString text)
{
    text = text.section('\t', 0, 0);
    static const QRegularExpression mnemonic(R"([\(\[]&.[\)\]])");
    text.remove(mnemonic);
    text.remove('&');
    text = text.trimmed();
    while (text.endsWith(':') || text.endsWith(QChar(0xFF1A)))
        text.chop(1);
    return text;
}

inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Far beyond any step's own work: reached only by a program that keeps
// queueing work for itself.
constexpr int kRestBoundMs = 30000;

// Runs what is queued until nothing is: posted events (commands, repaints),
// zero timers, and the deletions they leave. False when work still came at
// `until`.
inline bool Drain(const QDeadlineTimer& until)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (;;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            return true;
        if (until.hasExpired())
            return false;
    }
}

// Lets posted commands and the repaints they ask for run.
inline void Settle()
{
    if (!Drain(QDeadlineTimer(kRestBoundMs)))
        ADD_FAILURE() << "the program kept queueing events for " << kRestBoundMs << " ms";
}

inline QMenuBar* MenuBar(CWnd* frame)
{
    auto* main = frame ? qobject_cast<QMainWindow*>(frame->GetWidget()) : nullptr;
    return main ? main->menuBar() : nullptr;
}

// The visible entry that reads `text`; null for none.
inline QAction* Entry(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* a : actions)
        if (!a->isSeparator() && a->isVisible() && Shown(a->text()) == text)
            return a;
    return nullptr;
}

inline QStringList Titles(CWnd* frame)
{
    QStringList out;
    if (QMenuBar* bar = MenuBar(frame))
        for (QAction* a : bar->actions())
            out << Shown(a->text());
    return out;
}

inline void CloseMenus()
{
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

// The pointer resting on a sub-menu's entry opens it after the menu's delay;
// the right arrow key opens it at once.
inline bool ShowSubMenu(QMenu* in, QAction* entry)
{
    if (!entry->menu()->isVisible()) {
        QTest::mouseMove(in, in->actionGeometry(entry).center());
        QTest::keyClick(in, Qt::Key_Right);
        QApplication::processEvents();
    }
    return entry->menu()->isVisible();
}

// A sub-menu opens as a person opens it: a click on its entry, then the
// arrow key if the click left it closed.
inline bool OpenSubMenu(QMenu* in, QAction* entry)
{
    QTest::mouseClick(in, Qt::LeftButton, Qt::NoModifier, in->actionGeometry(entry).center());
    QApplication::processEvents();
    return ShowSubMenu(in, entry);
}

// Clicks through the menu bar of `frame`: the menu, its sub-menus, the item.
// The item's command is posted; Settle() runs it. Fails, saying where, when
// an entry is missing or greyed.
inline ::testing::AssertionResult Choose(CWnd* frame, std::initializer_list<const char*> path)
{
    QMenuBar* bar = MenuBar(frame);
    if (!bar || !bar->isVisible())
        return ::testing::AssertionFailure() << "no menu bar";
    QWidget* in = bar;
    QList<QAction*> actions = bar->actions();
    std::string walked;
    for (const char* step : path) {
        walked += std::string(walked.empty() ? "" : " > ") + step;
        QAction* a = Entry(actions, Text(step));
        if (!a) {
            CloseMenus();
            return ::testing::AssertionFailure() << "the screen shows no " << walked << " (the menu bar reads "
                                                 << Titles(frame).join(' ').toStdString() << ")";
        }
        const QRect r = in == bar ? bar->actionGeometry(a) : static_cast<QMenu*>(in)->actionGeometry(a);
        if (!a->menu() && !a->isEnabled()) {
            CloseMenus();
            return ::testing::AssertionFailure() << walked << " is greyed";
        }
        QTest::mouseClick(in, Qt::LeftButton, Qt::NoModifier, r.center());
        QApplication::processEvents();
        if (!a->menu())
            return ::testing::AssertionSuccess();
        QWidget* from = in;
        in = a->menu();
        actions = a->menu()->actions();
        if (from != bar)
            ShowSubMenu(static_cast<QMenu*>(from), a);
        if (!in->isVisible()) {
            CloseMenus();
            return ::testing::AssertionFailure() << walked << " did not open";
        }
    }
    CloseMenus();
    return ::testing::AssertionFailure() << walked << " is a menu, not an item";
}

// The next popup menu that opens (a context menu) is answered by clicking
// the item that reads `text`, once the menu is on the screen. A click before
// that comes ahead of the window system's news of the menu: offscreen, the
// menu's activation then arrives after it closed, leaves no window active and
// the focus nowhere, and the command, routed by the focus, reaches no pane.
inline void ChooseInNextPopup(const char* text)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    const QString wanted = Text(text);
    QObject::connect(poll, &QTimer::timeout, [poll, wanted] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        poll->stop();
        poll->deleteLater();
        if (QAction* a = Entry(menu->actions(), wanted); a && a->isEnabled())
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        else
            menu->close();
    });
    poll->start();
}

// The entries of the next popup menu, read once it is on the screen, then
// the menu is closed; with `withState` each ends in "+" (enabled) or "-"
// (greyed).
inline void ReadNextPopup(QStringList* into, bool withState = false)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, into, withState] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        poll->stop();
        poll->deleteLater();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                *into << Shown(a->text()) + (withState ? (a->isEnabled() ? "+" : "-") : "");
        menu->close();
    });
    poll->start();
}

// The next popup menu is walked as a person does: each entry of `path` is
// clicked once its menu is on the screen, sub-menus opening on the way. A
// missing or greyed entry closes the menus and is written to `*missed`.
inline void ChooseInNextPopup(std::initializer_list<const char*> path, QString* missed = nullptr)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QStringList steps;
    for (const char* step : path)
        steps << Text(step);
    QObject::connect(poll, &QTimer::timeout, [poll, steps, missed, at = qsizetype(0), last = (QMenu*)nullptr]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The menu clicked last stays on top until its sub-menu shows.
        if (!menu || menu == last || !menu->windowHandle() || !menu->windowHandle()->isExposed())
            return;
        QAction* a = Entry(menu->actions(), steps[at]);
        if (!a || (!a->menu() && !a->isEnabled())) {
            if (missed)
                *missed = steps.mid(0, at + 1).join(" > ") + (a ? " is greyed" : " is missing");
            poll->stop();
            poll->deleteLater();
            CloseMenus();
            return;
        }
        last = menu;
        if (a->menu())
            OpenSubMenu(menu, a);
        else
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        if (++at == steps.size()) {
            poll->stop();
            poll->deleteLater();
        }
    });
    poll->start();
}

// The button of `dialog` that reads `text`; null for none.
inline QAbstractButton* Button(QWidget* dialog, const char* text)
{
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisible() && Shown(b->text()) == Text(text))
            return b;
    return nullptr;
}

// A push button is clicked in its middle; a radio button or check box on its
// mark, at the left end: its middle may lie past its text, where a click misses.
inline bool Press(QWidget* dialog, const char* text)
{
    QAbstractButton* b = Button(dialog, text);
    if (!b || !b->isEnabled())
        return false;
    if (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b))
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(b->height() / 2, b->height() / 2));
    else
        QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

inline bool IsField(QWidget* w)
{
    return w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                              qobject_cast<QAbstractSpinBox*>(w));
}

inline QRect InDialog(QWidget* dialog, QWidget* w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); }

// The field a label or a group box that reads `label` names: the field inside
// the box, or the nearest one to the right of the label on its line.
inline QWidget* Field(QWidget* dialog, const char* label)
{
    QWidget* named = nullptr;
    bool box = false;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && Shown(l->text()) == Text(label))
            named = l;
        if (auto* g = qobject_cast<QGroupBox*>(w); g && Shown(g->title()) == Text(label)) {
            named = g;
            box = true;
        }
        if (named)
            break;
    }
    if (!named)
        return nullptr;
    if (auto* l = qobject_cast<QLabel*>(named); l && l->buddy())
        return l->buddy();
    const QRect at = InDialog(dialog, named);
    QWidget* best = nullptr;
    int bestDistance = 0;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!IsField(w) || (w->parentWidget() && IsField(w->parentWidget())))
            continue;
        const QRect r = InDialog(dialog, w);
        const bool fits = box ? at.contains(r.center())
                              : r.left() >= at.right() - 2 && r.top() < at.bottom() && r.bottom() > at.top();
        const int distance = r.left() - at.left();
        if (fits && (!best || distance < bestDistance)) {
            best = w;
            bestDistance = distance;
        }
    }
    return best;
}

// Types text as a person's keys into a widget (a Chinese character as the
// text its key event carries, as an input method hands it over).
inline void Type(QWidget* into, const char* utf8)
{
    for (const QChar c : Text(utf8))
        QTest::sendKeyEvent(QTest::Click, into, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Clicks into a field, empties it and types `utf8`, as keys.
inline bool TypeInto(QWidget* dialog, const char* label, const char* utf8)
{
    QWidget* field = Field(dialog, label);
    if (!field)
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        field = combo->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    Type(field, utf8);
    return true;
}

// A file box is answered with `path`, typed into its file name box (where
// its focus is when it opens) and Return. A person types once the box is
// the active window: before that its name box has no focus, and the box
// then keeps every folder the typed path passes selected ("/", "/tmp", ...)
// and takes Return as a step into the first of them.
inline void AnswerFileBox(QWidget* box, const QString& path)
{
    box->activateWindow();
    if (!QTest::qWaitForWindowActive(box))
        ADD_FAILURE() << "the file box never became the active window";
    QWidget* name = box->focusWidget();
    if (!qobject_cast<QLineEdit*>(name))
        name = box->findChild<QLineEdit*>();
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
}

// The item of a tree that reads `utf8`, at any depth; null for none.
// The text typed into the 查询/查找 box `combo` (the main frame's) after a
// click into it, then Enter.
inline void EnterInQueryBox(CWnd* combo, const char* text)
{
    auto* box = qobject_cast<QComboBox*>(combo->GetWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible()) << "the 查询/查找 box is on the screen";
    // The click lands in the frame, which the window system makes active first.
    box->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box->window())) << "the frame did not become active";
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    // Keys go where the focus is, as the window system sends them.
    QWidget* typed = QApplication::focusWidget();
    ASSERT_TRUE(typed == box || box->isAncestorOf(typed)) << "the click put the focus into the box";
    QTest::keyClick(typed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(typed, Qt::Key_Delete);
    Type(typed, text);
    QTest::keyClick(typed, Qt::Key_Return);
    Settle();
}

inline QTreeWidgetItem* TreeItem(QTreeWidget* tree, const char* utf8)
{
    const auto found = tree->findItems(Text(utf8), Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

inline QPoint Spot(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    return tree->visualItemRect(item).center();
}

inline void Click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, Spot(tree, item));
}

// A double click ends, as a person's does, with the button let go.
inline void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const QPoint at = Spot(tree, item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A right click on the item: the press, then the context menu the window
// system asks for at that spot.
inline void RightClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    const QPoint at = Spot(tree, item);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &menu);
}

// The program comes to rest as it does while a person looks: the queued
// events run, then its idle time, as long as it asks for more (tool bars and
// the status line brought up to date), then what that queued. Idle time comes
// when the event loop is about to wait for input; processing the queue alone
// never waits, so the wait is announced here. False, with a failure, when the
// program is still busy after the bound.
inline bool WaitIdle()
{
    const QDeadlineTimer until(kRestBoundMs);
    while (Drain(until)) {
        if (CWinApp::PendingIdleCount() < 0)
            return true;
        emit QAbstractEventDispatcher::instance()->aboutToBlock();
    }
    ADD_FAILURE() << "the program did not come to rest within " << kRestBoundMs << " ms";
    return false;
}

// The button of a tool bar window that reads `text` once the program is idle
// (its idle time names the buttons); null for none.
inline QToolButton* ToolButton(CWnd* bar, const char* text)
{
    WaitIdle();
    auto* tools = qobject_cast<QToolBar*>(bar->GetWidget());
    for (QToolButton* b : tools ? tools->findChildren<QToolButton*>() : QList<QToolButton*>())
        if (b->isVisible() && Shown(b->text()) == Text(text))
            return b;
    return nullptr;
}

// The widget a window of the system draws into.
inline QWidget* Surface(CWnd* wnd) { return wnd->GetClientWidget(); }

inline void Click(CWnd* wnd, QPoint at)
{
    QTest::mouseClick(Surface(wnd), Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

// Pressed at `from`, moved a little and on to `to` with the button held, let go there.
inline void Drag(CWnd* wnd, QPoint from, QPoint to)
{
    QWidget* surface = Surface(wnd);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, from);
    for (const QPoint at : {from + QPoint(2, 0), to}) {
        QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
    }
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, to);
    Settle();
}

// The mouse comes to rest over `at`, as a person points before clicking,
// with no button held: QTest's own move puts the cursor there but carries
// the buttons an earlier test's press may have left in its state.
inline void Hover(CWnd* wnd, QPoint at)
{
    QWidget* surface = Surface(wnd);
    QTest::mouseMove(surface, at);
    QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QApplication::processEvents();
}

// A right click at `at`: the press and release, then the context menu the
// window system asks for at that spot.
inline void RightClick(CWnd* wnd, QPoint at)
{
    QWidget* surface = Surface(wnd);
    QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, surface->mapToGlobal(at));
    QApplication::sendEvent(surface, &menu);
    QApplication::processEvents();
}

// A right click at `at` and `path` walked in the menu it opens; what was
// missing or greyed on the way, empty when every entry was clicked.
inline QString ChooseInContextMenu(CWnd* wnd, QPoint at, std::initializer_list<const char*> path)
{
    QString missed;
    ChooseInNextPopup(path, &missed);
    RightClick(wnd, at);
    Settle();
    return missed;
}

inline void Key(CWnd* wnd, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(Surface(wnd), key, modifiers);
}

// The thumb pressed and moved by a person until its value is `position`;
// the caller lets go with ReleaseThumb at the returned spot.
inline QPoint PressThumbTowards(QScrollBar* bar, int position)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const QPoint from = thumb.center();
    const double share = double(position - bar->minimum()) / std::max(1, bar->maximum() - bar->minimum());
    const bool across = bar->orientation() == Qt::Horizontal;
    const int span = across ? groove.width() - thumb.width() : groove.height() - thumb.height();
    const QPoint to = across ? QPoint(groove.left() + int(share * span) + (from.x() - thumb.left()), from.y())
                             : QPoint(from.x(), groove.top() + int(share * span) + (from.y() - thumb.top()));
    QMouseEvent press(QEvent::MouseButtonPress, from, bar->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &press);
    QMouseEvent move(QEvent::MouseMove, to, bar->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    return to;
}

inline void ReleaseThumb(QScrollBar* bar, QPoint at)
{
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(bar, &release);
    Settle();
}

} // namespace Screen
