// CPropertySheet: a modal dialog of tabbed pages with 确定, 取消 and 应用
// (and 帮助 for a page that has help). Pages are added by the opener, who
// keeps them; the sheet creates each when it is first shown.
#pragma once

#include "platform/ui/PropertyPage.h"

#include <vector>

// m_psh.dwFlags.
constexpr DWORD PSH_HASHELP = 0x0200;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
// The 应用 button (帮助 is IDHELP_BUTTON).
constexpr int ID_APPLY_NOW = 0x3021;

struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
};

class CPropertySheet : public CDialog {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(const char* pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    void AddPage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(const CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive < 0 ? int(m_psh.nStartPage) : m_nActive; }
    // Before DoModal: the page shown first. While shown: leaves the current
    // page (which may refuse) and shows that one.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
    void SetTitle(const char* lpszText);

    INT_PTR DoModal() override;
    BOOL DestroyWindow() override;
    BOOL OnInitDialog() override;
    // The shown page's data taken, then every created page's OnOK; IDOK.
    void OnOK() override;
    void OnCancel() override;
    void OnHelp() override;
    // A page's modified flag changed.
    void PageModified();

    PROPSHEETHEADER m_psh;

protected:
    QWidget* CreateContent() override;

private:
    void OnApplyNow();
    // The page's data taken and applied on every created page; FALSE when
    // the shown page refused its data.
    BOOL ApplyPages();
    void ShowPage(int nPage);
    void OnTabChosen(int nTab);
    void UpdateButtons();

    CString m_strCaption;
    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    QWidget* m_pTabs = nullptr;
};
