// iOrvane offscreen on the example: the navigator opens its statistics. The
// grouped statistics shows per goods the sums the file itself gives, with a
// chart beside each row; the multi-query statistics runs again when a
// condition value is typed and Enter or 统计 is pressed, and keeps the
// value for the next opening.
#include "app/TrendView.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "calc/MsgBatch.h"
#include "forms/StatForm.h"
#include "platform/ui/CmdUI.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/ModalAnswers.h"

#include <QAbstractButton>
#include <QLineEdit>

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
    void Execute(const char* sql)
    {
        static_cast<CProjectDatabase*>(view->GetDocument()->GetDatabase())
            ->GetDaoDatabase()
            .Execute(CString::FromUtf8(sql), dbFailOnError);
    }
    void AddLines()
    {
        Execute("INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)");
        Execute("INSERT INTO [订单明细] VALUES (3, 1001, 1, 4, 12.5)");
        Execute("INSERT INTO [订单明细] VALUES (4, 1002, 3, 7, 8.8)");
    }
    CStatForm* OpenInNavigator(const char* name)
    {
        CNavTree& nav = frame->GetProjectWindow()->GetNavTree();
        HTREEITEM found = AppTest::FindTreeItem(nav, nav.GetRootItem(), name);
        EXPECT_NE(found, nullptr) << name;
        if (!found)
            return nullptr;
        nav.SelectItem(found);
        static_cast<CTreeCtrl&>(nav).OnTreeDoubleClick(found);
        Screen::Settle();
        return dynamic_cast<CStatForm*>(view->GetBrowseForm());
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
    view->SendMessage(WM_COMMAND, kTrendFromStatistics, 0);
    Screen::Settle();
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
