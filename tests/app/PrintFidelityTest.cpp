// Every kind of view of the example printed as a person prints it, through
// 文件 > 打印... and the print dialog's PDF writer, at a coarse and a fine
// printer resolution, on a screen of 96 and of 144 pixels per inch: every
// word comes out at its unit's size in points inside the printable area,
// and the preview shows each page as the paper has it.
#include "view/ZarnView.h"
#include "grid/HeaderFooterForm.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/MDIChildWnd.h"
#include "tests/forms/CombinedFormSupport.h"
#include "tests/units/UnitTestSupport.h"
#include "units/UnitConvert.h"
#include "units/VerticalTextUnit.h"
#include "app/ZarnPreviewView.h"
#include "platform/ui/PreviewView.h"
#include "platform/ui/PrintSetup.h"
#include "recview/RecordsetView.h"
#include "res/ResourceIds.h"
#include "tests/app/DailyTrendChart.h"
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

// Each view is opened once and printed at both values, so a size that depends on the printer's
// resolution fails at one of them.
constexpr int kPrinterResolutions[] = {300, 1200};
// Pages are compared at this resolution, ink within this reach of ink.
constexpr int kComparedDpi = 60;
// Two pixels at 60 dpi are 2.4 points, or about 0.85 mm, which is how far shown ink may lie from
// the printed mark.
constexpr int kInkReach = 2;
// Table lines are this long at least; glyph strokes are shorter.
constexpr int kLineLeast = 16;
// This share and kStrayPixels add up: a page with 1000 ink pixels may have 0.05 * 1000 + 12 = 62
// stray ones.
constexpr double kStrayInkAtMost = 0.05;
// The flat part matters on nearly empty pages: with 40 ink pixels the share alone would allow only
// 2.
constexpr int kStrayPixels = 12;
// An inch is 2540 hundredths of a millimetre and 72 points, so a margin of 1000 becomes about
// 28.35 points.
constexpr double kPointsPerHundredthMm = 72.0 / 2540.0;
// Only the drawing of pages stops at this limit; the page count is compared in full.
constexpr int kComparedPages = 3;
constexpr int kTrendFontPoints = 9;

// The size in points of a font whose height is given in screen pixels.
double ScreenPoints(LONG height) { return std::abs(height) * 72.0 / CScreenScale::m_nLogPixelsY; }

// The printable area of the program's printer within its margins, in
// points of the page.
QRectF PrintableArea(const CZarnApp* app)
{
    // The margins below come on top of the area the page layout already leaves for painting.
    const QRectF paint = CPrintSetup::GetCurrent()->GetPrinter()->pageLayout().paintRectPoints();
    // The order is left, top, right, bottom. The last two are subtracted, so positive values
    // shrink the area on every side.
    const int* m = app->m_nPrintMargins;
    return paint.adjusted(m[0] * kPointsPerHundredthMm, m[1] * kPointsPerHundredthMm, -m[2] * kPointsPerHundredthMm,
                          -m[3] * kPointsPerHundredthMm);
}

// The preview's first pages against the printed ones: the same words in the
// same places, nothing shown that does not print. Table lines print thinner
// than a coarse picture can show them: words and pictures are compared.
void ComparePages(CPreviewView* preview, const PdfPages& pages, const std::string& pdf)
{
    // Both ends of the range count: pages 1 to 3 give 3 - 1 + 1 = 3.
    EXPECT_EQ(preview->GetPrintInfo()->GetMaxPage() - preview->GetPrintInfo()->GetMinPage() + 1, UINT(pages.count))
        << "as many pages";
    // The smaller bound keeps a one-page job from asking for a second page of the PDF.
    for (int page = 1; page <= std::min(pages.count, kComparedPages); ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const QImage paper = PrintFidelity::PdfPagePicture(pdf, page, kComparedDpi);
        // A failure here leaves only this function, so the caller still goes on to close the
        // preview.
        ASSERT_FALSE(paper.isNull());
        const QImage paperWords = PrintFidelity::WithoutLines(paper, kLineLeast);
        // The sheet takes the paper's pixel size, so one coordinate means the same spot in both
        // pictures and the word boxes, scaled from points, fit both.
        QImage sheet(paper.size(), QImage::Format_RGB32);
        EXPECT_TRUE(preview->RenderSheet(UINT(page), &sheet));
        const QImage shownWords = PrintFidelity::WithoutLines(sheet, kLineLeast);
        // This direction finds printed words that the preview lacks or draws much lighter or
        // darker; ink outside the word boxes goes unnoticed here.
        EXPECT_EQ(PrintFidelity::WordsNotShown(pages, page, paperWords, shownWords, kComparedDpi), "");
        // The opposite direction: ink in the preview with no printed mark near it, wherever it is
        // on the page.
        const PrintFidelity::StrayInk stray = PrintFidelity::InkNotOnPaper(shownWords, paperWords, kInkReach);
        EXPECT_LE(stray.stray, kStrayInkAtMost * stray.ink + kStrayPixels)
            << "shown, not printed: " << stray.stray << " of " << stray.ink;
    }
}

} // namespace

