#include "examples/ExampleProject.h"

#include "view/ZarnView.h"
#include "calc/ExceptionText.h"
#include "calc/MsgBatch.h"
#include "db/DefinitionRows.h"
#include "db/ProjectDatabase.h"
#include "project/DesignDefinitions.h"
#include "project/ProjectDesignReader.h"
#include "project/ZarnDoc.h"
#include "explorer/ZarnTree.h"
#include "forms/FormClasses.h"
#include "forms/RegularForm.h"
#include "grid/EventSettings.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "platform/core/Exception.h"
#include "platform/core/File.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/JetValue.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "units/DefaultFieldFormat.h"
#include "units/FieldType.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kCellWidth = 90;
constexpr int kCellHeight = 30;
constexpr DWORD kTableKind = 0x0000;
constexpr DWORD kMasterDetailViewKind = 0x1200;
constexpr int kViewsCategory = 1;
// The orders with their lines below them.
const char kOrderLinesView[] = "订单及明细";
// The orders, each with its lines in a block of its own.
const char kOrderDetailFormsView[] = "订单及其明细行";
constexpr DWORD kPlainViewKind = 0x1100;
constexpr int kViewSource = 1;
constexpr int kDetailFormsViewColumns = 4;
// The lines' titles over two lines.
constexpr int kDetailFormsViewRows = 3;
const char kSystemUser[] = "管理员";
constexpr DWORD kEventKind = 0x3000;
constexpr int kEventsCategory = 3;
// Deletes the order lines a typed condition selects.
const ExampleEvent kLineDeleteEvent = {"删除订单明细", "删除事件", "条件删除"};
const char kEventTable[] = "订单明细";
constexpr int kEventSource = 3;
constexpr int kFieldUnit = 2;
constexpr int kConditionUnit = 3;
constexpr int kConditionWidth = 200;
constexpr int kStatisticsCategory = 2;
constexpr DWORD kChartStatisticsKind = 0x2110;
constexpr DWORD kMultiStatisticsKind = 0x2200;
constexpr DWORD kClassifiedStatisticsKind = 0x2300;
// All lines counted, per goods the lines and quantities, below the current
// goods its lines.
const char kClassifiedStatistics[] = "分类销量";
constexpr int kClassifiedColumns = 5;
// 参与约束 系统指定, 套打输出 是: what the property grid gives a new unit.
constexpr int kConstrains = 1;
constexpr int kPrinted = 1;
// The quantities sold of each goods, with a chart beside each row.
const char kQuantityStatistics[] = "商品销量";
// The lines and quantities of the goods whose number is typed in.
const char kGoodsStatistics[] = "单品统计";
constexpr int kStatSource = 2;
constexpr int kStatisticContent = 0x2000;
constexpr int kSingleTableContent = 0x2100;
constexpr int kFieldContent = 0x5000;
constexpr int kVariableContent = 0x6000;
constexpr int kLabelContent = 0x1000;
constexpr int kDoubleType = 5;

constexpr int kExtraTextLength = 20;

struct ExampleField {
    const char* name;
    int kind;
    int length;
    bool key;
    const char* choices = nullptr;
};

struct ExampleTable {
    const char* name;
    std::vector<ExampleField> fields;
};

const ExampleTable kTables[] = {
    {"商品", {{"商品号", kFieldLong, 4, true}, {"名称", kFieldText, 20, false}, {"单价", kFieldCurrency, 8, false},
              {"库存", kFieldLong, 4, false}}},
    {"订单", {{"订单号", kFieldLong, 4, true}, {"客户", kFieldText, 20, false}, {"日期", kFieldDate, 8, false}}},
    {"订单明细", {{"明细号", kFieldLong, 4, true}, {"订单号", kFieldLong, 4, false}, {"商品号", kFieldLong, 4, false},
                  {"数量", kFieldLong, 4, false}, {"单价", kFieldCurrency, 8, false}}},
};
constexpr size_t kOrdersTable = 1;
constexpr size_t kLinesTable = 2;

// Relations: name, main table, its keys, foreign table, its keys.
const char* const kRelations[][5] = {
    {"订单的明细", "订单", "订单号", "订单明细", "订单号"},
    {"商品的明细", "商品", "商品号", "订单明细", "商品号"},
};

