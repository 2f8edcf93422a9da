// The unit-number dialog (257): the number the selected units are numbered
// from.
#pragma once

#include "platform/ui/Dialog.h"

// Asks for one unsigned number, which starts at 1 unless the opener sets another, and leaves it in
// the same member after OK. The focus is set by hand, so OnInitDialog returns FALSE to keep it
// there.
class CDlgSetFieldOrder : public CDialog {
public:
    enum { IDD = 257 };
    static constexpr int IDC_START = 1168;

    explicit CDlgSetFieldOrder(CWnd* pParent = nullptr) : CDialog(IDD, pParent)
    {
        SetHelpTopic("::/Web/dlg_set_field_order.txt");
    }

    UINT m_nStart = 1;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SelectTextOnFocus(IDC_START);
        if (CWnd* start = GetDlgItem(IDC_START))
            GotoDlgCtrl(start);
        return FALSE;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_START, m_nStart); }
};
