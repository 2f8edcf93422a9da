// Whole columns and rows selected from the header zones beside the table,
// and the presses of the selection tools.
#include "grid/TableForm_p.h"

#include "grid/ToolKind.h"
#include "platform/ui/UiConstants.h"
#include "units/CharFormatChange.h"
#include "units/Unit.h"

#include <algorithm>

namespace {

// The header zones reach this far beyond the borders (displayed pixels),
// from just past the grip tolerance of the border lines.
constexpr int kHeaderZoneDepth = 24;

// The values equal the tool kinds, so OnSelectionButtonDown can use them as case labels for
// g_nToolKind. The range checks in SelectColumnOrRowAt and DeselectColumnOrRowAt also need
// HIT_BELOW to stay the lowest and HIT_LEFT the highest.
enum HeaderHit { HIT_BELOW = TOOL_COLUMNS_BELOW, HIT_ABOVE = TOOL_COLUMNS_ABOVE, HIT_RIGHT = TOOL_ROWS_RIGHT, HIT_LEFT = TOOL_ROWS_LEFT };

bool IsColumnHit(int hit) { return hit == HIT_BELOW || hit == HIT_ABOVE; }

} // namespace

// The nodes of the top border where a vertical line starts (columns), or of
// the left border where a horizontal line starts (rows), in order.
static std::vector<int> HeaderLineStarts(const CTableForm& form, bool columns)
{
    std::vector<int> starts;
    const CGridNode* nodes = form.GetGridNodes();
    int n = form.GetTopLeftNode();
    // The guard ends the walk after at most capacity + 1 steps, even if the links ran in a circle.
    for (int guard = 0; n >= 0 && guard <= form.GetNodeCapacity(); ++guard) {
        // Border nodes without an inward link start no line and are skipped. The closing border
        // counts as a line too, so three columns give four starts, and the last start opens no
        // column.
        if ((columns ? nodes[n].down : nodes[n].right) >= 0)
            starts.push_back(n);
        n = columns ? nodes[n].right : nodes[n].down;
    }
    return starts;
}

// Whether the line from a border node runs across the whole table.
static bool RunsAcross(const CTableForm& form, int start, bool columns)
{
    const CGridNode* nodes = form.GetGridNodes();
    const CGridNode& far = nodes[form.GetBottomRightNode()];
    int n = start;
    for (int guard = 0; n >= 0 && guard <= form.GetNodeCapacity(); ++guard) {
        // A line that ends earlier, at a cell spanning it, runs out of links before it reaches the
        // far border's coordinate, and the result is false.
        if (columns ? nodes[n].y == far.y : nodes[n].x == far.x)
            return true;
        n = columns ? nodes[n].down : nodes[n].right;
    }
    return false;
}

// Returns the side hit, or -1, for a point in displayed pixels. The node is the column's start on
// the top border, or the row's on the left border, even when the hit is below or to the right; on
// a miss it is -1.
int CTableFormSelectionDrag::HitTestHeaderArea(const CTableForm& form, int x, int y, int* node)
{
    if (node)
        *node = -1;
    if (!form.d->m_bLatticeReady)
        return -1;
    const CGridNode& tl = form.Node(form.d->m_lattice.TopLeft());
    const CGridNode& br = form.Node(form.d->m_lattice.BottomRight());
    const int tol = form.d->m_nGripTolerance;
    // With a tolerance of 3, distances 4 to 24 hit; nearer points are left to the grip of the
    // border line.
    auto beyond = [tol](int d) { return d > tol && d <= kHeaderZoneDepth; };
    int hit = -1;
    // The far edge is excluded, and a point diagonally off a corner fails both range tests, so it
    // belongs to no zone.
    if (x >= tl.zoomX && x < br.zoomX) {
        if (beyond(y - br.zoomY))
            hit = HIT_BELOW;
        else if (beyond(tl.zoomY - y))
            hit = HIT_ABOVE;
    } else if (y >= tl.zoomY && y < br.zoomY) {
        if (beyond(x - br.zoomX))
            hit = HIT_RIGHT;
        else if (beyond(tl.zoomX - x))
            hit = HIT_LEFT;
    }
    if (hit < 0)
        return -1;
    const bool columns = IsColumnHit(hit);
    const std::vector<int> starts = HeaderLineStarts(form, columns);
    // Finds the first line beyond the point. With lines at 0, 50 and 120, x = 50 passes over the
    // first column, since 50 >= 50, and hits the second, whose node is the one at 50.
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        const int next = columns ? form.Node(starts[i + 1]).zoomX : form.Node(starts[i + 1]).zoomY;
        if ((columns ? x : y) >= next)
            continue;
        // Both lines around the column (row) must cross the whole table.
        if (!RunsAcross(form, starts[i], columns) || !RunsAcross(form, starts[i + 1], columns))
            return -1;
        if (node)
            *node = starts[i];
        return hit;
    }
    return -1;
}

