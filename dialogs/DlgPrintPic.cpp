/*
 * Lets the user place and scale a picture on the printed page with a live preview. The edits are
 * the centre of it: typing, the scale buttons and mouse drags all end up as edit text, whose
 * change notice makes OnNumberChanged store the numbers and recompute the rectangles. Layout runs
 * in one direction, from page to margins to picture, so a change must redo the later steps. Which
 * scale button is ticked is worked out from the edit texts at idle time. Paper sizes are in tenths
 * of a millimetre, margins in centimetres, scales in percent.
 */
#include "dialogs/DlgPrintPic.h"

#include "dialogs/PrintDialogHost.h"
#include "platform/core/Size.h"
#include "platform/core/String.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/StockObjects.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DataExchange.h"
#include "units/PictureImage.h"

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
// Turns tenths of a millimetre straight into a percentage when multiplied by dpi and divided by
// pixels: 254 tenths at 100 dpi for a 100 pixel picture give 254 * 0.3937 * 100 / 100 = 100
// percent.
constexpr double kInchesPerTenthMmTimesPercent = 0.39370078740157477; // hundredths of an inch per tenth mm
constexpr int kFullSize = 100;
constexpr double kCmPerInch = 2.54;
constexpr double kPercentPart = 0.01;
constexpr int kEdgeZone = 2; // pixels around a line the mouse can take it by

CString Utf8(const char* text) { return CString::FromUtf8(text); }

CString Whole(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}

CString TwoPlaces(double value)
{
    CString text;
    text.Format("%.2f", value);
    return text;
}

bool Within(int value, int low, int high) { return value >= low && value <= high; }

} // namespace

CDlgPrintPic::CDlgPrintPic(CWnd* pParent) : CDialog(IDD, pParent)
{
    MapNotify(BN_CLICKED, IDC_RESTORE, &CDlgPrintPic::OnRestore);
    MapNotify(BN_CLICKED, IDC_FIT_PAGE, &CDlgPrintPic::OnFitPage);
    MapNotify(BN_CLICKED, IDC_FILL, &CDlgPrintPic::OnFill);
    MapNotify(BN_CLICKED, IDC_PORTRAIT, &CDlgPrintPic::OnPortrait);
    MapNotify(BN_CLICKED, IDC_LANDSCAPE, &CDlgPrintPic::OnLandscape);
    MapNotify(BN_CLICKED, IDC_PRINTER, &CDlgPrintPic::OnPrinter);
    for (int id : {IDC_LEFT, IDC_RIGHT, IDC_TOP, IDC_BOTTOM, IDC_SCALE_X, IDC_SCALE_Y})
        MapNotify(EN_CHANGE, id, &CDlgPrintPic::OnNumberChanged);
    static const DWORD kHelpPopups[] = {IDC_PRINTER, 1,  IDC_PRINTER_NAME, 2,  IDC_PAPER_NAME, 3,  IDC_PORTRAIT, 4,
                                        IDC_LANDSCAPE, 5, IDC_LEFT, 6,        IDC_RIGHT, 7,      IDC_TOP, 8,
                                        IDC_BOTTOM, 9,   IDC_RESTORE, 10,     IDC_FIT_PAGE, 11,  IDC_SCALE_X, 12,
                                        IDC_SCALE_Y, 13, IDC_PREVIEW, 14,     IDC_INFO, 15,      IDOK, 16,
                                        IDCANCEL, 17,    IDHELP_BUTTON, 18,   0, 0};
    SetHelpTopic("::/Web/dlg_print_pic.txt", kHelpPopups);
}

void CDlgPrintPic::SetPicture(const BYTE* image, size_t size)
{
    // Copies the bytes, so the caller's buffer need not outlive the call. The pixel size is not
    // taken from them here; it is kept in m_nPictureWidth and m_nPictureHeight.
    m_picture.assign(image, image + size);
}

