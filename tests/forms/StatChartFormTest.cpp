// The statistics chart form: the layout built for its data columns, the
// edits refused at and below the chart, the bindings storing gives the
// cells left unbound, and its place in a Tables file.
#include "forms/StatChartForm.h"
#include "grid/FormPrintState.h"
#include "grid/ToolKind.h"
#include "tests/calc/MessageRecorder.h"
#include "tests/forms/RegularFormSupport.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// The document of a statistics item of the type.
template <int Type>
class StatisticsDocument : public CFormDocument {
public:
    // The number is the template argument, so one document class serves any item type.
    // ChartDocument answers 0x2510, the same value BuiltChart hands to SetChartType, and the tests
    // below look for it again as statisticsVariant in the cells' bindings.
    int GetStatisticsItemType() const override { return Type; }
};
using ChartDocument = BasicTestDocument<StatisticsDocument<0x2510>>;

// A chart with the document it lives in. The chart is constructed from the document's window and
// device context, so d is declared before it: members are made in this order and destroyed in
// reverse, and the chart is gone before what it was given.
struct BuiltChart {
    BuiltChart(int columns, int width, int height, int rows)
    {
        chart->SetChartType(0x2510);
        chart->SetOrigin(0, 0);
        // BuildLayout takes the rows before the columns, the reverse of this constructor's order,
        // and takes both by address. The addresses are those of the by-value parameters, so a
        // change made through them does not reach the caller.
        built = chart->BuildLayout(&rows, &columns, width, height, 0);
    }
    ChartDocument d;
    std::unique_ptr<CStatChartForm> chart = std::make_unique<CStatChartForm>(&d.wnd, d.dc, 1.0f);
    // The result of BuildLayout, 1 when the layout was made. A constructor cannot use ASSERT, so
    // the tests that depend on the result check it themselves.
    int built = 0;
};

// The expectation inside a value-returning helper can only record a failure, not stop the test, so
// it streams the node index to tell which lookup failed.
CRect CellOf(const CTableForm& form, int node)
{
    CRect cell;
    int corners[4];
    EXPECT_TRUE(form.GetCellRectFromTopLeft(node, &cell, corners)) << node;
    return cell;
}

// Follows two pointers unchecked: the node must hold a unit and that unit must be bound. Cells
// whose binding is in doubt are tested through GetBinding instead.
const FieldDefinition& DefinitionAt(const CTableForm& form, int node)
{
    return form.GetCellUnit(node)->GetBinding()->Definition();
}

} // namespace

TEST(StatChartForm, ThreeColumnsOfFiftyByThirtyWithFourChartRows)
{
    // Three columns of 50 plus half a column at each side give 25 + 150 + 25 = 200 across. One
    // title row, four chart rows and two lower rows of 30 give 210 down.
    BuiltChart s(3, 50, 30, 4);
    ASSERT_EQ(s.built, 1);
    CStatChartForm& chart = *s.chart;
    EXPECT_EQ(chart.GetNodeCount(), 20);
    EXPECT_EQ(chart.GetAnchorNode(), 0);
    EXPECT_EQ(chart.GetChartColumns(), 3);
    CRect table;
    chart.GetFormRect(&table);
    EXPECT_EQ(table, CRect(0, 0, 200, 210));

    // A set, because nodes of several rows share an x and only the distinct line positions matter
    // here.
    std::set<int> inner;
    chart.ForEachNode([&](int, CGridNode& n) {
        // Leaves out the table's left and right borders. The lines that remain start after the
        // half column at 25 and go on in steps of 50 up to 175.
        if (n.x != 0 && n.x != 200)
            inner.insert(n.x);
    });
    EXPECT_EQ(inner, (std::set<int>{25, 75, 125, 175}));

    // The title's node comes behind those of the other cells, at three times the columns plus 9,
    // which is 18 for three columns.
    EXPECT_EQ(CellOf(chart, 3 * 3 + 9), CRect(0, 0, 200, 30)) << "the title";
    // The chart starts under the title at 30 and takes four rows of 30, so it ends at 150, where
    // the column cells begin.
    EXPECT_EQ(chart.GetChartRect(), CRect(0, 30, 200, 150));
    EXPECT_EQ(CellOf(chart, 5), CRect(0, 150, 25, 210)) << "the label cell spans both lower rows";
    EXPECT_EQ(CellOf(chart, 6), CRect(25, 150, 75, 180)) << "upper column cell 0";
    EXPECT_EQ(CellOf(chart, 10), CRect(25, 180, 75, 210)) << "lower column cell 0";
    EXPECT_EQ(CellOf(chart, 9), CRect(175, 150, 200, 210)) << "the last cell";

    int cells = 0;
    // Nodes without a cell of their own exist too, so a node counts only if it is marked as
    // holding a unit and has one. Each such node adds 1.
    chart.ForEachNode([&](int, CGridNode& n) { cells += n.holdsUnit && n.unit; });
    // Two cells per column, upper and lower, plus the title, the chart, the label cell and the
    // last cell: 10 of the 20 nodes.
    EXPECT_EQ(cells, 2 * 3 + 4);
    EXPECT_EQ(U(chart.GetCellUnit(18)->GetText()), "标题");
    // The upper column cells are nodes 6 to 8 and their texts count from zero, so the third one
    // ends in 2.
    EXPECT_EQ(U(chart.GetCellUnit(8)->GetText()), "统计2");
    EXPECT_EQ(DefinitionAt(chart, 18).columnContentKind, 0x1000);
    EXPECT_EQ(DefinitionAt(chart, 0).columnContentKind, 0x4000);
    EXPECT_TRUE(chart.GetCellUnit(0)->IsReadOnly());
    EXPECT_EQ(chart.GetChartSetting(), 1);
    for (int k = 0; k < 3; ++k) {
        // The lower cells follow the last cell, node 9, and so take nodes 10 to 12. Their binding
        // numbers count from 1, unlike the texts of the upper cells.
        const CUnit* lower = chart.GetCellUnit(10 + k);
        EXPECT_EQ(lower->GetBinding()->Definition().columnContentKind, 0x2000) << "the chart type";
        EXPECT_EQ(lower->GetBinding()->Header().number, k + 1);
        EXPECT_EQ(lower->GetBinding()->Definition().statisticsVariant, 0x2510) << "the item's type";
        EXPECT_EQ(lower->GetFill().kind, kFillSolid);
        EXPECT_EQ(lower->GetFill().color, int32_t(RGB(192, 192, 192)));
    }
}