// The stock count follows the order lines: added, changed and deleted lines.
const char* const kTriggers[][3] = {
    {"售出", "添加", "减添加值"},
    {"改数", "更改", "减变化量"},
    {"退货", "删除", "加删除值"},
};

const char* const kRecords[] = {
    "INSERT INTO [商品] ([商品号],[名称],[单价],[库存]) VALUES (1, '钢笔', 12.5, 100)",
    "INSERT INTO [商品] ([商品号],[名称],[单价],[库存]) VALUES (2, '笔记本', 6, 200)",
    "INSERT INTO [商品] ([商品号],[名称],[单价],[库存]) VALUES (3, '墨水', 8.8, 50)",
    "INSERT INTO [订单] ([订单号],[客户],[日期]) VALUES (1001, '东方书店', #2026-01-05#)",
    "INSERT INTO [订单] ([订单号],[客户],[日期]) VALUES (1002, '南湖文具', #2026-01-09#)",
};

CString G(const char* utf8) { return CString::FromUtf8(utf8); }

// The format the designer gives a single or double field with its kind:
// without one the value shows in exponent form, wider than its cell. The
// example's other kinds keep the plain text they show without a format.
CString NumberFieldFormat(int kind)
{
    return kind == kFieldSingle || kind == kFieldDouble ? GetDefaultFormatForFieldType(kind) : CString();
}

// A document window that lays the forms out while they are built.
struct LayoutWindow {
    explicit LayoutWindow(CZarnDoc& doc)
    {
        frame->Create(nullptr, "example", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
        CCreateContext context;
        context.m_pCurrentDoc = &doc;
        view = new CZarnView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), frame, AFX_IDW_PANE_FIRST,
                     &context);
        view->OnInitialUpdate();
    }
    // The frame deletes itself, and its view, when its window goes.
    ~LayoutWindow() { frame->DestroyWindow(); }
    CFrameWnd* frame = new CFrameWnd;
    CZarnView* view = nullptr;
};

