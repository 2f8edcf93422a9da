// Aggregate calculations set from the selection: every form of the document
// offers its selected units as one source entry, the focused form's active
// unit becomes the target. A setting that would feed a target back into
// itself, or write into a protected unit or read an OLE unit, is refused
// before anything changes.
#include "grid/TableForm_p.h"

#include "calc/AggregateKinds.h"
#include "grid/DocumentForms.h"
#include "grid/FormHostView.h"
#include "grid/FormList.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ObArray.h"
#include "platform/core/UIntArray.h"
#include "units/Unit.h"

#include <iterator>
#include <new>
#include <set>

namespace {

// Turns a selection into aggregate calculations and removes or shows them again.
// SetAggregateCommand handles the prompts and hands over to SetAggregateCalculation, which
// collects one entry per form, runs the refusing checks, registers the new calculation, records
// the undo step and only then deletes the old one. SetLineCalculations builds the entries itself,
// one set for each row or column, and passes them to the same function. Lookups by target cell go
// through the list of the form that holds the target.
constexpr UINT kIdsUpdateOld = 127;
constexpr UINT kIdsRemoveSetting = 130;
constexpr UINT kIdsOleUnit = 131;
constexpr UINT kIdsConflict = 132;
constexpr UINT kIdsOutOfMemory = 235;
constexpr UINT kIdsTargetProtected = 275;
constexpr int kUndoAggregateSet = 0x12F2;
constexpr int kUndoAggregateRemoved = 0x1302;
constexpr int kUndoCalculationGroup = 0x1322;
constexpr int kUndoGroupEnd = 0x1230;
constexpr int kCombinedFormKind = 48;


// Looks only at the upper half of the low byte, so 0x10 to 0x1F pass, while kCombinedFormKind, 48
// or 0x30, does not.
bool IsTableFormKind(int kind) { return (kind & 0xF0) == 0x10; }

// The cells a calculation reads in one form, entry by entry; a one-form
// calculation as one entry.
template <class F> void ForEachSourceEntry(const CCellCalc* calc, F&& f)
{
    if (calc->GetSourceEntries().empty()) {
        if (const CUIntArray* cells = calc->GetSourceCells(nullptr))
            f(calc->GetForm(), *cells);
        return;
    }
    // Entries with a block are passed over, so callers see only cells given by node number.
    for (const auto& e : calc->GetSourceEntries())
        if (!e->block)
            f(e->form, e->numbers);
}

// Walks depth first from the given cells through the calculations that fill them. If the target is
// cell 5 and source cell 8 is calculated from 5 and 6, the 5 in that list closes the loop. The
// cells passed in at the start are not compared with the target themselves; AppendSelectionSource
// leaves out the focused form's active cell, and SetLineCalculations splits its target off
// beforehand.
bool CycleThrough(const CTableForm* targetForm, int targetCell, ICalcForm* form, const CUIntArray& cells,
                  std::set<const CCellCalc*>& seen)
{
    auto* table = dynamic_cast<CTableForm*>(form);
    if (!table || !IsTableFormKind(table->GetKind()))
        return false;
    for (int i = 0; i < cells.GetSize(); ++i) {
        CUnit* unit = table->GetCellUnit(int(cells[i]));
        if (!unit || !unit->IsCalculated())
            continue;
        CCellCalc* calc = unit->GetCalcRef();
        if (!calc) {
            // The test can therefore change a unit: a mark without a calculation behind it is
            // taken off on the way.
            unit->SetCalculation(0, 0); // a stale mark
            continue;
        }
        // A chain already walked leads nowhere new (stored chains may loop).
        if (!seen.insert(calc).second)
            continue;
        bool cycle = false;
        ForEachSourceEntry(calc, [&](ICalcForm* f, const CUIntArray& list) {
            // The visitor cannot stop the iteration, so once a loop is found the remaining entries
            // fall through here.
            if (cycle)
                return;
            if (f == targetForm)
                for (int k = 0; k < list.GetSize() && !cycle; ++k)
                    cycle = int(list[k]) == targetCell;
            if (!cycle)
                cycle = CycleThrough(targetForm, targetCell, f, list, seen);
        });
        if (cycle)
            return true;
    }
    return false;
}

} // namespace

