// Projects made by clicks in dOrvane over a small table of schemas (a text
// key, an integer key, a date in the key), each a master with a total its
// detail lines keep through triggers, a rule of two comparisons, a
// master/detail view, an add event, a conditional change event, a chart
// statistics of the lines and an archive of lines; then iOrvane on the
// database they create.
#include "calc/MsgBatch.h"
#include "app/ZarnPreviewView.h"
#include "db/ProjectDatabase.h"
#include "explorer/NavTree.h"
#include "forms/DataViewForm.h"
#include "forms/EventForm.h"
#include "forms/StatForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/ToolBar.h"
#include "tests/StoredFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/BrowseToolPress.h"
#include "tests/app/DesignerByClicks.h"
#include "tests/app/LineTotalsModel.h"
#include "tests/app/PrintFidelity.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/RecordListScreen.h"
#include "tests/calc/MessageRecorder.h"

#include <QComboBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <random>
#include <utility>
#include <string>
#include <vector>

namespace {

using Screen::ChartStatisticsPlan;
using Screen::FieldPlan;
using Screen::SchemaPlan;


const char* const kRule = ">=0 And <=100";
const char* const kRuleText = "数量应在0到100之间";

const std::vector<Screen::TriggerPlan> kTotalTriggers = {
    {"记入", "添加", "加添加值"}, {"改记", "更改", "加变化量"}, {"撤记", "删除", "减删除值"}};

std::vector<FieldPlan> LineFields(std::vector<FieldPlan> keys)
{
    std::vector<FieldPlan> fields{{"行号", "长整型", 0, true}};
    for (FieldPlan k : keys) {
        k.key = false;
        fields.push_back(k);
    }
    fields.push_back({"数量", "长整型", 0, false, kRule, kRuleText});
    fields.push_back({"金额", "货币"});
    return fields;
}

std::vector<FieldPlan> MasterFields(std::vector<FieldPlan> keys)
{
    keys.push_back({"名称", "文本", 20});
    keys.push_back({"合计", "货币"});
    return keys;
}

// The chart statistics' items: a bar each.
const std::vector<const char*> kChartItems = {"Count(*) AS 行数", "Sum([数量]) AS 数量合计", "Sum([金额]) AS 金额合计"};

// A schema, its three masters' keys as SQL writes them (in the master's key
// order), a key no master has, and the group of the chart statistics as
// the file gives the text the program shows for it.
struct RoadCase {
    SchemaPlan schema;
    std::vector<std::vector<std::string>> masterKeys;
    std::vector<std::string> noMaster;
    const char* groupShown;
};

RoadCase Case(const char* master, const char* detail, const std::vector<FieldPlan>& keys,
              std::vector<std::vector<std::string>> masterKeys, std::vector<std::string> noMaster,
              const char* groupShown)
{
    return {{master, {master, MasterFields(keys)}, {detail, LineFields(keys)}, "账目", "金额", "合计",
             kTotalTriggers, "账及账目", "记一笔", "改金额", {"存档行", LineFields(keys)},
             {"账目图", detail, keys.front().name, kChartItems}},
            std::move(masterKeys), std::move(noMaster), groupShown};
}

const RoadCase kCases[] = {
    Case("账户", "账目行", {{"账号", "文本", 8, true}}, {{"'A-01'"}, {"'B-02'"}, {"'甲三'"}}, {"'C-03'"}, "[账号] COLLATE BINARY"),
    Case("单据", "单据行", {{"单号", "长整型", 0, true}}, {{"7"}, {"12"}, {"30"}}, {"8"}, "[单号]"),
    Case("日结", "日结行", {{"日期", "日期", 0, true}, {"班次", "长整型", 0, true}},
         {{"#2026-03-01#", "1"}, {"#2026-03-01#", "2"}, {"#2026-03-02#", "1"}}, {"#2026-03-02#", "2"},
         "strftime('%m/%d/%Y', [日期] + 2415018.5)"),
};

void PrintTo(const RoadCase& road, std::ostream* out) { *out << road.schema.label; }

// A stored line's quantity: two digits no other printed number has.
int Quantity(int line) { return 10 + 11 * line; }

std::string ValueList(const std::vector<std::string>& values)
{
    std::string list;
    for (const std::string& v : values)
        list += v + ",";
    return list;
}

class ClickedSchemaRoad : public AppTest::ProgramTest, public ::testing::WithParamInterface<RoadCase> {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        project = CString::FromQString(m_dir.filePath("road.ddp"));
    }
    const SchemaPlan& Schema() const { return GetParam().schema; }
    ::testing::AssertionResult Design()
    {
        CMainFrame* designer = Start(CProgramVariant::Designer());
        if (!designer)
            return ::testing::AssertionFailure() << "the designer did not start";
        Screen::DesignerByClicks person(designer, project.ToQString());
        ::testing::AssertionResult made = person.MakeSchema(Schema());
        CloseProgram();
        return made;
    }
    // The schema designed by clicks, its records stored, the runtime started on it.
    ::testing::AssertionResult StartOnDesign(CMainFrame** runtime)
    {
        if (auto designed = Design(); !designed)
            return designed;
        StoreRecords();
        *runtime = StartOn(CProgramVariant::Runtime(), project);
        if (!*runtime)
            return ::testing::AssertionFailure() << "the runtime did not start";
        Screen::Settle();
        return ::testing::AssertionSuccess();
    }
    std::string File() const { return ProjectDatabasePath(project).ToUtf8(); }
    std::string KeyColumns() const
    {
        std::string columns;
        for (const FieldPlan& f : Schema().master.fields)
            if (f.key)
                columns += "[" + std::string(f.name) + "],";
        return columns;
    }
    // Master i holds i + 1 lines, numbered on from 1; its total is their
    // sum, as the triggers keep it.
    void StoreRecords()
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        const std::string master = Schema().master.name, detail = Schema().detail.name;
        int line = 0;
        for (size_t m = 0; m < GetParam().masterKeys.size(); ++m) {
            const std::string keys = ValueList(GetParam().masterKeys[m]);
            double total = 0;
            for (size_t l = 0; l <= m; ++l)
                total += 12.5 * double(line + 1 + int(l));
            Run(db, "INSERT INTO [" + master + "] (" + KeyColumns() + "[名称],[合计]) VALUES (" + keys + "'户"
                        + std::to_string(m) + "'," + std::to_string(total) + ")");
            for (size_t l = 0; l <= m; ++l) {
                ++line;
                Run(db, "INSERT INTO [" + detail + "] ([行号]," + KeyColumns() + "[数量],[金额]) VALUES ("
                            + std::to_string(line) + "," + keys + std::to_string(Quantity(line)) + ","
                            + std::to_string(12.5 * line) + ")");
            }
        }
        db.Close();
    }
    // The engine's refusal of the statement; empty when it was run.
    static std::string Refusal(CDaoDatabase& db, const std::string& sql)
    {
        try {
            db.Execute(CString::FromUtf8(sql.c_str()), dbFailOnError);
        } catch (CDaoException* e) {
            char text[512] = "";
            e->GetErrorMessage(text, sizeof text);
            e->Delete();
            return CString(text).ToUtf8() + " ";
        }
        return std::string();
    }
    static void Run(CDaoDatabase& db, const std::string& sql) { EXPECT_EQ(Refusal(db, sql), "") << sql; }
    // The lines of the master with these key values, as the file orders them by 行号.
    std::vector<std::string> StoredLines(size_t m)
    {
        std::string where;
        size_t k = 0;
        for (const FieldPlan& f : Schema().master.fields)
            if (f.key) {
                std::string value = GetParam().masterKeys[m][k++];
                if (value.front() == '#')
                    value = "julianday('" + value.substr(1, value.size() - 2) + "') - 2415018.5";
                // The file's own collation of text is the program's: compare the bytes.
                const std::string collate = value.front() == '\'' ? " COLLATE BINARY" : "";
                where += std::string(where.empty() ? "" : " AND ") + "[" + f.name + "]" + collate + " = " + value;
            }
        const std::string sql = "SELECT 行号 FROM [" + std::string(Schema().detail.name) + "] WHERE " + where + " ORDER BY 行号";
        std::vector<std::string> lines;
        for (const std::vector<std::string>& row : StoredRows(File(), sql.c_str()))
            lines.push_back(row.at(0).substr(row.at(0).find(' ') + 1));
        return lines;
    }

    QTemporaryDir m_dir;
    CString project;
};

