// A person prints the example's goods and its classified statistics through
// 文件 > 打印..., the print dialog's 打印机... and Qt's 打印到文件(PDF), as
// on a machine without a printer: every word comes out at the size its unit
// shows on the screen, in points, whatever the PDF writer's resolution.
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/PrintFidelity.h"

class PrintedSizesRoadTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        for (const char* sql : {"INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)",
                                "INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)",
                                "INSERT INTO [订单明细] VALUES (3, 1001, 3, 4, 8.8)"})
            Execute(sql);
    }
};

TEST_F(PrintedSizesRoadTest, GoodsAndClassifiedStatisticsPrintAtTheirUnitsSizesThroughTheMenus)
{
    for (const char* item : {"商品", "分类销量"})
        for (int dpi : {300, 1200}) {
            SCOPED_TRACE(std::string(item) + " at " + std::to_string(dpi) + " dpi");
            ASSERT_TRUE(OpenInNavigator(item));
            const QString pdf = m_dir.filePath(QString("%1-%2.pdf").arg(QString::fromUtf8(item)).arg(dpi));
            const PdfPages pages = PrintFidelity::PrintThroughTheDialog(frame, pdf, dpi);
            EXPECT_EQ(view->GetDocument()->m_nLogPixelsY, dpi) << "printed at the writer's resolution";
            ASSERT_GE(pages.count, 1);
            ASSERT_GE(pages.words.size(), 6u);
            const double em = PrintFidelity::FontEm(pdf.toStdString());
            ASSERT_GT(em, 0);
            const std::vector<PrintFidelity::UnitText> units =
                PrintFidelity::FormListTexts(view->GetDocument()->GetFormList());
            const QRectF anywhere(0, 0, pages.width, pages.height);
            EXPECT_EQ(PrintFidelity::WrongWords(pages, em, units, anywhere), "");
            EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        }
}
