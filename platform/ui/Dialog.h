// CDialog: a dialog whose layout is a Qt Designer file, res/dialogs/<id>.ui
// (read from the program's resources ":/dialogs/<id>.ui", else from the folders
// given to AddDialogSearchPath). Every control of the layout carries its control
// id in the dynamic int property "ctrlId"; buttons with ids 1 (确定), 2 (取消)
// and 33128 (帮助) run OnOK, OnCancel and OnHelp. Controls report to the
// dialog as WM_COMMAND notifications (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE,
// CBN_EDITCHANGE, LBN_SELCHANGE, LBN_DBLCLK), handled with MapNotify.
#pragma once

#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Wnd.h"

class QDialog;

constexpr int IDHELP_BUTTON = 33128;

// A folder searched for "<id>.ui" when the resources have no such layout.
void AddDialogSearchPath(const char* folder);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);

    // Shows the dialog modally; answers EndDialog's result, or -1 when the layout is missing.
    virtual INT_PTR DoModal();
    // Modeless.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    void EndDialog(int nResult);

    // The default exchanges data into the controls; TRUE lets the dialog set the focus.
    virtual BOOL OnInitDialog();
    // The default takes the data back and ends with IDOK when it is valid.
    virtual void OnOK();
    virtual void OnCancel();
    // Opens the dialog's help topic.
    virtual void OnHelp();
    virtual void DoDataExchange(CDataExchange* pDX);
    // FALSE when a value was refused (its control has the focus again).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The help topic ("::/Web/dlg_seek.txt") and the popup numbers of controls:
    // pairs of control id and popup number, ended by a zero pair.
    void SetHelpTopic(const char* lpszTopic, const DWORD* pPopupTable = nullptr);
    const CString& GetHelpTopic() const { return m_strHelpTopic; }
    // Context help of a control (F1 over it); FALSE when it has no popup text.
    BOOL ShowControlHelp(int nIDC, int x, int y);

    // Control helpers, by control id. Texts are GBK.
    void SetDlgItemText(int nID, const char* lpszString);
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT nID);
    // The edit selects its whole text each time it receives the focus (the
    // selection is posted, so that the click that focused it does not undo it).
    void SelectTextOnFocus(int nIDC);
    // The label that names control nIDPlace (a placeholder of the layout)
    // names pWnd instead, a window made over the placeholder's area.
    void MoveLabelTo(int nIDPlace, CWnd* pWnd);

    // Runs the update handlers of the dialog's controls through pTarget (at WM_KICKIDLE).
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;
    QDialog* Host() const;
    // Loads the layout into the dialog's widget and wires its controls; FALSE when missing.
    BOOL LoadTemplate();
    // The widget laid into the dialog's window: by default its layout file.
    virtual QWidget* CreateContent();
    BOOL CreateWindowOnly(CWnd* pParentWnd, DWORD dwStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);

    CString m_strHelpTopic;
    std::vector<std::pair<DWORD, DWORD>> m_helpPopups;
    int m_nModalResult = -1;
    bool m_bModal = false;
};
