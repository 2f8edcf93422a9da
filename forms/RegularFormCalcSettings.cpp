// Column calculations set from a selection of one row: the current column
// becomes the aggregate of the other selected columns in every row. A
// setting whose target feeds one of its own sources is refused before
// anything changes; every change leaves its undo record.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/CellCalc.h"
#include "forms/UpdateGuard.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ObArray.h"

#include <algorithm>
#include <memory>
#include <new>
#include <set>

namespace {

// Decides whether a column may be computed from others, builds the calculation object for it, and
// replaces or deletes such objects. A command enters through SetAggregateCommand, the selection
// becomes a list of source columns, and SetCalcSetting makes the change. The form's list of
// calculations is the shared state: a new object is held there and drops out when it is deleted.
// Undo records are written from the live objects, so a record has to be taken before the object it
// describes is deleted.
constexpr UINT kIdsRemoveSetting = 130;
constexpr UINT kIdsConflict = 132;
constexpr UINT kIdsOutOfMemory = 235;
constexpr int kUndoCalcSet = 0x18C0;
constexpr int kUndoCalcRemoved = 0x18D0;
constexpr int kUndoCalcsDeleted = 0x18E0;
constexpr int kUndoCalcDecimals = 0x1940;

} // namespace

// Some source column, through the column calculations behind it, reads the target.
static bool FeedsTargetColumn(const CRegularForm& form, int target, const CUIntArray& sources,
                              std::set<const CCellCalc*>& seen)
{
    for (int i = 0; i < sources.GetSize(); ++i) {
        if (int(sources[i]) == target)
            return true;
        const CCellCalc* calc = form.FindCalcSetting(int(sources[i]));
        // Each calculation is followed once, so stored calculations that already form a loop
        // cannot recurse for ever. For target 1 and source 3, where column 3 is computed from 1
        // and 2, the walk goes from 3 to its sources and finds 1.
        if (!calc || !seen.insert(calc).second)
            continue;
        if (const CUIntArray* further = form.ColumnSourcesOf(calc);
            further && FeedsTargetColumn(form, target, *further, seen))
            return true;
    }
    return false;
}

int CRegularForm::CalcFeedsColumn(int target, const CUIntArray& sources) const
{
    std::set<const CCellCalc*> seen;
    return FeedsTargetColumn(*this, target, sources, seen);
}

// Returns 1 for a selection one row high and at least two columns wide. The end column is handed
// out whenever there is a selection, even if the answer is 0.
int CRegularForm::CanApplyColumnAggregate(int* lastColumn) const
{
    if (!rd->m_bSelection)
        return 0;
    int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    GetSelectedRowRange(&r1, &r2);
    GetSelectedColumnRange(&c1, &c2);
    if (lastColumn)
        *lastColumn = rd->m_nSelEndCol;
    return r1 == r2 && c1 != c2;
}

int CRegularForm::ApplyAggregateToSelection(int kind)
{
    int c1 = 0, c2 = 0;
    GetSelectedColumnRange(&c1, &c2);
    CUIntArray sources;
    // The current column is left out of its own sources: columns 2 to 5 with 5 current give 2, 3
    // and 4. If nothing is left, the result is 0 and no setting is tried.
    for (int c = c1; c <= c2; ++c)
        if (c != rd->m_nCurCol)
            sources.Add(UINT(c));
    return sources.GetSize() > 0 && SetCalcSetting(rd->m_nCurCol, sources, kind);
}

BOOL CRegularForm::SetCalcSetting(int target, const CUIntArray& sources, int kind)
{
    if (target < 0 || target >= GetColumnCount() || sources.GetSize() == 0)
        return FALSE;
    if (CalcFeedsColumn(target, sources)) {
        MessageBoxAndRepaint(kIdsConflict, MB_OK);
        return FALSE;
    }
    CUpdateGuard guard(this);
    // Looked up before the new calculation is made, since afterwards two of them share the target.
    CCellCalc* old = FindCalcSetting(target);
    CCellCalc* calc = MakeColumnCalc(target, sources, kind, nullptr);
    if (!calc)
        return FALSE;
    // Must come before the delete and the recalculation: the record reads kind and sources from
    // both objects, and the target cells as they stand before new results are written.
    RecordUndo(kUndoCalcSet, calc, old);
    delete old;
    if (d->m_pActiveUnit)
        SetUnitStateForCell(d->m_pActiveUnit, rd->m_rows.Cur().row, rd->m_nCurCol);
    RecalcForCalc(calc);
    return TRUE;
}

// Builds a single entry whose numbers are column indexes, and a target whose cell is the column.
// If the sources are not accepted, the object is freed here and null comes back, so SetCalcSetting
// still has the old calculation.
CCellCalc* CRegularForm::MakeColumnCalc(int target, const CUIntArray& sources, int kind,
                                        std::unique_ptr<CCaseFormula> formula)
{
    CCellCalc::EntryList entries;
    auto entry = std::make_unique<CCellCalc::Entry>();
    entry->form = this;
    entry->block = 1;
    entry->list = 1;
    entry->numbers.Copy(sources);
    entries.push_back(std::move(entry));
    CCellCalc::Target where;
    where.form = this;
    where.inBlock = 1;
    where.cell = target;
    auto made = std::make_unique<CCellCalc>();
    if (!made->SetMultiSources(std::move(entries), kind, where, std::move(formula)))
        return nullptr;
    return made.release(); // the form's list holds it now
}

