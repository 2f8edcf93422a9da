/*
 * Releases the mouse from its holder as a modal window is shown, by a filter on the application
 * object that lets the Show event through.
 */
#include "platform/ui/ModalMouseRelease_p.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/WndState_p.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

void ModalMouseRelease::Install()
{
    static bool installed = false;
    QCoreApplication* app = QCoreApplication::instance();
    // The flag is set only once an application exists, so a call made too early does nothing and a
    // later one still installs.
    if (installed || !app)
        return;
    installed = true;
    app->installEventFilter(new ModalMouseRelease(app));
}

bool ModalMouseRelease::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* shown = static_cast<QWidget*>(watched);
    if (!shown->isWindow() || !shown->isModal())
        return false;
    // The box is shown before its loop runs: the mouse is free when the loop starts.
    if (CaptureWindow())
        ::ReleaseCapture();
    // A widget inside the shown window may keep its grab.
    if (QWidget* grabber = QWidget::mouseGrabber(); grabber && !shown->isAncestorOf(grabber))
        grabber->releaseMouse();
    return false;
}
