// Small services of the structure edits: linking and unlinking nodes, making
// and deleting the unit of a cell, and noting which units of a line take
// part in calculations, unions or sub-structures.
#include "grid/TableForm.h"

#include "grid/LatticeAxis.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/UIntArray.h"
#include "platform/gdi/DC.h"
#include "platform/ui/Wnd.h"
#include "units/Unit.h"

// Keeps nodes, their units and the form's active unit in step while the table changes.
// MakeCellUnit hands a new unit to a cell's top-left node and DeleteCellUnit frees it again, after
// which KeepActiveUnit can find a new active cell. NoteRunInvolvement gathers flags along a line,
// and DropNotedStructures acts on them later, so the links may change in between.
const CUnitField* CTableForm::BindingAt(int node) const
{
    if (node < 0 || node >= int(d->m_lattice.SlotCount()))
        return nullptr;
    const CGridNode& n = Node(node);
    return n.inUse == 1 && n.holdsUnit && n.unit ? n.unit->GetBinding() : nullptr;
}

int CTableForm::IsShown(const RECT& rect) const
{
    if (!d->m_pDC)
        return 0;
    CWnd* wnd = GetFormWnd();
    // Without a live window, the DC's own clipping decides.
    if (!wnd || !wnd->GetSafeHwnd())
        return d->m_pDC->RectVisible(&rect);
    CRect client;
    wnd->GetClientRect(client);
    // The client area comes in device units while the rectangle is logical, so it is converted
    // before the two are compared.
    d->m_pDC->DPtoLP(client);
    CRect part;
    return part.IntersectRect(client, CRect(rect));
}

void CTableForm::ShowSelectionMark(CUnit* unit)
{
    if (unit && d->m_pDC && unit->IsMarked() && !unit->HasOleItem())
        unit->InvertArea(d->m_pDC);
}

void CTableForm::RedrawUnit(CUnit* unit)
{
    if (!unit || !d->m_pDC)
        return;
    unit->Redraw(d->m_pDC);
    // The mark comes after the redraw, because it inverts what is already painted.
    ShowSelectionMark(unit);
}

int CTableForm::HasLineSelection() const
{
    // Stricter than the state alone: an edit may have freed an end's slot since the line was
    // chosen.
    auto live = [this](int n) { return n >= 0 && n < int(d->m_lattice.SlotCount()) && Node(n).inUse == 1; };
    return d->m_nLineSelState == 2 && live(d->m_nLineSelFirst) && live(d->m_nLineSelSecond);
}

void CTableForm::KeepActiveUnit()
{
    const bool holds = d->m_nActiveNode >= 0 && d->m_nActiveNode < int(d->m_lattice.SlotCount())
        && Node(d->m_nActiveNode).inUse == 1 && Node(d->m_nActiveNode).holdsUnit && Node(d->m_nActiveNode).unit;
    if (!holds || !d->m_pActiveUnit) {
        // The stale index is dropped before SetActive picks the top-left cell.
        d->m_nActiveNode = -1;
        SetActive(d->m_lattice.TopLeft(), 1);
    }
}

CUnit* CTableForm::MakeCellUnit(int node, int draw)
{
    RECT rc;
    int corners[4];
    // Fails with null when the node is not the top-left of a cell.
    if (!GetCellRectFromTopLeft(node, &rc, corners))
        return nullptr;
    CGridNode& n = Node(node);
    RECT inner;
    // The flag is off for the first measurement and on for the second, so the same call sees an
    // empty cell and then a filled one.
    n.holdsUnit = 0;
    delete GetUnitInnerRect(&inner, corners[0], corners[2]);
    CUnit* unit = new CUnit(inner, GetFormWnd(), nullptr, 1);
    n.holdsUnit = 1;
    // The node owns the unit from here on. An earlier pointer is overwritten without being freed.
    n.unit = unit;
    // Now that the node holds it, the unit takes the cell's outline.
    GetUnitInnerRect(&inner, corners[0], corners[2]);
    if (d->m_pDC)
        unit->MeasureLine(d->m_pDC, 0);
    if (draw && IsShown(rc)) {
        RedrawUnit(unit);
        DrawUnitBorders(corners, 0);
    }
    return unit;
}

void CTableForm::DeleteCellUnit(int node)
{
    CGridNode& n = Node(node);
    // Let go before the delete, or the form would keep a dangling pointer.
    if (n.unit && n.unit == d->m_pActiveUnit)
        d->m_pActiveUnit = nullptr;
    if (n.holdsUnit) {
        delete n.unit;
        delete n.companionUnit;
    }
    n.unit = nullptr;
    n.companionUnit = nullptr;
    n.holdsUnit = 0;
}

void CTableForm::NoteRunInvolvement(int first, int last, int direction, int* calc, int* unions, int* subs) const
{
    *calc = *unions = *subs = 0;
    int n = first;
    // The last node is left out, and the guard stops a ring of links. Once a flag is set, its test
    // is no longer called.
    for (size_t guard = 0; n >= 0 && n != last && guard <= d->m_lattice.SlotCount(); ++guard) {
        *calc = *calc || TakesPartInCalculation(n);
        *unions = *unions || IsNodeInUnion(n);
        *subs = *subs || HasSubStructMarkAt(n);
        n = LinkOf(n, direction);
    }
}

void CTableForm::DropNotedStructures(int calc, int unions, int subs)
{
    if (calc)
        ReleaseAllCalculations();
    if (unions)
        DeleteAllUnions(0);
    if (subs)
        DeleteAllSubStructures(0);
}

void CTableForm::ShiftTrackedPosition(int dx, int dy)
{
    // A negative coordinate means that no position is being tracked.
    if (d->m_trackedPosition.x < 0 || d->m_trackedPosition.y < 0)
        return;
    d->m_trackedPosition.x += dx;
    d->m_trackedPosition.y += dy;
}

void CTableForm::SelectLine(int first, int second)
{
    // Old marks are erased only if the line really changes; no new ones are drawn here.
    if (d->m_nLineSelState == 2 && (first != d->m_nLineSelFirst || second != d->m_nLineSelSecond))
        ClearLineSelection();
    d->m_nLineSelFirst = first;
    d->m_nLineSelSecond = second;
    d->m_nLineSelState = 2;
}

void CTableForm::MoveUnitBy(CUnit* unit, int dx, int dy)
{
    if (!unit || (!dx && !dy))
        return;
    RECT r;
    unit->GetRect(&r);
    // Adding a point shifts all four sides: (10, 20, 60, 40) moved by (5, 0) becomes (15, 20, 65,
    // 40).
    unit->SetRect(CRect(r) + CPoint(dx, dy), 1);
    unit->OffsetOutline(POINT{dx, dy});
    if (dx)
        unit->OffsetLinesHorz(dx);
}
