/*
 * Keeps the caret as an owner, a rectangle, a hide count and a blink phase, with no pixels of its
 * own. A change of state calls Refresh, which asks the owner's client widget to repaint the
 * rectangle, and PaintOver then inverts it if the caret is visible. Create leaves the caret
 * hidden; Show and Restart set the timer going, and it stops itself once CanBlink fails.
 * FocusChanged has to be called for blinking to resume when the focus returns.
 */
#include "platform/ui/Caret.h"

#include "platform/ui/Wnd.h"
#include "platform/ui/WndRegistry.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

Caret& Caret::Instance()
{
    static Caret caret;
    return caret;
}

void Caret::Create(CWnd* owner, int width, int height, bool gray)
{
    Destroy();
    m_owner = owner;
    // Width 0 means the system's border width.
    m_width = width > 0 ? width : 1;
    m_height = height > 0 ? height : 1;
    m_gray = gray;
    m_pos = CPoint(0, 0);
    m_hideCount = 1; // a new caret is hidden until ShowCaret
    m_phaseOn = true;
    // One timer serves all later carets; qApp owns it, so the application object must exist by
    // now.
    if (!m_timer) {
        m_timer = new QTimer(qApp);
        QObject::connect(m_timer, &QTimer::timeout, [this] {
            if (!CanBlink()) {
                m_timer->stop();
                m_phaseOn = true;
                return;
            }
            m_phaseOn = !m_phaseOn;
            Refresh();
        });
    }
    m_timer->setInterval(int(GetCaretBlinkTime()));
    m_timer->stop(); // a new caret is hidden: it blinks once shown
}

void Caret::Destroy()
{
    if (!m_owner)
        return;
    // Has to run while m_owner is still set, as Refresh does nothing without an owner.
    Refresh();
    m_owner = nullptr;
    m_hideCount = 0;
    if (m_timer)
        m_timer->stop();
}

void Caret::Forget(CWnd* owner)
{
    if (m_owner == owner) {
        m_owner = nullptr;
        m_hideCount = 0;
        if (m_timer)
            m_timer->stop();
    }
}

void Caret::SetPos(CPoint pos)
{
    if (!m_owner || pos == m_pos) {
        m_pos = pos;
        return;
    }
    // Marks the old rectangle before m_pos changes; Restart marks the new one.
    Refresh();
    m_pos = pos;
    Restart();
}

void Caret::Hide(CWnd* owner)
{
    if (!m_owner || owner != m_owner)
        return;
    // Hides nest: after two Hide calls it takes two Show calls to bring the caret back.
    if (m_hideCount++ == 0)
        Refresh();
}

void Caret::Show(CWnd* owner)
{
    if (!m_owner || owner != m_owner || m_hideCount == 0)
        return;
    if (--m_hideCount == 0)
        Restart();
}

void Caret::Offset(CWnd* owner, int dx, int dy)
{
    if (owner == m_owner)
        SetPos(CPoint(m_pos.x + dx, m_pos.y + dy));
}

bool Caret::CanBlink() const
{
    // IsAlive is asked before m_owner is used, because the pointer may outlast its window.
    if (!m_owner || m_hideCount > 0 || !WndRegistry::Instance().IsAlive(m_owner))
        return false;
    QWidget* c = m_owner->GetClientWidget();
    return c && c->hasFocus();
}

bool Caret::IsVisibleNow() const { return m_phaseOn && CanBlink(); }

void Caret::PaintOver(CWnd* wnd, QPainter& painter) const
{
    if (wnd != m_owner || !IsVisibleNow())
        return;
    painter.save();
    // XOR with white turns 0x30 into 0xCF; the gray, 0x80, turns it into 0xB0. A second pass over
    // the same pixels would undo the first, so the content must be painted afresh beforehand.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QRect r(m_pos.x, m_pos.y, m_width, m_height);
    if (m_gray)
        painter.fillRect(r, QColor(128, 128, 128));
    else
        painter.fillRect(r, Qt::white);
    painter.restore();
}

void Caret::FocusChanged(CWnd* wnd)
{
    if (wnd == m_owner)
        Restart();
}

void Caret::Refresh()
{
    if (!m_owner || !WndRegistry::Instance().IsAlive(m_owner))
        return;
    if (QWidget* c = m_owner->GetClientWidget())
        c->update(QRect(m_pos.x, m_pos.y, m_width, m_height));
}

void Caret::Restart()
{
    // Moving or showing the caret starts a blink period with the caret on.
    m_phaseOn = true;
    // Starting a running QTimer begins its interval anew, so a caret that keeps moving stays lit.
    if (m_timer && CanBlink())
        m_timer->start();
    Refresh();
}
