// The document window of the document template: one project document shown
// through its form view inside the main frame; it has no rulers and no
// switch to the definition list.
#pragma once

#include "platform/ui/MDIChildWnd.h"

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)

public:
    CChildFrame() = default;

    // Shown maximised while the application's setting asks for it.
    void ActivateFrame(int nCmdShow = -1) override;

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
};
