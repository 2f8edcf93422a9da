// Stretching or compressing a whole form about its top-left corner, across,
// down or both ways, with the units' fonts when asked; and putting every
// node back at its saved position.
#include "grid/TableForm_p.h"

#include "calc/MsgBatch.h"
#include "grid/FormHostView.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Wnd.h"
#include "units/UndoReplaying.h"
#include "units/Unit.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

// Multiplies the nodes' distances from the top-left node by a factor in one or both directions and
// fits the rest of the form to the new positions. The three public calls all go through Scale,
// which checks for room and for coinciding neighbours, records the undo step, moves the nodes and
// then refits the units they hold. During an undo replay the room and neighbour checks are
// skipped. A result of 0 means that no node was moved.
constexpr UINT kStrTooLong = 119;
constexpr UINT kStrTooWide = 120;
constexpr UINT kStrOutOfMemory = 235;
constexpr UINT kStrStructureChanges = 348;

enum ScaleKind { kAcross = 0, kDown = 1, kBoth = 2 };

// Undo records of the three kinds, without and with the text.
constexpr int kScaleUndo[3][2] = {{0x1280, 0x12A0}, {0x1270, 0x1290}, {0x12A8, 0x12A4}};

// Leaves the origin in place and cuts the result toward zero: with origin 16 and factor 1.5, 46
// gives 46 + 30 * 0.5 = 61, and 47 gives 62.5, hence 62.
int ScaledPosition(int v, int origin, float factor)
{
    return int(std::trunc(double(v) + double(v - origin) * (double(factor) - 1.0)));
}

} // namespace

// Whether some node would fall on one of its neighbours.
int CTableFormAxisEdits::WouldScalingCollapse(CTableForm& form, float factorX, float factorY)
{
    const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
    // Indexed by node slot. All positions are computed before any is compared, because a neighbour
    // may be visited later than the node that refers to it.
    std::vector<POINT> scaled(form.d->m_lattice.SlotCount());
    form.ForEachNode([&](int index, CGridNode& n) {
        scaled[size_t(index)] = POINT{ScaledPosition(n.x, tl.x, factorX), ScaledPosition(n.y, tl.y, factorY)};
    });
    int collapses = 0;
    form.ForEachNode([&](int index, CGridNode& n) {
        const POINT& p = scaled[size_t(index)];
        // Side neighbours matter only in x, upper and lower ones only in y. With origin 16 and
        // factor 0.5, linked nodes at x 16 and 17 both give 16 and so collapse.
        if ((n.left >= 0 && scaled[size_t(n.left)].x == p.x) || (n.right >= 0 && scaled[size_t(n.right)].x == p.x)
            || (n.up >= 0 && scaled[size_t(n.up)].y == p.y) || (n.down >= 0 && scaled[size_t(n.down)].y == p.y))
            collapses = 1;
    });
    return collapses;
}

