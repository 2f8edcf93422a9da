// Formula calculations: a bound unit's formula names other units by their
// numbers ([n]); the forms turn each formula into a calculation whose
// sources are the units so numbered in every form of the document. Every
// problem becomes a detail line of the message batch, and a formula that
// fails leaves its unit as it was.
#include "grid/TableForm_p.h"

#include "calc/FormulaValue.h"
#include "calc/MsgBatch.h"
#include "grid/DefinitionEdit.h"
#include "grid/DocumentForms.h"
#include "platform/core/ObArray.h"
#include "platform/core/StringTable.h"
#include "platform/core/UIntArray.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>

namespace {

constexpr UINT kIdsFormulaError = 512;
constexpr UINT kIdsConflict = 132;
constexpr int kUndoBindingEdit = 0x19B0;

CString Gbk(const char* utf8) { return CString::FromUtf8(utf8); }

// The two pieces carry the quotation marks, so the formula is passed bare.
void AddFormulaDetail(const char* before, const CString& formula, const char* after)
{
    CMsgBatch::AddDetail(Gbk(before) + formula + Gbk(after));
}

// The number a unit answers to in formulas: a binding that takes input by
// its field number, an empty unbound unit by its node. FALSE for others.
bool FormulaNumber(int node, const CUnit& unit, UINT* number)
{
    // A unit with such a mark has no number, bound or not.
    if (unit.GetSubStructMark(nullptr))
        return false;
    if (const CUnitField* binding = unit.GetBinding()) {
        *number = UINT(binding->GetNumber());
        // The number is already set when this returns false, so callers must go by the result.
        return binding->IsEditable() != 0;
    }
    *number = UINT(node);
    return unit.IsEmpty() != 0;
}

} // namespace

// Matches the units of one form against the references still open and removes those it finds.
// Called form after form with the same list, it leaves in the end the numbers that no unit answers
// to. It also collects every number in the form and appends the smallest and largest to `ranges`.
int CTableFormCalcs::CollectFormulaSources(CTableForm& form, CCellCalc::Entry* entry, CUIntArray* references,
                                           CUIntArray* numbers, CUIntArray* ranges)
{
    UINT smallest = 0, largest = 0;
    bool any = false;
    form.ForEachNode([&](int index, CGridNode& n) {
        UINT k = 0;
        if (!n.holdsUnit || !n.unit || !FormulaNumber(index, *n.unit, &k))
            return;
        for (int i = 0; i < references->GetSize(); ++i)
            if (references->GetAt(i) == k) {
                // The entry takes the node index, not the formula number. With references 3 and 5,
                // a unit at node 12 numbered 5 adds 12 and leaves 3 open.
                entry->numbers.Add(UINT(index));
                references->RemoveAt(i);
                // RemoveAt shifts the rest of the array, so the loop must not go on with this
                // index.
                break;
            }
        numbers->Add(k);
        smallest = any ? std::min(smallest, k) : k;
        largest = any ? std::max(largest, k) : k;
        any = true;
    });
    // A form without numbers still adds a pair, both -1, so that `ranges` keeps two values per
    // form.
    ranges->Add(any ? smallest : UINT(-1));
    ranges->Add(any ? largest : UINT(-1));
    return 1;
}

