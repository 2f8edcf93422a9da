/*
 * Creates and destroys a table form and answers questions about its state, all of which sits in
 * the private object d. Questions of geometry go on to the lattice, where nodes are addressed by
 * index and a negative index means no node. Selection, protection and tool state are plain values
 * beside it, which many of the short accessors here read or set. The active unit and active node
 * are kept separately, so methods test the one they use.
 */
#include "grid/TableForm_p.h"

#include "grid/FormHostView.h"
#include "grid/ToolKind.h"
#include "grid/UnitPropertyGrid.h"
#include "platform/core/Archive.h"
#include "platform/core/Exception.h"
#include "platform/core/OleVariant.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"

#include <algorithm>

CTableForm::CTableForm()
    : d(std::make_unique<CTableFormPrivate>())
{
    InitDefaults();
}

// The zoom goes into the private object before InitDefaults runs, because the default line widths
// are converted to pixels with it.
CTableForm::CTableForm(IFormHostView* view, CDC* dc, float zoom)
    : d(std::make_unique<CTableFormPrivate>(zoom))
{
    InitDefaults();
    d->m_pDC = dc;
    d->m_pView = view;
    d->m_lattice.EnsureRoom(0);
}

void CTableForm::InitDefaults()
{
    // A drag of a form that went away must not carry over to a new one.
    g_bMouseDragging = 0;
    CLineStyle style;
    style.width = 0.5f;
    style.styleCode = LINE_SOLID;
    style.lineColour = RGB(0, 0, 0);
    style.gapColour = RGB(255, 255, 255);
    style.hidden = 0;
    d->m_lattice.DefaultRowStyle() = style;
    // A row line's thickness runs vertically and is converted with the Y scale; a column line's
    // runs horizontally and uses X. Both the drawn width and the scaled point width start from the
    // plain 0.5 in style, so the style factor is not applied twice.
    d->m_lattice.DefaultRowStyle().drawnWidth =
        d->m_lattice.DefaultRowStyle().GetStyleFactor(CScreenScale::PointsToPixelsY(style.width, d->m_lattice.Zoom()));
    d->m_lattice.DefaultRowStyle().width = d->m_lattice.DefaultRowStyle().ScaleWidthByStyle(style.width);
    d->m_lattice.DefaultColumnStyle() = style;
    d->m_lattice.DefaultColumnStyle().drawnWidth =
        d->m_lattice.DefaultColumnStyle().GetStyleFactor(CScreenScale::PointsToPixelsX(style.width, d->m_lattice.Zoom()));
    d->m_lattice.DefaultColumnStyle().width = d->m_lattice.DefaultColumnStyle().ScaleWidthByStyle(style.width);
    // Copied after the widths are worked out, so the pen tool starts with the same lines as the
    // defaults.
    d->m_penRowLineStyle = d->m_lattice.DefaultRowStyle();
    d->m_penColumnLineStyle = d->m_lattice.DefaultColumnStyle();
    d->m_pDragPen = new CPen(PS_DASH, 1, RGB(0, 0, 0xFF));
}

// The property grid is told to forget the form while the units still exist; the units are deleted
// last.
CTableForm::~CTableForm()
{
    if (IUnitPropertyGrid* grid = GetUnitPropertyGrid())
        grid->ForgetForm(this);
    delete d->m_pDragPen;
    HideStatusProgress(nullptr);
    CTableFormStorage::DeleteStoredParts(*this);
    DeleteNodeUnits();
}

// Only a node marked holdsUnit deletes its unit and companion. Other nodes just drop their
// pointers, so a unit also reached through them is not deleted twice.
void CTableForm::DeleteNodeUnits()
{
    ForEachNode([](int, CGridNode& n) {
        if (n.holdsUnit) {
            delete n.unit;
            delete n.companionUnit;
        }
        n.unit = nullptr;
        n.companionUnit = nullptr;
    });
    // The active unit was one of those pointers and would dangle. The active node index is left as
    // it was.
    d->m_pActiveUnit = nullptr;
}

// A form may exist without a view; this and GetDocument then give null, which callers have to
// expect.
CWnd* CTableForm::GetFormWnd() const
{
    return d->m_pView ? d->m_pView->GetFormWnd() : nullptr;
}

CFormDocument* CTableForm::GetDocument() const
{
    return d->m_pView ? d->m_pView->GetFormDocument() : nullptr;
}

void CTableForm::SetProtection(int lines, int calculation, int sort)
{
    d->m_bLinesProtected = lines;
    d->m_bCalculationProtected = calculation;
    d->m_bSortProtected = sort;
}

