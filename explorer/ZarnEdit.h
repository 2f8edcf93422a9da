// The project window's second page, "输入列表": where a unit's input list is
// edited one value per line. Its editing comes with the property grid; until
// then the page is an empty pane that saves nothing.
#pragma once

#include "platform/ui/Wnd.h"

class CZarnEdit : public CWnd {
public:
    BOOL CreatePane(CWnd* parent, UINT nID);
    // Writes the edited list back to the unit it came from.
    void SaveThroughOwner() {}
    // Drops the unit the list came from.
    void ForgetOwner() {}

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
