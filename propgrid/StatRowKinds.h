// What the statistics row sets share: the unit types with the content kind
// each stands for, the lists of unit types a row offers, and the tests on a
// unit type text.
#pragma once

#include "forms/StatChartForm.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "platform/core/StringList.h"

#include <initializer_list>

constexpr int kStatLabel = 0x1000;
constexpr int kStatStatistic = 0x2000;
constexpr int kStatSingleTable = 0x2100;
constexpr int kStatManyTables = 0x2200;
constexpr int kStatCalculated = 0x3000;
constexpr int kStatChartCell = 0x4000;
constexpr int kStatField = 0x5000;
constexpr int kStatVariable = 0x6000;
constexpr int kStatSerial = 0x7000;
constexpr int kStatUser = 0x8000;
constexpr int kStatTime = 0x9000;
constexpr int kStatIndependent = 0xA000;
constexpr int kStatSourceKind = 2;
constexpr int kStatTypeText = 0;
constexpr int kStatTypeDouble = 5;
constexpr int kStatTypeDate = 7;
constexpr int kStatTypeCount = 15;
constexpr char kStatUnionPrefix[] = "(联合 : ";

struct StatUnitType {
    const char* text;
    int kind;
};

// Every statistics unit type and the content kind it stands for.
constexpr StatUnitType kStatUnitTypes[] = {
    {"标识", kStatLabel},          {"统计", kStatStatistic},        {"统计(基于单一数据表)", kStatSingleTable},
    {"统计(基于多个数据表)", kStatManyTables}, {"计算", kStatCalculated}, {"统计图", kStatChartCell},
    {"字段", kStatField},          {"条件变量", kStatVariable},      {"序号", kStatSerial},
    {"用户", kStatUser},           {"时间", kStatTime},             {"独立统计", kStatIndependent},
};

inline CString StatUtf8(const char* s) { return CString::FromUtf8(s); }

inline CString StatDecimal(int n)
{
    CString s;
    s.Format("%d", n);
    return s;
}

// The unit type text without its union description.
inline CString StatTypeWithoutUnion(const CString& text)
{
    const int at = text.Find(StatUtf8(kStatUnionPrefix));
    return at > 0 ? text.Left(at) : text;
}

// The content kind of a whole unit type text; `otherwise` for a text that is
// none of the types (a type with a union description included).
inline int StatKindOfWholeText(const CString& text, int otherwise)
{
    for (const StatUnitType& t : kStatUnitTypes)
        if (text == StatUtf8(t.text))
            return t.kind;
    return otherwise;
}

// The content kind of a unit type text, its union description left aside.
inline int StatKindOfText(const CString& text, int otherwise)
{
    return StatKindOfWholeText(StatTypeWithoutUnion(text), otherwise);
}

// The list takes the texts of `types`; the position of `kind` among them,
// `otherwise` when absent.
inline int SetStatTypeChoices(CStringList* list, std::initializer_list<StatUnitType> types, int kind, int otherwise)
{
    list->RemoveAll();
    int found = otherwise, i = 0;
    for (const StatUnitType& t : types) {
        list->AddTail(StatUtf8(t.text));
        if (t.kind == kind && found == otherwise)
            found = i;
        ++i;
    }
    return found;
}

// The unit types a row offers for a bound unit: without a chart all of
// `plain` (a kind not among them shows none); above a chart's area
// `aboveChart`; in it the label or the chart alone, else `inChart`.
inline int SetBoundStatTypeChoices(CStringList* list, int kind, BOOL chart, BOOL aboveChart,
                                   std::initializer_list<StatUnitType> plain,
                                   std::initializer_list<StatUnitType> aboveChartTypes,
                                   std::initializer_list<StatUnitType> inChart)
{
    if (!chart)
        return SetStatTypeChoices(list, plain, kind, -1);
    if (aboveChart)
        return SetStatTypeChoices(list, aboveChartTypes, kind, 0);
    if (kind == kStatLabel)
        return SetStatTypeChoices(list, {{"标识", kStatLabel}}, kind, 0);
    if (kind == kStatChartCell)
        return SetStatTypeChoices(list, {{"统计图", kStatChartCell}}, kind, 0);
    return SetStatTypeChoices(list, inChart, kind, 0);
}

// A stored index that names no entry of the list (-1, none, is no such index).
inline BOOL IsOutsideChoices(const CStringList* list, int index)
{
    return index < -1 || index >= int(list->GetCount());
}

inline const CStatChartForm* ChartFormOf(const CTableForm* form)
{
    return form && form->GetKind() == kStatChartFormKind ? dynamic_cast<const CStatChartForm*>(form) : nullptr;
}

// Whether the unit at `number` of a chart form lies above its chart area.
inline BOOL IsStatNodeAboveChart(const CTableForm* form, int number)
{
    const CStatChartForm* chart = ChartFormOf(form);
    return chart && chart->IsNodeAboveChart(number);
}

// The parts of a classified item's forms.
constexpr int kStatHeaderPart = 0;
constexpr int kStatOverallPart = 1;
constexpr int kStatClassPart = 2;

// The form list texts of a part's condition, grouping and order; the header
// part has neither grouping nor order (its condition stands in).
struct StatPartTexts {
    FormText condition;
    FormText grouping;
    FormText order;
};

inline StatPartTexts TextsOfStatPart(int part)
{
    if (part == kStatClassPart)
        return {FormText::ClassCondition, FormText::ClassGrouping, FormText::ClassOrder};
    if (part == kStatHeaderPart)
        return {FormText::HeaderCondition, FormText::HeaderCondition, FormText::HeaderCondition};
    return {FormText::OverallCondition, FormText::OverallGrouping, FormText::StatOrder};
}

// What the statistics type row shows after the kind's name.
inline CString StatPartSuffix(int part)
{
    return StatUtf8(part == kStatHeaderPart ? "(表头)" : part == kStatClassPart ? "(分类)" : "(综合)");
}

// The unit types a classified part offers: 独立统计 outside the header, 序号
// in the classified part, 用户 and 时间 in the others.
inline int SetClassifiedTypeChoices(CStringList* list, int part, BOOL independent, int kind)
{
    list->RemoveAll();
    int found = -1, i = 0;
    auto add = [&](const char* text, int k) {
        list->AddTail(StatUtf8(text));
        if (k == kind && found < 0)
            found = i;
        ++i;
    };
    add("标识", kStatLabel);
    add("统计", kStatStatistic);
    add("计算", kStatCalculated);
    add("字段", kStatField);
    if (independent && part != kStatHeaderPart)
        add("独立统计", kStatIndependent);
    if (part == kStatClassPart) {
        add("序号", kStatSerial);
    } else {
        add("用户", kStatUser);
        add("时间", kStatTime);
    }
    return found;
}

inline CString TrimmedStatText(CString text)
{
    text.Trim();
    return text;
}
