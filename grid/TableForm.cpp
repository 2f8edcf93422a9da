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
{
    InitDefaults();
}

CTableForm::CTableForm(IFormHostView* view, CDC* dc, float zoom)
    : m_lattice(zoom)
{
    InitDefaults();
    m_pDC = dc;
    m_pView = view;
    m_lattice.EnsureRoom(0);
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
    m_lattice.DefaultRowStyle() = style;
    m_lattice.DefaultRowStyle().drawnWidth =
        m_lattice.DefaultRowStyle().GetStyleFactor(CScreenScale::PointsToPixelsY(style.width, m_lattice.Zoom()));
    m_lattice.DefaultRowStyle().width = m_lattice.DefaultRowStyle().ScaleWidthByStyle(style.width);
    m_lattice.DefaultColumnStyle() = style;
    m_lattice.DefaultColumnStyle().drawnWidth =
        m_lattice.DefaultColumnStyle().GetStyleFactor(CScreenScale::PointsToPixelsX(style.width, m_lattice.Zoom()));
    m_lattice.DefaultColumnStyle().width = m_lattice.DefaultColumnStyle().ScaleWidthByStyle(style.width);
    m_penRowLineStyle = m_lattice.DefaultRowStyle();
    m_penColumnLineStyle = m_lattice.DefaultColumnStyle();
    m_pDragPen = new CPen(PS_DASH, 1, RGB(0, 0, 0xFF));
}

CTableForm::~CTableForm()
{
    if (IUnitPropertyGrid* grid = GetUnitPropertyGrid())
        grid->ForgetForm(this);
    delete m_pDragPen;
    HideStatusProgress(nullptr);
    CTableFormStorage::DeleteStoredParts(*this);
    DeleteNodeUnits();
}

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
    m_pActiveUnit = nullptr;
}

CWnd* CTableForm::GetFormWnd() const
{
    return m_pView ? m_pView->GetFormWnd() : nullptr;
}

CFormDocument* CTableForm::GetDocument() const
{
    return m_pView ? m_pView->GetFormDocument() : nullptr;
}

void CTableForm::SetProtection(int lines, int calculation, int sort)
{
    m_bLinesProtected = lines;
    m_bCalculationProtected = calculation;
    m_bSortProtected = sort;
}

int CTableForm::GetSelectedLinePosition(int* position) const
{
    if (m_nLineSelState != 2 || m_nLineSelFirst < 0 || m_nLineSelSecond < 0)
        return 0;
    const CGridNode& a = Node(m_nLineSelFirst);
    const CGridNode& b = Node(m_nLineSelSecond);
    if (a.x == b.x) {
        *position = a.x;
        return 1;
    }
    *position = a.y;
    return 2;
}

void CTableForm::SetSelectedLine(int first, int second)
{
    m_nLineSelFirst = first;
    m_nLineSelSecond = second;
    m_nLineSelState = (first >= 0 && second >= 0) ? 2 : (first >= 0 ? 1 : 0);
}

int CTableForm::CanSplitActiveByVerticalLine() const
{
    RECT rc;
    return GetActiveCellRect(&rc) && rc.right - rc.left > 2 * m_nSplitMinHalf;
}

int CTableForm::CanSplitActiveByHorizontalLine() const
{
    RECT rc;
    return GetActiveCellRect(&rc) && rc.bottom - rc.top > 2 * m_nSplitMinHalf;
}

void CTableForm::GetTopLeftPosition(POINT* p) const
{
    const CGridNode& n = Node(m_lattice.TopLeft());
    p->x = n.x;
    p->y = n.y;
}

void CTableForm::GetBottomRightPosition(POINT* p) const
{
    const CGridNode& n = Node(m_lattice.BottomRight());
    p->x = n.x;
    p->y = n.y;
}

void CTableForm::GetBottomRightDisplayPosition(POINT* p) const
{
    const CGridNode& n = Node(m_lattice.BottomRight());
    p->x = n.zoomX;
    p->y = n.zoomY;
}

int CTableForm::GetFormBottom() const
{
    return m_lattice.SlotCount() == 0 ? 0 : Node(m_lattice.BottomRight()).y;
}

int CTableForm::GetActiveCellRect(RECT* rect) const
{
    if (m_nActiveNode < 0)
        return 0;
    int corners[4];
    return GetCellRectFromTopLeft(m_nActiveNode, rect, corners);
}

int CTableForm::GetTopEdgeDeviceY(CDC* dc)
{
    m_pDC = dc;
    const CGridNode& tl = Node(m_lattice.TopLeft());
    POINT p{tl.zoomX, tl.zoomY};
    dc->LPtoDP(&p);
    int widest = 0;
    for (int n = m_lattice.TopLeft(); n >= 0; n = Node(n).right) {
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

int CTableForm::SaveCurrentPicture(const CString& path, int, CFileException* error)
{
    // A plain form holds no stored picture to write.
    if (error) {
        error->m_cause = CFileException::genericException;
        error->m_strFileName = path;
    }
    return 0;
}

int CTableForm::ValidateActiveUnit()
{
    return m_pActiveUnit ? m_pActiveUnit->Validate() : 1;
}

int CTableForm::IsActiveUnitEditable()
{
    return !m_pActiveUnit || m_pActiveUnit->Protection().background == 0;
}

void CTableForm::SerializeTrackedPosition(CArchive& ar)
{
    int32_t xy[2] = {m_trackedPosition.x, m_trackedPosition.y};
    if (ar.IsStoring()) {
        ar.Write(xy, sizeof xy);
        return;
    }
    if (ar.Read(xy, sizeof xy) != sizeof xy)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    m_trackedPosition = CPoint(xy[0], xy[1]);
}