// Seeds and steps of the edit runs: each schema runs every seed in one
// session of the runtime, the database carrying on from seed to seed.
constexpr unsigned kSeeds[] = {11, 23, 37, 41, 53};
constexpr int kStepsPerSeed = 26;
// Far more 撤消 steps than the keys of one typed amount.
constexpr int kUndoBound = 40;
// The rows a new master/detail view's lines show without scrolling.
constexpr size_t kLinesInSight = 5;

// The archived lines each 添加到 and 数据传递 brings in.
constexpr int kArchivedLines = 2;
// How long a busy machine may take to host a list it was asked for.
constexpr int kListWaitMs = 5000;
// The report box of the 添加到 and 数据传递 dialogs.
constexpr int kReportId = 1307;
// The preview's pages are held against the paper's at this resolution;
// table lines are this long at least, glyph strokes shorter.
constexpr int kComparedDpi = 60;
constexpr int kLineLeast = 16;
// Pixels a bar's drawn height may stray from its share of the tallest: its
// outline and the axis.
constexpr double kBarSlack = 3;

// A master's key as a person types it: the SQL literal without its quotes.
std::string Typed(const std::string& literal)
{
    return literal.front() == '\'' || literal.front() == '#' ? literal.substr(1, literal.size() - 2) : literal;
}

// The runtime on the designed project, edited as a person edits it: one
// random step after another on a writing path, the model of what the file
// should hold following each step.
class SeededEdits {
public:
    SeededEdits(CMainFrame* frame, const RoadCase& road, const std::string& file, MessageRecorder& recorder)
        : m_frame(frame), m_road(road), m_recorder(recorder)
    {
        m_stored = {file, road.schema.master.name, road.schema.detail.name, {}};
        for (const FieldPlan& f : road.schema.master.fields)
            if (f.key)
                m_stored.keys.push_back(f.name);
    }
    // The model taken from the file as it stands.
    void ReadModel()
    {
        m_model = {};
        for (const auto& row : m_stored.Masters())
            m_model.masterNames.push_back(row.at(0).substr(6, row.at(0).size() - 7));
        for (const auto& row : m_stored.Lines()) {
            ModelLine line;
            const std::string name = row.at(1).substr(6, row.at(1).size() - 7);
            for (size_t m = 0; m < m_model.masterNames.size(); ++m)
                if (m_model.masterNames[m] == name)
                    line.master = int(m);
            line.quantity = std::stol(row.at(2).substr(8));
            line.cents = std::stol(row.at(3).substr(8));
            m_model.lines[std::stoi(row.at(0).substr(8))] = line;
        }
    }
    // One run: `steps` random steps; the first that leaves the file other
    // than the model fails, naming the seed, the step and its path.
    ::testing::AssertionResult Run(unsigned seed, int steps)
    {
        m_random.seed(seed);
        // Each round takes every path once, in a shuffled order.
        std::vector<size_t> deck;
        for (int step = 0; step < steps; ++step) {
            if (deck.empty()) {
                for (size_t i = 0; i < Paths().size(); ++i)
                    deck.push_back(i);
                std::shuffle(deck.begin(), deck.end(), m_random);
            }
            const Path& path = Paths()[deck.back()];
            deck.pop_back();
            ++m_walked[path.name];
            m_recorder.boxes.clear();
            ::testing::AssertionResult done = path.step();
            if (done)
                done = Holds();
            if (!done)
                return done << " (seed " << seed << ", step " << step << ": " << path.name << ")";
        }
        return ::testing::AssertionSuccess();
    }

