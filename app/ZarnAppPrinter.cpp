// The default printer's paper and printable area, and its page setup.
#include "app/ZarnApp.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"

#include "dialogs/DlgPageFooter.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/PrintSetupDialog.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

struct Paper {
    int code;
    const char* name;
    int width; // tenths of a millimetre
    int height;
};

// PaperOfCode searches this by code, not by position, so the order of rows is free. Sizes are
// stored as each code defines them: code 3 is 2794 by 4318, while code 4 is the same sheet lying
// down.
const Paper kPapers[] = {
    {1, "Letter", 2159, 2794},
    {2, "Letter Small", 2159, 2794},
    {3, "Tabloid", 2794, 4318},
    {4, "Ledger", 4318, 2794},
    {5, "Legal", 2159, 3556},
    {6, "Statement", 1397, 2159},
    {7, "Executive", 1841, 2667},
    {8, "A3 sheet", 2970, 4200},
    {9, "A4 Sheet", 2100, 2970},
    {10, "A4 small sheet", 2100, 2970},
    {11, "A5 sheet", 1480, 2100},
    {12, "B4 sheet", 2500, 3540},
    {13, "B5 sheet", 1820, 2570},
    {14, "Folio", 2159, 3302},
    {15, "Quarto", 2150, 2750},
    {16, "10- by 14-inch sheet", 2540, 3556},
    {17, "11- by 17-inch sheet", 2794, 4318},
    {18, "Note", 2159, 2794},
    {19, "#9 Envelope", 984, 2254},
    {20, "#10 Envelope", 1047, 2317},
    {21, "#11 Envelope", 1143, 2635},
    {22, "#12 Envelope", 1206, 2794},
    {23, "#14 Envelope", 1270, 2921},
    {24, "C Sheet", 4318, 5588},
    {25, "D Sheet", 5588, 8636},
    {26, "E Sheet", 8636, 11176},
    {27, "DL Envelope", 1100, 2200},
    {28, "C5 Envelope", 1620, 2290},
    {29, "C3 Envelope", 3240, 4580},
    {30, "C4 Envelope", 2290, 3240},
    {31, "C6 Envelope", 1140, 1620},
    {32, "C65 Envelope", 1140, 2290},
    {33, "B4 Envelope", 2500, 3530},
    {34, "B5 Envelope", 1760, 2500},
    {35, "B6 Envelope", 1760, 1250},
    {36, "Italy Envelope", 1100, 2300},
    {37, "Monarch Envelope", 984, 1905},
    {38, "6 3/4 Envelope", 920, 1651},
    {39, "US Std Fanfold", 3778, 2794},
    {40, "German Std Fanfold", 2159, 3048},
    {41, "German Legal Fanfold", 2159, 3302},
};

// 1 / 2.54.
constexpr double kInchPerCm = 0.39370078740157477;

int TenthsMm(int pixels, int dpi) { return dpi > 0 ? int(std::trunc(pixels * 100 / (dpi * kInchPerCm))) : 0; }

} // namespace

// On a miss the three outputs keep their old values, so a caller must test the result before using
// them. All three pointers are written unchecked on a hit.
BOOL CZarnApp::PaperOfCode(int code, CString* name, int* width, int* height)
{
    for (const Paper& p : kPapers)
        if (p.code == code) {
            *name = p.name;
            *width = p.width;
            *height = p.height;
            return TRUE;
        }
    return FALSE;
}

BOOL CZarnApp::RunPageSetup(CWnd* parent)
{
    CPrintSetup* printer = CPrintSetup::GetCurrent();
    if (!printer)
        return FALSE;
    // The dialog edits a copy, so cancelling leaves m_nPrintMargins as it was.
    int margins[4];
    std::copy(std::begin(m_nPrintMargins), std::end(m_nPrintMargins), margins);
    if (!printer->DoPageSetupWithMargins(parent, margins))
        return FALSE;
    std::copy(std::begin(margins), std::end(margins), m_nPrintMargins);
    ReadPrinterDefaults();
    return TRUE;
}

void CZarnApp::ReadPrinterDefaults()
{
    // The system default is fetched just once; later calls read the setup as the dialogs left it.
    if (!m_printSetup.HasPrinter())
        m_printSetup.CreateDefault();
    // A current setup that exists already is not replaced. The one registered here is a member, so
    // it lives only as long as the application object.
    if (m_printSetup.HasPrinter() && !CPrintSetup::GetCurrentIfMade())
        CPrintSetup::SetCurrent(&m_printSetup);
    ReadPrinterDefaults(&m_printSetup);
}

