// iOrvane offscreen on the example: the navigator opens its statistics. The
// grouped statistics shows per goods the sums the file itself gives, with a
// chart beside each row whose type its menu sets; the multi-query statistics
// runs again when a condition value is typed and Enter or 统计 is pressed,
// and keeps the value for the next opening. 属性信息... describes each.
#include "dialogs/DlgChartType.h"
#include "trend/TrendView.h"
#include "forms/ChoiceListWnd.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "calc/CellCalc.h"
#include "calc/MsgBatch.h"
#include "forms/StatForm.h"
#include "grid/FormPrintState.h"
#include "grid/FormList.h"
#include "grid/FormListTexts.h"
#include "grid/TableForm.h"
#include "platform/core/AppPaths.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Help.h"
#include "tests/app/DesignItemCopy.h"
#include "tests/app/StatCalculationCopy.h"
#include "tests/app/StatInnerStatisticsCopy.h"
#include "tests/app/RespondButtonOnScreen.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/ShownDocument.h"
#include "tests/app/ShownProperties.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "units/FieldType.h"
#include "units/FillBlock.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QDate>
#include <QComboBox>
#include <QImage>
#include <QToolButton>
#include <QFile>
#include <QLineEdit>
#include <QApplication>
#include <QTimer>
#include <QMenu>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr UINT kCmdStatistics = 33134;
const char kGoods[] = "商品号";
const char kSold[] = "Sum([数量]) AS 数量合计";

using DesignItems::BindStatisticCell;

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
    std::string Cell(CRegularForm* form, int row, int column)
    {
        CString text;
        form->GetCellTextAtRow(row, column, &text);
        return text.ToUtf8();
    }
    // The designed cell that shows a content (or, by its tip, a multi-query
    // cell's value); -1 when none does.
    static int StatColumn(CRegularForm* form, const char* shown)
    {
        const CString wanted = CString::FromUtf8(shown);
        for (int c = 0; form && c < form->GetColumnCount(); ++c)
            if (const CUnitField* binding = form->GetColumnBinding(c))
                if (binding->Definition().textA == wanted || binding->Definition().unitTip == wanted)
                    return c;
        return -1;
    }
    // A cell of a line of the classification below a comprehensive row.
    std::string LineCell(CStatForm* form, int row, int line, const char* shown)
    {
        std::string text;
        form->UseInnerFormAt(row, form->GetClassColumn(), 1,
                             [&](CRegularForm* lines) { text = Cell(lines, line, StatColumn(lines, shown)); });
        return text;
    }
    void ClickLine(CStatForm* form, int row, int line, const char* shown)
    {
        CRect cell;
        form->UseInnerFormAt(row, form->GetClassColumn(), 1,
                             [&](CRegularForm* lines) { cell = lines->GetCellRect(line, StatColumn(lines, shown)); });
        ClickAt(cell);
    }
    // A record of the form brought into sight as a person does: 第一个记录,
    // then 下一个记录 until it is the current one; the cell of its row.
    std::string RecordCell(CStatForm* form, int record, int column)
    {
        ShowRecord(form, record);
        return Cell(form, form->GetCurrentRow(), column);
    }
    // Each of the first three groups shows in `column` what `sql` gives on
    // the file, % standing for the group's goods number.
    void ExpectEachGroupAsTheFile(CStatForm* form, int column, const std::string& sql)
    {
        const int goods = StatColumn(form, kGoods);
        ASSERT_TRUE(column >= 0 && goods >= 0);
        for (int record = 0; record < 3; ++record) {
            const std::string goodsNumber = RecordCell(form, record, goods);
            ASSERT_FALSE(goodsNumber.empty()) << record;
            std::string query = sql;
            query.replace(query.find('%'), 1, goodsNumber);
            const std::string shown = Cell(form, form->GetCurrentRow(), column);
            ASSERT_FALSE(shown.empty()) << "goods " << goodsNumber;
            EXPECT_DOUBLE_EQ(std::stod(shown), double(Stored(query.c_str()))) << "goods " << goodsNumber;
        }
    }
    void ShowRecord(CStatForm* form, int record)
    {
        ClickCell(form, form->GetCurrentRow(), 0);
        Command(Cmd::kFirstRecord);
        for (int r = 0; r < record; ++r)
            Command(Cmd::kNextRecord);
        Screen::Settle();
    }
    static CStatForm* HeaderOf(CFormList& forms)
    {
        for (int f = 0; f < forms.GetCount(); ++f)
            if (auto* stat = dynamic_cast<CStatForm*>(forms.GetFormAt(f)); stat && stat->IsHeaderMode())
                return stat;
        return nullptr;
    }
    // 分类销量 saved again as `name` with a calculated cell in its part `part`.
    int AddTotalCalculation(int part, const char* first, const char* second, const char* name = "分类合计")
    {
        const int number = DesignItems::AddTotalCalculation(*view->GetDocument(), part, first, second, name);
        frame->GetProjectWindow()->GetNavTree().FillFromDocument(view->GetDocument(), FALSE);
        return number;
    }
    // The cells of a form that hold units, in the grid's order.
    static std::vector<int> UnitCells(CTableForm& form)
    {
        std::vector<int> cells;
        form.ForEachNode([&](int i, CGridNode& node) {
            if (node.holdsUnit && node.unit)
                cells.push_back(i);
        });
        return cells;
    }
    void TypeValue(CStatForm* form, const char* value)
    {
        ClickCell(form, 0, StatColumn(form, "商品号"));
        SendKey(view, Qt::Key_End, QString());
        for (int i = 0; i < 10; ++i)
            SendKey(view, Qt::Key_Backspace, "\b");
        for (const char* c = value; *c; ++c)
            SendKey(view, Qt::Key_unknown, QString(QChar(*c)));
        Screen::Settle();
    }
    ShownProperties ShowProperties() { return ShowPropertiesDialog(frame); }
    // 单品统计's layout made a single-query statistics `name` of its three
    // value cells' contents over `table`.
    using Shown = DesignItems::StatCell;
    // `change` changes the design before it is stored.
    CStatForm* OpenSingleQueryOf(const char* name, const char* table, const char* condition, const char* grouping,
                                 const Shown (&shown)[3], const std::function<bool(CFormList&)>& change = nullptr)
    {
        CZarnDoc* doc = view->GetDocument();
        std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetStatistics(), G("单品统计"));
        if (!design || design->GetCount() != 1)
            return nullptr;
        constexpr DWORD kSingle = 0x2100;
        design->SetSubKind(int(kSingle));
        design->DocumentText(FormText::StatTable) = G(table);
        design->DocumentText(FormText::StatCondition) = G(condition);
        design->DocumentText(FormText::StatGrouping) = G(grouping);
        design->DocumentText(FormText::StatOrder) = G("商品号");
        CTableForm* form = design->GetFormAt(0);
        std::vector<CUnit*> units;
        form->ForEachNode([&](int, CGridNode& node) {
            if (node.holdsUnit && node.unit)
                units.push_back(node.unit);
        });
        if (units.size() != 6)
            return nullptr;
        for (int c = 0; c < 3; ++c) {
            BindStatisticCell(units[size_t(3 + c)]->GetBinding(), c + 1, shown[c].content, shown[c].text,
                              shown[c].type, int(kSingle));
        }
        if (change && !change(*design))
            return nullptr;
        if (!DesignItems::AddItem(*doc, doc->GetStatistics(), G(name), *design, kSingle, int(kSingle)))
            return nullptr;
        frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
        return OpenInNavigator(name);
    }
    // The goods statistics with its orders' sub-structure, in the navigator.
    bool AddGoodsOrders(const char* name, const Shown& second)
    {
        if (!DesignItems::AddGoodsOrders(*view->GetDocument(), name, second))
            return false;
        frame->GetProjectWindow()->GetNavTree().FillFromDocument(view->GetDocument(), FALSE);
        return true;
    }
    // Each goods' number, its lines and their quantity in a small record row.
    CStatForm* OpenGoodsSummary(const char* condition = "")
    {
        const Shown shown[3] = {{0x5000, "商品号", 3}, {0x2000, "Count(*) AS 明细数", 3}, {0x2000, "Sum([数量]) AS 数量", 5}};
        return OpenSingleQueryOf("商品汇总", "订单明细", condition, "商品号", shown);
    }
    // Pixels other than white in the record area below the row (and the
    // current cell's frame round it).
    int InkedBelowRow(CStatForm* form, int row)
    {
        const CRect area = form->GetRecordAreaBounds();
        return InkedIn(CRect(area.left, form->GetCellRect(row, 0).bottom + 4, area.right, area.bottom));
    }
    // The same below the line of the classification of a comprehensive row,
    // in the classification's record area and the borders beside it.
    int InkedBelowLine(CStatForm* form, int row, int line)
    {
        CRect below;
        form->UseInnerFormAt(row, form->GetClassColumn(), 1, [&](CRegularForm* lines) {
            const CRect area = lines->GetRecordAreaBounds();
            below = CRect(area.left - kBorderBand, lines->GetCellRect(line, 0).bottom + 4, area.right + kBorderBand,
                          area.bottom + kBorderBand);
        });
        return InkedIn(below);
    }
    static constexpr int kBorderBand = 3;
    // Pixels other than white on the screen in a rectangle of the form.
    int InkedIn(CRect below)
    {
        view->GetClientWidget()->repaint();
        const QImage shown = view->GetClientWidget()->grab().toImage();
        view->LogicalToClient(&below);
        int inked = 0;
        for (int y = std::max(0, int(below.top)); y < std::min(shown.height(), int(below.bottom)); ++y)
            for (int x = std::max(0, int(below.left)); x < std::min(shown.width(), int(below.right)); ++x)
                inked += (shown.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        return inked;
    }
    bool RespondEnabled(UINT id) { return RespondButtonOnScreen::Enabled(frame, id); }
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
    const int goodsColumn = StatColumn(form, kGoods), soldColumn = StatColumn(form, kSold);
    ASSERT_GE(goodsColumn, 0);
    ASSERT_GE(soldColumn, 0);
    // The lines name the goods 1, 2 and 3.
    const int goods = 3;
    for (int row = 0; row < goods; ++row) {
        const std::string number = RecordCell(form, row, goodsColumn);
        ASSERT_FALSE(number.empty()) << row;
        const std::string sql = "SELECT Sum(数量) FROM 订单明细 WHERE 商品号=" + number;
        EXPECT_EQ(std::stol(Cell(form, form->GetCurrentRow(), soldColumn)), Stored(sql.c_str())) << number;
    }
    EXPECT_EQ(Cell(form, form->GetCurrentRow() + 1, goodsColumn), "") << "no row beyond the groups";
    EXPECT_EQ(RecordCell(form, 0, goodsColumn), "1") << "ordered by the goods' number";
    // A trend: the goods along the axis, the quantities up it.
    ASSERT_TRUE(form->CanMakeTrendChart());
    StatTrendDefinition trend;
    ASSERT_TRUE(form->MakeTrendDefinition(CString::FromUtf8("销量"), CString(), CString(), CString(), trend));
    ASSERT_EQ(trend.xFields.size(), 1u);
    EXPECT_EQ(trend.xFields[0].ToUtf8(), "商品号");
    ASSERT_EQ(trend.yExpressions.size(), 1u);
    EXPECT_EQ(trend.yTitles[0].ToUtf8(), "数量合计");
    // The form is read-only: typing changes nothing.
    ClickCell(form, form->GetCurrentRow(), soldColumn);
    SendKey(view, Qt::Key_unknown, "9");
    Screen::Settle();
    EXPECT_EQ(Cell(form, form->GetCurrentRow(), soldColumn), "6");
}

