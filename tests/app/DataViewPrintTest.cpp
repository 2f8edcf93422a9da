// The example's views printed on a PDF printer. The view of orders with
// their lines: an order's lines run to the foot of the page and on at the
// top of the following pages, then the next order follows; 当前记录 prints
// the current order with all its lines; the view stays on its order;
// 只打印当前从视图 prints the current order's lines alone. The view whose
// orders hold their lines in a block (从属) prints an order again on the
// following pages with its next block of lines, and with its forms under
// tabs the tool bar's 打印 prints the tab shown. A table in its designed
// layout prints all of its records, several on a line as the view shows
// them when the line fits the paper.
#include "project/FormListBlob.h"
#include "forms/FormTabStrip.h"
#include "forms/SubStructForm.h"
#include "grid/FormList.h"
#include "grid/PrintSettings.h"
#include "platform/ui/PrintSetup.h"
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "res/ResourceIds.h"
#include "tests/ModalAnswers.h"
#include "tests/app/DesignItemCopy.h"
#include "tests/app/ExampleProgramTest.h"
#include "tests/app/ProgramPdfPrinter.h"
#include "tests/app/ScreenUser.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Enough to outgrow a page; their numbers stay below the second order's.
constexpr int kFirstOrderLines = 99;
const char kFirstCustomer[] = "东方书店";
const char kSecondCustomer[] = "南湖文具";

// The lines of order 1001 are numbered 101 on, those of 1002 from 201.
std::string LineNumber(int order, int i) { return std::to_string((order == 1001 ? 100 : 200) + i + 1); }

