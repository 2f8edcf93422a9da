// iOrvane offscreen on the example: the navigator opens its statistics. The
// grouped statistics shows per goods the sums the file itself gives, with a
// chart beside each row whose type its menu sets; the multi-query statistics
// runs again when a condition value is typed and Enter or 统计 is pressed,
// and keeps the value for the next opening. 属性信息... describes each.
#include "dialogs/DlgChartType.h"
#include "app/TrendView.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "calc/MsgBatch.h"
#include "forms/StatForm.h"
#include "grid/FormList.h"
#include "platform/core/AppPaths.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Help.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/app/ShownProperties.h"
#include "tests/ModalAnswers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>

#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr UINT kCmdStatistics = 33134;
constexpr int kQuantityColumn = 1;

class StatisticsScreenTest : public ExampleProgramTest {
protected:
    // Messages with details show in a prompt: kept here instead.
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        m_previous = CMsgBatch::SetDetailsPresenter(
            [this](const CString& texts, const CString& details) { prompts.push_back(U(texts + "\n" + details)); });
        // The started program answers boxes its own way: these are kept here.
        m_previousBoxes = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            if (r.kind == MessageBoxRequest::Box)
                prompts.push_back(U(r.text));
            return MessageBoxDefaultResult(r.type);
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(m_previousBoxes);
        CMsgBatch::SetDetailsPresenter(m_previous);
        ExampleProgramTest::TearDown();
    }
    std::string Said() const
    {
        std::string all;
        for (const std::string& p : prompts)
            all += p + "\n";
        for (const MessageBoxRequest& b : recorder.boxes)
            all += U(b.text) + "\n";
        return all;
    }
    std::vector<std::string> prompts;
    CMsgBatch::DetailsPresenter m_previous;
    MessageBoxHandler m_previousBoxes;
    void AddLines()
    {
        Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
        Execute("INSERT INTO [订单明细] VALUES (3, 1001, 1, 4, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (4, 1002, 3, 7, 8.8)");
    }
    CStatForm* OpenInNavigator(const char* name)
    {
        return ExampleProgramTest::OpenInNavigator(name) ? dynamic_cast<CStatForm*>(view->GetBrowseForm()) : nullptr;
    }
    std::string Cell(CStatForm* form, int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return text.ToUtf8();
    }
    void TypeValue(CStatForm* form, const char* value)
    {
        ClickCell(form, 0, 0);
        SendKey(view, Qt::Key_End, QString());
        for (int i = 0; i < 4; ++i)
            SendKey(view, Qt::Key_Backspace, "\b");
        for (const char* c = value; *c; ++c)
            SendKey(view, Qt::Key_unknown, QString(QChar(*c)));
        Screen::Settle();
    }
    ShownProperties ShowProperties() { return ShowPropertiesDialog(frame); }
    bool RespondEnabled(UINT id)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(frame, FALSE);
        return ui.m_bEnabled;
    }
};

} // namespace