TEST(StatChartForm, SizesBelowOneTakeTheDefaults)
{
    // Width and height are both -1, and the table must come out as it does for 50 and 30.
    BuiltChart s(3, -1, -1, 4);
    ASSERT_EQ(s.built, 1);
    CRect table;
    s.chart->GetFormRect(&table);
    // Three columns and two halves make four widths of 50. Four chart rows and two lower rows make
    // six heights of 30, and the title adds one more.
    EXPECT_EQ(table, CRect(0, 0, 4 * 50, 6 * 30 + 30));
    EXPECT_EQ(CellOf(*s.chart, 5).Width(), 25);

    int rows = 0, columns = 3;
    // Unlike the width and the height, a row count of zero has no default: the build returns 0.
    EXPECT_EQ(s.chart->BuildLayout(&rows, &columns, 50, 30, 0), 0) << "no chart rows";

    // Built again for two columns, the chart has the cells of two.
    rows = 4;
    columns = 2;
    ASSERT_EQ(s.chart->BuildLayout(&rows, &columns, 50, 30, 0), 1);
    // Three nodes per column plus 11 give 17. Nodes left from the first build, which had 20, would
    // show in this count.
    EXPECT_EQ(s.chart->GetNodeCount(), 3 * 2 + 11);
    int cells = 0;
    s.chart->ForEachNode([&](int, CGridNode& n) { cells += n.holdsUnit && n.unit; });
    EXPECT_EQ(cells, 2 * 2 + 4);
    // After a build the title is the active node; with two columns that is 15, not 18. Code that
    // keeps a node number across a rebuild must work it out again.
    EXPECT_EQ(s.chart->GetActiveNode(), 2 * 3 + 9);
}

TEST(StatChartForm, TheChartAndItsColumnsRefuseSplittingAndMerging)
{
    BuiltChart s(3, 50, 30, 4);
    CStatChartForm& chart = *s.chart;
    // The split and merge questions are asked about the active node, so it is set before each
    // group of checks.
    chart.SetActive(18);
    EXPECT_TRUE(chart.IsActiveNodeAboveChart());
    EXPECT_TRUE(chart.CanSplitActiveByVerticalLine());
    EXPECT_TRUE(chart.CanSplitActiveByHorizontalLine());
    EXPECT_FALSE(chart.CanMergeWithLowerCell()) << "the cell below is the chart";
    // One node of each kind from the chart downwards: the chart, the label cell, the first upper
    // and lower column cells and the last cell.
    for (int node : {0, 5, 6, 10, 9}) {
        chart.SetActive(node);
        EXPECT_FALSE(chart.IsActiveNodeAboveChart()) << node;
        EXPECT_FALSE(chart.CanSplitActiveByVerticalLine()) << node;
        EXPECT_FALSE(chart.CanSplitActiveByHorizontalLine()) << node;
        EXPECT_FALSE(chart.CanMergeWithRightCell()) << node;
        EXPECT_FALSE(chart.CanMergeWithLowerCell()) << node;
    }
    // This chart never had BuildLayout called. Node 0 is the anchor of a built chart, so the
    // question must be answered from the missing anchor and not from the number.
    CStatChartForm unbuilt(&s.d.wnd, s.d.dc, 1.0f);
    EXPECT_FALSE(unbuilt.IsNodeAboveChart(0)) << "without an anchor nothing is above";
}

