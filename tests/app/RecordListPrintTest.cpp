// The record list printed on a PDF printer as laid out on the screen: its
// column widths, row heights and titles, lists wider than the page in column
// slices, a range of rows, titles above every row, and the preview showing
// what prints. Pages are read back with the poppler tools.
#include "app/MainFrame.h"
#include "platform/ui/PreviewView.h"
#include "recview/RecordsetView.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/PrintPages.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ExampleGoods.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ScreenUser.h"
#include "tests/calc/MessageRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kListRecords = 60;
constexpr UINT kRangeAll = 1365, kRangePart = 1366, kFromRow = 1367, kToRow = 1368;
constexpr UINT kTitlesOnTop = 1363, kTitlesEveryRow = 1364;
// Screen pixels (96 per inch) on the PDF printer's points.
constexpr double kListPointsPerPixel = 72.0 / 96.0;
// The list's own font, and a larger one a column is given.
constexpr int kListFontPoints = 9;
constexpr int kLargerPoints = 14;

// Seven narrow columns, then one whose title fills it, then one more: wider
// than an A4 page with its margins, the eighth crossing the page's edge.
constexpr const char* kWideStatement = "select 名称 as 列一, 商品号 as 列二, 单价 as 列三, 库存 as 列四, "
                                       "名称 as 列五, 商品号 as 列六, 单价 as 列七, 名称 as 标题甲乙, "
                                       "库存 as 列十 from 商品";

class RecordListPrinting : public AppTest::ProgramTest {
protected:
    void SetUp() override
    {
        AppTest::ProgramTest::SetUp();
        const CString project = MakeExampleWithGoods(CString::FromUtf8(m_dir.path().toStdString()), kListRecords);
        ASSERT_FALSE(project.IsEmpty());
        m_app.reset();
        m_app = std::make_unique<CZarnApp>(CProgramVariant::Runtime());
        m_app->SetShellArgument(project);
        ASSERT_TRUE(m_app->InitInstance());
        frame = m_app->MainFrame();
        frame->MoveWindow(CRect(0, 0, 1000, 700));
        QApplication::processEvents();
    }
    // Jobs go to a PDF file of A4 paper instead of the program's printer.
    void UsePdfPrinter() { printer = std::make_unique<ProgramPdfPrinter>(m_app.get()); }
    void TearDown() override
    {
        printer.reset();
        AppTest::ProgramTest::TearDown();
    }
    CRecordsetView* Query(const std::string& statement)
    {
        frame->GetQueryCombo()->SetEditText(CString::FromUtf8(statement));
        frame->SendMessage(WM_COMMAND, IDOK, 0);
        CRecordsetView* list = frame->GetRecordList();
        EXPECT_TRUE(recorder.boxes.empty()) << (recorder.boxes.empty() ? "" : U(recorder.boxes[0].text));
        return list && list->GetRecordset() ? list : nullptr;
    }
    // Dialog 332 answered: titles, and a range typed as from .. to (0 for all).
    static void Answer(QDialog* d, UINT titles, int from, int to)
    {
        ChildById<QAbstractButton>(d, titles)->click();
        ChildById<QAbstractButton>(d, from ? kRangePart : kRangeAll)->click();
        if (from) {
            ChildById<QLineEdit>(d, kFromRow)->setText(QString::number(from));
            ChildById<QLineEdit>(d, kToRow)->setText(QString::number(to));
        }
        ChildById<QAbstractButton>(d, IDOK)->click();
    }
    PdfPages Print(UINT titles, int from = 0, int to = 0)
    {
        ModalAnswers answers([&](QDialog* d) { Answer(d, titles, from, to); });
        frame->SendMessage(WM_COMMAND, 57607, 0);
        EXPECT_EQ(answers.seen, 1);
        return printer->Read();
    }
    // The named rows a page holds, in their order down the page.
    static std::string RowsOn(const PdfPages& pages, int page)
    {
        std::vector<const PdfWord*> found;
        for (const PdfWord& w : pages.words)
            if (w.page == page && w.text.size() == 3 && w.text[0] == 'N')
                found.push_back(&w);
        std::stable_sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->y < b->y; });
        std::string out;
        for (const PdfWord* w : found)
            if (out.find(w->text) == std::string::npos)
                out += w->text + " ";
        return out;
    }
    static const PdfWord* FindOn(const PdfPages& pages, int page, const std::string& text)
    {
        for (const PdfWord& w : pages.words)
            if (w.page == page && w.text == text)
                return &w;
        return nullptr;
    }
    static int CountOn(const PdfPages& pages, int page, const std::string& text)
    {
        return int(std::count_if(pages.words.begin(), pages.words.end(), [&](const PdfWord& w) {
            return w.page == page && w.text == text;
        }));
    }

    QTemporaryDir m_dir;
    MessageRecorder recorder;
    CMainFrame* frame = nullptr;
    std::unique_ptr<ProgramPdfPrinter> printer;
};

