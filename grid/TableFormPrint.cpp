// Printing a plain form: its extent on the page, then its units and table
// lines at the place the form list gives it. Screen lengths reach the
// printer through points.
#include "grid/TableForm.h"

#include "grid/FormDocument.h"
#include "grid/FormPrintState.h"
#include "grid/PrintSettings.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/gdi/DC.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <new>

namespace {

constexpr UINT kStrOutOfMemory = 235;
constexpr UINT kStrResourceError = 278;
constexpr UINT kStrUnknownError = 154;
constexpr double kPointsPerTenthMm = 72.0 / 254.0;
// A binding's 套打输出 choice: 否, 是, 屏蔽占位 (printed in its display form).
constexpr int kOverlayNotPrinted = 0;
constexpr int kOverlayDisplayForm = 2;

int PointsToPrinterX(const CFormDocument* doc, float points)
{
    // Negative lengths are converted by their size and the sign put back, so rounding is the same
    // on both sides of zero.
    if (points < 0)
        return -PointsToPrinterX(doc, -points);
    return doc ? doc->PointsToPixelsX(points) : int(points);
}

int PointsToPrinterY(const CFormDocument* doc, float points)
{
    if (points < 0)
        return -PointsToPrinterY(doc, -points);
    // Without a document the points themselves serve as pixels, with the fraction cut off.
    return doc ? doc->PointsToPixelsY(points) : int(points);
}

} // namespace

int ScreenToPrinterX(const CFormDocument* doc, int pixels)
{
    // The sign is taken off before the conversion to points as well, so this step also rounds
    // alike for both signs.
    const float points = CScreenScale::PixelsToPointsX(pixels < 0 ? -pixels : pixels);
    const int size = PointsToPrinterX(doc, points);
    return pixels < 0 ? -size : size;
}

int ScreenToPrinterY(const CFormDocument* doc, int pixels)
{
    const float points = CScreenScale::PixelsToPointsY(pixels < 0 ? -pixels : pixels);
    const int size = PointsToPrinterY(doc, points);
    return pixels < 0 ? -size : size;
}

// Call this only from inside a catch block: it throws the current exception again to sort it by
// type, and with none active the program would end.
void ShowFormPrintFailure()
{
    try {
        throw;
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kStrOutOfMemory);
    } catch (CResourceException* e) {
        e->Delete();
        AfxMessageBox(kStrResourceError);
    } catch (CException* e) {
        e->Delete();
        AfxMessageBox(kStrUnknownError);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kStrOutOfMemory);
    }
}

CSize CTableForm::GetPrintExtent() const
{
    CRect stored, drawn;
    GetFormRect(stored);
    GetFormDrawnRect(drawn);
    const CFormDocument* doc = GetDocument();
    // The extent goes from the stored left and top to the drawn right and bottom: a stored left of
    // 10 and a drawn right of 212 make 202 pixels before conversion.
    return CSize(PointsToPrinterX(doc, CScreenScale::PixelsToPointsX(drawn.right - stored.left)),
                 PointsToPrinterY(doc, CScreenScale::PixelsToPointsY(drawn.bottom - stored.top)));
}

int CTableForm::ComputePrintLayout(const RECT* page, FormPrintState* state, int verticalCheck)
{
    const CRect pageRect(page);
    const CSize extent = GetPrintExtent();
    // The flag is only set here, never cleared, so the caller must reset it before a new form.
    if (state->xOffset + extent.cx <= pageRect.Width())
        state->allColumnsPrinted = 1;
    if (!verticalCheck)
        return -1;
    const int room = pageRect.Height() - state->yOffset;
    // With 200 left on the page, an extent of 250 is unfinished and fills it, 200 finishes and
    // fills it, and 150 finishes and leaves pageFull as it was.
    if (room < extent.cy) {
        state->finishedVertically = 0;
        state->pageFull = 1;
    } else {
        state->finishedVertically = 1;
        if (room == extent.cy)
            state->pageFull = 1;
    }
    CRect stored;
    GetFormRect(stored);
    // Where the form's bottom line lies on its last page: the next form
    // keeps its screen gap below it.
    state->heightUsed =
        state->yOffset + PointsToPrinterY(GetDocument(), CScreenScale::PixelsToPointsY(stored.Height())) +
        state->gapHandling;
    state->further[0] = state->further[1] = state->further[2] = 0;
    return -1;
}