// Checks come first and the calculation is made last, so each failure returns 0 before anything is
// replaced. `number` is what formulas call the target unit, `node` is its place in the form.
int CTableFormCalcs::SetFormulaCalculation(CTableForm& form, int number, int node, const CString& formula,
                                           int checkNumbers)
{
    auto caseFormula = std::make_unique<CCaseFormula>(0);
    if (!caseFormula->SetFormula(formula))
        return 0;
    CUIntArray references;
    caseFormula->CollectCellRefs(references);
    if (references.GetSize() == 0) {
        AddFormulaDetail("计算公式“", formula, "”计算公式中必须包含表格单元。");
        return 0;
    }
    // Only a direct reference to itself is caught here; longer loops are left to the cycle test
    // below.
    for (int i = 0; i < references.GetSize(); ++i)
        if (references[i] == UINT(number)) {
            AddFormulaDetail("计算公式“", formula, "”中的计算输出单元又为计算单元。");
            return 0;
        }

    const std::vector<CTableForm*> forms = DocumentFormsOf(&form);
    CCellCalc::EntryList entries;
    CUIntArray numbers, ranges;
    // The loop variable hides the parameter of the same name; after the loop `form` is the
    // target's form again. Headers and footers supply no sources and take no part in the number
    // order.
    for (CTableForm* form : forms) {
        if (form->IsPageHeader() || form->IsPageFooter())
            continue;
        auto entry = std::make_unique<CCellCalc::Entry>();
        entry->form = form->GetCalcForm();
        CollectFormulaSources(*form, entry.get(), &references, &numbers, &ranges);
        // A form without a referenced unit gives no entry, yet its number range still counts in
        // the order check.
        if (entry->numbers.GetSize() > 0)
            entries.push_back(std::move(entry));
    }
    // Numbers run on from form to form: a form's smallest may not lie below
    // the largest of the form before it. A form that numbers nothing (a form
    // of labels) is no bound for the next one.
    bool misordered = false;
    UINT previousLargest = 0;
    for (int i = 0; i + 1 < ranges.GetSize(); i += 2) {
        // Skipped without touching previousLargest: after 1 to 10 and a form of labels, a form
        // from 8 to 12 is still compared with 10 and fails. Starting at 10 would pass, as equal is
        // allowed.
        if (ranges[i] == UINT(-1) && ranges[i + 1] == UINT(-1))
            continue;
        if (i > 0 && ranges[i] < previousLargest)
            misordered = true;
        previousLargest = ranges[i + 1];
    }
    // Reported before the missing references are checked, so that both problems show up in one go.
    if (misordered)
        CMsgBatch::AddDetail(Gbk("后续表单中的序号小于其前续表单中的序号。"));
    if (references.GetSize() > 0) {
        AddFormulaDetail("表单中不含有计算公式“", formula, "”引用的某些单元序号。");
        return 0;
    }
    if (misordered)
        return 0;
    if (checkNumbers) {
        // Sorting brings equal numbers together, which adjacent_find needs, and RemapCellRefs gets
        // the same sorted list. The list has entries here, since all references were found.
        std::vector<UINT> sorted(numbers.GetData(), numbers.GetData() + numbers.GetSize());
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
            CMsgBatch::AddDetail(Gbk("表格中有相同序号，公式设置失败。"));
            return 0;
        }
        if (!caseFormula->RemapCellRefs(sorted.data(), int(sorted.size()), 0))
            return 0;
    }
    // Needs the entries intact, so it must run before they are moved into the calculation.
    if (FindCalculationCycle(&form, node, entries, 0)) {
        CMsgBatch::AddDetail(CString("    ") + LoadStringById(kIdsConflict));
        return 0;
    }
    CUnit* target = form.GetCellUnit(node);
    // Looked up before the new calculation is set up, so `old` can only be the earlier one.
    CCellCalc* old = target && target->IsCalculated() ? FindCalculationOfCell(form, node) : nullptr;
    CCellCalc::Target where;
    where.form = form.GetCalcForm();
    where.cell = node;
    auto calc = std::make_unique<CCellCalc>();
    calc->SetMultiSources(std::move(entries), 0, where, std::move(caseFormula));
    // An inactive calculation is freed on return, and the old one stays in force.
    if (!calc->IsActive())
        return 0;
    // Ownership ends here; nothing in this method deletes the calculation afterwards.
    CCellCalc* made = calc.release();
    if (old) {
        // The old calculation goes only once its successor exists. The unit's mark and reference
        // are set after the delete, so that they name the new one.
        CTableFormUndoReplay::DeleteOwnCalculation(form, old);
        if (target) {
            target->SetCalculation(1, 0);
            target->SetCalcRef(made, made);
        }
    }
    return 1;
}

