// The digit-union dialog (297): the place of the first unit's digit and how
// the digits are written.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgSetUnion : public CDialog {
public:
    enum { IDD = 297 };

    explicit CDlgSetUnion(CWnd* pParent = nullptr);

    // 0 个 ... 16 亿亿.
    int m_nHighestPlace = 0;
    // 0 Arabic, 1 Chinese, 2 Chinese capitals.
    int m_nDigitType = 0;

    void DoDataExchange(CDataExchange* pDX) override;
};

// The confirmations of option-button (458) and character (464) unions.
class CDlgUnionOption : public CDialog {
public:
    enum { IDD = 458 };
    explicit CDlgUnionOption(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
};

class CDlgUnionChar : public CDialog {
public:
    enum { IDD = 464 };
    explicit CDlgUnionChar(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}
};