    // The named paths in this order, their values drawn from the seed.
    ::testing::AssertionResult RunPaths(unsigned seed, const std::vector<std::string>& names)
    {
        m_random.seed(seed);
        for (const std::string& name : names) {
            auto path = std::find_if(Paths().begin(), Paths().end(), [&](const Path& p) { return p.name == name; });
            if (path == Paths().end())
                return ::testing::AssertionFailure() << "no path " << name;
            m_recorder.boxes.clear();
            ::testing::AssertionResult done = path->step();
            if (done)
                done = Holds();
            if (!done)
                return done << " (seed " << seed << ": " << name << ")";
        }
        return ::testing::AssertionSuccess();
    }
    // A digit typed after the first master's 合计 in 打开(栅格), then
    // `command`: the cell before, typed, after.
    ::testing::AssertionResult TotalTypedThen(const char* command, std::vector<std::string>* shown)
    {
        CRecordsetView* list = OpenTableInGrid(m_frame, m_road.schema.master.name);
        if (!list)
            return ::testing::AssertionFailure() << "打开(栅格) shows no record list";
        const int column = ListColumn(list, "合计");
        shown->push_back(U(list->GetCellText(0, column)));
        TypeOver(list, 0, column, "9");
        Screen::Settle();
        shown->push_back(U(list->GetCellText(0, column)));
        ::testing::AssertionResult chosen = Screen::Choose(m_frame, {command == std::string("刷新") ? "数据" : "编辑", command});
        Screen::Settle();
        shown->push_back(U(list->GetCellText(0, column)));
        return chosen;
    }
    // The chart statistics opened from the navigator: a record per group
    // of lines the file holds, its figures theirs, and its chart a bar per
    // figure, each as high against the tallest as its figure against the largest.
    ::testing::AssertionResult ChartShowsTheLines()
    {
        const ChartStatisticsPlan& chart = m_road.schema.chart;
        if (!OpenInNavigator(chart.name))
            return ::testing::AssertionFailure() << "the navigator shows no " << chart.name;
        auto* form = FormView() ? dynamic_cast<CStatForm*>(FormView()->GetBrowseForm()) : nullptr;
        if (!form || !form->HasStatChart())
            return ::testing::AssertionFailure() << chart.name << " opens no chart statistics";
        std::vector<int> columns{StatColumn(form, chart.grouping)};
        for (const char* item : chart.statistics)
            columns.push_back(StatColumn(form, item));
        if (std::count(columns.begin(), columns.end(), -1) > 0)
            return ::testing::AssertionFailure() << chart.name << " shows not every designed cell";
        // Money shows its cents.
        const std::string sql = "SELECT " + std::string(m_road.groupShown)
                                + ", Count(*), Sum([数量]), printf('%.2f', Sum([金额])) FROM [" + chart.table + "] GROUP BY 1";
        std::map<std::string, std::vector<std::string>> stored, shown;
        for (const auto& row : StoredRows(m_stored.file, sql.c_str())) {
            if (row.size() != 4)
                return ::testing::AssertionFailure() << sql << ": " << row.at(0);
            stored[Unquoted(row.at(0))] = {Unquoted(row.at(1)), Unquoted(row.at(2)), Unquoted(row.at(3))};
        }
        if (Screen::Choose(m_frame, {"浏览", "第一个记录"}))
            Screen::Settle();
        for (size_t record = 0; record <= stored.size(); ++record) {
            std::vector<std::string> texts;
            std::vector<double> figures;
            for (size_t c = 1; c < columns.size(); ++c) {
                texts.push_back(StatCell(form, columns[c]));
                figures.push_back(std::atof(texts.back().c_str()));
            }
            shown[StatCell(form, columns[0])] = texts;
            if (auto drawn = BarsFollow(form, figures, {columns.begin() + 1, columns.end()}); !drawn)
                return drawn << " (group " << StatCell(form, columns[0]) << ")";
            if (!Screen::Choose(m_frame, {"浏览", "下一个记录"}))
                break;
            Screen::Settle();
        }
        Screen::CloseMenus();
        if (shown != stored)
            return ::testing::AssertionFailure() << chart.name << " shows\n" << Figures(shown) << "where the file gives\n"
                                                 << Figures(stored);
        return ::testing::AssertionSuccess();
    }
    // The paths no step of the runs took.
    std::vector<std::string> PathsNotWalked()
    {
        std::vector<std::string> missed;
        for (const Path& path : Paths())
            if (!m_walked.count(path.name))
                missed.push_back(path.name);
        return missed;
    }

private:
    struct Path {
        const char* name;
        std::function<::testing::AssertionResult()> step;
    };
    const std::vector<Path>& Paths()
    {
        if (m_paths.empty())
            m_paths = {
                {"记录列表 更改", [this] { return ListChange(); }},
                {"记录列表 添加", [this] { return ListAdd(); }},
                {"记录列表 删除", [this] { return ListDelete(); }},
                {"记录列表 撤消", [this] { return ListUndo(); }},
                {"表单 更改", [this] { return FormChange(); }},
                {"表单 添加", [this] { return FormAdd(); }},
                {"表单 删除", [this] { return FormDelete(); }},
                {"表单 撤消", [this] { return FormUndo(); }},
                {"视图 更改", [this] { return ViewChange(); }},
                {"视图 添加", [this] { return ViewAdd(); }},
                {"视图 删除", [this] { return ViewDelete(); }},
                {"视图 全部撤消", [this] { return ViewUndo(); }},
                {"添加事件", [this] { return EventAdd(); }},
                {"条件更改", [this] { return ConditionalChange(); }},
                {"添加到", [this] { return AddTo(); }},
                {"数据传递", [this] { return Transfer(); }},
            };
        return m_paths;
    }
    // A new line's values: the next 行号, a master, a quantity the rule takes, an amount.
    std::pair<int, ModelLine> NewLine()
    {
        ModelLine line{Pick(int(m_model.masterNames.size())), long(Pick(101)), Cents()};
        return {m_model.NextLineNumber(), line};
    }
    // The new line's fields typed by `into`, its master's key fields with them or not.
    void TypeLine(const std::pair<int, ModelLine>& added, bool withKeys,
                  const std::function<void(const char*, const std::string&)>& into)
    {
        into("行号", std::to_string(added.first));
        for (size_t k = 0; withKeys && k < m_stored.keys.size(); ++k)
            into(m_stored.keys[k].c_str(), Typed(m_road.masterKeys[size_t(added.second.master)][k]));
        into("数量", std::to_string(added.second.quantity));
        into("金额", Money(added.second.cents));
    }
    // The navigator's item of that name opened with a double click; false for none.
    bool OpenInNavigator(const char* name)
    {
        auto* nav = qobject_cast<QTreeWidget*>(m_frame->GetProjectWindow()->GetNavTree().GetWidget());
        QTreeWidgetItem* item = nav ? Screen::TreeItem(nav, name) : nullptr;
        if (!item)
            return false;
        Screen::DoubleClick(nav, item);
        Screen::Settle();
        return true;
    }
    // A new amount for the line, typed by `type` and kept by `keep`.
    ::testing::AssertionResult ChangeAmount(int number, const std::function<void(const std::string&)>& type,
                                            const std::function<::testing::AssertionResult()>& keep)
    {
        const long cents = Cents();
        type(Money(cents));
        if (auto kept = keep(); !kept)
            return kept;
        m_model.lines[number].cents = cents;
        return ::testing::AssertionSuccess();
    }
    // 删除当前记录 on the line the caret stands in, its question answered 是.
    ::testing::AssertionResult DeleteCurrent(int number)
    {
        m_recorder.answer = IDYES;
        ::testing::AssertionResult chosen = Screen::Choose(m_frame, {"数据", "删除当前记录"});
        Screen::Settle();
        m_recorder.answer = 0;
        m_recorder.boxes.clear();
        if (chosen)
            m_model.lines.erase(number);
        return chosen;
    }
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    long Cents() { return std::uniform_int_distribution<long>(1, 99999)(m_random); }
    static std::string Money(long cents)
    {
        return std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
    }
    // The lines of the master, by 行号.
    std::vector<int> LinesOf(int master) const
    {
        std::vector<int> numbers;
        for (const auto& [number, line] : m_model.lines)
            if (line.master == master)
                numbers.push_back(number);
        return numbers;
    }
    // A line among the first its master's rows in the view show without
    // scrolling; 0 when there is none.
    int AnyLineInSight()
    {
        std::vector<int> shown;
        for (size_t m = 0; m < m_model.masterNames.size(); ++m) {
            const std::vector<int> lines = LinesOf(int(m));
            shown.insert(shown.end(), lines.begin(), lines.begin() + std::min<size_t>(lines.size(), kLinesInSight));
        }
        return shown.empty() ? 0 : shown[size_t(Pick(int(shown.size())))];
    }
    // A line picked at random; 0 when none is left.
    int AnyLine()
    {
        if (m_model.lines.empty())
            return 0;
        auto at = m_model.lines.begin();
        std::advance(at, Pick(int(m_model.lines.size())));
        return at->first;
    }
public:
    // No box shown, and the file holds the model.
    ::testing::AssertionResult Holds()
    {
        if (!m_recorder.boxes.empty())
            return ::testing::AssertionFailure() << "a box said " << U(m_recorder.boxes[0].text);
        const auto lines = m_stored.Lines(), masters = m_stored.Masters();
        if (lines != m_model.ExpectedLines() || masters != m_model.ExpectedMasters())
            return ::testing::AssertionFailure()
                << "the file holds\n" << Rows(lines) << Rows(masters) << "where\n"
                << Rows(m_model.ExpectedLines()) << Rows(m_model.ExpectedMasters()) << "stand for what was done";
        return ::testing::AssertionSuccess();
    }

private:
    static std::string Rows(const std::vector<std::vector<std::string>>& rows)
    {
        std::string text;
        for (const auto& row : rows) {
            for (const std::string& field : row)
                text += field + " | ";
            text += "\n";
        }
        return text;
    }

