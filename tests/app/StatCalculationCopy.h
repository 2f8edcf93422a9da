// The example's classified statistics stored again with a calculated cell,
// as the designer stores one whose free cell was given a calculation.
#pragma once

#include "calc/CellCalc.h"
#include "grid/TableForm.h"
#include "tests/app/DesignItemCopy.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <memory>

namespace DesignItems {

// 分类销量 stored as `name` with a calculation in the first free cell of its
// part `part` (0 the header, 1 the comprehensive rows): the sum of the cells
// showing `first` and `second`. The calculated cell's unit number; 0 when
// the design has no such cells.
inline int AddTotalCalculation(CZarnDoc& doc, int part, const char* first, const char* second, const char* name)
{
    std::unique_ptr<CFormList> design = LoadCopy(doc, doc.m_statistics, CString::FromUtf8("分类销量"));
    if (!design || design->GetCount() != 3)
        return 0;
    CTableForm* form = design->GetFormAt(part);
    int one = -1, other = -1, free = -1, numbers = 0;
    form->ForEachNode([&](int i, CGridNode& node) {
        if (!node.holdsUnit || !node.unit)
            return;
        const CUnitField* binding = node.unit->GetBinding();
        const CString content = binding && binding->IsDefinition() ? binding->Definition().textA : CString();
        numbers = std::max(numbers, binding ? binding->GetNumber() : 0);
        if (content == CString::FromUtf8(first))
            one = i;
        else if (content == CString::FromUtf8(second))
            other = i;
        else if (!binding && free < 0)
            free = i;
    });
    if (one < 0 || other < 0 || free < 0)
        return 0;
    constexpr DWORD kClassified = 0x2300;
    CUnitField* target = NewFieldDefinition(numbers + 1, 0);
    target->Definition().sourceKind = 2;
    target->Definition().columnContentKind = 0x3000;
    target->Definition().fieldKind = 5;
    target->Definition().fieldNumber = numbers + 1;
    target->Definition().statisticsVariant = int(kClassified);
    form->GetGridNodes()[size_t(free)].unit->SetBinding(target);
    auto entry = std::make_unique<CCellCalc::Entry>();
    entry->form = form;
    entry->numbers.Add(UINT(one));
    entry->numbers.Add(UINT(other));
    CCellCalc::EntryList entries;
    entries.push_back(std::move(entry));
    CCellCalc::Target to;
    to.form = form;
    to.cell = free;
    auto calc = std::make_unique<CCellCalc>();
    if (!calc->SetMultiSources(std::move(entries), CALC_SUM, to))
        return 0;
    calc.release(); // the target form holds it
    if (!AddItem(doc, doc.m_statistics, CString::FromUtf8(name), *design, kClassified, int(kClassified)))
        return 0;
    return numbers + 1;
}

} // namespace DesignItems
