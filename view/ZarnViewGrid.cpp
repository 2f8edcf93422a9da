// The form view's commands that change the lattice of the current form:
// columns and rows added at the table's edges or inserted at the marked line
// (or beside the active cell), merging, splitting, fusing and deleting. The
// view decides whether a command applies and hands the form a DC of its
// window; the form does the work, its undo records and its repainting.
#include "view/ZarnView.h"

#include "dialogs/DlgSplit.h"
#include "forms/CaretGuard.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CmdUI.h"

#include <algorithm>
#include <new>

namespace {

constexpr UINT kSelectAll = 32811;
constexpr UINT kStrOutOfMemory = 235;

// Directions of the cell sides: left, top, right, bottom.
enum Side { kLeft = 0, kTop = 1, kRight = 2, kBottom = 3 };
// The insert modes: like the column (row) before, empty, like the one after.
enum Mode { kLikeBefore = 0, kEmpty = 1, kLikeAfter = 2 };

bool IsGridForm(const CTableForm& f) { return f.GetKind() >= 16 && f.GetKind() <= 31; }
bool IsPlainTable(const CTableForm& f) { return f.GetKind() == FORM_KIND_TABLE; }
bool Unprotected(const CTableForm& f) { return !f.IsLinesProtected(); }

int InsertColumn(CTableForm& f, int mode) { return f.InsertColumnAtLine(mode, 0, 1, 0); }
int InsertRow(CTableForm& f, int mode) { return f.InsertRowAtLine(mode, 0, 1, -1, -1, 1, 0); }

bool IsColumnSide(Side side) { return side == kLeft || side == kRight; }

// A record form's cells are its fields: no column, row or half cell is
// copied or split off beside its active cell.
bool NeighbourBeyondCell(CTableForm& f, Side side) { return !f.IsRecordBoundForm() && f.IsCellSideInnerLine(side); }
bool Splits(const CTableForm& f) { return Unprotected(f) && !f.IsRecordBoundForm(); }

// Whether the marked line allows a copying insert on the side.
int MarkedLineAllowsLike(CTableForm& f, int mode, Side side)
{
    if (IsColumnSide(side))
        return mode == kLikeBefore ? f.CanInsertColumnLikeLeft() : f.CanInsertColumnLikeRight();
    return mode == kLikeBefore ? f.CanInsertRowLikeAbove() : f.CanInsertRowLikeBelow();
}

// The copying inserts work at the marked line when it allows them, else
// beside the active cell when there is a column (row) that way.
int InsertLike(CTableForm& f, int mode, Side side)
{
    if (MarkedLineAllowsLike(f, mode, side))
        return IsColumnSide(side) ? InsertColumn(f, mode) : InsertRow(f, mode);
    return NeighbourBeyondCell(f, side) ? f.InsertLineAtCellSide(side) : 0;
}

bool CanInsertLike(CTableForm& f, int mode, Side side)
{
    return Unprotected(f) && (MarkedLineAllowsLike(f, mode, side) || NeighbourBeyondCell(f, side));
}

int CanDeleteAt(CTableForm& f, Side side)
{
    switch (side) {
    case kLeft: return f.CanDeleteLeftColumn();
    case kTop: return f.CanDeleteRowAbove();
    case kRight: return f.CanDeleteRightColumn();
    default: return f.CanDeleteRowBelow();
    }
}

// The deletes work at the marked line, else beside the active cell.
int DeleteAt(CTableForm& f, Side side)
{
    if (CanDeleteAt(f, side)) {
        switch (side) {
        case kLeft: return f.DeleteLeftColumn();
        case kTop: return f.DeleteRowAbove();
        case kRight: return f.DeleteRightColumn();
        default: return f.DeleteRowBelow();
        }
    }
    return f.CanDeleteLineAtCellSide(side) ? f.DeleteLineAtCellSide(side) : 0;
}

bool CanDeleteNear(CTableForm& f, Side side)
{
    return Unprotected(f) && (CanDeleteAt(f, side) || f.CanDeleteLineAtCellSide(side));
}

bool CanMerge(CTableForm& f, bool rows)
{
    if (!Unprotected(f))
        return false;
    if (f.HasUnitSelection())
        return IsPlainTable(f);
    return rows ? f.CanMergeWithRightCell() : f.CanMergeWithLowerCell();
}

struct GridCommand {
    UINT id;
    bool (*enabled)(CTableForm& form);
    int (*run)(CTableForm& form);
};

const GridCommand kGridCommands[] = {
    {32771, [](CTableForm& f) { return IsGridForm(f) && f.CanAddEdgeColumn(); },
     [](CTableForm& f) { return f.AddEdgeColumn(2, 0); }},
    {32772, [](CTableForm& f) { return IsGridForm(f) && f.CanAddEdgeColumn(); },
     [](CTableForm& f) { return f.AddEdgeColumn(1, 0); }},
    {32774, [](CTableForm& f) { return IsGridForm(f) && f.CanAddEdgeRow(); },
     [](CTableForm& f) { return f.AddEdgeRow(3, 0); }},
    {32775, [](CTableForm& f) { return IsGridForm(f) && f.CanAddEdgeRow(); },
     [](CTableForm& f) { return f.AddEdgeRow(4, 0); }},
    {32776, [](CTableForm& f) { return Unprotected(f) && f.CanInsertEmptyColumn(); },
     [](CTableForm& f) { return InsertColumn(f, kEmpty); }},
    {32777, [](CTableForm& f) { return CanInsertLike(f, kLikeBefore, kLeft); },
     [](CTableForm& f) { return InsertLike(f, kLikeBefore, kLeft); }},
    {32779, [](CTableForm& f) { return CanInsertLike(f, kLikeAfter, kRight); },
     [](CTableForm& f) { return InsertLike(f, kLikeAfter, kRight); }},
    {32780, [](CTableForm& f) { return Unprotected(f) && f.CanInsertEmptyRow(); },
     [](CTableForm& f) { return InsertRow(f, kEmpty); }},
    {32781, [](CTableForm& f) { return CanInsertLike(f, kLikeBefore, kTop); },
     [](CTableForm& f) { return InsertLike(f, kLikeBefore, kTop); }},
    {32782, [](CTableForm& f) { return CanInsertLike(f, kLikeAfter, kBottom); },
     [](CTableForm& f) { return InsertLike(f, kLikeAfter, kBottom); }},
    {32783, [](CTableForm& f) { return CanMerge(f, false); },
     [](CTableForm& f) { return f.HasUnitSelection() ? f.MergeColumns() : f.MergeWithLowerUnit(); }},
    {32784, [](CTableForm& f) { return CanMerge(f, true); },
     [](CTableForm& f) { return f.HasUnitSelection() ? f.MergeRows() : f.MergeWithRightUnit(); }},
    {32785, [](CTableForm& f) { return CanDeleteNear(f, kLeft); }, [](CTableForm& f) { return DeleteAt(f, kLeft); }},
    {32786, [](CTableForm& f) { return CanDeleteNear(f, kRight); }, [](CTableForm& f) { return DeleteAt(f, kRight); }},
    {32787, [](CTableForm& f) { return CanDeleteNear(f, kTop); }, [](CTableForm& f) { return DeleteAt(f, kTop); }},
    {32788, [](CTableForm& f) { return CanDeleteNear(f, kBottom); },
     [](CTableForm& f) { return DeleteAt(f, kBottom); }},
    {32789, [](CTableForm& f) { return Unprotected(f) && f.CanDeleteSelectedLine(); },
     [](CTableForm& f) { return f.DeleteSelectedLine(1); }},
    {32790, [](CTableForm& f) { return Splits(f) && f.CanSplitActiveByHorizontalLine(); },
     [](CTableForm& f) { return f.SplitActiveUnit(1, nullptr); }},
    {32791, [](CTableForm& f) { return Splits(f) && f.CanSplitActiveByVerticalLine(); },
     [](CTableForm& f) { return f.SplitActiveUnit(2, nullptr); }},
    {32793, [](CTableForm& f) { return Unprotected(f) && f.IsSelectionFusible(1); },
     [](CTableForm& f) { return f.FuseSelectedUnits(); }},
};

constexpr UINT kSplitIntoGrid = 32792;

const GridCommand* FindGridCommand(UINT id)
{
    const auto it = std::find_if(std::begin(kGridCommands), std::end(kGridCommands),
                                 [id](const GridCommand& c) { return c.id == id; });
    return it == std::end(kGridCommands) ? nullptr : it;
}

} // namespace

