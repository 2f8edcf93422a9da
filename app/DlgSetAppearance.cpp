/*
 * Edits the program's appearance texts and file paths, and opens the menu and tool-bar dialogs.
 * The texts stay in m_texts until OK, which checks them, writes the appearance file and then
 * updates the application. Menu and tool-bar choices go into the application as soon as their own
 * dialog is accepted.
 */
#include "app/DlgSetAppearance.h"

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

// Ties an edit control to a settings member and its length limit, so the exchange can run over a
// table. A further text needs one row here and its control in the dialog.
struct TextField {
    int id;
    CString AppearanceSettings::*text;
    int maxChars;
};
const TextField kTextFields[] = {
    {IDC_SPLASH, &AppearanceSettings::splashFile, kMaxPath},
    {IDC_MAIN_TITLE, &AppearanceSettings::mainTitle, kMaxTitle},
    {IDC_ICON, &AppearanceSettings::iconFile, kMaxPath},
    {IDC_ANIMATION, &AppearanceSettings::animationFile, kMaxPath},
    {IDC_ABOUT_NAME, &AppearanceSettings::aboutName, kMaxAboutText},
    {IDC_ABOUT_VERSION, &AppearanceSettings::aboutVersion, kMaxAboutText},
    {IDC_ABOUT_COMPANY, &AppearanceSettings::aboutCompany, kMaxAboutText},
};
} // namespace

CDlgSetAppearance::CDlgSetAppearance(CWnd* pParent) : CDialog(IDD, pParent)
{
    SetHelpTopic("::/Web/dlg_set_appearance.txt");
    if (const CZarnApp* app = CZarnApp::Get())
        CopyAppearanceTexts(AppearanceOf(*app), m_texts);
    MapNotify(BN_CLICKED, IDC_BROWSE_SPLASH, &CDlgSetAppearance::OnBrowseSplash);
    MapNotify(BN_CLICKED, IDC_BROWSE_ICON, &CDlgSetAppearance::OnBrowseIcon);
    MapNotify(BN_CLICKED, IDC_BROWSE_ANIMATION, &CDlgSetAppearance::OnBrowseAnimation);
    MapNotify(BN_CLICKED, IDC_CUSTOM_MENU, &CDlgSetAppearance::OnCustomMenu);
    MapNotify(BN_CLICKED, IDC_CUSTOM_TOOLBAR, &CDlgSetAppearance::OnCustomToolbar);
}

void CDlgSetAppearance::DoDataExchange(CDataExchange* pDX)
{
    for (const TextField& field : kTextFields) {
        DDX_Text(pDX, field.id, m_texts.*field.text);
        DDV_MaxChars(pDX, m_texts.*field.text, field.maxChars);
    }
}

void CDlgSetAppearance::OnOK()
{
    CDialog::OnOK();
    // The base class closes the dialog only if the exchange accepted the fields; with a text over
    // its limit the result is not IDOK and nothing is saved.
    if (m_nModalResult == IDOK)
        SaveAppearance();
}

int CDlgSetAppearance::SaveAppearance()
{
    CZarnApp* app = CZarnApp::Get();
    if (!app)
        return 0;
    // Starts from the application's current settings, so whatever CopyAppearanceTexts does not
    // replace is written back as it was.
    AppearanceSettings settings = AppearanceOf(*app);
    CopyAppearanceTexts(m_texts, settings);
    // The file comes first: if it cannot be written, the application keeps its old settings and
    // the result is 0.
    if (!SaveAppearanceFile(settings))
        return 0;
    SetAppearance(*app, settings);
    return 1;
}

void CDlgSetAppearance::BrowseInto(int edit, const char* filterUtf8)
{
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, CString::FromUtf8(filterUtf8),
                    this);
    // Only the edit control changes here; the path reaches m_texts, and its 250 character limit,
    // with the exchange on OK.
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
        // The copy is the step that can run out of memory, and swap only exchanges contents, so on
        // failure the application's menu states are still whole.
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
    // Both values come from the same accepted dialog; a cancel has returned before either is
    // touched.
    app->m_toolbarStates = dlg.States();
    app->m_bQueryCombo = dlg.QueryCombo();
}
