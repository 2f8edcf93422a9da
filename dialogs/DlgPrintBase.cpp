/*
 * Holds the common behaviour of the print dialogs in two layers: the base handles the printer name
 * and page number through the IPrintDialogHost, and the range layer adds record range, line
 * spacing and overlay corrections. Values are put in the members before DoModal and read from them
 * after OK. A derived OnInitDialog must call its base first, since that creates the state the
 * later enabling and showing works on.
 */
#include "dialogs/DlgPrintBase.h"

#include "dialogs/DlgPageEdgeAdjust.h"
#include "dialogs/PrintDialogHost.h"
#include "platform/core/NumberParse.h"
#include "platform/core/StringTable.h"

#include <cmath>

namespace {

enum : int {
    IDC_PRINTER_NAME = 1460,
    IDC_PRINTER = 1461,
    IDC_PAGE_NUMBER = 1383,
    IDC_PAGE_NUMBER_SHORT = 1374,
    IDC_RANGE_ALL = 1204,
    IDC_RANGE_CURRENT = 1205,
    IDC_RANGE_AFTER = 1206,
    IDC_RANGE_COUNT = 1207,
    IDC_COUNT = 1353,
    IDC_SPACING = 1294,
    IDC_OVERLAY = 1488,
    IDC_CORRECTIONS = 1384,
};
constexpr UINT kStrPreviewCaption = 568;
constexpr int kMaxSpacingChars = 10;
constexpr double kMaxSpacingCm = 20;
constexpr UINT kMaxCount = 10000;

} // namespace

CDlgPrintBase::CDlgPrintBase(UINT idd, const CString& printerName, BOOL preview, CWnd* pParent)
    : CDialog(idd, pParent), m_strPrinterName(printerName), m_bPreview(preview)
{
    MapNotify(BN_CLICKED, IDC_PRINTER, &CDlgPrintBase::OnPrinter);
    MapNotify(BN_CLICKED, IDC_PAGE_NUMBER, &CDlgPrintBase::OnPageNumber);
    MapNotify(BN_CLICKED, IDC_PAGE_NUMBER_SHORT, &CDlgPrintBase::OnPageNumber);
}

BOOL CDlgPrintBase::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_bPreview)
        SetWindowText(LoadStringById(kStrPreviewCaption));
    SetDlgItemText(IDC_PRINTER_NAME, m_strPrinterName);
    return TRUE;
}

void CDlgPrintBase::SelectOnFocus(std::initializer_list<int> ids)
{
    // Templates differ in which controls they hold, so ids without a control are skipped here and
    // in EnableItem.
    for (int id : ids)
        if (GetDlgItem(id))
            SelectTextOnFocus(id);
}

void CDlgPrintBase::EnableItem(int id, BOOL enable)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(enable);
}

void CDlgPrintBase::OnPrinter()
{
    IPrintDialogHost* host = GetPrintDialogHost();
    if (!host)
        return;
    host->DoPrintSetup();
    // Read again after the setup, since the user may have picked another printer there.
    m_strPrinterName = host->GetPrinterName();
    SetDlgItemText(IDC_PRINTER_NAME, m_strPrinterName);
}

void CDlgPrintBase::OnPageNumber()
{
    // The host gets the addresses of the members, so what it writes there is in force without a
    // further step here.
    if (IPrintDialogHost* host = GetPrintDialogHost())
        host->EditPageNumberFormat(&m_nStartPage, &m_nPageNumberPos, m_bStartPageOnly);
}

// ---- the form dialogs -----------------------------------------------------------

CDlgPrintRangeBase::CDlgPrintRangeBase(UINT idd, const CString& printerName, BOOL preview, BOOL records,
                                       BOOL startPageOnly, CWnd* pParent)
    : CDlgPrintBase(idd, printerName, preview, pParent), m_nRange(records ? 1 : 0), m_bRecords(records)
{
    m_bStartPageOnly = startPageOnly;
    // Relies on the four range buttons having consecutive ids, 1204 to 1207; their order also
    // gives m_nRange its values 0 to 3.
    MapNotifyRange(BN_CLICKED, IDC_RANGE_ALL, IDC_RANGE_COUNT, &CDlgPrintRangeBase::OnRangeClicked);
    MapNotify(BN_CLICKED, IDC_OVERLAY, &CDlgPrintRangeBase::OnOverlayClicked);
    MapNotify(BN_CLICKED, IDC_CORRECTIONS, &CDlgPrintRangeBase::OnCorrections);
}

