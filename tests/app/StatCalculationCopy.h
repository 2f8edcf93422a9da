// The example's statistics stored again with a calculated cell, as the
// designer stores one whose cell was given a calculation.
#pragma once

#include "calc/CellCalc.h"
#include "forms/RegularForm.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "tests/app/DesignItemCopy.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace DesignItems {

// What a calculation reads in the design `design` whose part `part` it is
// set in: false when the design lacks the cells.
using CalcSources = std::function<bool(CFormList& design, CTableForm& part, CCellCalc::EntryList& entries)>;

// The last cell of `form` whose binding shows `content`; -1 without.
inline int CellShowing(CTableForm& form, const char* content)
{
    int found = -1;
    form.ForEachNode([&](int i, CGridNode& node) {
        const CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
        if (binding && binding->IsDefinition() && binding->Definition().textA == CString::FromUtf8(content))
            found = i;
    });
    return found;
}

// The cell `cell` of `design`'s part `part` made a calculated cell of a
// statistics of kind `statKind`: the aggregate `kind` of what `sources`
// picks. Its unit number; 0 when the design lacks the cells.
inline int SetCalculation(CFormList& design, int part, int cell, int kind, const CalcSources& sources, DWORD statKind)
{
    CTableForm* form = design.GetFormAt(part);
    int numbers = 0;
    form->ForEachNode([&](int, CGridNode& node) {
        const CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
        numbers = std::max(numbers, binding ? binding->GetNumber() : 0);
    });
    CCellCalc::EntryList entries;
    if (cell < 0 || !sources(design, *form, entries))
        return 0;
    const int number = numbers + 1;
    CUnitField* target = NewFieldDefinition(number, 0);
    target->Definition().sourceKind = 2;
    target->Definition().columnContentKind = 0x3000;
    target->Definition().fieldKind = 5;
    target->Definition().fieldNumber = number;
    target->Definition().statisticsVariant = int(statKind);
    form->GetGridNodes()[size_t(cell)].unit->SetBinding(target);
    CCellCalc::Target to;
    to.form = form;
    to.cell = cell;
    auto calc = std::make_unique<CCellCalc>();
    if (!calc->SetMultiSources(std::move(entries), kind, to))
        return 0;
    calc.release(); // the target form holds it
    return number;
}

// 分类销量 stored as `name` with a calculation of `kind` in the first free
// cell of its part `part` (0 the header, 1 the comprehensive rows) over
// what `sources` picks. The calculated cell's unit number; 0 when the
// design has no such cells.
inline int AddCalculation(CZarnDoc& doc, int part, int kind, const CalcSources& sources, const char* name)
{
    std::unique_ptr<CFormList> design = LoadCopy(doc, doc.GetStatistics(), CString::FromUtf8("分类销量"));
    if (!design || design->GetCount() != 3)
        return 0;
    int free = -1;
    design->GetFormAt(part)->ForEachNode([&](int i, CGridNode& node) {
        if (node.holdsUnit && node.unit && !node.unit->GetBinding() && free < 0)
            free = i;
    });
    constexpr DWORD kClassified = 0x2300;
    const int number = SetCalculation(*design, part, free, kind, sources, kClassified);
    if (!number || !AddItem(doc, doc.GetStatistics(), CString::FromUtf8(name), *design, kClassified, int(kClassified)))
        return 0;
    return number;
}

// The sum of the cells `first` and `second` of a part.
inline CalcSources SumOfCells(int first, int second)
{
    return [first, second](CFormList&, CTableForm& form, CCellCalc::EntryList& entries) {
        if (first < 0 || second < 0)
            return false;
        auto entry = std::make_unique<CCellCalc::Entry>();
        entry->form = &form;
        entry->numbers.Add(UINT(first));
        entry->numbers.Add(UINT(second));
        entries.push_back(std::move(entry));
        return true;
    };
}

// The sum of the cells of part `part` showing `first` and `second`.
inline int AddTotalCalculation(CZarnDoc& doc, int part, const char* first, const char* second, const char* name)
{
    const auto both = [&](CFormList& design, CTableForm& form, CCellCalc::EntryList& entries) {
        return SumOfCells(CellShowing(form, first), CellShowing(form, second))(design, form, entries);
    };
    return AddCalculation(doc, part, CALC_SUM, both, name);
}

// The aggregate `kind` of the classification's lines `firstLine` to
// `lastLine` in its columns `firstColumn` to `lastColumn`, in a free cell of
// the comprehensive rows: a rectangle picked in the record area of the
// template's last form.
inline int AddLinesCalculation(CZarnDoc& doc, int kind, int firstColumn, int firstLine, int lastColumn, int lastLine,
                               const char* name)
{
    const auto rectangle = [&](CFormList& design, CTableForm&, CCellCalc::EntryList& entries) {
        auto entry = std::make_unique<CCellCalc::Entry>();
        entry->form = design.GetFormAt(2);
        entry->formIndex = 2;
        entry->block = 1;
        for (int v : {firstColumn, firstLine, lastColumn, lastLine})
            entry->numbers.Add(UINT(v));
        entries.push_back(std::move(entry));
        return true;
    };
    return AddCalculation(doc, 1, kind, rectangle, name);
}

// The column of `form` showing the cell of unit number `number`; -1 without.
inline int NumberedColumn(const CRegularForm* form, int number)
{
    for (int c = 0; form && c < form->GetColumnCount(); ++c)
        if (const CUnitField* binding = form->GetColumnBinding(c); binding && binding->GetNumber() == number)
            return c;
    return -1;
}

} // namespace DesignItems
