// A whole project made in the started designer by a person's clicks, from a
// description of its tables: each table item from the design tree's menu,
// its fields typed and picked in the property grid, the relation and the
// triggers in their definition lists, a master/detail view from the new
// view dialog, 保存 and 创建数据库.
#pragma once

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "explorer/ZarnDockWnd.h"
#include "explorer/ZarnListView.h"
#include "explorer/ZarnTree.h"
#include "grid/FormList.h"
#include "grid/TableForm.h"
#include "propgrid/InputForm.h"
#include "tests/ModalAnswers.h"
#include "tests/app/DesignTreeScreen.h"
#include "tests/app/NewProjectScreen.h"
#include "tests/app/PropertyGridScreen.h"
#include "tests/app/ScreenUser.h"
#include "view/ZarnView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Screen {

struct FieldPlan {
    const char* name;
    const char* type;      // as the 数据类型 row offers it
    int length = 0;        // typed for 文本 only
    bool key = false;
    const char* rule = ""; // 字段验证
    const char* ruleText = "";
};

struct TablePlan {
    const char* name;
    std::vector<FieldPlan> fields;
};

// A first-kind trigger: the detail table's `activeValue` kept in the
// master's `passiveField` by `result` on a record `type` (添加, 更改, 删除).
struct TriggerPlan {
    const char* name;
    const char* type;
    const char* result;
};

// A statistics with a chart over `table` grouped by `grouping`: the title
// cell above the chart shows the group, each cell of the chart's lowest row
// one statistic, whose bar the chart draws.
struct ChartStatisticsPlan {
    const char* name = nullptr;
    const char* table = nullptr;
    const char* grouping = nullptr;
    std::vector<const char*> statistics;
};

// A master table with its detail lines, the relation between them, the
// triggers that keep the master's total of a line field, and a
// master/detail view.
struct SchemaPlan {
    const char* label;
    TablePlan master;
    TablePlan detail;
    const char* relation;
    const char* lineField;  // the detail field the total adds up
    const char* totalField; // the master field that holds it
    std::vector<TriggerPlan> triggers;
    const char* view;
    const char* addEvent; // an add event over the detail's fields
    const char* changeEvent = nullptr; // a conditional change of the detail's lines
    TablePlan archive{};               // lines kept apart, brought in by 添加到 and 数据传递
    ChartStatisticsPlan chart{};
};

// A combo box of a dialog picked as a person picks: a click opens its list,
// a click on the entry.
inline bool PickInBox(QWidget* dialog, const char* label, const char* utf8)
{
    auto* box = qobject_cast<QComboBox*>(Field(dialog, label));
    const int at = box ? box->findText(Text(utf8)) : -1;
    if (at < 0)
        return false;
    QTest::mouseClick(box, Qt::LeftButton);
    QApplication::processEvents();
    QAbstractItemView* list = box->view();
    // The popup takes clicks once the window system shows it.
    if (list && list->isVisible() && QTest::qWaitForWindowExposed(list->window())) {
        const QModelIndex entry = box->model()->index(at, box->modelColumn());
        list->scrollTo(entry);
        const QPoint spot = list->visualRect(entry).center();
        QTest::mouseMove(list->viewport(), spot);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, spot);
        QApplication::processEvents();
    }
    return box->currentIndex() == at;
}

// The name dialogs of new items and list rows: the name typed where the
// dialog puts the caret.
inline bool AnswerName(QDialog* d, const char* name)
{
    auto* edit = qobject_cast<QLineEdit*>(d->focusWidget());
    if (!edit)
        edit = d->findChild<QLineEdit*>();
    if (!edit)
        return false;
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    Type(edit, name);
    return Press(d, "确定");
}

class DesignerByClicks {
public:
    DesignerByClicks(CMainFrame* frame, QString project) : m_frame(frame), m_project(std::move(project)) {}

    // 文件 > 新建: an empty project in a window of its own.
    ::testing::AssertionResult NewProject()
    {
        m_frame->MoveWindow(CRect(0, 0, 1000, 700));
        Settle();
        if (auto chosen = Choose(m_frame, {"文件", "新建"}); !chosen)
            return chosen;
        Settle();
        m_grid = PropertyGrid(m_frame);
        return m_grid ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no property grid";
    }