// 商品销量's chart page made by clicks over 订单 grouped by the customer: the
// designer offers the chart's cells only 统计 and 计算, a statistic always
// 双精度型, so the customer's cell is a statistic of the text field 客户. It
// opens without a word and shows each customer and the count of its orders.
TEST_F(StatisticsScreenTest, AChartStatisticsGroupedByATextFieldShowsItsGroups)
{
    Execute("INSERT INTO [订单] ([订单号],[客户],[日期]) VALUES (1003, '东方书店', #2026-02-01#)");
    CZarnDoc* doc = view->GetDocument();
    std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetStatistics(), G("商品销量"));
    ASSERT_TRUE(design && design->GetCount() == 1);
    constexpr DWORD kChart = 0x2110;
    const struct {
        const char* content;
    } shown[] = {{"客户"}, {"Count(*) AS 订单数"}};
    int bound = 0;
    design->GetFormAt(0)->ForEachNode([&](int, CGridNode& node) {
        CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
        if (!binding || !binding->IsDefinition() || binding->Definition().fieldNumber < 1 || bound == 2)
            return;
        const int number = binding->Definition().fieldNumber;
        BindStatisticCell(binding, number, 0x2000, shown[number - 1].content, kFieldDouble, int(kChart));
        ++bound;
    });
    ASSERT_EQ(bound, 2);
    design->DocumentText(FormText::StatTable) = G("订单");
    design->DocumentText(FormText::StatGrouping) = G("客户");
    design->DocumentText(FormText::StatOrder) = G("客户");
    ASSERT_TRUE(DesignItems::AddItem(*doc, doc->GetStatistics(), G("客户订单"), *design, kChart, int(kChart)));
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);

    CStatForm* form = OpenInNavigator("客户订单");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Said(), "");
    const int customer = StatColumn(form, "客户"), orders = StatColumn(form, "Count(*) AS 订单数");
    ASSERT_GE(customer, 0);
    ASSERT_GE(orders, 0);
    const struct {
        const char* customer;
        const char* orders;
    } groups[] = {{"东方书店", "2"}, {"南湖文具", "1"}};
    for (int record = 0; record < 2; ++record) {
        EXPECT_EQ(RecordCell(form, record, customer), groups[record].customer) << record;
        EXPECT_EQ(Cell(form, form->GetCurrentRow(), orders), groups[record].orders) << record;
    }
    EXPECT_EQ(Said(), "");
}

// The chart statistics opens in its chart page's layout: every group is a
// record of the page, its bar drawn in the page's chart cell of that
// record, above the cell of the sum it shows, as high as the chart allows
// (one value per record); without a chart type the cell stays blank.
TEST_F(StatisticsScreenTest, EachRecordsBarStandsInItsChartCellAboveItsSum)
{
    AddLines();
    CStatForm* form = OpenInNavigator("商品销量");
    ASSERT_NE(form, nullptr);
    const int soldColumn = StatColumn(form, kSold);
    ASSERT_GE(soldColumn, 0);
    auto barHeights = [&] {
        std::vector<int> heights;
        for (int row = 0; row < 3; ++row) {
            ShowRecord(form, row);
            view->GetClientWidget()->repaint();
            const QImage shown = view->GetClientWidget()->grab().toImage();
            CRect chart = form->GetRowChartRect(form->GetCurrentRow());
            CRect sold = form->GetCellRect(form->GetCurrentRow(), soldColumn);
            EXPECT_FALSE(chart.IsRectEmpty() || sold.IsRectEmpty()) << row;
            EXPECT_LE(chart.bottom, sold.top) << "the chart above the values, row " << row;
            EXPECT_TRUE(sold.left >= chart.left && sold.right <= chart.right) << row;
            view->LogicalToClient(&chart);
            view->LogicalToClient(&sold);
            // Down the middle of the sum's column, inside the chart cell.
            int inked = 0;
            for (int y = chart.top + 1; y < chart.bottom - 1; ++y)
                inked += (shown.pixel(sold.CenterPoint().x, y) & 0xFFFFFF) != 0xFFFFFF;
            heights.push_back(inked);
        }
        return heights;
    };
    const int chartHeight = form->GetRowChartRect(0).Height();
    for (int inked : barHeights())
        EXPECT_GT(inked, chartHeight / 2) << "a bar of the record's one value fills its chart";
    form->SetChartType(0);
    for (int inked : barHeights())
        EXPECT_LE(inked, 1) << "no bar without a chart type";
}

