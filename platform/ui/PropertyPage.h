// CPropertyPage: one tab of a property sheet, laid out from its dialog file
// like any dialog. The sheet creates it the first time it is shown, tells it
// when it becomes and stops being the shown page, and on the sheet's OK or
// Cancel calls OnOK or OnCancel of every page it created.
#pragma once

#include "platform/ui/Dialog.h"

class CPropertySheet;

// m_psp.dwFlags.
constexpr DWORD PSP_HASHELP = 0x0020;

struct PROPSHEETPAGE {
    DWORD dwFlags = 0;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // The caption names the tab (a string id; 0 takes the layout's title).
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    // Activation: TRUE lets the page be shown.
    virtual BOOL OnSetActive();
    // Leaving: takes the controls' data; FALSE keeps the page shown.
    virtual BOOL OnKillActive();
    // The sheet's OK, Apply and Cancel, for every page created.
    void OnOK() override {}
    void OnCancel() override {}
    // The default takes OnOK and clears the modified flag.
    virtual BOOL OnApply();
    // Marks the page as changed, which enables the sheet's 应用 button.
    void SetModified(BOOL bChanged = TRUE);
    BOOL IsModified() const { return m_bModified; }

    // The tab text: the caption string, else the layout's title.
    CString GetCaption() const;
    CPropertySheet* GetSheet() const { return m_pSheet; }

    PROPSHEETPAGE m_psp;

protected:
    QWidget* CreateHostWidget(QWidget* parent, const CREATESTRUCT& cs) override;

private:
    friend class CPropertySheet;
    BOOL CreatePage(CPropertySheet* sheet, QWidget* area);

    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDCaption = 0;
    BOOL m_bModified = FALSE;
};