CSize CDlgPrintPic::PageScales(int paperWidth, int paperHeight, double left, double right, double top,
                               double bottom, int dpiX, int dpiY, int pictureWidth, int pictureHeight)
{
    // Avoids dividing by zero below; a picture of no size counts as full size.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return CSize(kFullSize, kFullSize);
    // Scale at which the picture just spans the printable width. Paper 2100 wide with margins of 1
    // cm each leaves 1900 tenths; at 300 dpi and 1000 pixels that is 1900 * 300 * 0.3937 / 1000 =
    // 224.4, returned as 224.
    const double a =
        (paperWidth - (left + right) * kTenthsMmPerCm) * dpiX * kInchesPerTenthMmTimesPercent / pictureWidth;
    const double b =
        (paperHeight - (top + bottom) * kTenthsMmPerCm) * dpiY * kInchesPerTenthMmTimesPercent / pictureHeight;
    // Margins wider than the paper give 0, not a negative scale. Cutting off the fraction keeps
    // the picture from passing the margins.
    return CSize(int(std::max(a, 0.0)), int(std::max(b, 0.0)));
}

BOOL CDlgPrintPic::OnInitDialog()
{
    // The edits are filled one by one: the others are still empty then.
    m_bLoading = true;
    CDialog::OnInitDialog();
    m_bLoading = false;
    for (int id : {IDC_LEFT, IDC_RIGHT, IDC_TOP, IDC_BOTTOM, IDC_SCALE_X, IDC_SCALE_Y})
        SelectTextOnFocus(id);
    // The drawn control must exist before LayoutPage, which measures its client area and does
    // nothing without its window.
    m_preview.PlaceOver(this, IDC_PREVIEW, [this](CDC* dc, const CRect&) { DrawPreview(dc); });
    m_preview.SetMouse([this](UINT message, UINT flags, CPoint point) { PreviewMouse(message, flags, point); });
    ShowPrinter();
    LayoutPage();
    UpdateStateAndInfo();
    return TRUE;
}

LRESULT CDlgPrintPic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Sent by the modal loop when its queue runs empty. Refreshing here keeps the ticks and the
    // info text in step with the edits and the mouse, without a call in each handler.
    if (message == WM_KICKIDLE)
        UpdateStateAndInfo();
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDlgPrintPic::ShowPrinter()
{
    IPrintDialogHost* host = GetPrintDialogHost();
    if (!host)
        return;
    SetDlgItemText(IDC_PRINTER_NAME, host->GetPrinterName());
    PrintPaper paper;
    if (host->GetPaper(&paper))
        SetDlgItemText(IDC_PAPER_NAME, paper.name);
}

// 打印机...: the printer's setup, then its paper and orientation.
void CDlgPrintPic::OnPrinter()
{
    IPrintDialogHost* host = GetPrintDialogHost();
    if (!host)
        return;
    host->DoPrintSetup();
    ShowPrinter();
    PrintPaper paper;
    // Without paper data the previous size and orientation stay.
    if (!host->GetPaper(&paper))
        return;
    m_bLandscape = paper.orientation != 1;
    CheckRadioButton(IDC_PORTRAIT, IDC_LANDSCAPE, m_bLandscape ? IDC_LANDSCAPE : IDC_PORTRAIT);
    // The host gives the sheet's size upright, while the members hold it as it is viewed: a 2100
    // by 2970 sheet becomes 2970 by 2100 in landscape.
    m_nPaperWidth = m_bLandscape ? paper.length : paper.width;
    m_nPaperHeight = m_bLandscape ? paper.width : paper.length;
    LayoutPage();
    RedrawPreview();
}

