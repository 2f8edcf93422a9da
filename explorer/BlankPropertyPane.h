// The property page of the project window while no property grid is built:
// an empty white pane with the grid's row height.
#pragma once

#include "explorer/PropertyPane.h"
#include "platform/ui/Wnd.h"

class CBlankPropertyPane : public CWnd, public IPropertyPane {
public:
    static constexpr int kRowHeight = 18;

    BOOL CreatePane(CWnd* parent, UINT nID) override;
    CWnd* PaneWindow() override { return this; }
    int GetRowHeight() const override { return kRowHeight; }
    void Clear() override {}
    void CommitEdit() override {}
    void ApplyEdits(CUnitField*, BOOL) override {}
    void UpdateScrollBar() override {}
    void PlaceChoiceButton() override {}
    BOOL IsOwnEditor(const CWnd*) const override { return FALSE; }
    BOOL GetHelpTopic(int*) const override { return FALSE; }

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
};