// The printer, and printing through the print dialog.
class ViewPrintTest : public ExampleProgramTest {
protected:
    void SetUp() override
    {
        ExampleProgramTest::SetUp();
        printer = std::make_unique<ProgramPdfPrinter>(m_app.get());
    }
    void TearDown() override
    {
        printer.reset();
        ExampleProgramTest::TearDown();
    }
    void AddLine(int order, int i)
    {
        const std::string sql = "INSERT INTO [订单明细] VALUES (" + LineNumber(order, i) + ", " + std::to_string(order) +
                                ", 1, 7, 12.5)";
        Execute(sql.c_str());
    }
    // Through 打印... and the print dialog's range.
    PdfPages Print(int range)
    {
        ModalAnswers answers([&](QDialog* dialog) {
            ChildById<QAbstractButton>(dialog, 1204 + range)->click();
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        EXPECT_GE(view->PrintWithCommand(57607), 1);
        EXPECT_EQ(answers.seen, 1);
        return printer->Read();
    }
    // The pages each word is printed on, in page order, by the text it reads
    // back as.
    static std::map<QString, std::vector<int>> PagesOfWords(const PdfPages& pages)
    {
        std::map<QString, std::vector<int>> found;
        for (const PdfWord& w : pages.words)
            found[QString::fromStdString(w.text)].push_back(w.page);
        return found;
    }
    static QString F(const std::string& word) { return QString::fromStdString(word); }
    // The printer's page within the program's margins, in points.
    QRectF PrintableArea() const
    {
        constexpr double kPointsPerHundredthMm = 72.0 / 2540;
        const QRectF paint = CPrintSetup::GetCurrent()->GetPrinter()->pageLayout().paintRectPoints();
        const int* m = m_app->m_nPrintMargins;
        return paint.adjusted(m[0] * kPointsPerHundredthMm, m[1] * kPointsPerHundredthMm,
                              -m[2] * kPointsPerHundredthMm, -m[3] * kPointsPerHundredthMm);
    }
    static std::string Joined(const std::vector<std::string>& words)
    {
        std::string out;
        for (const std::string& w : words)
            out += w + " ";
        return out;
    }

    std::unique_ptr<ProgramPdfPrinter> printer;
};

class DataViewPrintTest : public ViewPrintTest {
protected:
    void SetUp() override
    {
        ViewPrintTest::SetUp();
        for (int i = 0; i < kFirstOrderLines; ++i)
            AddLine(1001, i);
        for (int i = 0; i < 2; ++i)
            AddLine(1002, i);
        OpenInNavigator("订单及明细");
        orders = view->GetDataView();
        ASSERT_TRUE(orders && orders->GetSubViewForm());
    }
    std::vector<std::string> ShownLines()
    {
        std::vector<std::string> shown;
        orders->UseInnerFormAt(orders->GetCurrentRow(), orders->GetSubViewColumn(), 1, [&](CRegularForm* lines) {
            const int column = FieldColumn(lines, "明细号");
            for (int row = 0; row < lines->GetRowCount(); ++row) {
                CString text;
                if (lines->GetCellTextAtRow(row, column, &text) && !text.IsEmpty())
                    shown.push_back(U(text));
            }
        });
        return shown;
    }

    CDataViewForm* orders = nullptr;
};

// Every line once, in order: the first order's lines run from below the
// order down to the foot of the printable area, and on from the top of the
// following pages, each full to its foot; the second order follows them
// with both of its lines.
TEST_F(DataViewPrintTest, AnOrdersLinesRunToTheFootOfEachPageAndOnAtTheTopOfTheNext)
{
    Screen::Choose(frame, {"浏览", "下一个记录"});
    Screen::Settle();
    ASSERT_EQ(orders->GetCurrentRecord(), 1);
    const std::vector<std::string> shownBefore = ShownLines();

    const PdfPages pages = Print(0);
    auto found = PagesOfWords(pages);
    EXPECT_EQ(found[F(kFirstCustomer)], std::vector<int>{1}) << Joined(pages.WordsOn(1));
    std::vector<const PdfWord*> lines;
    for (int i = 0; i < kFirstOrderLines; ++i) {
        const PdfWord* line = pages.Find(LineNumber(1001, i));
        ASSERT_NE(line, nullptr) << LineNumber(1001, i);
        EXPECT_EQ(found[F(LineNumber(1001, i))].size(), 1u) << LineNumber(1001, i);
        if (!lines.empty()) {
            const PdfWord* before = lines.back();
            EXPECT_TRUE(line->page > before->page || (line->page == before->page && line->y > before->y))
                << LineNumber(1001, i) << " after the line before it";
        }
        lines.push_back(line);
    }
    const int lastPage = lines.back()->page;
    ASSERT_GE(lastPage, 2) << "the lines outgrow a page";
    const QRectF printable = PrintableArea();
    const double pitch = lines[1]->y - lines[0]->y;
    ASSERT_GT(pitch, 0);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i + 1]->page == lines[i]->page)
            continue;
        SCOPED_TRACE("page " + std::to_string(lines[i]->page));
        // The page's lowest line leaves no room for the next one.
        EXPECT_LE(lines[i]->bottom, printable.bottom() + 0.5);
        EXPECT_LT(printable.bottom() - lines[i]->bottom, pitch) << "the foot of the page is left empty";
        // The next page starts with the next line, at its top.
        EXPECT_EQ(lines[i + 1]->page, lines[i]->page + 1);
        EXPECT_LT(lines[i + 1]->y - printable.top(), pitch) << "the next page starts lower than its top";
    }
    ASSERT_EQ(found[F(kSecondCustomer)].size(), 1u);
    const int secondPage = found[F(kSecondCustomer)][0];
    EXPECT_GE(secondPage, lastPage);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(found[F(LineNumber(1002, i))], std::vector<int>{secondPage});

    EXPECT_EQ(orders->GetCurrentRecord(), 1) << "the view stays on the order it showed";
    EXPECT_EQ(ShownLines(), shownBefore);
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

// 当前记录 on the first order: it alone, with all of its lines.
TEST_F(DataViewPrintTest, TheCurrentRecordPrintsOneOrderWithAllItsLines)
{
    ASSERT_EQ(orders->GetCurrentRecord(), 0);
    const PdfPages pages = Print(1);
    auto found = PagesOfWords(pages);
    EXPECT_TRUE(found[F(kSecondCustomer)].empty());
    EXPECT_TRUE(found[F(LineNumber(1002, 0))].empty());
    EXPECT_EQ(found[F(kFirstCustomer)], std::vector<int>{1});
    EXPECT_GE(pages.count, 2);
    for (int i = 0; i < kFirstOrderLines; ++i)
        EXPECT_EQ(found[F(LineNumber(1001, i))].size(), 1u) << LineNumber(1001, i);
    EXPECT_EQ(found[F(LineNumber(1001, kFirstOrderLines - 1))], std::vector<int>{pages.count});
    EXPECT_EQ(orders->GetCurrentRecord(), 0);
    EXPECT_EQ(ShownLines().front(), LineNumber(1001, 0));
}