TEST_F(StatisticsScreenTest, TheGroupedStatisticsShowsTheSumsTheFileGivesPerGoods)
{
    AddLines();
    CStatForm* form = OpenInNavigator("商品销量");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    EXPECT_EQ(form->GetTypeCode(), 0x2110);
    EXPECT_TRUE(form->HasStatChart());
    EXPECT_EQ(form->GetChartType(), 1) << "the chart page's bars in one colour";
    // The lines name the goods 1, 2 and 3.
    const int goods = 3;
    for (int row = 0; row < goods; ++row) {
        const std::string number = Cell(form, row, 0);
        ASSERT_FALSE(number.empty()) << row;
        const std::string sql = "SELECT Sum(数量) FROM 订单明细 WHERE 商品号=" + number;
        EXPECT_EQ(std::stol(Cell(form, row, kQuantityColumn)), Stored(sql.c_str())) << number;
    }
    EXPECT_EQ(Cell(form, 0, 0), "1") << "ordered by the goods' number";
    EXPECT_EQ(Cell(form, goods, 0), "") << "no row beyond the groups";
    // A trend: the goods along the axis, the quantities up it.
    ASSERT_TRUE(form->CanMakeTrendChart());
    StatTrendDefinition trend;
    ASSERT_TRUE(form->MakeTrendDefinition(CString::FromUtf8("销量"), CString(), CString(), CString(), trend));
    ASSERT_EQ(trend.xFields.size(), 1u);
    EXPECT_EQ(trend.xFields[0].ToUtf8(), "商品号");
    ASSERT_EQ(trend.yExpressions.size(), 1u);
    EXPECT_EQ(trend.yTitles[0].ToUtf8(), "数量合计");
    // The form is read-only: typing changes nothing.
    ClickCell(form, 0, kQuantityColumn);
    SendKey(view, Qt::Key_unknown, "9");
    Screen::Settle();
    EXPECT_EQ(Cell(form, 0, kQuantityColumn), "6");
}

TEST_F(StatisticsScreenTest, ATypedConditionValueRunsTheStatisticsAgainAndIsKept)
{
    AddLines();
    CStatForm* form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetTypeCode(), 0x2200);
    // Nothing typed: the statistics asks for the value, its cells stay empty.
    EXPECT_NE(Said().find("条件变量"), std::string::npos) << Said();
    EXPECT_EQ(Cell(form, 0, 1), "");
    EXPECT_FALSE(RespondEnabled(kCmdStatistics));
    recorder.boxes.clear();
    prompts.clear();

    TypeValue(form, "1");
    EXPECT_TRUE(RespondEnabled(kCmdStatistics)) << "a typed value enables 统计";
    SendKey(view, Qt::Key_Return, "\r");
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    EXPECT_EQ(Cell(form, 0, 1), std::to_string(Stored("SELECT Count(*) FROM 订单明细 WHERE 商品号=1")));
    EXPECT_EQ(Cell(form, 0, 2), std::to_string(Stored("SELECT Sum(数量) FROM 订单明细 WHERE 商品号=1")));
    EXPECT_FALSE(RespondEnabled(kCmdStatistics)) << "run with what was typed";

    TypeValue(form, "3");
    Command(kCmdStatistics);
    Screen::Settle();
    EXPECT_EQ(Cell(form, 0, 2), std::to_string(Stored("SELECT Sum(数量) FROM 订单明细 WHERE 商品号=3")));

    // A value that is no number is not run.
    TypeValue(form, "3 OR 1=1");
    Command(kCmdStatistics);
    Screen::Settle();
    EXPECT_EQ(Cell(form, 0, 2), "");
    recorder.boxes.clear();
    prompts.clear();

    // The last value run with comes back when the statistics opens again.
    TypeValue(form, "2");
    Command(kCmdStatistics);
    Screen::Settle();
    ASSERT_EQ(Open("商品"), 1);
    form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Cell(form, 0, 0), "2");
    EXPECT_EQ(Cell(form, 0, 2), std::to_string(Stored("SELECT Sum(数量) FROM 订单明细 WHERE 商品号=2")));
}

// The multi-query statistics' one row keeps the cell on it: Enter, Down and
// Tab move right, Up left, and the row's ends are not passed.
TEST_F(StatisticsScreenTest, TheKeysMoveAlongTheConditionRow)
{
    CStatForm* form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, 0);
    const struct {
        int key;
        const char* text;
        int column;
    } presses[] = {
        {Qt::Key_Down, "", 1}, {Qt::Key_Tab, "\t", 2}, {Qt::Key_Return, "\r", 2}, {Qt::Key_Down, "", 2},
        {Qt::Key_Up, "", 1},   {Qt::Key_Left, "", 0},   {Qt::Key_Up, "", 0},        {Qt::Key_Left, "", 0},
        {Qt::Key_Return, "\r", 1},
    };
    for (size_t i = 0; i < std::size(presses); ++i) {
        SCOPED_TRACE(i);
        SendKey(view, presses[i].key, QString::fromLatin1(presses[i].text));
        Screen::Settle();
        int row = -1, column = -1;
        form->GetCurrentCell(&row, &column);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(column, presses[i].column);
    }
}

