// Clicks that come through the window system, as a person's do: they go
// where the toolkit sends the mouse (a window that grabbed it, a modal box
// in front), not straight to the widget aimed at.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

// A click at `at` of `widget`, through its window.
inline void ClickThroughWindow(QWidget* widget, QPoint at)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(top, at));
}

// While it lives, the button that reads `text` of each modal box or dialog
// that opens is clicked through the window system; `seen` holds the box's
// text. A box the click leaves open, or that shows no such button, is closed
// after a while and counted in `stuck`; `buttons` then holds what it showed.
class ModalButtonClicks {
public:
    static constexpr int kGiveUpMs = 3000;
    explicit ModalButtonClicks(QString text) : m_text(std::move(text))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Look(); });
        m_poll.start();
    }
    int clicked = 0;
    int stuck = 0;
    QStringList seen;
    QStringList buttons;

private:
    void Look()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        if (dialog == m_last) {
            if (m_since.hasExpired(kGiveUpMs))
                GiveUp(dialog);
            return;
        }
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text() == m_text) {
                m_last = dialog;
                m_since.start();
                seen << dialog->property("text").toString();
                ++clicked;
                ClickThroughWindow(b, b->rect().center());
                return;
            }
        if (dialog != m_unanswered) {
            m_unanswered = dialog;
            m_since.start();
        } else if (m_since.hasExpired(kGiveUpMs)) {
            GiveUp(dialog);
        }
    }
    void GiveUp(QDialog* dialog)
    {
        ++stuck;
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible())
                buttons << b->text();
        dialog->reject();
    }
    QString m_text;
    QTimer m_poll;
    QDialog* m_last = nullptr;
    QDialog* m_unanswered = nullptr;
    QElapsedTimer m_since;
};
