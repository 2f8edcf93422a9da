// The field definition pane (220): the name, type, storage length, ordinal,
// input list and editable flag of the field a unit of a table item defines.
#pragma once

#include "dialogs/BindingPane.h"

class CFieldDefPanel : public CBindingPane {
public:
    enum { IDD = 220 };
    static constexpr int kTypeCount = 12;

    CFieldDefPanel(CUnitField** slot, CZarnDoc* doc, CWnd* parent);

    // Enables the length, input list and editable box for 字符 only; with
    // setLength the length becomes the type's own.
    void UpdateTypeControls(BOOL setLength);
    // The type's storage length: 50 for 字符 as it is chosen.
    static UINT TypeLength(int type);

    CString m_strName;
    int m_nType = 0;
    UINT m_nLength = 50;
    UINT m_nOrdinal = 0;
    int m_bEditable = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    void LoadValues(const CUnitField* binding) override;
    void StoreValues(CUnitField& binding) override;
    CUnitField* NewBinding() override;
    void UpdateControls() override { UpdateTypeControls(FALSE); }

private:
    void OnTypeChosen();
};