// Page pictures compared by 8 x 8 blocks with ink: the share of the inked
// blocks of either that the other has not.
double PageInkDifference(const QImage& a, const QImage& b)
{
    constexpr int kBlock = 8;
    auto inked = [](const QImage& image, int bx, int by) {
        for (int y = by * kBlock; y < std::min(image.height(), (by + 1) * kBlock); ++y)
            for (int x = bx * kBlock; x < std::min(image.width(), (bx + 1) * kBlock); ++x)
                if (qGray(image.pixel(x, y)) < 160)
                    return true;
        return false;
    };
    int differ = 0, any = 0;
    const int w = std::min(a.width(), b.width()) / kBlock, h = std::min(a.height(), b.height()) / kBlock;
    for (int by = 0; by < h; ++by)
        for (int bx = 0; bx < w; ++bx) {
            const bool ia = inked(a, bx, by), ib = inked(b, bx, by);
            any += ia || ib;
            differ += ia != ib;
        }
    return any ? double(differ) / any : 0;
}

} // namespace

// A list wider than the page prints in two column slices for the same rows;
// the column cut at the page's edge goes on at the left of the second slice,
// the columns as wide as on the screen. A range typed as 7 to 3 prints rows
// 3 to 7 in order, on each slice.
TEST_F(RecordListPrinting, AWideListPrintsInColumnSlicesAndARangeTypedBackwardsInOrder)
{
    UsePdfPrinter();
    CRecordsetView* list = Query(kWideStatement);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetColumnCount(), 9);
    const PdfPages pages = Print(kTitlesOnTop, 7, 3);
    ASSERT_EQ(pages.count, 2) << "one row page in two slices";
    EXPECT_EQ(RowsOn(pages, 1), "N04 N05 N06 N07 ");
    EXPECT_TRUE(FindOn(pages, 1, "墨水")) << "row 3";
    EXPECT_FALSE(FindOn(pages, 1, "笔记本")) << "row 2 is outside the range";

    // Slice 1 holds the first seven columns and the start of the eighth;
    // slice 2 the rest of the eighth and the last.
    for (const char* title : {"列一", "列七"})
        EXPECT_TRUE(FindOn(pages, 1, title) && !FindOn(pages, 2, title)) << title;
    EXPECT_TRUE(FindOn(pages, 2, "列十") && !FindOn(pages, 1, "列十"));
    const PdfWord* cutBefore = FindOn(pages, 1, "标题甲乙");
    const PdfWord* cutAfter = FindOn(pages, 2, "标题甲乙");
    const PdfWord* last = FindOn(pages, 2, "列十");
    const PdfWord* first = FindOn(pages, 1, "列一");
    ASSERT_TRUE(cutBefore && cutAfter && last && first);
    const double width = list->GetColumnWidth(0) * kListPointsPerPixel;
    EXPECT_NEAR(FindOn(pages, 1, "列二")->x - first->x, width, 1.5) << "the screen's width";
    EXPECT_NEAR(cutBefore->x - first->x, 7 * width, 1.5);
    EXPECT_NEAR(last->x - cutAfter->x, width, 1.5) << "the cut column keeps its width";
    // The second slice starts where the first ended: the page's content width.
    const double content = 595.3 - 2 * 72 - 2;
    EXPECT_NEAR(cutBefore->x - cutAfter->x, content, 2.0);
    EXPECT_LT(cutBefore->x, 72 + content) << "the cut column starts on slice 1";
    EXPECT_GT(cutBefore->right, 72 + content) << "and crosses the page's edge";
    EXPECT_EQ(RowsOn(pages, 2), "N04 N05 N06 N07 ") << "the same rows in the cut column";
}

// Titles above every row: a page holds content height / (title + row
// height) records, each under its own titles, rows as high as on the screen.
TEST_F(RecordListPrinting, TitlesAboveEveryRowFillAPageWithWholeTitledRecords)
{
    UsePdfPrinter();
    CRecordsetView* list = Query("select 名称 from 商品");
    ASSERT_NE(list, nullptr);
    const PdfPages pages = Print(kTitlesEveryRow);
    const auto& job = list->GetPrintState();
    const int perPage = job.content.Height() / (job.titleHeight + job.rowHeight);
    ASSERT_GT(perPage, 1);
    EXPECT_EQ(pages.count, (kListRecords + perPage - 1) / perPage);
    const int words = int(pages.WordsOn(1).size());
    EXPECT_EQ(words - CountOn(pages, 1, "名称"), perPage) << "records on page 1";
    EXPECT_EQ(CountOn(pages, 1, "名称"), perPage) << "a title row above every record";
    const PdfWord* a = FindOn(pages, 1, "N04");
    const PdfWord* b = FindOn(pages, 1, "N05");
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(b->y - a->y, (list->GetTitleHeight() + list->GetRowHeight()) * kListPointsPerPixel, 1.0);
}

