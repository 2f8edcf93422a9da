// 新 (241): the name of a new row of a definition list; the title and the
// group box name what is made ("新关系", "关系名称").
#pragma once

#include "platform/ui/Dialog.h"

class CDlgNewName : public CDialog {
public:
    enum { IDD = 241 };

    explicit CDlgNewName(const CString& titleSuffix, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    CString m_strName;
    CString m_strTitleSuffix;

private:
    void OnNameChange();
};
