// The calculations of a template form made again over the record block of
// the combined form that shows it: every cell becomes the column it fills in
// the combined form's records.
#include "grid/TableForm_p.h"

#include "calc/CaseFormula.h"
#include "calc/CellCalc.h"
#include "platform/core/ObArray.h"
#include "platform/core/UIntArray.h"

#include <memory>

namespace {

constexpr int kRecordBoundKindFirst = 32;
constexpr int kRecordBoundKindLast = 47;
// A source of a combined form's record block: a column and four unused words.
constexpr int kUnusedRectWords = 4;

bool IsRecordBoundKind(int kind)
{
    return kind >= kRecordBoundKindFirst && kind <= kRecordBoundKindLast;
}

// The first column of the template form at index (the columns of the forms
// before it); -1 for an index the combined form has no form for.
int CombinedColumnOffset(const CUIntArray* columnCounts, int index)
{
    if (!columnCounts || index < 0 || index >= columnCounts->GetSize())
        return -1;
    int offset = 0;
    for (int i = 0; i < index; ++i)
        offset += int((*columnCounts)[i]);
    return offset;
}

// A formula of its own for the combined form: the inner form keeps its
// calculation, formula included.
std::unique_ptr<CCaseFormula> CopyCaseFormulaFor(const CCaseFormula* formula, ICalcForm* owner)
{
    if (!formula)
        return nullptr;
    auto copy = std::make_unique<CCaseFormula>(0);
    copy->SetFormula(formula->GetFormula());
    CUIntArray refs;
    formula->AppendCellRefs(refs);
    copy->AssignCellRefs(refs);
    copy->SetOwner(owner);
    return copy;
}

} // namespace

bool CTableFormInner::AppendCombinedSources(const CCellCalc& calc, const CUIntArray* columnCounts, int formBase,
                                            CUIntArray& records)
{
    for (const auto& e : calc.GetSourceEntries()) {
        const int offset = CombinedColumnOffset(columnCounts, formBase + e->formIndex);
        if (offset < 0 || !e->form)
            return false;
        if (IsRecordBoundKind(e->form->GetKind())) {
            records.Add(UINT(offset));
            records.Append(e->numbers);
            continue;
        }
        auto* form = dynamic_cast<CTableForm*>(e->form);
        if (!form)
            return false;
        CUIntArray columns;
        int pairs = 0;
        std::unique_ptr<int[]> numbered(form->MapCellsToColumns(&e->numbers, offset, &columns, &pairs));
        if (!numbered || columns.GetSize() < e->numbers.GetSize())
            return false;
        for (int k = 0; k < columns.GetSize(); ++k) {
            records.Add(columns[k]);
            for (int w = 0; w < kUnusedRectWords; ++w)
                records.Add(UINT(-1));
        }
    }
    return true;
}

int CTableFormInner::CombinedTargetColumn(CTableForm& form, const CCellCalc& calc, const CUIntArray* columnCounts,
                                          int formBase, int formIndex)
{
    // A calculation of this form alone names no form: its target is here.
    const bool multi = !calc.GetSourceEntries().empty();
    const int offset = CombinedColumnOffset(columnCounts, formBase + (multi ? calc.GetTarget().formIndex : formIndex));
    if (offset < 0)
        return -1;
    int count = 0;
    std::unique_ptr<int[]> numbered(form.GetNumberedUnits(&count));
    for (int k = 0; numbered && k < count / 2; ++k)
        if (numbered[2 * k + 1] == calc.GetTargetCell())
            return offset + k;
    return -1;
}

void CTableForm::ExportCalculationsToCombinedForm(ICalcForm* combined, int formIndex, const CUIntArray* columnCounts,
                                                  int formBase)
{
    if (!d->m_pCalculations || !combined)
        return;
    for (int i = 0; i < d->m_pCalculations->GetSize(); ++i) {
        const auto* calc = static_cast<const CCellCalc*>(d->m_pCalculations->GetAt(i));
        auto entry = std::make_unique<CCellCalc::Entry>();
        entry->form = combined;
        entry->list = 1;
        entry->rectList = 1;
        if (!CTableFormInner::AppendCombinedSources(*calc, columnCounts, formBase, entry->numbers))
            continue;
        const int target = CTableFormInner::CombinedTargetColumn(*this, *calc, columnCounts, formBase, formIndex);
        if (target < 0)
            continue;
        CCellCalc::Target to;
        to.form = combined;
        to.inBlock = 1;
        to.cell = target;
        CCellCalc::EntryList entries;
        entries.push_back(std::move(entry));
        auto made = std::make_unique<CCellCalc>();
        // Registered, the calculation belongs to the combined form's list.
        if (made->SetMultiSources(std::move(entries), calc->GetKind(), to,
                                  CopyCaseFormulaFor(calc->GetCaseFormula(), combined)))
            made.release();
    }
}