// A typed number goes into the preview at once; a negative margin shows as
// 0 there, but OK refuses it.
void CDlgPrintPic::OnNumberChanged()
{
    // Filling the first edit raises this notice while the rest are empty. Reading those as 0 would
    // overwrite the members before the exchange has shown them.
    if (m_bLoading)
        return;
    auto typed = [this](int id) {
        CString text;
        GetDlgItemText(id, text);
        return std::atof(text);
    };
    const double margins[] = {typed(IDC_LEFT), typed(IDC_RIGHT), typed(IDC_TOP), typed(IDC_BOTTOM)};
    double* stored[] = {&m_dLeft, &m_dRight, &m_dTop, &m_dBottom};
    for (int i = 0; i < 4; ++i)
        *stored[i] = std::max(margins[i], 0.0);
    m_dScaleX = typed(IDC_SCALE_X);
    m_dScaleY = typed(IDC_SCALE_Y);
    // The order matters: the picture hangs from the top left corner of the margin rectangle.
    ComputeMarginRect();
    ComputePictureRect();
    // Drag clears the flag while it changes both scales, to get one redraw in place of two.
    if (m_bRedraw)
        RedrawPreview();
}

void CDlgPrintPic::LayoutPage()
{
    // Also keeps the divisions below away from zero.
    if (!m_preview.GetSafeHwnd() || m_nPaperWidth <= 0 || m_nPaperHeight <= 0)
        return;
    CRect client;
    m_preview.GetClientRect(&client);
    client.DeflateRect(kPreviewInset, kPreviewInset);
    // Preview pixels per tenth of a millimetre. The smaller ratio makes the page fit both ways: a
    // 200 by 200 area with 2100 by 2970 paper takes 200 / 2970 = 0.0673, so the page is 141 pixels
    // wide.
    m_dPreviewScale = std::min(double(client.Width()) / m_nPaperWidth, double(client.Height()) / m_nPaperHeight);
    m_rcPage = CRect(client.left, client.top, client.left + int(m_nPaperWidth * m_dPreviewScale),
                     client.top + int(m_nPaperHeight * m_dPreviewScale));
    ComputeMarginRect();
    ComputePictureRect();
}

void CDlgPrintPic::ComputeMarginRect()
{
    const double perCm = m_dPreviewScale * kTenthsMmPerCm;
    CRect& r = m_rcMargin;
    r.left = m_rcPage.left + int(m_dLeft * perCm);
    r.top = m_rcPage.top + int(m_dTop * perCm);
    r.right = m_rcPage.right - int(m_dRight * perCm) - 1;
    r.bottom = m_rcPage.bottom - int(m_dBottom * perCm) - 1;
    // Holds the margin lines inside the page border even at margin 0: a page from 10 to 110 then
    // gets margins from 11 to 108.
    if (r.left <= m_rcPage.left)
        r.left = m_rcPage.left + 1;
    if (r.top <= m_rcPage.top)
        r.top = m_rcPage.top + 1;
    if (r.right >= m_rcPage.right - 1)
        r.right = m_rcPage.right - 2;
    if (r.bottom >= m_rcPage.bottom - 1)
        r.bottom = m_rcPage.bottom - 2;
}

void CDlgPrintPic::ComputePictureRect()
{
    // An empty rectangle also stops ChooseCursor from offering a move.
    if (m_nDpiX <= 0 || m_nDpiY <= 0) {
        m_rcPicture.SetRectEmpty();
        return;
    }
    // Pixels over dpi are inches; an inch is 254 tenths of a millimetre and the scale is in
    // percent, so the two factors join into 2.54. 300 pixels at 300 dpi and 100 percent give 1 *
    // 100 * 2.54 = 254 tenths, times the preview scale.
    const int width = int(double(m_nPictureWidth) / m_nDpiX * m_dScaleX * m_dPreviewScale * kCmPerInch);
    const int height = int(m_dPreviewScale * (double(m_nPictureHeight) / m_nDpiY * m_dScaleY) * kCmPerInch);
    m_rcPicture = CRect(m_rcMargin.left + 1, m_rcMargin.top + 1, m_rcMargin.left + 1 + width,
                        m_rcMargin.top + 1 + height);
}

