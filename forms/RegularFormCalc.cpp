// The record area as calculations see it: a cell is a column, the current
// row's cell unless a row is named; only the first row of a block has text.
// Column calculations are evaluated row by row; a row's cascade runs until
// no target changes, so chains of calculated columns follow an edit.
#include "forms/RegularForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/CellCalc.h"
#include "calc/FormulaValue.h"
#include "forms/UpdateGuard.h"
#include "platform/core/ObArray.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Connects column calculations with the rows of the record area: it reads cell texts and
// aggregates for them, writes their results back and decides which of them run after a change.
// RecalcDependentCells is the core; it runs a row's calculations in passes and collects the
// changed targets in m_aCalcCells. The entry points for an edit empty that list, recalculate the
// row and only then run the outside calculations that read a changed cell. While m_pCalcBlock is
// set, a negative row means that block instead of the current row.
bool CalcListHas(const CUIntArray& list, int value)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (int(list[i]) == value)
            return true;
    return false;
}

// A combined form's calculations made from its template's list their
// columns among rectangles; the calculation itself tells those apart.
bool CalcReadsAnyColumn(CRegularForm& form, CCellCalc* calc, const CUIntArray& columns)
{
    const CUIntArray* sources = form.ColumnSourcesOf(calc);
    // Without a plain column list for this form, the calculation is asked about each column
    // itself.
    for (int i = 0; i < columns.GetSize(); ++i)
        if (sources ? CalcListHas(*sources, int(columns[i])) : calc->IsSourceCell(&form, int(columns[i]), CUIntArray()))
            return true;
    return false;
}

// The deepest cascade a row can need: one pass per calculation. A stored
// loop of calculations stops there instead of running for ever.
int CalcCascadeLimit(const CObArray* calcs) { return (calcs ? calcs->GetSize() : 0) + 1; }

// A record of a combined form's rectangle list: a column, then four words
// that are all unused when the record names the column alone.
constexpr size_t kRectRecordWords = 5;
constexpr UINT kUnusedRectWord = UINT(-1);

// A copy of a list of calculations: a calculation that writes may change the list.
template <class List> std::vector<CCellCalc*> CopyCalcList(const List* list)
{
    std::vector<CCellCalc*> out;
    // A null list gives an empty copy, so the result of GetOutsideCalcs can be passed in directly.
    for (int i = 0; list && i < list->GetSize(); ++i)
        out.push_back(static_cast<CCellCalc*>(list->GetAt(i)));
    return out;
}

void RecalcEachCalc(const std::vector<CCellCalc*>& calcs, CDC* dc)
{
    for (CCellCalc* calc : calcs)
        calc->Recalc(dc, -1, nullptr);
}

} // namespace

// Returns 0 with an empty text when the row is not loaded or has no such cell, so a caller can
// tell a missing cell from an empty one.
int CRegularForm::GetCellTextAtRow(int row, int column, CString* text) const
{
    const CUnitArray* block = LocateRow(row);
    const CContentBlock* cell = block ? block->GetCell(column) : nullptr;
    *text = cell ? cell->GetFirstParagraph() : CString();
    return cell != nullptr;
}

// While a separate block is being calculated, the text comes from it and value is not filled.
CString CRegularForm::GetCellText(int cell, COleVariant* value)
{
    if (rd->m_pCalcBlock) { // a recalculation of a block outside the rows (printing)
        CString text;
        GetRowCellText(text, rd->m_pCalcBlock, cell, nullptr, nullptr);
        return text;
    }
    // The current row must not be negative here, because GetRowCellText sends a negative row back
    // to this method.
    return GetRowCellText(rd->m_rows.Cur().row, cell, value);
}

CString CRegularForm::GetRowCellText(int row, int cell, COleVariant* value)
{
    CString text;
    if (row < 0)
        return GetCellText(cell, value);
    // A field value needs a record set. Without one only the text is returned and value stays as
    // the caller set it.
    if (value && rd->m_pRecordset) { // a value of the cell's field
        GetCellTextAtRow(text, row, cell, value, nullptr);
        return text;
    }
    GetCellTextAtRow(row, cell, &text);
    return text;
}

// Without rows the result is the neutral value of the kind: 1 for a product, 0 otherwise.
double CRegularForm::AggregateBlockRect(int kind, const int rect[4], int* allEmpty)
{
    // The calculations keep a rectangle as {column, row, column, row}.
    return rd->m_rows.List() ? AggregateRowBlocks(*rd->m_rows.List(), kind, rect, allEmpty, 1)
                         : (kind == CALC_PRODUCT ? 1.0 : 0.0);
}