TEST_F(StatisticsScreenTest, ATypedConditionValueRunsTheStatisticsAgainAndIsKept)
{
    AddLines();
    CStatForm* form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetTypeCode(), 0x2200);
    const int number = StatColumn(form, kGoods), count = StatColumn(form, "明细数"), sum = StatColumn(form, "数量合计");
    ASSERT_TRUE(number >= 0 && count >= 0 && sum >= 0);
    // The designed layout: each value's cell stands in the second line of
    // the table, below its title, which is drawn there.
    view->GetClientWidget()->repaint();
    const QImage shown = view->GetClientWidget()->grab().toImage();
    for (const int column : {number, count, sum}) {
        CRect cell = form->GetCellRect(0, column);
        view->LogicalToClient(&cell);
        const QRect title(cell.left + 2, cell.top - cell.Height() + 2, cell.Width() - 4, cell.Height() - 4);
        int inked = 0;
        for (int y = title.top(); y <= title.bottom(); ++y)
            for (int x = title.left(); x <= title.right(); ++x)
                inked += (shown.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(inked, 10) << "a title above column " << column;
    }
    // Nothing typed: the statistics asks for the value, its cells stay empty.
    EXPECT_NE(Said().find("条件变量"), std::string::npos) << Said();
    EXPECT_EQ(Cell(form, 0, count), "");
    EXPECT_FALSE(RespondEnabled(kCmdStatistics));
    recorder.boxes.clear();
    prompts.clear();

    TypeValue(form, "1");
    EXPECT_TRUE(RespondEnabled(kCmdStatistics)) << "a typed value enables 统计";
    SendKey(view, Qt::Key_Return, "\r");
    Screen::Settle();
    EXPECT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    EXPECT_EQ(Cell(form, 0, count), std::to_string(Stored("SELECT Count(*) FROM 订单明细 WHERE 商品号=1")));
    EXPECT_EQ(Cell(form, 0, sum), std::to_string(Stored("SELECT Sum(数量) FROM 订单明细 WHERE 商品号=1")));
    EXPECT_FALSE(RespondEnabled(kCmdStatistics)) << "run with what was typed";

    TypeValue(form, "3");
    Command(kCmdStatistics);
    Screen::Settle();
    EXPECT_EQ(Cell(form, 0, sum), std::to_string(Stored("SELECT Sum(数量) FROM 订单明细 WHERE 商品号=3")));

    // A value that is no number is not run.
    TypeValue(form, "3 OR 1=1");
    Command(kCmdStatistics);
    Screen::Settle();
    EXPECT_EQ(Cell(form, 0, sum), "");
    recorder.boxes.clear();
    prompts.clear();

    // The last value run with comes back when the statistics opens again.
    TypeValue(form, "2");
    Command(kCmdStatistics);
    Screen::Settle();
    ASSERT_EQ(Open("商品"), 1);
    form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Cell(form, 0, number), "2");
    EXPECT_EQ(Cell(form, 0, sum), std::to_string(Stored("SELECT Sum(数量) FROM 订单明细 WHERE 商品号=2")));
}

// A goods without lines, or a number of no goods, counts 0 lines, shown as
// 0, not as an empty cell, also after a run that counted some.
TEST_F(StatisticsScreenTest, AGoodsWithoutLinesCountsZero)
{
    AddLines();
    Execute("DELETE FROM [订单明细] WHERE [商品号] = 2");
    CStatForm* form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    const int count = StatColumn(form, "明细数");
    ASSERT_GE(count, 0);
    recorder.boxes.clear();
    prompts.clear();
    for (const char* goods : {"2", "1", "9"}) {
        TypeValue(form, goods);
        SendKey(view, Qt::Key_Return, "\r");
        Screen::Settle();
        EXPECT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
        EXPECT_EQ(Cell(form, 0, count), goods[0] == '1' ? "2" : "0") << goods;
    }
}

// The tool bar's 统计 button, shown with a statistics, carries a picture.
TEST_F(StatisticsScreenTest, TheStatisticsButtonShowsAPicture)
{
    AddLines();
    CStatForm* form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    TypeValue(form, "1");
    QToolButton* button = Screen::ToolButton(&frame->BrowseToolBar(), "统计");
    ASSERT_NE(button, nullptr) << "the respond button reads 统计";
    const QImage picture = button->icon().pixmap(button->iconSize()).toImage().convertToFormat(QImage::Format_ARGB32);
    int drawn = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            drawn += qAlpha(picture.pixel(x, y)) > 0;
    EXPECT_GT(drawn, 20) << "the button's picture is not empty";
}

// The multi-query statistics' one row keeps the cell on its value cells:
// Enter, Down and Tab move right, Up left, over the design's titles, and
// the row's ends are not passed.
TEST_F(StatisticsScreenTest, TheKeysMoveAlongTheConditionRow)
{
    CStatForm* form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    const int cells[] = {StatColumn(form, kGoods), StatColumn(form, "明细数"), StatColumn(form, "数量合计")};
    ClickCell(form, 0, cells[0]);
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
        EXPECT_EQ(column, cells[presses[i].column]);
    }
}