// The program runs with the screen's resolution of the parameter; the
// example was made on a screen of 96.
class PrintFidelityTest : public ExampleProgramTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        // The extra table and field are described before the base SetUp runs, while the order
        // lines go in after it, through Execute. The dates skip two days, so the chart's points
        // are not evenly spaced in time.
        m_extraTables.push_back(ExampleExtraTable{
            "日销售",
            {{"编号", kFieldLong, true}, {"日期", kFieldDate}, {"金额", kFieldLong}},
            {"INSERT INTO [日销售] ([编号],[日期],[金额]) VALUES (1, #2026-03-01#, 4)",
             "INSERT INTO [日销售] ([编号],[日期],[金额]) VALUES (2, #2026-03-02#, 9)",
             "INSERT INTO [日销售] ([编号],[日期],[金额]) VALUES (3, #2026-03-05#, 6)"}});
        m_extraFields = {{"商品", "说明", kFieldFormattedText}};
        ExampleProgramTest::SetUp();
        // These inserts name no columns, so the values must follow the table's own column order
        // and fill every column.
        for (const char* sql : {"INSERT INTO [订单明细] VALUES (1, 1001, 1, 2, 12.5)",
                                "INSERT INTO [订单明细] VALUES (2, 1002, 2, 5, 6)",
                                "INSERT INTO [订单明细] VALUES (3, 1001, 3, 4, 8.8)"})
            Execute(sql);
    }
    // The resolution is static and shared by the whole process, so TearDown has to put 96 back for
    // the tests that follow.
    void BeforeStart() override { CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = GetParam(); }
    void TearDown() override
    {
        Screen::CloseMenus();
        ExampleProgramTest::TearDown();
        // Reset only after the base TearDown, so the test's resolution stays in force while that
        // runs.
        CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = 96;
    }

    // How a kind of view is opened and what sizes its words may have.
    struct ViewCase {
        const char* what;
        // Run once per case, before both printer resolutions; false ends the whole test.
        std::function<bool()> open;
        // Called after printing, while the view is still open, because it reads the sizes from the
        // live forms or list.
        std::function<std::vector<PrintFidelity::UnitText>()> sizes;
        // Asked for only once the preview command has settled; null means that no preview came up.
        std::function<CPreviewView*()> preview;
        std::function<void()> closePreview;
        // Words the pages must hold.
        std::vector<const char*> printed = {};
    };

    std::vector<PrintFidelity::UnitText> FormSizes() { return PrintFidelity::FormListTexts(view->GetDocument()->GetFormList()); }
    // The entries have empty texts, so SizesFor finds no unit holding a word and lets it have any
    // of the sizes listed here.
    std::vector<PrintFidelity::UnitText> ListSizes()
    {
        std::vector<PrintFidelity::UnitText> sizes;
        CRecordsetView* list = frame->GetRecordList();
        // Without a list the loop does not run. Font heights are screen pixels: 16 at 96 pixels
        // per inch is 16 * 72 / 96 = 12 points, and a negative height counts the same.
        for (int c = 0; list && c < list->GetColumnCount(); ++c)
            for (const LOGFONTA& lf : {list->GetColumnFont(c), list->GetColumnTitleFont(c)})
                sizes.push_back({QString(), ScreenPoints(lf.lfHeight)});
        if (list)
            sizes.push_back({QString(), ScreenPoints(list->GetRowNumberFont().lfHeight)});
        // The page number's size is kept in tenths of a point: 90 means 9 points.
        sizes.push_back({QString(), m_app->m_nPageNumberSize / 10.0});
        return sizes;
    }
    CPreviewView* FormPreview() { return view->GetPreview(); }
    void CloseFormPreview()
    {
        // The view is asked again at the time of closing, and nothing happens when it has no
        // preview.
        if (CPreviewView* preview = view->GetPreview())
            preview->OnCommand(AFX_ID_PREVIEW_CLOSE, 0);
    }
    CPreviewView* HostedPreview()
    {
        // The record list and the chart preview through the frame, not through the view, so the
        // job has to be taken out of the hosting preview. A missing one gives null, which the
        // caller asserts on.
        auto* hosted = dynamic_cast<CZarnPreviewView*>(frame->GetBrowsePreview());
        return hosted ? hosted->GetJob() : nullptr;
    }
    void CloseHostedPreview()
    {
        if (QToolButton* close = Screen::ToolButton(frame->GetControlBar(ResId::kPreviewBar), "关闭"))
            close->click();
    }
    // The first goods' formatted text typed and kept with 提交.
    bool KeepNote(const char* note)
    {
        CRegularForm* goods = view->GetBrowseForm();
        const int column = FieldColumn(goods, "说明");
        if (column < 0)
            return false;
        ClickCell(goods, 0, column);
        TypeText(view, note);
        // A disabled button after typing counts as failure, so a note that was never taken up
        // cannot pass unnoticed.
        QToolButton* keep = Screen::ToolButton(&frame->BrowseToolBar(), "提交");
        if (!keep || !keep->isEnabled())
            return false;
        QTest::mouseClick(keep, Qt::LeftButton);
        Screen::Settle();
        return true;
    }
    // The multi-query statistics asks for its condition on opening: the
    // goods number typed into its cell and Enter.
    bool RunForGoods(const char* goods)
    {
        // If the cast fails, FieldColumnOf gets null and returns -1, so the form is not used any
        // further.
        auto* form = dynamic_cast<CRegularForm*>(view->GetBrowseForm());
        const int column = FieldColumnOf(form, "商品号");
        if (column < 0)
            return false;
        // Messages shown on opening are dropped here; those that come from running the query stay
        // and fail the check at the end of the view.
        recorder.boxes.clear();
        ClickCell(form, 0, column);
        TypeText(view, goods);
        SendKey(view, Qt::Key_Return, "\r");
        Screen::Settle();
        return true;
    }
    // Goes by what the column's definition shows, its textA or its unitTip, and returns the first
    // match. Columns without a binding are skipped; -1 means none fits or the form is null.
    static int FieldColumnOf(CRegularForm* form, const char* shown)
    {
        for (int c = 0; form && c < form->GetColumnCount(); ++c)
            if (const CUnitField* binding = form->GetColumnBinding(c))
                if (binding->Definition().textA == CString::FromUtf8(shown)
                    || binding->Definition().unitTip == CString::FromUtf8(shown))
                    return c;
        return -1;
    }
    // The lambdas capture `this` and read frame and view when they are called, not when the list
    // is built, so they follow whichever view is open by then.
    std::vector<ViewCase> Views()
    {
        auto form = [this](const char* item) {
            // The item pointer is captured by value, since the returned case outlives this call; a
            // captured reference would dangle.
            return ViewCase{item,
                            [this, item] { return OpenInNavigator(item) && view->GetBrowseForm(); },
                            [this] { return FormSizes(); },
                            [this] { return FormPreview(); },
                            [this] { CloseFormPreview(); }};
        };
        ViewCase goods = form("商品");
        // Only the opening differs from the plain form case: the note must be typed and kept
        // before printing, as it is one of the words looked for on paper.
        goods.open = [this] { return OpenInNavigator("商品") && KeepNote("押金入日水说明"); };
        goods.printed = {"押金入日水说明", "12.5"};
        std::vector<ViewCase> views = {goods,           form("订单"),       form("订单及明细"), form("订单及其明细行"),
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
                                     // The view has just been added to the document, so the
                                     // navigator is filled again before the item is looked up in
                                     // it.
                                     frame->GetProjectWindow()->GetNavTree().FillFromDocument(doc, FALSE);
                                     return OpenInNavigator("商品订单量");
                                 },
                                 [this] { return FormSizes(); }, [this] { return FormPreview(); },
                                 [this] { CloseFormPreview(); }});
        views.push_back(ViewCase{"商品 as a record list", [this] { return OpenTableInGrid(frame, "商品") != nullptr; },
                                 [this] { return ListSizes(); }, [this] { return HostedPreview(); },
                                 [this] { CloseHostedPreview(); }});
        // Every word of the chart, titles and axis labels alike, is held to the one size of 9
        // points.
        views.push_back(ViewCase{"a trend chart", [this] { return OpenDailyTrendChart(frame, view->GetDocument(), "日销售", "走势") != nullptr; },
                                 [] { return std::vector<PrintFidelity::UnitText>{{QString(), kTrendFontPoints}}; },
                                 [this] { return HostedPreview(); }, [this] { CloseHostedPreview(); },
                                 {"走势", "横坐标", "纵坐标", "最大值"}});
        return views;
    }

    // Prints the open view and checks the words on paper first, then opens the preview of the same
    // view and compares it with that PDF. The view must already be open, and it stays open for the
    // next resolution.
    void CheckPrintedAndPreviewed(const ViewCase& c, int dpi)
    {
        // Later views reuse these names; PrintThroughTheDialog removes the old file first, so
        // pages of an earlier view cannot be read back by mistake.
        const QString pdf = m_dir.filePath(QString("view-%1.pdf").arg(dpi));
        const PdfPages pages = PrintFidelity::PrintThroughTheDialog(frame, pdf, dpi);
        ASSERT_GE(pages.count, 1);
        // Without words the size check below would find nothing wrong and pass.
        ASSERT_FALSE(pages.words.empty()) << "words print";
        for (const char* word : c.printed)
            EXPECT_NE(pages.Find(word), nullptr) << word;
        const double em = PrintFidelity::FontEm(pdf.toStdString());
        ASSERT_GT(em, 0);
        // With the tolerance of 0.15, a word of a 12 point unit may measure from 10.2 to 13.8
        // points.
        EXPECT_EQ(PrintFidelity::WrongWords(pages, em, c.sizes(), PrintableArea(m_app.get())), "");

        {
            ModalAnswers answers([](QDialog* d) {
                // The result is ignored, so a dialog without this choice is simply confirmed.
                Screen::Press(d, "全部");
                Screen::Press(d, "确定");
            });
            ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览..."}));
            Screen::Settle();
        }
        CPreviewView* preview = c.preview();
        ASSERT_NE(preview, nullptr) << "the preview is in sight";
        ComparePages(preview, pages, pdf.toStdString());
        // Closed before the next round, which prints from the same view again.
        c.closePreview();
        Screen::Settle();
    }
};

