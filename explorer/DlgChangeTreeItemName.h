// 属性 (291): a design item's name, its 位置 (the navigator folder it goes
// in) and its icon number among the project's images.
#pragma once

#include "platform/ui/Dialog.h"

class CZarnDoc;

class CDlgChangeTreeItemName : public CDialog {
public:
    enum { IDD = 291 };

    CDlgChangeTreeItemName(const CString& name, const CString& position, CZarnDoc* doc, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // The result: 0 for a text that is no image of the project.
    int m_nIcon = 0;
    CString m_strName;
    CString m_strPosition;
    // Set by the caller before the dialog shows.
    CString m_strIcon;
    CString m_strInitialName;
    CString m_strInitialPosition;
    CZarnDoc* m_pDoc;

    // The icon number a text stands for among `imageCount` images.
    static int IconOfText(const CString& text, int imageCount);

private:
    void OnNameChange();
    void OnChooseIcon();
};
