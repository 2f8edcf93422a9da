// The save-query dialog (469): the name, tip and icon number a saved query
// is kept under, the icon chosen from the project's icons. OK is offered
// only while the name is not empty.
#pragma once

#include "platform/core/String.h"
#include "platform/ui/Dialog.h"

class CZarnDoc;

class CDlgNameQuery : public CDialog {
public:
    enum { IDD = 469 };
    static constexpr int IDC_NAME = 1089;
    static constexpr int IDC_TIP = 1090;
    static constexpr int IDC_ICON = 1091;
    static constexpr int IDC_CHOOSE_ICON = 1653;
    static constexpr int kMaxIcon = 500;

    // `doc`: whose icons the icon picker shows (none: no picker).
    CDlgNameQuery(const CString& name, const CString& tip, CZarnDoc* doc, CWnd* pParent = nullptr);

    CString m_strName;
    CString m_strTip;
    int m_nIcon = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    // For the dialogs built on this one with their own template and the id
    // of their icon number's edit.
    CDlgNameQuery(UINT templateId, int iconId, const CString& name, const CString& tip, CZarnDoc* doc,
                  CWnd* pParent);
    // OK while the name is not empty.
    void OnChange();

private:
    void OnChooseIcon();

    CZarnDoc* m_pDoc;
    int m_nIconId = IDC_ICON;
};