// Each column prints in its own font: the second column, given a larger
// one through 内容..., prints taller words than the first, which keeps the
// list's font; both as the screen sizes them.
TEST_F(RecordListPrinting, EachColumnPrintsInItsOwnFont)
{
    UsePdfPrinter();
    CRecordsetView* list = Query("select 名称 as 甲, 名称 as 乙 from 商品");
    ASSERT_NE(list, nullptr);
    list->SetCurrentCell(0, 1);
    {
    ModalAnswers fonts([](QDialog* dialog) {
        auto* box = qobject_cast<QFontDialog*>(dialog);
        ASSERT_NE(box, nullptr);
        QFont larger = box->currentFont();
        larger.setPointSize(kLargerPoints);
        box->setCurrentFont(larger);
        dialog->accept();
    });
    Screen::ChooseInNextPopup("内容...");
    CPoint at = list->CurrentCellClientRect().CenterPoint();
    list->ClientToScreen(&at);
    list->SendMessage(WM_CONTEXTMENU, WPARAM(list->GetSafeHwnd()), MAKELPARAM(WORD(at.x), WORD(at.y)));
    Screen::Settle();
    ASSERT_EQ(fonts.seen, 1);
    }
    ASSERT_NE(list->GetColumnFont(0).lfHeight, list->GetColumnFont(1).lfHeight);

    const PdfPages pages = Print(kTitlesOnTop, 4, 4);
    std::vector<const PdfWord*> cells;
    for (const PdfWord& w : pages.words)
        if (w.page == 1 && w.text == "N04")
            cells.push_back(&w);
    ASSERT_EQ(cells.size(), 2u);
    std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->x < b->x; });
    const double first = cells[0]->bottom - cells[0]->y, second = cells[1]->bottom - cells[1]->y;
    EXPECT_NEAR(second / first, double(kLargerPoints) / kListFontPoints, 0.25)
        << "column heights " << first << " and " << second;
    // The titles keep the list's font.
    const PdfWord* a = FindOn(pages, 1, "甲");
    const PdfWord* b = FindOn(pages, 1, "乙");
    ASSERT_TRUE(a && b);
    EXPECT_NEAR(a->bottom - a->y, b->bottom - b->y, 0.5);
}

// A row taller than the printable height prints one row to a page.
TEST_F(RecordListPrinting, ARowTallerThanThePagePrintsOneRowToAPage)
{
    UsePdfPrinter();
    CRecordsetView* list = Query("select 名称 from 商品");
    ASSERT_NE(list, nullptr);
    // Margins that leave less than a row between them.
    m_app->m_nPrintMargins[1] = m_app->m_nPrintMargins[3] = 14800;
    const PdfPages pages = Print(kTitlesOnTop, 4, 6);
    EXPECT_EQ(pages.count, 3);
    EXPECT_EQ(list->GetPrintState().rowsPerPage, 1);
}

