// Runs the application's idle processing from the event loop: one OnIdle (or a
// modal dialog's WM_KICKIDLE) each time the loop is about to wait, while the
// last one asked for more. Internal to the window layer.
#pragma once

#include "platform/core/Types.h"

#include <QObject>
#include <vector>

class CWnd;

class IdlePump : public QObject {
    Q_OBJECT
public:
    static IdlePump& Instance();
    void NoteInput();
    LONG PendingCount() const { return m_active ? m_count : -1; }
    void PushModal(CWnd* dialog) { m_modal.push_back(dialog); NoteInput(); }
    void PopModal(CWnd* dialog);
    // Runs a box's own event loop and gives its answer. Idle time comes while
    // that loop waits and is spent there: what the caller then does with the
    // answer (a picture put in a cell) needs idle time of its own.
    template <class Exec>
    static auto RunOwnLoop(Exec exec)
    {
        auto answer = exec();
        Instance().NoteInput();
        return answer;
    }

private:
    IdlePump();
    void Install();
    void AboutToBlock();
    void Step();

    LONG m_count = 0;
    bool m_active = true;
    bool m_scheduled = false;
    bool m_installed = false;
    std::vector<CWnd*> m_modal;
};
