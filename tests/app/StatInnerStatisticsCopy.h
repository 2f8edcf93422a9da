// The example's statistics stored again with statistics inside their inner
// forms, as the designer stores them: independent statistics in the free
// cells of a classification, and a goods statistics whose orders form a
// sub-structure.
#pragma once

#include "forms/RegularForm.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "tests/app/DesignItemCopy.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <memory>
#include <vector>

namespace DesignItems {

// What a value cell shows: its content kind, its text and its field type.
struct StatCell {
    int content;
    const char* text;
    int type;
};

// The value cell `number` of a single-query statistics shows `text` of
// content kind `content` as a field of type `type`.
inline void BindStatisticCell(CUnitField* binding, int number, int content, const char* text, int type, int variant)
{
    binding->SetNumber(number);
    FieldDefinition& d = binding->Definition();
    d.columnContentKind = content;
    d.textA = CString::FromUtf8(text);
    d.fieldKind = type;
    d.fieldNumber = number;
    d.statisticsVariant = variant;
    d.tableName.Empty();
    d.fieldName.Empty();
    d.textB.Empty();
    d.unitTip.Empty();
}

struct LineStatistic {
    const char* statement;
    int type;
};

// 分类销量 stored as `name` with each statement in a free column of its
// classification, in order: [n] names the line's column n, {n} the group's
// unit numbered n. False when the classification has too few free columns.
inline bool AddLineStatistics(CZarnDoc& doc, const std::vector<LineStatistic>& statistics, const char* name)
{
    std::unique_ptr<CFormList> design = LoadCopy(doc, doc.GetStatistics(), CString::FromUtf8("分类销量"));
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
           && AddItem(doc, doc.GetStatistics(), CString::FromUtf8(name), *design, kClassified, int(kClassified));
}

// 单品统计 stored as the single-query statistics `name` of the goods, as
// 设置从属结构 makes it: below each goods a sub-structure of its orders,
// newest first, whose first cell shows the order and whose second `second`
// ([n] there names the sub-structure's column n, {n} the goods' unit n).
inline bool AddGoodsOrders(CZarnDoc& doc, const char* name, const StatCell& second)
{
    std::unique_ptr<CFormList> design = LoadCopy(doc, doc.GetStatistics(), CString::FromUtf8("单品统计"));
    if (!design || design->GetCount() != 1)
        return false;
    constexpr DWORD kSingle = 0x2100;
    design->SetSubKind(int(kSingle));
    design->DocumentText(FormText::StatTable) = CString::FromUtf8("订单明细");
    design->DocumentText(FormText::StatGrouping) = CString::FromUtf8("商品号");
    design->DocumentText(FormText::StatOrder) = CString::FromUtf8("商品号");
    CTableForm* form = design->GetFormAt(0);
    std::vector<int> cells;
    form->ForEachNode([&](int i, CGridNode& node) {
        if (node.holdsUnit && node.unit)
            cells.push_back(i);
    });
    if (cells.size() != 6) // titles over three cells
        return false;
    const StatCell units[] = {{0x5000, "商品号", 3}, {0x5000, "订单号", 3}, second};
    for (int c = 0; c < 3; ++c) {
        BindStatisticCell(form->GetGridNodes()[cells[size_t(3 + c)]].unit->GetBinding(), c + 1, units[c].content,
                          units[c].text, units[c].type, int(kSingle));
    }
    form->ClearUnitSelection(0);
    form->SelectUnit(cells[4]);
    form->SelectUnit(cells[5]);
    constexpr int kQueryBlock = 2;
    if (form->SetSubStructure(kQueryBlock, 0) != 1)
        return false;
    form->ClearUnitSelection(0);
    CStringArray& query = form->GetGridNodes()[cells[4]].unit->GetBinding()->Definition().strings;
    if (query.GetSize() != 4)
        return false;
    query[0] = CString::FromUtf8("订单明细");
    query[1] = CString::FromUtf8("商品号=[1]");
    query[2] = CString::FromUtf8("订单号");
    query[3] = CString::FromUtf8("订单号 DESC");
    return AddItem(doc, doc.GetStatistics(), CString::FromUtf8(name), *design, kSingle, int(kSingle));
}

} // namespace DesignItems
