// The form view's commands on the sizes of the selection's rows and columns
// (by dialog or made equal) and on sorting the selection's rows.
#include "view/ZarnView.h"

#include "dialogs/DlgRegRowHeight.h"
#include "dialogs/DlgRowColInSel.h"
#include "project/ZarnDoc.h"
#include "forms/RegularForm.h"
#include "grid/TableForm.h"
#include "platform/core/MessageBox.h"
#include "platform/core/UIntArray.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/WaitCursor.h"

#include <numeric>

namespace {

// Rows come before columns in each pair, and the pairs 32798/32799 and 32879/32880 are adjacent,
// so MapSizeCommands can map each as one range. The four sort ids are not contiguous.
enum : UINT {
    kRowHeights = 32798,
    kColumnWidths = 32799,
    kEqualRows = 32879,
    kEqualColumns = 32880,
    kSortTextUp = 32872,
    kSortTextDown = 32873,
    kSortNumberUp = 32877,
    kSortNumberDown = 32878,
};

constexpr UINT kStrCannotShrinkRows = 133;
constexpr UINT kStrCannotShrinkColumns = 134;

// This kind lies just above the record range of 32 to 47, so neither IsGridForm nor
// HasOneRowHeight accepts it and it needs its own branches.
constexpr int kCombinedKind = 48;

bool IsGridForm(const CTableForm& f) { return f.GetKind() >= 16 && f.GetKind() <= 31; }
// Record forms of kinds 32 to 47 keep one height for all their record rows.
bool HasOneRowHeight(const CTableForm& f) { return f.GetKind() >= 32 && f.GetKind() <= 47; }
// Every size becomes the integer mean; false for fewer than two sizes.
bool MakeEqual(CUIntArray* sizes)
{
    // The early return also keeps an empty array away from the division below.
    if (sizes->GetSize() < 2)
        return false;
    // The division drops the remainder: 20, 25 and 30 all become 25, while 20 and 21 both become
    // 20, so the block can end up smaller by less than one unit per row or column.
    const UINT mean = std::accumulate(sizes->GetData(), sizes->GetData() + sizes->GetSize(), 0u) / UINT(sizes->GetSize());
    for (int i = 0; i < sizes->GetSize(); ++i)
        (*sizes)[i] = mean;
    return true;
}

bool IsSortCommand(UINT id) { return id == kSortTextUp || id == kSortTextDown || id == kSortNumberUp || id == kSortNumberDown; }

} // namespace

void CZarnView::MapSizeCommands()
{
    MapCommandRange(kRowHeights, kColumnWidths, &CZarnView::OnBlockSizes);
    MapCommandRange(kEqualRows, kEqualColumns, &CZarnView::OnEqualSizes);
    MapUpdateUIRange(kRowHeights, kColumnWidths, &CZarnView::OnUpdateSizeCommand);
    MapUpdateUIRange(kEqualRows, kEqualColumns, &CZarnView::OnUpdateSizeCommand);
    // Each sort id is mapped alone, because a range from 32872 to 32878 would also claim 32874 to
    // 32876.
    for (const UINT id : {kSortTextUp, kSortTextDown, kSortNumberUp, kSortNumberDown}) {
        MapCommandRange(id, id, &CZarnView::OnSortRows);
        MapUpdateUIRange(id, id, &CZarnView::OnUpdateSizeCommand);
    }
}

// Sorting is offered outside a design item's form, on forms whose sorting
// is not protected and whose selection is a block of whole rows.
bool CZarnView::CanSortCurrentForm()
{
    // The null test must come first, since the update handler asks this before it has checked for
    // a form itself.
    CTableForm* form = GetCurrentForm();
    return form && !ShowsDesignItem() && !form->IsSortProtected() && form->CanSortSelection(nullptr, nullptr);
}

void CZarnView::OnUpdateSizeCommand(CCmdUI* pCmdUI)
{
    CTableForm* form = GetCurrentForm();
    const UINT id = pCmdUI->m_nID;
    // Sort ids are settled here so that they never reach the default branch below, which would
    // judge them by size rules.
    if (IsSortCommand(id)) {
        pCmdUI->Enable(CanSortCurrentForm());
        return;
    }
    if (!form) {
        pCmdUI->Enable(FALSE);
        return;
    }
    const bool rows = id == kRowHeights || id == kEqualRows;
    switch (id) {
    case kRowHeights:
        pCmdUI->Enable(!form->IsLinesProtected() && (form->CanSetRowHeights() || HasOneRowHeight(*form)));
        break;
    case kColumnWidths:
        pCmdUI->Enable(!form->IsLinesProtected() && form->CanSetColumnWidths());
        break;
    default:
        // This is reached by the two equal-size commands. A grid form needs at least two selected
        // units, as one has nothing to be levelled with; other forms answer by whether the rows or
        // columns can be set at all.
        pCmdUI->Enable(IsGridForm(*form) ? form->GetSelectedNodes().size() > 1
                                         : (rows ? form->CanSetRowHeights() : form->CanSetColumnWidths()));
        break;
    }
}

