// The last cell of a template form printed on a combined form's page: the
// cell that runs on over the pages of a long text prints its unit there and
// its borders as if it began at the form's top.
#include "grid/TableForm_p.h"

#include "grid/FormDocument.h"
#include "grid/FormPrintState.h"
#include "grid/PrintSettings.h"
#include "platform/gdi/DC.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"

namespace {

// Prints the bottom-right cell of a form on a page whose origin and text lines come from the print
// state. The entry method finds the cell and saves the device context, then has the unit drawn
// from its rectangle in points, converted here to device pixels and moved by the origin. The
// borders follow, for which the cell's top nodes are moved to the form's top for a moment and put
// back. Restoring the context at the end also undoes the clipping set for the borders.
CRect PointsRectToPrinter(const CFormDocument* doc, const float r[4], POINT origin)
{
    auto x = [doc](float v) { return doc ? doc->PointsToPixelsX(v) : int(v); };
    auto y = [doc](float v) { return doc ? doc->PointsToPixelsY(v) : int(v); };
    CRect rect(x(r[0]), y(r[1]), x(r[2]), y(r[3]));
    rect.OffsetRect(origin.x, origin.y);
    return rect;
}

} // namespace

void CTableFormInner::PrintLastCellUnit(CTableForm& form, CDC* dc, const int corners[4], POINT origin,
                                        const FormPrintContext* context, const FormPrintState* state)
{
    const CGridNode& cell = form.Node(corners[0]);
    CUnit* unit = cell.holdsUnit ? cell.unit : nullptr;
    const PrintSettings* settings = context ? context->settings : nullptr;
    if (settings && settings->bPrintCompanions && cell.companionUnit)
        unit = cell.companionUnit;
    if (!unit)
        return;
    const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
    const POINT formOrigin{tl.x, tl.y};
    float inner[4] = {}, outer[4] = {};
    form.GetUnitRectInPoints(corners[0], corners[2], &formOrigin, inner, outer);
    // The lines that went on an earlier page are not printed again: the
    // text continues from the form's top.
    if (state->firstLine > 0) {
        // Index 1 is the top edge, so the rectangles grow upwards while their bottoms stay. With
        // the cell at y = 120 and the form's top at 20, both tops rise by 100 pixels' worth of
        // points.
        const float up = CScreenScale::PixelsToPointsY(cell.y - tl.y);
        inner[1] -= up;
        outer[1] -= up;
    }
    const CFormDocument* doc = form.GetDocument();
    const CRect text = PointsRectToPrinter(doc, inner, origin);
    const CRect back = PointsRectToPrinter(doc, outer, origin);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    unit->DrawObjects(dc, &screen, text.left, text.top, text.right, text.bottom, 0, back, state->firstLine,
                      state->lineCount, 1);
}

void CTableFormInner::PrintLastCellBorders(CTableForm& form, CDC* dc, const RECT* clip, const int corners[4],
                                           POINT origin, int preview)
{
    CGridNode& topLeft = form.Node(corners[0]);
    CGridNode& topRight = form.Node(corners[1]);
    // These are the live nodes of the grid, not copies, so both coordinates of both nodes must be
    // saved before the change and written back after printing.
    const int savedLeft[2] = {topLeft.y, topLeft.zoomY};
    const int savedRight[2] = {topRight.y, topRight.zoomY};
    const CGridNode& formTop = form.Node(form.d->m_lattice.TopLeft());
    topLeft.y = topRight.y = formTop.y;
    topLeft.zoomY = topRight.zoomY = formTop.zoomY;
    auto clipped = [&](auto print) {
        // The old region is dropped before each segment, so clips do not add up from one border to
        // the next.
        dc->SelectClipRgn(nullptr);
        if (clip)
            dc->IntersectClipRect(clip);
        print();
    };
    // Catching everything here lets control reach the lines that put the node positions back.
    try {
        clipped([&] { form.PrintRowSegment(dc, corners[0], origin, preview, corners[1]); });
        clipped([&] { form.PrintRowSegment(dc, corners[3], origin, preview, corners[2]); });
        clipped([&] { form.PrintColumnSegment(dc, corners[0], origin, preview, corners[3]); });
        clipped([&] { form.PrintColumnSegment(dc, corners[1], origin, preview, corners[2]); });
    } catch (...) {
        // A border that fails to print leaves the page as it is.
    }
    topLeft.y = savedLeft[0];
    topLeft.zoomY = savedLeft[1];
    topRight.y = savedRight[0];
    topRight.zoomY = savedRight[1];
}

int CTableForm::PrintLastCell(CDC* dc, const RECT* clip, const FormPrintContext* context, const FormPrintState* state)
{
    // The result is 1 on every path, so it does not tell whether anything was printed.
    if (!d->m_bLatticeReady || d->m_lattice.SlotCount() == 0 || !state)
        return 1;
    RECT cell{};
    int corners[4] = {-1, -1, -1, -1};
    if (!GetCellRectFromBottomRight(d->m_lattice.BottomRight(), &cell, corners))
        return 1;
    for (int corner : corners)
        if (corner < 0)
            return 1;
    const POINT pageOrigin = context ? context->pageOrigin : POINT{0, 0};
    const POINT origin{pageOrigin.x + state->xOffset, pageOrigin.y + state->yOffset};
    const int saved = dc->SaveDC();
    // The cell already ends at the form's right edge; with its bottom-left corner on the left edge
    // it spans the full width. Otherwise the borders alone are printed.
    if (Node(corners[3]).x == Node(d->m_lattice.TopLeft()).x)
        CTableFormInner::PrintLastCellUnit(*this, dc, corners, origin, context, state);
    CTableFormInner::PrintLastCellBorders(*this, dc, clip, corners, origin, context ? context->preview : 0);
    dc->RestoreDC(saved);
    return 1;
}
