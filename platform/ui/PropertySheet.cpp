/*
 * Runs a modal sheet whose pages get their windows only when first shown. CreateContent builds the
 * tabs and buttons, OnInitDialog shows the start page, and later tab changes pass through
 * OnTabChosen, where the page being left may refuse. m_nActive indexes m_pages and the tabs alike,
 * so both must keep the same order; -1 means that no page is shown. Code that moves the tabs
 * itself blocks their signals, so that only the user's choices reach OnTabChosen.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/core/StringTable.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace {

// Room around the largest page for the tabs and the button row.
constexpr int kFrameWidth = 24;
constexpr int kFrameHeight = 84;

QPushButton* AddButton(QHBoxLayout* row, const char* utf8Text, int id)
{
    auto* button = new QPushButton(QString::fromUtf8(utf8Text));
    button->setProperty("ctrlId", id);
    row->addWidget(button);
    return button;
}

} // namespace

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(LoadStringById(nIDCaption).GetString(), pParentWnd, iSelectPage)
{
}

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CDialog(0, pParentWnd), m_strCaption(pszCaption)
{
    m_psh.nStartPage = iSelectPage;
    MapCommand(UINT(ID_APPLY_NOW), &CPropertySheet::OnApplyNow);
}

// Before the tabs exist a page is only recorded; afterwards it also gets an empty tab area, which
// ShowPage fills later. Null and pages already present are ignored.
void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage || GetPageIndex(pPage) >= 0)
        return;
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
    if (auto* tabs = static_cast<QTabWidget*>(m_pTabs)) {
        auto* area = new QWidget;
        new QVBoxLayout(area);
        area->layout()->setContentsMargins(0, 0, 0, 0);
        tabs->addTab(area, pPage->GetCaption().ToQString());
    }
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* page = m_pages[size_t(nPage)];
    if (auto* tabs = static_cast<QTabWidget*>(m_pTabs)) {
        // With no active page, the switch at the end does not ask the removed page for its data.
        if (nPage == m_nActive)
            m_nActive = -1;
        // The page's widget was laid into the tab area, so its window must go before the area is
        // deleted.
        page->DestroyWindow();
        // Removing a tab can change the current one, and OnTabChosen would then run while m_pages
        // still holds the removed page.
        const QSignalBlocker quiet(tabs);
        QWidget* area = tabs->widget(nPage);
        tabs->removeTab(nPage);
        delete area;
    }
    page->m_pSheet = nullptr;
    m_pages.erase(m_pages.begin() + nPage);
    // Pages behind the removed one move down: with page 3 active, removing page 1 makes it page 2.
    if (m_nActive > nPage)
        --m_nActive;
    // The page that took the removed one's place is shown, or the new last one: removing active
    // page 3 of four gives min(3, 2) = 2.
    if (m_pTabs && m_nActive < 0 && !m_pages.empty())
        SetActivePage(std::min(nPage, GetPageCount() - 1));
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const
{
    const auto at = std::find(m_pages.begin(), m_pages.end(), pPage);
    return at == m_pages.end() ? -1 : int(at - m_pages.begin());
}

void CPropertySheet::SetTitle(const char* lpszText)
{
    m_strCaption = lpszText;
    if (m_hWnd)
        SetWindowText(lpszText);
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_pages.empty())
        return -1;
    m_nActive = -1;
    const INT_PTR result = CDialog::DoModal();
    m_pTabs = nullptr;
    m_nActive = -1;
    return result;
}

QWidget* CPropertySheet::CreateContent()
{
    auto* content = new QWidget;
    content->setWindowTitle(m_strCaption.ToQString());
    auto* column = new QVBoxLayout(content);
    auto* tabs = new QTabWidget;
    column->addWidget(tabs);
    m_pTabs = tabs;
    int width = 0, height = 0;
    // The list is emptied and filled again through AddPage, which would reject the pages as
    // duplicates otherwise. m_pTabs is already set, so each page now gets its tab.
    const std::vector<CPropertyPage*> pages = std::move(m_pages);
    m_pages.clear();
    for (CPropertyPage* page : pages) {
        AddPage(page);
        // A throwaway copy of the page's layout, only measured: the sheet fits the largest page
        // although no page window exists yet.
        std::unique_ptr<QWidget> layout(page->CreateContent());
        if (layout) {
            width = std::max(width, layout->width());
            height = std::max(height, layout->height());
        }
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    AddButton(row, "确定", IDOK)->setDefault(true);
    AddButton(row, "取消", IDCANCEL);
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
        AddButton(row, "应用(&A)", ID_APPLY_NOW);
    if (m_psh.dwFlags & PSH_HASHELP)
        AddButton(row, "帮助", IDHELP_BUTTON);
    column->addLayout(row);
    content->resize(width + kFrameWidth, height + kFrameHeight);
    // Connected after the tabs are added, because the first tab added already signals a change of
    // the current one.
    QObject::connect(tabs, &QTabWidget::currentChanged, content, [this](int tab) { OnTabChosen(tab); });
    return content;
}

BOOL CPropertySheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    // A start page of 7 among three pages becomes 2. The clamp needs at least one page, which
    // DoModal checks before it opens the sheet.
    const int start = std::clamp(int(m_psh.nStartPage), 0, GetPageCount() - 1);
    if (auto* tabs = static_cast<QTabWidget*>(m_pTabs)) {
        // ShowPage is called directly below, since choosing the tab that is already current gives
        // no signal; with signals on, another start page would be activated twice.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(start);
    }
    ShowPage(start);
    return TRUE;
}

void CPropertySheet::ShowPage(int nPage)
{
    CPropertyPage* page = GetPage(nPage);
    auto* tabs = static_cast<QTabWidget*>(m_pTabs);
    if (!page || !tabs)
        return;
    // If the window cannot be created, m_nActive keeps its old value.
    if (!page->m_hWnd && !page->CreatePage(this, tabs->widget(nPage)))
        return;
    m_nActive = nPage;
    page->OnSetActive();
    UpdateButtons();
}

BOOL CPropertySheet::DestroyWindow()
{
    // The pages go first, out of their tabs; tabs going away then are no
    // choice of the user's.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->DestroyWindow();
    if (m_pTabs)
        m_pTabs->blockSignals(true);
    m_pTabs = nullptr;
    return CDialog::DestroyWindow();
}

void CPropertySheet::OnTabChosen(int nTab)
{
    if (!m_pTabs || nTab == m_nActive)
        return;
    CPropertyPage* current = GetActivePage();
    // The tab widget has already moved when this runs from its signal, so a refusal has to move it
    // back.
    if (current && current->m_hWnd && !current->OnKillActive()) {
        // The page refused its data: it stays.
        auto* tabs = static_cast<QTabWidget*>(m_pTabs);
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(m_nActive);
        return;
    }
    ShowPage(nTab);
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    auto* tabs = static_cast<QTabWidget*>(m_pTabs);
    if (!m_hWnd || !tabs) {
        // Not shown yet: the index is only noted for OnInitDialog.
        m_psh.nStartPage = UINT(nPage);
        return TRUE;
    }
    const int before = m_nActive;
    OnTabChosen(nPage);
    // An unchanged m_nActive means the switch did not happen, unless nPage was the active page
    // already.
    if (m_nActive == before && before != nPage)
        return FALSE;
    // OnTabChosen does not move the tabs on success, so they are brought in line here.
    const QSignalBlocker quiet(tabs);
    tabs->setCurrentIndex(nPage);
    return TRUE;
}

BOOL CPropertySheet::ApplyPages()
{
    CPropertyPage* current = GetActivePage();
    if (current && current->m_hWnd && !current->OnKillActive())
        return FALSE;
    // Pages without a window were never shown and are skipped. The first refusal ends the loop,
    // with the pages before it already applied.
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd && !page->OnApply())
            return FALSE;
    return TRUE;
}

void CPropertySheet::OnOK()
{
    // After a refusal the sheet stays open.
    if (ApplyPages())
        EndDialog(IDOK);
}

void CPropertySheet::OnCancel()
{
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd)
            page->OnCancel();
    EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow()
{
    if (ApplyPages())
        UpdateButtons();
}

void CPropertySheet::OnHelp()
{
    if (CPropertyPage* page = GetActivePage(); page && (page->m_psp.dwFlags & PSP_HASHELP))
        page->OnHelp();
}

void CPropertySheet::PageModified() { UpdateButtons(); }

// 应用 is enabled while at least one page is modified, 帮助 by the active page's own flag, hence the
// call at each page change. Either button may be absent, as the sheet's flags decide which are
// made.
void CPropertySheet::UpdateButtons()
{
    if (!m_hWnd)
        return;
    const bool modified =
        std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) { return p->IsModified(); });
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW))
        apply->EnableWindow(modified);
    const CPropertyPage* page = GetActivePage();
    if (CWnd* help = GetDlgItem(IDHELP_BUTTON))
        help->EnableWindow(page && (page->m_psp.dwFlags & PSP_HASHELP));
}