// The preview, drawn in any order, shows on its page 2 what page 2 prints.
TEST_F(RecordListPrinting, PreviewPageTwoShowsWhatPrintedPageTwoShows)
{
    UsePdfPrinter();
    CRecordsetView* list = Query(kWideStatement);
    ASSERT_NE(list, nullptr);
    const PdfPages pages = Print(kTitlesOnTop);
    ASSERT_GE(pages.count, 4);
    const std::string png = m_dir.filePath("printed").toStdString();
    auto printed = [&](int page) {
        RunCommand("pdftoppm -r 72 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                   " -singlefile -png '" + printer->pdf.path + "' '" + png + "'");
        return QImage(QString::fromStdString(png + ".png"));
    };
    const QImage printed1 = printed(1), printed2 = printed(2);
    ASSERT_FALSE(printed2.isNull());
    {
        ModalAnswers answers([](QDialog* d) { ChildById<QAbstractButton>(d, IDOK)->click(); });
        frame->SendMessage(WM_COMMAND, 57609, 0);
        EXPECT_EQ(answers.seen, 1);
    }
    CPreviewView* preview = list->GetPreview();
    ASSERT_TRUE(preview);
    QImage shown(printed2.size(), QImage::Format_RGB32);
    ASSERT_TRUE(preview->RenderPage(4, &shown));
    ASSERT_TRUE(preview->RenderPage(2, &shown));
    EXPECT_LT(PageInkDifference(shown, printed2), 0.1);
    EXPECT_GT(PageInkDifference(shown, printed1), 0.3) << "page 1 differs";
    preview->OnCommand(AFX_ID_PREVIEW_CLOSE, 0);
    QApplication::processEvents();
    EXPECT_EQ(list->GetPreview(), nullptr);
}

// The page-number line counts from the first page number chosen through
// 页码... of the print dialog, on every page below its rows.
TEST_F(RecordListPrinting, PageNumbersCountFromTheFirstPageNumberBelowTheRows)
{
    UsePdfPrinter();
    CRecordsetView* list = Query("select 名称 from 商品");
    ASSERT_NE(list, nullptr);
    ModalAnswers answers([](QDialog* d) {
        if (Screen::Button(d, "页码...")) {
            // The page-number dialog opens over the print dialog, which is
            // closed once that one is answered.
            QTimer::singleShot(0, d, [d] {
                Screen::Press(d, "页码...");
                Screen::Press(d, "确定");
            });
            return;
        }
        Screen::Press(d, "第[页码]页");
        Screen::TypeInto(d, "起始页码", "5");
        Screen::Press(d, "确定");
    });
    frame->SendMessage(WM_COMMAND, 57607, 0);
    Screen::Settle();
    EXPECT_EQ(answers.seen, 2);
    const PdfPages pages = printer->Read();
    ASSERT_EQ(pages.count, 2);
    for (int page : {1, 2}) {
        std::string line;
        double numberTop = 0, rowsBottom = 0;
        for (const PdfWord& w : pages.words) {
            if (w.page != page)
                continue;
            if (w.text.rfind("N", 0) == 0)
                rowsBottom = std::max(rowsBottom, w.bottom);
            else if (w.text != "名称" && w.y > 700) {
                line += w.text;
                numberTop = w.y;
            }
        }
        SCOPED_TRACE(page);
        // 页 may come back as its radical's look-alike.
        EXPECT_EQ(line.rfind("第" + std::to_string(page + 4), 0), 0u) << line;
        EXPECT_GT(numberTop, rowsBottom) << "the line stands below the rows";
    }
}

// As a person does it on a machine without a printer: 文件 > 打印预览... and
// 打印... of a record list, the rows of the range in the file named.
TEST_F(RecordListPrinting, TheFileMenuPreviewsAndPrintsTheRecordListByItsText)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer";
    CRecordsetView* list = Query("select 名称 from 商品");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(frame->GetProjectWindow()->IsWindowVisible());
    {
        ModalAnswers answers([](QDialog* d) { Screen::Press(d, "确定"); });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印预览..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 1) << "the record list's print dialog";
    }
    ASSERT_NE(list->GetPreview(), nullptr);
    CWnd* projectWindow = frame->GetProjectWindow();
    EXPECT_FALSE(projectWindow->IsWindowVisible()) << "the frame hosts the preview alone";
    EXPECT_EQ(frame->GetActiveView(), frame->GetBrowsePreview()) << "in the list's place";
    EXPECT_FALSE(list->IsWindowVisible());
    EXPECT_EQ(frame->GetMenu(), nullptr) << "the preview's bar, not the menus";
    CWnd* bar = frame->GetControlBar(ResId::kPreviewBar);
    ASSERT_NE(bar, nullptr);
    QToolButton* close = Screen::ToolButton(bar, "关闭");
    ASSERT_NE(close, nullptr);
    close->click();
    Screen::Settle();
    EXPECT_EQ(list->GetPreview(), nullptr);
    EXPECT_EQ(frame->GetBrowsePreview(), nullptr);
    EXPECT_TRUE(projectWindow->IsWindowVisible());
    EXPECT_TRUE(list->IsWindowVisible());
    EXPECT_NE(frame->GetMenu(), nullptr);

    const QString pdf = m_dir.filePath("range.pdf");
    {
        ModalAnswers answers([&pdf](QDialog* d) {
            if (d->inherits("QFileDialog")) {
                Screen::AnswerFileBox(d, pdf);
                return;
            }
            Screen::Press(d, "局部");
            Screen::TypeInto(d, "从", "7");
            Screen::TypeInto(d, "到", "5");
            Screen::Press(d, "确定");
        });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印..."}));
        Screen::Settle();
        EXPECT_EQ(answers.seen, 2);
    }
    const PdfPages pages = ReadPdf(pdf.toStdString());
    EXPECT_EQ(pages.count, 1);
    EXPECT_EQ(RowsOn(pages, 1), "N05 N06 N07 ");
}
