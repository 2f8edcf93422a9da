// Printing and previewing the document's forms: which settings apply and
// who asks for them, the page's margins and header and footer in printer
// pixels, and each page handed to the form list.
#include "view/ZarnView.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "forms/PrintFeedback.h"
#include "app/ZarnApp.h"
#include "dialogs/DlgPageMargin.h"
#include "dialogs/DlgPrint.h"
#include "dialogs/DlgPrintWithLable.h"
#include "dialogs/DlgPrintZoom.h"
#include "project/ZarnDoc.h"
#include "forms/CombinedForm.h"
#include "forms/DataViewForm.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/MessageBox.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/DC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/PrintSetup.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/WaitCursor.h"
#include "res/ResourceIds.h"
#include "units/PictureCache.h"
#include "units/ScreenScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr UINT kCmdPrintPicture = 33142;
constexpr UINT kCmdPageMargins = 32940;
constexpr UINT kCmdPrintZoom = 32941;
constexpr UINT kCmdFitToPage = 32942;
constexpr UINT kStrNoPrintableForm = 319;
constexpr UINT kStrEmptySelection = 280;
constexpr UINT kStrPreparingPrint = 609;
constexpr UINT kStrPreparingPreview = 610;
constexpr UINT kStrHelpPrompt = 113;
constexpr UINT kStrHeaderFooterTooTall = 708;
constexpr UINT kStrCommandFailure = 61705;
// One unit is 1/2540 inch. A margin of 500 units at 600 dpi is 118.11 pixels, cut to 118.
constexpr double kInchPerHundredthMm = 0.0003937007874015748;
constexpr double kInchPerPoint = 0.013888888888888888;
// 2.54 / 72, so 10 points are about 0.353 cm; the next constant is its inverse.
constexpr double kCmPerPoint = 0.035277777777777776;
constexpr double kPointsPerCm = 28.346456692913385;
constexpr double kInchPerCm = 0.39370078740157477;
constexpr double kSpacingStepCm = 0.01;
constexpr double kSpacingSlackCm = 1e-6; // the dialog keeps a float
// Paired by index with kZoomCommands below: a zoom added to one array needs its partner at the
// same place in the other.
constexpr int kListedZooms[] = {25, 50, 75, 100, 200, 300, 400};
// The commands of the listed zooms, in the same order.
constexpr UINT kZoomCommands[] = {32888, 32889, 32890, 32891, 32892, 32935, 32936};

// Gives 0 for an id that is not in the table, which callers take as no zoom. 32935 stands at index
// 5 and gives 300.
int ZoomOfCommand(UINT id)
{
    const auto* at = std::find(std::begin(kZoomCommands), std::end(kZoomCommands), id);
    return at == std::end(kZoomCommands) ? 0 : kListedZooms[at - std::begin(kZoomCommands)];
}

// The preview's print button closes it and prints with its settings.
class CZarnPreviewView : public CPreviewView {
public:
    explicit CZarnPreviewView(CZarnView* view) : m_view(view) {}
    void OnPreviewPrint() override
    {
        // Copied to a local because closing can run the callback set in DoPrintPreview, which
        // deletes this object; m_view must not be read after that.
        CZarnView* view = m_view;
        OnPreviewClose();
        view->OnPrintFromPreview();
    }

private:
    CZarnView* m_view;
};

// A null form counts as not printable, so callers may pass the current form untested.
BOOL CanPrintForm(const CTableForm* form) { return form && form->IsLaidOut(); }

// The record spacing a form keeps; other forms keep the job's.
double FormRowSpacingPt(const CTableForm* form, double otherwise)
{
    // A null form fails the cast as well and gets the fallback value.
    const auto* records = dynamic_cast<const CRegularForm*>(form);
    return records ? records->GetRowSpacingPt() : otherwise;
}

// The job's progress goes to the prompt pane; pane 1 is the cell's.
void ShowPrompt(const char* text)
{
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        frame->SetMessageText(text);
}

} // namespace

