// The state of a CTableForm, which the form owns and only the files that
// work on the fields include: a field change recompiles them alone, not
// every file that uses a form.
#pragma once

#include "grid/GridLattice.h"
#include "grid/TableForm.h"
#include "units/LineStyle.h"
#include "platform/core/PtrArray.h"
#include "platform/core/Rect.h"
#include "platform/core/String.h"

#include <vector>

class CObArray;
class CPen;
class CStatic;
class CUnit;
class IFormHostView;

class CTableFormPrivate {
public:
    CTableFormPrivate() = default;
    explicit CTableFormPrivate(float zoom) : m_lattice(zoom) {}
    CTableFormPrivate(const CTableFormPrivate&) = delete;
    CTableFormPrivate& operator=(const CTableFormPrivate&) = delete;

    int m_bCellSideDrag = 0;
    int m_nCellSideFirst = -1;
    int m_nCellSideSecond = -1;
    int m_nEdgePairIndex = -1;
    int m_bPendingMove = 0;
    int m_nMarkPhase = 0;
    int m_nMarkPhaseA = 0;
    CPoint m_strokeStart{-1, -1};
    int m_nStrokeFirst = -1;
    int m_nStrokeLast = -1;
    int m_nDragLastNode = -1;
    std::vector<int> m_selectedNodes;
    // Edge pairs of the selected units: (top, bottom) and (left, right)
    // nodes, sorted along the lines; the merged lists join collinear
    // touching edges.
    std::vector<int> m_verticalEdges;
    std::vector<int> m_horizontalEdges;
    std::vector<int> m_mergedVerticalEdges;
    std::vector<int> m_mergedHorizontalEdges;
    // Set once the selection outgrew the edge lists; cleared with the selection.
    bool m_bEdgesDropped = false;
    int m_nSelectionEnd = -1;
    // 0 none, 1 whole rows, 2 whole columns from the header zones.
    BYTE m_nHeaderKind = 0;
    int m_nHeaderHit = -1;
    CStatic* m_pStatusLabel = nullptr;
    CRect m_moveRange;
    std::vector<UINT> m_rowHeights;
    std::vector<UINT> m_columnWidths;
    int m_bRubberShown = 0;
    CPoint m_strokeEnd{-1, -1};
    int m_nRubberFirst = -1;
    int m_nRubberLast = -1;
    int m_nHoverNode = -1;
    int m_nDefaultColumnWidth = 60;
    int m_nDefaultRowHeight = 30;
    int m_bMarksShown = 0;
    CPoint m_trackedPosition{-1, -1};
    BYTE m_nLineSelState = 0;
    CGridLattice m_lattice;
    int m_nLineSelFirst = -1;
    int m_nLineSelSecond = -1;
    int m_nGeneratorFlag = 0;
    CString m_strFirstGeneratorText;
    CString m_strSecondGeneratorText;
    int m_bFocused = 0;
    int m_bLinesProtected = 0;
    int m_bCalculationProtected = 0;
    int m_bSortProtected = 0;
    int m_bLatticeReady = 0;
    CRect m_dragRect;
    CPen* m_pDragPen = nullptr;
    int m_bDragInProgress = 0;
    int m_nGridPartHalf = 4;
    int m_nSplitMinHalf = 8;
    CUnit* m_pActiveUnit = nullptr;
    int m_nActiveNode = -1;
    CPoint m_origin{16, 16};
    BYTE m_nGripTolerance = 2;
    CLineStyle m_penRowLineStyle;
    CLineStyle m_penColumnLineStyle;
    CDC* m_pDC = nullptr;
    IFormHostView* m_pView = nullptr;
    int m_bInnerForm = 0;
    CTableForm* m_pCompanionForm = nullptr;
    int m_nSelectionAnchor = -1;
    CString m_strLabelName;
    BYTE m_nToolMode = 0;
    // Kept and stored by the form list and the storage.
    int m_nFormId = -1;
    CString m_strReservedText;
    int m_nUnitStorageFlag = 1;
    CPtrArray m_unions;
    CPtrArray m_buttons; // of CZarnButtonCtrl, owned
    CObArray* m_pCalculations = nullptr;
    CPtrArray m_foreignCalculations;
};

// The lattice services the structure edits call in their loops stay inline.
inline CGridNode& CTableForm::Node(int n)
{
    return d->m_lattice.Node(n);
}

inline const CGridNode& CTableForm::Node(int n) const
{
    return d->m_lattice.Node(n);
}

inline int CTableForm::ZoomOf(int stored) const
{
    return d->m_lattice.ZoomOf(stored);
}

inline void CTableForm::LinkRight(int left, int right)
{
    d->m_lattice.LinkRight(left, right);
}

inline void CTableForm::LinkDown(int upper, int lower)
{
    d->m_lattice.LinkDown(upper, lower);
}

inline int CTableForm::NewNodeAt(int x, int y)
{
    return d->m_lattice.NewNodeAt(x, y);
}

inline int CTableForm::NewNodeLike(int from)
{
    return d->m_lattice.NewNodeLike(from);
}

inline void CTableForm::UnlinkVerticallyAndFree(int node)
{
    d->m_lattice.UnlinkVerticallyAndFree(node);
}

inline void CTableForm::UnlinkHorizontallyAndFree(int node)
{
    d->m_lattice.UnlinkHorizontallyAndFree(node);
}

inline int CTableForm::LineEndFrom(int from, int direction) const
{
    return d->m_lattice.LineEndFrom(from, direction);
}

inline int CTableForm::IsOnRun(int node, int first, int last, int direction) const
{
    return d->m_lattice.IsOnRun(node, first, last, direction);
}

inline int CTableForm::IsStraightRun(int first, int last, int direction) const
{
    return d->m_lattice.IsStraightRun(first, last, direction);
}

inline int CTableForm::IsWholeLine(const LatticeAxis& axis, int first, int last) const
{
    return d->m_lattice.IsWholeLine(axis, first, last);
}

inline int CTableForm::WalkToCrossing(int node, int direction, int crossing) const
{
    return d->m_lattice.WalkToCrossing(node, direction, crossing);
}

inline int CTableForm::LinkOf(int node, int direction) const
{
    return d->m_lattice.LinkOf(node, direction);
}
