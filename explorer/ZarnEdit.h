// CZarnEdit: the project window's 输入列表 page. It edits the input list of
// the active unit's binding, one value per line, and writes it back through
// the form that showed it when it loses the focus or before a save.
#pragma once

#include "platform/ui/Edit.h"

class CUnitField;
class IInputListOwner;
class IPropertyPane;
class CCmdUI;

class CZarnEdit : public CEdit {
public:
    CZarnEdit();

    BOOL CreatePane(CWnd* parent, UINT nID);
    // The grid that applies its values to a binding the page creates.
    void SetPropertyPane(IPropertyPane* pane) { m_pPropertyPane = pane; }
    // Shows the binding's list (`binding` points at the unit's binding pointer, which may be null).
    void LoadInputList(CUnitField** binding, int unitIndex, IInputListOwner* owner);
    // Writes the page into the binding, making one when there is none; TRUE when it wrote.
    BOOL SaveInputList(CUnitField** binding);
    BOOL SaveThroughOwner();
    void ForgetOwner() { m_pOwner = nullptr; }
    IInputListOwner* GetOwner() const { return m_pOwner; }
    int GetUnitIndex() const { return m_nUnitIndex; }

    void OnEditFocusLost() override { SaveThroughOwner(); }

private:
    static BOOL TakesInputList(const CUnitField* field);
    void OnCopy() { Copy(); }
    void OnCut() { Cut(); }
    void OnPaste() { Paste(); }
    void OnUpdateCopyCut(CCmdUI* pCmdUI);
    void OnUpdatePaste(CCmdUI* pCmdUI);

    IPropertyPane* m_pPropertyPane = nullptr;
    IInputListOwner* m_pOwner = nullptr;
    int m_nUnitIndex = -1;
};
