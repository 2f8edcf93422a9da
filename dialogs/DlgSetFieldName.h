// The field-name dialog (256): the selected units take their field names
// from the text of the cell on one side of each.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgSetFieldName : public CDialog {
public:
    enum { IDD = 256 };

    explicit CDlgSetFieldName(CWnd* pParent = nullptr) : CDialog(IDD, pParent)
    {
        SetHelpTopic("::/Web/dlg_set_field_name.txt");
    }

    // 0 左侧单元, 1 上侧单元, 2 右侧单元, 3 下侧单元.
    int m_nSide = 0;

    void DoDataExchange(CDataExchange* pDX) override
    {
        constexpr int kLeft = 1217;
        DDX_Radio(pDX, kLeft, m_nSide);
    }
};