// The table's form in the item open now: a row of titles over a row of
// units that define its fields.
BOOL AddTableForm(CZarnDoc& doc, CZarnView* view, const ExampleTable& table)
{
    CDC* dc = view->GetDC();
    auto* form = new CTableForm(view, dc, 1.0f);
    int rows = 2;
    int columns = int(table.fields.size());
    const POINT at = doc.GetFormList().InsertForm(dc, form, FORM_INSERT_AFTER, rows * kCellHeight, nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    const BOOL built = form->BuildLattice(&rows, &columns, kCellWidth, kCellHeight);
    view->ReleaseDC(dc);
    if (!built)
        return FALSE;
    int unit = 0;
    form->ForEachNode([&](int, CGridNode& node) {
        if (!node.holdsUnit || !node.unit)
            return;
        const int column = unit % columns;
        const ExampleField& f = table.fields[size_t(column)];
        if (unit < columns) {
            const CString title = G(f.name);
            node.unit->SetText(&title);
        } else {
            auto* binding = new CUnitField(1, 1);
            FieldDefinition& d = binding->Definition();
            d.fieldName = G(f.name);
            d.fieldNumber = column;
            d.fieldKind = f.kind;
            d.length = f.length;
            d.format = NumberFieldFormat(f.kind);
            d.flag3 = f.key ? 1 : 0;
            d.flag2 = f.key ? 0 : 1;
            // The customers known so far are offered; others may be typed.
            if (std::strcmp(f.name, "客户") == 0) {
                for (const char* known : {"东方书店", "南湖文具"})
                    binding->InputList().AddTail(G(known));
                d.flag1 = 1;
            } else if (f.choices) {
                const std::string values = f.choices;
                for (size_t at = 0; at <= values.size();) {
                    const size_t end = std::min(values.find('|', at), values.size());
                    binding->InputList().AddTail(G(values.substr(at, end - at).c_str()));
                    at = end + 1;
                }
                d.flag1 = 0;
            }
            node.unit->SetBinding(binding);
        }
        ++unit;
    });
    return TRUE;
}

BOOL AddTableItem(CZarnDoc& doc, CZarnView* view, const ExampleTable& table)
{
    const CString name = G(table.name);
    doc.GetTables().Add(name, nullptr, 0, kTableKind, CString(), CString(), 0);
    doc.ResetCurrentItem();
    return doc.OpenItemByName(name, kTableKind) && AddTableForm(doc, view, table) && doc.CommitCurrentForm(0);
}

// A master/detail view made as the designer makes one: the master table's
// form, a title row and the list of the detail table's fields.
BOOL AddOrderLinesView(CZarnDoc& doc, CZarnView* view)
{
    const CString name = G(kOrderLinesView);
    doc.GetViews().Add(name, nullptr, 0, kMasterDetailViewKind, CString(), CString(),
                    WORD(CZarnTree::IconCodeOfKind(kMasterDetailViewKind, kViewsCategory)));
    doc.ResetCurrentItem();
    if (!doc.OpenItemByName(name, kMasterDetailViewKind))
        return FALSE;
    CDC* dc = view->GetDC();
    const int built = doc.BuildRelationViewLayout(view, dc, name, G("订单"), G("订单明细"), CString());
    view->ReleaseDC(dc);
    return built && doc.CommitCurrentForm(0);
}

const ExampleField* FindExampleField(const char* table, const char* field)
{
    for (const ExampleTable& t : kTables)
        for (const ExampleField& f : t.fields)
            if (std::strcmp(t.name, table) == 0 && std::strcmp(f.name, field) == 0)
                return &f;
    return nullptr;
}

// What the property grid stores when a view's unit is given a field.
void BindViewField(CUnitField& binding, const char* table, const char* field)
{
    const ExampleField* f = FindExampleField(table, field);
    FieldDefinition& d = binding.Definition();
    binding.SetContentType(CUnitField::kFieldDefinition);
    d.sourceKind = kViewSource;
    d.tableName = G(table);
    d.fieldName = G(field);
    d.fieldKind = f ? f->kind : 0;
    d.length = f ? f->length : 0;
}

// The lines' titles and below them a block of cells marked 设置从属结构,
// whose first row the property grid gives the fields of 订单明细.
BOOL MakeLineBlock(CTableForm& form)
{
    const char* const lineFields[] = {"明细号", "商品号", "数量", "单价"};
    std::vector<int> block;
    int unit = 0;
    form.ForEachNode([&](int node, CGridNode& n) {
        if (!n.holdsUnit || !n.unit)
            return;
        const int column = unit++ % kDetailFormsViewColumns;
        if (unit > kDetailFormsViewColumns) {
            block.push_back(node);
            return;
        }
        const CString title = G(lineFields[column]);
        n.unit->SetText(&title);
    });
    form.ClearUnitSelection(0);
    for (int node : block)
        form.SelectUnit(node);
    const int marked = form.SetSubStructure(kViewSource, 0);
    form.ClearUnitSelection(0);
    if (!marked)
        return FALSE;
    for (size_t c = 0; c < std::size(lineFields); ++c)
        BindViewField(*form.GetGridNodes()[block[c]].unit->GetBinding(), "订单明细", lineFields[c]);
    return TRUE;
}

// A plain view made as the designer makes one over 订单: the table's form
// as the view's first form, and a form after it holding the block of
// lines: every order shows its own lines in the block.
BOOL AddOrderDetailFormsView(CZarnDoc& doc, CZarnView* view, const ExampleTable& orders)
{
    const CString name = G(kOrderDetailFormsView);
    doc.GetViews().Add(name, nullptr, 0, kPlainViewKind, CString(), CString(),
                    WORD(CZarnTree::IconCodeOfKind(kPlainViewKind, kViewsCategory)));
    doc.ResetCurrentItem();
    if (!doc.OpenItemByName(name, kPlainViewKind) || !AddTableForm(doc, view, orders))
        return FALSE;
    doc.GetFormList().SetGeneratorTexts(G(kTables[kOrdersTable].name), CString());
    CDC* dc = view->GetDC();
    doc.GetFormList().ActivateLastForm(dc, 0);
    auto* lines = new CTableForm(view, dc, 1.0f);
    int rows = kDetailFormsViewRows;
    int columns = kDetailFormsViewColumns;
    const POINT at =
        doc.GetFormList().InsertForm(dc, lines, FORM_INSERT_AFTER, rows * kCellHeight, nullptr, -1, nullptr, 0);
    lines->SetOrigin(at.x, at.y);
    // Selecting the block draws on the form's device context.
    const BOOL made = lines->BuildLattice(&rows, &columns, kCellWidth, kCellHeight) && MakeLineBlock(*lines);
    view->ReleaseDC(dc);
    return made && doc.CommitCurrentForm(0);
}

// An event on 订单明细 started as the designer starts an item (its first
// form through the document), with the settings its property grid stores:
// the event's texts in the form list and its units' bindings under a row of
// titles: one condition unit in the conditional modes, else a unit for each
// field of the table.
BOOL AddLineEvent(CZarnDoc& doc, CZarnView* view, const ExampleEvent& event)
{
    const CString name = G(event.name);
    doc.GetEvents().Add(name, nullptr, 0, kEventKind, CString(), CString(),
                     WORD(CZarnTree::IconCodeOfKind(kEventKind, kEventsCategory)));
    doc.ResetCurrentItem();
    if (!doc.OpenItemByName(name, kEventKind))
        return FALSE;
    const CString mode = G(event.mode);
    const BOOL conditional = mode == G("条件更改") || mode == G("条件删除");
    const std::vector<ExampleField>& fields = kTables[kLinesTable].fields;
    const int columns = conditional ? 1 : int(fields.size());
    CDC* dc = view->GetDC();
    const int built = doc.InsertFirstTableForm(view, dc, 2, columns, conditional ? kConditionWidth : kCellWidth,
                                               kCellHeight);
    view->ReleaseDC(dc);
    CTableForm* form = doc.GetFormList().GetFormAt(0);
    if (!built || !form)
        return FALSE;
    CFormList& texts = doc.GetFormList();
    texts.DocumentText(FormText::EventType) = G(event.kind);
    texts.DocumentText(FormText::EventSubtype) = mode;
    texts.DocumentText(FormText::EventTable) = G(kEventTable);
    SyncPrintMode(texts) = event.printFlag;
    int unit = 0;
    form->ForEachNode([&](int, CGridNode& node) {
        if (!node.holdsUnit || !node.unit)
            return;
        const int column = unit % columns;
        if (unit++ < columns) {
            const CString title = G(conditional ? "条件" : fields[size_t(column)].name);
            node.unit->SetText(&title);
            return;
        }
        // Numbered as the designer numbers units, each its own.
        auto* binding = new CUnitField(column + 1, TRUE);
        binding->SetContentType(CUnitField::kFieldDefinition);
        FieldDefinition& d = binding->Definition();
        d.textA = G(event.kind);
        d.textB = mode;
        d.flag2 = conditional ? kConditionUnit : kFieldUnit;
        d.tableName = G(kEventTable);
        if (!conditional) {
            d.fieldName = G(fields[size_t(column)].name);
            d.fieldKind = fields[size_t(column)].kind;
        }
        d.sourceKind = kEventSource;
        node.unit->SetBinding(binding);
    });
    return doc.CommitCurrentForm(0);
}

// A statistics item started as 新建统计 starts it: its entry, its first form.
BOOL StartStatisticsItem(CZarnDoc& doc, const char* utf8Name, DWORD kind)
{
    const CString name = G(utf8Name);
    doc.GetStatistics().Add(name, nullptr, 0, kind, CString(), CString(),
                         WORD(CZarnTree::IconCodeOfKind(kind, kStatisticsCategory)));
    doc.ResetCurrentItem();
    return doc.OpenItemByName(name, kind);
}

CUnitField& StatBinding(CUnit& unit, int content, int number, DWORD kind)
{
    auto* binding = new CUnitField(1, 1);
    FieldDefinition& d = binding->Definition();
    d.sourceKind = kStatSource;
    d.columnContentKind = content;
    d.fieldNumber = number;
    d.statisticsVariant = int(kind);
    unit.SetBinding(binding);
    return *binding;
}

// The chart page's two data columns: the goods' number and the sum of the
// quantities of its lines, grouped by the number, with a bar chart.
BOOL AddQuantityStatistics(CZarnDoc& doc, CZarnView* view)
{
    if (!StartStatisticsItem(doc, kQuantityStatistics, kChartStatisticsKind))
        return FALSE;
    CDC* dc = view->GetDC();
    const int built = doc.InsertFirstChartForm(view, dc, 2, kCellWidth, kCellHeight);
    view->ReleaseDC(dc);
    CTableForm* chart = doc.GetFormList().GetFormAt(0);
    if (!built || !chart)
        return FALSE;
    int bound = 0;
    chart->ForEachNode([&](int, CGridNode& node) {
        CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
        if (!binding || binding->Definition().columnContentKind != kStatisticContent)
            return;
        FieldDefinition& d = binding->Definition();
        d.fieldNumber = binding->Header().number;
        if (d.fieldNumber == 1) {
            d.columnContentKind = kFieldContent;
            d.textA = G("商品号");
            d.fieldKind = kFieldLong;
        } else {
            d.textA = G("Sum([数量]) AS 数量合计");
            d.fieldKind = kDoubleType;
        }
        ++bound;
    });
    doc.GetFormList().DocumentText(FormText::StatTable) = G("订单明细");
    doc.GetFormList().DocumentText(FormText::StatGrouping) = G("商品号");
    doc.GetFormList().DocumentText(FormText::StatOrder) = G("商品号");
    return bound == 2 && doc.CommitCurrentForm(0);
}

// A row of titles over a condition variable, the goods' number, and two
// statistics that each ask the order lines of that goods.
BOOL AddGoodsStatistics(CZarnDoc& doc, CZarnView* view)
{
    if (!StartStatisticsItem(doc, kGoodsStatistics, kMultiStatisticsKind))
        return FALSE;
    CDC* dc = view->GetDC();
    const int built = doc.InsertFirstTableForm(view, dc, 2, 3, kCellWidth, kCellHeight);
    view->ReleaseDC(dc);
    CTableForm* form = doc.GetFormList().GetFormAt(0);
    if (!built || !form)
        return FALSE;
    const char* const titles[] = {"商品号", "明细数", "数量合计"};
    int unit = 0;
    form->ForEachNode([&](int, CGridNode& node) {
        if (!node.holdsUnit || !node.unit)
            return;
        const int column = unit % 3;
        if (unit < 3) {
            StatBinding(*node.unit, kLabelContent, 0, kMultiStatisticsKind);
            const CString title = G(titles[column]);
            node.unit->SetText(&title);
        } else if (column == 0) {
            CUnitField& b = StatBinding(*node.unit, kVariableContent, 1, kMultiStatisticsKind);
            b.Definition().fieldKind = kFieldLong;
            b.Definition().unitTip = G("商品号");
        } else {
            CUnitField& b = StatBinding(*node.unit, kSingleTableContent, column + 1, kMultiStatisticsKind);
            FieldDefinition& d = b.Definition();
            d.tableName = G("订单明细");
            d.fieldName = G(column == 1 ? "*" : "[数量]");
            d.textA = G(column == 1 ? "个数 Count" : "累计 Sum");
            d.textB = G("[商品号]=[1]");
            d.fieldKind = kDoubleType;
            d.unitTip = G(titles[column]);
        }
        ++unit;
    });
    return unit == 6 && doc.CommitCurrentForm(0);
}

// A unit of the classified statistics as its property grid binds it: a
// label shows its text, the others a content of the given field type.
struct ClassifiedUnit {
    int content;
    const char* text;
    int type;
};

void BindClassifiedUnit(CUnit& unit, const ClassifiedUnit& u, int number)
{
    if (u.content == kLabelContent) {
        StatBinding(unit, kLabelContent, 0, kClassifiedStatisticsKind);
        const CString title = G(u.text);
        unit.SetText(&title);
        return;
    }
    FieldDefinition& d = StatBinding(unit, u.content, number, kClassifiedStatisticsKind).Definition();
    d.textA = G(u.text);
    d.fieldKind = u.type;
    d.flag2 = kConstrains;
    d.listIndex = kPrinted;
}

// The units of a generated plain part, row by row; null entries stay empty.
void BindClassifiedPart(CTableForm& form, const std::vector<const ClassifiedUnit*>& units)
{
    size_t at = 0;
    int number = 0;
    form.ForEachNode([&](int, CGridNode& node) {
        if (!node.holdsUnit || !node.unit || at >= units.size())
            return;
        if (const ClassifiedUnit* u = units[at++])
            BindClassifiedUnit(*node.unit, *u, ++number);
    });
}

// Made as 新建统计 makes a 综合分类统计 with a header: the document's
// generated header, comprehensive part and classification list, then the
// units and texts its property grid stores.
BOOL AddClassifiedStatistics(CZarnDoc& doc, CZarnView* view)
{
    if (!StartStatisticsItem(doc, kClassifiedStatistics, kClassifiedStatisticsKind))
        return FALSE;
    CDC* dc = view->GetDC();
    const int built = doc.BuildStatListLayout(view, dc, G(kClassifiedStatistics), kClassifiedStatisticsKind, TRUE);
    view->ReleaseDC(dc);
    auto* list = dynamic_cast<CRegularForm*>(doc.GetFormList().GetFormAt(2));
    if (!built || doc.GetFormList().GetCount() != 3 || !list || list->GetColumnCount() < 3)
        return FALSE;
    static const ClassifiedUnit lines{kLabelContent, "明细数", 0}, total{kLabelContent, "数量总计", 0},
        goods{kLabelContent, "商品号", 0}, sold{kLabelContent, "数量合计", 0},
        lineCount{kStatisticContent, "Count(*) AS 明细数", kDoubleType},
        allSold{kStatisticContent, "Sum([数量]) AS 数量总计", kDoubleType},
        goodsField{kFieldContent, "商品号", kFieldLong},
        goodsSold{kStatisticContent, "Sum([数量]) AS 数量合计", kDoubleType};
    BindClassifiedPart(*doc.GetFormList().GetFormAt(0), {&lines, &total, nullptr, nullptr, nullptr, &lineCount, &allSold});
    BindClassifiedPart(*doc.GetFormList().GetFormAt(1), {&goods, &lines, &sold, nullptr, nullptr, &goodsField, &lineCount,
                                                      &goodsSold});
    const char* const shown[] = {"明细号", "订单号", "数量"};
    for (int c = 0; c < int(std::size(shown)); ++c) {
        FieldDefinition& d = list->GetColumnBinding(c)->Definition();
        d.columnContentKind = kFieldContent;
        d.textA = G(shown[c]);
        d.fieldKind = kFieldLong;
        d.statisticsVariant = int(kClassifiedStatisticsKind);
        d.listIndex = kPrinted;
    }
    CFormList& texts = doc.GetFormList();
    texts.DocumentText(FormText::StatTable) = G("订单明细");
    texts.DocumentText(FormText::OverallGrouping) = G("商品号");
    texts.DocumentText(FormText::StatOrder) = G("商品号");
    texts.DocumentText(FormText::ClassOrder) = G("明细号");
    return doc.CommitCurrentForm(0);
}

void AddDefinitions(CZarnDoc& doc)
{
    CStringArray relations;
    for (const auto& r : kRelations) {
        for (const char* cell : r)
            relations.Add(G(cell));
        for (const char* cell : {"一对多", "否", "否"})
            relations.Add(G(cell));
    }
    doc.SetDefinitionRows(CDesignDefinitions::RELATIONS, RelationRow::Width, relations);
    CStringArray triggers;
    for (const auto& t : kTriggers) {
        const char* row[FirstTriggerRow::Width] = {t[0], t[1], "订单明细", "商品", "数值类型字段", "数量", "库存",
                                                   t[2], "否", "是", "库存<0", "库存不足"};
        for (const char* cell : row)
            triggers.Add(G(cell));
    }
    doc.SetDefinitionRows(CDesignDefinitions::TRIGGERS_FIRST, FirstTriggerRow::Width, triggers);
}

// A field's design size is its stored one: the project checks them alike.
int ExtraFieldSize(int kind)
{
    return kind == kFieldText ? kExtraTextLength : int(jet::FieldSizeOf(short(FieldKindToDaoType(kind))));
}

BOOL FillRecords(const CString& projectPath, CStringArray& messages, const ExampleExtraTable* extraTables,
                 int tableCount)
{
    CDaoDatabase db;
    try {
        db.Open(ProjectDatabasePath(projectPath), FALSE, FALSE, ";pwd=");
        for (const char* sql : kRecords)
            db.Execute(G(sql), dbFailOnError);
        for (int i = 0; i < tableCount; ++i)
            for (const char* sql : extraTables[i].records)
                db.Execute(G(sql), dbFailOnError);
        db.Close();
    } catch (CDaoException* e) {
        messages.Add(GetDaoExceptionText(e, FALSE, TRUE));
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

} // namespace

CString ExampleProjectName() { return "sales.ddp"; }

BOOL MakeExampleProject(const CString& folder, CStringArray& messages)
{
    return MakeExampleProject(folder, messages, nullptr, 0);
}

BOOL MakeExampleProject(const CString& folder, CStringArray& messages, const ExampleExtraField* extra, int count,
                        const ExampleEvent* extraEvents, int eventCount, const ExampleExtraTable* extraTables,
                        int tableCount)
{
    std::error_code error;
    std::filesystem::create_directories(CFile::ToSystemPath(folder), error);
    CString base = folder;
    if (!base.IsEmpty() && base[base.GetLength() - 1] != '/')
        base += "/";
    const CString project = base + ExampleProjectName();
    for (const CString& old : {project, ProjectDatabasePath(project)})
        std::filesystem::remove(CFile::ToSystemPath(old), error);

    InstallProjectDesignReader();
    // The view's generated forms are of the form kinds above the grid.
    InstallFormClasses();
    CMsgBatch batch;
    {
        CZarnDoc doc;
        LayoutWindow window(doc);
        // With their extra fields, which the orders' own form shows too.
        std::vector<ExampleTable> tables;
        for (ExampleTable table : kTables) {
            for (int i = 0; i < count; ++i)
                if (std::strcmp(extra[i].table, table.name) == 0)
                    table.fields.push_back({extra[i].name, extra[i].kind, ExtraFieldSize(extra[i].kind), false,
                                            extra[i].choices});
            if (!AddTableItem(doc, window.view, table)) {
                messages.Add(G("不能建立表") + G(table.name));
                return FALSE;
            }
            tables.push_back(table);
        }
        for (int i = 0; i < tableCount; ++i) {
            ExampleTable table{extraTables[i].name, {}};
            for (const ExampleTableField& f : extraTables[i].fields)
                table.fields.push_back({f.name, f.kind, ExtraFieldSize(f.kind), f.key});
            if (!AddTableItem(doc, window.view, table)) {
                messages.Add(G("不能建立表") + G(table.name));
                return FALSE;
            }
        }
        doc.ResetCurrentItem();
        AddDefinitions(doc);
        if (!AddOrderLinesView(doc, window.view)) {
            messages.Add(G("不能建立视图") + G(kOrderLinesView));
            return FALSE;
        }
        doc.ResetCurrentItem();
        if (!AddOrderDetailFormsView(doc, window.view, tables[kOrdersTable])) {
            messages.Add(G("不能建立视图") + G(kOrderDetailFormsView));
            return FALSE;
        }
        doc.ResetCurrentItem();
        std::vector<ExampleEvent> events = {kLineDeleteEvent};
        events.insert(events.end(), extraEvents, extraEvents + eventCount);
        for (const ExampleEvent& event : events) {
            if (!AddLineEvent(doc, window.view, event)) {
                messages.Add(G("不能建立事件") + G(event.name));
                return FALSE;
            }
            doc.ResetCurrentItem();
        }
        if (!AddQuantityStatistics(doc, window.view) || !AddGoodsStatistics(doc, window.view)
            || !AddClassifiedStatistics(doc, window.view)) {
            messages.Add(G("不能建立统计"));
            return FALSE;
        }
        doc.ResetCurrentItem();
        if (!doc.WriteProjectFile(project, TRUE)) {
            messages.Add(G("不能写项目文件") + project);
            return FALSE;
        }
    }
    CProjectDatabase builder;
    CString building = project;
    const BOOL created = builder.CreateFromProject(building, CString(), G(kSystemUser), messages);
    builder.Close();
    return created && FillRecords(project, messages, extraTables, tableCount);
}