// 只打印当前从视图 in the dialog of 打印..., with the cursor on the first
// order's third line: that order's lines alone, from the line the cursor
// stands on for the range from the current record on, all of them for 全部.
TEST_F(DataViewPrintTest, TheCurrentSubViewPrintsTheOrdersLinesAlone)
{
    const struct {
        int range;
        int firstLine;
    } cases[] = {{2, 2}, {0, 0}};
    // Not offered while the cursor stands on the order.
    ClickCell(orders, orders->GetCurrentRow(), FieldColumn(orders, "客户"));
    Screen::Settle();
    ASSERT_FALSE(orders->IsInnerFormActive());
    {
        int offered = -1;
        ModalAnswers answers([&](QDialog* dialog) {
            offered = ChildById<QAbstractButton>(dialog, 1358)->isEnabled();
            dialog->reject();
        });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印..."}));
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1);
        EXPECT_EQ(offered, 0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        ClickSubViewCell(orders, 2, FieldColumn(orders->GetSubViewForm(), "明细号"));
        Screen::Settle();
        ASSERT_TRUE(orders->IsInnerFormActive());
        int offered = -1;
        ModalAnswers answers([&](QDialog* dialog) {
            auto* only = ChildById<QAbstractButton>(dialog, 1358);
            offered = only->isEnabled();
            only->click();
            ChildById<QAbstractButton>(dialog, 1204 + c.range)->click();
            ChildById<QAbstractButton>(dialog, IDOK)->click();
        });
        ASSERT_TRUE(Screen::Choose(frame, {"文件", "打印..."}));
        Screen::Settle();
        ASSERT_EQ(answers.seen, 1);
        EXPECT_EQ(offered, 1);
        const PdfPages pages = printer->Read();
        auto found = PagesOfWords(pages);
        EXPECT_TRUE(found[F(kFirstCustomer)].empty()) << "no order above its lines: " << Joined(pages.WordsOn(1));
        EXPECT_TRUE(found[F(LineNumber(1002, 0))].empty());
        for (int i = 0; i < kFirstOrderLines; ++i)
            EXPECT_EQ(found[F(LineNumber(1001, i))].size(), i >= c.firstLine ? 1u : 0u) << LineNumber(1001, i);
        EXPECT_EQ(orders->GetCurrentRecord(), 0);
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    }
}