CFormList* CTableForm::GetFormList() const { return d->m_pView ? d->m_pView->GetDocumentFormList() : nullptr; }

// The result holds at least the form itself, even without a view or form list, so callers can loop
// over it without a special case. The pointers are not owned.
std::vector<CTableForm*> DocumentFormsOf(const CTableForm* form)
{
    std::vector<CTableForm*> forms;
    if (CFormList* list = form->GetFormList())
        for (POSITION p = list->GetHeadPosition(); p;)
            forms.push_back(list->GetNext(p));
    if (forms.empty())
        forms.push_back(const_cast<CTableForm*>(form));
    return forms;
}

int CTableForm::GetFormIndex() const
{
    const CFormList* list = GetFormList();
    return list ? list->GetFormIndex(this) : -1;
}

// Searches only this form's own list, since a calculation belongs to the form of its target. While
// one calculation replaces another both are registered for the same cell and the first match wins,
// so the old one has to be looked up before the new one is made.
CCellCalc* CTableFormCalcs::FindCalculationOfCell(const CTableForm& form, int node)
{
    if (!form.d->m_pCalculations)
        return nullptr;
    for (int i = 0; i < form.d->m_pCalculations->GetSize(); ++i) {
        auto* calc = static_cast<CCellCalc*>(form.d->m_pCalculations->GetAt(i));
        if (calc->GetTargetCell() == node && calc->GetTargetForm() == &form)
            return calc;
    }
    return nullptr;
}

int CTableFormCalcs::HasSelectionBesidesActive(const CTableForm& form)
{
    for (int node : form.d->m_selectedNodes)
        if (node != form.d->m_nActiveNode)
            return 1;
    return 0;
}

int CTableFormCalcs::AnyFormHasSelection(const CTableForm& form)
{
    // The range expression still sees the parameter; the loop variable of the same name hides it
    // only in the body.
    for (CTableForm* form : DocumentFormsOf(&form))
        if (form->HasUnitSelection())
            return 1;
    return 0;
}

int CTableFormCalcs::SelectionHasOleUnit(const CTableForm& form)
{
    for (int node : form.d->m_selectedNodes)
        if (const CUnit* unit = form.GetCellUnit(node); unit && unit->HasOleItem())
            return 1;
    return 0;
}

void CTableFormCalcs::JoinWrappedLinesOfSelection(CTableForm& form, CDC* dc)
{
    for (int node : form.d->m_selectedNodes)
        if (CUnit* unit = form.GetCellUnit(node))
            unit->JoinWrappedLines(dc, 1);
}

void CTableFormCalcs::SetSelectionWordWrap(CTableForm& form, int wrap)
{
    for (int node : form.d->m_selectedNodes)
        if (CUnit* unit = form.GetCellUnit(node))
            unit->SetWordWrap(wrap);
}

int CTableForm::HasAnyCalculation() const
{
    return (d->m_pCalculations && d->m_pCalculations->GetSize() > 0) || d->m_foreignCalculations.GetSize() > 0;
}

int CTableForm::GetCalculationCount() const { return d->m_pCalculations ? d->m_pCalculations->GetSize() : 0; }

int CTableForm::GetActiveAggregateKind() const { return d->m_pActiveUnit ? d->m_pActiveUnit->GetAggregateType() : 0; }

// Gives 0 for none, 1 for some and 2 for all selected cells calculated: of three cells, one
// calculated gives 1, three give 2. Without a selection the active unit decides, and the result is
// then at most 1.
int CTableForm::GetCalculatedState() const
{
    if (d->m_selectedNodes.empty())
        return d->m_pActiveUnit && d->m_pActiveUnit->IsCalculated() ? 1 : 0;
    int calculated = 0;
    for (int node : d->m_selectedNodes)
        if (const CUnit* unit = GetCellUnit(node); unit && unit->IsCalculated())
            ++calculated;
    return calculated == 0 ? 0 : calculated == int(d->m_selectedNodes.size()) ? 2 : 1;
}

