// The example's classified statistics stored again with a calculated cell,
// as the designer stores one whose free cell was given a calculation.
#pragma once

#include "calc/CellCalc.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "tests/app/DesignItemCopy.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace DesignItems {

// The cells of a part and their binding numbers, as a calculation's sources
// are picked from them.
struct PartCells {
    int free = -1;    // the first cell without a binding
    int numbers = 0;  // the highest unit number of the part
};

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

// 分类销量 stored as `name` with a calculation of `kind` in the first free
// cell of its part `part` (0 the header, 1 the comprehensive rows) over
// what `sources` picks. The calculated cell's unit number; 0 when the
// design has no such cells.
inline int AddCalculation(CZarnDoc& doc, int part, int kind, const CalcSources& sources, const char* name)
{
    std::unique_ptr<CFormList> design = LoadCopy(doc, doc.m_statistics, CString::FromUtf8("分类销量"));
    if (!design || design->GetCount() != 3)
        return 0;
    CTableForm* form = design->GetFormAt(part);
    PartCells cells;
    form->ForEachNode([&](int i, CGridNode& node) {
        if (!node.holdsUnit || !node.unit)
            return;
        const CUnitField* binding = node.unit->GetBinding();
        cells.numbers = std::max(cells.numbers, binding ? binding->GetNumber() : 0);
        if (!binding && cells.free < 0)
            cells.free = i;
    });
    CCellCalc::EntryList entries;
    if (cells.free < 0 || !sources(*design, *form, entries))
        return 0;
    constexpr DWORD kClassified = 0x2300;
    const int number = cells.numbers + 1;
    CUnitField* target = NewFieldDefinition(number, 0);
    target->Definition().sourceKind = 2;
    target->Definition().columnContentKind = 0x3000;
    target->Definition().fieldKind = 5;
    target->Definition().fieldNumber = number;
    target->Definition().statisticsVariant = int(kClassified);
    form->GetGridNodes()[size_t(cells.free)].unit->SetBinding(target);
    CCellCalc::Target to;
    to.form = form;
    to.cell = cells.free;
    auto calc = std::make_unique<CCellCalc>();
    if (!calc->SetMultiSources(std::move(entries), kind, to))
        return 0;
    calc.release(); // the target form holds it
    if (!AddItem(doc, doc.m_statistics, CString::FromUtf8(name), *design, kClassified, int(kClassified)))
        return 0;
    return number;
}

// The sum of the cells of part `part` showing `first` and `second`.
inline int AddTotalCalculation(CZarnDoc& doc, int part, const char* first, const char* second, const char* name)
{
    const auto both = [&](CFormList&, CTableForm& form, CCellCalc::EntryList& entries) {
        const int one = CellShowing(form, first), other = CellShowing(form, second);
        if (one < 0 || other < 0)
            return false;
        auto entry = std::make_unique<CCellCalc::Entry>();
        entry->form = &form;
        entry->numbers.Add(UINT(one));
        entry->numbers.Add(UINT(other));
        entries.push_back(std::move(entry));
        return true;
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

} // namespace DesignItems