void CDlgPrintPic::DrawPreview(CDC* dc)
{
    CRect client;
    m_preview.GetClientRect(&client);
    dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    CRect shade = m_rcPage;
    shade.OffsetRect(kPreviewInset, kPreviewInset);
    dc->FillSolidRect(&shade, shadow);
    // The matching RestoreDC at the end takes the local pens out of the context before they are
    // destroyed.
    const int whole = dc->SaveDC();
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(WHITE_BRUSH);
    dc->Rectangle(&m_rcPage);
    CPen shadowPen(PS_SOLID, 1, shadow);
    dc->SelectObject(&shadowPen);
    // Draws the left and top edges of the black page frame over in the shadow colour.
    dc->MoveTo(m_rcPage.left, m_rcPage.bottom - 1);
    dc->LineTo(m_rcPage.left, m_rcPage.top);
    dc->LineTo(m_rcPage.right, m_rcPage.top);
    if (!m_picture.empty()) {
        // A saved state of its own lifts the clipping after the picture; otherwise the dotted
        // frame, which lies one pixel outside the margin rectangle, would be cut away.
        const int saved = dc->SaveDC();
        dc->IntersectClipRect(&m_rcMargin);
        StretchBmpImage(dc, m_rcPicture, m_picture.data(), m_picture.size());
        dc->RestoreDC(saved);
    }
    if (!m_rcMargin.IsRectEmpty()) {
        CPen dotted(PS_DOT, 1, shadow);
        dc->SelectObject(&dotted);
        dc->SelectStockObject(NULL_BRUSH);
        dc->Rectangle(m_rcMargin.left - 1, m_rcMargin.top - 1, m_rcMargin.right + 1, m_rcMargin.bottom + 1);
        // The dotted pen must be out of the context before its scope ends.
        dc->SelectObject(&shadowPen);
    }
    dc->RestoreDC(whole);
}

void CDlgPrintPic::RedrawPreview()
{
    if (m_preview.GetSafeHwnd())
        m_preview.Redraw();
}

HCURSOR CDlgPrintPic::ChooseCursor(CPoint p)
{
    const CRect& pic = m_rcPicture;
    const CRect& margin = m_rcMargin;
    // A picture larger than the margins is taken by the margin line where it is cut off: with the
    // picture's right at 150 and the margin's at 120, the zone is 118 to 120.
    const int rightLimit = std::min(pic.right, margin.right);
    const int bottomLimit = std::min(pic.bottom, margin.bottom);
    const bool onRight = Within(p.x, rightLimit - kEdgeZone, rightLimit);
    const bool onBottom = Within(p.y, bottomLimit - kEdgeZone, bottomLimit);
    // An arrow means there is nothing to take hold of. m_nDragMode then keeps its last value, so
    // it has meaning only together with another cursor.
    m_nCursor = IDC_ARROW;
    if (onRight && Within(p.y, pic.top, bottomLimit)) {
        m_nCursor = onBottom ? IDC_SIZENWSE : IDC_SIZEWE;
        m_nDragMode = kResize;
    } else if (onBottom && Within(p.x, pic.left, rightLimit)) {
        m_nCursor = IDC_SIZENS;
        m_nDragMode = kResize;
    } else if (!pic.IsRectEmpty()) {
        const bool onLeft = Within(p.x, margin.left - kEdgeZone, margin.left) && Within(p.y, margin.top, margin.bottom);
        const bool onTop = Within(p.y, margin.top - kEdgeZone, margin.top) && Within(p.x, margin.left, margin.right);
        if (onLeft || onTop) {
            m_nCursor = onLeft && onTop ? IDC_SIZENWSE : onLeft ? IDC_SIZEWE : IDC_SIZENS;
            m_nDragMode = kMove;
        }
    }
    return LoadStandardCursor(m_nCursor);
}