    // A table item of one row, a cell per field, each field set in the grid.
    ::testing::AssertionResult MakeTable(const TablePlan& table)
    {
        const int count = int(table.fields.size());
        {
            ModalAnswers answers([&](QDialog* d) { AnswerNewTable(d, table.name, {1, count, kCellHeight, kCellWidth}); });
            if (auto made = ChooseNewTable(m_frame); !made)
                return made;
            Settle();
        }
        CZarnView* view = ActiveFormView(m_frame);
        CTableForm* form = view && view->GetFormList()->GetCount() > 0 ? view->GetFormList()->GetFormAt(0) : nullptr;
        if (!form)
            return ::testing::AssertionFailure() << table.name << " shows no form";
        const std::vector<int> nodes = UnitNodes(form);
        if (int(nodes.size()) < count)
            return ::testing::AssertionFailure() << table.name << " has " << nodes.size() << " cells";
        for (int i = 0; i < count; ++i) {
            ClickNode(view, form, nodes[size_t(i)]);
            if (auto set = SetField(table.fields[size_t(i)]); !set)
                return set << " (" << table.name << ")";
        }
        // Leaving the last cell commits it.
        ClickNode(view, form, nodes[0]);
        return ::testing::AssertionSuccess();
    }

    // The relation of the schema in the 关系 list; the keys are the master's,
    // filled in by the grid.
    ::testing::AssertionResult MakeRelation(const SchemaPlan& s)
    {
        CZarnListView* list = OpenList("关系");
        if (!list)
            return ::testing::AssertionFailure() << "关系 opens no list";
        if (auto row = NewListRow(list, "新关系...", s.relation); !row)
            return row;
        if (!PickInGridRow(m_grid, "主表", s.master.name) || !PickInGridRow(m_grid, "外表", s.detail.name)
            || !PickInGridRow(m_grid, "对应关系", "一对多"))
            return ::testing::AssertionFailure() << "the relation's rows of " << s.relation << " took no choice";
        FocusList(list);
        return ::testing::AssertionSuccess();
    }

    // The first-kind triggers that keep the master's total of the lines.
    ::testing::AssertionResult MakeTotalTriggers(const SchemaPlan& s)
    {
        CZarnListView* list = OpenList("一类触发");
        if (!list)
            return ::testing::AssertionFailure() << "一类触发 opens no list";
        for (const TriggerPlan& t : s.triggers) {
            if (auto row = NewListRow(list, "新一类触发...", t.name); !row)
                return row;
            const std::pair<const char*, const char*> picks[] = {
                {"类型", t.type},           {"主动表", s.detail.name},   {"被动表", s.master.name},
                {"触发字段", "数值类型字段"}, {"主动值", s.lineField},     {"被动字段", s.totalField},
                {"被动结果", t.result},      {"自动添加", "否"},          {"被动保护", "是"}};
            for (const auto& [row, value] : picks)
                if (!PickInGridRow(m_grid, row, value) && !(TypeInGridRow(m_grid, row, value) && GridValue(row) == value))
                    return ::testing::AssertionFailure() << t.name << ": " << row << " does not take " << value
                                                         << " (shows " << GridValue(row) << ")";
            FocusList(list);
        }
        return ::testing::AssertionSuccess();
    }

    // 新建视图... with 主从视图 over the schema's master and detail.
    ::testing::AssertionResult MakeMasterDetailView(const SchemaPlan& s)
    {
        bool picked = false;
        ModalAnswers answers([&](QDialog* d) {
            if (d->windowTitle() != Text("新建视图")) {
                Press(d, "确定");
                return;
            }
            TypeInto(d, "视图名称", s.view);
            Press(d, "主从视图");
            picked = PickInBox(d, "主表", s.master.name) && PickInBox(d, "从表", s.detail.name);
            // A refused pick leaves nothing half made.
            Press(d, picked ? "确定" : "取消");
        });
        if (auto made = ChooseInTreeMenu("视图", "新建视图..."); !made)
            return made;
        if (answers.seen < 1 || !picked)
            return ::testing::AssertionFailure() << "新建视图 dialogs " << answers.seen << ", tables picked " << picked;
        return ::testing::AssertionSuccess();
    }