    // ---- the chart statistics ----
    // The designed cell that shows the content; -1 for none.
    static int StatColumn(CRegularForm* form, const char* content)
    {
        for (int c = 0; c < form->GetColumnCount(); ++c)
            if (const CUnitField* binding = form->GetColumnBinding(c))
                if (U(binding->Definition().textA) == content)
                    return c;
        return -1;
    }
    static std::string StatCell(CStatForm* form, int column)
    {
        CString text;
        form->GetCellTextAtRow(form->GetCurrentRow(), column, &text);
        return U(text);
    }
    // A stored field's value without its kind.
    static std::string Unquoted(const std::string& field)
    {
        std::string value = field.substr(field.find(' ') + 1);
        return value.size() >= 2 && value.front() == '\'' ? value.substr(1, value.size() - 2) : value;
    }
    static std::string Figures(const std::map<std::string, std::vector<std::string>>& groups)
    {
        std::string text;
        for (const auto& [group, figures] : groups) {
            text += group + ":";
            for (const std::string& f : figures)
                text += " " + f;
            text += "\n";
        }
        return text;
    }
    // The current record's chart as the screen shows it: down the middle of
    // each item's cell, the inked height inside the chart cell.
    ::testing::AssertionResult BarsFollow(CStatForm* form, const std::vector<double>& figures,
                                          const std::vector<int>& columns)
    {
        FormView()->GetClientWidget()->repaint();
        const QImage screen = FormView()->GetClientWidget()->grab().toImage();
        CRect chart = form->GetRowChartRect(form->GetCurrentRow());
        if (chart.IsRectEmpty())
            return ::testing::AssertionFailure() << "no chart cell in sight";
        FormView()->LogicalToClient(&chart);
        std::vector<int> inked;
        for (int column : columns) {
            CRect cell = form->GetCellRect(form->GetCurrentRow(), column);
            FormView()->LogicalToClient(&cell);
            int ink = 0;
            for (int y = chart.top + 1; y < chart.bottom - 1; ++y)
                ink += (screen.pixel(cell.CenterPoint().x, y) & 0xFFFFFF) != 0xFFFFFF;
            inked.push_back(ink);
        }
        const size_t tallest = size_t(std::max_element(figures.begin(), figures.end()) - figures.begin());
        const int top = inked[tallest];
        bool follows = top > chart.Height() / 2;
        for (size_t i = 0; i < figures.size(); ++i)
            follows = follows && std::abs(inked[i] - top * figures[i] / figures[tallest]) <= kBarSlack;
        if (follows)
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult failed = ::testing::AssertionFailure();
        failed << "a chart " << chart.Height() << " high draws bars of";
        for (size_t i = 0; i < figures.size(); ++i)
            failed << " " << inked[i] << " for " << figures[i];
        return failed;
    }

