// Drives the progress window of one operation: made on the first start, fed
// positions and texts while shown, and at its end it tells the user the
// operation is done when the last step was reached.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/String.h"

#include <functional>
#include <memory>

class CWnd;

// The window a long operation shows its text and bar in.
class IProgressWindow {
public:
    virtual ~IProgressWindow() = default;
    virtual void SetTotalSteps(int total) = 0;
    // The bar shows base + (100 - base) * step / total percent.
    virtual void SetPos(int step, int base) = 0;
    virtual void SetText(const CString& text) = 0;
};

// Makes and shows the window of an operation of `total` steps over `parent`;
// null when it cannot be shown.
using ProgressWindowMaker =
    std::function<std::unique_ptr<IProgressWindow>(const CString& text, int total, CWnd* parent)>;
// The program installs its progress window; returns the maker installed
// before. Without one an operation runs unseen and still ends with its message.
ProgressWindowMaker SetProgressWindowMaker(ProgressWindowMaker maker);

class CProgressHolder : public CObject {
public:
    CProgressHolder() = default;
    ~CProgressHolder() override;
    CProgressHolder(const CProgressHolder&) = delete;
    CProgressHolder& operator=(const CProgressHolder&) = delete;

    // Only the first start of a holder shows a window.
    void Start(const CString& text, const CString& finalMessage, int total, CWnd* pParent);
    void SetPos(int step, int base = 0);
    void SetText(const CString& text);
    void SetTotalSteps(int total);
    // The operation failed after its last step (its file could not be
    // written): its end shows no final message.
    void Fail() { m_strFinalMessage.Empty(); }
    BOOL IsShown() const { return m_bShown; }
    IProgressWindow* GetWindow() const { return m_window.get(); }

private:
    // The last step given was the last of the total.
    BOOL IsComplete() const { return m_nTotal == m_nStep + 1; }

    std::unique_ptr<IProgressWindow> m_window;
    int m_bShown = 0;
    int m_nTotal = -1;
    int m_nStep = 0;
    CString m_strFinalMessage;
};