    // 新建事件... over the detail table: a cell per field, each picked in the
    // grid; the event adds records, as a new event does.
    ::testing::AssertionResult MakeAddEvent(const SchemaPlan& s)
    {
        const int count = int(s.detail.fields.size());
        CZarnView* view = nullptr;
        CTableForm* form = nullptr;
        std::vector<int> nodes;
        if (auto made = NewEvent(s.addEvent, count, kCellWidth, &view, &form, &nodes); !made)
            return made;
        for (int i = 0; i < count; ++i) {
            ClickNode(view, form, nodes[size_t(i)]);
            const char* field = s.detail.fields[size_t(i)].name;
            if (!PickInGridRow(m_grid, "数据表", s.detail.name) || !PickInGridRow(m_grid, "字段", field))
                return ::testing::AssertionFailure() << s.addEvent << " takes no field " << field;
        }
        ClickNode(view, form, nodes[0]);
        if (GridValue("事件类型") != "添加事件")
            return ::testing::AssertionFailure() << s.addEvent << " is a " << GridValue("事件类型");
        return ::testing::AssertionSuccess();
    }

    // 新建事件... with a condition cell over the detail table, its type
    // 更改事件 and subtype 条件更改, which make the empty cell a 条件 unit.
    // The cell beside it is clicked so that the grid commits the first.
    ::testing::AssertionResult MakeConditionalChangeEvent(const SchemaPlan& s)
    {
        CZarnView* view = nullptr;
        CTableForm* form = nullptr;
        std::vector<int> nodes;
        if (auto made = NewEvent(s.changeEvent, 2, 4 * kCellWidth, &view, &form, &nodes); !made)
            return made;
        ClickNode(view, form, nodes[0]);
        const std::pair<const char*, const char*> picks[] = {
            {"事件类型", "更改事件"}, {"子类型", "条件更改"}, {"数据表", s.detail.name}};
        for (const auto& [row, value] : picks)
            if (!PickInGridRow(m_grid, row, value))
                return ::testing::AssertionFailure() << s.changeEvent << ": " << row << " does not take " << value
                                                     << " (shows " << GridValue(row) << ")";
        if (GridValue("单元类型") != "条件")
            return ::testing::AssertionFailure() << s.changeEvent << "'s cell is a " << GridValue("单元类型");
        ClickNode(view, form, nodes[1]);
        return ::testing::AssertionSuccess();
    }

    // 新建统计... with 带统计图, as many chart items as statistics; the
    // title cell made the group's statistic, each item's cell its statistic,
    // the query texts typed in the title's rows, which every cell shares.
    ::testing::AssertionResult MakeChartStatistics(const ChartStatisticsPlan& plan)
    {
        const std::string items = std::to_string(plan.statistics.size());
        bool named = false, sized = false;
        ModalAnswers answers([&](QDialog* d) {
            if (d->windowTitle() == Text("新建统计")) {
                named = TypeInto(d, "统计名称", plan.name) && Press(d, "带统计图");
                Press(d, named ? "确定" : "取消");
            } else {
                sized = TypeInto(d, "统计项数目", items.c_str());
                Press(d, sized ? "确定" : "取消");
            }
        });
        if (auto made = ChooseInTreeMenu("统计", "新建统计..."); !made)
            return made;
        if (!named || !sized)
            return ::testing::AssertionFailure() << plan.name << ": named " << named << ", items " << sized;
        CZarnView* view = ActiveFormView(m_frame);
        CTableForm* form = view && view->GetFormList()->GetCount() > 0 ? view->GetFormList()->GetFormAt(0) : nullptr;
        if (!form)
            return ::testing::AssertionFailure() << plan.name << " shows no chart table";
        const ChartCells cells = ChartCellsOf(form);
        if (cells.title < 0 || cells.items.size() != plan.statistics.size())
            return ::testing::AssertionFailure() << plan.name << " shows " << cells.items.size() << " chart items";
        ClickNode(view, form, cells.title);
        const std::pair<const char*, const char*> rows[] = {{"统计内容", plan.grouping}, {"数据表", plan.table},
                                                            {"分组", plan.grouping}, {"排序", plan.grouping}};
        if (!PickInGridRow(m_grid, "单元类型", "统计"))
            return ::testing::AssertionFailure() << plan.name << ": the title takes no 统计 (shows "
                                                 << GridValue("单元类型") << ")";
        for (const auto& [row, value] : rows)
            if (!TypeInGridRow(m_grid, row, value))
                return ::testing::AssertionFailure() << plan.name << ": no row " << row;
        for (size_t i = 0; i < cells.items.size(); ++i) {
            ClickNode(view, form, cells.items[i]);
            if (GridValue("单元类型") != "统计" || !TypeInGridRow(m_grid, "统计内容", plan.statistics[i]))
                return ::testing::AssertionFailure() << plan.name << ": item " << i << " is a " << GridValue("单元类型");
        }
        ClickNode(view, form, cells.title);
        return ::testing::AssertionSuccess();
    }