TEST_P(PrintFidelityTest, EveryKindOfViewPrintsAndPreviewsAtItsUnitsSizes)
{
    for (const ViewCase& c : Views()) {
        SCOPED_TRACE(c.what);
        // This stops the remaining views too, whereas a failed assertion inside
        // CheckPrintedAndPreviewed ends only that one check.
        ASSERT_TRUE(c.open()) << c.what;
        for (int dpi : kPrinterResolutions) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi");
            CheckPrintedAndPreviewed(c, dpi);
        }
        // The text is read only when the check fails, so boxes[0] is not touched while the list is
        // empty.
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
        // Cleared so that one view's message is not blamed on the next.
        recorder.boxes.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PrintFidelityTest, ::testing::Values(96, 144),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "dpi"; });

namespace {

// The designer's test project: a page header and footer, a plain form of
// labels at several sizes (large, italic, mixed in one line, turned), and a
// combined form that shows two of the five rows it holds.
constexpr int kCombinedRowsShown = 2;
// The rows are named row0 to row4; finding row4 on paper shows that rows beyond the two in sight
// print as well.
constexpr int kCombinedRows = 5;
constexpr int kCellWidth = 110;
constexpr int kCellHeight = 60;

struct Label {
    const char* text;
    // The first numbers of the runs add up to 8 for a label of four Chinese characters, two for
    // each: {4, 15 points} and {4, 9 points} split 大小混排 after its second character.
    std::vector<RunSpec> runs;
    bool italic = false;
    bool vertical = false;
};

void SetLabel(CTableForm* form, int n, const Label& label)
{
    int node = -1;
    NthUnit(form, n, &node);
    // A reference to the node's own pointer: when the conversion below puts another unit in its
    // place, the node and the following lines both use the new one.
    CUnit*& slot = form->GetGridNodes()[node].unit;
    if (label.vertical)
        slot = ConvertToVerticalTextUnit(&slot);
    const CString text = CString::FromUtf8(label.text);
    slot->SetText(&text);
    SetLineRuns(*slot, 0, label.runs);
    // Set last, on the runs that SetLineRuns has put in place, and only on the first run of the
    // first line.
    if (label.italic)
        RunNo(LineNo(*slot, 0), 0)->font.lfItalic = 1;
}

// Band 0 goes in before the first form and any other band after the last. Of its two cells only
// the first gets the label.
CHeaderFooterForm* AddBand(CZarnDoc& doc, FormWindow& wnd, CDC* dc, int band, const Label& label)
{
    auto* form = new CHeaderFooterForm(&wnd, dc, 1.0f, band);
    band == 0 ? doc.GetFormList().ActivateFirstForm(dc, 1) : doc.GetFormList().ActivateLastForm(dc, 1);
    const POINT at = doc.GetFormList().InsertForm(dc, form, band == 0 ? FORM_INSERT_BEFORE : FORM_INSERT_AFTER, 30,
                                               nullptr, -1, nullptr, 0);
    form->SetOrigin(at.x, at.y);
    // BuildLattice takes the counts by pointer, so they have to be variables.
    int rows = 1, columns = 2;
    EXPECT_EQ(form->BuildLattice(&rows, &columns, 2 * kCellWidth, 30), 1);
    SetLabel(form, 0, label);
    return form;
}

void WriteTestProject(const CString& path)
{
    // Declared before the document, which holds a pointer to it, and so destroyed after it.
    FormWindow wnd{900, 700};
    CZarnDoc doc;
    wnd.doc = &doc;
    doc.GetFormList().SetView(&wnd);
    doc.BecomeStandAlone();
    CDC* dc = wnd.GetDC();

    auto* labels = new CTableForm(&wnd, dc, 1.0f);
    int rows = 2, columns = 3;
    const POINT at = doc.GetFormList().InsertForm(dc, labels, FORM_INSERT_AFTER, rows * kCellHeight, nullptr, -1, nullptr, 0);
    labels->SetOrigin(at.x, at.y);
    EXPECT_EQ(labels->BuildLattice(&rows, &columns, kCellWidth, kCellHeight), 1);
    // Six labels for the two rows of three cells, matched to the units by index in SetLabel.
    const Label cells[] = {
        {"小号标签", {{8, "宋体", 9}}},
        {"大号标题", {{8, "黑体", 18}}},
        {"斜体文字", {{8, "宋体", 10.5f}}, true},
        {"大小混排", {{4, "宋体", 15}, {4, "宋体", 9}}},
        {"竖排文字", {{8, "宋体", 12}}, false, true},
        {"入日金水", {{8, "仿宋", 12}}},
    };
    for (int i = 0; i < int(std::size(cells)); ++i)
        SetLabel(labels, i, cells[i]);

    const Bytes tmpl = TemplateFile({{3, "基本", 1, false, 80}, {2, "明细", 1, false, 80}});
    auto* combined = new CCombinedForm();
    combined->TakeTemplate(CCombinedForm::LoadFormListFromMemory(tmpl.data(), int(tmpl.size()), nullptr), tmpl.data(),
                           int(tmpl.size()));
    const POINT below = doc.GetFormList().InsertForm(dc, combined, FORM_INSERT_AFTER, 200, nullptr, -1, nullptr, 0);
    // The extra 40 moves the form down from the point InsertForm returned, leaving a gap under the
    // labels.
    combined->SetOrigin(below.x, below.y + 40);
    EXPECT_EQ(combined->SetVisibleRows(kCombinedRowsShown, 0), 1);
    for (int r = 0; r < kCombinedRows; ++r) {
        POSITION pos = nullptr;
        combined->SplitRowBlockAt(&pos, r)->GetCell(0)->SetText(CString(("row" + std::to_string(r)).c_str()));
    }

    // The bands are added once the body is complete, so the header lands before the labels and the
    // footer after the combined form.
    AddBand(doc, wnd, dc, 0, {"表头文字", {{8, "宋体", 12}}});
    AddBand(doc, wnd, dc, 1, {"表尾文字", {{8, "宋体", 10.5f}}});
    wnd.ReleaseDC(dc);
    doc.GetFormList().SetFileRole(1);
    EXPECT_TRUE(doc.OnSaveDocument(path));
    doc.ResetCurrentItem();
}

} // namespace

