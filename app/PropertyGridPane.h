// The property grid as the project window's property page: what the window
// asks of its page, and what the forms ask of the grid, answered by the grid.
#pragma once

#include "explorer/PropertyPane.h"
#include "grid/UnitPropertyGrid.h"
#include "propgrid/InputForm.h"

class CZarnDockWnd;
class CZarnDoc;
class CZarnListView;

class CPropertyGridPane : public IPropertyPane, public IUnitPropertyGrid {
public:
    // The pane serves the forms from here on; the committer of their units
    // is installed in its grid.
    CPropertyGridPane();
    ~CPropertyGridPane() override;
    CPropertyGridPane(const CPropertyGridPane&) = delete;
    CPropertyGridPane& operator=(const CPropertyGridPane&) = delete;

    // The project window that holds the pane.
    void SetDockWnd(CZarnDockWnd* dock) { m_pDock = dock; }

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
    void ShowListRow(int listKind, const CStringArray& row, BOOL numberOnly) override;
    BOOL GetListRow(int listKind, int number, CStringArray& cells) override;

    BOOL FollowsView(IFormHostView* view) override;
    void ShowUnitProperties(CUnitField** slot, BOOL unitEmpty, int unitIndex, CTableForm* form, BOOL force,
                            CFormList* texts, IInputListOwner* owner) override;
    int ApplyEdits(CUnitField** slot, BOOL force, CFormList* texts) override
    {
        return m_grid.ApplyEdits(slot, force, texts);
    }
    CTableForm* GetShownForm() override { return m_grid.GetShownForm(); }
    BOOL SaveInputList(CUnitField** slot) override;
    BOOL SetUnitTextRow(const CString& text) override { return m_grid.SetUnitTextRow(text); }
    void ForgetForm(CTableForm* form) override;

private:
    // The grid's commit of a form's unit: the form applies the edits while
    // it still belongs to its document's forms.
    BOOL CommitUnit();
    CZarnDoc* CurrentDocument() const;
    // The list view that the project window follows; null for none.
    CZarnListView* ShownList() const;

    CInputForm m_grid;
    CZarnDockWnd* m_pDock = nullptr;
};
