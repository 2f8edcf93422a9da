// 新建 (231): the name of a new design item, typed, or chosen from the
// external tables the caller lists; the title names the category.
#pragma once

#include "platform/core/StringArray.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"

class CDlgNewItem : public CDialog {
public:
    enum { IDD = 231 };

    CDlgNewItem(const CString& titleSuffix, int showCheck, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    CStringArray m_names;
    CString m_strName;
    int m_bExternal = 0;
    CString m_strComboText;
    CString m_strTitleSuffix;
    int m_bShowCheck = 0;

private:
    void OnNameChange();
    void OnComboChange();

    CComboBox m_wndNames;
};