// The chart statistics' cell menu sets the chart its rows draw; a statistics
// without chart does not offer it.
TEST_F(StatisticsScreenTest, TheCellMenuSetsTheChartType)
{
    AddLines();
    CStatForm* form = OpenInNavigator("商品销量");
    ASSERT_NE(form, nullptr);
    const int soldColumn = StatColumn(form, kSold);
    ClickCell(form, 0, soldColumn);
    EXPECT_TRUE(RespondEnabled(33001));
    std::string preset;
    {
        ModalAnswers answers([&preset](QDialog* d) {
            auto* types = ChildById<QComboBox>(d, CDlgChartType::IDC_TYPE);
            preset = types->currentText().toStdString();
            types->setCurrentIndex(types->findText(QString::fromUtf8("饼图")));
            Screen::Press(d, "确定");
        });
        CRect cell = form->GetCellRect(0, soldColumn);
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
    ClickCell(form, 0, StatColumn(form, kSold));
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
    ClickCell(form, 0, StatColumn(form, "数量合计"));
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
// lines of each goods, and below each of them the classification lists the
// lines of its goods.
TEST_F(StatisticsScreenTest, AClassifiedStatisticsShowsItsHeaderItsGroupsAndTheLinesOfEachGroup)
{
    AddLines();
    Execute("INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)");
    CStatForm* form = OpenInNavigator("分类销量");
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    EXPECT_EQ(form->GetTypeCode(), 0x2300);
    ASSERT_FALSE(form->IsHeaderMode());
    ASSERT_TRUE(form->HasClassification());
    CFormList& forms = view->GetDocument()->GetFormList();
    CStatForm* header = HeaderOf(forms);
    ASSERT_NE(header, nullptr);
    EXPECT_LT(forms.GetFormIndex(header), forms.GetFormIndex(form)) << "the header above the groups";
    const int all = StatColumn(header, "Count(*) AS 明细数"), allSold = StatColumn(header, "Sum([数量]) AS 数量总计");
    ASSERT_TRUE(all >= 0 && allSold >= 0);
    EXPECT_EQ(std::stol(Cell(header, 0, all)), Stored("SELECT Count(*) FROM 订单明细"));
    EXPECT_EQ(std::stol(Cell(header, 0, allSold)), Stored("SELECT Sum(数量) FROM 订单明细"));
    EXPECT_EQ(Cell(header, 1, all), "") << "one header row";

    const int goodsColumn = StatColumn(form, kGoods), countColumn = StatColumn(form, "Count(*) AS 明细数"),
              soldColumn = StatColumn(form, kSold);
    ASSERT_TRUE(goodsColumn >= 0 && countColumn >= 0 && soldColumn >= 0);
    const int goods = 3;
    for (int row = 0; row < goods; ++row) {
        const std::string number = RecordCell(form, row, goodsColumn);
        ASSERT_FALSE(number.empty()) << row;
        const std::string where = " FROM 订单明细 WHERE 商品号=" + number;
        const int shown = form->GetCurrentRow();
        EXPECT_EQ(std::stol(Cell(form, shown, countColumn)), Stored(("SELECT Count(*)" + where).c_str())) << number;
        EXPECT_EQ(std::stol(Cell(form, shown, soldColumn)), Stored(("SELECT Sum(数量)" + where).c_str())) << number;

        const long count = Stored(("SELECT Count(*)" + where).c_str());
        long previous = 0;
        for (int line = 0; line < count; ++line) {
            const std::string id = LineCell(form, shown, line, "明细号");
            ASSERT_FALSE(id.empty()) << number << " line " << line;
            EXPECT_GT(std::stol(id), previous) << "ordered by the line's number";
            previous = std::stol(id);
            const std::string which = " FROM 订单明细 WHERE 明细号=" + id;
            EXPECT_EQ(Stored(("SELECT 商品号" + which).c_str()), std::stol(number)) << id;
            EXPECT_EQ(std::stol(LineCell(form, shown, line, "订单号")), Stored(("SELECT 订单号" + which).c_str())) << id;
            EXPECT_EQ(std::stol(LineCell(form, shown, line, "数量")), Stored(("SELECT 数量" + which).c_str())) << id;
        }
        EXPECT_EQ(LineCell(form, shown, int(count), "明细号"), "") << "only the lines of goods " << number;
        // Below the last line neither the empty row for a new line, the
        // rows the area has room for nor a border of an earlier group's
        // longer list are drawn.
        if (count > 1) {
            EXPECT_GT(InkedBelowLine(form, shown, int(count) - 2), 100) << "the last line of " << number;
        }
        EXPECT_EQ(InkedBelowLine(form, shown, int(count) - 1), 0) << number;
        // Printed in its record, on a page with room to spare, it keeps its lines alone.
        FormPrintState printed;
        form->UseInnerFormAt(shown, form->GetClassColumn(), 0, [&](CRegularForm* lines) {
            const RECT page{0, 0, 10000, 10000};
            lines->ComputePrintLayout(&page, &printed, 1);
        });
        EXPECT_EQ(printed.rowCount, count) << "the printed lines of " << number;
    }
    ASSERT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    // The read-only classification takes the pointer and keeps its lines.
    ShowRecord(form, 2);
    ClickLine(form, form->GetCurrentRow(), 0, "数量");
    Screen::Settle();
    ASSERT_NE(form->GetActiveInnerForm(), nullptr) << "the classification takes the cursor";
    SendKey(view, Qt::Key_unknown, "9");
    Screen::Settle();
    EXPECT_EQ(LineCell(form, form->GetCurrentRow(), 0, "数量"),
              std::to_string(Stored("SELECT 数量 FROM 订单明细 WHERE 明细号=4")));
    EXPECT_EQ(InkedBelowLine(form, form->GetCurrentRow(), 0), 0) << "the classification with the cursor";
    // Moving in the last group's line, past its ends too, leaves nothing beside it.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Down}) {
        SendKey(view, key, QString());
        Screen::Settle();
        EXPECT_EQ(InkedBelowLine(form, form->GetCurrentRow(), 0), 0) << "after key " << int(key);
    }
}

// 属性信息... names the part of a classified statistics the clicked cell
// lies in, then that cell's content.
TEST_F(StatisticsScreenTest, ThePropertiesOfAClassifiedStatisticsNameThePartOfTheCell)
{
    AddLines();
    CStatForm* form = OpenInNavigator("分类销量");
    ASSERT_NE(form, nullptr);
    CStatForm* header = HeaderOf(view->GetDocument()->GetFormList());
    ASSERT_TRUE(header && form->HasClassification());
    // A line of the classification describes its column as the lines' own field.
    const struct {
        std::function<void()> click;
        const char* kind;
        const char* column;
    } cases[] = {
        {[&] { ClickCell(header, 0, StatColumn(header, "Sum([数量]) AS 数量总计")); }, "综合分类统计(表头)", "字段/统计"},
        {[&] { ClickCell(form, 0, StatColumn(form, kSold)); }, "综合分类统计(综合统计)", "字段/统计"},
        {[&] { ClickLine(form, 0, 0, "数量"); }, "综合分类统计(分类统计)", "字段"},
    };
    for (const auto& c : cases) {
        c.click();
        Screen::Settle();
        const ShownProperties shown = ShowProperties();
        ASSERT_EQ(shown.lines.size(), 8u) << c.kind;
        EXPECT_EQ(shown.lines[0], c.kind);
        EXPECT_EQ(shown.lines[1], "分类销量") << c.kind;
        EXPECT_EQ(shown.lines[2], "否") << c.kind;
        EXPECT_EQ(shown.lines[3], c.column) << c.kind;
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
    const int goodsColumn = StatColumn(form, kGoods), soldColumn = StatColumn(form, kSold);
    ClickCell(form, 0, soldColumn);
    Command(32973);
    Screen::Settle();
    ASSERT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    EXPECT_NE(form->GetSelectText().Find(CString::FromUtf8("ORDER BY Sum([数量]) DESC")), -1) << form->GetSelectText().ToUtf8();
    std::vector<long> sums;
    for (int row = 0; row < 3; ++row)
        sums.push_back(std::stol(RecordCell(form, row, soldColumn)));
    EXPECT_EQ(sums, (std::vector<long>{7, 6, 5}));
    ShowRecord(form, 0);
    ClickCell(form, 0, goodsColumn);
    Command(32971);
    Screen::Settle();
    EXPECT_EQ(RecordCell(form, 0, goodsColumn), "1");
    EXPECT_EQ(RecordCell(form, 2, goodsColumn), "3");
}

// 下一个记录, the arrow down and Page Down on the last group leave it the
// current one: a statistics' rows are results, with no new-record row after them.
TEST_F(StatisticsScreenTest, NoMoveGoesPastTheLastGroup)
{
    AddLines();
    const struct {
        const char* statistics;
        const char* move;
        std::function<void()> run;
    } cases[] = {
        {"商品销量", "下一个记录", [&] { Command(Cmd::kNextRecord); }},
        {"商品销量", "Down", [&] { SendKey(view, Qt::Key_Down, QString()); }},
        {"商品销量", "PageDown", [&] { SendKey(view, Qt::Key_PageDown, QString()); }},
        {"分类销量", "下一个记录", [&] { Command(Cmd::kNextRecord); }},
    };
    const int groups = 3;
    const std::string last = std::to_string(Stored("SELECT Max(商品号) FROM 订单明细"));
    for (const auto& c : cases) {
        CStatForm* form = OpenInNavigator(c.statistics);
        ASSERT_NE(form, nullptr) << c.statistics;
        const int goodsColumn = StatColumn(form, kGoods);
        ASSERT_EQ(RecordCell(form, groups - 1, goodsColumn), last) << c.statistics;
        for (int again = 0; again < 2; ++again) {
            c.run();
            Screen::Settle();
            EXPECT_EQ(form->GetCurrentRecord(), groups - 1) << c.statistics << " " << c.move;
            EXPECT_FALSE(form->IsOnAppendRow()) << c.statistics << " " << c.move;
            EXPECT_EQ(Cell(form, form->GetCurrentRow(), goodsColumn), last) << c.statistics << " " << c.move;
        }
        EXPECT_FALSE(RespondEnabled(Cmd::kNextRecord)) << c.statistics << ": 下一个记录 on the last group";
        EXPECT_FALSE(RespondEnabled(Cmd::kLastRecord)) << c.statistics << ": 末一个记录 on the last group";
        EXPECT_TRUE(RespondEnabled(Cmd::kPrevRecord)) << c.statistics;
    }
    EXPECT_TRUE(Said().empty()) << Said();
}

// A classified statistics whose comprehensive cells show no contents has no
// groups: its one row lists every line of the classification.
TEST_F(StatisticsScreenTest, WithoutComprehensiveContentsTheClassificationListsAllItsLines)
{
    AddLines();
    CZarnDoc* doc = view->GetDocument();
    std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetStatistics(), G("分类销量"));
    ASSERT_TRUE(design && design->GetCount() == 3);
    int cleared = 0;
    design->GetFormAt(1)->ForEachNode([&](int, CGridNode& node) {
        CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
        if (binding && binding->IsDefinition() && !binding->Definition().textA.IsEmpty()) {
            binding->Definition().textA.Empty();
            ++cleared;
        }
    });
    ASSERT_GT(cleared, 0);
    constexpr DWORD kClassified = 0x2300;
    ASSERT_TRUE(DesignItems::AddItem(*doc, doc->GetStatistics(), G("分类明细"), *design, kClassified, int(kClassified)));
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);

    CStatForm* form = OpenInNavigator("分类明细");
    ASSERT_NE(form, nullptr) << Said();
    EXPECT_TRUE(Said().empty()) << Said();
    ASSERT_TRUE(form->HasClassification());
    CStatForm* header = HeaderOf(doc->GetFormList());
    ASSERT_NE(header, nullptr) << "the header stays";
    EXPECT_EQ(std::stol(Cell(header, 0, StatColumn(header, "Count(*) AS 明细数"))), Stored("SELECT Count(*) FROM 订单明细"));

    const long lines = Stored("SELECT Count(*) FROM 订单明细");
    long previous = 0;
    for (int line = 0; line < lines; ++line) {
        const std::string id = LineCell(form, 0, line, "明细号");
        ASSERT_FALSE(id.empty()) << "line " << line;
        EXPECT_EQ(std::stol(id), Stored(("SELECT Min(明细号) FROM 订单明细 WHERE 明细号>" + std::to_string(previous)).c_str()))
            << "every line, ordered by its number";
        previous = std::stol(id);
        EXPECT_EQ(std::stol(LineCell(form, 0, line, "数量")),
                  Stored(("SELECT 数量 FROM 订单明细 WHERE 明细号=" + id).c_str()));
    }
    EXPECT_EQ(LineCell(form, 0, int(lines), "明细号"), "");
}