    // ---- the record list (打开(栅格)) ----
    CRecordsetView* List()
    {
        CRecordsetView* list = m_frame->GetRecordList();
        if (!list || list != m_frame->GetHostedView() || m_archiveListed)
            list = OpenTableInGrid(m_frame, m_road.schema.detail.name);
        m_archiveListed = false;
        return list;
    }
    static int ListColumn(CRecordsetView* list, const char* title)
    {
        for (int c = 0; c < list->GetColumnCount(); ++c)
            if (U(list->GetColumnTitle(c)) == title)
                return c;
        return -1;
    }
    static int ListRow(CRecordsetView* list, int number)
    {
        const int column = ListColumn(list, "行号");
        for (int row = 0; row < list->GetRowCount(); ++row)
            if (U(list->GetCellText(row, column)) == std::to_string(number))
                return row;
        return -1;
    }
    // The cell's text typed over as keys.
    static void TypeOver(CRecordsetView* list, int row, int column, const std::string& text)
    {
        list->SetCurrentCell(row, column);
        Screen::Type(Screen::Surface(list), text.c_str());
    }
    // The list open, a line picked at random and its row; *number 0 when none is left.
    ::testing::AssertionResult ListOnAnyLine(CRecordsetView** list, int* number, int* row)
    {
        *number = AnyLine();
        if (!*number)
            return ::testing::AssertionSuccess();
        *list = List();
        if (!*list)
            return ::testing::AssertionFailure() << "打开(栅格) shows no record list";
        *row = ListRow(*list, *number);
        if (*row < 0)
            return ::testing::AssertionFailure() << "the list shows no line " << *number;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ListChange()
    {
        CRecordsetView* list = nullptr;
        int number = 0, row = -1;
        if (auto on = ListOnAnyLine(&list, &number, &row); !on || !number)
            return on;
        // ↓ leaves the row, which writes it.
        return ChangeAmount(
            number, [&](const std::string& money) { TypeOver(list, row, ListColumn(list, "金额"), money); },
            [&] {
                Screen::Key(list, Qt::Key_Down);
                Screen::Settle();
                return ::testing::AssertionSuccess();
            });
    }
    ::testing::AssertionResult ListAdd()
    {
        CRecordsetView* list = List();
        if (!list)
            return ::testing::AssertionFailure() << "no record list";
        const auto added = NewLine();
        const int row = list->GetRowCount() - 1;
        TypeLine(added, true, [&](const char* field, const std::string& text) {
            TypeOver(list, row, ListColumn(list, field), text);
        });
        Screen::Key(list, Qt::Key_Up);
        Screen::Settle();
        m_model.lines.insert(added);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ListDelete()
    {
        CRecordsetView* list = nullptr;
        int number = 0, row = -1;
        if (auto on = ListOnAnyLine(&list, &number, &row); !on || !number)
            return on;
        list->SetCurrentCell(row, 0);
        return DeleteCurrent(number);
    }
    // A new amount typed, then 撤消 before the row is left: nothing is written.
    ::testing::AssertionResult ListUndo()
    {
        CRecordsetView* list = nullptr;
        int number = 0, row = -1;
        if (auto on = ListOnAnyLine(&list, &number, &row); !on || !number)
            return on;
        TypeOver(list, row, ListColumn(list, "金额"), Money(Cents()));
        ::testing::AssertionResult chosen = Screen::Choose(m_frame, {"编辑", "撤消"});
        Screen::Settle();
        Screen::Key(list, Qt::Key_Down);
        Screen::Settle();
        return chosen;
    }

    // ---- the table's record form (打开 from the navigator) ----
    CZarnView* FormView() const { return dynamic_cast<CZarnView*>(m_frame->GetBrowseView()); }
    CRegularForm* Form()
    {
        if (!OpenInNavigator(m_road.schema.detail.name))
            return nullptr;
        return FormView() && m_frame->GetHostedView() == FormView() ? FormView()->GetBrowseForm() : nullptr;
    }
    static std::string Shown(CRegularForm* form, const char* field)
    {
        int row = 0, column = 0;
        form->GetCurrentCell(&row, &column);
        CString text;
        form->GetCellTextAtRow(row, AppTest::FieldColumn(form, field), &text);
        return U(text);
    }
    // 第一个记录 (greyed on the first), then 下一个记录 until the line shows.
    ::testing::AssertionResult GoToLine(CRegularForm* form, int number)
    {
        if (Screen::Choose(m_frame, {"浏览", "第一个记录"}))
            Screen::Settle();
        for (size_t step = 0; step <= m_model.lines.size(); ++step) {
            if (Shown(form, "行号") == std::to_string(number))
                return ::testing::AssertionSuccess();
            if (auto next = Screen::Choose(m_frame, {"浏览", "下一个记录"}); !next)
                return next;
            Screen::Settle();
        }
        return ::testing::AssertionFailure() << "the form never shows line " << number;
    }
    // A click into the field's cell of the current record, its text
    // taken away key by key and `typed` typed.
    void TypeOver(CRegularForm* form, const char* field, const std::string& typed)
    {
        int row = 0, column = 0;
        form->GetCurrentCell(&row, &column);
        CRect cell = form->GetCellRect(row, AppTest::FieldColumn(form, field));
        FormView()->LogicalToClient(&cell);
        Screen::Click(FormView(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Key(FormView(), Qt::Key_End);
        for (size_t n = Shown(form, field).size(); n > 0; --n)
            Screen::Key(FormView(), Qt::Key_Backspace);
        Screen::Type(Screen::Surface(FormView()), typed.c_str());
        Screen::Settle();
    }
    ::testing::AssertionResult Press(const char* text) { return Screen::PressBrowseButton(m_frame, text); }
    // The form open on a line picked at random; *number 0 when none is left.
    ::testing::AssertionResult FormOnAnyLine(CRegularForm** form, int* number)
    {
        *number = AnyLine();
        if (!*number)
            return ::testing::AssertionSuccess();
        *form = Form();
        if (!*form)
            return ::testing::AssertionFailure() << "the table opens no form";
        return GoToLine(*form, *number);
    }
    ::testing::AssertionResult FormChange()
    {
        int number = 0;
        CRegularForm* form = nullptr;
        if (auto on = FormOnAnyLine(&form, &number); !on || !number)
            return on;
        return ChangeAmount(
            number, [&](const std::string& money) { TypeOver(form, "金额", money); }, [&] { return Press("提交"); });
    }
    ::testing::AssertionResult FormAdd()
    {
        CRegularForm* form = Form();
        if (!form)
            return ::testing::AssertionFailure() << "the table opens no form";
        if (auto added = Screen::Choose(m_frame, {"数据", "添加新记录"}); !added)
            return added;
        Screen::Settle();
        const auto added = NewLine();
        TypeLine(added, true, [&](const char* field, const std::string& text) { TypeOver(form, field, text); });
        if (auto kept = Press("提交"); !kept)
            return kept;
        m_model.lines.insert(added);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult FormDelete()
    {
        int number = 0;
        CRegularForm* form = nullptr;
        if (auto on = FormOnAnyLine(&form, &number); !on || !number)
            return on;
        return DeleteCurrent(number);
    }
    // A new amount typed, 撤消 as long as it is offered, then the record left.
    ::testing::AssertionResult FormUndo()
    {
        int number = 0;
        CRegularForm* form = nullptr;
        if (auto on = FormOnAnyLine(&form, &number); !on || !number)
            return on;
        const std::string before = Shown(form, "金额");
        TypeOver(form, "金额", Money(Cents()));
        for (int i = 0; i < kUndoBound && Screen::Choose(m_frame, {"编辑", "撤消"}); ++i)
            Screen::Settle();
        Screen::CloseMenus();
        if (Shown(form, "金额") != before)
            return ::testing::AssertionFailure() << "撤消 left " << Shown(form, "金额") << " for " << before;
        // The record is left by opening the table again. The form still
        // counts the taken-back keys as a change and asks whether to save
        // it; a person who took them back answers 否.
        m_recorder.answer = IDNO;
        Form();
        m_recorder.answer = 0;
        const std::string asked = "是否保存对 " + std::string(m_road.schema.detail.name) + " 的更改？";
        if (m_recorder.boxes.size() == 1 && U(m_recorder.boxes[0].text) == asked)
            m_recorder.boxes.clear();
        return ::testing::AssertionSuccess();
    }

    // ---- the master/detail view ----
    CDataViewForm* View()
    {
        if (!OpenInNavigator(m_road.schema.view))
            return nullptr;
        CDataViewForm* masters = FormView() ? FormView()->GetDataView() : nullptr;
        return masters && masters->GetSubViewForm() ? masters : nullptr;
    }
    // The master of that index made the current one, from the first on.
    ::testing::AssertionResult GoToMaster(CDataViewForm* masters, int master)
    {
        if (Screen::Choose(m_frame, {"浏览", "第一个记录"}))
            Screen::Settle();
        const std::string name = m_model.masterNames[size_t(master)];
        for (size_t step = 0; step <= m_model.masterNames.size(); ++step) {
            CString shown;
            masters->GetCellTextAtRow(masters->GetCurrentRow(), AppTest::FieldColumn(masters, "名称"), &shown);
            if (U(shown) == name)
                return ::testing::AssertionSuccess();
            if (auto next = Screen::Choose(m_frame, {"浏览", "下一个记录"}); !next)
                return next;
            Screen::Settle();
        }
        return ::testing::AssertionFailure() << "the view never shows " << name;
    }
    // The sub-view's row that shows the line.
    static int LineRow(CDataViewForm* masters, int number)
    {
        int found = -1;
        masters->UseInnerFormAt(masters->GetCurrentRow(), masters->GetSubViewColumn(), 1, [&](CRegularForm* lines) {
            const int column = AppTest::FieldColumn(lines, "行号");
            for (int row = 0; row < lines->GetRowCount(); ++row) {
                CString text;
                if (!lines->GetCellTextAtRow(row, column, &text) || text.IsEmpty())
                    continue;
                if (U(text) == std::to_string(number))
                    found = row;
            }
        });
        return found;
    }
    // A click into the field's cell of the sub-view's row, its text taken
    // away key by key and `typed` typed.
    void TypeInLine(CDataViewForm* masters, int row, const char* field, const std::string& typed)
    {
        CRect cell;
        std::string shown;
        masters->UseInnerFormAt(masters->GetCurrentRow(), masters->GetSubViewColumn(), 1, [&](CRegularForm* lines) {
            cell = lines->GetCellRect(row, AppTest::FieldColumn(lines, field));
            CString text;
            lines->GetCellTextAtRow(row, AppTest::FieldColumn(lines, field), &text);
            shown = U(text);
        });
        FormView()->LogicalToClient(&cell);
        Screen::Click(FormView(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Key(FormView(), Qt::Key_End);
        for (size_t n = shown.size(); n > 0; --n)
            Screen::Key(FormView(), Qt::Key_Backspace);
        Screen::Type(Screen::Surface(FormView()), typed.c_str());
        Screen::Settle();
    }
    // A click on the 行号 cell of the sub-view's row.
    void ClickLine(CDataViewForm* masters, int row)
    {
        CRect cell;
        masters->UseInnerFormAt(masters->GetCurrentRow(), masters->GetSubViewColumn(), 1, [&](CRegularForm* lines) {
            cell = lines->GetCellRect(row, AppTest::FieldColumn(lines, "行号"));
        });
        FormView()->LogicalToClient(&cell);
        Screen::Click(FormView(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Settle();
    }
    // The view open on the line's master, or the reason why not.
    ::testing::AssertionResult OnMasterOf(CDataViewForm** masters, int master)
    {
        *masters = View();
        if (!*masters)
            return ::testing::AssertionFailure() << "the view does not open with its lines";
        return GoToMaster(*masters, master);
    }
    // The view on a line in sight picked at random, and its row; *number 0 when none.
    ::testing::AssertionResult OnAnyLineInSight(CDataViewForm** masters, int* number, int* row)
    {
        *number = AnyLineInSight();
        return *number ? OnLine(masters, *number, row) : ::testing::AssertionSuccess();
    }
    // The view on the line's master and the row that shows the line.
    ::testing::AssertionResult OnLine(CDataViewForm** masters, int number, int* row)
    {
        if (auto on = OnMasterOf(masters, m_model.lines[number].master); !on)
            return on;
        *row = LineRow(*masters, number);
        if (*row < 0) {
            std::string shown;
            (*masters)->UseInnerFormAt((*masters)->GetCurrentRow(), (*masters)->GetSubViewColumn(), 1,
                                       [&](CRegularForm* lines) {
                                           const int column = AppTest::FieldColumn(lines, "行号");
                                           for (int r = 0; r < lines->GetRowCount(); ++r) {
                                               CString text;
                                               lines->GetCellTextAtRow(r, column, &text);
                                               shown += " [" + U(text) + "]";
                                           }
                                       });
            return ::testing::AssertionFailure() << "the view shows no line " << number << " under "
                                                 << m_model.masterNames[size_t(m_model.lines[number].master)]
                                                 << ", only" << shown;
        }
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ViewChange()
    {
        CDataViewForm* masters = nullptr;
        int number = 0, row = -1;
        if (auto on = OnAnyLineInSight(&masters, &number, &row); !on || !number)
            return on;
        return ChangeAmount(
            number, [&](const std::string& money) { TypeInLine(masters, row, "金额", money); },
            [&] { return Press("提交"); });
    }
    // A line typed into the master's new line: its key comes from the master.
    ::testing::AssertionResult ViewAdd()
    {
        const auto added = NewLine();
        // The new row stands below the lines in sight.
        if (LinesOf(added.second.master).size() >= kLinesInSight)
            return ::testing::AssertionSuccess();
        CDataViewForm* masters = nullptr;
        if (auto on = OnMasterOf(&masters, added.second.master); !on)
            return on;
        // Into the lines, then their new row.
        ClickLine(masters, 0);
        if (auto newRow = Screen::Choose(m_frame, {"数据", "添加新记录"}); !newRow)
            return newRow;
        Screen::Settle();
        const int row = masters->GetInnerCell().y;
        TypeLine(added, false, [&](const char* field, const std::string& text) { TypeInLine(masters, row, field, text); });
        if (auto kept = Press("提交"); !kept)
            return kept;
        m_model.lines.insert(added);
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult ViewDelete()
    {
        CDataViewForm* masters = nullptr;
        int number = 0, row = -1;
        if (auto on = OnAnyLineInSight(&masters, &number, &row); !on || !number)
            return on;
        ClickLine(masters, row);
        return DeleteCurrent(number);
    }
    // A new amount typed into a line, 全部撤消, then the next master.
    ::testing::AssertionResult ViewUndo()
    {
        CDataViewForm* masters = nullptr;
        int number = 0, row = -1;
        if (auto on = OnAnyLineInSight(&masters, &number, &row); !on || !number)
            return on;
        TypeInLine(masters, row, "金额", Money(Cents()));
        if (auto undone = Screen::Choose(m_frame, {"编辑", "全部撤消"}); !undone)
            return undone;
        Screen::Settle();
        if (Screen::Choose(m_frame, {"浏览", "下一个记录"}))
            Screen::Settle();
        return ::testing::AssertionSuccess();
    }

    // ---- the add event ----
    // A line typed into the event's new row and kept with 提交.
    ::testing::AssertionResult EventAdd()
    {
        if (!OpenInNavigator(m_road.schema.addEvent))
            return ::testing::AssertionFailure() << "the navigator shows no " << m_road.schema.addEvent;
        CRegularForm* form = FormView() ? FormView()->GetBrowseForm() : nullptr;
        if (!form || !form->IsEventForm())
            return ::testing::AssertionFailure() << m_road.schema.addEvent << " opens no event";
        if (!form->IsOnAppendRow()) {
            if (auto added = Screen::Choose(m_frame, {"数据", "添加新记录"}); !added)
                return added;
            Screen::Settle();
        }
        const auto added = NewLine();
        TypeLine(added, true, [&](const char* field, const std::string& text) { TypeOver(form, field, text); });
        if (auto kept = Press("提交"); !kept)
            return kept;
        m_model.lines.insert(added);
        return ::testing::AssertionSuccess();
    }

    // ---- the conditional change event ----
    // 金额 raised by one on the lines of more than some line's quantity less
    // one, kept with 更新: each goes through the change trigger, and the
    // summary counts the lines the file changed.
    ::testing::AssertionResult ConditionalChange()
    {
        const int picked = AnyLine();
        if (!picked)
            return ::testing::AssertionSuccess();
        const long below = m_model.lines[picked].quantity - 1;
        if (!OpenInNavigator(m_road.schema.changeEvent))
            return ::testing::AssertionFailure() << "the navigator shows no " << m_road.schema.changeEvent;
        auto* form = FormView() ? dynamic_cast<CEventForm*>(FormView()->GetBrowseForm()) : nullptr;
        if (!form || !form->IsConditional())
            return ::testing::AssertionFailure() << m_road.schema.changeEvent << " opens no conditional event";
        int column = -1;
        for (int c = 0; c < form->GetColumnCount() && column < 0; ++c)
            if (CEventForm::IsConditionUnit(form->GetColumnBinding(c)))
                column = c;
        if (column < 0)
            return ::testing::AssertionFailure() << m_road.schema.changeEvent << " shows no condition cell";
        CRect cell = form->GetCellRect(0, column);
        FormView()->LogicalToClient(&cell);
        Screen::Click(FormView(), QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        // The last run's statement, if the event still shows it, goes first.
        CString before;
        form->GetCellTextAtRow(0, column, &before);
        Screen::Key(FormView(), Qt::Key_End);
        for (int n = before.GetLength(); n > 0; --n)
            Screen::Key(FormView(), Qt::Key_Backspace);
        const std::string statement = "SET 金额 = 金额 + 1 WHERE 数量 > " + std::to_string(below);
        Screen::Type(Screen::Surface(FormView()), statement.c_str());
        Screen::Settle();
        std::vector<std::string> details;
        const CMsgBatch::DetailsPresenter previous = CMsgBatch::SetDetailsPresenter(
            [&](const CString&, const CString& shown) { details.push_back(U(shown)); });
        ::testing::AssertionResult updated = Press("更新");
        CMsgBatch::SetDetailsPresenter(previous);
        if (!updated)
            return updated;
        int changed = 0;
        for (auto& [number, line] : m_model.lines)
            if (line.quantity > below) {
                line.cents += 100;
                ++changed;
            }
        const std::string count = "共有" + std::to_string(changed) + "个记录被更新。";
        if (details.size() != 1 || details[0].find(count) == std::string::npos)
            return ::testing::AssertionFailure() << statement << ": the summary does not say " << count << " but "
                                                 << (details.empty() ? "nothing" : details[0]);
        return ::testing::AssertionSuccess();
    }

    // ---- lines brought in from the archive ----
    // The archive emptied and given new lines of the next 行号, as another
    // program would leave them; *lines what they hold.
    ::testing::AssertionResult FillArchive(std::vector<std::pair<int, ModelLine>>* lines)
    {
        std::string columns;
        for (const std::string& k : m_stored.keys)
            columns += "[" + k + "],";
        const std::string archive = "[" + std::string(m_road.schema.archive.name) + "]";
        std::vector<std::string> statements{"DELETE FROM " + archive};
        for (int i = 0; i < kArchivedLines; ++i) {
            auto line = NewLine();
            line.first += i;
            lines->push_back(line);
            statements.push_back("INSERT INTO " + archive + " ([行号]," + columns + "[数量],[金额]) VALUES ("
                                 + std::to_string(line.first) + ","
                                 + ValueList(m_road.masterKeys[size_t(line.second.master)])
                                 + std::to_string(line.second.quantity) + "," + Money(line.second.cents) + ")");
        }
        CDaoDatabase db;
        std::string refused;
        try {
            db.Open(CString::FromUtf8(m_stored.file.c_str()), FALSE, FALSE, ";pwd=");
            for (const std::string& sql : statements)
                db.Execute(CString::FromUtf8(sql.c_str()), dbFailOnError);
        } catch (CDaoException* e) {
            char text[512] = "";
            e->GetErrorMessage(text, sizeof text);
            e->Delete();
            refused = CString(text).ToUtf8();
        }
        db.Close();
        if (!refused.empty())
            return ::testing::AssertionFailure() << "the archive took no lines: " << refused;
        return ::testing::AssertionSuccess();
    }
    // The box's entry reached with the arrow keys, from its first.
    static bool PickByKeys(QDialog* d, const char* label, const char* entry)
    {
        auto* box = qobject_cast<QComboBox*>(Screen::Field(d, label));
        if (!box)
            return false;
        box->setFocus();
        for (int i = 0; i < box->count(); ++i)
            QTest::keyClick(box, Qt::Key_Up);
        for (int i = 0; i < box->count() && box->currentText() != Screen::Text(entry); ++i)
            QTest::keyClick(box, Qt::Key_Down);
        Screen::Settle();
        return box->currentText() == Screen::Text(entry);
    }
    // The dialog's 目标表 the detail table and, when given, its 源表 the
    // archive; `button` pressed, the report kept, the dialog closed.
    void IntoLines(QDialog* d, bool pickSource, const char* button, std::string* report)
    {
        if (!PickByKeys(d, "目标表", m_road.schema.detail.name)
            || (pickSource && !PickByKeys(d, "源表", m_road.schema.archive.name))) {
            *report = "the dialog offers no " + std::string(m_road.schema.detail.name);
            d->reject();
            return;
        }
        Screen::Press(d, button);
        Screen::Settle();
        if (auto* shown = ChildById<QPlainTextEdit>(d, kReportId))
            *report = shown->toPlainText().toStdString();
        Screen::Press(d, "关闭");
        if (d->isVisible())
            d->reject();
    }
    // The dialog that `command` opens answered by `answer`; the lines its
    // report says were brought in join the model.
    ::testing::AssertionResult BringIn(std::initializer_list<const char*> command, const char* said,
                                       const std::function<void(QDialog*, std::string*)>& answer,
                                       const std::vector<std::pair<int, ModelLine>>& lines)
    {
        std::string report;
        ModalAnswers answers([&](QDialog* d) { answer(d, &report); });
        if (auto chosen = Screen::Choose(m_frame, command); !chosen)
            return chosen;
        Screen::Settle();
        const std::string count = "导入个数:  " + std::to_string(lines.size()) + "个记录被" + said + "。";
        if (answers.seen != 1 || report.find(count) == std::string::npos || report.find("提示信息") != std::string::npos)
            return ::testing::AssertionFailure() << answers.seen << " dialogs, the report does not say only " << count
                                                 << ":\n" << report;
        m_model.lines.insert(lines.begin(), lines.end());
        return ::testing::AssertionSuccess();
    }
    // The archive's lines listed with 打开(栅格) and added with 添加到...
    ::testing::AssertionResult AddTo()
    {
        std::vector<std::pair<int, ModelLine>> lines;
        if (auto filled = FillArchive(&lines); !filled)
            return filled;
        OpenTableInGrid(m_frame, m_road.schema.archive.name);
        const bool listed = QTest::qWaitFor(
            [&] {
                auto* list = dynamic_cast<CRecordsetView*>(m_frame->GetHostedView());
                return list && ListRow(list, lines.front().first) >= 0;
            },
            kListWaitMs);
        if (!listed)
            return ::testing::AssertionFailure() << "打开(栅格) does not list " << m_road.schema.archive.name;
        m_archiveListed = true;
        return BringIn({"数据", "添加到..."}, "添加",
                       [&](QDialog* d, std::string* report) { IntoLines(d, false, "添加", report); }, lines);
    }
    // The archive's lines imported with 数据传递... into the project's own file.
    ::testing::AssertionResult Transfer()
    {
        std::vector<std::pair<int, ModelLine>> lines;
        if (auto filled = FillArchive(&lines); !filled)
            return filled;
        return BringIn({"工具", "数据传递..."}, "导入",
                       [&](QDialog* d, std::string* report) {
                           if (!Screen::TypeInto(d, "目标数据库", m_stored.file.c_str())
                               || !Screen::TypeInto(d, "源数据库", m_stored.file.c_str())) {
                               *report = "the dialog takes no database";
                               d->reject();
                               return;
                           }
                           IntoLines(d, true, "导入", report);
                       },
                       lines);
    }

    CMainFrame* m_frame;
    const RoadCase& m_road;
    MessageRecorder& m_recorder;
    StoredTotals m_stored;
    LineTotalsModel m_model;
    std::mt19937 m_random;
    std::vector<Path> m_paths;
    std::map<std::string, int> m_walked;
    bool m_archiveListed = false; // the hosted record list is the archive's
};

} // namespace

// The database holds what was designed: the relation refuses a line of no
// master, the rule of two comparisons refuses a quantity past either bound.
TEST_P(ClickedSchemaRoad, TheDesignedProjectCreatesItsDatabaseWithItsRelationAndRule)
{
    MessageRecorder recorder;
    ASSERT_TRUE(Design());
    ASSERT_EQ(recorder.boxes.size(), 1u) << U(recorder.boxes[1].text);
    EXPECT_NE(U(recorder.boxes[0].text).find("创建成功"), std::string::npos) << U(recorder.boxes[0].text);
    StoreRecords();
    CDaoDatabase db;
    db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
    const std::string keys = ValueList(GetParam().masterKeys[0]);
    const std::string insert = "INSERT INTO [" + std::string(Schema().detail.name) + "] ([行号]," + KeyColumns()
                               + "[数量],[金额]) VALUES (";
    EXPECT_NE(Refusal(db, insert + "90," + ValueList(GetParam().noMaster) + "1,1)"), "") << "a line of no master";
    EXPECT_NE(Refusal(db, insert + "91," + keys + "-5,1)"), "") << "below the rule";
    EXPECT_NE(Refusal(db, insert + "92," + keys + "101,1)"), "") << "above the rule";
    EXPECT_EQ(Refusal(db, insert + "93," + keys + "100,1)"), "") << "at the bound";
    db.Close();
}

// The view of masters and lines made by clicks, opened from the navigator:
// each master shows its own lines, whatever its key holds.
TEST_P(ClickedSchemaRoad, TheViewShowsEveryMastersLines)
{
    CMainFrame* runtime = nullptr;
    ASSERT_TRUE(StartOnDesign(&runtime));
    MessageRecorder recorder;
    auto* nav = qobject_cast<QTreeWidget*>(runtime->GetProjectWindow()->GetNavTree().GetWidget());
    QTreeWidgetItem* item = nav ? Screen::TreeItem(nav, Schema().view) : nullptr;
    ASSERT_NE(item, nullptr) << "the view is in the navigator";
    Screen::DoubleClick(nav, item);
    Screen::Settle();
    ASSERT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    auto* shown = dynamic_cast<CZarnView*>(runtime->GetBrowseView());
    CDataViewForm* masters = shown ? shown->GetDataView() : nullptr;
    ASSERT_NE(masters, nullptr);
    ASSERT_NE(masters->GetSubViewForm(), nullptr);
    std::vector<std::vector<std::string>> onScreen, stored;
    for (size_t m = 0; m < GetParam().masterKeys.size(); ++m) {
        if (m > 0) {
            ASSERT_TRUE(Screen::PressBrowseButton(runtime, "后一个")) << "at master " << m;
        }
        std::vector<std::string> shownLines;
        masters->UseInnerFormAt(masters->GetCurrentRow(), masters->GetSubViewColumn(), 1, [&](CRegularForm* inner) {
            const int column = AppTest::FieldColumn(inner, "行号");
            for (int row = 0; row < inner->GetRowCount(); ++row) {
                CString text;
                if (inner->GetCellTextAtRow(row, column, &text) && !text.IsEmpty())
                    shownLines.push_back(U(text));
            }
        });
        onScreen.push_back(shownLines);
        stored.push_back(StoredLines(m));
    }
    EXPECT_EQ(onScreen, stored);

    // The print dialog of `entry` answered with 全部.
    auto everyPage = [runtime](const char* entry) {
        ModalAnswers answers([](QDialog* d) {
            Screen::Press(d, "全部");
            Screen::Press(d, "确定");
        });
        ::testing::AssertionResult chosen = Screen::Choose(runtime, {"文件", entry});
        Screen::Settle();
        if (chosen && answers.seen != 1)
            chosen = ::testing::AssertionFailure() << entry << " showed " << answers.seen << " dialogs";
        return chosen;
    };
    // On paper, through 打印... with 全部: every line's quantity.
    ProgramPdfPrinter printer(m_app.get());
    ASSERT_TRUE(everyPage("打印..."));
    const PdfPages pages = printer.Read();
    std::vector<int> missing;
    const int count = int(GetParam().masterKeys.size());
    for (int line = 1; line <= count * (count + 1) / 2; ++line)
        if (!pages.Find(std::to_string(Quantity(line))))
            missing.push_back(line);
    EXPECT_EQ(missing, std::vector<int>{}) << "lines not printed, of " << pages.words.size() << " words";

    // In 打印预览... with 全部: each page shows the printed lines' quantities
    // where the paper has them.
    ASSERT_TRUE(everyPage("打印预览..."));
    auto* hosted = dynamic_cast<CZarnPreviewView*>(runtime->GetBrowsePreview());
    CPreviewView* preview = hosted ? hosted->GetJob() : nullptr;
    ASSERT_NE(preview, nullptr) << "the preview is in sight";
    EXPECT_EQ(int(preview->GetPrintInfo()->GetMaxPage() - preview->GetPrintInfo()->GetMinPage() + 1), pages.count);
    PdfPages quantities = pages;
    quantities.words.clear();
    for (const PdfWord& w : pages.words)
        for (int line = 1; line <= count * (count + 1) / 2; ++line)
            if (w.text == std::to_string(Quantity(line)))
                quantities.words.push_back(w);
    for (int page = 1; page <= pages.count; ++page) {
        const QImage paper = PrintFidelity::PdfPagePicture(printer.pdf.path, page, kComparedDpi);
        ASSERT_FALSE(paper.isNull());
        QImage sheet(paper.size(), QImage::Format_RGB32);
        ASSERT_TRUE(preview->RenderSheet(UINT(page), &sheet));
        EXPECT_EQ(PrintFidelity::WordsNotShown(quantities, page, PrintFidelity::WithoutLines(paper, kLineLeast),
                                               PrintFidelity::WithoutLines(sheet, kLineLeast), kComparedDpi),
                  "")
            << "page " << page;
    }
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

INSTANTIATE_TEST_SUITE_P(Schemas, ClickedSchemaRoad, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoadCase>& info) {
                             return std::string(info.param.schema.label == std::string("账户") ? "TextKey"
                                                : info.param.schema.label == std::string("单据") ? "IntegerKey"
                                                                                             : "DateInKey");
                         });

// Seeded runs of edits on every writing path of the runtime: after each
// step every master's total is the sum of its lines, and every record the
// step did not edit is as it was. A failure names its seed. The chart
// statistics shows the lines' figures before and after.
TEST_P(ClickedSchemaRoad, SeededEditsKeepEveryTotalAndLeaveOtherRecordsAlone)
{
    CMainFrame* runtime = nullptr;
    ASSERT_TRUE(StartOnDesign(&runtime));
    MessageRecorder recorder;
    SeededEdits person(runtime, GetParam(), File(), recorder);
    person.ReadModel();
    EXPECT_TRUE(person.ChartShowsTheLines()) << "before the edits";
    for (unsigned seed : kSeeds)
        ASSERT_TRUE(person.Run(seed, kStepsPerSeed));
    EXPECT_EQ(person.PathsNotWalked(), std::vector<std::string>{}) << "the seeds walk every path";
    EXPECT_TRUE(person.ChartShowsTheLines()) << "after the edits";
}

// Seed 11 found it: a line typed into the view's lines left 提交 greyed,
// the button asking the masters' cells instead of the lines under the caret.
TEST_P(ClickedSchemaRoad, ALineTypedIntoTheViewIsKeptWithCommit)
{
    CMainFrame* runtime = nullptr;
    ASSERT_TRUE(StartOnDesign(&runtime));
    MessageRecorder recorder;
    SeededEdits person(runtime, GetParam(), File(), recorder);
    person.ReadModel();
    EXPECT_TRUE(person.RunPaths(11, {"视图 添加", "视图 更改"}));
}

// 合计 is kept by the lines' triggers alone. A digit typed into it in the
// record list, then 全部撤消 or 刷新: the cell shows the stored total again
// and the file still holds every total and line. 刷新 kept the refused digit.
TEST_P(ClickedSchemaRoad, ADigitTypedIntoTheTriggerKeptTotalIsTakenBack)
{
    CMainFrame* runtime = nullptr;
    ASSERT_TRUE(StartOnDesign(&runtime));
    MessageRecorder recorder;
    SeededEdits person(runtime, GetParam(), File(), recorder);
    person.ReadModel();
    for (const char* command : {"全部撤消", "刷新"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> shown;
        std::string boxes;
        {
            // The refusal is read and closed.
            ModalAnswers asked([&](QDialog* dialog) {
                for (QPlainTextEdit* text : dialog->findChildren<QPlainTextEdit*>())
                    boxes += text->toPlainText().toStdString() + "\n";
                dialog->done(IDOK);
            });
            ASSERT_TRUE(person.TotalTypedThen(command, &shown));
        }
        for (const auto& box : recorder.boxes)
            boxes += U(box.text) + "\n";
        recorder.boxes.clear();
        EXPECT_NE(shown[1], shown[0]) << "the digit is typed";
        EXPECT_EQ(shown[2], shown[0]) << boxes;
        EXPECT_TRUE(person.Holds()) << "the file holds what it held";
    }
}