double CRegularForm::AggregateRectList(int kind, int row, const std::vector<UINT>& records, int* allEmpty,
                                       int* cells)
{
    const CUnitArray* block = row < 0 && rd->m_pCalcBlock ? rd->m_pCalcBlock : LocateRow(row < 0 ? rd->m_rows.Cur().row : row);
    std::vector<int> columns;
    // Steps through whole records of five words and keeps those whose last four are all unused.
    // The list {3, -1, -1, -1, -1, 5, 0, 0, 0, 2} yields column 3 alone and sets cells to 1. An
    // incomplete record at the end is skipped.
    for (size_t i = 0; i + kRectRecordWords <= records.size(); i += kRectRecordWords)
        if (std::all_of(records.begin() + std::ptrdiff_t(i) + 1, records.begin() + std::ptrdiff_t(i + kRectRecordWords),
                        [](UINT word) { return word == kUnusedRectWord; }))
            columns.push_back(int(records[i]));
    *cells = int(columns.size()); // an empty cell counts as 0
    if (!block)
        return 0.0;
    return AggregateBlockCells(*block, kind, columns, allEmpty, 1);
}

double CRegularForm::AggregateColumn(int kind, int column, int* allEmpty) const
{
    // The open end INT_MAX takes in every row, however many are loaded.
    const int rect[4] = {column, 0, column, INT_MAX};
    return rd->m_rows.List() ? AggregateRowBlocks(*rd->m_rows.List(), kind, rect, allEmpty)
                         : (kind == CALC_PRODUCT ? 1.0 : 0.0);
}

// A single number names a whole column. Any other size below four describes no rectangle and gives
// the neutral value.
double CRegularForm::AggregateRect(int kind, const CUIntArray& bounds, int* allEmpty) const
{
    if (bounds.GetSize() == 1)
        return AggregateColumn(kind, int(bounds[0]), allEmpty);
    if (bounds.GetSize() < 4 || !rd->m_rows.List())
        return kind == CALC_PRODUCT ? 1.0 : 0.0;
    // The bounds come as row, column, row, column and are swapped into the order the aggregation
    // expects. Bounds {2, 1, 5, 3} become {1, 2, 3, 5}: columns 1 to 3, rows 2 to 5.
    const int rect[4] = {int(bounds[1]), int(bounds[0]), int(bounds[3]), int(bounds[2])};
    return AggregateRowBlocks(*rd->m_rows.List(), kind, rect, allEmpty, 1);
}

// A negative row goes to the block under calculation if there is one, and otherwise to the current
// row.
int CRegularForm::WriteBlockCellText(CDC* dc, int row, int cell, const CString& text)
{
    if (row < 0) {
        if (rd->m_pCalcBlock)
            return SetBlockCellText(rd->m_pCalcBlock, cell, text);
        row = rd->m_rows.Cur().row;
    }
    // An empty result in a row without cells of its own changes nothing.
    if (text.IsEmpty() && !LocateRow(row))
        return 0;
    return SetCellTextAt(dc, row, cell, text);
}

int CRegularForm::WriteBlockCellValue(CDC* dc, int row, int cell, const CFormulaValue& value, CContentBlock*)
{
    // The block is passed on for a negative row only; a named row is written among the loaded rows
    // even while m_pCalcBlock is set.
    return WriteComputedValue(dc, row, cell, value, row < 0 ? rd->m_pCalcBlock : nullptr);
}

// Returns the numbers of the first entry that lists plain columns of this form's block, or null if
// there is none. The list belongs to the calculation's entry, so the pointer must not outlive it.
const CUIntArray* CRegularForm::ColumnSourcesOf(const CCellCalc* calc) const
{
    for (const auto& e : calc->GetSourceEntries())
        if (e->form == this && e->block && e->list && !e->rectList)
            return &e->numbers;
    return nullptr;
}

// If several calculations write to the column, the first in the list is returned. A target of this
// form outside the block does not count.
CCellCalc* CRegularForm::FindCalcSetting(int column) const
{
    const CObArray* calcs = GetCalculations();
    for (int i = 0; calcs && i < calcs->GetSize(); ++i) {
        auto* calc = static_cast<CCellCalc*>(calcs->GetAt(i));
        if (calc->GetTargetForm() == this && calc->GetTarget().inBlock && calc->GetTargetCell() == column)
            return calc;
    }
    return nullptr;
}

int CRegularForm::IsColumnCalcTarget(int column) const { return FindCalcSetting(column) != nullptr; }

int CRegularForm::GetColumnCalcCount() const
{
    const CObArray* calcs = GetCalculations();
    int count = 0;
    for (int i = 0; calcs && i < calcs->GetSize(); ++i) {
        const auto* calc = static_cast<const CCellCalc*>(calcs->GetAt(i));
        count += calc->GetTargetForm() == this && calc->GetTarget().inBlock;
    }
    return count;
}

