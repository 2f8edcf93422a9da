// The field-type dialog (258): the data type the selected units' fields get,
// by the system's field type index.
#pragma once

#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CDlgSetFieldType : public CDialog {
public:
    enum { IDD = 258 };
    static constexpr int IDC_TYPE = 1160;

    explicit CDlgSetFieldType(CWnd* pParent = nullptr);

    // 0 文本 to 15 数值.
    int m_nType = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CComboBox m_types;
};
