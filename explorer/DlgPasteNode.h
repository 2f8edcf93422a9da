// 粘贴节点 (379): a new name for a pasted design item whose name is taken.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgPasteNode : public CDialog {
public:
    enum { IDD = 379 };

    explicit CDlgPasteNode(const CString& name, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
};