    // 保存 (the file box answered with the project's path), then 创建数据库.
    ::testing::AssertionResult SaveAndCreateDatabase()
    {
        ModalAnswers answers([this](QDialog* d) { AnswerNewProjectRoad(d, m_project, "", {}); });
        if (auto saved = Choose(m_frame, {"文件", "保存"}); !saved)
            return saved;
        Settle();
        if (auto created = Choose(m_frame, {"高级", "创建数据库..."}); !created)
            return created;
        Settle();
        if (auto saved = Choose(m_frame, {"文件", "保存"}); !saved)
            return saved;
        Settle();
        return ::testing::AssertionSuccess();
    }

    // The whole schema, in the order a person makes it.
    ::testing::AssertionResult MakeSchema(const SchemaPlan& s)
    {
        ::testing::AssertionResult step = NewProject();
        if (step)
            step = MakeTable(s.master);
        if (step)
            step = MakeTable(s.detail);
        if (step && s.archive.name)
            step = MakeTable(s.archive);
        if (step)
            step = MakeRelation(s);
        if (step)
            step = MakeTotalTriggers(s);
        if (step)
            step = MakeMasterDetailView(s);
        if (step)
            step = MakeAddEvent(s);
        if (step && s.changeEvent)
            step = MakeConditionalChangeEvent(s);
        if (step && s.chart.name)
            step = MakeChartStatistics(s.chart);
        if (step)
            step = SaveAndCreateDatabase();
        return step;
    }

private:
    static constexpr int kCellWidth = 60;
    static constexpr int kCellHeight = 30;

    std::string GridValue(const char* label)
    {
        const int row = GridRowOf(m_grid, label);
        return row < 0 ? std::string() : m_grid->GetValue(row).ToQString().toStdString();
    }

    ::testing::AssertionResult SetField(const FieldPlan& f)
    {
        if (!TypeInGridRow(m_grid, "字段名称", f.name))
            return ::testing::AssertionFailure() << "no 字段名称 row for " << f.name;
        if (!PickInGridRow(m_grid, "数据类型", f.type))
            return ::testing::AssertionFailure() << f.name << " takes no type " << f.type;
        if (f.length > 0 && !TypeInGridRow(m_grid, "数据长度", std::to_string(f.length).c_str()))
            return ::testing::AssertionFailure() << f.name << " takes no length";
        if (f.key && !PickInGridRow(m_grid, "主键标", "是"))
            return ::testing::AssertionFailure() << f.name << " is not made a key";
        if (*f.rule && (!TypeInGridRow(m_grid, "字段验证", f.rule) || !TypeInGridRow(m_grid, "验证文本", f.ruleText)))
            return ::testing::AssertionFailure() << f.name << " takes no rule";
        return ::testing::AssertionSuccess();
    }

    static std::vector<int> UnitNodes(CTableForm* form)
    {
        std::vector<int> nodes;
        form->ForEachNode([&](int node, CGridNode& n) {
            if (n.holdsUnit && n.unit)
                nodes.push_back(node);
        });
        return nodes;
    }

    // The chart table's cells as they stand: the title on top, the items'
    // cells along the lowest row from the left.
    struct ChartCells {
        int title = -1;
        std::vector<int> items;
    };
    static ChartCells ChartCellsOf(CTableForm* form)
    {
        std::vector<std::pair<CRect, int>> placed;
        for (int node : UnitNodes(form)) {
            CRect cell;
            int corners[4];
            if (form->GetCellRectFromTopLeft(node, &cell, corners))
                placed.push_back({cell, node});
        }
        ChartCells cells;
        if (placed.empty())
            return cells;
        auto top = std::min_element(placed.begin(), placed.end(),
                                    [](const auto& a, const auto& b) { return a.first.top < b.first.top; });
        auto lowest = std::max_element(placed.begin(), placed.end(),
                                       [](const auto& a, const auto& b) { return a.first.top < b.first.top; });
        cells.title = top->second;
        const int row = lowest->first.top;
        std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
        for (const auto& [cell, node] : placed)
            if (cell.top == row)
                cells.items.push_back(node);
        return cells;
    }