// The units of a column (row) that start on its left (upper) line.
static std::vector<int> HeaderBlockUnits(const CTableForm& form, int node, int hit)
{
    std::vector<int> units;
    const bool columns = IsColumnHit(hit);
    const std::vector<int> starts = HeaderLineStarts(form, columns);
    const auto at = std::find(starts.begin(), starts.end(), node);
    // The closing border line has no successor, so it yields an empty list, as does a node that
    // starts no line.
    if (at == starts.end() || at + 1 == starts.end() || !RunsAcross(form, *at, columns)
        || !RunsAcross(form, *(at + 1), columns))
        return units;
    const CGridNode* nodes = form.GetGridNodes();
    int n = node;
    for (int guard = 0; n >= 0 && guard <= form.GetNodeCapacity(); ++guard) {
        if (nodes[n].holdsUnit && nodes[n].unit)
            units.push_back(n);
        n = columns ? nodes[n].down : nodes[n].right;
    }
    return units;
}

void CTableFormSelectionDrag::SelectColumnOrRowAt(CTableForm& form, int node, int hit)
{
    // The unit at the border node stands for the whole block: if it is selected already, nothing
    // is done.
    if (node < 0 || hit < HIT_BELOW || hit > HIT_LEFT || form.IsUnitSelected(node))
        return;
    for (const int n : HeaderBlockUnits(form, node, hit))
        form.SelectUnit(n);
}

void CTableFormSelectionDrag::DeselectColumnOrRowAt(CTableForm& form, int node, int hit)
{
    if (node < 0 || hit < HIT_BELOW || hit > HIT_LEFT || !form.IsUnitSelected(node))
        return;
    for (const int n : HeaderBlockUnits(form, node, hit))
        form.DeselectUnit(n);
}

// Called again as the pointer moves: the first hit sets the anchor, later ones stretch the
// selection from there to the block under the pointer.
void CTableForm::ExtendHeaderSelection(int x, int y)
{
    int node = -1;
    const int hit = CTableFormSelectionDrag::HitTestHeaderArea(*this, x, y, &node);
    if (hit < 0)
        return;
    if (d->m_nHeaderHit < 0 || d->m_nSelectionAnchor < 0) {
        d->m_nSelectionAnchor = d->m_nSelectionEnd = node;
        d->m_nHeaderKind = IsColumnHit(hit) ? 2 : 1;
        d->m_nHeaderHit = hit;
        CTableFormSelectionDrag::SelectColumnOrRowAt(*this, node, hit);
        return;
    }
    // Moving to another side's zone leaves the drag as it is, and staying in the same block needs
    // no work.
    if (hit != d->m_nHeaderHit || node == d->m_nSelectionEnd)
        return;
    // Kept aside and written back at the end, so that the drag keeps its anchor and kind whatever
    // the selection calls do to these fields.
    const int anchor = d->m_nSelectionAnchor;
    const BYTE kind = d->m_nHeaderKind;
    d->m_nSelectionEnd = node;
    if (node == anchor) {
        ClearUnitSelection(1);
    } else {
        const bool columns = IsColumnHit(hit);
        const std::vector<int> starts = HeaderLineStarts(*this, columns);
        const auto a = std::find(starts.begin(), starts.end(), anchor) - starts.begin();
        const auto b = std::find(starts.begin(), starts.end(), node) - starts.begin();
        // Every start is visited, not just the new ones, so that a shrinking drag drops blocks
        // again. With the anchor at index 3 and the pointer at 1, blocks 1 to 3 are selected and
        // the others deselected.
        for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(starts.size()); ++i) {
            if (i >= std::min(a, b) && i <= std::max(a, b))
                CTableFormSelectionDrag::SelectColumnOrRowAt(*this, starts[size_t(i)], hit);
            else
                CTableFormSelectionDrag::DeselectColumnOrRowAt(*this, starts[size_t(i)], hit);
        }
        CTableFormSelectionDrag::ScrollToUnit(*this, node, 1, !columns, columns);
    }
    d->m_nSelectionAnchor = anchor;
    d->m_nSelectionEnd = node;
    d->m_nHeaderKind = kind;
    d->m_nHeaderHit = hit;
}

