// The unit binding panel (174): whether a unit holds text, a number or a
// picture, whether it is editable and one line, its name and number, and
// for text the values offered for input.
#pragma once

#include "dialogs/BindingPane.h"

class CUnitFieldPanel : public CBindingPane {
public:
    enum { IDD = 174 };
    // The stored name is 21 zero-filled bytes.
    static constexpr int kNameLimit = 20;

    CUnitFieldPanel(CUnitField** slot, CZarnDoc* doc, CWnd* parent);

    int m_bNumberEditable = 1;
    UINT m_nNumber = 0;
    CString m_strName;
    int m_nKind = 0;
    int m_bEditable = 0;
    int m_bSingleLine = 1;
    int m_bListEditable = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadValues(const CUnitField* binding) override;
    void StoreValues(CUnitField& binding) override;
    CUnitField* NewBinding() override;
    void UpdateControls() override;
    void OnExpandedChanged(BOOL expanded) override;

private:
    BOOL IsLockedEditable() const;
    void EnableByEditable();
    void OnKindChosen(UINT id);
    void OnEditableClicked();
};
