#include "platform/ui/ModalOwnerActivation_p.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <map>

namespace {

class ModalOwnerActivation : public QObject {
public:
    explicit ModalOwnerActivation(QObject* parent) : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &ModalOwnerActivation::RefuseHiddenFocus);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() != QEvent::Show && event->type() != QEvent::Hide) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow() || !w->isModal())
            return false;
        if (event->type() == QEvent::Show)
            m_activeBefore[w] = QApplication::activeWindow();
        else
            HandBack(w);
        return false;
    }

private:
    void HandBack(QWidget* modal)
    {
        const auto it = m_activeBefore.find(modal);
        QPointer<QWidget> before = it != m_activeBefore.end() ? it->second : nullptr;
        if (it != m_activeBefore.end())
            m_activeBefore.erase(it);
        QWidget* active = QApplication::activeWindow();
        if (active && active != modal && active->isVisible()) {
            m_handedTo = active;
            return;
        }
        m_handedTo = HandBackTarget(modal, before);
        if (m_handedTo)
            m_handedTo->activateWindow();
    }

    // The window system's note that a dialog was activated can arrive after
    // the dialog closed (a dialog closed at once, before its showing was
    // processed): a hidden window then holds the activation, and it goes
    // back where the closed dialog handed it.
    void RefuseHiddenFocus(QWindow* focus)
    {
        if (!focus || focus->isVisible() || !m_handedTo || !m_handedTo->isVisible())
            return;
        m_handedTo->activateWindow();
    }

    // The owner, else the window active before, else the program's main window.
    static QWidget* HandBackTarget(QWidget* modal, QWidget* before)
    {
        CWnd* main = AfxGetMainWnd();
        for (QWidget* candidate : {modal->parentWidget() ? modal->parentWidget()->window() : nullptr, before,
                                   main && main->GetWidget() ? main->GetWidget()->window() : nullptr})
            if (candidate && candidate != modal && candidate->isVisible())
                return candidate;
        return nullptr;
    }

    // Keyed by the modal window; its entry goes when it hides.
    std::map<QWidget*, QPointer<QWidget>> m_activeBefore;
    // Where the last modal window that closed handed the activation.
    QPointer<QWidget> m_handedTo;
};

constexpr const char* kOwnerActivationName = "ModalOwnerActivation";

} // namespace

void InstallModalOwnerActivation(QObject* application)
{
    if (!application || application->findChild<QObject*>(kOwnerActivationName, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new ModalOwnerActivation(application);
    filter->setObjectName(kOwnerActivationName);
    application->installEventFilter(filter);
}
