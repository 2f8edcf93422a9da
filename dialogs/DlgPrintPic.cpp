#include "dialogs/DlgPrintPic.h"

#include "platform/core/Size.h"
#include "platform/core/String.h"
#include "platform/ui/DataExchange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{

constexpr double kMaxMargin = 100;
constexpr double kMaxScale = 9999;
constexpr double kTenthsMmPerCm = 100;
constexpr double kInchesPerTenthMmTimesPercent = 0.39370078740157477; // hundredths of an inch per tenth mm
constexpr int kFullSize = 100;

} // namespace

CDlgPrintPic::CDlgPrintPic(CWnd* pParent) : CDialog(IDD, pParent)
{
    MapNotify(BN_CLICKED, IDC_RESTORE, &CDlgPrintPic::OnRestore);
    MapNotify(BN_CLICKED, IDC_FIT_PAGE, &CDlgPrintPic::OnFitPage);
    MapNotify(BN_CLICKED, IDC_FILL, &CDlgPrintPic::OnFill);
    MapNotify(BN_CLICKED, IDC_PORTRAIT, &CDlgPrintPic::OnPortrait);
    MapNotify(BN_CLICKED, IDC_LANDSCAPE, &CDlgPrintPic::OnLandscape);
}

CSize CDlgPrintPic::PageScales(int paperWidth, int paperHeight, double left, double right, double top,
                               double bottom, int dpiX, int dpiY, int pictureWidth, int pictureHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return CSize(kFullSize, kFullSize);
    const double a =
        (paperWidth - (left + right) * kTenthsMmPerCm) * dpiX * kInchesPerTenthMmTimesPercent / pictureWidth;
    const double b =
        (paperHeight - (top + bottom) * kTenthsMmPerCm) * dpiY * kInchesPerTenthMmTimesPercent / pictureHeight;
    return CSize(int(std::max(a, 0.0)), int(std::max(b, 0.0)));
}

BOOL CDlgPrintPic::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int id : {IDC_LEFT, IDC_RIGHT, IDC_TOP, IDC_BOTTOM, IDC_SCALE_X, IDC_SCALE_Y})
        SelectTextOnFocus(id);
    return TRUE;
}

void CDlgPrintPic::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_PORTRAIT, m_nOrientation);
    const struct {
        int id;
        double* value;
        double most;
    } numbers[] = {{IDC_LEFT, &m_dLeft, kMaxMargin},      {IDC_RIGHT, &m_dRight, kMaxMargin},
                   {IDC_TOP, &m_dTop, kMaxMargin},        {IDC_BOTTOM, &m_dBottom, kMaxMargin},
                   {IDC_SCALE_X, &m_dScaleX, kMaxScale}, {IDC_SCALE_Y, &m_dScaleY, kMaxScale}};
    for (const auto& n : numbers) {
        DDX_Text(pDX, n.id, *n.value);
        DDV_MinMaxDouble(pDX, *n.value, 0, n.most);
    }
    DDX_Radio(pDX, IDC_RESTORE, m_nScaleMode);
}

// The margins as typed, a negative one as 0; OK refuses it later.
CSize CDlgPrintPic::ScalesForTypedMargins()
{
    auto typed = [this](int id) {
        CString text;
        GetDlgItemText(id, text);
        return std::max(std::atof(text), 0.0);
    };
    return PageScales(m_nPaperWidth, m_nPaperHeight, typed(IDC_LEFT), typed(IDC_RIGHT), typed(IDC_TOP),
                      typed(IDC_BOTTOM), m_nDpiX, m_nDpiY, m_nPictureWidth, m_nPictureHeight);
}

void CDlgPrintPic::ShowScales(int x, int y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", x);
    SetDlgItemText(IDC_SCALE_X, text);
    std::snprintf(text, sizeof text, "%d", y);
    SetDlgItemText(IDC_SCALE_Y, text);
}

void CDlgPrintPic::OnRestore() { ShowScales(kFullSize, kFullSize); }

void CDlgPrintPic::OnFitPage()
{
    const CSize scales = ScalesForTypedMargins();
    const int both = std::min(scales.cx, scales.cy);
    ShowScales(both, both);
}

void CDlgPrintPic::OnFill()
{
    const CSize scales = ScalesForTypedMargins();
    ShowScales(scales.cx, scales.cy);
}

void CDlgPrintPic::OnPortrait() { SetOrientation(FALSE); }

void CDlgPrintPic::OnLandscape() { SetOrientation(TRUE); }

// Turning the paper sizes the picture to it again when it was fitted or
// filled.
void CDlgPrintPic::SetOrientation(BOOL landscape)
{
    if (landscape == m_bLandscape)
        return;
    m_bLandscape = landscape;
    std::swap(m_nPaperWidth, m_nPaperHeight);
    if (IsDlgButtonChecked(IDC_FIT_PAGE))
        OnFitPage();
    else if (IsDlgButtonChecked(IDC_FILL))
        OnFill();
}
