// The example's classified statistics stored again with independent
// statistics in its classification, as the designer stores one whose free
// classification cells were given statements of their own.
#pragma once

#include "forms/RegularForm.h"
#include "tests/app/DesignItemCopy.h"
#include "units/UnitField.h"

#include <memory>
#include <vector>

namespace DesignItems {

struct LineStatistic {
    const char* statement;
    int type;
};

// 分类销量 stored as `name` with each statement in a free column of its
// classification, in order: [n] names the line's column n, {n} the group's
// unit numbered n. False when the classification has too few free columns.
inline bool AddLineStatistics(CZarnDoc& doc, const std::vector<LineStatistic>& statistics, const char* name)
{
    std::unique_ptr<CFormList> design = LoadCopy(doc, doc.m_statistics, CString::FromUtf8("分类销量"));
    auto* lines = design && design->GetCount() == 3 ? dynamic_cast<CRegularForm*>(design->GetFormAt(2)) : nullptr;
    if (!lines)
        return false;
    constexpr DWORD kClassified = 0x2300;
    constexpr int kIndependentStatistics = 0xA000;
    size_t next = 0;
    for (int c = 0; c < lines->GetColumnCount() && next < statistics.size(); ++c) {
        CUnitField* binding = lines->GetColumnBinding(c);
        if (!binding || !binding->IsDefinition() || !binding->Definition().textA.IsEmpty())
            continue;
        FieldDefinition& d = binding->Definition();
        d.columnContentKind = kIndependentStatistics;
        d.textA = CString::FromUtf8(statistics[next].statement);
        d.fieldKind = statistics[next].type;
        d.statisticsVariant = int(kClassified);
        ++next;
    }
    return next == statistics.size()
           && AddItem(doc, doc.m_statistics, CString::FromUtf8(name), *design, kClassified, int(kClassified));
}

} // namespace DesignItems