void CDlgPrintPic::PreviewMouse(UINT message, UINT flags, CPoint point)
{
    // Handled before the page test, so releasing the button ends the drag and frees the pointer
    // wherever it is.
    if (message == WM_LBUTTONUP) {
        if (m_bDragging) {
            m_bDragging = false;
            ReleaseCapture();
            ClipCursor(nullptr);
        }
        return;
    }
    if (m_picture.empty() || !m_rcPage.PtInRect(point)) {
        if (!m_bDragging)
            SetCursor(LoadStandardCursor(IDC_ARROW));
        return;
    }
    // Comes before ChooseCursor, so the cursor and drag mode chosen at the press stay fixed for
    // the whole drag.
    if (message == WM_MOUSEMOVE && m_bDragging && (flags & MK_LBUTTON)) {
        Drag(point);
        return;
    }
    SetCursor(ChooseCursor(point));
    if (message != WM_LBUTTONDOWN || m_nCursor == IDC_ARROW)
        return;
    // A resize stays within the margins. A move may go out to the page's left and top edges, which
    // is margin 0, but not past the right and bottom margins. ClipCursor takes screen coordinates,
    // hence the conversion.
    CRect confine = m_nDragMode == kResize ? m_rcMargin
                                           : CRect(m_rcPage.left, m_rcPage.top, m_rcMargin.right, m_rcMargin.bottom);
    m_preview.ClientToScreen(&confine);
    m_preview.SetCapture();
    ClipCursor(&confine);
    m_bDragging = true;
}

void CDlgPrintPic::Drag(CPoint p)
{
    const bool across = m_nCursor == IDC_SIZEWE || m_nCursor == IDC_SIZENWSE;
    const bool down = m_nCursor == IDC_SIZENS || m_nCursor == IDC_SIZENWSE;
    if (m_nDragMode == kMove) {
        // Only the edit is written; its change notice moves the picture. Pixels over the preview
        // scale are tenths of a millimetre, and 0.01 makes them centimetres: 20 pixels at scale
        // 0.1 give "2.00".
        if (across)
            SetDlgItemText(IDC_LEFT, TwoPlaces((p.x - m_rcPage.left) * kPercentPart / m_dPreviewScale));
        if (down)
            SetDlgItemText(IDC_TOP, TwoPlaces((p.y - m_rcPage.top) * kPercentPart / m_dPreviewScale));
        return;
    }
    if (m_nPictureWidth <= 0 || m_nPictureHeight <= 0)
        return;
    // The reverse of ComputePictureRect, from preview pixels to percent. 100 pixels at preview
    // scale 0.1, for 300 picture pixels at 300 dpi, give 100 * 0.3937 / 0.1 = 393. Left of the
    // picture's edge the result is held at 0.
    const int x = std::max(0, int((p.x - m_rcPicture.left) * double(m_nDpiX) / m_nPictureWidth
                                  * kInchesPerTenthMmTimesPercent / m_dPreviewScale));
    const int y = std::max(0, int((p.y - m_rcPicture.top) * double(m_nDpiY) / m_nPictureHeight
                                  * kInchesPerTenthMmTimesPercent / m_dPreviewScale));
    if (across && down) {
        // Each of the two edits sends its own notice, and after the first the scales differ;
        // holding the redraw back avoids showing that distorted state. The smaller scale goes to
        // both, so the picture does not run past the pointer.
        m_bRedraw = FALSE;
        ShowScales(std::min(x, y), std::min(x, y));
        m_bRedraw = TRUE;
        RedrawPreview();
    } else if (across) {
        SetDlgItemText(IDC_SCALE_X, Whole(x));
    } else if (down) {
        SetDlgItemText(IDC_SCALE_Y, Whole(y));
    }
}