// The chart statistics' cell menu sets the chart its rows draw; a statistics
// without chart does not offer it.
TEST_F(StatisticsScreenTest, TheCellMenuSetsTheChartType)
{
    AddLines();
    CStatForm* form = OpenInNavigator("商品销量");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, kQuantityColumn);
    EXPECT_TRUE(RespondEnabled(33001));
    std::string preset;
    {
        ModalAnswers answers([&preset](QDialog* d) {
            auto* types = ChildById<QComboBox>(d, CDlgChartType::IDC_TYPE);
            preset = types->currentText().toStdString();
            types->setCurrentIndex(types->findText(QString::fromUtf8("饼图")));
            Screen::Press(d, "确定");
        });
        CRect cell = form->GetCellRect(0, kQuantityColumn);
        view->LogicalToClient(&cell);
        QString missed;
        Screen::ChooseInNextPopup({"统计图类型..."}, &missed);
        Screen::RightClick(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Settle();
        EXPECT_TRUE(missed.isEmpty()) << missed.toStdString();
        EXPECT_EQ(answers.seen, 1);
    }
    EXPECT_EQ(preset, "直方图(单色)") << "the chart page's type";
    EXPECT_EQ(form->GetChartType(), 4);

    form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(RespondEnabled(33001)) << "no chart";
}

TEST_F(StatisticsScreenTest, ThePropertiesDescribeTheStatisticsAndTheCurrentCell)
{
    AddLines();
    CStatForm* form = OpenInNavigator("商品销量");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, kQuantityColumn);
    ShownProperties shown = ShowProperties();
    ASSERT_EQ(shown.lines.size(), 8u);
    EXPECT_EQ(shown.lines[0], "单一查询统计");
    EXPECT_EQ(shown.lines[1], "商品销量");
    EXPECT_EQ(shown.lines[2], "否") << "a statistics is read-only";
    EXPECT_EQ(shown.lines[3], "字段/统计");
    EXPECT_NE(shown.lines[4].find("数量"), std::string::npos) << shown.lines[4];
    EXPECT_FALSE(shown.lines[5].empty());
    EXPECT_EQ(shown.lines[7], "数量合计");
    EXPECT_NE(shown.query.find("GROUP BY"), std::string::npos) << shown.query;

    // A multi-query cell shows its own query with the typed value in.
    form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    TypeValue(form, "3");
    SendKey(view, Qt::Key_Return, "\r");
    Screen::Settle();
    ClickCell(form, 0, 2);
    shown = ShowProperties();
    ASSERT_EQ(shown.lines.size(), 8u);
    EXPECT_EQ(shown.lines[0], "多查询统计");
    EXPECT_EQ(shown.lines[1], "单品统计");
    EXPECT_EQ(shown.lines[3], "统计");
    EXPECT_NE(shown.query.find("[商品号]=3"), std::string::npos) << shown.query;

    // A table: its kind and record set, the field of the current column.
    ASSERT_EQ(Open("商品"), 1);
    CRegularForm* goods = view->GetBrowseForm();
    ClickCell(goods, 0, FieldColumn(goods, "商品号"));
    ExpectFieldProperties(ShowProperties(), "数据表", "商品", "可", "商品.商品号");
}