const CPtrArray* CRegularForm::GetOutsideCalcs() const
{
    // Null stands for an empty list.
    return GetForeignCalculations().GetSize() > 0 ? &GetForeignCalculations() : nullptr;
}

// The form's own calculations are matched by column alone, since they apply to every row. Outside
// calculations may read just some rows, so they are asked with the row as well.
int CRegularForm::IsCalcSourceCell(int row, int column) const
{
    const CObArray* calcs = GetCalculations();
    for (int i = 0; calcs && i < calcs->GetSize(); ++i) {
        const auto* calc = static_cast<const CCellCalc*>(calcs->GetAt(i));
        const CUIntArray* sources = ColumnSourcesOf(calc);
        if (sources && CalcListHas(*sources, column))
            return 1;
    }
    const CPtrArray& outside = GetForeignCalculations();
    for (int i = 0; i < outside.GetSize(); ++i)
        if (static_cast<const CCellCalc*>(outside[i])->IsCellInSourceRect(const_cast<CRegularForm*>(this), column,
                                                                         row, CUIntArray()))
            return 1;
    return 0;
}

int CRegularForm::GetCurrentColumnCalcKind() const
{
    const CCellCalc* calc = GetCalcOfCurrentColumn();
    return calc ? calc->GetKind() : 0;
}

// A null changed list runs every calculation in the first pass; otherwise only those reading a
// listed column run. Returns how many target changes were recorded over all passes. The targets
// are added to m_aCalcCells without emptying it, so a caller who needs this row's targets alone
// must clear it first.
int CRegularForm::RecalcDependentCells(int row, const CUIntArray* changed, int draw, CUnitArray* block)
{
    const CObArray* calcs = GetCalculations();
    if (!calcs || calcs->GetSize() == 0)
        return 0;
    // Kept and put back at the end, so a call made during another block's calculation does not
    // lose that block.
    CUnitArray* const blockBefore = rd->m_pCalcBlock;
    if (row < 0)
        rd->m_pCalcBlock = block;
    CDC* dc = draw ? GetDC() : nullptr;
    CUIntArray pass;
    if (changed)
        pass.Copy(*changed);
    bool everyCalc = changed == nullptr;
    int changes = 0;
    // If column 2 reads column 1 and column 3 reads column 2, an edit of column 1 gives the passes
    // {1}, {2} and {3}. The third finds no reader and leaves the list empty, which ends the loop
    // within the limit of 2 + 1 passes.
    for (int depth = CalcCascadeLimit(calcs); depth > 0 && (everyCalc || pass.GetSize() > 0); --depth) {
        CUIntArray next;
        for (CCellCalc* calc : CopyCalcList(calcs)) {
            if (calc->GetTargetForm() != this || !calc->GetTarget().inBlock)
                continue;
            if (!everyCalc && !CalcReadsAnyColumn(*this, calc, pass))
                continue;
            // Only a target whose Recalc reports a change feeds the next pass, and two
            // calculations with the same target enter it once. Without the first condition a
            // settled row would keep running up to the limit.
            if (calc->Recalc(dc, row, nullptr) && !CalcListHas(next, calc->GetTargetCell())) {
                next.Add(UINT(calc->GetTargetCell()));
                rd->m_aCalcCells.Add(UINT(calc->GetTargetCell()));
                ++changes;
            }
        }
        everyCalc = false;
        pass.Copy(next);
    }
    rd->m_pCalcBlock = blockBefore;
    return changes;
}

// A given list of changed columns takes precedence over column; a negative column means the
// current one.
void CRegularForm::RecalcRowCells(int row, int column, const CUIntArray* changed)
{
    if (!HasColumnCalcs() || !LocateRow(row))
        return;
    CUIntArray start;
    if (changed)
        start.Copy(*changed);
    else
        start.Add(UINT(column < 0 ? rd->m_nCurCol : column));
    RecalcDependentCells(row, &start, 1, nullptr);
}

void CRegularForm::RecalcCurrentRow(const CUIntArray* changed)
{
    // Only the first row of a block carries the cells, so a position further down starts no
    // calculation.
    if (rd->m_rows.Cur().offset != 0)
        return;
    RecalcRowCells(rd->m_rows.Cur().row, rd->m_nCurCol, changed);
}

