// While it lives, a test may move the pointer as a person's hand does; it
// then goes back where it stood, so that no window of the next test starts
// under it.
#pragma once

#include <QCursor>
#include <QPoint>

class KeptPointer {
public:
    KeptPointer() = default;
    ~KeptPointer() { QCursor::setPos(m_at); }
    KeptPointer(const KeptPointer&) = delete;
    KeptPointer& operator=(const KeptPointer&) = delete;

private:
    QPoint m_at = QCursor::pos();
};