void CZarnView::MapPrintCommands()
{
    MapCommand(Cmd::kFilePrint, &CZarnView::OnFilePrint);
    MapCommand(Cmd::kFilePrintDirect, &CZarnView::OnFilePrintDirect);
    MapCommand(Cmd::kFilePrintPreview, &CZarnView::OnFilePrintPreview);
    MapCommand(Cmd::kPrintFromPreview, &CZarnView::OnPrintFromPreview);
    MapCommand(Cmd::kPageSetup, &CZarnView::OnPageSetup);
    MapCommand(kCmdPageMargins, &CZarnView::OnPageMargins);
    MapCommand(kCmdPrintZoom, &CZarnView::OnPrintZoom);
    MapCommand(kCmdFitToPage, &CZarnView::OnFitToPage);
    for (UINT id : {UINT(Cmd::kFilePrint), UINT(Cmd::kFilePrintDirect), UINT(Cmd::kFilePrintPreview)})
        MapUpdateUI(id, &CZarnView::OnUpdateFilePrint);
    MapUpdateUI(kCmdPrintZoom, &CZarnView::OnUpdatePrintZoom);
    // Mapped as ranges of one id so that the handler receives the id. A single range would not do,
    // as the ids jump from 32892 to 32935.
    for (UINT id : kZoomCommands) {
        MapCommandRange(id, id, &CZarnView::OnPrintZoomPercent);
        MapUpdateUI(id, &CZarnView::OnUpdatePrintZoomPercent);
    }
    MapUpdateUI(kCmdFitToPage, &CZarnView::OnUpdateFitToPage);
}

// ---- preparing ------------------------------------------------------------------------

BOOL CZarnView::OnPreparePrinting(CPrintInfo* pInfo)
{
    // Starts the job from known values. For a preview this also overwrites the bAllSubViews that
    // RunPrintDialog has just set, which is why it is derived again from bCurrentSubViewOnly
    // below. pLabelPrint is the switch between a picture job and a form job in the later print
    // steps.
    m_printSettings.bAllSubViews = 1;
    m_printSettings.pLabelPrint = nullptr;
    CFormList* list = GetFormList();
    CZarnDoc* doc = GetDocument();
    if (!list || !doc)
        return FALSE;
    if (!list->HasFormsBesidesHeaderFooter()) {
        AfxMessageBox(kStrNoPrintableForm);
        return FALSE;
    }
    CTableForm* form = GetCurrentForm();
    if (!form || !CanPrintForm(form)) {
        list->FreePageEntries();
        return FALSE;
    }
    // A row selection of a record form is offered as the print range.
    int selFirst = 0, selEnd = 0;
    // The end is exclusive: 4 and 4 select nothing and stop the job with a message, while 4 and 5
    // select one record. The PD_SELECTION flag set here is read again in OnBeginPrinting, where it
    // limits the layout to the selection.
    if (form->GetSelectedRecordRange(&selFirst, &selEnd)) {
        pInfo->m_pPD->m_pd.Flags &= ~PD_NOSELECTION;
        pInfo->m_pPD->m_pd.Flags |= PD_SELECTION;
        if (selFirst >= selEnd) {
            AfxMessageBox(kStrEmptySelection);
            list->FreePageEntries();
            return FALSE;
        }
    }
    // Points at a member and not at a copy, so the picture must stay unchanged until OnEndPrinting
    // clears the pointer.
    if (m_nPrintCommand == kCmdPrintPicture && !m_printPicture.empty())
        m_printSettings.pLabelPrint = &m_printPicture;
    // Without an open project database the view asks nothing itself and just makes sure the first
    // page is not 0. With one, the command decides which settings are asked for, reset or kept.
    if (!doc->HasOpenProjectDatabase()) {
        if (m_printSettings.nFirstPage == 0)
            m_printSettings.nFirstPage = 1;
    } else {
        switch (m_nPrintCommand) {
        // Direct printing shows no dialog, so the values an earlier dialog may have left are put
        // back to fixed ones here. The row spacing is the exception: it comes from the form if the
        // form keeps one, else from the job.
        case Cmd::kFilePrintDirect:
            m_bPrintHeaderFooter = 1;
            if (!CheckHeaderFooter())
                return FALSE;
            // A combined form in tab mode prints the tab it shows.
            if (const auto* combined = dynamic_cast<const CCombinedForm*>(form))
                m_printSettings.bCurrentTabOnly = combined->IsTabMode();
            m_printSettings.nRange = 1;
            m_printSettings.nCount = 1;
            m_printSettings.nRecordsPassed = 0;
            m_printSettings.bCurrentSubViewOnly = 0;
            m_printSettings.bTitlesEveryRow = 0;
            m_printSettings.dRowSpacingPt = FormRowSpacingPt(form, m_printSettings.dRowSpacingPt);
            m_printSettings.nRowSpacingPix =
                CScreenScale::PointsToPixelsY(float(m_printSettings.dRowSpacingPt), 1.0f);
            m_printSettings.nFirstPage = 1;
            break;
        // DoPrintPreview has already run the dialog and the header and footer check, so asking
        // here would ask twice.
        case Cmd::kFilePrintPreview:
        case kCmdPrintPicture:
            break;
        // Keeps what was chosen for the preview, including whether the header and footer print,
        // and just starts the record count again.
        case Cmd::kPrintFromPreview:
            m_printSettings.nRecordsPassed = 0;
            break;
        default:
            if (!RunPrintDialog())
                return FALSE;
            m_bPrintHeaderFooter = 1;
            if (!CheckHeaderFooter())
                return FALSE;
            break;
        }
        if (m_printSettings.bCurrentSubViewOnly)
            m_printSettings.bAllSubViews = 0;
        // The view has asked its own questions by now, so the job is marked direct to keep the
        // standard print dialog from following.
        pInfo->m_bDirect = TRUE;
        pInfo->m_pPD->m_pd.Flags &= ~PD_USEDEVMODECOPIES;
        if (m_printSettings.nFirstPage == 0)
            m_printSettings.nFirstPage = 1;
    }
    // Hands over the address of the member, so values filled in later, such as nRowSpacingDocPix
    // in OnBeginPrinting, are visible through pInfo too. The view must outlive the job for the
    // same reason.
    pInfo->m_lpUserData = &m_printSettings;
    SyncPrinterFromRulers();
    // Pages the layout will give are not known yet; the job's own dialog
    // shows no range.
    pInfo->m_pPD->m_pd.Flags |= PD_NOPAGENUMS;
    const BOOL ok = DoPreparePrinting(pInfo);
    // Reads the printer defaults again after a prepared job that is neither a direct print nor a
    // preview.
    if (ok && m_nPrintCommand != Cmd::kFilePrintDirect && !pInfo->m_bPreview)
        if (CZarnApp* app = CZarnApp::Get())
            app->ReadPrinterDefaults();
    // Dropped whether or not preparing succeeded: OnBeginPrinting lays the pages out again for the
    // DC it is given.
    list->FreePageEntries();
    return ok;
}

