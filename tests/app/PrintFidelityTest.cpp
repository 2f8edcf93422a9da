// Every kind of view of the example printed as a person prints it, through
// 文件 > 打印... and the print dialog's PDF writer, at a coarse and a fine
// printer resolution, on a screen of 96 and of 144 pixels per inch: every
// word comes out at its unit's size in points inside the printable area,
// and the preview shows each page as the paper has it.
#include "app/TrendView.h"
#include "app/ZarnPreviewView.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintSetup.h"
#include "recview/DlgTrendDef.h"
#include "recview/RecordsetView.h"
#include "res/ResourceIds.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/PrintFidelity.h"
#include "tests/app/RecordListScreen.h"
#include "tests/app/ShownDocument.h"
#include "tests/app/StatInnerStatisticsCopy.h"
#include "units/FieldType.h"
#include "units/ScreenScale.h"
#include "units/UnitField.h"

#include <QPrinter>
#include <QToolButton>

#include <functional>

namespace {

constexpr int kPrinterResolutions[] = {300, 1200};
// Pages are compared at this resolution, ink within this reach of ink.
constexpr int kComparedDpi = 60;
constexpr int kInkReach = 2;
// Table lines are this long at least; glyph strokes are shorter.
constexpr int kLineLeast = 16;
constexpr double kStrayInkAtMost = 0.05;
constexpr int kStrayPixels = 12;
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
constexpr int kComparedPages = 3;
constexpr int kTrendFontPoints = 9;

// The size in points of a font whose height is given in screen pixels.
double ScreenPoints(LONG height) { return std::abs(height) * 72.0 / CScreenScale::m_nLogPixelsY; }

} // namespace