// Returns 1 for a vertical line with its x, 2 for a horizontal one with its y, and 0 with the
// position untouched when no whole line is selected. Ends at (100, 20) and (100, 80) give 1 and
// 100. The coordinates are the stored ones, not the zoomed ones.
int CTableForm::GetSelectedLinePosition(int* position) const
{
    if (d->m_nLineSelState != 2 || d->m_nLineSelFirst < 0 || d->m_nLineSelSecond < 0)
        return 0;
    const CGridNode& a = Node(d->m_nLineSelFirst);
    const CGridNode& b = Node(d->m_nLineSelSecond);
    if (a.x == b.x) {
        *position = a.x;
        return 1;
    }
    *position = a.y;
    return 2;
}

// The state follows from the indexes: 2 with both ends, 1 with only the first, 0 without a first.
// A second end alone, as in (-1, 5), therefore selects nothing.
void CTableForm::SetSelectedLine(int first, int second)
{
    d->m_nLineSelFirst = first;
    d->m_nLineSelSecond = second;
    d->m_nLineSelState = (first >= 0 && second >= 0) ? 2 : (first >= 0 ? 1 : 0);
}

// The comparison is strict: with a minimum half of 5, a cell 10 wide is refused and one 11 wide
// can be split. Without an active cell the answer is 0.
int CTableForm::CanSplitActiveByVerticalLine() const
{
    RECT rc;
    return GetActiveCellRect(&rc) && rc.right - rc.left > 2 * d->m_nSplitMinHalf;
}

int CTableForm::CanSplitActiveByHorizontalLine() const
{
    RECT rc;
    return GetActiveCellRect(&rc) && rc.bottom - rc.top > 2 * d->m_nSplitMinHalf;
}

// The lattice must already have its corner nodes; unlike GetFormBottom, this does not test for an
// empty one. The same holds for the two bottom-right getters below.
void CTableForm::GetTopLeftPosition(POINT* p) const
{
    const CGridNode& n = Node(d->m_lattice.TopLeft());
    p->x = n.x;
    p->y = n.y;
}

void CTableForm::GetBottomRightPosition(POINT* p) const
{
    const CGridNode& n = Node(d->m_lattice.BottomRight());
    p->x = n.x;
    p->y = n.y;
}

void CTableForm::GetBottomRightDisplayPosition(POINT* p) const
{
    const CGridNode& n = Node(d->m_lattice.BottomRight());
    p->x = n.zoomX;
    p->y = n.zoomY;
}

// A form without node slots has no bottom-right node to read, so its bottom is 0.
int CTableForm::GetFormBottom() const
{
    return d->m_lattice.SlotCount() == 0 ? 0 : Node(d->m_lattice.BottomRight()).y;
}

// Returns 0 and leaves the rectangle alone when no node is active. The active node is taken as the
// cell's top-left corner.
int CTableForm::GetActiveCellRect(RECT* rect) const
{
    if (d->m_nActiveNode < 0)
        return 0;
    int corners[4];
    return GetCellRectFromTopLeft(d->m_nActiveNode, rect, corners);
}

// Gives the device y of the upper edge of the top border, not of its centre line. With the corner
// at device y 50 and a widest segment of 5, the result is 50 - 2 = 48. The given DC also stays
// behind as the form's current DC.
int CTableForm::GetTopEdgeDeviceY(CDC* dc)
{
    d->m_pDC = dc;
    const CGridNode& tl = Node(d->m_lattice.TopLeft());
    POINT p{tl.zoomX, tl.zoomY};
    dc->LPtoDP(&p);
    int widest = 0;
    // A node's rightStyle describes the segment to its right, so the last node of the row has none
    // and is left out.
    for (int n = d->m_lattice.TopLeft(); n >= 0; n = Node(n).right) {
        if (Node(n).right < 0)
            break;
        widest = std::max(widest, int(Node(n).rightStyle.drawnWidth));
    }
    return p.y - widest / 2;
}

COleVariant CTableForm::GetActiveFieldValue()
{
    return COleVariant();
}

// The result 0 means failure; the cause and path are filled in only when the caller passed an
// error object.
int CTableForm::SaveCurrentPicture(const CString& path, int, CFileException* error)
{
    // A plain form holds no stored picture to write.
    if (error) {
        error->m_cause = CFileException::genericException;
        error->m_strFileName = path;
    }
    return 0;
}

// Having no active unit counts as valid, so a caller that checks before moving on is not held up.
int CTableForm::ValidateActiveUnit()
{
    return d->m_pActiveUnit ? d->m_pActiveUnit->Validate() : 1;
}