// Shows the dialog that suits the form and copies its answers into m_printSettings. Returns 0
// without a form or on cancel, 1 on OK. On cancel the settings stay as they were, apart from
// bCurrentTabOnly, which is cleared beforehand.
int CZarnView::RunPrintDialog()
{
    CTableForm* form = GetCurrentForm();
    CZarnApp* app = CZarnApp::Get();
    if (!form)
        return 0;
    m_printSettings.bCurrentTabOnly = 0;
    const CString printer = app ? app->GetPrinterName() : CString();
    const BOOL preview = m_nPrintCommand == Cmd::kFilePrintPreview;
    const BOOL recordBound = form->IsRecordBoundForm();
    auto* records = dynamic_cast<CRegularForm*>(form);
    // The settings keep the spacing in points while the dialog works in centimetres. The double is
    // kept beside the float given to the dialog, to compare with the answer later.
    const double oldCm = FormRowSpacingPt(form, m_printSettings.dRowSpacingPt) * kCmPerPoint;
    const float spacingCm = float(oldCm);
    // Copies the answers that both dialogs share. It runs after OK, so a cancelled dialog changes
    // neither the settings nor the form's own spacing.
    auto takeCommon = [&](CDlgPrintRangeBase& dlg) {
        m_printSettings.nRange = dlg.m_nRange;
        m_printSettings.nCount = int(dlg.m_nCount);
        m_printSettings.nRecordsPassed = 0;
        m_printSettings.bOverlay = dlg.m_bOverlay;
        m_printSettings.nMarginFixX = dlg.m_nCorrectionX;
        m_printSettings.nMarginFixY = dlg.m_nCorrectionY;
        m_printSettings.nFirstPage = int(dlg.m_nStartPage);
        m_printSettings.dRowSpacingPt = dlg.m_fSpacing * kPointsPerCm;
        m_printSettings.nRowSpacingPix = CScreenScale::PointsToPixelsY(float(m_printSettings.dRowSpacingPt), 1.0f);
        // The form is changed only for a real step of 0.01 cm. An untouched value differs from
        // oldCm just by float rounding and is ignored. Going from 0.50 to 0.51 gives 0.00999999 in
        // float, which would miss the step without the small slack.
        if (records && std::fabs(dlg.m_fSpacing - oldCm) >= kSpacingStepCm - kSpacingSlackCm)
            records->SetRowSpacingPt(m_printSettings.dRowSpacingPt);
    };
    // Carries over the overlay flag, the corrections and the spacing. Range, count and start page
    // keep the dialog's own initial values.
    auto preset = [&](CDlgPrintRangeBase& dlg) {
        dlg.m_bOverlay = m_printSettings.bOverlay;
        dlg.m_nCorrectionX = m_printSettings.nMarginFixX;
        dlg.m_nCorrectionY = m_printSettings.nMarginFixY;
        dlg.m_fSpacing = spacingCm;
    };
    if (recordBound) {
        // The sub-view prints alone while the cursor stands in it.
        const auto* dataView = dynamic_cast<const CDataViewForm*>(form);
        const BOOL hasSubView = dataView && dataView->HasSubView();
        const BOOL innerView = hasSubView && dataView->IsInnerFormActive();
        // The third argument is 2 for a data view without a sub-view, and 1 for other record forms
        // and for a data view that has one.
        CDlgPrint dlg(printer, innerView, dataView && !hasSubView ? 2 : 1, preview, recordBound, FALSE, this);
        preset(dlg);
        if (dlg.DoModal() != IDOK)
            return 0;
        takeCommon(dlg);
        m_printSettings.bCurrentSubViewOnly = dlg.m_bCurrentSubViewOnly;
        if (dlg.m_bCurrentSubViewOnly)
            m_printSettings.bAllSubViews = 0;
        // The two flags exclude one another: 0 sets neither, 1 sets titles on top, 2 or more sets
        // titles on every row.
        m_printSettings.bTitlesEveryRow = dlg.m_nTitles >= 2 ? 1 : 0;
        m_printSettings.bTitlesOnTop = dlg.m_nTitles == 1 ? 1 : 0;
    } else {
        CDlgPrintWithLable dlg(printer, preview, recordBound, FALSE, FALSE, this);
        preset(dlg);
        if (dlg.DoModal() != IDOK)
            return 0;
        takeCommon(dlg);
        m_printSettings.bCurrentTabOnly = dlg.m_bCurrentLabelOnly;
        // Cleared because this dialog does not ask for it; a value left from a record form would
        // otherwise turn off bAllSubViews in OnPreparePrinting.
        m_printSettings.bCurrentSubViewOnly = 0;
    }
    return 1;
}