// 表行高度 and 表列宽度: the selection's sizes edited in the dialog.
void CZarnView::OnBlockSizes(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    // The combined form is caught before the general test because its row heights belong to the
    // active inner form. Its column widths go on through the code below.
    if (form && nID == kRowHeights && form->GetKind() == kCombinedKind) {
        if (!form->IsLinesProtected())
            SetInnerRowHeightsByDialog(*form);
        return;
    }
    if (!form || form->IsLinesProtected() || !(IsGridForm(*form) || form->IsRecordBoundForm()))
        return;
    const bool rows = nID == kRowHeights;
    // One height serves all record rows here, so a dialog with a list of sizes would not fit.
    if (rows && HasOneRowHeight(*form)) {
        SetRecordRowHeightByDialog(static_cast<CRegularForm&>(*form));
        return;
    }
    CUIntArray sizes;
    {
        // The inner block limits the device context to the measuring, so it is gone before the
        // modal dialog opens.
        FormDC dc(this);
        if (!(rows ? form->GetSelectedRowHeights(&sizes) : form->GetSelectedColumnWidths(&sizes)))
            return;
    }
    // The dialog works on a pointer to sizes, and the same array is applied after OK, so it must
    // outlive the dialog.
    CDlgRowColInSel dlg(&sizes, nullptr, rows ? 1 : 0, this);
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    int refused = 0;
    // The count of refusals leaves the lambda by reference, and the message waits until the run on
    // the form is over.
    RunOnCurrentForm([&](CTableForm& f) {
        refused = rows ? f.SetSelectedRowHeightsInBlock(sizes) : f.SetSelectedColumnWidthsInBlock(sizes);
        return 1;
    });
    if (refused)
        AfxMessageBox(rows ? kStrCannotShrinkRows : kStrCannotShrinkColumns, MB_OK);
}

// 平均行高 and 平均列宽: every row (column) takes the mean size; where that
// cannot be, a table form spaces the block's lines evenly instead.
void CZarnView::OnEqualSizes(UINT nID)
{
    CTableForm* form = GetCurrentForm();
    if (!form)
        return;
    const bool rows = nID == kEqualRows;
    // Only equal rows on a combined form look for an inner form. With none active, the command
    // continues on the outer form.
    CTableForm* inner = rows && form->GetKind() == kCombinedKind ? form->GetActiveInnerForm() : nullptr;
    if (inner) {
        CUIntArray sizes;
        // Measuring comes first because MakeEqual overwrites the array it is given. A failed
        // measurement or a single row leaves the form untouched.
        if (InnerRowHeights(*inner, &sizes) && MakeEqual(&sizes))
            RunOnCurrentForm([&sizes](CTableForm& f) { return f.SetInnerRowHeights(sizes); });
        return;
    }
    // Even spacing is the fallback for a table form with selected units only; it is decided before
    // the run and used at two points inside it.
    const bool spacing = form->GetKind() == FORM_KIND_TABLE && form->HasUnitSelection();
    CWaitCursor wait;
    RunOnCurrentForm([rows, spacing](CTableForm& f) {
        CUIntArray sizes;
        const int whole = rows ? f.GetSelectedRowHeights(&sizes) : f.GetSelectedColumnWidths(&sizes);
        // Zero means no sizes were obtained for the selection, so there is no mean to take: a
        // table form spaces its lines evenly and other forms do nothing.
        if (!whole)
            return spacing ? (rows ? f.EqualizeRowHeights() : f.EqualizeColumnWidths()) : 0;
        if (!MakeEqual(&sizes))
            return 0;
        const int refused = rows ? f.SetSelectedRowHeightsInBlock(sizes) : f.SetSelectedColumnWidthsInBlock(sizes);
        // The mean can also be refused when it is applied, and a table form then falls back to
        // even spacing.
        if (refused && spacing)
            return rows ? f.EqualizeRowHeights() : f.EqualizeColumnWidths();
        return 1;
    });
}

bool CZarnView::InnerRowHeights(CTableForm& inner, CUIntArray* heights)
{
    FormDC dc(this);
    // The inner form is given the context for the measuring only, and it is taken back before dc
    // goes out of scope; otherwise the inner form would keep a dead context.
    inner.SetDC(dc);
    const int whole = inner.GetSelectedRowHeights(heights);
    inner.SetDC(nullptr);
    return whole != 0;
}

// 表行高度 on a record form: the one record row height, 5 to 100 pixels.
void CZarnView::SetRecordRowHeightByDialog(CRegularForm& form)
{
    CDlgRegRowHeight dlg(UINT(form.GetRecordRowHeight()), this);
    if (dlg.DoModal() != IDOK)
        return;
    const int height = int(dlg.m_nHeight);
    CWaitCursor wait;
    RunOnCurrentForm([height](CTableForm& f) {
        // The cast relies on OnBlockSizes coming here only for kinds 32 to 47.
        static_cast<CRegularForm&>(f).SetRecordRowHeight(height);
        return 1;
    });
}

// 表行高度 on a combined form: the sub-rows of its active inner form.
void CZarnView::SetInnerRowHeightsByDialog(CTableForm& form)
{
    CTableForm* inner = form.GetActiveInnerForm();
    if (!inner)
        return;
    CUIntArray sizes;
    // Without measured heights the dialog would have nothing to edit, so the command ends
    // silently.
    if (!InnerRowHeights(*inner, &sizes))
        return;
    CDlgRowColInSel dlg(&sizes, nullptr, 1, this);
    if (dlg.DoModal() != IDOK)
        return;
    CWaitCursor wait;
    RunOnCurrentForm([&sizes](CTableForm& f) { return f.SetInnerRowHeights(sizes); });
}

void CZarnView::OnSortRows(UINT nID)
{
    // The state is tested again, so a command that arrives while its menu entry is disabled does
    // nothing.
    if (!IsSortCommand(nID) || !CanSortCurrentForm())
        return;
    // The id is split into two flags: kSortTextDown gives ascending 0 and byText 1, kSortNumberUp
    // gives 1 and 0.
    const int ascending = nID == kSortTextUp || nID == kSortNumberUp;
    const int byText = nID == kSortTextUp || nID == kSortTextDown;
    RunOnCurrentForm([ascending, byText](CTableForm& f) { return f.SortSelectionRows(ascending, byText, -1, -1, -1); });
}