// With margins that leave less room than an order with its lines needs, but
// room for each of its forms, every order prints its forms on pages of their
// own, in order; the next order's form follows on the page where the two
// lines leave room for it. With less room than its tallest form, the print
// is refused with 279 and prints nothing.
TEST_F(ViewPrintTest, AnOrderTallerThanThePagePrintsItsFormsOnPagesOfTheirOwn)
{
    for (int i = 0; i < 2; ++i)
        AddLine(1001, i);
    AddLine(1002, 0);
    OpenInNavigator("订单及明细");
    CDataViewForm* orders = view->GetDataView();
    ASSERT_NE(orders, nullptr);
    ASSERT_GE(orders->GetTemplateFormCount(), 2) << "the orders and their lines";
    constexpr double kPointsPerPixel = 72.0 / 96;
    int tallest = 0;
    for (int i = 0; i < orders->GetTemplateFormCount(); ++i) {
        CRect rect;
        orders->GetTemplateForm(i)->GetFormRect(rect);
        tallest = std::max(tallest, int(rect.Height()));
    }
    const double recordPt = orders->GetRecordRowHeight() * kPointsPerPixel, tallestPt = tallest * kPointsPerPixel;
    ASSERT_LT(tallestPt + 10, recordPt) << "a record of two forms";
    // The page's room between the margins, a point inside each.
    const auto roomFor = [this](double points) {
        constexpr double kPaperPt = 841.9, kHundredthsMmPerPoint = 2540.0 / 72;
        const int margin = int((kPaperPt - 2 - points) / 2 * kHundredthsMmPerPoint);
        m_app->m_nPrintMargins[1] = m_app->m_nPrintMargins[3] = margin;
    };

    roomFor((tallestPt + recordPt) / 2);
    const PdfPages pages = Print(0);
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    auto found = PagesOfWords(pages);
    const auto onPages = [&](const std::string& word) { return found[F(word)]; };
    ASSERT_EQ(onPages(kFirstCustomer).size(), 1u) << Joined(pages.WordsOn(1));
    const int first = onPages(kFirstCustomer)[0];
    EXPECT_EQ(onPages(LineNumber(1001, 0)), std::vector<int>{first + 1}) << "its lines on the next page";
    EXPECT_EQ(onPages(LineNumber(1001, 1)), std::vector<int>{first + 1});
    EXPECT_EQ(onPages(kSecondCustomer), std::vector<int>{first + 1}) << "the next order below them";
    EXPECT_EQ(onPages(LineNumber(1002, 0)), std::vector<int>{first + 2});
    EXPECT_EQ(pages.count, first + 2);

    roomFor(tallestPt * 0.8);
    const QString before = QString::fromStdString(printer->pdf.path);
    QFile::remove(before);
    ModalAnswers answers([](QDialog* dialog) {
        ChildById<QAbstractButton>(dialog, 1204)->click();
        ChildById<QAbstractButton>(dialog, IDOK)->click();
    });
    EXPECT_LT(view->PrintWithCommand(57607), 1) << "nothing prints";
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(U(recorder.boxes[0].text), "规则表单的行高度太大，不能打印或预览。");
}

class DetailFormsPrintTest : public ViewPrintTest {};

// Order 1001 with five lines in blocks of two prints on three pages, each
// time with its next two lines; order 1002 follows on the third page.
TEST_F(DetailFormsPrintTest, AnOrderPrintsAgainWithTheNextLinesOfItsBlock)
{
    constexpr int kLines = 5;
    for (int i = 0; i < kLines; ++i)
        AddLine(1001, i);
    AddLine(1002, 0);
    OpenInNavigator("订单及其明细行");
    CDataViewForm* orders = view->GetDataView();
    ASSERT_TRUE(orders && orders->HasDetailForms());
    ASSERT_EQ(orders->GetDetail(0)->GetRowCount(), 2);

    const PdfPages pages = Print(0);
    auto found = PagesOfWords(pages);
    EXPECT_EQ(found[F(kFirstCustomer)], (std::vector<int>{1, 2, 3})) << Joined(pages.WordsOn(1));
    const int pageOfLine[kLines] = {1, 1, 2, 2, 3};
    for (int i = 0; i < kLines; ++i)
        EXPECT_EQ(found[F(LineNumber(1001, i))], std::vector<int>{pageOfLine[i]}) << LineNumber(1001, i);
    EXPECT_EQ(found[F(kSecondCustomer)], std::vector<int>{3});
    EXPECT_EQ(found[F(LineNumber(1002, 0))], std::vector<int>{3});
    EXPECT_EQ(orders->GetCurrentRecord(), 0);
    EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
}

// The view whose orders hold their lines in a block, its two forms given
// labels: it shows one form at a time under their tabs, each where the
// first stands. The lines' form stands further right in the design.
class TabbedViewPrintTest : public ViewPrintTest {
protected:
    static constexpr int kLinesFormShift = 60;

