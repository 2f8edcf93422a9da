/*
 * Turns the moment before the event loop waits into at most one queued idle step. The step goes to
 * the topmost modal dialog, or to the application when there is none, with a count that grows from
 * 0. A zero answer stops the steps until NoteInput restarts them and the count.
 */
#include "platform/ui/IdlePump_p.h"

#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

IdlePump& IdlePump::Instance()
{
    static IdlePump* pump = new IdlePump;
    pump->Install();
    return *pump;
}

IdlePump::IdlePump() = default;

void IdlePump::Install()
{
    // Instance() calls this every time, so a call made before the application object exists is
    // made good by a later one.
    if (m_installed || !QCoreApplication::instance())
        return;
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d)
        return;
    m_installed = true;
    setParent(QCoreApplication::instance());
    connect(d, &QAbstractEventDispatcher::aboutToBlock, this, &IdlePump::AboutToBlock);
}

void IdlePump::NoteInput()
{
    m_count = 0;
    m_active = true;
}

void IdlePump::PopModal(CWnd* dialog)
{
    m_modal.erase(std::remove(m_modal.begin(), m_modal.end(), dialog), m_modal.end());
    NoteInput();
}

void IdlePump::AboutToBlock()
{
    if (!m_active || m_scheduled)
        return;
    // The work runs as an ordinary event, not inside the dispatcher's wait.
    m_scheduled = true;
    QTimer::singleShot(0, this, &IdlePump::Step);
}

void IdlePump::Step()
{
    m_scheduled = false;
    if (!m_active)
        return;
    BOOL more = FALSE;
    const LONG count = m_count++;
    if (!m_modal.empty()) {
        more = BOOL(m_modal.back()->SendMessage(WM_KICKIDLE, 0, LPARAM(count)));
    } else if (CWinApp* app = AfxGetApp()) {
        more = app->OnIdle(count);
    }
    if (!more)
        m_active = false;
}