// Tells whether header and footer together need more than half of the page height between the
// margins. Answers 0 if there is no list or application, or if the bands have no height.
int CZarnView::IsHeaderFooterTooTall()
{
    CFormList* list = GetFormList();
    CZarnApp* app = CZarnApp::Get();
    if (!list || !app)
        return 0;
    // A record page prints its own bands; other pages the list's.
    std::vector<const CTableForm*> bands;
    if (const CTableForm* page = list->GetCombinedPageForm()) {
        // Either band may be null, which the loop that adds the heights allows for.
        bands = {page->GetHeaderBand(), page->GetFooterBand()};
    } else {
        for (POSITION p = list->GetHeadPosition(); p;)
            if (const CTableForm* f = list->GetNext(p); f->IsPageHeader() || f->IsPageFooter())
                bands.push_back(f);
    }
    // The header and footer in points, through tenths of a millimetre.
    int pixels = 0;
    for (const CTableForm* band : bands)
        if (band) {
            CRect r;
            band->GetFormRect(r);
            pixels += r.Height();
        }
    if (pixels == 0)
        return 0;
    const double points = CScreenScale::PixelsToPointsY(pixels);
    // 72 points and 254 tenths of a millimetre make one inch, so 450 points become 1587.
    const int tenthsMm = int(points / 72 * 254);
    app->EnsurePrinterDefaults();
    // Orientation 2 is landscape, where the page is as high as the paper is wide.
    const int paper = app->m_nOrientation == 2 ? app->m_nPaperWidth : app->m_nPaperHeight;
    // Paper is in tenths of a millimetre and margins in hundredths, hence the division by 10.
    // Paper 2970 high with margins of 500 and 500 leaves (2970 - 100) / 2 = 1435, so bands of 1587
    // are too tall and bands of 1058 fit.
    const int room = (paper - (app->m_nPrintMargins[1] + app->m_nPrintMargins[3]) / 10) / 2;
    return tenthsMm > room ? 1 : 0;
}

// Returns FALSE when the user gives up the job. OK continues it without header and footer by
// clearing m_bPrintHeaderFooter, so callers set that flag to 1 first; otherwise the answer for one
// job would carry over to the next.
BOOL CZarnView::CheckHeaderFooter()
{
    if (!IsHeaderFooterTooTall())
        return TRUE;
    if (AfxMessageBox(kStrHeaderFooterTooTall, MB_OKCANCEL) != IDOK)
        return FALSE;
    m_bPrintHeaderFooter = 0;
    return TRUE;
}

