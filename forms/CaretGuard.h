// Hides the caret of a form view's window while it lives. The caret counts
// hides and shows, so caret guards nest.
#pragma once

class CWnd;

class CCaretGuard {
public:
    explicit CCaretGuard(CWnd* view);
    virtual ~CCaretGuard();
    CCaretGuard(const CCaretGuard&) = delete;
    CCaretGuard& operator=(const CCaretGuard&) = delete;

private:
    CWnd* m_pView;
};