int CTableForm::PrintForm(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state,
                          int* height, int dataOnly)
{
    const POINT pageOrigin = context ? context->pageOrigin : POINT{0, 0};
    const CPoint offset(pageOrigin.x + state->xOffset, pageOrigin.y + state->yOffset);
    // Saving the DC before the clip is narrowed lets RestoreDC undo the clip and other settings
    // together.
    const int saved = dc->SaveDC();
    int result = 1;
    try {
        dc->IntersectClipRect(clip);
        PrintCellsAt(dc, offset, context, state, dataOnly, nullptr);
        // The height is written only after the cells have printed; after a failure the caller's
        // value is unchanged.
        if (height) {
            CRect stored;
            GetFormRect(stored);
            *height = PointsToPrinterY(GetDocument(), CScreenScale::PixelsToPointsY(stored.Height()));
        }
    } catch (...) {
        ShowFormPrintFailure();
        result = 0;
    }
    dc->RestoreDC(saved);
    return result;
}

void CTableForm::PrintCellsAt(CDC* dc, POINT offset, const FormPrintContext* context, const FormPrintState* state,
                              int dataOnly, const std::function<bool(int, CUnit*)>& skip)
{
    const CFormDocument* doc = GetDocument();
    const PrintSettings* settings = context ? context->settings : nullptr;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    // Unit rectangles are taken relative to the top left node, so the page offset alone places the
    // form.
    const POINT origin{tl.x, tl.y};
    // Overlay printing moves the data by the preprinted form's corrections.
    CPoint fix(0, 0);
    if (dataOnly && settings) {
        fix.x = PointsToPrinterX(doc, float(settings->nMarginFixX * kPointsPerTenthMm));
        fix.y = PointsToPrinterY(doc, float(settings->nMarginFixY * kPointsPerTenthMm));
    }
    ForEachNode([&](int i, CGridNode& node) {
        if (!node.holdsUnit || !node.unit || HasSubStructMarkAt(i))
            return;
        // The node's own unit carries the binding; a companion only paints.
        const CUnitField* binding = node.unit->GetBinding();
        // This return also guarantees a binding for the later overlay test, which uses it without
        // checking again.
        if (dataOnly && (!binding || !binding->IsEditable() || binding->Definition().listIndex == kOverlayNotPrinted))
            return;
        CUnit* unit = node.unit;
        if (settings && settings->bPrintCompanions && node.companionUnit)
            unit = node.companionUnit;
        // The callback gets the unit that will paint, which may be the companion.
        if (skip && skip(i, unit))
            return;
        if (dataOnly && binding->Definition().listIndex == kOverlayDisplayForm)
            unit->PrepareLineDisplay();
        RECT cell{};
        // The corners start at -1 so that a cell without a bottom right node can be told apart;
        // the rectangle below needs that node.
        int corners[4] = {-1, -1, -1, -1};
        if (!GetCellRectFromTopLeft(i, &cell, corners) || corners[2] < 0)
            return;
        float inner[4] = {}, outer[4] = {};
        GetUnitRectInPoints(i, corners[2], &origin, inner, outer);
        auto toPage = [&](const float r[4]) {
            // Each edge is converted by itself instead of adding a converted width, so cells that
            // share an edge round it to the same pixel.
            CRect rect(PointsToPrinterX(doc, r[0]), PointsToPrinterY(doc, r[1]), PointsToPrinterX(doc, r[2]),
                       PointsToPrinterY(doc, r[3]));
            rect.OffsetRect(offset.x - fix.x, offset.y - fix.y);
            return rect;
        };
        const CRect text = toPage(inner);
        const CRect back = toPage(outer);
        unit->DrawObjects(dc, &screen, text.left, text.top, text.right, text.bottom, 0, back, state->firstLine,
                          state->lineCount, !dataOnly);
    });
    if (dataOnly)
        return;
    const int preview = context ? context->preview : 0;
    // The lines come after all units, so no cell's background can cover them. Each segment is
    // printed from its left or upper node, and so only once.
    ForEachNode([&](int i, CGridNode& node) {
        if (node.right >= 0)
            PrintRowSegment(dc, i, offset, preview);
        if (node.down >= 0)
            PrintColumnSegment(dc, i, offset, preview);
    });
}
