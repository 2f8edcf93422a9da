// The automatic user name dialog (372): whether a text field takes the name
// of the user logged in whenever a record is added or changed.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgUserNameFill : public CDialog {
public:
    enum { IDD = 372 };

    // 0 否, 1 是.
    CDlgUserNameFill(int fill, CWnd* pParent = nullptr) : CDialog(IDD, pParent), m_nFill(fill) {}

    int m_nFill;

    void DoDataExchange(CDataExchange* pDX) override
    {
        constexpr int kNo = 1471;
        DDX_Radio(pDX, kNo, m_nFill);
    }
};
