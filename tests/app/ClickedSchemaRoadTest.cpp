// Projects made by clicks in dOrvane over a small table of schemas (a text
// key, an integer key, a date in the key), each a master with a total its
// detail lines keep through triggers, a rule of two comparisons and a
// master/detail view; then iOrvane on the database they create.
#include "db/ProjectDatabase.h"
#include "explorer/NavTree.h"
#include "forms/DataViewForm.h"
#include "platform/dao/DaoConstants.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/ui/ToolBar.h"
#include "tests/StoredFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/DesignerByClicks.h"
#include "tests/calc/MessageRecorder.h"

#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <map>
#include <string>
#include <vector>

namespace {

using Screen::FieldSpec;
using Screen::SchemaSpec;

// How long a busy machine may take to bring the tool bar up to date.
constexpr int kToolBarWaitMs = 5000;

const char* const kRule = ">=0 And <=100";
const char* const kRuleText = "数量应在0到100之间";

const std::vector<Screen::TriggerSpec> kTotalTriggers = {
    {"记入", "添加", "加添加值"}, {"改记", "更改", "加变化量"}, {"撤记", "删除", "减删除值"}};

std::vector<FieldSpec> LineFields(std::vector<FieldSpec> keys)
{
    std::vector<FieldSpec> fields{{"行号", "长整型", 0, true}};
    for (FieldSpec k : keys) {
        k.key = false;
        fields.push_back(k);
    }
    fields.push_back({"数量", "长整型", 0, false, kRule, kRuleText});
    fields.push_back({"金额", "货币"});
    return fields;
}

std::vector<FieldSpec> MasterFields(std::vector<FieldSpec> keys)
{
    keys.push_back({"名称", "文本", 20});
    keys.push_back({"合计", "货币"});
    return keys;
}

// A schema, its three masters' keys as SQL writes them (in the master's key
// order) and a key no master has.
struct RoadCase {
    SchemaSpec spec;
    std::vector<std::vector<std::string>> masterKeys;
    std::vector<std::string> noMaster;
};

RoadCase Case(const char* master, const char* detail, const std::vector<FieldSpec>& keys,
              std::vector<std::vector<std::string>> masterKeys, std::vector<std::string> noMaster)
{
    return {{master, {master, MasterFields(keys)}, {detail, LineFields(keys)}, "账目", "金额", "合计",
             kTotalTriggers, "账及账目"},
            std::move(masterKeys), std::move(noMaster)};
}

const RoadCase kCases[] = {
    Case("账户", "账目行", {{"账号", "文本", 8, true}}, {{"'A-01'"}, {"'B-02'"}, {"'甲三'"}}, {"'C-03'"}),
    Case("单据", "单据行", {{"单号", "长整型", 0, true}}, {{"7"}, {"12"}, {"30"}}, {"8"}),
    Case("日结", "日结行", {{"日期", "日期", 0, true}, {"班次", "长整型", 0, true}},
         {{"#2026-03-01#", "1"}, {"#2026-03-01#", "2"}, {"#2026-03-02#", "1"}}, {"#2026-03-02#", "2"}),
};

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
    const SchemaSpec& Spec() const { return GetParam().spec; }
    ::testing::AssertionResult Design()
    {
        CMainFrame* designer = Start(CProgramVariant::Designer());
        if (!designer)
            return ::testing::AssertionFailure() << "the designer did not start";
        Screen::DesignerByClicks person(designer, project.ToQString());
        ::testing::AssertionResult made = person.MakeSchema(Spec());
        CloseProgram();
        return made;
    }
    std::string File() const { return ProjectDatabasePath(project).ToUtf8(); }
    std::string KeyColumns() const
    {
        std::string columns;
        for (const FieldSpec& f : Spec().master.fields)
            if (f.key)
                columns += "[" + std::string(f.name) + "],";
        return columns;
    }
    // Master i holds i + 1 lines; its total is their sum, as the triggers keep it.
    void StoreRecords()
    {
        CDaoDatabase db;
        db.Open(ProjectDatabasePath(project), FALSE, FALSE, ";pwd=");
        const std::string master = Spec().master.name, detail = Spec().detail.name;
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
                            + std::to_string(line) + "," + keys + std::to_string(line) + ","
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
        for (const FieldSpec& f : Spec().master.fields)
            if (f.key) {
                std::string value = GetParam().masterKeys[m][k++];
                if (value.front() == '#')
                    value = "julianday('" + value.substr(1, value.size() - 2) + "') - 2415018.5";
                // The file's own collation of text is the program's: compare the bytes.
                const std::string collate = value.front() == '\'' ? " COLLATE BINARY" : "";
                where += std::string(where.empty() ? "" : " AND ") + "[" + f.name + "]" + collate + " = " + value;
            }
        const std::string sql = "SELECT 行号 FROM [" + std::string(Spec().detail.name) + "] WHERE " + where + " ORDER BY 行号";
        std::vector<std::string> lines;
        for (const std::vector<std::string>& row : StoredRows(File(), sql.c_str()))
            lines.push_back(row.at(0).substr(row.at(0).find(' ') + 1));
        return lines;
    }

    QTemporaryDir m_dir;
    CString project;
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
    const std::string insert = "INSERT INTO [" + std::string(Spec().detail.name) + "] ([行号]," + KeyColumns()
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
    ASSERT_TRUE(Design());
    StoreRecords();
    MessageRecorder recorder;
    CMainFrame* runtime = StartOn(CProgramVariant::Runtime(), project);
    ASSERT_NE(runtime, nullptr);
    Screen::Settle();
    auto* nav = qobject_cast<QTreeWidget*>(runtime->GetProjectWindow()->GetNavTree().GetWidget());
    QTreeWidgetItem* item = nav ? Screen::TreeItem(nav, Spec().view) : nullptr;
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
            QToolButton* next = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    next = Screen::ToolButton(&runtime->BrowseToolBar(), "后一个");
                    return next && next->isEnabled();
                },
                kToolBarWaitMs))
                << "后一个 is not offered at master " << m;
            QTest::mouseClick(next, Qt::LeftButton);
            Screen::Settle();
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
}

INSTANTIATE_TEST_SUITE_P(Schemas, ClickedSchemaRoad, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoadCase>& info) {
                             return std::string(info.param.spec.label == std::string("账户") ? "TextKey"
                                                : info.param.spec.label == std::string("单据") ? "IntegerKey"
                                                                                             : "DateInKey");
                         });