// Over a node, with the pen and with the eraser a plain table offers its
// line tools; the chart only selects, so its layout stays as built.
TEST(StatChartForm, NodesThePenAndTheEraserOnlySelect)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. It puts a form
        // into pen or eraser mode, or leaves it as it is.
        void (*arm)(CTableForm&);
        POINT at;
        int plain;
    };
    const Case cases[] = {
        {"over the right end of the chart's bottom line", [](CTableForm&) {}, {200, 150}, TOOL_NODE},
        {"over the title's bottom-left node", [](CTableForm&) {}, {0, 30}, TOOL_NODE},
        {"the pen inside the chart", [](CTableForm& f) { f.TogglePen(); }, {100, 90}, TOOL_PEN},
        {"the eraser over the label cell's corner", [](CTableForm& f) { f.ToggleEraser(); }, {0, 150}, TOOL_ERASER},
    };
    for (const Case& c : cases) {
        // Both forms are made anew for each case, so a pen or eraser switched on in one case does
        // not carry over into the next.
        BuiltChart s(3, 50, 30, 4);
        CTableForm plain(&s.d.wnd, s.d.dc, 1.0f);
        plain.SetOrigin(0, 0);
        // Seven rows of 30 and four columns of 50 cover the same 200 by 210 as the chart, so one
        // point can be tried on both forms.
        int rows = 7, columns = 4;
        ASSERT_EQ(plain.BuildLattice(&rows, &columns, 50, 30), 1);
        for (CTableForm* form : {static_cast<CTableForm*>(&plain), static_cast<CTableForm*>(s.chart.get())}) {
            c.arm(*form);
            // The tool kind is a global that both forms write. Starting from a value neither
            // expects proves that the mouse move set it, not the form before.
            g_nToolKind = TOOL_UNIT;
            form->OnMouseMove(c.at.x, c.at.y);
            EXPECT_EQ(int(g_nToolKind), form == &plain ? c.plain : int(TOOL_ARROW)) << c.what;
            form->CancelMouseOperation(0);
        }
    }
    // The upper bytes of a kind pass through.
    BuiltChart s(3, 50, 30, 4);
    s.chart->SetToolCursor(0x100 | TOOL_NODE);
    EXPECT_EQ(int(g_nToolKind), TOOL_ARROW);
}

// The chart painter's frame: the chart cell and the upper column cells in
// printer pixels, moved by the origin.
TEST(StatChartForm, ColumnPositionsInPrinterPixels)
{
    BuiltChart s(3, 50, 30, 4);
    s.d.doc.m_nLogPixelsX = 600;
    s.d.doc.m_nLogPixelsY = 600;
    const CFormDocument* doc = &s.d.doc;
    // One marker stands in each array beforehand, so the result shows whether positions are
    // appended or the arrays are replaced.
    std::vector<int> lefts{-1}, rights{-2};
    CRect chart;
    // The point is added after the conversion to printer pixels: a left edge at 25 becomes 100
    // plus the converted 25, not the converted 125.
    s.chart->GetColumnPositions(&lefts, &rights, &chart, POINT{100, 40});
    EXPECT_EQ(chart, CRect(100 + 0, 40 + ScreenToPrinterY(doc, 30), 100 + ScreenToPrinterX(doc, 200),
                           40 + ScreenToPrinterY(doc, 150)));
    // At 600 dots per inch against a screen of 96 the factor is 6.25, which makes 1250 of the 200
    // pixels. A width left in screen pixels would fail.
    EXPECT_GT(chart.Width(), 200 * 6) << "printer pixels, not screen pixels";
    // The edges are those of the upper column cells: lefts at 25, 75 and 125, rights 50 further
    // on, so neighbouring columns share an edge. The half columns at the sides add nothing.
    const std::vector<int> wantLefts{-1, 100 + ScreenToPrinterX(doc, 25), 100 + ScreenToPrinterX(doc, 75),
                                     100 + ScreenToPrinterX(doc, 125)};
    const std::vector<int> wantRights{-2, 100 + ScreenToPrinterX(doc, 75), 100 + ScreenToPrinterX(doc, 125),
                                      100 + ScreenToPrinterX(doc, 175)};
    EXPECT_EQ(lefts, wantLefts) << "appended behind what the arrays held";
    EXPECT_EQ(rights, wantRights);

    CStatChartForm unbuilt(&s.d.wnd, s.d.dc, 1.0f);
    lefts.clear();
    // The rectangle still holds the values from the call above, so finding it empty shows that a
    // chart without a layout resets it.
    unbuilt.GetColumnPositions(&lefts, &rights, &chart, POINT{0, 0});
    EXPECT_TRUE(lefts.empty());
    EXPECT_TRUE(chart.IsRectEmpty());
}