int CRegularForm::RemoveCalcSetting(int target)
{
    CCellCalc* calc = FindCalcSetting(target);
    if (!calc)
        return 1;
    // Recalculation and record both take the calculation itself, so they run before the delete.
    RecalcForCalc(calc);
    RecordUndo(kUndoCalcRemoved, calc);
    delete calc;
    if (d->m_pActiveUnit)
        SetUnitStateForCell(d->m_pActiveUnit, rd->m_rows.Cur().row, rd->m_nCurCol);
    return 1;
}

// Writes no undo record, which lets replay use it too; a caller that wants one must record first,
// as DeleteAllCalcsWithUndo does.
int CRegularForm::DeleteColumnCalcs()
{
    for (int c = 0; c < GetColumnCount(); ++c)
        while (CCellCalc* calc = FindCalcSetting(c)) // a stored file may hold several
            delete calc; // it leaves the form's list as it goes
    if (d->m_pActiveUnit)
        SetUnitStateForCell(d->m_pActiveUnit, rd->m_rows.Cur().row, rd->m_nCurCol);
    return 1;
}

int CRegularForm::DeleteAllCalcs()
{
    DeleteColumnCalcs();
    // An outside calculation leaves this list when it goes.
    while (GetForeignCalculations().GetSize() > 0)
        delete static_cast<CCellCalc*>(GetForeignCalculations()[0]);
    return 1;
}

int CRegularForm::DeleteAllCalcsWithUndo(int record)
{
    if (IsCalculationProtected())
        return 0;
    if (record && HasColumnCalcs())
        RecordUndo(kUndoCalcsDeleted);
    return DeleteColumnCalcs();
}

// Returns the former decimals, or 0 if the current column has no calculation. An unchanged value
// ends early, without a record or a recalculation.
int CRegularForm::SetCalcDecimals(int decimals)
{
    CCellCalc* calc = GetCalcOfCurrentColumn();
    if (!calc)
        return 0;
    const int old = calc->GetDecimals();
    if (old == decimals)
        return old;
    CUpdateGuard guard(this);
    calc->SetDecimals(decimals);
    if (RecordUndo(kUndoCalcDecimals, &decimals, &old))
        RecalcForCalc(calc);
    return old;
}

int CRegularForm::GetCalculatedState() const
{
    return GetCalcOfCurrentColumn() ? 1 : CTableForm::GetCalculatedState();
}

void CRegularForm::SetCalculatedDecimals(int mode, int decimals)
{
    if (GetCalcOfCurrentColumn())
        SetCalcDecimals(decimals);
    else
        CTableForm::SetCalculatedDecimals(mode, decimals);
}

// A nonzero set applies the aggregate to the selection; zero asks the user and then deletes the
// current column's calculation. Protection is tested here because SetCalcSetting does not test it.
int CRegularForm::SetAggregateCommand(int kind, int set)
{
    if (IsCalculationProtected())
        return 0;
    if (set)
        return CanApplyColumnAggregate() ? ApplyAggregateToSelection(kind) : 0;
    if (MessageBoxAndRepaint(kIdsRemoveSetting, MB_OKCANCEL) != IDOK)
        return 0;
    return DeleteCalcOfCurrentColumn();
}

// Having no selection counts as success and adds nothing; 0 means that memory ran out.
int CRegularForm::AppendSelectionSource(CCellCalc::EntryList* entries)
{
    if (!rd->m_bSelection)
        return 1;
    try {
        int r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        GetSelectedRowRange(&r1, &r2);
        GetSelectedColumnRange(&c1, &c2);
        auto entry = std::make_unique<CCellCalc::Entry>();
        entry->form = this;
        entry->block = 1;
        // Columns 1 to 3 of rows 5 to 6 are stored as 1, 5, 3, 6.
        for (int v : {c1, r1, c2, r2}) // the calculations' order: column, row, column, row
            entry->numbers.Add(UINT(v));
        entries->push_back(std::move(entry));
        return 1;
    } catch (const std::bad_alloc&) {
        MessageBoxAndRepaint(kIdsOutOfMemory, MB_OK);
        return 0;
    }
}

void CRegularForm::SelectCalcSources(const CUIntArray& cells, int sameRow)
{
    if (cells.IsEmpty())
        return;
    if (sameRow) {
        // The columns need not be sorted or adjacent: 5, 2 and 3 select the whole span 2 to 5,
        // including 4, which is not a source.
        UINT first = cells[0], last = cells[0];
        for (int i = 1; i < cells.GetSize(); ++i) {
            first = std::min(first, cells[i]);
            last = std::max(last, cells[i]);
        }
        SetSelectionRect(rd->m_rows.Cur().row, rd->m_rows.Cur().row, int(last), int(first), 0);
    } else if (cells.GetSize() >= 4) {
        SetSelectionRect(int(cells[2]), int(cells[0]), int(cells[3]), int(cells[1]), 0);
    }
}

void CRegularForm::SelectCalculationSources()
{
    // Old selections go first, so a column without a calculation ends with nothing selected.
    if (CFormList* list = GetFormList())
        list->ClearAllSelections(d->m_pDC);
    else
        ClearCellSelection(1);
    const CCellCalc* calc = GetCalcOfCurrentColumn();
    if (!calc || calc->GetSourceEntries().empty())
        return;
    // Only the first entry is shown. Its form may be another one than this, so the selection is
    // set on that form.
    const auto& entry = calc->GetSourceEntries().front();
    if (auto* form = dynamic_cast<CRegularForm*>(entry->form))
        form->SelectCalcSources(entry->numbers, 1);
}
