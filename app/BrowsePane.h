// The main frame's client area in browse mode: the rulers along its top and
// left edges, the hosted view (the child with the first pane id) in the rest.
#pragma once

#include "platform/ui/Wnd.h"

class CRulerPair;

class CBrowsePane : public CWnd {
public:
    explicit CBrowsePane(CRulerPair& rulers) : m_rulers(rulers) {}

    BOOL Create(CWnd* parent);
    void RecalcLayout();

protected:
    void OnSize(UINT nType, int cx, int cy) override;

private:
    CRulerPair& m_rulers;
};