int CTableFormAxisEdits::Scale(CTableForm& form, float factorX, float factorY, int scaleText, int kind)
{
    // Finiteness needs its own test, since a NaN compares false with zero and would pass the other
    // conditions.
    if (form.d->m_bLinesProtected || !form.d->m_bLatticeReady || !std::isfinite(factorX) || !std::isfinite(factorY)
        || factorX <= 0 || factorY <= 0)
        return 0;
    CWaitCursor wait;
    TableFormUpdateScope update(&form);
    const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
    const CGridNode& br = form.Node(form.d->m_lattice.BottomRight());
    const int x0 = tl.x;
    const int y0 = tl.y;
    const bool across = kind != kDown;
    const bool down = kind != kAcross;
    if (!g_bUndoReplaying) {
        // The two directions report into the message batch; both at once by message box.
        auto refuse = [&form, kind](UINT id) {
            if (kind == kBoth)
                form.MessageBoxAndRepaint(id, MB_OK);
            else
                CMsgBatch::AddStringId(id);
            return 0;
        };
        // Room is asked for as the growth of the far edge: a form 400 wide scaled by 1.25 needs
        // 100 more, and a factor below 1 gives a negative growth.
        if (across && !form.CanGrowRight(int(double(br.x - x0) * (double(factorX) - 1.0))))
            return refuse(kStrTooWide);
        if (down && !form.CanGrowDown(int(double(br.y - y0) * (double(factorY) - 1.0))))
            return refuse(kStrTooLong);
        int collapses = 0;
        try {
            collapses = WouldScalingCollapse(form, factorX, factorY);
        } catch (const std::bad_alloc&) {
            // Nothing has been changed or recorded at this point, so running out of memory can
            // still end the call cleanly.
            form.MessageBoxAndRepaint(kStrOutOfMemory, MB_OK);
            return 0;
        }
        if (collapses)
            return refuse(kStrStructureChanges);
    }
    // One factor is enough for the record: ScaleBoth passes the same value for both directions,
    // and the record number tells the kind.
    float factor = kind == kDown ? factorY : factorX;
    int withText = scaleText ? 1 : 0;
    form.RecordUndo(kScaleUndo[kind][withText], &factor, &withText);
    RECT oldExtent;
    form.GetFormDisplayOuterRect(&oldExtent);
    // br refers into the lattice, so its y must be copied before the loop below overwrites it.
    const int oldBottom = br.y;
    // Looked up while the old positions still hold; the node keeps its index through the move and
    // then supplies the new tracked position.
    const int trackedNode = form.FindNodeByPosition(&form.d->m_trackedPosition);
    form.ForEachNode([&](int, CGridNode& n) {
        if (across && n.x != x0) {
            n.x = ScaledPosition(n.x, x0, factorX);
            n.zoomX = form.ZoomOf(n.x);
        }
        if (down && n.y != y0) {
            n.y = ScaledPosition(n.y, y0, factorY);
            n.zoomY = form.ZoomOf(n.y);
        }
    });
    if (trackedNode >= 0)
        form.d->m_trackedPosition = CPoint(form.Node(trackedNode).x, form.Node(trackedNode).y);
    CWnd* wnd = form.GetFormWnd();
    if (wnd)
        wnd->HideCaret();
    std::vector<int> holders;
    form.ForEachNode([&](int index, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            holders.push_back(index);
    });
    for (const int n : holders) {
        CUnit* unit = form.Node(n).unit;
        // The font changes before the refit, so that the refit already works with the new size.
        if (scaleText)
            unit->ScaleFontSizes(kind == kDown ? factorY : factorX, across, down);
        if (!form.RefitUnit(n, 1) && scaleText && form.d->m_pDC)
            unit->Refresh(form.d->m_pDC, nullptr);
    }
    if (wnd)
        wnd->ShowCaret();
    if (down && form.d->m_pView)
        form.d->m_pView->MoveFormsBelow(&form, form.Node(form.d->m_lattice.BottomRight()).y - oldBottom);
    RECT newExtent;
    form.GetFormDisplayOuterRect(&newExtent);
    // Both extents are joined, so the strip that a shrinking form gives up is repainted too.
    CTableFormLineMoves::InvalidateDisplayRect(form, CRect(oldExtent) | CRect(newExtent));
    if (form.d->m_pView)
        form.d->m_pView->InvalidateOutsideForms();
    form.RelayoutDocumentForms();
    form.UpdateCellSizeIndicator();
    return 1;
}

int CTableForm::ScaleHorizontally(float factor, int scaleText)
{
    return CTableFormAxisEdits::Scale(*this, factor, 1.0f, scaleText, kAcross);
}
int CTableForm::ScaleVertically(float factor, int scaleText)
{
    return CTableFormAxisEdits::Scale(*this, 1.0f, factor, scaleText, kDown);
}
int CTableForm::ScaleBoth(float factor, int scaleText)
{
    return CTableFormAxisEdits::Scale(*this, factor, factor, scaleText, kBoth);
}