// Answers yes without an active unit; otherwise the unit's background protection must be 0.
int CTableForm::IsActiveUnitEditable()
{
    return !d->m_pActiveUnit || d->m_pActiveUnit->Protection().background == 0;
}

// The stored form is x then y, 32 bits each, 8 bytes in all. A short read throws before the member
// is assigned, so the old position survives a failed load.
void CTableForm::SerializeTrackedPosition(CArchive& ar)
{
    int32_t xy[2] = {d->m_trackedPosition.x, d->m_trackedPosition.y};
    if (ar.IsStoring()) {
        ar.Write(xy, sizeof xy);
        return;
    }
    if (ar.Read(xy, sizeof xy) != sizeof xy)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    d->m_trackedPosition = CPoint(xy[0], xy[1]);
}

int CTableForm::IsLaidOut() const
{
    return d->m_lattice.Count() > 0;
}

int CTableForm::CanPaste()
{
    return d->m_pActiveUnit != nullptr;
}

int CTableForm::GetGeneratorFlag() const
{
    return d->m_nGeneratorFlag;
}

int CTableForm::GetFormId() const
{
    return d->m_nFormId;
}

void CTableForm::SetFormId(int id)
{
    d->m_nFormId = id;
}

void CTableForm::SetLatticeReady(int ready)
{
    d->m_bLatticeReady = ready;
}

void CTableForm::SetGeneratorFlag(int flag)
{
    d->m_nGeneratorFlag = flag;
}

CString CTableForm::GetFirstGeneratorText() const
{
    return d->m_strFirstGeneratorText;
}

CObArray* CTableForm::GetCalculations() const
{
    return d->m_pCalculations;
}

CPtrArray* CTableForm::GetButtons()
{
    return &d->m_buttons;
}

const CPtrArray& CTableForm::GetForeignCalculations() const
{
    return d->m_foreignCalculations;
}

const CPtrArray& CTableForm::GetUnions() const
{
    return d->m_unions;
}

// The array keeps the pointer itself, not a copy of the words, so the caller must not delete them
// while the form lists them.
void CTableForm::AddUnion(CUIntArray* words)
{
    d->m_unions.Add(words);
}

CPoint CTableForm::GetOrigin() const
{
    return d->m_origin;
}

void CTableForm::SetOrigin(int x, int y)
{
    d->m_origin = CPoint(x, y);
}

int CTableForm::NewGridNode()
{
    return d->m_lattice.NewNode();
}

void CTableForm::FreeGridNode(int node)
{
    d->m_lattice.FreeNode(node);
}

int CTableForm::GetNodeSlotsInUse() const
{
    return d->m_lattice.SlotsInUse();
}

int CTableForm::FindNodeByPosition(const POINT* position) const
{
    return d->m_lattice.FindByPosition(position);
}

CGridNode* CTableForm::GetGridNodes()
{
    return d->m_lattice.Nodes();
}

const CGridNode* CTableForm::GetGridNodes() const
{
    return d->m_lattice.Nodes();
}

int CTableForm::GetTopLeftNode() const
{
    return d->m_lattice.TopLeft();
}

int CTableForm::GetBottomRightNode() const
{
    return d->m_lattice.BottomRight();
}

int CTableForm::GetNodeCount() const
{
    return d->m_lattice.Count();
}

int CTableForm::GetNodeCapacity() const
{
    return d->m_lattice.Capacity();
}

int CTableForm::GetCellRectFromTopLeft(int node, RECT* rect, int corners[4]) const
{
    return d->m_lattice.GetCellRectFromTopLeft(node, rect, corners);
}

int CTableForm::GetCellRectFromTopRight(int node, RECT* rect, int corners[4]) const
{
    return d->m_lattice.GetCellRectFromTopRight(node, rect, corners);
}

int CTableForm::GetCellRectFromBottomLeft(int node, RECT* rect, int corners[4]) const
{
    return d->m_lattice.GetCellRectFromBottomLeft(node, rect, corners);
}

int CTableForm::GetCellRectFromBottomRight(int node, RECT* rect, int corners[4]) const
{
    return d->m_lattice.GetCellRectFromBottomRight(node, rect, corners);
}

int CTableForm::GetCellRectFromCorner(int corner, int node, RECT* rect, int corners[4]) const
{
    return d->m_lattice.GetCellRectFromCorner(corner, node, rect, corners);
}

int CTableForm::FindNextJunction(int node, int direction) const
{
    return d->m_lattice.FindNextJunction(node, direction);
}

int CTableForm::IsLinesProtected() const
{
    return d->m_bLinesProtected;
}

int CTableForm::IsCalculationProtected() const
{
    return d->m_bCalculationProtected;
}

