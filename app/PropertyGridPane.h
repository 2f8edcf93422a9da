// The property grid as the project window's property page: what the window
// asks of its page, answered by the grid.
#pragma once

#include "explorer/PropertyPane.h"
#include "propgrid/InputForm.h"

class CPropertyGridPane : public IPropertyPane {
public:
    BOOL CreatePane(CWnd* parent, UINT nID) override { return m_grid.Create(nID, parent); }
    CWnd* PaneWindow() override { return &m_grid; }
    int GetRowHeight() const override { return m_grid.GetRowHeight(); }
    void Clear() override { m_grid.Clear(); }
    void CommitEdit() override { m_grid.CommitEdit(); }
    void ApplyEdits(CUnitField* field, BOOL force) override { m_grid.ApplyEdits(&field, force); }
    void UpdateScrollBar() override { m_grid.UpdateScrollBar(TRUE); }
    void PlaceChoiceButton() override { m_grid.PlaceChoiceButton(); }
    BOOL IsOwnEditor(const CWnd* wnd) const override { return m_grid.IsOwnEditor(wnd); }
    BOOL GetHelpTopic(int* id) const override { return m_grid.GetHelpTopic(id); }
    CInputForm& Grid() { return m_grid; }

private:
    CInputForm m_grid;
};
