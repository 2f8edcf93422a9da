// Which CWnd stands on which widget, and which windows are alive. Internal to
// the window layer.
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

class CWnd;
class QWidget;

class WndRegistry {
public:
    static WndRegistry& Instance();

    void Add(CWnd* wnd) { m_alive.insert(wnd); }
    void Remove(CWnd* wnd);
    bool IsAlive(const CWnd* wnd) const { return wnd && m_alive.count(const_cast<CWnd*>(wnd)) != 0; }
    void Bind(CWnd* wnd, QWidget* outer, QWidget* client);
    void Unbind(CWnd* wnd);
    // The window of `widget` or of its nearest ancestor that has one. With
    // `wrap`, a plain widget gets a wrapper window of its own (kept until the
    // widget goes) instead of answering the ancestor.
    CWnd* FromWidget(QWidget* widget, bool wrap);
    // Whether a window stands on this very widget.
    bool HasWindow(QWidget* widget) const { return m_byWidget.count(widget) != 0; }
    // Windows whose parent window is `wnd` (all descendants with `deep`).
    std::vector<CWnd*> ChildrenOf(CWnd* wnd, bool deep = false) const;
    // Top-level windows owned by `wnd` (pop-ups, dialogs).
    std::vector<CWnd*> OwnedBy(CWnd* wnd) const;

private:
    std::unordered_set<CWnd*> m_alive;
    std::unordered_map<QWidget*, CWnd*> m_byWidget;
};