// Returns 0 only when a bound unit has a source kind outside the four accepted. A formula that
// fails does not change the result; it shows in the message batch and in *errorShown.
int CTableForm::SetFormulaCalculations(int* errorShown, int checkNumbers)
{
    int result = 1;
    bool stopped = false;
    ForEachNode([&](int index, CGridNode& n) {
        if (stopped || !n.holdsUnit || !n.unit || !n.unit->GetBinding())
            return;
        const CUnitField* binding = n.unit->GetBinding();
        const int source = binding->Definition().sourceKind;
        if (source != 1 && source != 2 && source != 3 && source != 5) {
            // ForEachNode has no way to break off, so the flag makes the remaining nodes pass
            // unhandled. Calculations set for earlier nodes stay.
            stopped = true;
            result = 0;
            return;
        }
        const CString formula = binding->GetFormulaText();
        if (formula.IsEmpty() || binding->IsUnionMember() || n.unit->GetSubStructMark(nullptr))
            return;
        // A page sum is worked out by the page printing.
        if (IsSumInPageFormula(formula))
            return;
        // The formula is set whatever errorShown holds, as that call comes first in the condition.
        // The flag lets the general error text appear once, also across several calls that share
        // it; with a null pointer it is left out.
        if (!CTableFormCalcs::SetFormulaCalculation(*this, binding->GetNumber(), index, formula, checkNumbers)
            && errorShown && !*errorShown) {
            CMsgBatch::AddText(LoadStringById(kIdsFormulaError), 0);
            *errorShown = 1;
        }
    });
    return result;
}

// Holds when the active unit is bound to a definition, some form of the document has a selection,
// and the definition has one of two pairs of source and content kind.
int CTableForm::IsFormulaAggregateTarget()
{
    const CUnitField* binding = d->m_pActiveUnit ? d->m_pActiveUnit->GetBinding() : nullptr;
    if (!binding || !binding->IsDefinition() || !CTableFormCalcs::AnyFormHasSelection(*this))
        return 0;
    // This local hides the member `d` for the rest of the method.
    const FieldDefinition& d = binding->Definition();
    return (d.sourceKind == 1 && d.columnContentKind == 1) || (d.sourceKind == 2 && d.columnContentKind == 0x3000);
}

// Builds a formula from the selected units of all forms and stores it in the active unit's
// definition. For units numbered 3 and 7 and an unbound one at node 12, a sum gives [3]+[7]+[12].
// Other kinds, or nothing selected besides the active unit, return 0 and change nothing.
int CTableForm::WriteAggregateFormula(int kind)
{
    CUnitField* binding = d->m_pActiveUnit ? d->m_pActiveUnit->GetBinding() : nullptr;
    if (!binding || !binding->IsDefinition())
        return 0;
    CString joined;
    int count = 0;
    const char* op = kind == CALC_PRODUCT ? "*" : "+";
    if (kind != CALC_SUM && kind != CALC_AVERAGE && kind != CALC_PRODUCT)
        return 0;
    for (CTableForm* form : DocumentFormsOf(this))
        for (int node : form->GetSelectedNodes()) {
            // The active unit receives the formula and must not refer to itself.
            if (form == this && node == d->m_nActiveNode)
                continue;
            const CUnit* unit = form->GetCellUnit(node);
            const CUnitField* b = unit ? unit->GetBinding() : nullptr;
            CString ref;
            ref.Format("[%d]", b ? b->GetNumber() : node);
            // The count is still 0 for the first unit, so no operator precedes it.
            if (count++)
                joined += op;
            joined += ref;
        }
    if (count == 0)
        return 0;
    // Brackets are needed because division binds tighter than the sum: ([3]+[7])/2. A single unit
    // needs no division and stays a bare reference.
    if (kind == CALC_AVERAGE && count >= 2) {
        CString average;
        average.Format(")/%d", count);
        joined = CString("(") + joined + average;
    }
    // The formula goes into the binding as the property grid would put it.
    DefinitionEdit edit;
    // The definition is saved on both sides of the assignment, so the undo record holds the old
    // and the new state; moving either save would make them equal.
    edit.before = binding->SaveDefinitionToBuffer(&edit.beforeLength);
    binding->Definition().formula = joined;
    edit.after = binding->SaveDefinitionToBuffer(&edit.afterLength);
    RecordUndo(kUndoBindingEdit, &edit);
    ShowActiveUnitProperties(1);
    return 1;
}