    CDataViewForm* OpenTabbedView()
    {
        CZarnDoc* doc = view->GetDocument();
        const int source = doc->GetViews().Find(G("订单及其明细行"));
        std::unique_ptr<CFormList> design = DesignItems::LoadCopy(*doc, doc->GetViews(), G("订单及其明细行"));
        EXPECT_TRUE(design && design->GetCount() == 2);
        if (!design || design->GetCount() != 2)
            return nullptr;
        design->GetFormAt(0)->SetLabelName(G("订单"));
        design->GetFormAt(1)->SetLabelName(G("明细"));
        design->GetFormAt(1)->OffsetForm(POINT{kLinesFormShift, 0});
        EXPECT_TRUE(DesignItems::AddItem(*doc, doc->GetViews(), G("订单分页"), *design, doc->GetViews().m_kinds[source]));
        view->OpenQueryItem(G("订单分页"), 0, 1, 0);
        Screen::Settle();
        return view->GetDataView();
    }
    static double Middle(const PdfWord& w) { return (w.x + w.right) / 2; }
    // A press on the tab's middle in the strip above the records.
    void ClickTab(CDataViewForm* form, int tab)
    {
        CFormTabStrip* strip = form->GetTabStrip();
        const CPoint o = form->GetOrigin();
        int left = o.x;
        for (int i = 0; i < tab; ++i)
            left += strip->GetTabWidth(i) + 1;
        const CPoint at(left + strip->GetTabWidth(tab) / 2,
                        o.y - CFormTabStrip::kBottomGap - CFormTabStrip::kTabHeight / 2);
        ClickAt(CRect(at, CSize(1, 1)));
    }
};

