/*
 * Fills the dialog as it opens from the application's appearance settings, adds the memory and
 * disk lines, then plays the About sound. With no application object the template's own texts
 * stay.
 */
#include "runtime/DlgCustomAbout.h"

#include "app/AboutDlg.h"
#include "app/ZarnApp.h"
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"

namespace {
constexpr int IDC_NAME = 1676;
constexpr int IDC_VERSION = 1157;
constexpr int IDC_COMPANY = 1677;
constexpr char kNone[] = "none";

// The result may point into the text's own buffer, so the string must outlive its use.
const char* OrNone(const CString& text) { return text.IsEmpty() ? kNone : text.GetString(); }
} // namespace

CDlgCustomAbout::CDlgCustomAbout(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgCustomAbout::OnInitDialog()
{
    CDialog::OnInitDialog();
    const CZarnApp* app = CZarnApp::Get();
    if (app) {
        CString caption;
        GetWindowText(caption);
        // The title goes after the template's caption, which is why that is read first.
        SetWindowText(caption + app->m_strMainTitle);
        SetDlgItemText(IDC_NAME, OrNone(app->m_strAboutName));
        SetDlgItemText(IDC_VERSION, OrNone(app->m_strAboutVersion));
        SetDlgItemText(IDC_COMPANY, OrNone(app->m_strAboutCompany));
    }
    ShowMemoryAndDiskLines(*this);
    PlaySoundResource(ResId::kAboutSound);
    return TRUE;
}
