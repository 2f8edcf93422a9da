// The print-zoom dialog (210): a percentage from 10 to 1000.
#pragma once

#include "platform/ui/Dialog.h"

// Takes a zoom percentage in one edit field; the exchange refuses values outside 10 to 1000, so OK
// then leaves the dialog open.
class CDlgPrintZoom : public CDialog {
public:
    enum { IDD = 210 };

    explicit CDlgPrintZoom(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    int m_nZoom = 100;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, 1066, m_nZoom);
        DDV_MinMaxInt(pDX, m_nZoom, 10, 1000);
    }
};
