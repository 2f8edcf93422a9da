// Every text a window of a test shows on a button, label, group, tab, menu,
// window title or tool tip is held against the sources as it is painted:
// a text the sources do not say (a GBK/UTF-8 mix-up) fails the test that
// showed it. The toolkit's own dialogs and edit menus read the toolkit's
// catalogue, not ours, and are left to it.
#pragma once

#include "tests/SourceTexts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QWidget>

// Catches the paint events of the objects it is installed on as an event filter and hands each
// painted widget to Check. Check drops the toolkit's widgets, gathers the texts of the others with
// TextsOf and asks SourceTexts::UnknownRuns about those not yet judged. Accepted texts stay known
// for the life of the object, failed ones until a widget is painted under another test name.
class ShownTextWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // isWidgetType is what makes the cast below valid.
        if (e->type() == QEvent::Paint && watched->isWidgetType())
            Check(static_cast<QWidget*>(watched));
        // False lets the event go on to the widget, which would not be drawn otherwise.
        return false;
    }

private:
    static bool ToolkitOwned(const QWidget* w)
    {
        static const char* const kToolkitWindows[] = {"QFileDialog",     "QColorDialog",        "QFontDialog",
                                                      "QAbstractPrintDialog", "QPageSetupDialog", "QPrintPreviewDialog",
                                                      "QCalendarWidget"};
        static const char* const kEdits[] = {"QLineEdit", "QTextEdit", "QPlainTextEdit", "QAbstractSpinBox"};
        // Only a menu whose direct parent is an edit is excused here; the edit itself is not.
        if (qobject_cast<const QMenu*>(w) && w->parentWidget())
            for (const char* edit : kEdits)
                if (w->parentWidget()->inherits(edit))
                    return true;
        // parentWidget crosses window borders, so a window opened with a file dialog as its parent
        // is left out too.
        for (; w; w = w->parentWidget())
            for (const char* name : kToolkitWindows)
                if (w->inherits(name))
                    return true;
        return false;
    }

    static QStringList TextsOf(const QWidget* w)
    {
        // The tool tip is taken at every paint, whether or not it is showing.
        QStringList texts{w->toolTip()};
        if (w->isWindow())
            texts << w->windowTitle();
        // A tab bar of 2 tabs that is no window yields 5 texts: its own tool tip, then a text and
        // a tool tip for each tab.
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            texts << b->text();
        else if (const auto* l = qobject_cast<const QLabel*>(w))
            texts << l->text();
        else if (const auto* g = qobject_cast<const QGroupBox*>(w))
            texts << g->title();
        else if (const auto* tabs = qobject_cast<const QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
        else if (qobject_cast<const QMenu*>(w) || qobject_cast<const QMenuBar*>(w))
            for (const QAction* a : w->actions())
                texts << a->text();
        return texts;
    }

    void Check(const QWidget* w)
    {
        if (ToolkitOwned(w))
            return;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
        // Clearing here lets a later test fail for the same text.
        if (name != m_test) {
            m_test = name;
            m_reported.clear();
        }
        for (const QString& text : TextsOf(w)) {
            if (text.isEmpty() || m_good.contains(text) || m_reported.contains(text))
                continue;
            const QStringList unknown = SourceTexts::UnknownRuns(text);
            if (unknown.isEmpty()) {
                m_good.insert(text);
                continue;
            }
            // Recorded so that repaints in the same test do not fail again.
            m_reported.insert(text);
            ADD_FAILURE() << w->metaObject()->className() << " in \"" << w->window()->windowTitle().toStdString()
                          << "\" shows \"" << text.toStdString() << "\": no source says \""
                          << unknown.join("\", \"").toStdString() << "\"";
        }
    }

    QSet<QString> m_good;
    QSet<QString> m_reported;
    std::string m_test;
};