// With the hit at -1, the next ExtendHeaderSelection sets a new anchor; the units selected so far
// stay selected.
void CTableFormSelectionDrag::EndSelectionDrag(CTableForm& form) { form.d->m_nHeaderHit = -1; }

int CTableForm::OnSelectionButtonDown(int flags, POINT point)
{
    // A press that cancels a running mouse operation is used up by that and selects nothing.
    if (CancelMouseOperation(1))
        return 1;
    const int kind = g_nToolKind;
    switch (kind) {
    case TOOL_UNIT:
        SelectUnit(d->m_nActiveNode);
        if (g_bFormatPainterArmed) {
            // The undo record must come before the format is applied, while the old state is still
            // there.
            RecordActivePositionUndo();
            CharFormatChange painted;
            painted.fullFormat = &FormatPainterRun();
            ApplyFormatToSelection(&painted);
        }
        break;
    case TOOL_ROW_LINE:
    case TOOL_COLUMN_LINE:
        ConfineCursorToForm(flags, kind);
        break;
    case TOOL_ARROW:
        if (flags & MK_CONTROL)
            break;
        if (!IsPointInForm(point.x, point.y)) {
            SelectAllUnits();
        } else if (const int node = CTableFormSelectionDrag::UnitAtPoint(*this, point); node >= 0) {
            SetActive(node, 1);
            SelectUnit(node);
        }
        break;
    case HIT_BELOW:
    case HIT_ABOVE:
    case HIT_RIGHT:
    case HIT_LEFT: {
        int node = -1;
        // The tool kind only picks this branch; side and node come from a fresh hit test, so a
        // press beside a block whose lines don't cross the table does nothing.
        const int hit = CTableFormSelectionDrag::HitTestHeaderArea(*this, point.x, point.y, &node);
        if (hit < 0)
            break;
        // The same state as the first step of ExtendHeaderSelection, which then continues the drag
        // from this anchor.
        d->m_nSelectionAnchor = d->m_nSelectionEnd = node;
        d->m_nHeaderKind = IsColumnHit(hit) ? 2 : 1;
        d->m_nHeaderHit = hit;
        CTableFormSelectionDrag::SelectColumnOrRowAt(*this, node, hit);
        break;
    }
    default:
        break;
    }
    return 1;
}

// The arrow tool is set whether or not a unit lies under the point.
int CTableForm::ActivateCellAtPoint(int, int x, int y)
{
    RECT outer;
    GetFormDisplayOuterRect(&outer);
    if (CRect(outer).PtInRect(CPoint(x, y)))
        if (const int node = CTableFormSelectionDrag::UnitAtPoint(*this, CPoint(x, y)); node >= 0)
            SetActive(node, 1);
    return SetToolCursor(TOOL_ARROW);
}

int CTableForm::ResetToolCursor() { return SetToolCursor(TOOL_ARROW); }
