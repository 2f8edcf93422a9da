// A statistics with chart printed and previewed from iOrvane on the example:
// its records print in the designed chart page, and each record's bar chart
// prints and previews in the page's chart cell as on the screen.
#include "calc/CellCalc.h"
#include "explorer/NavTree.h"
#include "explorer/ZarnDockWnd.h"
#include "forms/StatForm.h"
#include "platform/ui/PreviewView.h"
#include "tests/ModalAnswers.h"
#include "tests/PrintPages.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ScreenUser.h"
#include "tests/app/StatCalculationCopy.h"
#include "tests/app/StatInnerStatisticsCopy.h"
#include "units/FieldType.h"
#include "units/UnitField.h"

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>

#include <map>
#include <string>

namespace {

constexpr UINT kCmdPrint = 57607;
constexpr UINT kRangeAll = 1204;
constexpr UINT kSpacingBox = 1294;
// The bars: grey without a colour of their own, else the light grey the
// chart page gives its value cells.
constexpr int kBarGreys[] = {125, 192};

class StatisticsPrintTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        printer = std::make_unique<ProgramPdfPrinter>(m_app.get());
        auto* db = static_cast<CProjectDatabase*>(view->GetDocument()->GetDatabase());
        for (const char* sql : {"INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)",
                                "INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)",
                                "INSERT INTO [订单明细] VALUES (3, 1001, 1, 4, 12.5)",
                                "INSERT INTO [订单明细] VALUES (4, 1002, 3, 9, 8.8)"})
            db->GetDaoDatabase().Execute(CString::FromUtf8(sql), dbFailOnError);
        form = OpenInNavigator("商品销量");
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(recorder.boxes.empty());
    }
    CStatForm* OpenInNavigator(const char* name)
    {
        return ExampleProgramTest::OpenInNavigator(name) ? dynamic_cast<CStatForm*>(view->GetBrowseForm()) : nullptr;
    }
    void TearDown() override
    {
        printer.reset();
        ExampleProgramTest::TearDown();
    }
    static void AnswerAll(QDialog* dialog)
    {
        ChildById<QAbstractButton>(dialog, kRangeAll)->click();
        ChildById<QLineEdit>(dialog, kSpacingBox)->setText("0.00");
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    }
    PdfPages Print()
    {
        ModalAnswers answers(AnswerAll);
        EXPECT_GE(view->PrintWithCommand(kCmdPrint), 1);
        EXPECT_EQ(answers.seen, 1);
        return printer->Read();
    }
    // The pixels of the bars' grey on the first page of the PDF at 72 dpi.
    int PrintedBarPixels()
    {
        const std::string prefix = printer->pdf.dir.filePath("page").toStdString();
        RunCommand("pdftoppm -r 72 -f 1 -l 1 -png '" + printer->pdf.path + "' '" + prefix + "'");
        QImage page;
        for (const char* suffix : {"-1.png", "-01.png"})
            if (page.load(QString::fromStdString(prefix + suffix)))
                break;
        EXPECT_FALSE(page.isNull());
        return BarPixels(page);
    }
    static int BarPixels(const QImage& image)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                for (int grey : kBarGreys)
                    n += std::abs(qRed(p) - grey) <= 2 && std::abs(qGreen(p) - grey) <= 2
                         && std::abs(qBlue(p) - grey) <= 2;
            }
        return n;
    }
    static bool Printed(const PdfPages& pages, const std::string& word)
    {
        for (const PdfWord& w : pages.words)
            if (w.text == word)
                return true;
        return false;
    }

    std::unique_ptr<ProgramPdfPrinter> printer;
    CStatForm* form = nullptr;
};

} // namespace

TEST_F(StatisticsPrintTest, EachPrintedRecordHasItsBarChartInItsChartCell)
{
    const PdfPages pages = Print();
    ASSERT_EQ(pages.count, 1);
    // The designed chart page with each record's values.
    for (const char* word : {"标题", "6", "5", "9"})
        EXPECT_TRUE(Printed(pages, word)) << word;
    const int charted = PrintedBarPixels();

    // The same records without a chart print only their cells' own grey.
    form->SetChartType(0);
    const PdfPages plain = Print();
    EXPECT_TRUE(Printed(plain, "9"));
    // Three bars, each the chart's height.
    EXPECT_GT(charted - PrintedBarPixels(), 200) << charted;
}