// A single-query statistics of the goods with a sub-structure made as
// 设置从属结构 makes it: below each goods its orders, newest first, with
// the quantity of the goods in each, from the sub-structure's own query or
// from an independent statistics of the row ([0] the detail row's order,
// {1} the goods of its group).
TEST_F(StatisticsScreenTest, EachGroupsSubStructureListsWhatItsOwnQueryGivesForTheGroup)
{
    AddLines();
    Execute("INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)");
    const struct {
        const char* name;
        Shown sold;
    } cases[] = {
        {"商品订单", {0x2000, "Sum([数量]) AS 数量", 5}},
        {"商品订单量", {0xA000, "SELECT Sum(数量) FROM 订单明细 WHERE 订单号=[0] AND 商品号={1}", 5}},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(AddGoodsOrders(c.name, c.sold));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStatForm* stat = OpenInNavigator(c.name);
        ASSERT_NE(stat, nullptr) << Said();
        EXPECT_TRUE(Said().empty()) << Said();
        ASSERT_EQ(stat->GetDetailCount(), 1);
        const int detailColumn = stat->GetColumnCount() - 1, goodsColumn = StatColumn(stat, kGoods);
        for (int record = 0; record < 3; ++record) {
            const std::string goods = RecordCell(stat, record, goodsColumn);
            ASSERT_FALSE(goods.empty()) << record;
            const std::string where = " FROM 订单明细 WHERE 商品号=" + goods;
            // The block shows one order: the newest.
            const long newest = Stored(("SELECT Max(订单号)" + where).c_str());
            std::string order, sold;
            stat->UseInnerFormAt(stat->GetCurrentRow(), detailColumn, 1, [&](CRegularForm* detail) {
                order = Cell(detail, 0, StatColumn(detail, "订单号"));
                sold = Cell(detail, 0, StatColumn(detail, c.sold.text));
            });
            ASSERT_FALSE(order.empty()) << "goods " << goods;
            EXPECT_EQ(std::stol(order), newest) << "goods " << goods;
            ASSERT_FALSE(sold.empty()) << "goods " << goods << " order " << order;
            EXPECT_EQ(std::stol(sold),
                      Stored(("SELECT Sum(数量)" + where + " AND 订单号=" + std::to_string(newest)).c_str()))
                << "goods " << goods;
        }
        EXPECT_TRUE(Said().empty()) << Said();
    }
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
    const int goodsColumn = StatColumn(form, kGoods);
    int row = 0;
    while (row < 4 && !RecordCell(form, row, goodsColumn).empty())
        ++row;
    ASSERT_LT(row, 4) << "a group without goods";
    const int shown = form->GetCurrentRow();
    EXPECT_EQ(Cell(form, shown, StatColumn(form, "Count(*) AS 明细数")), "1");
    const CString select = form->GetClassSelectOfRow(shown);
    EXPECT_NE(select.Find(CString::FromUtf8("IsNull(商品号)")), -1) << select.ToUtf8();
    EXPECT_EQ(LineCell(form, shown, 0, "明细号"), "6");
    EXPECT_EQ(LineCell(form, shown, 1, "明细号"), "");
}

// Each line of a group's classification shows what its independent
// statistics give for it: the customer of the line's order ([1], the line's
// 订单号) and how much of the group's goods ({4}, the group's 商品号) that
// order holds.
TEST_F(StatisticsScreenTest, EachLineOfAClassificationShowsItsIndependentStatistics)
{
    AddLines();
    Execute("INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)");
    const char customer[] = "SELECT 客户 FROM 订单 WHERE 订单号=[1]";
    const char inOrder[] = "SELECT Sum(数量) FROM 订单明细 WHERE 订单号=[1] AND 商品号={4}";
    CZarnDoc* doc = view->GetDocument();
    ASSERT_TRUE(DesignItems::AddLineStatistics(*doc, {{customer, kFieldText}, {inOrder, kFieldDouble}}, "分类客户"));
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    CStatForm* form = OpenInNavigator("分类客户");
    ASSERT_NE(form, nullptr) << Said();
    EXPECT_TRUE(Said().empty()) << Said();
    const int goodsColumn = StatColumn(form, kGoods);
    ASSERT_EQ(DesignItems::NumberedColumn(form, 4), goodsColumn) << "{4} is the group's goods";
    int shownLines = 0;
    for (int row = 0; row < 3; ++row) {
        const std::string goods = RecordCell(form, row, goodsColumn);
        ASSERT_FALSE(goods.empty()) << row;
        const int shown = form->GetCurrentRow();
        const long count = Stored(("SELECT Count(*) FROM 订单明细 WHERE 商品号=" + goods).c_str());
        for (int line = 0; line < count; ++line) {
            const std::string id = LineCell(form, shown, line, "明细号");
            ASSERT_FALSE(id.empty()) << goods << " line " << line;
            const std::string order = std::to_string(Stored(("SELECT 订单号 FROM 订单明细 WHERE 明细号=" + id).c_str()));
            EXPECT_EQ(LineCell(form, shown, line, customer),
                      StoredText(("SELECT 客户 FROM 订单 WHERE 订单号=" + order).c_str()))
                << "line " << id;
            const std::string sum = LineCell(form, shown, line, inOrder);
            ASSERT_FALSE(sum.empty()) << "line " << id;
            EXPECT_EQ(std::stol(sum), Stored(("SELECT Sum(数量) FROM 订单明细 WHERE 订单号=" + order
                                              + " AND 商品号=" + goods).c_str()))
                << "line " << id;
            ++shownLines;
        }
    }
    EXPECT_EQ(shownLines, Stored("SELECT Count(*) FROM 订单明细"));
    EXPECT_TRUE(Said().empty()) << Said();
}

// A classification's independent statement that cannot run says why, with
// the statement, as a record list's does; its cells stay empty.
TEST_F(StatisticsScreenTest, AClassificationsFailingIndependentStatementSaysWhy)
{
    AddLines();
    const char broken[] = "SELECT Sum(数量) FROM 无此表 WHERE 订单号=[1]";
    CZarnDoc* doc = view->GetDocument();
    ASSERT_TRUE(DesignItems::AddLineStatistics(*doc, {{broken, kFieldDouble}}, "分类失败"));
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    CStatForm* form = OpenInNavigator("分类失败");
    ASSERT_NE(form, nullptr) << Said();
    EXPECT_NE(Said().find("无此表"), std::string::npos) << Said();
    EXPECT_NE(Said().find("查询语句"), std::string::npos) << Said();
    ASSERT_FALSE(LineCell(form, form->GetCurrentRow(), 0, "明细号").empty());
    EXPECT_EQ(LineCell(form, form->GetCurrentRow(), 0, broken), "");
}

// The pointer on the strip beside the one computed row of a multi-query
// statistics shows no record scroll bar: there are no records to scroll.
TEST_F(StatisticsScreenTest, TheComputedRowShowsNoRecordScrollBar)
{
    AddLines();
    CStatForm* form = OpenInNavigator("单品统计");
    ASSERT_NE(form, nullptr);
    const CRect bar = form->GetRecordScrollBarRect();
    CRect at(CPoint(bar.right - 2, bar.CenterPoint().y), CSize(1, 1));
    ASSERT_TRUE(form->IsPointOnScrollStrip(at.left, at.top));
    view->LogicalToClient(&at);
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(WORD(at.left), WORD(at.top)));
    QApplication::processEvents();
    CScrollBar* scroll = form->GetRecordBar();
    EXPECT_FALSE(scroll && scroll->IsWindowVisible());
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
    ClickCell(form, 0, StatColumn(form, kSold));
    CRect cell = form->GetCellRect(0, StatColumn(form, kSold));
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

// A statistics' rows are results: below the last one nothing is drawn, not
// the empty row a table keeps for a new record nor the rows the area has
// room for, and the records counted stay the groups.
TEST_F(StatisticsScreenTest, NothingIsDrawnBelowTheLastResultRow)
{
    AddLines();
    CStatForm* form = OpenGoodsSummary();
    ASSERT_NE(form, nullptr) << Said();
    ASSERT_TRUE(Said().empty()) << Said();
    const int groups = 3;
    ASSERT_GT(form->GetVisibleRows(), groups) << "room for rows past the groups";
    EXPECT_EQ(form->GetRowCount() - form->GetAppendRows(), groups);
    EXPECT_EQ(Cell(form, groups - 1, StatColumn(form, kGoods)), "3");
    EXPECT_GT(InkedBelowRow(form, groups - 2), 100) << "the last group is drawn";
    EXPECT_EQ(InkedBelowRow(form, groups - 1), 0);
    // A click on the blank below takes the cursor no further than the last group.
    CRect last = form->GetCellRect(groups - 1, 0);
    ClickAt(last + CPoint(0, 2 * last.Height()));
    EXPECT_EQ(form->GetCurrentRecord(), groups - 1);
    EXPECT_EQ(InkedBelowRow(form, groups - 1), 0);
    EXPECT_EQ(form->GetRowCount() - form->GetAppendRows(), groups);
}