BOOL CDlgPrintRangeBase::OnInitDialog()
{
    // All of this comes before the base call, whose data exchange copies the members into the
    // controls. A spacing of 0.5 shows as "0.50", a negative one as "0.00".
    m_strSpacing.Format("%.2f", m_fSpacing > 0 ? double(m_fSpacing) : 0.0);
    if (!m_bRecords) {
        m_nRange = 0;
        m_bOverlay = 0;
    }
    CDlgPrintBase::OnInitDialog();
    EnableItem(IDC_COUNT, m_nRange == 3);
    // With no records to choose from, only the "all" range stays usable.
    if (!m_bRecords)
        for (int id : {IDC_RANGE_CURRENT, IDC_RANGE_AFTER, IDC_RANGE_COUNT, IDC_COUNT, IDC_SPACING, IDC_OVERLAY})
            EnableItem(id, FALSE);
    SelectOnFocus({IDC_COUNT, IDC_SPACING});
    ShowCorrectionsButton();
    return TRUE;
}

void CDlgPrintRangeBase::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_RANGE_ALL, m_nRange);
    DDX_Text(pDX, IDC_COUNT, m_nCount);
    // Checked on every OK whichever range is chosen, so the count must be valid even while its
    // edit is disabled.
    DDV_MinMaxUInt(pDX, m_nCount, 1, kMaxCount);
    DDX_Text(pDX, IDC_SPACING, m_strSpacing);
    DDV_MaxChars(pDX, m_strSpacing, kMaxSpacingChars);
    DDX_Check(pDX, IDC_OVERLAY, m_bOverlay);
}

void CDlgPrintRangeBase::OnOK()
{
    // The spacing is checked from the raw text first, so its own messages appear before those of
    // the data exchange. When a derived class turns the check off, m_fSpacing keeps its earlier
    // value.
    if (ChecksSpacing()) {
        CString text;
        GetDlgItemText(IDC_SPACING, text);
        double spacing = 0;
        // A NaN would pass both limit comparisons below, so finiteness is tested here. Text that
        // is no number gets the same message as a negative one.
        const bool number = ParseDouble(text, spacing) == NumberParse::Ok && std::isfinite(spacing);
        if (!number || spacing < 0) {
            AfxMessageBox(CString::FromUtf8("行间距不能小于零"));
            return;
        }
        if (spacing > kMaxSpacingCm) {
            AfxMessageBox(CString::FromUtf8("行间距不能大于20厘米"));
            return;
        }
        if (!UpdateData(TRUE))
            return;
        // Stored only once the other fields have passed too, so a refused OK leaves m_fSpacing as
        // it was.
        m_fSpacing = float(spacing);
    } else if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDlgPrintRangeBase::OnRangeClicked(UINT id)
{
    const BOOL count = id == IDC_RANGE_COUNT;
    // Enabled before the focus moves, since a disabled edit cannot take it.
    EnableItem(IDC_COUNT, count);
    if (count)
        GotoDlgCtrl(GetDlgItem(IDC_COUNT));
}

void CDlgPrintRangeBase::ShowCorrectionsButton()
{
    // Reads the box itself: m_bOverlay changes only at a data exchange and lags behind a click.
    if (CWnd* button = GetDlgItem(IDC_CORRECTIONS))
        button->ShowWindow(IsDlgButtonChecked(IDC_OVERLAY) ? SW_SHOW : SW_HIDE);
}

void CDlgPrintRangeBase::OnOverlayClicked() { ShowCorrectionsButton(); }

void CDlgPrintRangeBase::OnCorrections()
{
    CDlgPageEdgeAdjust dlg(m_nCorrectionX, m_nCorrectionY, this);
    // Cancel in the inner dialog leaves both corrections unchanged.
    if (dlg.DoModal() == IDOK) {
        m_nCorrectionX = dlg.m_nLeft;
        m_nCorrectionY = dlg.m_nTop;
    }
}
