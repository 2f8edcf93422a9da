/*
 * Edits how page numbers look, where they stand and where they start. EditPageNumberFormat turns
 * the stored format into a radio choice, runs the dialog and turns the choice back into text after
 * OK. Format, position and start page wait in the dialog's members until then, whereas the font
 * and its size are written straight to the caller's settings, which must outlive the dialog.
 */
#include "dialogs/DlgPageFooter.h"

#include "platform/core/StringTable.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/FontDialog.h"

#include <cstring>

namespace {

enum : int {
    IDC_FORMAT_FIRST = 1122,
    IDC_FORMAT_OTHER = 1126,
    IDC_CUSTOM = 1375,
    IDC_FONT = 1376,
    IDC_FONT_TEXT = 1378,
    IDC_POSITION = 1379,
    IDC_START_PAGE = 1382,
};
constexpr UINT kFormatStrings[] = {315, 316, 317, 318};
// Both the number of preset strings and the index of the custom radio: 1126 - 1122 = 4.
constexpr int kOtherFormat = 4;
constexpr int kScreenDpiY = 96;

const DWORD kHelpPopups[] = {1122, 1, 1123, 2, 1124, 3, 1125, 4, 1126, 5, 1375, 6, 1376, 7, 1378, 8,
                             1379, 9, 1380, 10, 1381, 11, 1382, 12, IDHELP_BUTTON, 13, 0, 0};

bool IsEmptyFont(const LOGFONTA& lf) { return lf.lfHeight == 0 && lf.lfFaceName[0] == 0; }

LOGFONTA DefaultFont()
{
    LOGFONTA lf{};
    if (CFont* font = CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))))
        font->GetLogFont(&lf);
    return lf;
}

} // namespace

CDlgPageFooter::CDlgPageFooter(int flag, PageNumberFormatSettings* settings, CWnd* pParent)
    : CDialog(IDD, pParent), m_nFlag(flag), m_pSettings(settings)
{
    SetHelpTopic("::/Web/dlg_pagefooter.txt", kHelpPopups);
    MapNotifyRange(BN_CLICKED, IDC_FORMAT_FIRST, IDC_FORMAT_OTHER, &CDlgPageFooter::OnFormatClicked);
    MapNotify(BN_CLICKED, IDC_FONT, &CDlgPageFooter::OnFont);
}

BOOL CDlgPageFooter::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* custom = GetDlgItem(IDC_CUSTOM))
        custom->EnableWindow(m_nFormat == kOtherFormat);
    if (IsEmptyFont(m_pSettings->font))
        m_pSettings->font = DefaultFont();
    // Needs the font filled in above. At 96 dpi a height of -12 gives 12 * 720 / 96 = 90 tenths,
    // or 9 points; abs is needed because lfHeight is negative when it states the character height.
    if (m_pSettings->sizeTenths == 0)
        m_pSettings->sizeTenths = std::abs(m_pSettings->font.lfHeight) * 720 / kScreenDpiY;
    ShowFont();
    return TRUE;
}

void CDlgPageFooter::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_FORMAT_FIRST, m_nFormat);
    DDX_Text(pDX, IDC_CUSTOM, m_strCustom);
    DDX_Radio(pDX, IDC_POSITION, m_nPosition);
    DDX_Text(pDX, IDC_START_PAGE, m_nStartPage);
}

void CDlgPageFooter::ShowFont()
{
    CString text;
    // Shows whole points: 105 tenths appears as 10.
    text.Format("%s,%d", m_pSettings->font.lfFaceName, m_pSettings->sizeTenths / 10);
    SetDlgItemText(IDC_FONT_TEXT, text);
}

void CDlgPageFooter::OnFormatClicked(UINT id)
{
    const BOOL other = id == IDC_FORMAT_OTHER;
    if (CWnd* custom = GetDlgItem(IDC_CUSTOM)) {
        // Enabled before the focus moves, as a disabled edit cannot take it.
        custom->EnableWindow(other);
        if (other)
            GotoDlgCtrl(custom);
    }
}

void CDlgPageFooter::OnFont()
{
    if (IsEmptyFont(m_pSettings->font))
        m_pSettings->font = DefaultFont();
    CFontDialog dlg(&m_pSettings->font, this);
    if (dlg.DoModal() != IDOK)
        return;
    // Kept at once: a later Cancel of this dialog does not undo the font.
    m_pSettings->font = dlg.m_lf;
    m_pSettings->sizeTenths = dlg.GetSize();
    ShowFont();
}

BOOL CDlgStartPageNo::OnInitDialog()
{
    CDialog::OnInitDialog();
    GotoDlgCtrl(GetDlgItem(IDC_START_PAGE));
    return FALSE;
}

int EditPageNumberFormat(PageNumberFormatSettings* settings, UINT* startPage, int* position, BOOL startOnly,
                         CWnd* parent)
{
    // This branch does not touch settings, so a null pointer matters only to the full dialog
    // below.
    if (startOnly) {
        CDlgStartPageNo dlg(parent);
        const int result = int(dlg.DoModal());
        if (result == IDOK && startPage)
            *startPage = dlg.m_nStartPage;
        return result;
    }
    CDlgPageFooter dlg(0, settings, parent);
    dlg.m_nPosition = settings->position;
    // A format that matches no preset, or is empty, opens as the custom choice with its text in
    // the edit.
    dlg.m_nFormat = kOtherFormat;
    for (int i = 0; i < kOtherFormat; ++i)
        if (!settings->format.IsEmpty() && settings->format == LoadStringById(kFormatStrings[i]))
            dlg.m_nFormat = i;
    if (dlg.m_nFormat == kOtherFormat)
        dlg.m_strCustom = settings->format;
    const int result = int(dlg.DoModal());
    // Cancel leaves the caller's format, position and start page as they were.
    if (result != IDOK)
        return result;
    settings->format = dlg.m_nFormat < kOtherFormat ? LoadStringById(kFormatStrings[dlg.m_nFormat])
                                                    : dlg.m_nFormat == kOtherFormat ? dlg.m_strCustom : CString();
    settings->position = dlg.m_nPosition;
    if (startPage)
        *startPage = dlg.m_nStartPage;
    if (position)
        *position = dlg.m_nPosition;
    return result;
}
