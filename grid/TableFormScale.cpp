// Stretching or compressing a whole form about its top-left corner, across,
// down or both ways, with the units' fonts when asked; and putting every
// node back at its saved position.
#include "grid/TableForm.h"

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

constexpr UINT kStrTooLong = 119;
constexpr UINT kStrTooWide = 120;
constexpr UINT kStrOutOfMemory = 235;
constexpr UINT kStrStructureChanges = 348;

enum ScaleKind { kAcross = 0, kDown = 1, kBoth = 2 };

// Undo records of the three kinds, without and with the text.
constexpr int kScaleUndo[3][2] = {{0x1280, 0x12A0}, {0x1270, 0x1290}, {0x12A8, 0x12A4}};

int ScaledPosition(int v, int origin, float factor)
{
    return int(std::trunc(double(v) + double(v - origin) * (double(factor) - 1.0)));
}

} // namespace

// Whether some node would fall on one of its neighbours.
int CTableForm::WouldScalingCollapse(float factorX, float factorY)
{
    const CGridNode& tl = Node(m_nTopLeftNode);
    std::vector<POINT> scaled(m_nodes.size());
    ForEachNode([&](int index, CGridNode& n) {
        scaled[size_t(index)] = POINT{ScaledPosition(n.x, tl.x, factorX), ScaledPosition(n.y, tl.y, factorY)};
    });
    int collapses = 0;
    ForEachNode([&](int index, CGridNode& n) {
        const POINT& p = scaled[size_t(index)];
        if ((n.left >= 0 && scaled[size_t(n.left)].x == p.x) || (n.right >= 0 && scaled[size_t(n.right)].x == p.x)
            || (n.up >= 0 && scaled[size_t(n.up)].y == p.y) || (n.down >= 0 && scaled[size_t(n.down)].y == p.y))
            collapses = 1;
    });
    return collapses;
}

int CTableForm::Scale(float factorX, float factorY, int scaleText, int kind)
{
    if (m_bLinesProtected || !m_bLatticeReady || !std::isfinite(factorX) || !std::isfinite(factorY) || factorX <= 0
        || factorY <= 0)
        return 0;
    CWaitCursor wait;
    UpdateScope update(this);
    const CGridNode& tl = Node(m_nTopLeftNode);
    const CGridNode& br = Node(m_nBottomRightNode);
    const int x0 = tl.x;
    const int y0 = tl.y;
    const bool across = kind != kDown;
    const bool down = kind != kAcross;
    if (!g_bUndoReplaying) {
        // The two directions report into the message batch; both at once by message box.
        auto refuse = [this, kind](UINT id) {
            if (kind == kBoth)
                MessageBoxAndRepaint(id, MB_OK);
            else
                CMsgBatch::AddStringId(id);
            return 0;
        };
        if (across && !CanGrowRight(int(double(br.x - x0) * (double(factorX) - 1.0))))
            return refuse(kStrTooWide);
        if (down && !CanGrowDown(int(double(br.y - y0) * (double(factorY) - 1.0))))
            return refuse(kStrTooLong);
        int collapses = 0;
        try {
            collapses = WouldScalingCollapse(factorX, factorY);
        } catch (const std::bad_alloc&) {
            MessageBoxAndRepaint(kStrOutOfMemory, MB_OK);
            return 0;
        }
        if (collapses)
            return refuse(kStrStructureChanges);
    }
    float factor = kind == kDown ? factorY : factorX;
    int withText = scaleText ? 1 : 0;
    RecordUndo(kScaleUndo[kind][withText], &factor, &withText);
    RECT oldExtent;
    GetFormDisplayOuterRect(&oldExtent);
    const int oldBottom = br.y;
    const int trackedNode = FindNodeByPosition(&m_trackedPosition);
    ForEachNode([&](int, CGridNode& n) {
        if (across && n.x != x0) {
            n.x = ScaledPosition(n.x, x0, factorX);
            n.zoomX = ZoomOf(n.x);
        }
        if (down && n.y != y0) {
            n.y = ScaledPosition(n.y, y0, factorY);
            n.zoomY = ZoomOf(n.y);
        }
    });
    if (trackedNode >= 0)
        m_trackedPosition = CPoint(Node(trackedNode).x, Node(trackedNode).y);
    CWnd* wnd = GetFormWnd();
    if (wnd)
        wnd->HideCaret();
    std::vector<int> holders;
    ForEachNode([&](int index, CGridNode& n) {
        if (n.holdsUnit && n.unit)
            holders.push_back(index);
    });
    for (const int n : holders) {
        CUnit* unit = Node(n).unit;
        if (scaleText)
            unit->ScaleFontSizes(kind == kDown ? factorY : factorX, across, down);
        if (!RefitUnit(n, 1) && scaleText && m_pDC)
            unit->Refresh(m_pDC, nullptr);
    }
    if (wnd)
        wnd->ShowCaret();
    if (down && m_pView)
        m_pView->MoveFormsBelow(this, Node(m_nBottomRightNode).y - oldBottom);
    RECT newExtent;
    GetFormDisplayOuterRect(&newExtent);
    InvalidateDisplayRect(CRect(oldExtent) | CRect(newExtent));
    if (m_pView)
        m_pView->InvalidateOutsideForms();
    RelayoutDocumentForms();
    UpdateCellSizeIndicator();
    return 1;
}

int CTableForm::ScaleHorizontally(float factor, int scaleText) { return Scale(factor, 1.0f, scaleText, kAcross); }
int CTableForm::ScaleVertically(float factor, int scaleText) { return Scale(1.0f, factor, scaleText, kDown); }
int CTableForm::ScaleBoth(float factor, int scaleText) { return Scale(factor, factor, scaleText, kBoth); }

void CTableForm::RestoreSavedPositions()
{
    ForEachNode([&](int, CGridNode& n) {
        n.x = n.savedX;
        n.y = n.savedY;
        n.zoomX = ZoomOf(n.x);
        n.zoomY = ZoomOf(n.y);
    });
}