// The outside calculations that read the changed targets of the row, or
// without any the changed cell itself.
static void RecalcOutsideCalcs(CRegularForm& form, int row, int column)
{
    const CUIntArray& targets = form.GetChangedTargets();
    for (CCellCalc* calc : CopyCalcList(form.GetOutsideCalcs())) {
        bool reads = false;
        for (int i = 0; i < targets.GetSize() && !reads; ++i)
            reads = calc->IsCellInSourceRect(&form, int(targets[i]), row, CUIntArray());
        // Also reached when there are changed targets but the calculation reads none of them,
        // because it may still read the edited cell directly.
        if (!reads)
            reads = calc->IsCellInSourceRect(&form, column, row, CUIntArray());
        if (reads)
            calc->Recalc(form.GetDC(), -1, nullptr);
    }
}

void CRegularForm::RecalcAfterCellChange(int row, int column)
{
    if (!HasAnyCalculation() || !LocateRow(row))
        return;
    // Targets left from an earlier edit would otherwise make outside calculations run again. The
    // row comes next, since the outside ones are chosen by the targets it changes.
    rd->m_aCalcCells.RemoveAll();
    RecalcRowCells(row, column, nullptr);
    RecalcOutsideCalcs(*this, row, column);
}

void CRegularForm::RecalcAfterEdit()
{
    // Climbs through the containing forms, as each may have calculations that depend on the edit
    // inside it. A form without calculations, or positioned below the first row of its block, is
    // passed over without ending the climb.
    for (CRegularForm* form = this; form; form = form->GetContainingForm()) {
        if (form->rd->m_rows.Cur().offset != 0 || !form->HasAnyCalculation())
            continue;
        form->rd->m_aCalcCells.RemoveAll();
        form->RecalcCurrentRow(nullptr);
        RecalcOutsideCalcs(*form, form->rd->m_rows.Cur().row, form->rd->m_nCurCol);
    }
}

// Applies one calculation to every loaded row, then updates what depends on its target, then the
// outside calculations.
void CRegularForm::RecalcForCalc(CCellCalc* calc)
{
    if (!calc || !rd->m_rows.List())
        return;
    CUpdateGuard guard(this);
    int row = 0;
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;) {
        const CUnitArray* block = BlockAt(p);
        rd->m_rows.List()->GetNext(p);
        calc->Recalc(GetDC(), row, nullptr);
        // Rows are numbered by their span, so blocks spanning 2, 1 and 3 rows start at rows 0, 2
        // and 3.
        row += block->GetRowSpan();
    }
    CUIntArray target;
    target.Add(UINT(calc->GetTargetCell()));
    row = 0;
    // A second walk, because a dependent calculation may aggregate the whole column and should
    // find the new value in each row.
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;) {
        const CUnitArray* block = BlockAt(p);
        rd->m_rows.List()->GetNext(p);
        RecalcDependentCells(row, &target, 1, nullptr);
        row += block->GetRowSpan();
    }
    RecalcEachCalc(CopyCalcList(GetOutsideCalcs()), GetDC());
}

void CRegularForm::RecalcReadRow(CUnitArray* block)
{
    if (!block || !HasColumnCalcs())
        return;
    // A computed value is no edit of the record: the row stays as it was read.
    std::vector<int> marks;
    for (int c = 0; c < block->GetSize(); ++c)
        marks.push_back(block->GetCell(c) ? block->GetCell(c)->IsModified() : 0);
    const INT_PTR changedBefore = rd->m_aCalcCells.GetSize();
    // Row -1 makes the block itself the place to read and write, as it need not be among the rows
    // yet. Nothing is drawn.
    RecalcDependentCells(-1, nullptr, 0, block);
    // Cuts off the targets just added, so that reading a row does not pass for a change when
    // outside calculations are chosen.
    rd->m_aCalcCells.SetSize(changedBefore);
    for (int c = 0; c < block->GetSize() && c < int(marks.size()); ++c)
        if (CContentBlock* cell = block->GetCell(c))
            cell->SetModified(marks[size_t(c)]);
}

// Returns 0 if there are no calculations or no rows. Outside calculations are left to the caller.
int CRegularForm::RecalcAllRows(int draw)
{
    if (!GetCalculations() || GetCalculations()->GetSize() == 0 || !rd->m_rows.List() || rd->m_rows.List()->IsEmpty())
        return 0;
    int row = 0;
    for (POSITION p = rd->m_rows.List()->GetHeadPosition(); p;) {
        const CUnitArray* block = BlockAt(p);
        rd->m_rows.List()->GetNext(p);
        RecalcDependentCells(row, nullptr, draw, nullptr);
        row += block->GetRowSpan();
    }
    return 1;
}

int CRegularForm::RecalcAll()
{
    RecalcAllRows(1);
    // Runs after the rows, so that the outside calculations read finished columns, and also when
    // the form has no calculations of its own.
    RecalcEachCalc(CopyCalcList(GetOutsideCalcs()), GetDC());
    return 1;
}