// 单元背景... of the chart statistics' cell menu over a sum, with a colour of
// the colour box: every group's sum cell and the bar above it take it. A
// fill that is no plain colour (a pattern) leaves them as they are.
TEST_F(StatisticsScreenTest, TheCellBackgroundColoursEveryGroupsSumAndItsBar)
{
    AddLines();
    constexpr COLORREF kChosen = RGB(0, 160, 0);
    auto previous = SetColorDialogHandler([](COLORREF, COLORREF& chosen) {
        chosen = kChosen;
        return IDOK;
    });
    CStatForm* form = OpenInNavigator("商品销量");
    ASSERT_NE(form, nullptr);
    const int sold = StatColumn(form, kSold);
    ASSERT_GE(sold, 0);
    ShowRecord(form, 1);
    ClickCell(form, form->GetCurrentRow(), sold);
    CRect cell = form->GetCellRect(form->GetCurrentRow(), sold);
    view->LogicalToClient(&cell);
    {
        ModalAnswers answers([](QDialog* d) {
            ChildById<QAbstractButton>(d, 1020)->click(); // 其他颜色...
            ChildById<QAbstractButton>(d, IDOK)->click();
        });
        QString missed;
        Screen::ChooseInNextPopup({"单元背景..."}, &missed);
        Screen::RightClick(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Settle();
        ASSERT_TRUE(missed.isEmpty()) << missed.toStdString();
        ASSERT_EQ(answers.seen, 1);
    }
    SetColorDialogHandler(previous);
    FillBlock pattern;
    pattern.style = 2;
    pattern.kind = kFillPattern;
    pattern.color = int32_t(RGB(255, 0, 0));
    auto colours = [&] {
        std::vector<std::pair<QColor, QColor>> shown;
        for (int record = 0; record < 3; ++record) {
            ShowRecord(form, record);
            ClickCell(form, form->GetCurrentRow(), StatColumn(form, kGoods));
            view->GetClientWidget()->repaint();
            const QImage screen = view->GetClientWidget()->grab().toImage();
            CRect sum = form->GetCellRect(form->GetCurrentRow(), sold);
            CRect chart = form->GetRowChartRect(form->GetCurrentRow());
            view->LogicalToClient(&sum);
            view->LogicalToClient(&chart);
            shown.emplace_back(QColor(screen.pixel(sum.right - 4, sum.bottom - 4)),
                               QColor(screen.pixel(sum.CenterPoint().x, chart.bottom - 20)));
        }
        return shown;
    };
    const std::pair<QColor, QColor> green{QColor(0, 160, 0), QColor(0, 160, 0)};
    EXPECT_EQ(colours(), (std::vector<std::pair<QColor, QColor>>(3, green))) << "the sum and the bar of each group";
    ClickCell(form, form->GetCurrentRow(), sold);
    EXPECT_EQ(form->SetFillOfSelection(pattern), 0);
    EXPECT_EQ(colours(), (std::vector<std::pair<QColor, QColor>>(3, green)));
    EXPECT_TRUE(Said().empty()) << Said();
}

// Pane 2 of the status bar says 只读 over every kind of statistics and each
// part of it, after a table that takes edits said 更新.
TEST_F(StatisticsScreenTest, TheStatusBarSaysEveryStatisticsIsReadOnly)
{
    AddLines();
    const struct {
        const char* statistics;
        std::function<void(CStatForm*)> click;
        bool inClassification;
    } cases[] = {
        {"商品销量", [&](CStatForm* f) { ClickCell(f, 0, StatColumn(f, kSold)); }, false},
        {"单品统计", [&](CStatForm* f) { ClickCell(f, 0, StatColumn(f, "数量合计")); }, false},
        {"分类销量", [&](CStatForm* f) { ClickCell(f, 0, StatColumn(f, kSold)); }, false},
        {"分类销量", [&](CStatForm* f) { ClickLine(f, 0, 0, "数量"); }, true},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Open("商品"), 1);
        CRegularForm* goods = view->GetBrowseForm();
        ClickCell(goods, 0, FieldColumn(goods, "商品号"));
        frame->StatusBar().SetPaneText(2, CString::FromUtf8("更新"));
        CStatForm* form = OpenInNavigator(c.statistics);
        ASSERT_NE(form, nullptr) << c.statistics;
        EXPECT_EQ(U(frame->StatusBar().GetPaneText(2)), "只读") << c.statistics << " opened";
        frame->StatusBar().SetPaneText(2, CString());
        c.click(form);
        Screen::Settle();
        ASSERT_EQ(form->GetActiveInnerForm() != nullptr, c.inClassification) << c.statistics;
        if (c.inClassification) {
            EXPECT_EQ(U(frame->StatusBar().GetPaneText(2)), "只读") << c.statistics << ": its classification";
        }
    }
}

// A calculation designed in the comprehensive part of a classified
// statistics (count plus sum of each group into a cell of its own) reads
// and writes that part's columns, though the header, designed before it,
// stands in a form of its own.
TEST_F(StatisticsScreenTest, TheComprehensivePartsCalculationReadsItsOwnColumns)
{
    AddLines();
    const int numbers = AddTotalCalculation(1, "Count(*) AS 明细数", kSold);
    ASSERT_GT(numbers, 0);
    CStatForm* form = OpenInNavigator("分类合计");
    ASSERT_NE(form, nullptr) << Said();
    const int countColumn = StatColumn(form, "Count(*) AS 明细数"), sumColumn = StatColumn(form, kSold);
    const int total = DesignItems::NumberedColumn(form, numbers);
    ASSERT_TRUE(total >= 0 && countColumn >= 0 && sumColumn >= 0);
    ASSERT_EQ(form->GetExportedCalculationCount(), 1);
    const auto* made = static_cast<const CCellCalc*>(form->GetCalculations()->GetAt(0));
    EXPECT_EQ(made->GetTargetCell(), total);
    ASSERT_EQ(made->GetSourceEntries().size(), 1u);
    const CUIntArray& read = made->GetSourceEntries()[0]->numbers;
    // A column and four unused words each.
    ASSERT_EQ(read.GetSize(), 10);
    EXPECT_EQ(int(read[0]), countColumn);
    EXPECT_EQ(int(read[5]), sumColumn);
    EXPECT_TRUE(Said().empty()) << Said();
}

// A calculated cell shows its value in every result row as it loads: in
// the header's one row, and in each group's row brought into sight.
TEST_F(StatisticsScreenTest, ACalculatedCellShowsItsValueInEveryResultRow)
{
    AddLines();
    Execute("INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)");
    const int header = AddTotalCalculation(0, "Count(*) AS 明细数", "Sum([数量]) AS 数量总计", "总计合计");
    const int groups = AddTotalCalculation(1, "Count(*) AS 明细数", kSold, "分类合计");
    ASSERT_TRUE(header > 0 && groups > 0);
    const std::string sum = "SELECT Count(*)+Sum(数量) FROM 订单明细";

    CStatForm* form = OpenInNavigator("总计合计");
    ASSERT_NE(form, nullptr) << Said();
    CStatForm* top = HeaderOf(view->GetDocument()->GetFormList());
    ASSERT_NE(top, nullptr);
    const std::string all = Cell(top, 0, DesignItems::NumberedColumn(top, header));
    ASSERT_FALSE(all.empty()) << "the header's calculation";
    EXPECT_DOUBLE_EQ(std::stod(all), double(Stored(sum.c_str())));

    form = OpenInNavigator("分类合计");
    ASSERT_NE(form, nullptr) << Said();
    const int total = DesignItems::NumberedColumn(form, groups), goods = StatColumn(form, kGoods);
    ASSERT_TRUE(total >= 0 && goods >= 0);
    for (int record = 0; record < 3; ++record) {
        const std::string number = RecordCell(form, record, goods);
        ASSERT_FALSE(number.empty()) << record;
        const std::string shown = Cell(form, form->GetCurrentRow(), total);
        ASSERT_FALSE(shown.empty()) << "goods " << number;
        EXPECT_DOUBLE_EQ(std::stod(shown), double(Stored((sum + " WHERE 商品号=" + number).c_str()))) << number;
    }
    EXPECT_TRUE(Said().empty()) << Said();
}