void CZarnView::MapGridCommands()
{
    // Only the listed ids: the run between them has gaps no command takes.
    for (const GridCommand& c : kGridCommands) {
        MapCommandRange(c.id, c.id, &CZarnView::OnGridCommand);
        MapUpdateUI(c.id, &CZarnView::OnUpdateGridCommand);
    }
    MapCommandRange(kSplitIntoGrid, kSplitIntoGrid, &CZarnView::OnGridCommand);
    MapUpdateUI(kSplitIntoGrid, &CZarnView::OnUpdateGridCommand);
    MapCommand(kSelectAll, &CZarnView::OnSelectAll);
    MapUpdateUI(kSelectAll, &CZarnView::OnUpdateSelectAll);
}

void CZarnView::RunOnCurrentForm(const std::function<int(CTableForm&)>& run)
{
    CTableForm* form = GetCurrentForm();
    if (!form)
        return;
    FormDC dc(this);
    CCaretGuard caret(this);
    try {
        run(*form);
    } catch (CMemoryException* e) {
        e->Delete();
        AfxMessageBox(kStrOutOfMemory, MB_OK);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(kStrOutOfMemory, MB_OK);
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
    }
}

void CZarnView::OnGridCommand(UINT nID)
{
    if (nID == kSplitIntoGrid) {
        OnSplitIntoGrid();
        return;
    }
    if (const GridCommand* command = FindGridCommand(nID)) {
        CTableForm* form = GetCurrentForm();
        // A command sent while its menu entry was grey does nothing.
        if (form && command->enabled(*form))
            RunOnCurrentForm(command->run);
    }
}