// The header counts every line, the comprehensive rows count and sum the
// lines of each goods, and below them the classification lists the lines of
// the current goods, following the row the person moves to.
TEST_F(StatisticsScreenTest, AClassifiedStatisticsShowsItsHeaderItsGroupsAndTheLinesOfTheCurrentGroup)
{
    AddLines();
    Execute("INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)");
    CStatForm* form = OpenInNavigator("分类销量");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    EXPECT_EQ(form->GetTypeCode(), 0x2300);
    ASSERT_EQ(form->GetPart(), CStatForm::kComprehensivePart);
    CStatForm* header = nullptr;
    CFormList& forms = view->GetDocument()->m_formList;
    for (int f = 0; f < forms.GetCount(); ++f)
        if (auto* stat = dynamic_cast<CStatForm*>(forms.GetFormAt(f)); stat && stat->GetPart() == CStatForm::kHeaderPart)
            header = stat;
    ASSERT_NE(header, nullptr);
    EXPECT_LT(forms.GetFormIndex(header), forms.GetFormIndex(form)) << "the header above the groups";
    EXPECT_EQ(std::stol(Cell(header, 0, 0)), Stored("SELECT Count(*) FROM 订单明细"));
    EXPECT_EQ(std::stol(Cell(header, 0, 1)), Stored("SELECT Sum(数量) FROM 订单明细"));
    EXPECT_EQ(Cell(header, 1, 0), "") << "one header row";

    CStatForm* lines = form->GetClassForm();
    ASSERT_NE(lines, nullptr);
    EXPECT_GT(forms.GetFormIndex(lines), forms.GetFormIndex(form)) << "the classification below them";
    const int goods = 3;
    for (int row = 0; row < goods; ++row) {
        const std::string number = Cell(form, row, 0);
        ASSERT_FALSE(number.empty()) << row;
        const std::string where = " FROM 订单明细 WHERE 商品号=" + number;
        EXPECT_EQ(std::stol(Cell(form, row, 1)), Stored(("SELECT Count(*)" + where).c_str())) << number;
        EXPECT_EQ(std::stol(Cell(form, row, 2)), Stored(("SELECT Sum(数量)" + where).c_str())) << number;

        ClickCell(form, row, 1);
        Screen::Settle();
        ASSERT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
        const long count = Stored(("SELECT Count(*)" + where).c_str());
        long previous = 0;
        for (int line = 0; line < count; ++line) {
            const std::string id = Cell(lines, line, 0);
            ASSERT_FALSE(id.empty()) << number << " line " << line;
            EXPECT_GT(std::stol(id), previous) << "ordered by the line's number";
            previous = std::stol(id);
            const std::string which = " FROM 订单明细 WHERE 明细号=" + id;
            EXPECT_EQ(Stored(("SELECT 商品号" + which).c_str()), std::stol(number)) << id;
            EXPECT_EQ(std::stol(Cell(lines, line, 1)), Stored(("SELECT 订单号" + which).c_str())) << id;
            EXPECT_EQ(std::stol(Cell(lines, line, 2)), Stored(("SELECT 数量" + which).c_str())) << id;
        }
        EXPECT_EQ(Cell(lines, int(count), 0), "") << "only the lines of goods " << number;
    }
    // The read-only classification takes the pointer and keeps its lines.
    ClickCell(lines, 0, 2);
    EXPECT_EQ(Cell(lines, 0, 2), std::to_string(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号=4")));
}

// 属性信息... names the part of a classified statistics the clicked cell
// lies in, then that cell's content.
TEST_F(StatisticsScreenTest, ThePropertiesOfAClassifiedStatisticsNameThePartOfTheCell)
{
    AddLines();
    CStatForm* form = OpenInNavigator("分类销量");
    ASSERT_NE(form, nullptr);
    CStatForm* header = nullptr;
    CFormList& forms = view->GetDocument()->m_formList;
    for (int f = 0; f < forms.GetCount(); ++f)
        if (auto* stat = dynamic_cast<CStatForm*>(forms.GetFormAt(f)); stat && stat->GetPart() == CStatForm::kHeaderPart)
            header = stat;
    ASSERT_TRUE(header && form->GetClassForm());
    const struct {
        CStatForm* part;
        int column;
        const char* kind;
    } cases[] = {
        {header, 1, "综合分类统计(表头)"},
        {form, 2, "综合分类统计(综合统计)"},
        {form->GetClassForm(), 2, "综合分类统计(分类统计)"},
    };
    for (const auto& c : cases) {
        ClickCell(c.part, 0, c.column);
        Screen::Settle();
        const ShownProperties shown = ShowProperties();
        ASSERT_EQ(shown.lines.size(), 8u) << c.kind;
        EXPECT_EQ(shown.lines[0], c.kind);
        EXPECT_EQ(shown.lines[1], "分类销量") << c.kind;
        EXPECT_EQ(shown.lines[2], "否") << c.kind;
        EXPECT_EQ(shown.lines[3], "字段/统计") << c.kind;
        EXPECT_NE(shown.lines[4].find("数量"), std::string::npos) << c.kind << ": " << shown.lines[4];
    }
}

// 降序排列 on the sums orders the groups by the sum itself, though the
// statistics has an order of its own; 升序排列 on the goods brings it back.
TEST_F(StatisticsScreenTest, TheSortCommandsOrderTheGroupsByTheCurrentColumnsContent)
{
    AddLines();
    CStatForm* form = OpenInNavigator("商品销量");
    ASSERT_NE(form, nullptr);
    ClickCell(form, 0, kQuantityColumn);
    Command(32973);
    Screen::Settle();
    ASSERT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    EXPECT_NE(form->GetSelectText().Find(CString::FromUtf8("ORDER BY Sum([数量]) DESC")), -1) << form->GetSelectText().ToUtf8();
    std::vector<long> sums;
    for (int row = 0; row < 3; ++row)
        sums.push_back(std::stol(Cell(form, row, kQuantityColumn)));
    EXPECT_EQ(sums, (std::vector<long>{7, 6, 5}));
    ClickCell(form, 0, 0);
    Command(32971);
    Screen::Settle();
    EXPECT_EQ(Cell(form, 0, 0), "1");
    EXPECT_EQ(Cell(form, 2, 0), "3");
}

// Lines without goods make a group of their own, whose classification lists
// exactly them: its grouping value is no value, never "商品号=".
TEST_F(StatisticsScreenTest, AGroupWithoutAValueIsClassifiedByItsMissingValue)
{
    AddLines();
    Execute("INSERT INTO [订单明细] VALUES (6, 1002, NULL, 8, 1)");
    CStatForm* form = OpenInNavigator("分类销量");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    int row = 0;
    while (row < 4 && !Cell(form, row, 0).empty())
        ++row;
    ASSERT_LT(row, 4) << "a group without goods";
    EXPECT_EQ(Cell(form, row, 1), "1");
    ClickCell(form, row, 1);
    Screen::Settle();
    ASSERT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    EXPECT_NE(form->GetClassSelect().Find(CString::FromUtf8("IsNull(商品号)")), -1) << form->GetClassSelect().ToUtf8();
    EXPECT_EQ(Cell(form->GetClassForm(), 0, 0), "6");
    EXPECT_EQ(Cell(form->GetClassForm(), 1, 0), "");
}

// The pointer on the strip beside the rows shows the record scroll bar of a
// statistics with rows, never that of the one computed row.
TEST_F(StatisticsScreenTest, OnlyAStatisticsWithRowsShowsItsRecordScrollBar)
{
    AddLines();
    for (const auto& [name, shows] : {std::pair{"商品销量", true}, std::pair{"单品统计", false}}) {
        CStatForm* form = OpenInNavigator(name);
        ASSERT_NE(form, nullptr) << name;
        const CRect bar = form->GetRecordScrollBarRect();
        CRect at(CPoint(bar.right - 2, bar.CenterPoint().y), CSize(1, 1));
        ASSERT_TRUE(form->IsPointOnScrollStrip(at.left, at.top)) << name;
        view->LogicalToClient(&at);
        view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(at.left), WORD(at.top)));
        QApplication::processEvents();
        CScrollBar* scroll = form->GetRecordBar();
        EXPECT_EQ(scroll && scroll->IsWindowVisible(), shows) << name;
    }
}

