// Answering the modal dialogs a call opens, as a person would, and finding a
// dialog's controls by their ids.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>

template <class T> T* ChildById(QWidget* dialog, int id)
{
    for (T* w : dialog->findChildren<T*>())
        if (w->property("ctrlId").toInt() == id)
            return w;
    return nullptr;
}

// While it lives, each modal dialog that opens is handed to `answer` once;
// `seen` counts them.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<void(QDialog*)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
                return;
            dialog->setProperty("answered", true);
            ++seen;
            m_answer(dialog);
        });
        m_timer.start();
    }
    int seen = 0;

private:
    std::function<void(QDialog*)> m_answer;
    QTimer m_timer;
};