void CZarnView::OnUpdateGridCommand(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    if (!form) {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pCmdUI->m_nID == kSplitIntoGrid) {
        pCmdUI->Enable(IsPlainTable(*form) && Unprotected(*form));
        return;
    }
    const GridCommand* command = FindGridCommand(pCmdUI->m_nID);
    pCmdUI->Enable(command && command->enabled(*form));
}

// 分解: the counts come from the split dialog on the active cell.
void CZarnView::OnSplitIntoGrid()
{
    CTableForm* form = GetCurrentForm();
    RECT rc;
    if (!form || !IsPlainTable(*form) || form->IsLinesProtected() || !form->GetActiveCellRect(&rc))
        return;
    CDlgSplit dlg(rc.left, rc.top, rc.right, rc.bottom, form->GetMinGridPartSize(), this);
    if (dlg.DoModal() != IDOK)
        return;
    const int rows = int(dlg.m_nRows);
    const int columns = int(dlg.m_nColumns);
    RunOnCurrentForm([rows, columns](CTableForm& f) { return f.SplitActiveUnitIntoGrid(rows, columns, nullptr, nullptr); });
}

void CZarnView::OnSelectAll()
{
    RunOnCurrentForm([](CTableForm& f) {
        f.SelectAllUnits();
        return 1;
    });
}

void CZarnView::OnUpdateSelectAll(CCmdUI* pCmdUI) { pCmdUI->Enable(GetCurrentForm() != nullptr); }

// ---- what the forms ask of the view while their lattice changes -----------------------------------

void CZarnView::RelayoutDocumentForms()
{
    if (CFormList* list = GetFormList())
        list->UpdateScrollSizes(0);
}

// A form that grew at its left or top moved its content over; the view
// follows it, with room made for the scroll first.
CSize CZarnView::ScrollFormView(CSize amount)
{
    const CPoint before = GetScrollPosition();
    CRect client;
    GetClientRect(&client);
    m_minExtent = CSize(before.x + amount.cx + client.Width(), before.y + amount.cy + client.Height());
    SetFormExtent(GetTotalSize());
    OnScrollBy(amount, TRUE);
    m_minExtent = CSize(0, 0);
    const CPoint after = GetScrollPosition();
    return CSize(after.x - before.x, after.y - before.y);
}

void CZarnView::MoveFormsBelow(CTableForm* form, int delta)
{
    CFormList* list = GetFormList();
    if (!list || !delta)
        return;
    POSITION next = nullptr;
    for (POSITION p = list->GetHeadPosition(); p;)
        if (list->GetNext(p) == form) {
            next = p;
            break;
        }
    if (next)
        list->ShiftForms(form->GetDC(), next, delta, 1);
}

void CZarnView::InvalidateOutsideForms()
{
    CFormList* list = GetFormList();
    CTableForm* form = GetCurrentForm();
    if (list)
        list->InvalidateOutsideForms(form ? form->GetDC() : nullptr);
}

int CZarnView::GetPreviousFormBottom()
{
    CFormList* list = GetFormList();
    return list ? list->GetPreviousFormBottom() : -1;
}