// An empty selection adds no entry and still counts as success; 0 means that memory ran out, and
// the user has been told. The focused form's active cell is left out because it is the target.
int CTableForm::AppendSelectionSource(CCellCalc::EntryList* entries)
{
    if (d->m_selectedNodes.empty())
        return 1;
    try {
        auto entry = std::make_unique<CCellCalc::Entry>();
        entry->form = GetCalcForm();
        for (int node : d->m_selectedNodes)
            if (!(d->m_bFocused && node == d->m_nActiveNode))
                entry->numbers.Add(UINT(node));
        entries->push_back(std::move(entry));
        return 1;
    } catch (const std::bad_alloc&) {
        MessageBoxAndRepaint(kIdsOutOfMemory, MB_OK);
        return 0;
    }
}

// One combined form with selected units but no calculation selection refuses the whole setting,
// whatever the other forms offer. In the focused form the active cell alone is not enough, as it
// would be a target without sources.
int CTableForm::CanSetAggregate()
{
    int usable = 0;
    for (CTableForm* form : DocumentFormsOf(this)) {
        if (form->GetKind() == kCombinedFormKind && form->HasUnitSelection() && !form->HasCalculationSelection())
            return 0;
        if (form == this ? (d->m_bFocused ? CTableFormCalcs::HasSelectionBesidesActive(*this) : HasCalculationSelection())
                         : form->HasCalculationSelection())
            usable = 1;
    }
    return usable;
}

int CTableFormCalcs::FindCalculationCycle(CTableForm* targetForm, int targetCell, const CCellCalc::EntryList& entries,
                                          int showMessage)
{
    // Shared by all entries, so a calculation reached from several sources is walked once.
    std::set<const CCellCalc*> seen;
    for (const auto& e : entries) {
        if (e->block)
            continue;
        if (CycleThrough(targetForm, targetCell, e->form, e->numbers, seen)) {
            if (showMessage)
                targetForm->MessageBoxAndRepaint(kIdsConflict, MB_OK);
            return 1;
        }
    }
    return 0;
}

// Without given entries the sources come from the selections and the target is the active cell.
// Given entries are moved from, so the caller must not use them again. A refusal returns 0 and
// leaves an existing calculation in place.
int CTableFormCalcs::SetAggregateCalculation(CTableForm& form, int kind, CCellCalc::EntryList* given,
                                             const CCellCalc::Target* givenTarget)
{
    const int targetCell = given && givenTarget ? givenTarget->cell : form.d->m_nActiveNode;
    CCellCalc::EntryList collected;
    CCellCalc::EntryList& entries = given ? *given : collected;
    const std::vector<CTableForm*> forms = DocumentFormsOf(&form);
    if (!given) {
        if (!AnyFormHasSelection(form))
            return 0;
        for (CTableForm* each : forms)
            if (!each->AppendSelectionSource(&entries))
                return 0;
        if (FindCalculationCycle(&form, targetCell, entries, 1) || !form.CanSetAggregate())
            return 0;
    } else if (FindCalculationCycle(&form, targetCell, entries, 1)) {
        return 0;
    }
    // Looks at the whole selection of every ready form, even when the entries were given by the
    // caller.
    for (CTableForm* each : forms)
        if (each->IsLatticeReady() && SelectionHasOleUnit(*each)) {
            form.MessageBoxAndRepaint(kIdsOleUnit, MB_OK);
            return 0;
        }
    CUnit* target = form.GetCellUnit(targetCell);
    if (!target)
        return 0;
    if (target->IsContentProtected()) {
        form.MessageBoxAndRepaint(kIdsTargetProtected, MB_OK);
        return 0;
    }
    for (CTableForm* each : forms)
        JoinWrappedLinesOfSelection(*each, each->GetDC() ? each->GetDC() : form.d->m_pDC);
    CCellCalc* old = target->IsCalculated() ? FindCalculationOfCell(form, targetCell) : nullptr;

    CCellCalc::Target where;
    where.form = form.GetCalcForm();
    where.cell = targetCell;
    auto calc = std::make_unique<CCellCalc>();
    // The old calculation's mark goes when it is deleted below; until then
    // it stays registered beside the new one.
    calc->SetMultiSources(std::move(entries), kind, where);
    // A calculation that did not become active is freed here, before any undo record; the old one
    // stays, and the result is still 1.
    if (!calc->IsActive())
        return 1;
    CCellCalc* made = calc.release();
    // Recorded while the old calculation still exists, because the record is made from its
    // pointer.
    form.RecordUndo(kUndoAggregateSet, made, old);
    for (CTableForm* each : forms)
        SetSelectionWordWrap(*each, 1);
    // Comes after the loop because the target may be among the selected units, which have just
    // been set to wrap.
    target->SetWordWrap(0);
    if (old) {
        CTableFormUndoReplay::DeleteOwnCalculation(form, old);
        // Deleting the old calculation clears the mark on the target, which the new one shares, so
        // mark and reference are set again. Without this the target would no longer count as
        // calculated.
        target->SetCalculation(1, kind);
        target->SetCalcRef(made, made);
    }
    form.PlaceActiveCaret();
    made->Recalc(form.d->m_pDC, -1, nullptr);
    return 1;
}

