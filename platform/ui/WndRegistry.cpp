/*
 * Keeps the set of live windows and a map from widgets to the windows bound to them. Removing a
 * window also drops its bindings, so no widget goes on leading to it. No tree is stored: the child
 * and owner queries scan the whole set and ask each window, so their answers come in no fixed
 * order.
 */
#include "platform/ui/WndRegistry.h"

#include "platform/ui/Wnd.h"

#include <QObject>
#include <QWidget>

WndRegistry& WndRegistry::Instance()
{
    static WndRegistry registry;
    return registry;
}

void WndRegistry::Remove(CWnd* wnd)
{
    Unbind(wnd);
    m_alive.erase(wnd);
}

void WndRegistry::Bind(CWnd* wnd, QWidget* outer, QWidget* client)
{
    m_byWidget[outer] = wnd;
    if (client)
        m_byWidget[client] = wnd;
}

void WndRegistry::Unbind(CWnd* wnd)
{
    // A window may hold two entries, outer and client, so the scan goes on after a match.
    for (auto it = m_byWidget.begin(); it != m_byWidget.end();)
        it = it->second == wnd ? m_byWidget.erase(it) : std::next(it);
}

CWnd* WndRegistry::FromWidget(QWidget* widget, bool wrap)
{
    if (!widget)
        return nullptr;
    auto it = m_byWidget.find(widget);
    if (it != m_byWidget.end())
        return it->second;
    if (wrap) {
        // A control of a dialog: a wrapper that lives as long as the widget.
        auto* wrapper = new CWnd;
        wrapper->Attach(widget);
        // The wrapper is freed when the widget goes, so callers must not keep the pointer longer.
        QObject::connect(widget, &QObject::destroyed, [wrapper] {
            wrapper->Detach();
            delete wrapper;
        });
        return wrapper;
    }
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        auto p = m_byWidget.find(w);
        if (p != m_byWidget.end())
            return p->second;
    }
    return nullptr;
}

std::vector<CWnd*> WndRegistry::ChildrenOf(CWnd* wnd, bool deep) const
{
    std::vector<CWnd*> out;
    for (CWnd* w : m_alive) {
        if (w == wnd || !w->m_hWnd)
            continue;
        if (!(w->GetStyle() & WS_CHILD) && !w->m_bAttached)
            continue;
        CWnd* p = w->GetParent();
        if (p == wnd) {
            out.push_back(w);
        } else if (deep) {
            // With A over B over C, a deep query for A finds C here: p starts at B, then reaches
            // A.
            for (; p; p = p->GetParent())
                if (p == wnd) {
                    out.push_back(w);
                    break;
                }
        }
    }
    return out;
}

// Takes neither attached nor WS_CHILD windows, and ChildrenOf takes only those, so no window is in
// both answers.
std::vector<CWnd*> WndRegistry::OwnedBy(CWnd* wnd) const
{
    std::vector<CWnd*> out;
    for (CWnd* w : m_alive)
        if (w != wnd && w->m_hWnd && !w->m_bAttached && !(w->GetStyle() & WS_CHILD) && w->m_pOwner == wnd)
            out.push_back(w);
    return out;
}