// A group's calculation over a rectangle of its classification's lines
// folds the lines inside the rectangle once they are read: every line of
// the goods, or the first alone, in the quantity's column; a count counts
// the lines, not the rectangle, and an average is the mean of the lines
// holding a quantity.
TEST_F(StatisticsScreenTest, AGroupsCalculationOverItsLinesFoldsTheLinesOfItsRectangle)
{
    AddLines();
    Execute("INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)");
    Execute("INSERT INTO [订单明细] VALUES (6, 1002, 1, NULL, 12.5)");
    constexpr int kQuantity = 2; // 明细号, 订单号, 数量
    const struct {
        const char* name;
        int kind;
        int lastLine;
        const char* sql; // % the goods' number
    } cases[] = {
        {"明细合计", CALC_SUM, 9, "SELECT Sum(数量) FROM 订单明细 WHERE 商品号=%"},
        {"明细最大", CALC_MAXIMUM, 9, "SELECT Max(数量) FROM 订单明细 WHERE 商品号=%"},
        {"明细个数", CALC_COUNT, 9, "SELECT Count(数量) FROM 订单明细 WHERE 商品号=%"},
        {"明细平均", CALC_AVERAGE, 9, "SELECT Avg(数量) FROM 订单明细 WHERE 商品号=%"},
        {"首行数量", CALC_SUM, 0,
         "SELECT 数量 FROM 订单明细 WHERE 明细号=(SELECT Min(明细号) FROM 订单明细 WHERE 商品号=%)"},
    };
    std::vector<int> numbers;
    for (const auto& c : cases) {
        numbers.push_back(DesignItems::AddLinesCalculation(*view->GetDocument(), c.kind, kQuantity, 0, kQuantity,
                                                           c.lastLine, c.name));
        ASSERT_GT(numbers.back(), 0) << c.name;
    }
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(view->GetDocument(), FALSE);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        CStatForm* form = OpenInNavigator(c.name);
        ASSERT_NE(form, nullptr) << Said();
        ExpectEachGroupAsTheFile(form, DesignItems::NumberedColumn(form, numbers[i]), c.sql);
    }
    // A computed value is no edit of a result row: leaving asks nothing.
    ASSERT_NE(OpenInNavigator("分类销量"), nullptr);
    EXPECT_TRUE(Said().empty()) << Said();
}

// A single-query statistics whose first title cell sums its row's count
// and quantity shows in every result row what the file gives for that
// row's goods.
TEST_F(StatisticsScreenTest, ASingleQueryStatisticsCalculatesEachResultRow)
{
    AddLines();
    Execute("INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)");
    const Shown shown[3] = {{0x5000, "商品号", 3}, {0x2000, "Count(*) AS 明细数", 5}, {0x2000, "Sum([数量]) AS 数量", 5}};
    int number = 0;
    CStatForm* form = OpenSingleQueryOf("商品合计", "订单明细", "", "商品号", shown, [&](CFormList& design) {
        const std::vector<int> cells = UnitCells(*design.GetFormAt(0));
        constexpr DWORD kSingle = 0x2100;
        number = cells.size() == 6 ? DesignItems::SetCalculation(design, 0, cells[0], CALC_SUM,
                                                                 DesignItems::SumOfCells(cells[4], cells[5]), kSingle)
                                   : 0;
        return number > 0;
    });
    ASSERT_NE(form, nullptr) << Said();
    ExpectEachGroupAsTheFile(form, DesignItems::NumberedColumn(form, number),
                             "SELECT Count(*)+Sum(数量) FROM 订单明细 WHERE 商品号=%");
    ASSERT_NE(OpenInNavigator("分类销量"), nullptr);
    EXPECT_TRUE(Said().empty()) << Said();
}

// A multi-query statistics whose first title cell sums its count and
// quantity follows each goods' number run with 统计.
TEST_F(StatisticsScreenTest, AMultiQueryStatisticsCalculatesItsRowForEachConditionValue)
{
    AddLines();
    Execute("INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)");
    CZarnDoc* doc = view->GetDocument();
    std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetStatistics(), G("单品统计"));
    ASSERT_TRUE(design && design->GetCount() == 1);
    const std::vector<int> cells = UnitCells(*design->GetFormAt(0));
    ASSERT_EQ(cells.size(), 6u);
    constexpr DWORD kMulti = 0x2200;
    const int number =
        DesignItems::SetCalculation(*design, 0, cells[0], CALC_SUM, DesignItems::SumOfCells(cells[4], cells[5]), kMulti);
    ASSERT_GT(number, 0);
    ASSERT_TRUE(DesignItems::AddItem(*doc, doc->GetStatistics(), G("单品合计"), *design, kMulti, int(kMulti)));
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    CStatForm* form = OpenInNavigator("单品合计");
    ASSERT_NE(form, nullptr);
    const int total = DesignItems::NumberedColumn(form, number);
    ASSERT_GE(total, 0);
    recorder.boxes.clear();
    prompts.clear();
    for (const char* goods : {"1", "3", "2"}) {
        TypeValue(form, goods);
        Command(kCmdStatistics);
        Screen::Settle();
        const std::string value = Cell(form, 0, total);
        ASSERT_FALSE(value.empty()) << "goods " << goods;
        const std::string sql = std::string("SELECT Count(*)+Sum(数量) FROM 订单明细 WHERE 商品号=") + goods;
        EXPECT_DOUBLE_EQ(std::stod(value), double(Stored(sql.c_str()))) << "goods " << goods;
    }
    EXPECT_TRUE(Said().empty()) << Said();
}

// The title cells of 单品统计 given a time in yyyy-MM-dd and an independent
// statistics counting the lines of the goods typed ([1] the condition
// variable): 统计 shows today's date and each goods' count of lines.
TEST_F(StatisticsScreenTest, AMultiQueryStatisticsShowsItsTimeInItsFormatAndRunsItsIndependentStatistics)
{
    AddLines();
    CZarnDoc* doc = view->GetDocument();
    std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetStatistics(), G("单品统计"));
    ASSERT_TRUE(design && design->GetCount() == 1);
    CTableForm* part = design->GetFormAt(0);
    const std::vector<int> cells = UnitCells(*part);
    ASSERT_EQ(cells.size(), 6u);
    constexpr DWORD kMulti = 0x2200;
    int numbers = 0;
    part->ForEachNode([&](int, CGridNode& node) {
        const CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
        numbers = std::max(numbers, binding ? binding->GetNumber() : 0);
    });
    const struct {
        int content;
        const char* text;
        int type;
        const char* format;
    } given[] = {{0x9000, "", kFieldDate, "yyyy-MM-dd"},
                 {0xA000, "SELECT Count(*) FROM [订单明细] WHERE [商品号]=[1]", kFieldLong, ""}};
    std::vector<int> numbered;
    for (size_t i = 0; i < std::size(given); ++i) {
        const int number = numbers + 1 + int(i);
        CUnitField* binding = NewFieldDefinition(number, 0);
        FieldDefinition& d = binding->Definition();
        d.sourceKind = 2;
        d.columnContentKind = given[i].content;
        d.textA = G(given[i].text);
        d.fieldKind = given[i].type;
        d.format = G(given[i].format);
        d.fieldNumber = number;
        d.statisticsVariant = int(kMulti);
        part->GetGridNodes()[size_t(cells[i])].unit->SetBinding(binding);
        numbered.push_back(number);
    }
    ASSERT_TRUE(DesignItems::AddItem(*doc, doc->GetStatistics(), G("单品时间"), *design, kMulti, int(kMulti)));
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    CStatForm* form = OpenInNavigator("单品时间");
    ASSERT_NE(form, nullptr);
    const int time = DesignItems::NumberedColumn(form, numbered[0]);
    const int lines = DesignItems::NumberedColumn(form, numbered[1]);
    ASSERT_TRUE(time >= 0 && lines >= 0);
    recorder.boxes.clear();
    prompts.clear();
    for (const char* goods : {"1", "3"}) {
        SCOPED_TRACE(goods);
        const std::string before = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
        TypeValue(form, goods);
        Command(kCmdStatistics);
        Screen::Settle();
        const std::string after = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
        const std::string shown = Cell(form, 0, time);
        EXPECT_TRUE(shown == before || shown == after) << shown;
        const std::string sql = std::string("SELECT Count(*) FROM 订单明细 WHERE 商品号=") + goods;
        EXPECT_EQ(Cell(form, 0, lines), std::to_string(Stored(sql.c_str())));
    }
    EXPECT_GT(Stored("SELECT Count(*) FROM 订单明细 WHERE 商品号=1"), 0);
    EXPECT_TRUE(Said().empty()) << Said();
}

