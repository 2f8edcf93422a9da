#include "app/DlgSetAppearance.h"

#include "app/AppearanceFile.h"
#include "app/DlgCustomMenu.h"
#include "app/DlgCustomToolbar.h"
#include "app/ZarnApp.h"
#include "calc/MsgBatch.h"
#include "platform/ui/FileDialog.h"

#include <new>

namespace {
enum : int {
    IDC_SPLASH = 1673,
    IDC_BROWSE_SPLASH = 1674,
    IDC_MAIN_TITLE = 1294,
    IDC_ICON = 1091,
    IDC_ANIMATION = 1676,
    IDC_ABOUT_NAME = 1677,
    IDC_ABOUT_VERSION = 1678,
    IDC_ABOUT_COMPANY = 1679,
    IDC_BROWSE_ICON = 1680,
    IDC_BROWSE_ANIMATION = 1681,
    IDC_CUSTOM_MENU = 1682,
    IDC_CUSTOM_TOOLBAR = 1683,
};
constexpr int kMaxTitle = 100;
constexpr int kMaxPath = 250;
constexpr int kMaxAboutText = 60;
constexpr UINT IDS_OUT_OF_MEMORY = 235;
} // namespace

CDlgSetAppearance::CDlgSetAppearance(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_set_appearance.txt");
    if (const CZarnApp* app = CZarnApp::Get()) {
        m_strMainTitle = app->m_strMainTitle;
        m_strAnimationFile = app->m_strAnimationFile;
        m_strIconFile = app->m_strIconFile;
        m_strSplashFile = app->m_strSplashFile;
        m_strAboutCompany = app->m_strAboutCompany;
        m_strAboutName = app->m_strAboutName;
        m_strAboutVersion = app->m_strAboutVersion;
    }
    MapNotify(BN_CLICKED, IDC_BROWSE_SPLASH, &CDlgSetAppearance::OnBrowseSplash);
    MapNotify(BN_CLICKED, IDC_BROWSE_ICON, &CDlgSetAppearance::OnBrowseIcon);
    MapNotify(BN_CLICKED, IDC_BROWSE_ANIMATION, &CDlgSetAppearance::OnBrowseAnimation);
    MapNotify(BN_CLICKED, IDC_CUSTOM_MENU, &CDlgSetAppearance::OnCustomMenu);
    MapNotify(BN_CLICKED, IDC_CUSTOM_TOOLBAR, &CDlgSetAppearance::OnCustomToolbar);
}

void CDlgSetAppearance::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_SPLASH, m_strSplashFile);
    DDV_MaxChars(pDX, m_strSplashFile, kMaxPath);
    DDX_Text(pDX, IDC_MAIN_TITLE, m_strMainTitle);
    DDV_MaxChars(pDX, m_strMainTitle, kMaxTitle);
    DDX_Text(pDX, IDC_ICON, m_strIconFile);
    DDV_MaxChars(pDX, m_strIconFile, kMaxPath);
    DDX_Text(pDX, IDC_ANIMATION, m_strAnimationFile);
    DDV_MaxChars(pDX, m_strAnimationFile, kMaxPath);
    DDX_Text(pDX, IDC_ABOUT_NAME, m_strAboutName);
    DDV_MaxChars(pDX, m_strAboutName, kMaxAboutText);
    DDX_Text(pDX, IDC_ABOUT_VERSION, m_strAboutVersion);
    DDV_MaxChars(pDX, m_strAboutVersion, kMaxAboutText);
    DDX_Text(pDX, IDC_ABOUT_COMPANY, m_strAboutCompany);
    DDV_MaxChars(pDX, m_strAboutCompany, kMaxAboutText);
}

void CDlgSetAppearance::OnOK()
{
    CDialog::OnOK();
    if (m_nModalResult == IDOK)
        SaveAppearance();
}

int CDlgSetAppearance::SaveAppearance()
{
    CZarnApp* app = CZarnApp::Get();
    if (!app)
        return 0;
    AppearanceSettings settings = AppearanceOf(*app);
    settings.mainTitle = m_strMainTitle;
    settings.animationFile = m_strAnimationFile;
    settings.iconFile = m_strIconFile;
    settings.splashFile = m_strSplashFile;
    settings.aboutCompany = m_strAboutCompany;
    settings.aboutName = m_strAboutName;
    settings.aboutVersion = m_strAboutVersion;
    if (!SaveAppearanceFile(settings))
        return 0;
    app->m_strMainTitle = m_strMainTitle;
    app->m_strAnimationFile = m_strAnimationFile;
    app->m_strIconFile = m_strIconFile;
    app->m_strSplashFile = m_strSplashFile;
    app->m_strAboutCompany = m_strAboutCompany;
    app->m_strAboutName = m_strAboutName;
    app->m_strAboutVersion = m_strAboutVersion;
    return 1;
}

void CDlgSetAppearance::BrowseInto(int edit, const char* filterUtf8)
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, CString::FromUtf8(filterUtf8),
                    this);
    if (dlg.DoModal() == IDOK)
        SetDlgItemText(edit, dlg.GetPathName());
}

void CDlgSetAppearance::OnBrowseSplash() { BrowseInto(IDC_SPLASH, "图标(*.bmp)|*.bmp||"); }
void CDlgSetAppearance::OnBrowseIcon() { BrowseInto(IDC_ICON, "图标(*.ico)|*.ico||"); }
void CDlgSetAppearance::OnBrowseAnimation() { BrowseInto(IDC_ANIMATION, "图标(*.avi)|*.avi||"); }

// The choices reach the application at once, even if this dialog is then cancelled.
void CDlgSetAppearance::OnCustomMenu()
{
    CZarnApp* app = CZarnApp::Get();
    if (!app)
        return;
    CDlgCustomMenu dlg(app->m_menuStates, this);
    if (dlg.DoModal() != IDOK)
        return;
    CMsgBatch batch;
    try {
        MenuStates copy = dlg.States();
        app->m_menuStates.swap(copy);
    } catch (const std::bad_alloc&) {
        CMsgBatch::AddStringId(IDS_OUT_OF_MEMORY);
    }
}

void CDlgSetAppearance::OnCustomToolbar()
{
    CZarnApp* app = CZarnApp::Get();
    if (!app)
        return;
    CDlgCustomToolbar dlg(app->m_toolbarStates, app->m_bQueryCombo, this);
    if (dlg.DoModal() != IDOK)
        return;
    app->m_toolbarStates = dlg.States();
    app->m_bQueryCombo = dlg.QueryCombo();
}
