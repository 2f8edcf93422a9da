// The label dialog (219): the label name of the current form.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CDlgLable : public CDialog {
public:
    enum { IDD = 219 };

    CDlgLable(const CString& name, CWnd* pParent = nullptr);

    // At most 50 characters.
    CString m_strName;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnNameChange();
};