// The header and the comprehensive part of a classified statistics keep
// their layouts apart: a gap given to the comprehensive records comes back
// to them alone when the statistics opens again.
TEST_F(StatisticsScreenTest, TheHeaderAndTheComprehensivePartKeepTheirLayoutsApart)
{
    AddLines();
    CStatForm* form = OpenInNavigator("分类销量");
    ASSERT_NE(form, nullptr);
    CZarnDoc* doc = view->GetDocument();
    const int headerGap = HeaderOf(doc->GetFormList())->GetRecordGap();
    const int gap = headerGap + 17;
    form->SetRecordGap(gap);
    ASSERT_EQ(Open("商品"), 1);
    int kept = 0;
    for (const auto& state : doc->GetFormViewStates())
        if (state->sourceName == G("分类销量")) {
            EXPECT_EQ(state->columnGap, state->formIndex == 1 ? gap : headerGap) << "entry " << state->formIndex;
            ++kept;
        }
    EXPECT_EQ(kept, 2);
    form = OpenInNavigator("分类销量");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetRecordGap(), gap);
    EXPECT_EQ(HeaderOf(doc->GetFormList())->GetRecordGap(), headerGap);
}

// A condition variable with an input list ("/1/2/3": its first character
// cuts it) offers the list below its cell; the goods picked there is typed
// into the cell, and 统计 runs with it.
TEST_F(StatisticsScreenTest, AConditionVariablesInputListTypesThePickedValue)
{
    AddLines();
    CZarnDoc* doc = view->GetDocument();
    std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetStatistics(), G("单品统计"));
    ASSERT_TRUE(design && design->GetCount() == 1);
    int variables = 0;
    design->GetFormAt(0)->ForEachNode([&](int, CGridNode& node) {
        CUnitField* binding = node.holdsUnit && node.unit ? node.unit->GetBinding() : nullptr;
        if (binding && binding->IsDefinition() && binding->Definition().columnContentKind == 0x6000) {
            binding->Definition().textC = G("/1/2/3");
            ++variables;
        }
    });
    ASSERT_EQ(variables, 1);
    constexpr DWORD kMulti = 0x2200;
    ASSERT_TRUE(DesignItems::AddItem(*doc, doc->GetStatistics(), G("选品统计"), *design, kMulti, int(kMulti)));
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    CStatForm* form = OpenInNavigator("选品统计");
    ASSERT_NE(form, nullptr);
    recorder.boxes.clear();
    prompts.clear();

    ClickCell(form, 0, StatColumn(form, "数量合计"));
    EXPECT_FALSE(view->GetChoiceSpin().IsWindowVisible()) << "a value cell offers nothing";
    const int number = StatColumn(form, kGoods);
    ClickCell(form, 0, number);
    CSpinButton& button = view->GetChoiceSpin();
    ASSERT_TRUE(button.IsWindowVisible()) << "the variable's cell shows its list's button";
    button.ActivateBuddy();
    CChoiceListWnd& list = view->GetChoiceList();
    ASSERT_TRUE(list.IsWindowVisible());
    ASSERT_EQ(list.GetDisplayItems().GetSize(), 3);
    CRect cell = form->GetCellRect(0, number), shown;
    view->LogicalToClient(&cell);
    view->ClientToScreen(&cell);
    list.GetWindowRect(&shown);
    EXPECT_GE(shown.top, cell.bottom) << "below the cell";
    for (int i = 0; i < 5; ++i)
        list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    list.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(list.IsWindowVisible());
    EXPECT_EQ(Cell(form, 0, number), "3");
    EXPECT_TRUE(RespondEnabled(kCmdStatistics)) << "a picked value counts as typed";
    Command(kCmdStatistics);
    Screen::Settle();
    EXPECT_EQ(Cell(form, 0, StatColumn(form, "数量合计")),
              std::to_string(Stored("SELECT Sum(数量) FROM 订单明细 WHERE 商品号=3")));
    EXPECT_TRUE(Said().empty()) << Said();
}

namespace {

// The goods with a picture and a metafile of their own.
class StatisticsCellMenuTest : public StatisticsScreenTest {
protected:
    void SetUp() override
    {
        m_extraFields = {{"商品", "图片", kFieldPicture}, {"商品", "图元", kFieldMetafile}};
        StatisticsScreenTest::SetUp();
    }
    // The entries of the menu a right click on the cell opens.
    std::vector<std::string> MenuOver(CRegularForm* form, int column)
    {
        ClickCell(form, 0, column);
        CRect cell = form->GetCellRect(0, column);
        view->LogicalToClient(&cell);
        std::vector<std::string> entries;
        QTimer::singleShot(20, [&entries] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    if (!a->isSeparator())
                        entries.push_back(Screen::Shown(a->text()).toStdString());
                menu->close();
            }
        });
        Screen::RightClick(view, QPoint(cell.CenterPoint().x, cell.CenterPoint().y));
        Screen::Settle();
        return entries;
    }
};

} // namespace

// Over a cell holding a picture or a metafile a statistics opens that cell's
// read-only menu; over its other cells its own.
TEST_F(StatisticsCellMenuTest, ACellOfPictureOrMetafileOpensItsReadOnlyMenu)
{
    const Shown shown[3] = {{0x5000, "商品号", 3}, {0x5000, "图片", kFieldPicture}, {0x5000, "图元", kFieldMetafile}};
    CStatForm* form = OpenSingleQueryOf("商品图片", "商品", "", "", shown);
    ASSERT_NE(form, nullptr) << Said();
    const struct {
        const char* column;
        const char* first;
    } cases[] = {{"图片", "适应"}, {"图元", "保存图元..."}, {"商品号", "升序排列"}};
    for (const auto& c : cases) {
        const int column = StatColumn(form, c.column);
        ASSERT_GE(column, 0) << c.column;
        const std::vector<std::string> entries = MenuOver(form, column);
        ASSERT_FALSE(entries.empty()) << c.column;
        EXPECT_EQ(entries[0], c.first) << c.column;
    }
}

// The example as it ships has no order lines. Its statistics open without a
// message: 商品销量 draws its titles and chart with its value cells empty,
// and sorting says nothing either; the classified header counts 0 lines and
// leaves the sum over none empty.
TEST_F(StatisticsScreenTest, StatisticsOverNoLinesShowTheirTitlesWithoutAMessage)
{
    ASSERT_EQ(Stored("SELECT Count(*) FROM 订单明细"), 0);
    ASSERT_NE(OpenInNavigator("分类销量"), nullptr);
    EXPECT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    CStatForm* header = HeaderOf(view->GetDocument()->GetFormList());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Cell(header, 0, StatColumn(header, "Count(*) AS 明细数")), "0");
    EXPECT_EQ(Cell(header, 0, StatColumn(header, "Sum([数量]) AS 数量总计")), "");

    CStatForm* form = OpenInNavigator("商品销量");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(recorder.boxes.empty() && prompts.empty()) << Said();
    const int goodsColumn = StatColumn(form, kGoods), soldColumn = StatColumn(form, kSold);
    ASSERT_TRUE(goodsColumn >= 0 && soldColumn >= 0);
    view->GetClientWidget()->repaint();
    const QImage shown = view->GetClientWidget()->grab().toImage();
    const auto inked = [&](CRect r) {
        view->LogicalToClient(&r);
        int dark = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y)
            for (int x = r.left + 2; x < r.right - 2; ++x)
                dark += shown.valid(x, y) && qGray(shown.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_EQ(Cell(form, 0, goodsColumn), "");
    EXPECT_EQ(Cell(form, 0, soldColumn), "");
    // The titles stand in the row above the value cells, clear of the
    // current cell's frame.
    const CRect goods = form->GetCellRect(0, goodsColumn), sold = form->GetCellRect(0, soldColumn);
    ASSERT_FALSE(goods.IsRectEmpty() || sold.IsRectEmpty());
    const int frameBand = goods.Height() / 4;
    EXPECT_GT(inked(CRect(goods.left, goods.top - goods.Height(), sold.right, goods.top - frameBand)), 40) << "统计0 统计1";
    EXPECT_FALSE(form->GetRowChartRect(0).IsRectEmpty()) << "the chart's place";

    for (const char* sort : {"升序排列", "降序排列"}) {
        ClickCell(form, 0, soldColumn);
        ASSERT_TRUE(Screen::Choose(frame, {"数据", sort}));
        Screen::Settle();
        EXPECT_TRUE(recorder.boxes.empty() && prompts.empty()) << sort << ": " << Said();
    }
}
