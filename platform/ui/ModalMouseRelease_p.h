// A modal box or dialog takes the mouse from the window that captured it. A
// press that captured the mouse and, before its release, opened a box (an
// alarm raised while the press commits a record) would otherwise keep every
// click meant for the box, and the next one after it. Internal to the window
// layer.
#pragma once

#include <QObject>

class ModalMouseRelease : public QObject {
public:
    // Watches the application's windows from now on; once is enough.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