void CZarnView::SyncPrinterFromRulers()
{
    // The rulers keep the margins the application holds; the printer's
    // copies are one.
    if (CPrintSetup* printer = CPrintSetup::GetCurrent())
        printer->SetCopies(1);
}

// ---- the job -------------------------------------------------------------------------------

void CZarnView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    CWaitCursor wait;
    ShowPrompt(LoadStringById(pInfo->m_bPreview ? kStrPreparingPreview : kStrPreparingPrint));
    CZarnDoc* doc = GetDocument();
    CZarnApp* app = CZarnApp::Get();
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    if (doc) {
        // The document gets the resolution of the target DC before it is asked to convert the row
        // spacing to pixels; keep this order.
        doc->m_nLogPixelsX = dpiX;
        doc->m_nLogPixelsY = dpiY;
    }
    if (doc)
        m_printSettings.nRowSpacingDocPix = doc->PointsToPixelsY(float(m_printSettings.dRowSpacingPt));

    // Used without an application object: 500 units are 5 mm on each side.
    static const int kDefaultMargins[4] = {500, 500, 500, 500};
    const int* margins = app ? app->m_nPrintMargins : kDefaultMargins;
    // Holds four distances from the page edges in the order left, top, right, bottom. It is not an
    // area, so its width and height mean nothing.
    m_rcPrintMargins.SetRect(int(margins[0] * dpiX * kInchPerHundredthMm), int(margins[1] * dpiY * kInchPerHundredthMm),
                             int(margins[2] * dpiX * kInchPerHundredthMm), int(margins[3] * dpiY * kInchPerHundredthMm));
    // One point in device pixels, rounded down: 8 at 600 dpi.
    m_cxPrintPoint = int(dpiX * kInchPerPoint);
    m_cyPrintPoint = int(dpiY * kInchPerPoint);
    // The area inside the margins less one point on each side. With 4960 pixels across, margins of
    // 118 and a point of 8, it runs from 126 to 4834.
    m_rcPrintable.SetRect(m_rcPrintMargins.left + m_cxPrintPoint, m_rcPrintMargins.top + m_cyPrintPoint,
                          pDC->GetDeviceCaps(HORZRES) - m_rcPrintMargins.right - m_cxPrintPoint,
                          pDC->GetDeviceCaps(VERTRES) - m_rcPrintMargins.bottom - m_cyPrintPoint);
    CFormList* list = GetFormList();
    // A picture job has exactly one page and needs no form layout.
    if (m_printSettings.pLabelPrint) {
        pInfo->SetMinPage(1);
        pInfo->SetMaxPage(1);
    } else if (list) {
        if (m_bPrintHeaderFooter) {
            // Takes off the same heights that PrintPageHeader and PrintPageFooter take off when a
            // page is drawn. The two must agree, or pages would be laid out for a different space
            // than they are printed in.
            m_rcPrintable.top += list->GetPageHeaderHeight(pDC);
            m_rcPrintable.bottom -= list->GetPageFooterHeight(pDC, 1);
        }
        list->PreparePrintingForms(pDC);
        // A preview ignores the selection and lays out the whole range.
        const int selection = (pInfo->m_pPD->m_pd.Flags & PD_SELECTION) && !pInfo->m_bPreview;
        const int pages = list->BuildPageLayout(pDC, m_rcPrintable, pInfo, selection, 0, -1);
        // Page numbers begin at the chosen first page: first page 3 with 5 pages gives 3 to 7.
        // With no pages the maximum is 0, below the minimum.
        const UINT first = UINT(std::max(1, m_printSettings.nFirstPage));
        pInfo->SetMinPage(first);
        if (pages >= 1)
            pInfo->SetMaxPage(first + UINT(pages) - 1);
        else
            pInfo->SetMaxPage(0);
    }
    ShowPrompt(LoadStringById(kStrHelpPrompt));
}

// Draws first and then moves the top of the drawing area below the header, so that what follows
// starts under it. The list is not tested here; OnPrint has done that.
void CZarnView::PrintPageHeader(CDC* pDC, CPrintInfo* pInfo)
{
    CFormList* list = GetFormList();
    list->PrintPageHeader(pDC, pInfo);
    pInfo->m_rectDraw.top += list->GetPageHeaderHeight(pDC);
}

// The counterpart at the lower edge: the bottom moves up by the footer's height after it is drawn.
void CZarnView::PrintPageFooter(CDC* pDC, CPrintInfo* pInfo)
{
    CFormList* list = GetFormList();
    list->PrintPageFooter(pDC, pInfo);
    pInfo->m_rectDraw.bottom -= list->GetPageFooterHeight(pDC, 1);
}