// Sets -1, the one state in which EnsurePrinterDefaults asks the printer. The sizes are those of
// the full sheet, 2100 by 2970, whereas a later read stores the printable area.
void CZarnApp::AssumeDefaultPaper()
{
    constexpr int kA4 = 9;
    m_bPrinterReady = -1;
    m_nOrientation = 1;
    m_nPaperSize = kA4;
    PaperOfCode(kA4, &m_strPaperName, &m_nPaperWidth, &m_nPaperHeight);
}

void CZarnApp::EnsurePrinterDefaults()
{
    // 0 means the printer was asked and gave no page, so it is not asked again here.
    if (m_bPrinterReady < 0)
        ReadPrinterDefaults();
}

int CZarnApp::EditPageNumberFormat(UINT* startPage, int* position, BOOL startOnly)
{
    PageNumberFormatSettings settings{m_strPageNumberFormat, m_lfPageNumber, m_nPageNumberSize, m_nPageNumberPos};
    // The :: is needed: without it the name would find this member function instead of the
    // dialog's.
    const int result = ::EditPageNumberFormat(&settings, startPage, position, startOnly, m_pMainWnd);
    // A font chosen in the dialog stays, whatever the answer.
    m_lfPageNumber = settings.font;
    m_nPageNumberSize = settings.sizeTenths;
    m_strPageNumberFormat = settings.format;
    m_nPageNumberPos = settings.position;
    return result;
}

void CZarnApp::ReadPrinterDefaults(const CPrintSetup* printer)
{
    PrinterPage page;
    // On failure only the flag changes; name, paper and orientation keep their last values, such
    // as the assumed A4.
    if (!printer || !printer->GetPage(&page)) {
        m_bPrinterReady = 0;
        return;
    }
    m_strPrinterName = page.printerName;
    m_nOrientation = page.landscape ? 2 : 1;
    m_bPrinterReady = 1;
    m_nPaperSize = page.paperCode;
    if (!PaperOfCode(m_nPaperSize, &m_strPaperName, &m_nPaperWidth, &m_nPaperHeight)) {
        m_strPaperName = CString::FromUtf8("自定义");
        m_nPaperWidth = int(std::lround(page.paperWidthMm * 10));
        m_nPaperHeight = int(std::lround(page.paperHeightMm * 10));
    }
    // The printable area, in the printer's own pixels.
    m_nPrinterDpiX = m_nPrinterDpiY = page.dpi;
    // From here the two fields hold the printable area instead of the sheet size.
    m_nPaperWidth = TenthsMm(page.printableWidth, m_nPrinterDpiX);
    m_nPaperHeight = TenthsMm(page.printableHeight, m_nPrinterDpiY);
    // Landscape sizes are stored exchanged, with the turn kept in m_nOrientation: a printable 2900
    // by 2000 becomes width 2000, height 2900.
    if (m_nOrientation != 1)
        std::swap(m_nPaperWidth, m_nPaperHeight);
    ShowPrinterOnRulers(page.landscape ? 2 : 1);
}

// The rulers in sight (browse mode's, else the active document window's)
// take the printer's orientation and draw its page again.
void CZarnApp::ShowPrinterOnRulers(short orientation)
{
    CMainFrame* frame = MainFrame();
    if (!frame)
        return;
    if (frame->IsBrowseMode()) {
        frame->SetRulerOrientationFromDevMode(&orientation);
        frame->RepaintRulers();
    } else if (auto* child = dynamic_cast<CChildFrame*>(frame->MDIGetActive())) {
        child->SetRulerOrientationFromDevMode(&orientation);
        child->RepaintRulers();
    }
}

void CZarnApp::DoPrintSetup()
{
    EnsurePrinterDefaults();
    if (m_printSetup.HasPrinter() && DoPrintSetupDialog(&m_printSetup, m_pMainWnd))
        ReadPrinterDefaults();
}

BOOL CZarnApp::GetPaper(PrintPaper* paper)
{
    EnsurePrinterDefaults();
    // Tests the size rather than m_bPrinterReady, so the assumed A4 still serves when no printer
    // answers. On FALSE the caller's struct is untouched.
    if (m_nPaperWidth <= 0 || m_nPaperHeight <= 0)
        return FALSE;
    paper->name = m_strPaperName;
    paper->width = m_nPaperWidth;
    paper->length = m_nPaperHeight;
    paper->orientation = short(m_nOrientation);
    return TRUE;
}