    static void ClickNode(CZarnView* view, CTableForm* form, int node)
    {
        CRect cell;
        int corners[4];
        if (!form->GetCellRectFromTopLeft(node, &cell, corners))
            return;
        view->LogicalToClient(&cell);
        Click(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Settle();
    }

    QTreeWidget* Tree() const
    {
        return qobject_cast<QTreeWidget*>(m_frame->GetProjectWindow()->GetDesignTree().GetWidget());
    }

    // 新建事件... of one row of `cells` cells, named `name`: its view, form and unit nodes.
    ::testing::AssertionResult NewEvent(const char* name, int cells, int cellWidth, CZarnView** view,
                                        CTableForm** form, std::vector<int>* nodes)
    {
        {
            ModalAnswers answers([&](QDialog* d) {
                if (!AnswerNewTable(d, "", {1, cells, kCellHeight, cellWidth}))
                    AnswerName(d, name);
            });
            if (auto made = ChooseInTreeMenu("事件", "新建事件..."); !made)
                return made;
        }
        *view = ActiveFormView(m_frame);
        *form = *view && (*view)->GetFormList()->GetCount() > 0 ? (*view)->GetFormList()->GetFormAt(0) : nullptr;
        if (*form)
            *nodes = UnitNodes(*form);
        if (int(nodes->size()) < cells)
            return ::testing::AssertionFailure() << name << " has " << nodes->size() << " cells";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult ChooseInTreeMenu(const char* node, const char* entry)
    {
        QTreeWidget* tree = Tree();
        QTreeWidgetItem* item = tree ? TreeItem(tree, node) : nullptr;
        if (!item)
            return ::testing::AssertionFailure() << "the design tree shows no " << node;
        Click(tree, item);
        QString missed;
        ChooseInNextPopup({entry}, &missed);
        RightClick(tree, item);
        Settle();
        if (!missed.isEmpty())
            return ::testing::AssertionFailure() << missed.toStdString();
        return ::testing::AssertionSuccess();
    }

    // A double click on a list node of the design tree; the list it shows.
    CZarnListView* OpenList(const char* node)
    {
        QTreeWidget* tree = Tree();
        QTreeWidgetItem* item = tree ? TreeItem(tree, node) : nullptr;
        if (!item)
            return nullptr;
        DoubleClick(tree, item);
        Settle();
        auto* child = dynamic_cast<CChildFrame*>(m_frame->MDIGetActive());
        return child && child->GetViewMode() == 1 ? child->GetListView() : nullptr;
    }

    // The list's context menu, a right click below its rows: `entry`, then the row's name.
    ::testing::AssertionResult NewListRow(CZarnListView* list, const char* entry, const char* name)
    {
        QTreeWidget* rows = list->GetWidget() ? list->GetWidget()->findChild<QTreeWidget*>() : nullptr;
        if (!rows)
            return ::testing::AssertionFailure() << "the list shows no rows";
        const int before = list->GetRowCount();
        ModalAnswers answers([name](QDialog* d) { AnswerName(d, name); });
        QString missed;
        ChooseInNextPopup({entry}, &missed);
        const QPoint at(20, rows->viewport()->height() - 5);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
        QApplication::sendEvent(rows->viewport(), &menu);
        Settle();
        m_frame->GetWidget()->activateWindow();
        Settle();
        if (!missed.isEmpty() || list->GetRowCount() != before + 1)
            return ::testing::AssertionFailure() << entry << ": " << missed.toStdString() << ", rows " << before << " -> "
                                                 << list->GetRowCount();
        return ::testing::AssertionSuccess();
    }

    // The list takes the focus back: the grid commits as it leaves.
    static void FocusList(CZarnListView* list)
    {
        list->SetFocus();
        Settle();
    }

    CMainFrame* m_frame;
    QString m_project;
    CInputForm* m_grid = nullptr;
};

} // namespace Screen