void CZarnView::PrintPageBackground(CDC* pDC, const RECT& rect)
{
    const CZarnApp* app = CZarnApp::Get();
    const CZarnDoc* doc = GetDocument();
    if (app && doc && app->m_bPrintPageBk && !doc->GetWindowBackground().IsEmpty())
        ThePictureCache().DrawPicture(pDC, doc->GetWindowBackground(), rect, app->m_nPrintPageBkMode);
}

// Prints one page from the outside in: background, margins, header and footer, then the forms in
// what is left. A picture job goes to its own routine and skips these steps.
void CZarnView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_printSettings.pLabelPrint) {
        PrintPicturePage(pDC, pInfo);
        return;
    }
    CFormList* list = GetFormList();
    if (!GetCurrentForm() || !list)
        return;
    // A reference, so the margin changes reach pInfo, and the cuts made by the header and footer
    // routines are seen here.
    CRect& rect = pInfo->m_rectDraw;
    // Comes before the margins are taken off and before the clip is set, so the background covers
    // the full drawing area.
    PrintPageBackground(pDC, rect);
    rect.left += m_rcPrintMargins.left;
    rect.top += m_rcPrintMargins.top;
    rect.right -= m_rcPrintMargins.right;
    rect.bottom -= m_rcPrintMargins.bottom;
    const POINT corners[] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom},
                             {rect.left, rect.bottom}};
    // Limits drawing to the area inside the margins. The polyline gives three sides and
    // CloseFigure the fourth; the path must be ended before it can become the clip. RGN_COPY
    // replaces the clip that was there.
    pDC->BeginPath();
    pDC->Polyline(corners, 4);
    pDC->CloseFigure();
    pDC->EndPath();
    pDC->SelectClipPath(RGN_COPY);
    if (m_bPrintHeaderFooter) {
        PrintPageHeader(pDC, pInfo);
        PrintPageFooter(pDC, pInfo);
    }
    // By now the header and footer have taken their strips, so this narrows the clip and keeps the
    // forms from drawing over them.
    pDC->IntersectClipRect(rect);
    CRect page = rect;
    // The forms get an area one point smaller on each side, as in m_rcPrintable, while the clip
    // keeps that rim.
    page.DeflateRect(m_cxPrintPoint, m_cyPrintPoint);
    rect = page;
    // The form list decides whether another page follows.
    pInfo->m_bContinuePrinting = list->PrintPage(pDC, page, pInfo);
}

void CZarnView::RestoreAfterPrinting(CPrintInfo* pInfo)
{
    // Picture printing moved no form.
    if (m_printSettings.pLabelPrint)
        return;
    if (CFormList* list = GetFormList())
        list->EndPrinting(pInfo);
}

void CZarnView::OnEndPrinting(CDC*, CPrintInfo* pInfo)
{
    // Must run before pLabelPrint is cleared below, since it reads that pointer to tell a picture
    // job from a form job.
    RestoreAfterPrinting(pInfo);
    if (CFormList* list = GetFormList())
        list->FreePageEntries();
    m_printSettings.pLabelPrint = nullptr;
    m_nPrintCommand = 0;
}

void CZarnView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPreviewView*)
{
    // DoPrintPreview refuses to start while this is set, so it has to be cleared before another
    // preview can open.
    m_pPreview = nullptr;
    OnEndPrinting(pDC, pInfo);
}

// ---- commands ---------------------------------------------------------------------------------

int CZarnView::PrintWithCommand(UINT command)
{
    // Kept in a member because OnPreparePrinting runs inside the print job and reads the command
    // from there.
    m_nPrintCommand = command;
    CPrintInfo info;
    if (command == Cmd::kFilePrintDirect || command == Cmd::kPrintFromPreview || command == kCmdPrintPicture)
        info.m_bDirect = TRUE;
    const int pages = CPrintJob::Print(this, &info);
    // Cleared here too, for a job that ends before OnEndPrinting is reached.
    m_nPrintCommand = 0;
    ShowPrintedPages(pages, info);
    return pages;
}

void CZarnView::OnFilePrint() { PrintWithCommand(Cmd::kFilePrint); }

void CZarnView::OnFilePrintDirect() { PrintWithCommand(Cmd::kFilePrintDirect); }

void CZarnView::OnPrintFromPreview() { PrintWithCommand(Cmd::kPrintFromPreview); }