// Returns 0 only for a protected form or a cancelled prompt. Otherwise it returns 1, even when
// there was nothing to remove or SetAggregateCalculation refused.
int CTableForm::SetAggregateCommand(int kind, int set)
{
    if (d->m_bCalculationProtected)
        return 0;
    if (!set) {
        if (MessageBoxAndRepaint(kIdsRemoveSetting, MB_OKCANCEL) != IDOK)
            return 0;
        RemoveActiveCalculation();
        return 1;
    }
    if (CanSetAggregate()) {
        if (d->m_pActiveUnit && d->m_pActiveUnit->IsCalculated()
            && MessageBoxAndRepaint(kIdsUpdateOld, MB_OKCANCEL) != IDOK)
            return 0;
        CTableFormCalcs::SetAggregateCalculation(*this, kind);
    }
    return 1;
}

int CTableForm::RemoveActiveCalculation()
{
    CCellCalc* calc = d->m_nActiveNode >= 0 ? CTableFormCalcs::FindCalculationOfCell(*this, d->m_nActiveNode) : nullptr;
    if (calc) {
        // The undo record needs the calculation alive, so it comes before the deletion.
        RecordUndo(kUndoAggregateRemoved, calc);
        CTableFormUndoReplay::DeleteOwnCalculation(*this, calc);
        if (d->m_pActiveUnit && d->m_pDC)
            d->m_pActiveUnit->Refresh(d->m_pDC, nullptr);
    }
    // An emptied list is given up as well; AddCalculation creates a new one when it is needed.
    if (d->m_pCalculations && d->m_pCalculations->GetSize() == 0) {
        delete d->m_pCalculations;
        d->m_pCalculations = nullptr;
    }
    return calc ? 1 : 0;
}