int CTableForm::IsSortProtected() const
{
    return d->m_bSortProtected;
}

// Pen and eraser are values 1 and 2 of one tool mode, so they cannot both be on.
int CTableForm::IsPenMode() const
{
    return d->m_nToolMode == 1;
}

int CTableForm::IsEraserMode() const
{
    return d->m_nToolMode == 2;
}

int CTableForm::IsLatticeReady() const
{
    return d->m_bLatticeReady;
}

float CTableForm::GetZoom() const
{
    return d->m_lattice.Zoom();
}

IFormHostView* CTableForm::GetView() const
{
    return d->m_pView;
}

CDC* CTableForm::GetDC() const
{
    return d->m_pDC;
}

void CTableForm::SetDC(CDC* dc)
{
    d->m_pDC = dc;
}

CString CTableForm::GetLabelName() const
{
    return d->m_strLabelName;
}

// The member holds half the size: a half of 3 gives a minimum of 6.
int CTableForm::GetMinGridPartSize() const
{
    return 2 * d->m_nGridPartHalf;
}

void CTableForm::SetInnerForm(int inner)
{
    d->m_bInnerForm = inner;
}

int CTableForm::IsInnerForm() const
{
    return d->m_bInnerForm;
}

int CTableForm::GetGripTolerance() const
{
    return d->m_nGripTolerance;
}

void CTableForm::SetCompanionForm(CTableForm* form)
{
    d->m_pCompanionForm = form;
}

CUnit* CTableForm::GetActiveUnit() const
{
    return d->m_pActiveUnit;
}

int CTableForm::GetActiveNode() const
{
    return d->m_nActiveNode;
}

int CTableForm::IsFocused() const
{
    return d->m_bFocused;
}

// The current point and the tracked position are one member under two names. A value set through
// SetCurrentPoint is also what GetTrackedPosition returns and what SerializeTrackedPosition
// stores.
CPoint CTableForm::GetCurrentPoint() const
{
    return d->m_trackedPosition;
}

void CTableForm::SetCurrentPoint(POINT p)
{
    d->m_trackedPosition = p;
}

// Only the state is reset; the two node indexes keep their old values. Callers must look at the
// state before using GetLineSelFirst or GetLineSelSecond, as GetSelectedLinePosition does.
void CTableForm::ClearLineSelectionState()
{
    d->m_nLineSelState = 0;
}

int CTableForm::GetLineSelState() const
{
    return d->m_nLineSelState;
}

int CTableForm::GetLineSelFirst() const
{
    return d->m_nLineSelFirst;
}

int CTableForm::GetLineSelSecond() const
{
    return d->m_nLineSelSecond;
}

int CTableForm::GetHoverNode() const
{
    return d->m_nHoverNode;
}

// This is the live list, not a copy, so a caller that changes the selection while looping over it
// should copy it first.
const std::vector<int>& CTableForm::GetSelectedNodes() const
{
    return d->m_selectedNodes;
}

int CTableForm::HasUnitSelection() const
{
    return !d->m_selectedNodes.empty();
}

const std::vector<int>& CTableForm::GetVerticalEdges() const
{
    return d->m_verticalEdges;
}

const std::vector<int>& CTableForm::GetHorizontalEdges() const
{
    return d->m_horizontalEdges;
}

// The edges count only while units are selected and the edges have not been dropped, so the
// selection can remain without them.
int CTableForm::HasSelectionEdges() const
{
    return HasUnitSelection() && !d->m_bEdgesDropped;
}

void CTableForm::SetTrackedPosition(POINT p)
{
    d->m_trackedPosition = p;
}

CPoint CTableForm::GetTrackedPosition() const
{
    return d->m_trackedPosition;
}

// Line protection is the only bar here and in CanAddEdgeRow; an empty lattice also answers yes.
int CTableForm::CanAddEdgeColumn()
{
    return !d->m_bLinesProtected;
}

int CTableForm::CanAddEdgeRow()
{
    return !d->m_bLinesProtected;
}

int CTableForm::HasUnions() const
{
    return d->m_unions.GetSize() > 0;
}

// A line with only its first end chosen is in state 1 and does not count as selected.
int CTableForm::IsLineSelected() const
{
    return d->m_nLineSelState == 2;
}

int CTableForm::GetActiveCell() const
{
    return d->m_nActiveNode;
}
// The callback receives each node by reference and may change it in place, as DeleteNodeUnits does
// when it clears the unit pointers.
void CTableForm::ForEachNode(const std::function<void(int, CGridNode&)>& f)
{
    d->m_lattice.ForEach(f);
}