// 走势图... asks for the title, preset with the statistics' name, and hands
// the statistics' definition to the frame's trend view, which draws one
// bucket per goods.
TEST_F(StatisticsScreenTest, ATrendFromTheStatisticsOpensTheTrendView)
{
    AddLines();
    CStatForm* form = OpenInNavigator("商品销量");
    ASSERT_NE(form, nullptr);
    constexpr UINT kTrendFromStatistics = 33062;
    ASSERT_TRUE(RespondEnabled(kTrendFromStatistics));
    std::string preset;
    ModalAnswers answers([&](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle().toStdString(), "走势图");
        auto* title = ChildById<QLineEdit>(dialog, 1294);
        ASSERT_NE(title, nullptr);
        preset = title->text().toStdString();
        title->setText(QString::fromUtf8("销量走势"));
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    // 走势图... of the record area's menu, over a cell of the statistics.
    ClickCell(form, 0, kQuantityColumn);
    CRect cell = form->GetCellRect(0, kQuantityColumn);
    view->LogicalToClient(&cell);
    QString missed;
    Screen::ChooseInNextPopup({"走势图..."}, &missed);
    Screen::RightClick(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
    Screen::Settle();
    EXPECT_TRUE(missed.isEmpty()) << missed.toStdString();
    EXPECT_EQ(answers.seen, 1);
    EXPECT_EQ(preset, "商品销量");
    ASSERT_EQ(frame->GetViewKind(), 48) << Said();
    CTrendView* trend = frame->GetTrendView();
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->GetRecordsetCount(), 1) << Said();
    EXPECT_EQ(U(trend->m_strTitle), "销量走势");
    EXPECT_EQ(trend->GetBucketCount(), 3) << "the goods 1, 2 and 3";
    ASSERT_EQ(trend->GetStatements().GetSize(), 1);
    EXPECT_EQ(U(trend->GetStatements()[0]),
              "SELECT Sum([数量]) AS 数量合计,商品号  FROM 订单明细  GROUP BY 商品号 ORDER BY 商品号");
    EXPECT_EQ(trend->GetMax(), 7.0) << "goods 3 sold 7";
    EXPECT_EQ(U(trend->GetBucketLabel(0, nullptr)), "商品号=1");
    EXPECT_TRUE(Said().empty()) << Said();
}

// F1 names the help topic of the shown item's kind and opens its page from
// the help folder; without a page nothing opens.
TEST_F(StatisticsScreenTest, F1OpensTheHelpPageOfTheStatisticsKind)
{
    const struct {
        const char* name;
        int topic;
    } cases[] = {{"订单及明细", 662}, {"删除订单明细", 663}, {"商品销量", 657}, {"单品统计", 658}, {"分类销量", 659}};
    for (const auto& c : cases) {
        OpenInNavigator(c.name);
        ASSERT_NE(view->GetCurrentForm(), nullptr) << c.name;
        int topic = 0;
        EXPECT_TRUE(frame->GetHelpTopic(&topic)) << c.name;
        EXPECT_EQ(topic, c.topic) << c.name;
    }
    std::vector<std::string> opened;
    auto previous = SetHelpOpener([&](const CString& path) {
        opened.push_back(U(path));
        return true;
    });
    view->SetFocus();
    Screen::Key(view, Qt::Key_F1);
    EXPECT_TRUE(opened.empty()) << "no page in the help folder";
    const QString page = UserDataPath(G("help/Web/统计-综合分类统计.html")).ToQString();
    ASSERT_FALSE(page.isEmpty());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Screen::Key(view, Qt::Key_F1);
    SetHelpOpener(previous);
    QFile::remove(page);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], page.toStdString());
}