// The designer prints the test project's forms as the runtime prints its views.
class DesignerPrintFidelityTest : public AppTest::ProgramTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        const CString path = CString::FromQString(m_dir.filePath("test.frm"));
        // The file is written before the parameter's resolution is set and opened under it, so the
        // project is not made for the resolution it is shown at.
        WriteTestProject(path);
        CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = GetParam();
        frame = Start(CProgramVariant::Designer());
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        doc = dynamic_cast<CZarnDoc*>(m_app->GetFirstDocTemplate()->OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CZarnView*>(frame->MDIGetActive()->GetActiveView());
        ASSERT_NE(view, nullptr);
        Screen::Settle();
    }
    void TearDown() override
    {
        AppTest::ProgramTest::TearDown();
        CScreenScale::m_nLogPixelsX = CScreenScale::m_nLogPixelsY = 96;
    }

    QTemporaryDir m_dir;
    MessageRecorder recorder;
    CMainFrame* frame = nullptr;
    CZarnDoc* doc = nullptr;
    CZarnView* view = nullptr;
};

TEST_P(DesignerPrintFidelityTest, TheTestProjectsFormsPrintAndPreviewAtTheirUnitsSizes)
{
    for (int dpi : kPrinterResolutions) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        const QString pdf = m_dir.filePath(QString("forms-%1.pdf").arg(dpi));
        const PdfPages pages = PrintFidelity::PrintThroughTheDialog(frame, pdf, dpi);
        ASSERT_GE(pages.count, 1);
        // Gathered only for the failure message, to show what was read back when a word is
        // missing.
        std::string words;
        for (const PdfWord& w : pages.words)
            words += w.text + " ";
        // The vertical and the mixed label are not looked up by name, but whatever is read back of
        // them still goes through the size check below.
        for (const char* word : {"表头文字", "表尾文字", "大号标题", "斜体文字", "入日金水", "row0", "row4"})
            EXPECT_NE(pages.Find(word), nullptr) << word << " prints: " << words;
        // An em of 0 needs no assertion here: every word would then measure 0 points and be named
        // by WrongWords.
        const double em = PrintFidelity::FontEm(pdf.toStdString());
        EXPECT_EQ(PrintFidelity::WrongWords(pages, em, PrintFidelity::FormListTexts(doc->GetFormList()),
                                            PrintableArea(m_app.get())),
                  "");

        // No dialog is answered at this point, unlike in the runtime, where the preview command
        // first asks which records to print.
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览"}));
        Screen::Settle();
        CPreviewView* preview = view->GetPreview();
        ASSERT_NE(preview, nullptr) << "the preview is in sight";
        ComparePages(preview, pages, pdf.toStdString());
        // The preview must be gone before the next resolution prints from the same view.
        preview->OnCommand(AFX_ID_PREVIEW_CLOSE, 0);
        Screen::Settle();
    }
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

// The label sizes are in points and must print alike on each screen: 12 points are 16 pixels at
// 96, 20 at 120 and 24 at 144.
INSTANTIATE_TEST_SUITE_P(Screens, DesignerPrintFidelityTest, ::testing::Values(96, 120, 144),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "dpi"; });