TEST_F(StatisticsPrintTest, ThePreviewShowsTheChartsThatPrint)
{
    {
        ModalAnswers answers(AnswerAll);
        ASSERT_TRUE(view->DoPrintPreview());
        EXPECT_EQ(answers.seen, 1);
    }
    CPreviewView* preview = view->GetPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetPrintInfo()->GetMaxPage(), 1u);
    // The page at the printer's 72 pixels per inch.
    QImage page(595, 842, QImage::Format_RGB32);
    ASSERT_TRUE(preview->RenderPage(1, &page));
    const int charted = BarPixels(page);
    form->SetChartType(0);
    ASSERT_TRUE(preview->RenderPage(1, &page));
    EXPECT_GT(charted, BarPixels(page)) << "the bars preview";
    preview->OnPreviewClose();
    QApplication::processEvents();
    EXPECT_EQ(view->GetPreview(), nullptr);
    EXPECT_EQ(form->GetCurrentRecord(), 0) << "the form stays on its record";
}

// A classified statistics prints its header, then each group in its
// designed layout with the lines of that group below it.
TEST_F(StatisticsPrintTest, AClassifiedStatisticsPrintsItsHeaderAndEachGroupWithItsLines)
{
    CStatForm* groups = OpenInNavigator("分类销量");
    ASSERT_NE(groups, nullptr);
    ASSERT_FALSE(groups->IsHeaderMode());
    const PdfPages pages = Print();
    ASSERT_GE(pages.count, 1);
    for (const char* word : {"数量总计", "数量合计", "20", "6", "9", "1001", "1002"})
        EXPECT_TRUE(Printed(pages, word)) << word;
    const PdfWord* total = pages.Find("数量总计");
    const PdfWord* grouped = pages.Find("数量合计");
    const PdfWord* line = pages.Find("1001");
    ASSERT_TRUE(total && grouped && line);
    EXPECT_LT(total->y, grouped->y) << "the header first";
    EXPECT_LT(grouped->y, line->y) << "the lines below their group";
    // The four lines, each once: the order numbers of goods 1's two and of goods 2's and 3's one each.
    int orders = 0;
    for (const PdfWord& w : pages.words)
        orders += w.text == "1001" || w.text == "1002";
    EXPECT_EQ(orders, 4);
}

// A calculated cell of a group prints its value in each printed group: the
// lines counted plus the quantity summed, as the file gives them.
TEST_F(StatisticsPrintTest, AGroupsCalculatedCellPrintsItsValue)
{
    CZarnDoc* doc = view->GetDocument();
    ASSERT_GT(DesignItems::AddTotalCalculation(*doc, 1, "Count(*) AS 明细数", "Sum([数量]) AS 数量合计", "分类合计"), 0);
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    ASSERT_NE(OpenInNavigator("分类合计"), nullptr);
    const PdfPages pages = Print();
    ASSERT_GE(pages.count, 1);
    for (const char* goods : {"1", "2", "3"}) {
        const std::string where = std::string(" FROM 订单明细 WHERE 商品号=") + goods;
        const long total = Stored(("SELECT Count(*)+Sum(数量)" + where).c_str());
        EXPECT_TRUE(Printed(pages, std::to_string(total) + ".00")) << "goods " << goods << ": " << total;
    }
}

// Each printed line of a classification prints what its independent
// statistics give for it: the customer of its order, and a hundred times
// the quantity of its group's goods in that order, as the file gives them.
TEST_F(StatisticsPrintTest, EachPrintedLineOfAClassificationPrintsItsIndependentStatistics)
{
    // Names whose characters the PDF's text gives back as they were written.
    auto* db = static_cast<CProjectDatabase*>(view->GetDocument()->GetDatabase());
    db->GetDaoDatabase().Execute(CString::FromUtf8("UPDATE [订单] SET [客户]='东湖书店' WHERE [订单号]=1001"), dbFailOnError);
    db->GetDaoDatabase().Execute(CString::FromUtf8("UPDATE [订单] SET [客户]='南湖书店' WHERE [订单号]=1002"), dbFailOnError);
    CZarnDoc* doc = view->GetDocument();
    ASSERT_TRUE(DesignItems::AddLineStatistics(
        *doc,
        {{"SELECT 客户 FROM 订单 WHERE 订单号=[1]", kFieldText},
         {"SELECT Sum(数量)*100 FROM 订单明细 WHERE 订单号=[1] AND 商品号={4}", kFieldLong}},
        "分类客户"));
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    ASSERT_NE(OpenInNavigator("分类客户"), nullptr);
    const PdfPages pages = Print();
    ASSERT_GE(pages.count, 1);
    std::map<std::string, int> printed;
    for (const PdfWord& w : pages.words)
        ++printed[w.text];
    for (const char* order : {"1001", "1002"}) {
        const std::string customer = StoredText((std::string("SELECT 客户 FROM 订单 WHERE 订单号=") + order).c_str());
        EXPECT_EQ(printed[customer], 2) << "the two lines of order " << order;
    }
    for (const char* line : {"1", "2", "3", "4"}) {
        const std::string where = std::string(" FROM 订单明细 WHERE 明细号=") + line;
        const long order = Stored(("SELECT 订单号" + where).c_str()), goods = Stored(("SELECT 商品号" + where).c_str());
        const long inOrder = Stored(("SELECT Sum(数量)*100 FROM 订单明细 WHERE 订单号=" + std::to_string(order)
                                     + " AND 商品号=" + std::to_string(goods)).c_str());
        EXPECT_GE(printed[std::to_string(inOrder)], 1) << "line " << line << ": " << inOrder;
    }
}