void CDlgPrintPic::UpdateStateAndInfo()
{
    CString x, y;
    GetDlgItemText(IDC_SCALE_X, x);
    GetDlgItemText(IDC_SCALE_Y, y);
    const CString full = Whole(kFullSize);
    const CSize scales = ScalesForTypedMargins();
    const CString fit = Whole(std::min(scales.cx, scales.cy));
    // The ticks follow the text in the edits, compared as text: "100.0" does not count as 100.
    CheckDlgButton(IDC_RESTORE, x == full && y == full);
    // When the fitting scale is itself 100, both buttons would mean the same, and the tick goes to
    // the restore button alone.
    if (x == full && y == full && fit == full) {
        CheckDlgButton(IDC_FIT_PAGE, 0);
        m_bFitDisabled = true;
    } else if (x != y || x != fit) {
        CheckDlgButton(IDC_FIT_PAGE, 0);
    } else if (fit != full) {
        CheckDlgButton(IDC_FIT_PAGE, 1);
    }
    if (m_bFitDisabled)
        if (CWnd* fitButton = GetDlgItem(IDC_FIT_PAGE))
            fitButton->EnableWindow(FALSE);
    // Each direction is compared with its own scale, while fitting needs one value for both.
    CheckDlgButton(IDC_FILL, x == Whole(scales.cx) && y == Whole(scales.cy));
    const CString info = InfoText();
    CString shown;
    GetDlgItemText(IDC_INFO, shown);
    // This runs at every idle pass, so the control is rewritten only when the text differs, which
    // avoids flicker.
    if (shown != info)
        SetDlgItemText(IDC_INFO, info);
}

CString CDlgPrintPic::InfoText() const
{
    const bool move = m_nDragMode == kMove;
    CString first;
    // The cursor last chosen over the preview selects the hint; with the arrow the picture's pixel
    // size is shown.
    switch (m_nCursor) {
    case IDC_SIZEWE: first = Utf8(move ? "横向调整图像位置(页左边距)" : "调整图像打印宽度"); break;
    case IDC_SIZENS: first = Utf8(move ? "纵向调整图像位置(页上边距)" : "调整图像打印高度"); break;
    case IDC_SIZENWSE: first = Utf8(move ? "调整图像位置(页左、上边距)" : "调整打印大小(横纵同比缩放)"); break;
    default: first = Utf8("原始图像(像素): ") + Whole(m_nPictureWidth) + "X" + Whole(m_nPictureHeight); break;
    }
    // Printed size in centimetres: 600 pixels at 50 percent and 300 dpi are 600 * 50 * 0.01 / 300
    // = 1 inch, shown as 2.54. An unknown dpi gives 0.
    const double width = m_nDpiX > 0 ? m_nPictureWidth * m_dScaleX * kPercentPart / m_nDpiX * kCmPerInch : 0;
    const double height = m_nDpiY > 0 ? m_nPictureHeight * m_dScaleY * kPercentPart / m_nDpiY * kCmPerInch : 0;
    return first + Utf8("\n打印尺寸(") + TwoPlaces(width) + "cm X " + TwoPlaces(height) + "cm)";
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
    // Each range check directly follows the exchange of its own edit, so a refusal points at the
    // right one. On OK this reads the raw text again, which is how a negative margin shown as 0 in
    // the preview is still refused.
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
    // Large enough for any int: the longest has 11 characters and the closing zero.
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
    // One scale for both directions keeps the proportions, and the smaller one keeps the whole
    // picture inside the margins: 224 and 180 give 180.
    const int both = std::min(scales.cx, scales.cy);
    ShowScales(both, both);
}

void CDlgPrintPic::OnFill()
{
    const CSize scales = ScalesForTypedMargins();
    // Fills the printable area in both directions, so the picture's proportions may change.
    ShowScales(scales.cx, scales.cy);
}

void CDlgPrintPic::OnPortrait() { SetOrientation(FALSE); }

void CDlgPrintPic::OnLandscape() { SetOrientation(TRUE); }

// Turning the paper sizes the picture to it again when it was fitted or
// filled.
void CDlgPrintPic::SetOrientation(BOOL landscape)
{
    // A click on the orientation already set must not swap the paper's sides.
    if (landscape == m_bLandscape)
        return;
    m_bLandscape = landscape;
    std::swap(m_nPaperWidth, m_nPaperHeight);
    LayoutPage();
    RedrawPreview();
    // The ticks still tell the state before the turn, since they are renewed only at idle; the
    // same choice is then worked out for the turned paper.
    if (IsDlgButtonChecked(IDC_FIT_PAGE))
        OnFitPage();
    else if (IsDlgButtonChecked(IDC_FILL))
        OnFill();
}
