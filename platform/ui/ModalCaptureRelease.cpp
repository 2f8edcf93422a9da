/*
 * Frees the mouse when a modal window appears. An event filter on the application object sees
 * widgets' Show events, picks out modal top-level windows, and drops first the CWnd capture and
 * then a remaining Qt grab. The event itself is passed on untouched.
 */
#include "platform/ui/ModalCaptureRelease_p.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/WndState_p.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class ModalCaptureRelease : public QObject {
public:
    explicit ModalCaptureRelease(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && w->isModal())
                Release(w);
        }
        return false;
    }

private:
    static void Release(QWidget* modal)
    {
        if (CaptureWindow())
            ::ReleaseCapture();
        // A grab taken without SetCapture goes too, unless it is the modal window's own.
        if (QWidget* grabber = QWidget::mouseGrabber(); grabber && grabber->window() != modal)
            grabber->releaseMouse();
    }
};

constexpr const char* kCaptureReleaseName = "ModalCaptureRelease";

} // namespace

void InstallModalCaptureRelease(QObject* application)
{
    // The filter is a direct child of the application under a fixed name, so finding that child is
    // what turns a second call into a no-op.
    if (!application || application->findChild<QObject*>(kCaptureReleaseName, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new ModalCaptureRelease(application);
    filter->setObjectName(kCaptureReleaseName);
    application->installEventFilter(filter);
}