// Each printed goods' sub-structure lists that goods' newest order, not the
// current goods', and prints what its independent statistics give for that
// order and the goods of its own record.
TEST_F(StatisticsPrintTest, EachPrintedSubStructurePrintsItsIndependentStatistics)
{
    CZarnDoc* doc = view->GetDocument();
    const char inOrder[] = "SELECT Sum(数量)*100 FROM 订单明细 WHERE 订单号=[0] AND 商品号={1}";
    ASSERT_TRUE(DesignItems::AddGoodsOrders(*doc, "商品订单量", {0xA000, inOrder, kFieldLong}));
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
    ASSERT_NE(OpenInNavigator("商品订单量"), nullptr);
    const PdfPages pages = Print();
    ASSERT_GE(pages.count, 1);
    std::map<std::string, int> printed, listed;
    for (const PdfWord& w : pages.words)
        ++printed[w.text];
    for (const char* goods : {"1", "2", "3"}) {
        const std::string where = std::string(" FROM 订单明细 WHERE 商品号=") + goods;
        const long newest = Stored(("SELECT Max(订单号)" + where).c_str());
        ++listed[std::to_string(newest)];
        const long sold = Stored(("SELECT Sum(数量)*100" + where + " AND 订单号=" + std::to_string(newest)).c_str());
        EXPECT_TRUE(Printed(pages, std::to_string(sold))) << "goods " << goods << ": " << sold;
    }
    for (const auto& [order, times] : listed)
        EXPECT_EQ(printed[order], times) << "order " << order;
}

// A group's calculation over its classification's lines prints what the
// screen shows for it: the mean of the group's quantities, a line without
// one left out.
TEST_F(StatisticsPrintTest, AGroupsCalculationOverItsLinesPrintsAsOnTheScreen)
{
    auto* db = static_cast<CProjectDatabase*>(view->GetDocument()->GetDatabase());
    for (const char* sql : {"INSERT INTO [订单明细] VALUES (5, 1002, 1, 3, 12.5)",
                            "INSERT INTO [订单明细] VALUES (6, 1002, 1, NULL, 12.5)"})
        db->GetDaoDatabase().Execute(CString::FromUtf8(sql), dbFailOnError);
    constexpr int kQuantity = 2; // 明细号, 订单号, 数量
    const int number =
        DesignItems::AddLinesCalculation(*view->GetDocument(), CALC_AVERAGE, kQuantity, 0, kQuantity, 9, "明细平均");
    ASSERT_GT(number, 0);
    frame->GetProjectWindow()->GetNavTree().FillFromDocument(view->GetDocument(), FALSE);
    CStatForm* groups = OpenInNavigator("明细平均");
    ASSERT_NE(groups, nullptr);
    const int column = DesignItems::NumberedColumn(groups, number);
    ASSERT_GE(column, 0);
    CString onScreen;
    groups->GetCellTextAtRow(groups->GetCurrentRow(), column, &onScreen);
    ASSERT_FALSE(onScreen.IsEmpty());

    const PdfPages pages = Print();
    ASSERT_GE(pages.count, 1);
    EXPECT_TRUE(Printed(pages, onScreen.ToUtf8())) << onScreen.ToUtf8();
    for (const char* goods : {"1", "2", "3"}) {
        const long mean = Stored((std::string("SELECT Avg(数量) FROM 订单明细 WHERE 商品号=") + goods).c_str());
        EXPECT_TRUE(Printed(pages, std::to_string(mean) + ".00")) << "goods " << goods << ": " << mean;
    }
}