// The program runs with the screen's resolution of the parameter; the
// example was made on a screen of 96.
class PrintFidelityTest : public ExampleProgramTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        m_extraTables.push_back(ExampleExtraTable{
            "日销售",
            {{"编号", kFieldLong, true}, {"日期", kFieldDate}, {"金额", kFieldLong}},
            {"INSERT INTO [日销售] ([编号],[日期],[金额]) VALUES (1, #2026-03-01#, 4)",
             "INSERT INTO [日销售] ([编号],[日期],[金额]) VALUES (2, #2026-03-02#, 9)",
             "INSERT INTO [日销售] ([编号],[日期],[金额]) VALUES (3, #2026-03-05#, 6)"}});
        ExampleProgramTest::SetUp();
        for (const char* sql : {"INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)",
                                "INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)",
                                "INSERT INTO [订单明细] VALUES (3, 1001, 3, 4, 8.8)"})
            Execute(sql);
    }
    void BeforeStart() override { CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = GetParam(); }
    void TearDown() override
    {
        Screen::CloseMenus();
        ExampleProgramTest::TearDown();
        CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = 96;
    }

    // How a kind of view is opened and what sizes its words may have.
    struct ViewCase {
        const char* what;
        std::function<bool()> open;
        std::function<std::vector<PrintFidelity::UnitText>()> sizes;
        std::function<CPreviewView*()> preview;
        std::function<void()> closePreview;
    };

    std::vector<PrintFidelity::UnitText> FormSizes() { return PrintFidelity::FormListTexts(view->GetDocument()->m_formList); }
    std::vector<PrintFidelity::UnitText> ListSizes()
    {
        std::vector<PrintFidelity::UnitText> sizes;
        CRecordsetView* list = frame->GetRecordList();
        for (int c = 0; list && c < list->GetColumnCount(); ++c)
            for (const LOGFONTA& lf : {list->GetColumnFont(c), list->GetColumnTitleFont(c)})
                sizes.push_back({QString(), ScreenPoints(lf.lfHeight)});
        if (list)
            sizes.push_back({QString(), ScreenPoints(list->GetRowNumberFont().lfHeight)});
        sizes.push_back({QString(), m_app->m_nPageNumberSize / 10.0});
        return sizes;
    }
    CPreviewView* FormPreview() { return view->GetPreview(); }
    void CloseFormPreview()
    {
        if (CPreviewView* preview = view->GetPreview())
            preview->OnCommand(AFX_ID_PREVIEW_CLOSE, 0);
    }
    CPreviewView* HostedPreview()
    {
        auto* hosted = dynamic_cast<CZarnPreviewView*>(frame->GetBrowsePreview());
        return hosted ? hosted->GetJob() : nullptr;
    }
    void CloseHostedPreview()
    {
        if (QToolButton* close = Screen::ToolButton(frame->GetControlBar(ResId::kPreviewBar), "关闭"))
            close->click();
    }
    // The multi-query statistics asks for its condition on opening: the
    // goods number typed into its cell and Enter.
    bool RunForGoods(const char* goods)
    {
        auto* form = dynamic_cast<CRegularForm*>(view->GetBrowseForm());
        const int column = FieldColumnOf(form, "商品号");
        if (column < 0)
            return false;
        recorder.boxes.clear();
        ClickCell(form, 0, column);
        TypeText(view, goods);
        SendKey(view, Qt::Key_Return, "\r");
        Screen::Settle();
        return true;
    }
    static int FieldColumnOf(CRegularForm* form, const char* shown)
    {
        for (int c = 0; form && c < form->GetColumnCount(); ++c)
            if (const CUnitField* binding = form->GetColumnBinding(c))
                if (binding->Definition().textA == CString::FromUtf8(shown)
                    || binding->Definition().unitTip == CString::FromUtf8(shown))
                    return c;
        return -1;
    }
    bool OpenDailyTrend()
    {
        CDlgTrendDef dlg(view->GetDocument(), frame);
        dlg.m_strTable = G("日销售");
        dlg.m_bDateAxis = 1;
        dlg.m_strDateField = G("日期");
        dlg.m_nGranularity = kTrendDay;
        dlg.m_saYFields.Add(G("金额"));
        dlg.m_saYFormats.Add(CString());
        dlg.m_saXFormats.Add(CString());
        dlg.m_strAggregate = "Sum";
        dlg.m_strTitle = G("走势");
        frame->OpenTrendView(&dlg);
        Screen::Settle();
        return frame->GetTrendView() != nullptr;
    }

    std::vector<ViewCase> Views()
    {
        auto form = [this](const char* item) {
            return ViewCase{item,
                            [this, item] { return OpenInNavigator(item) && view->GetBrowseForm(); },
                            [this] { return FormSizes(); },
                            [this] { return FormPreview(); },
                            [this] { CloseFormPreview(); }};
        };
        std::vector<ViewCase> views = {form("商品"), form("订单"), form("订单及明细"), form("订单及其明细行"),
                                       form("商品销量"), form("分类销量"), form("删除订单明细")};
        ViewCase multi = form("单品统计");
        multi.open = [this] { return OpenInNavigator("单品统计") && RunForGoods("1"); };
        views.push_back(multi);
        views.push_back(ViewCase{"商品订单量 (sub-structures)",
                                 [this] {
                                     CZarnDoc* doc = view->GetDocument();
                                     const char inOrder[] = "SELECT Sum(数量)*100 FROM 订单明细 WHERE 订单号=[0] AND 商品号={1}";
                                     if (!DesignItems::AddGoodsOrders(*doc, "商品订单量", {0xA000, inOrder, kFieldLong}))
                                         return false;
                                     frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
                                     return OpenInNavigator("商品订单量");
                                 },
                                 [this] { return FormSizes(); }, [this] { return FormPreview(); },
                                 [this] { CloseFormPreview(); }});
        views.push_back(ViewCase{"商品 as a record list", [this] { return OpenTableInGrid(frame, "商品") != nullptr; },
                                 [this] { return ListSizes(); }, [this] { return HostedPreview(); },
                                 [this] { CloseHostedPreview(); }});
        views.push_back(ViewCase{"a trend chart", [this] { return OpenDailyTrend(); },
                                 [] { return std::vector<PrintFidelity::UnitText>{{QString(), kTrendFontPoints}}; },
                                 [this] { return HostedPreview(); }, [this] { CloseHostedPreview(); }});
        return views;
    }

    // The printable area of the program's printer, in points of the page.
    QRectF PrintableArea() const
    {
        const QRectF paint = CPrintSetup::GetCurrent()->GetPrinter()->pageLayout().paintRectPoints();
        const int* m = m_app->m_nPrintMargins;
        return paint.adjusted(m[0] * kPointsPerHundredthMm, m[1] * kPointsPerHundredthMm,
                              -m[2] * kPointsPerHundredthMm, -m[3] * kPointsPerHundredthMm);
    }

    // The preview's page on white paper the size of the PDF's page picture.
    QImage PreviewPicture(CPreviewView* preview, UINT page, const QSize& paper)
    {
        const QPrinter* printer = CPrintSetup::GetCurrent()->GetPrinter();
        const QRectF paint = printer->pageLayout().paintRectPoints();
        QImage area(int(paint.width() * kComparedDpi / 72), int(paint.height() * kComparedDpi / 72),
                    QImage::Format_RGB32);
        EXPECT_TRUE(preview->RenderPage(page, &area)) << "page " << page;
        QImage sheet(paper, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.drawImage(QPointF(paint.left() * kComparedDpi / 72, paint.top() * kComparedDpi / 72), area);
        return sheet;
    }

    void CheckPrintedAndPreviewed(const ViewCase& c, int dpi)
    {
        CPrintSetup* setup = CPrintSetup::GetCurrent();
        ASSERT_TRUE(setup && setup->GetPrinter());
        setup->GetPrinter()->setResolution(dpi);
        const QString pdf = m_dir.filePath(QString("view-%1.pdf").arg(dpi));
        QFile::remove(pdf);
        {
            ModalAnswers answers([&pdf](QDialog* d) { PrintFidelity::PrintToPdfFile(d, pdf); });
            ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印..."}));
            Screen::Settle();
            ASSERT_EQ(answers.seen, 1) << "the print dialog";
        }
        const PdfPages pages = ReadPdf(pdf.toStdString());
        ASSERT_GE(pages.count, 1);
        ASSERT_FALSE(pages.words.empty()) << "words print";
        const double em = PrintFidelity::FontEm(pdf.toStdString());
        ASSERT_GT(em, 0);
        EXPECT_EQ(PrintFidelity::WrongWords(pages, em, c.sizes(), PrintableArea()), "");

        {
            ModalAnswers answers([](QDialog* d) {
                Screen::Press(d, "全部");
                Screen::Press(d, "确定");
            });
            ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览..."}));
            Screen::Settle();
        }
        CPreviewView* preview = c.preview();
        ASSERT_NE(preview, nullptr) << "the preview is in sight";
        for (int page = 1; page <= std::min(pages.count, kComparedPages); ++page) {
            SCOPED_TRACE("page " + std::to_string(page));
            const QImage paper = PrintFidelity::PdfPagePicture(pdf.toStdString(), page, kComparedDpi);
            ASSERT_FALSE(paper.isNull());
            const QImage shown = PreviewPicture(preview, UINT(page), paper.size());
            // Table lines print thinner than a coarse picture can show them: words and pictures are compared.
            const QImage paperWords = PrintFidelity::WithoutLines(paper, kLineLeast);
            const QImage shownWords = PrintFidelity::WithoutLines(shown, kLineLeast);
            EXPECT_EQ(PrintFidelity::WordsNotShown(pages, page, paperWords, shownWords, kComparedDpi), "");
            const PrintFidelity::StrayInk stray = PrintFidelity::InkNotOnPaper(shownWords, paperWords, kInkReach);
            EXPECT_LE(stray.stray, kStrayInkAtMost * stray.ink + kStrayPixels)
                << "shown, not printed: " << stray.stray << " of " << stray.ink;
        }
        c.closePreview();
        Screen::Settle();
    }
};

TEST_P(PrintFidelityTest, EveryKindOfViewPrintsAndPreviewsAtItsUnitsSizes)
{
    for (const ViewCase& c : Views()) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.open()) << c.what;
        for (int dpi : kPrinterResolutions) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi");
            CheckPrintedAndPreviewed(c, dpi);
        }
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        recorder.boxes.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PrintFidelityTest, ::testing::Values(96, 144),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "dpi"; });