// Outputs 0 and 2 work along rows, 1 and 3 along columns; 0 and 1 put the result in the last cell
// of each line, 2 and 3 in the first.
int CTableForm::SetLineCalculations(int typeIndex, int output)
{
    if (d->m_bCalculationProtected || typeIndex < 0 || typeIndex >= int(std::size(kAggregateCommandKinds)) || output < 0
        || output > 3 || !HasUnitSelection() || !IsSelectionRectangular() || !MergeSelectionTopEdges()
        || !MergeSelectionLeftEdges())
        return 0;
    if (CTableFormCalcs::SelectionHasOleUnit(*this)) {
        MessageBoxAndRepaint(kIdsOleUnit, MB_OK);
        return 0;
    }
    const bool rows = output == 0 || output == 2;
    const std::vector<int>& edges = rows ? d->m_mergedHorizontalEdges : d->m_mergedVerticalEdges;
    // The edges are stored as pairs of start and end node, and a block has one edge more than it
    // has lines: three rows give four edges, 8 numbers, and (8 - 2) / 2 = 3. The closing edge
    // starts no line.
    const int lines = (int(edges.size()) - 2) / 2;
    // The cells of each line from its first, by right (rows) or down links.
    std::vector<std::vector<int>> cells(size_t(std::max(lines, 0)));
    for (int i = 0; i < lines; ++i) {
        const int end = edges[size_t(2 * i + 1)];
        // Follows the line's leading edge up to its end node, which is left out. Nodes without a
        // selected unit are stepped over, so the cells come out in order from left to right or top
        // to bottom.
        for (int n = edges[size_t(2 * i)]; n >= 0; n = rows ? Node(n).right : Node(n).down) {
            if (n == end)
                break;
            if (Node(n).holdsUnit && Node(n).unit && IsUnitSelected(n))
                cells[size_t(i)].push_back(n);
        }
    }
    auto split = [&](const std::vector<int>& line, int* target) {
        auto entry = std::make_unique<CCellCalc::Entry>();
        entry->form = GetCalcForm();
        const bool last = output == 0 || output == 1;
        *target = last ? line.back() : line.front();
        for (size_t k = 0; k + 1 < line.size(); ++k)
            entry->numbers.Add(UINT(line[last ? k : k + 1]));
        CCellCalc::EntryList list;
        list.push_back(std::move(entry));
        return list;
    };
    // First pass: every line is tested before the undo group is opened, so a refusal here leaves
    // no line set and no group begun.
    for (const std::vector<int>& line : cells) {
        if (line.empty())
            return 0;
        int target = -1;
        const CCellCalc::EntryList entries = split(line, &target);
        if (CTableFormCalcs::FindCalculationCycle(this, target, entries, 1))
            return 0;
        if (GetCellUnit(target)->IsContentProtected()) {
            MessageBoxAndRepaint(kIdsTargetProtected, MB_OK);
            return 0;
        }
    }
    int count = lines;
    RecordUndo(kUndoCalculationGroup, &count);
    std::vector<POINT> targets;
    // The entries are built a second time because SetAggregateCalculation moves them away. Its
    // undo records fall between the opening record and the closing one.
    for (const std::vector<int>& line : cells) {
        int target = -1;
        CCellCalc::EntryList entries = split(line, &target);
        CCellCalc::Target where;
        where.form = GetCalcForm();
        where.cell = target;
        CTableFormCalcs::SetAggregateCalculation(*this, kAggregateCommandKinds[typeIndex], &entries, &where);
        targets.push_back(POINT{Node(target).x, Node(target).y});
    }
    RecordUndo(kUndoGroupEnd, &targets);
    return 1;
}

void CTableFormCalcs::SelectCells(CTableForm& form, const CUIntArray* nodes, int)
{
    for (int i = 0; nodes && i < nodes->GetSize(); ++i)
        form.SelectUnit(int(nodes->GetAt(i)));
}

// Clears the selections of all forms in the list first, since the sources may lie in several
// forms. Each source form gets this form's DC before its cells are selected.
void CTableForm::SelectCalculationSources()
{
    if (!d->m_pActiveUnit || !d->m_pActiveUnit->IsCalculated())
        return;
    if (CFormList* list = GetFormList())
        list->ClearAllSelections(d->m_pDC);
    else
        ClearUnitSelection(1);
    const CCellCalc* calc = CTableFormCalcs::FindCalculationOfCell(*this, d->m_nActiveNode);
    if (!calc)
        return;
    ForEachSourceEntry(calc, [&](ICalcForm* form, const CUIntArray& list) {
        if (auto* table = dynamic_cast<CTableForm*>(form)) {
            table->SetDC(d->m_pDC);
            CTableFormCalcs::SelectCells(*table, &list, 0);
        }
    });
}

// Only this form's selection is replaced, because its own list holds the calculations that write
// into it.
void CTableForm::SelectCalculationTargets()
{
    if (!d->m_pCalculations || d->m_pCalculations->GetSize() == 0)
        return;
    ClearUnitSelection(1);
    for (int i = 0; i < d->m_pCalculations->GetSize(); ++i) {
        const auto* calc = static_cast<const CCellCalc*>(d->m_pCalculations->GetAt(i));
        if (calc->GetTargetForm() == this)
            SelectUnit(calc->GetTargetCell());
    }
}
