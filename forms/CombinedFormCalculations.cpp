// The calculations of the template's forms, made again over the combined
// form's record block when the columns are built. The template keeps its
// own; the combined form's copies live as long as the layout.
#include "forms/CombinedForm.h"
#include "forms/RegularFormPrivate.h"

#include "calc/CellCalc.h"
#include "calc/CellTextAsNumber.h"
#include "grid/FormList.h"
#include "grid/TableFormPrivate.h"
#include "platform/core/Archive.h"
#include "platform/core/ObArray.h"
#include "units/ContentBlock.h"
#include "units/Unit.h"
#include "units/UnitArray.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A source of the list: a column, then -1 and three unused words for the
// cell's own text, or the rectangle {column, row, column, row} of its rows.
constexpr size_t kRectListWords = 5;
constexpr int kOwnText = -1;

} // namespace

void CCombinedForm::ExportTemplateCalculations()
{
    const int count = m_pTemplate ? m_pTemplate->GetCount() : 0;
    const int before = d->m_pCalculations ? d->m_pCalculations->GetSize() : 0;
    // formBase plus a form's stored place is its place among the columns' forms.
    const int formBase = GetCalcRowShift() - m_nBandsBefore;
    for (int i = 0; i < count; ++i)
        m_pTemplate->GetFormAt(i)->ExportCalculationsToCombinedForm(this, i + m_nBandsBefore, &m_aFormColumnCounts,
                                                                    formBase);
    for (int i = before; d->m_pCalculations && i < d->m_pCalculations->GetSize(); ++i)
        m_exportedCalcs.push_back(static_cast<CCellCalc*>(d->m_pCalculations->GetAt(i)));
}

void CCombinedForm::DeleteExportedCalculations()
{
    // Each takes itself out of the calculation list as it goes.
    while (!m_exportedCalcs.empty()) {
        CCellCalc* calc = m_exportedCalcs.back();
        m_exportedCalcs.pop_back();
        delete calc;
    }
}

void CCombinedForm::RemoveCalculation(CCellCalc* calc, int flag)
{
    if (flag == 0)
        m_exportedCalcs.erase(std::remove(m_exportedCalcs.begin(), m_exportedCalcs.end(), calc), m_exportedCalcs.end());
    CRegularForm::RemoveCalculation(calc, flag);
}

void CCombinedForm::SerializeCalculations(CArchive& ar, ICalcFormList* forms)
{
    if (!ar.IsStoring() || m_exportedCalcs.empty() || !d->m_pCalculations) {
        CRegularForm::SerializeCalculations(ar, forms);
        return;
    }
    CObArray own;
    for (int i = 0; i < d->m_pCalculations->GetSize(); ++i) {
        auto* calc = static_cast<CCellCalc*>(d->m_pCalculations->GetAt(i));
        if (std::find(m_exportedCalcs.begin(), m_exportedCalcs.end(), calc) == m_exportedCalcs.end())
            own.Add(calc);
    }
    CObArray* all = d->m_pCalculations;
    d->m_pCalculations = &own;
    try {
        CRegularForm::SerializeCalculations(ar, forms);
    } catch (...) {
        d->m_pCalculations = all;
        throw;
    }
    d->m_pCalculations = all;
}

void CCombinedForm::GetVariableValue(int variable, int row, COleVariant* value)
{
    for (int column = 0; column < GetColumnCount(); ++column) {
        const CUnit* unit = GetColumnUnit(column);
        const CUnitField* binding = unit ? unit->GetBinding() : nullptr;
        if (!binding || binding->GetNumber() != variable)
            continue;
        const CString text = GetRowCellText(row, column, value);
        // Without a field value the cell's text counts, as a cell's does.
        if (value->vt == VT_EMPTY && !text.IsEmpty())
            *value = CellTextAsNumber(text);
        return;
    }
}

double CCombinedForm::AggregateRectList(int kind, int row, const std::vector<UINT>& records, int* allEmpty,
                                        int* cells)
{
    CAggregateFold fold(kind, allEmpty, 1); // an empty factor makes the product 0
    *cells = 0;
    for (size_t i = 0; i + kRectListWords <= records.size(); i += kRectListWords) {
        const int column = int(records[i]);
        if (int(records[i + 1]) == kOwnText) {
            ++*cells; // an empty cell of the row counts as 0
            if (!fold.TakeText(GetRowCellText(row, column, nullptr)))
                break;
            continue;
        }
        // Row -1 is the record being recalculated outside the rows (printing).
        const CUnitArray* block = row < 0 && rd->m_pCalcBlock ? rd->m_pCalcBlock : LocateRow(row < 0 ? rd->m_rows.Cur().row : row);
        const CContentBlock* cell = block ? block->GetCell(column) : nullptr;
        const int rect[4] = {int(records[i + 1]), int(records[i + 2]), int(records[i + 3]), int(records[i + 4])};
        int empty = 1;
        const double value = cell ? cell->AggregateCells(kind, rect, &empty) : 0.0;
        if (empty)
            continue;
        fold.TakePart(value);
        // The rectangle's rows are as many as the inner form holds: its
        // empty cells are no values to average.
        *cells += int(cell->AggregateCells(CALC_COUNT, rect, &empty));
    }
    return fold.Result();
}