// Returns TRUE once a preview is open. The questions come before a window is created, so a cancel
// leaves the screen as it was. Failures put m_nPrintCommand back to 0.
BOOL CZarnView::DoPrintPreview()
{
    // One preview at a time for each view.
    if (!GetCurrentForm() || m_pPreview)
        return FALSE;
    m_bPrintHeaderFooter = 1;
    CZarnDoc* doc = GetDocument();
    if (doc && doc->HasOpenProjectDatabase()) {
        m_nPrintCommand = Cmd::kFilePrintPreview;
        if (!RunPrintDialog() || !CheckHeaderFooter()) {
            m_nPrintCommand = 0;
            return FALSE;
        }
    }
    m_nPrintCommand = Cmd::kFilePrintPreview;
    // In browse mode the main window shows the preview in the view's place,
    // with its own bar and no menu.
    if (m_pBrowseState) {
        CZarnApp* app = CZarnApp::Get();
        CMainFrame* frame = app ? app->MainFrame() : nullptr;
        m_pPreview = frame ? frame->PreviewHostedView(this) : nullptr;
        if (!m_pPreview)
            m_nPrintCommand = 0;
        return m_pPreview != nullptr;
    }
    auto* preview = new CZarnPreviewView(this);
    CPrintInfo info;
    // The preview has no window yet at this point, so a failure just deletes the object and the
    // frame needs no restoring.
    if (!preview->SetPrintView(this, info)) {
        delete preview;
        m_nPrintCommand = 0;
        return FALSE;
    }
    // A document window's preview takes the menu's, the tool bars' and the
    // project window's place for as long as it lasts: the frame gives them up
    // first, and the preview covers all the room they leave.
    CZarnApp* app = CZarnApp::Get();
    CMainFrame* frame = app ? app->MainFrame() : nullptr;
    if (frame)
        frame->OnSetPreviewMode(TRUE);
    if (!preview->CreateOver(AfxGetMainWnd())) {
        // Gives the frame back what it gave up just above, before the message is shown.
        if (frame)
            frame->OnSetPreviewMode(FALSE);
        AfxMessageBox(kStrCommandFailure);
        delete preview;
        m_nPrintCommand = 0;
        return FALSE;
    }
    m_pPreview = preview;
    // The previewed view is the active one again, whatever took the focus
    // when the preview's window went.
    const HWND self = GetSafeHwnd();
    preview->SetOnClosed([preview, self] {
        if (CZarnApp* app = CZarnApp::Get(); app && app->MainFrame())
            app->MainFrame()->OnSetPreviewMode(FALSE);
        delete preview;
        if (CWnd* view = IsWindow(self) ? CWnd::FromHandle(self) : nullptr) {
            if (CFrameWnd* frame = view->GetParentFrame())
                frame->ActivateFrame();
            view->SetFocus();
        }
    });
    preview->SetFocus();
    return TRUE;
}

void CZarnView::OnFilePrintPreview() { DoPrintPreview(); }

void CZarnView::OnUpdateFilePrint(CCmdUI* pCmdUI)
{
    // Greying the command asks for no printer: one waiting to be made counts.
    pCmdUI->Enable(HasDefaultPrinter() && CanPrintForm(GetCurrentForm()));
}

void CZarnView::OnPageSetup()
{
    if (!GetParentFrame())
        return;
    SyncPrinterFromRulers();
    if (CZarnApp* app = CZarnApp::Get())
        app->RunPageSetup(this);
}

// The margins the application keeps are thousandths of a centimetre; the
// paper tenths of a millimetre.
void CZarnView::OnPageMargins()
{
    CZarnApp* app = CZarnApp::Get();
    if (!app)
        return;
    app->EnsurePrinterDefaults();
    const bool landscape = app->m_nOrientation == 2;
    // Tenths of a millimetre divided by 100 are centimetres: 2100 becomes 21.0. Landscape swaps
    // the two sides.
    const double width = (landscape ? app->m_nPaperHeight : app->m_nPaperWidth) / 100.0;
    const double height = (landscape ? app->m_nPaperWidth : app->m_nPaperHeight) / 100.0;
    // Points into the application's own array, so the loop at the end changes the application's
    // margins directly.
    int* m = app->m_nPrintMargins;
    CDlgPageMargin dlg(width, height, m[0] / 1000.0, m[1] / 1000.0, m[2] / 1000.0, m[3] / 1000.0, this);
    if (dlg.DoModal() != IDOK)
        return;
    const double chosen[4] = {dlg.m_dLeft, dlg.m_dTop, dlg.m_dRight, dlg.m_dBottom};
    // Rounded to the nearest unit, because most decimal fractions are inexact in a double and
    // cutting them off could lose one unit.
    for (int i = 0; i < 4; ++i)
        m[i] = int(std::lround(chosen[i] * 1000));
}

