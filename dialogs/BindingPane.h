// What the two panes that edit a unit's binding beside the unit share: the
// binding slot and document, opening beside the spin button, the shrunk and
// full sizes around the input list, dragging, and the apply that writes back
// and hides. Command 289 from the spin button toggles the pane.
#pragma once

#include "grid/InputPanel.h"
#include "platform/core/StringList.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"

class CZarnDoc;

// The pane's rectangle beside its button: below it and right-aligned with
// it; above it when it would pass the desktop's bottom; moved right to the
// desktop's left edge when it would start at or left of it.
CRect PaneRectBeside(const CRect& anchor, CSize size, const CRect& desktop);

class CBindingPane : public CDialog, public IInputPanel {
public:
    CBindingPane(UINT idd, CUnitField** slot, CZarnDoc* doc, CWnd* parent);

    // The pane from its layout, hidden until its button opens it.
    BOOL CreatePane(CWnd* parent);

    // IInputPanel
    CWnd* GetPanelWnd() override { return this; }
    void SetAnchor(CWnd* anchor) override { m_pAnchor = anchor; }
    void SetUnit(CUnitField** slot, int node, BOOL unitEmpty) override;
    BOOL IsPanelVisible() override;
    int ApplyAndHide() override;
    void HidePanel() override;

    // Fills the pane from the binding and opens it beside its button.
    void ShowForUnit();
    // Shrunk (the input list outside) or full; the top-left corner stays.
    void SetExpanded(BOOL show);
    BOOL IsExpanded() const;
    BOOL IsModified() const { return m_bModified; }
    CUnitField** GetSlot() const { return m_ppBinding; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;

protected:
    // The binding's values into the members and the input-list box (null:
    // the values of a unit without binding).
    virtual void LoadValues(const CUnitField* binding) = 0;
    // The members back into the binding, after validation.
    virtual void StoreValues(CUnitField& binding) = 0;
    virtual CUnitField* NewBinding() = 0;
    // Enables the controls for the values just shown.
    virtual void UpdateControls() = 0;
    virtual void OnExpandedChanged(BOOL expanded) { (void)expanded; }

    // The box's lines into the list, blank ones dropped, when the box was edited.
    BOOL TakeInputList(CStringList& list);
    void PutInputList(const CStringList& list);
    void SetModified() { m_bModified = TRUE; }
    void EnableItem(int id, BOOL enable);
    // Refuses a text longer than `limit` GBK bytes with a message naming the field.
    static void CheckTextLength(CDataExchange* pDX, const CString& text, int limit, const char* field);

    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

    CUnitField** m_ppBinding = nullptr;
    CZarnDoc* m_pDoc = nullptr;
    CWnd* m_pAnchor = nullptr;
    CEdit m_inputList;
    BOOL m_bUnitEmpty = FALSE;

private:
    void OnExpandClicked() { SetExpanded(TRUE); }
    void PlaceBesideAnchor();

    BOOL m_bModified = FALSE;
    CRect m_rcFull;
    CRect m_rcCompact;
    CPoint m_dragStart{-1, -1};
};
