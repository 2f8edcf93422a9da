/*
 * Implements the printer setup as a front over a PrinterDevice that the separately loaded printing
 * module makes. Every operation checks the device first, so without the module it ends in FALSE,
 * an empty string or no effect. CreateDefault makes a printer of the program's own, while the
 * QPrinter constructor wraps a caller's. Around a job, ChooseOutputFile must run before printing
 * and FinishJob after it, since they set and clear the PDF file name. The printer for print jobs
 * is held in two file-level variables, filled directly or by a maker that runs on first demand.
 */
#include "platform/ui/PrintSetup.h"

#include "platform/ui/Wnd.h"

#include "platform/core/MessageBox.h"
#include "platform/core/ProgramLibrary.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/IdlePump_p.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrinterDevice_p.h"

#include <QWidget>

#include <cmath>

namespace {

constexpr const char* kPdfFilter = "PDF 文件 (*.pdf)|*.pdf||";
// The PDF writer has no printer name of its own; the dialogs show this one.
constexpr const char* kPdfWriterName = "PDF 文件";

void SayNoPrintModule()
{
    AfxMessageBox(CString::FromUtf8("无法加载程序库 ") + CProgramLibrary::PathOf(kPrintModule)
                      + CString::FromUtf8("：打印需要它。"),
                  MB_OK | MB_ICONSTOP);
}

// The printing module, loaded at the first call. Missing, it is said then,
// unless `quiet`: a print job says it itself, each time.
const CProgramLibrary& PrintModule(bool quiet)
{
    // The load is tried once per run, so only the first call's `quiet` decides whether a failure
    // is told here. The library object is never deleted, which keeps the entries taken from it and
    // the devices they made usable until the program ends.
    static const CProgramLibrary* library = [quiet] {
        auto* loaded = new CProgramLibrary;
        if (!loaded->Load(kPrintModule) && !quiet)
            SayNoPrintModule();
        return loaded;
    }();
    return *library;
}

// An entry of the printing module; null when the module is missing.
void* PrintModuleEntry(const char* entry, bool quiet) { return PrintModule(quiet).Resolve(entry); }

void Warn(const char* utf8) { AfxMessageBox(CString::FromUtf8(utf8).GetString(), MB_OK | MB_ICONEXCLAMATION); }

} // namespace

CPrintSetup::CPrintSetup() = default;

// m_bOwned stays FALSE here, so FinishJob leaves the caller's output file name in place.
CPrintSetup::CPrintSetup(QPrinter* printer)
{
    if (!printer)
        return;
    // A caller's printer is for its print jobs, which say what is missing.
    if (const auto wrap = reinterpret_cast<WrapPrinter>(PrintModuleEntry(kWrapPrinterEntry, true)))
        m_device.reset(wrap(printer));
}

CPrintSetup::~CPrintSetup() = default;

QPrinter* CPrintSetup::GetPrinter() const { return m_device ? m_device->Printer() : nullptr; }

BOOL CPrintSetup::CreateDefault()
{
    const auto make = reinterpret_cast<MakeDefaultPrinter>(PrintModuleEntry(kMakeDefaultPrinterEntry, false));
    if (!make)
        return FALSE;
    bool fileOnly = false;
    m_device.reset(make(&fileOnly));
    m_bOwned = TRUE;
    m_bFileOnly = fileOnly ? TRUE : FALSE;
    // A device that is not valid is kept all the same: HasPrinter then says TRUE while GetPage
    // says FALSE.
    return m_device->IsValid() ? TRUE : FALSE;
}