TEST(StatChartForm, StoringBindsTheUnboundCellsByTheItemsType)
{
    BuiltChart s(3, 50, 30, 4);
    CStatChartForm& chart = *s.chart;
    chart.SetActive(18);
    // Splitting the title leaves a second cell that has neither text nor binding, the case that
    // storing has to fill in.
    ASSERT_EQ(chart.SplitActiveUnit(2, nullptr), 1);
    int split = -1;
    // The search runs while the title is still bound. After the binding is detached below, node 18
    // would match as well.
    chart.ForEachNode([&](int i, CGridNode& n) {
        if (n.holdsUnit && n.unit && !n.unit->GetBinding())
            split = i;
    });
    ASSERT_GE(split, 0) << "the split made an unbound empty cell";
    // DetachBinding hands the binding over to the caller, who has to delete it. The unit keeps its
    // text, and that text sets it apart from the empty cell when the form is stored.
    delete chart.GetCellUnit(18)->DetachBinding(); // the title, with its text
    // Called for its effect on the chart: storing gives bindings to the cells that have none. The
    // stored result is not used.
    SerializedForm(&chart);

    const CUnitField* empty = chart.GetCellUnit(split)->GetBinding();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Definition().columnContentKind, 0x5000) << "字段";
    // A binding made while storing takes the node's index as its number. The lower column cells
    // bound by the build count from 1 instead.
    EXPECT_EQ(empty->Header().number, split);
    const CUnitField* titled = chart.GetCellUnit(18)->GetBinding();
    ASSERT_NE(titled, nullptr);
    EXPECT_EQ(titled->Definition().columnContentKind, 0x1000) << "标识";
    EXPECT_EQ(titled->Header().number, 18);
    for (const CUnitField* b : {empty, titled}) {
        EXPECT_EQ(b->Definition().sourceKind, 2);
        EXPECT_EQ(b->Definition().statisticsVariant, 0x2510);
        EXPECT_EQ(b->Definition().flag4, 0) << "no chart flag";
    }
}

TEST(StatChartForm, ABuiltChartRoundTripsThroughATablesFile)
{
    const std::string first = TestFilePath("chart.tbl");
    const std::string second = TestFilePath("chart-again.tbl");
    {
        // This document is gone before the file is read, so what is checked afterwards comes from
        // the file.
        ChartDocument d;
        auto* chart = AddRegularForm<CStatChartForm>(d, 4, 3);
        EXPECT_EQ(chart->GetKind(), 18);
        // An ordinary table behind the chart shows whether reading the chart stops exactly at its
        // end. Reading too little or too much would spoil this second form.
        AddRegularForm<CTableForm>(d, 2, 2);
        ASSERT_TRUE(SaveTablesFile(d.list, first.c_str(), 0));
    }
    ChartDocument e;
    ASSERT_TRUE(e.Load(first));
    ASSERT_EQ(e.list.GetCount(), 2) << "the form after the chart is read too";
    auto* loaded = dynamic_cast<CStatChartForm*>(e.list.GetFormAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetChartColumns(), 3);
    EXPECT_EQ(loaded->GetAnchorNode(), 0);
    // The chart's rectangle must again agree with the cell of its anchor node after loading.
    EXPECT_EQ(loaded->GetChartRect(), CellOf(*loaded, 0));
    EXPECT_EQ(U(loaded->GetCellUnit(3 * 3 + 9)->GetText()), "标题");
    EXPECT_EQ(e.list.GetFormAt(1)->GetKind(), FORM_KIND_TABLE);
    ASSERT_TRUE(SaveTablesFile(e.list, second.c_str(), 0));
    // Saving what was loaded must give the same bytes, so a stored value lost or altered on
    // reading shows even if no expectation names it.
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
}