void CZarnView::OnPrintZoom()
{
    CDlgPrintZoom dlg(this);
    // OnFitToPage stores -1, which is no percentage to offer; the dialog then keeps its initial
    // zoom.
    if (CZarnDoc* doc = GetDocument(); doc && doc->GetPrintZoomPercent() > 0)
        dlg.m_nZoom = doc->GetPrintZoomPercent();
    if (dlg.DoModal() == IDOK)
        SetPrintZoom(dlg.m_nZoom);
}

void CZarnView::OnPrintZoomPercent(UINT id)
{
    // An id outside the table gives 0 and leaves the zoom alone.
    if (const int percent = ZoomOfCommand(id))
        SetPrintZoom(percent);
}

void CZarnView::OnUpdatePrintZoomPercent(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = GetDocument();
    // After a fit to page the stored -1 matches none of the listed zooms, so no item is checked.
    pCmdUI->SetCheck(doc && doc->GetPrintZoomPercent() == ZoomOfCommand(pCmdUI->m_nID));
}

void CZarnView::OnUpdatePrintZoom(CCmdUI* pCmdUI)
{
    CZarnDoc* doc = GetDocument();
    const int zoom = doc ? doc->GetPrintZoomPercent() : 100;
    // Checked when the zoom is not a listed one, such as 90 or the -1 of a fitted page. Without a
    // document, 100 counts as the zoom and leaves it unchecked.
    pCmdUI->SetCheck(std::find(std::begin(kListedZooms), std::end(kListedZooms), zoom) == std::end(kListedZooms));
}

// Computes separate scales for width and height, so the proportions of the forms can change. It
// does nothing if the form list gives no extent.
void CZarnView::OnFitToPage()
{
    CFormList* list = GetFormList();
    CZarnDoc* doc = GetDocument();
    CZarnApp* app = CZarnApp::Get();
    CSize extent;
    if (!list || !doc || !app || !list->GetPageFitExtent(&extent))
        return;
    app->EnsurePrinterDefaults();
    // The page between the margins in centimetres over the forms' extent in
    // centimetres of the screen.
    const bool landscape = app->m_nOrientation == 2;
    const double paperW = (landscape ? app->m_nPaperHeight : app->m_nPaperWidth) * 0.01;
    const double paperH = (landscape ? app->m_nPaperWidth : app->m_nPaperHeight) * 0.01;
    // Margins are divided by 1000 to reach centimetres: 21 cm of paper with margins of 500 and 500
    // leaves 20 cm.
    const double roomW = paperW - (app->m_nPrintMargins[0] + app->m_nPrintMargins[2]) / 1000.0;
    const double roomH = paperH - (app->m_nPrintMargins[1] + app->m_nPrintMargins[3]) / 1000.0;
    // 960 pixels at 96 dpi are 25.4 cm, so 20 cm of room gives 20 / 25.5, about 0.78. The added
    // 0.1 cm makes the result slightly smaller and keeps an extent of 0 from dividing by zero.
    const double fx = roomW / (extent.cx / (CScreenScale::m_nLogPixelsX * kInchPerCm) + 0.1);
    const double fy = roomH / (extent.cy / (CScreenScale::m_nLogPixelsY * kInchPerCm) + 0.1);
    // Margins wider than the paper make the room negative; the old scale in that direction then
    // stays.
    if (fx > 0)
        doc->m_fScaleX = float(fx);
    if (fy > 0)
        doc->m_fScaleY = float(fy);
    // Marks the scale as fitted instead of chosen as a percentage; the zoom dialog and the menu
    // checks rely on this value.
    doc->SetPrintZoomPercent(-1);
    // The document window's rulers show the fitted scale (and keep theirs in the document).
    if (auto* child = dynamic_cast<CChildFrame*>(GetParentFrame()); child && child->GetActiveView() == this) {
        const int size[2] = {int(extent.cx), int(extent.cy)};
        child->FitRulersToPage(size);
    }
}

void CZarnView::OnUpdateFitToPage(CCmdUI* pCmdUI)
{
    CFormList* list = GetFormList();
    CSize extent;
    // The extent itself is not used; the call serves as the same test that OnFitToPage makes
    // before it starts.
    pCmdUI->Enable(list && list->GetPageFitExtent(&extent));
}