BOOL CPrintSetup::ChooseOutputFile(CWnd* parent)
{
    // One test for three cases: no device gives FALSE, while a printer that is no PDF writer, or
    // one whose file is already named, gives TRUE without asking.
    if (!m_device || !m_device->IsPdf() || !m_device->OutputFileName().isEmpty())
        return m_device != nullptr;
    CFileDialog box(FALSE, "pdf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    CString::FromUtf8(kPdfFilter), parent);
    if (box.DoModal() != IDOK)
        return FALSE;
    m_device->SetOutputFileName(box.GetPathName().ToQString());
    return TRUE;
}

CString CPrintSetup::FinishJob()
{
    if (!m_device || !m_device->IsPdf())
        return CString();
    // Read before the name is cleared below, or the caller would get an empty path.
    const CString written = CString::FromQString(m_device->OutputFileName());
    // The program's own printer asks for the next job's file, also after a
    // setup turned a system printer into a PDF writer; a caller's keeps it.
    if (m_bOwned)
        m_device->SetOutputFileName(QString());
    return written;
}

BOOL CPrintSetup::GetPage(PrinterPage* page) const
{
    if (!m_device || !m_device->IsValid())
        return FALSE;
    page->printerName =
        m_device->IsPdf() ? CString::FromUtf8(kPdfWriterName) : CString::FromQString(m_device->PrinterName());
    const QPageLayout layout = m_device->PageLayout();
    page->landscape = layout.orientation() == QPageLayout::Landscape ? TRUE : FALSE;
    page->paperCode = short(layout.pageSize().windowsId());
    // QPageSize keeps the paper upright whatever the orientation, while the printable rectangle
    // below follows it. A4 in landscape thus gives paper of 210 by 297 mm but a printable area
    // wider than it is high.
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    page->paperWidthMm = mm.width();
    page->paperHeightMm = mm.height();
    page->dpi = m_device->Resolution();
    const QRect printable = layout.paintRectPixels(page->dpi);
    page->printableWidth = printable.width();
    page->printableHeight = printable.height();
    return TRUE;
}

BOOL CPrintSetup::DoPageSetup(CWnd* parent)
{
    if (!m_device)
        return FALSE;
    m_device->SetCopyCount(1);
    QWidget* owner = parent ? parent->GetWidget() : nullptr;
    return IdlePump::RunOwnLoop([this, owner] { return m_device->RunPageSetup(owner, Warn); }) ? TRUE : FALSE;
}

BOOL CPrintSetup::DoPrintDialog(CWnd* parent, CPrintInfo* info)
{
    if (!m_device)
        return FALSE;
    // The flags carry the offer in and the choice out. They are rewritten only after OK, so a
    // cancelled dialog leaves the job's range as it was.
    DWORD& flags = info->m_pPD->m_pd.Flags;
    PrintRangeChoice choice;
    choice.offerSelection = !(flags & PD_NOSELECTION);
    choice.offerPageRange = !(flags & PD_NOPAGENUMS);
    choice.selectionFirst = (flags & PD_SELECTION) != 0;
    choice.minPage = int(info->GetMinPage());
    choice.maxPage = int(info->GetMaxPage());
    QWidget* owner = parent ? parent->GetWidget() : nullptr;
    if (!IdlePump::RunOwnLoop([this, owner, &choice] { return m_device->RunPrintDialog(owner, choice); }))
        return FALSE;
    // Both range bits go first, so that choosing all pages leaves neither set. Choosing pages 2 to
    // 5 sets PD_PAGENUMS with m_nFromPage 2 and m_nToPage 5.
    flags &= ~(PD_SELECTION | PD_PAGENUMS);
    if (choice.range == PrintRangeChoice::Selection)
        flags |= PD_SELECTION;
    if (choice.range == PrintRangeChoice::PageRange) {
        flags |= PD_PAGENUMS;
        info->m_nFromPage = UINT(choice.fromPage);
        info->m_nToPage = UINT(choice.toPage);
    }
    if (m_device->IsPdf())
        flags |= PD_PRINTTOFILE;
    return TRUE;
}

BOOL CPrintSetup::SetPageLayout(BOOL landscape, short paperCode)
{
    if (!m_device)
        return FALSE;
    m_device->SetOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A code of 0 or less, or one Qt does not know, keeps the present paper; the result is still
    // TRUE.
    if (paperCode > 0) {
        const QPageSize size(QPageSize::id(int(paperCode)));
        if (size.isValid())
            m_device->SetPageSize(size);
    }
    return TRUE;
}

BOOL CPrintSetup::SelectPrinter(const CString& name)
{
    if (!m_device)
        return FALSE;
    if (name.IsEmpty()) {
        m_device->UsePdf();
        return TRUE;
    }
    return m_device->UseSystemPrinter(name.ToQString()) ? TRUE : FALSE;
}

CString CPrintSetup::GetSelectedName() const
{
    if (!m_device || m_device->IsPdf())
        return CString();
    return CString::FromQString(m_device->PrinterName());
}

namespace {

// Not owned: SetCurrent only replaces the pointer, so whoever installs a setup must keep it alive
// and reset this before deleting it.
CPrintSetup* g_currentPrinter = nullptr;
std::function<void()> g_currentMaker;

} // namespace

CPrintSetup* CPrintSetup::GetCurrent()
{
    if (!g_currentPrinter && g_currentMaker) {
        // Made once: the maker may ask for the current printer itself.
        const std::function<void()> make = std::move(g_currentMaker);
        // A moved-from std::function has no specified content, so it is emptied explicitly. A
        // nested GetCurrent then returns null instead of running the maker again.
        g_currentMaker = nullptr;
        make();
    }
    // The maker returns nothing and has to call SetCurrent itself. If it does not, this stays null
    // and later calls do not retry until another maker is installed.
    return g_currentPrinter;
}

void CPrintSetup::SetCurrent(CPrintSetup* setup) { g_currentPrinter = setup; }

void CPrintSetup::SetCurrentMaker(std::function<void()> make) { g_currentMaker = std::move(make); }

BOOL CPrintSetup::IsCurrentPending() { return !g_currentPrinter && g_currentMaker ? TRUE : FALSE; }

CPrintSetup* CPrintSetup::GetCurrentIfMade() { return g_currentPrinter; }

BOOL CPrintSetup::SayIfNoPrintModule()
{
    // Loaded quietly, or a first call that fails would show the same message twice.
    if (PrintModule(true).IsLoaded())
        return FALSE;
    SayNoPrintModule();
    return TRUE;
}

BOOL CPrintSetup::DoPageSetupWithMargins(CWnd* parent, int margins[4])
{
    if (!m_device)
        return FALSE;
    constexpr double kMmPerHundredth = 0.01;
    // The margins are the caller's, kept off the printer's page: printing
    // leaves them inside the printer's own printable area, and left on the
    // printer too they would count twice.
    const QMarginsF device = m_device->PageLayout().margins(QPageLayout::Millimeter);
    // Lent to the printer only while the dialog runs: 2540 hundredths go in as 25.4 mm.
    m_device->SetMarginsMm(QMarginsF(margins[0] * kMmPerHundredth, margins[1] * kMmPerHundredth,
                                     margins[2] * kMmPerHundredth, margins[3] * kMmPerHundredth));
    const BOOL ok = DoPageSetup(parent);
    const QMarginsF m = m_device->PageLayout().margins(QPageLayout::Millimeter);
    // Put back before the result is looked at, so that Cancel restores the printer's margins too.
    m_device->SetMarginsMm(device);
    if (!ok)
        return FALSE;
    // Rounded, not cut off: 25.4 mm may come back as a fraction just under 2540 hundredths, and
    // truncation would lose one unit at each visit.
    margins[0] = int(std::lround(m.left() * 100));
    margins[1] = int(std::lround(m.top() * 100));
    margins[2] = int(std::lround(m.right() * 100));
    margins[3] = int(std::lround(m.bottom() * 100));
    return TRUE;
}

void CPrintSetup::SetCopies(int copies)
{
    if (m_device)
        m_device->SetCopyCount(copies);
}