// The tool bar's 打印 prints the current order with the tab it shows: the
// first tab its own fields, the second its lines, block after block, from
// the record's top and left; 打印... with 全部 prints every form of every
// order, each in its place, the lines in their block.
TEST_F(TabbedViewPrintTest, TheToolBarsPrintPrintsTheShownTabAlone)
{
    constexpr int kLines = 5;
    for (int i = 0; i < kLines; ++i)
        AddLine(1001, i);
    AddLine(1002, 0);
    CDataViewForm* orders = OpenTabbedView();
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(orders->IsTabMode());
    ASSERT_TRUE(orders->HasDetailForms());
    ASSERT_EQ(orders->GetDetail(0)->GetRowCount(), 2);

    const PdfPages all = Print(0);
    auto foundInAll = PagesOfWords(all);
    EXPECT_EQ(foundInAll[F(kFirstCustomer)], (std::vector<int>{1, 2, 3})) << Joined(all.WordsOn(1));
    EXPECT_EQ(foundInAll[F(kSecondCustomer)], std::vector<int>{3});
    EXPECT_EQ(foundInAll[F(LineNumber(1002, 0))], std::vector<int>{3});
    const PdfWord* belowTheOrder = all.Find(LineNumber(1001, 0));
    const PdfWord* linesTitle = all.Find("明细号");
    const PdfWord* ordersTitle = all.Find("订单号");
    ASSERT_TRUE(belowTheOrder && linesTitle && ordersTitle) << Joined(all.WordsOn(1));
    EXPECT_NEAR(Middle(*belowTheOrder), Middle(*linesTitle), 20.0) << "a line stands under its title";
    EXPECT_GT(Middle(*linesTitle), Middle(*ordersTitle) + 30.0) << "the lines' form in its own place";

    const struct {
        int tab;
        std::vector<int> customerPages;
        std::vector<int> pageOfLine; // 0: not printed
    } cases[] = {{0, {1}, {0, 0, 0, 0, 0}}, {1, {}, {1, 1, 2, 2, 3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        ClickTab(orders, c.tab);
        ASSERT_EQ(orders->GetCurrentTab(), c.tab);
        ASSERT_EQ(orders->GetCurrentRecord(), 0);
        QToolButton* print = Screen::ToolButton(&frame->BrowseToolBar(), "打印");
        ASSERT_NE(print, nullptr);
        QTest::mouseClick(print, Qt::LeftButton);
        Screen::Settle();
        const PdfPages pages = printer->Read();
        auto found = PagesOfWords(pages);
        EXPECT_EQ(found[F(kFirstCustomer)], c.customerPages) << Joined(pages.WordsOn(1));
        EXPECT_TRUE(found[F(kSecondCustomer)].empty());
        EXPECT_TRUE(found[F(LineNumber(1002, 0))].empty());
        for (int i = 0; i < kLines; ++i)
            EXPECT_EQ(found[F(LineNumber(1001, i))],
                      c.pageOfLine[i] ? std::vector<int>{c.pageOfLine[i]} : std::vector<int>{})
                << LineNumber(1001, i);
        if (const PdfWord* line = pages.Find(LineNumber(1001, 0))) {
            EXPECT_LT(line->y, belowTheOrder->y) << "the lines' form prints at the record's top";
            const PdfWord* title = pages.Find("明细号");
            ASSERT_NE(title, nullptr);
            EXPECT_NEAR(Middle(*title), Middle(*ordersTitle), 2.0) << "where the screen shows the tabs";
            EXPECT_NEAR(Middle(*line), Middle(*title), 20.0);
        }
        EXPECT_EQ(orders->GetCurrentRecord(), 0);
        EXPECT_TRUE(recorder.boxes.empty()) << U(recorder.boxes[0].text);
    }
}

class TableLayoutPrintTest : public ViewPrintTest {
protected:
    // Landscape paper with margins of 5 mm: room for two records of the
    // lines' layout side by side.
    void SetUp() override
    {
        ViewPrintTest::SetUp();
        std::swap(m_app->m_nPaperWidth, m_app->m_nPaperHeight);
        printer->pdf.printer.setPageSize(
            QPageSize(QSizeF(841.9, 595.3), QPageSize::Point, QString(), QPageSize::ExactMatch));
        for (int& m : m_app->m_nPrintMargins)
            m = 50;
    }
    // The lines' table opened in its designed layout, three records shown.
    CDataViewForm* OpenLines()
    {
        CViewRequest request;
        request.m_nSourceKind = CViewRequest::SOURCE_TABLE;
        request.m_strSource = G("订单明细");
        CDC* dc = view->GetDC();
        CDataViewForm* form = CDataViewForm::OpenRequest(*view->GetDocument(), view, dc, request, 3);
        if (form)
            form->SetDC(nullptr);
        view->ReleaseDC(dc);
        Screen::Settle();
        return form;
    }
    // As a drag of the records' right edge does it.
    static void SetRecordsPerLine(CDataViewForm* form, int perLine)
    {
        const int pitch = form->GetRecordWidth() + form->GetRecordGap();
        form->AdjustRecordsPerLine((perLine - form->GetRecordsPerLine()) * pitch);
    }
};

// Every record once, also those not shown; two a line stand side by side,
// as far apart as the record and its gap; fifty a line do not fit the paper
// and print one a line.
TEST_F(TableLayoutPrintTest, RecordsPrintAsManyALineAsFitThePaper)
{
    constexpr int kLines = 6;
    for (int i = 0; i < kLines; ++i)
        AddLine(1001, i);
    CDataViewForm* lines = OpenLines();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(view->GetCurrentForm(), lines);
    const struct {
        int perLine;
        int gap;
        bool sideBySide;
    } cases[] = {{1, 4, false}, {2, 0, true}, {2, 100, true}, {50, 4, false}};
    std::map<int, double> apart;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perLine << " a line, gap " << c.gap);
        SetRecordsPerLine(lines, c.perLine);
        lines->SetRecordGap(c.gap);
        ASSERT_EQ(lines->GetRecordsPerLine(), c.perLine);
        const PdfPages pages = Print(0);
        auto found = PagesOfWords(pages);
        for (int i = 0; i < kLines; ++i)
            EXPECT_EQ(found[F(LineNumber(1001, i))].size(), 1u) << LineNumber(1001, i);
        const PdfWord* first = pages.Find(LineNumber(1001, 0));
        const PdfWord* second = pages.Find(LineNumber(1001, 1));
        ASSERT_TRUE(first && second) << Joined(pages.WordsOn(1));
        ASSERT_GT(pages.width, pages.height);
        if (c.sideBySide) {
            EXPECT_EQ(second->page, first->page);
            EXPECT_NEAR(second->y, first->y, 1.0);
            EXPECT_GT(second->x, first->right);
            apart[c.gap] = second->x - first->x;
        } else {
            EXPECT_TRUE(second->page > first->page || second->y > first->bottom);
        }
    }
    // 100 pixels more gap: 75 points more apart, the screen at 96 dpi.
    EXPECT_NEAR(apart[100] - apart[0], 75.0, 2.0);
}

} // namespace
