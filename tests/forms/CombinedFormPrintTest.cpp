// A combined form on paper: its records go down the pages template form by
// template form; a form that does not fit the rest of a page is split there
// or, with the PrintIntegrity option, moved whole to the next page.
#include "tests/forms/CombinedFormSupport.h"

#include "forms/PrintIntegrityOption.h"
#include "forms/SubStructForm.h"
#include "grid/FormPrintState.h"
#include "grid/PrintSettings.h"
#include "platform/ui/PrintInfo.h"
#include "tests/PrintPages.h"
#include "units/ContentBlock.h"
#include "units/UnitArray.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Printer pixels are screen pixels (96 per inch); a PDF point each.
struct CombinedPrintDocument : TestDocument {
    CombinedPrintDocument() { doc.m_nLogPixelsX = doc.m_nLogPixelsY = 96; }
    // The option's source is set through a free function and outlives the document, so it is
    // cleared here; otherwise one test's setting would carry over into the next.
    ~CombinedPrintDocument() { SetPrintIntegritySource(nullptr); }
    // Records of two one-unit plain forms; record r holds A<r> and B<r>.
    CCombinedForm* AddRecords(int records)
    {
        // Each template form has one unit, so column 0 is the first form and column 1 the second.
        auto* form = AddCombinedForm(*this, TemplateFile({{1, ""}, {1, ""}}), records);
        for (int r = 0; r < records; ++r) {
            CellAt(form, r, 0)->SetText(CString(("A" + std::to_string(r)).c_str()));
            CellAt(form, r, 1)->SetText(CString(("B" + std::to_string(r)).c_str()));
        }
        return form;
    }
    int Layout(int width, int height)
    {
        // The layout replaces the list's page entries, and the tests read their expectations from
        // them. It has to run before Print, which draws the pages it left behind.
        const RECT page{0, 0, width, height};
        return list.BuildPageLayout(dc, &page, &info, 0, 0, -1);
    }
    PdfPages Print(int pages, int width, int height)
    {
        const RECT page{0, 0, width, height};
        // Held as a member because PageImage still needs the PDF and its directory after Print has
        // returned; a further Print replaces both.
        pdf = std::make_unique<PdfPrinter>(width, height);
        return pdf->Print(pages, [&](CDC& printer, int n) {
            info.m_nCurPage = UINT(n);
            EXPECT_EQ(list.PrintPage(&printer, &page, &info), 1) << "page " << n;
        });
    }
    // Where the form's top lies on page 1.
    int FormTopOnPage()
    {
        // The page is tall enough for the records, so the first entry starts with record 0's first
        // form. This overwrites the page entries, so call it before the layout under test.
        Layout(300, 10000);
        return list.GetPageEntries().front().state.further[0];
    }
    // A printed page as pdftoppm draws it, a pixel a point.
    QImage PageImage(int page)
    {
        const std::string png = pdf->dir.filePath("page").toStdString();
        const std::string n = std::to_string(page);
        // At 72 dots per inch a point is one pixel, so layout coordinates index the image
        // directly. With -singlefile the tool adds just ".png" to the name, no page number. If it
        // fails, the image is null and the caller has to check for that.
        RunCommand("pdftoppm -r 72 -f " + n + " -l " + n + " -singlefile -png '" + pdf->path + "' '" + png + "'");
        return QImage(QString::fromStdString(png + ".png"));
    }
    CPrintInfo info;
    std::unique_ptr<PdfPrinter> pdf;
};

} // namespace

TEST(CombinedFormPrint, AFormThatDoesNotFitMovesWholeWithPrintIntegrityAndIsSplitWithout)
{
    for (const int integrity : {1, 0}) {
        SCOPED_TRACE(integrity);
        CombinedPrintDocument d;
        // Captured by value, so the source does not depend on the loop variable's lifetime.
        SetPrintIntegritySource([integrity] { return integrity; });
        CCombinedForm* form = d.AddRecords(3);
        ASSERT_FALSE(form->IsTabMode());
        ASSERT_EQ(form->GetTemplateFormCount(), 2);
        // The page ends halfway down record 0's second form.
        const int secondTop = form->PrintedFormEdge(1, 0);
        // Edges are offsets within a record: the first argument picks the template form, the
        // second its top (0) or bottom (1). The form's top on the page still has to be added.
        const int secondBottom = form->PrintedFormEdge(1, 1);
        ASSERT_GT(secondBottom - secondTop, 10);
        const int base = d.FormTopOnPage();
        // For example, with base 10 and the second form from 30 to 60, the page is 10 + 45 = 55
        // high, while the form would need it to reach 70.
        const int pageHeight = base + (secondTop + secondBottom) / 2;
        ASSERT_GT(d.Layout(300, pageHeight), 1);
        const PrintPageEntry& first = d.list.GetPageEntries().front();
        // Rows here are template forms, not records: rowCount counts those that end on the page,
        // and firstRow numbers them across records.
        EXPECT_EQ(first.state.rowCount, 1) << "only the first form ends on page 1";
        // Unlike rowCount, this count includes a form cut by the page end, so a split gives 2 here
        // although rowCount stays 1.
        EXPECT_EQ(first.state.further[1], integrity ? 1 : 2) << "forms printed on page 1";
        const PrintPageEntry& second = d.list.GetPageEntries()[1];
        EXPECT_EQ(second.state.firstRow, 1) << "page 2 goes on with record 0's second form";
        // The top of the page's first form, negative when its upper part is already printed. With
        // base 10, top 30 and page height 55 it is 40 - 55 = -15: 15 pixels went on page 1.
        EXPECT_EQ(second.state.further[0], integrity ? 0 : base + secondTop - pageHeight);

        // Entries number their pages from 0, so the last one plus 1 is the page count.
        const PdfPages out = d.Print(d.list.GetPageEntries().back().page + 1, 300, pageHeight);
        const PdfWord* a0 = out.Find("A0");
        ASSERT_TRUE(a0);
        EXPECT_EQ(a0->page, 1);
        // Where the second form would begin on page 1: its upper part
        // when split, nothing when moved.
        const QImage page1 = d.PageImage(1);
        ASSERT_FALSE(page1.isNull());
        // Counts pixels that are not white; the mask drops the alpha byte, which would otherwise
        // make opaque white count as ink.
        int ink = 0;
        for (int y = base + secondTop; y < pageHeight - 1; ++y)
            for (int x = 0; x < page1.width(); ++x)
                ink += (page1.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        // B0 is looked up just for the moved form. In the split case the cut runs through the
        // middle of its form, so ink above the cut is the evidence instead.
        if (integrity) {
            EXPECT_EQ(ink, 0);
            const PdfWord* b0 = out.Find("B0");
            ASSERT_TRUE(b0);
            EXPECT_EQ(b0->page, 2);
            EXPECT_LT(b0->y, secondBottom - secondTop) << "at the top of page 2";
        } else {
            EXPECT_GT(ink, 0);
        }
        // Every record printed, in order.
        const PdfWord* a1 = out.Find("A1");
        const PdfWord* b2 = out.Find("B2");
        ASSERT_TRUE(a1 && b2);
        // Record 0 does not end on page 1, so record 1 cannot begin before page 2.
        EXPECT_GE(a1->page, 2);
        EXPECT_GE(b2->page, a1->page);
    }
}

TEST(CombinedFormPrint, AFormThatEndsExactlyAtThePageEndEndsThePage)
{
    CombinedPrintDocument d;
    SetPrintIntegritySource([] { return 1; });
    CCombinedForm* form = d.AddRecords(2);
    // The page end falls exactly on the second form's bottom edge: a form that touches the end
    // still counts as fitting.
    const int pageHeight = d.FormTopOnPage() + form->PrintedFormEdge(1, 1);
    ASSERT_GE(d.Layout(300, pageHeight), 2);
    const PrintPageEntry& first = d.list.GetPageEntries().front();
    EXPECT_EQ(first.state.rowCount, 2) << "record 0 whole on page 1";
    EXPECT_EQ(first.state.further[1], 2);
    EXPECT_EQ(d.list.GetPageEntries()[1].state.further[0], 0) << "record 1 at the top of page 2";

    // One pixel less: the second form no longer fits and moves on.
    CombinedPrintDocument e;
    SetPrintIntegritySource([] { return 1; });
    e.AddRecords(2);
    // The height measured on d holds for e too, since both documents are built from the same
    // template and records.
    ASSERT_GE(e.Layout(300, pageHeight - 1), 2);
    EXPECT_EQ(e.list.GetPageEntries().front().state.rowCount, 1);
}

TEST(CombinedFormPrint, AFormTallerThanAPageIsSplitEvenWithPrintIntegrity)
{
    CombinedPrintDocument d;
    SetPrintIntegritySource([] { return 1; });
    CCombinedForm* form = d.AddRecords(1);
    const int height = form->PrintedFormEdge(0, 1) - form->PrintedFormEdge(0, 0);
    // The page is half the form's height, so moving the form on would never make it fit. The
    // layout must split it anyway, or it would go on adding pages without end.
    const int pages = d.Layout(300, height / 2);
    ASSERT_GE(pages, 2) << "the layout ends";
    const auto& entries = d.list.GetPageEntries();
    EXPECT_EQ(entries.front().state.further[1], 1) << "its upper half on page 1";
    // Still form 0, because it has not ended; the negative top below says that part of it lies on
    // the page before.
    EXPECT_EQ(entries[1].state.firstRow, 0) << "page 2 goes on inside it";
    EXPECT_LT(entries[1].state.further[0], 0);
}

TEST(CombinedFormPrint, InnerFormsPrintTheRowsOfTheirRecordInTheirPlace)
{
    CombinedPrintDocument d;
    // For the regular part just the 2 units matter: TemplateFile gives every regular form 3 rows
    // and ignores the row count given here.
    auto* form = AddCombinedForm(d, TemplateFile({{1, ""}, {2, "", 3, true}}), 2);
    // The inner form takes one column of the combined form, however many columns it has itself.
    ASSERT_EQ(form->GetColumnCount(), 2);
    ASSERT_NE(form->GetInnerFormOfColumn(1), nullptr);
    for (int r = 0; r < 2; ++r) {
        const std::string n = std::to_string(r);
        CellAt(form, r, 0)->SetText(CString(("A" + n).c_str()));
        // One inner form serves every record, so it is bound to a record's cell before it is
        // filled; the texts then belong to that record.
        CRegularForm* inner = form->BindInnerForm(r, 1, 0);
        ASSERT_NE(inner, nullptr);
        CellAt(inner, 0, 0)->SetText(CString(("I" + n).c_str()));
        CellAt(inner, 1, 1)->SetText(CString(("J" + n).c_str()));
        // Lets go of the record's cell, so the last check of the test sees what printing leaves
        // bound, not what this loop did.
        inner->SetContentBlock(nullptr, 0);
        inner->SetRowRecord(nullptr);
    }
    // Everything must be on one page, because the heights compared below are measured within a
    // page.
    ASSERT_EQ(d.Layout(400, 2000), 1);
    const PdfPages out = d.Print(1, 400, 2000);
    const PdfWord* a0 = out.Find("A0");
    const PdfWord* i0 = out.Find("I0");
    const PdfWord* j0 = out.Find("J0");
    const PdfWord* a1 = out.Find("A1");
    const PdfWord* i1 = out.Find("I1");
    const PdfWord* j1 = out.Find("J1");
    ASSERT_TRUE(a0 && i0 && j0 && a1 && i1 && j1) << "every record's inner rows printed";
    EXPECT_GT(i0->y, a0->y) << "the inner form below the plain one";
    EXPECT_GT(j0->y, i0->y) << "its second row below its first";
    EXPECT_GT(j0->x, i0->x) << "its second column right of its first";
    EXPECT_GT(a1->y, j0->y) << "record 1 after the whole of record 0";
    EXPECT_GT(i1->y, a1->y);
    EXPECT_NEAR(i1->y - a1->y, i0->y - a0->y, 1.5) << "the same place in every record";
    EXPECT_EQ(form->GetInnerFormOfColumn(1)->GetContentBlock(), nullptr) << "printing holds no row's cell";
}

namespace {

// The master cell of a record given one detail row a text.
void SetDetailRows(CSubStructForm* detail, CContentBlock* cell, const std::vector<std::string>& texts)
{
    // Old rows go first, so the cell ends up with exactly one row a text, in order; an empty text
    // still makes a row.
    cell->DeleteNestedRows();
    for (const std::string& text : texts) {
        // A fresh list for each text. A CPtrList does not delete what it points to, so the block
        // outlives it and can be handed to the cell.
        CPtrList made;
        CUnitArray* block = detail->GetFirstRowBlockOf(&made);
        block->SetFurtherRows(0);
        block->GetCell(0)->SetText(CString(text.c_str()));
        cell->NestedRows().AddTail(block);
    }
    cell->InitNestedRows(nullptr);
}

// One entry for each exact match, so a word printed twice on a page lists that page twice; {1, 2,
// 3} means once on each.
std::vector<int> PagesOf(const PdfPages& out, const std::string& text)
{
    std::vector<int> pages;
    for (const PdfWord& w : out.words)
        if (w.text == text)
            pages.push_back(w.page);
    return pages;
}

} // namespace

// A block of two detail rows: record 0 holds five rows, record 1 one. The
// page shows each record's first two; the next pages show record 0 again
// with its next two rows, then its last, at the same places.
TEST(CombinedFormPrint, DetailRowsBeyondTheBlockPrintWithTheirRecordOnTheFollowingPages)
{
    CombinedPrintDocument d;
    CCombinedForm* form = AddCombinedForm(d, TemplateWithSubStructure(), 2);
    ASSERT_EQ(form->GetDetailCount(), 1);
    const int column = form->GetColumnCount() - 1;
    CSubStructForm* detail = form->GetDetailOfColumn(column);
    ASSERT_NE(detail, nullptr);
    ASSERT_EQ(detail->GetRowCount(), 2);
    CellAt(form, 0, 0)->SetText(CString("M0"));
    CellAt(form, 1, 0)->SetText(CString("M1"));
    // Five rows in a block of two take three pages: D0 and D1, D2 and D3, then D4 alone.
    SetDetailRows(detail, CellAt(form, 0, column), {"D0", "D1", "D2", "D3", "D4"});
    SetDetailRows(detail, CellAt(form, 1, column), {"E0", ""});

    // The height leaves ample room for both records, so the extra pages come from the detail rows
    // alone.
    const int pages = d.Layout(300, 10000);
    ASSERT_EQ(pages, 3);
    const std::vector<PrintPageEntry>& entries = d.list.GetPageEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (int n = 1; n < 3; ++n) {
        EXPECT_EQ(entries[size_t(n)].subStructure, 1);
        // Counts the blocks of rows already printed: 1 starts at row 1 * 2 = 2 (D2), 2 at row 4
        // (D4).
        EXPECT_EQ(entries[size_t(n)].rowRange[0], n);
    }

    const PdfPages out = d.Print(pages, 300, 10000);
    const std::pair<const char*, std::vector<int>> expected[] = {
        {"D0", {1}}, {"D1", {1}}, {"D2", {2}}, {"D3", {2}}, {"D4", {3}},
        {"E0", {1}}, {"M0", {1, 2, 3}}, {"M1", {1}},
    };
    for (const auto& [text, on] : expected)
        EXPECT_EQ(PagesOf(out, text), on) << text;
    const PdfWord* d0 = out.Find("D0");
    const PdfWord* d2 = out.Find("D2");
    const PdfWord* d4 = out.Find("D4");
    const PdfWord* m0 = out.Find("M0");
    ASSERT_TRUE(d0 && d2 && d4 && m0);
    EXPECT_GT(d0->y, m0->y) << "the detail rows below the master's own cells";
    EXPECT_NEAR(d2->y, d0->y, 1) << "the next rows take the block's first row";
    EXPECT_NEAR(d4->x, d0->x, 1);
    EXPECT_NEAR(d4->y, d0->y, 1);
}

// Without rows beyond any block the record list prints on one page.
TEST(CombinedFormPrint, DetailRowsThatFitTheirBlockAddNoPage)
{
    CombinedPrintDocument d;
    CCombinedForm* form = AddCombinedForm(d, TemplateWithSubStructure(), 1);
    const int column = form->GetColumnCount() - 1;
    CSubStructForm* detail = form->GetDetailOfColumn(column);
    ASSERT_NE(detail, nullptr);
    // Four rows would need two pages by their number, but the last value is in row 1, and two rows
    // fit the block.
    SetDetailRows(detail, CellAt(form, 0, column), {"D0", "D1", "", ""});
    ASSERT_EQ(d.Layout(300, 10000), 1) << "empty rows after the last value need no page";
    const PdfPages out = d.Print(1, 300, 10000);
    EXPECT_EQ(PagesOf(out, "D1"), std::vector<int>{1});
}

// The print zoom (打印缩放) reaches the records: at 200 % the second form of
// a record and the next record stand twice as far down.
TEST(CombinedFormPrint, RecordsPrintAtThePrintZoom)
{
    double apart[2][2] = {};
    for (const int percent : {100, 200}) {
        SCOPED_TRACE(percent);
        CombinedPrintDocument d;
        d.doc.m_fScaleX = d.doc.m_fScaleY = float(percent) * 0.01f;
        d.AddRecords(2);
        // Both records must fit one page even at 200 %, or the distances below would compare words
        // on different pages.
        ASSERT_EQ(d.Layout(1000, 2000), 1);
        const PdfPages out = d.Print(1, 1000, 2000);
        const PdfWord* a0 = out.Find("A0");
        const PdfWord* b0 = out.Find("B0");
        const PdfWord* a1 = out.Find("A1");
        ASSERT_TRUE(a0 && b0 && a1);
        // Integer division picks the index: 100 / 200 is 0 and 200 / 200 is 1. Distances are
        // compared rather than positions, so an offset common to the words drops out.
        apart[percent / 200][0] = b0->y - a0->y;
        apart[percent / 200][1] = a1->y - a0->y;
    }
    EXPECT_NEAR(apart[1][0], 2 * apart[0][0], 2.0) << "the forms of a record";
    EXPECT_NEAR(apart[1][1], 2 * apart[0][1], 2.0) << "one record to the next";
}

// The rows below those shown print too, down to the last one that holds
// values; a form showing more rows than hold values prints all it shows.
TEST(CombinedFormPrint, EveryRowHoldingValuesPrintsThoughScrolledOutOfSight)
{
    // The printed rows are the larger of the rows shown and the last filled row plus one: max(2, 4
    // + 1) = 5, max(2, 3 + 1) = 4, max(4, 1 + 1) = 4.
    const struct Case {
        const char* what;
        int shown;
        std::vector<int> filled;
        int printedRows;
    } cases[] = {
        {"three rows below the two shown", 2, {0, 1, 2, 4}, 5},
        {"an empty row between them prints empty", 2, {0, 3}, 4},
        {"fewer values than rows shown", 4, {0, 1}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CombinedPrintDocument d;
        CCombinedForm* form = AddCombinedForm(d, TemplateFile({{1, ""}, {1, ""}}), c.shown);
        // Rows can lie beyond those shown, such as row 4 with two shown; their cells take text all
        // the same.
        for (int r : c.filled)
            CellAt(form, r, 0)->SetText(CString(("A" + std::to_string(r)).c_str()));
        ASSERT_EQ(d.Layout(1000, 10000), 1);
        // With one page, this count covers the whole print: two template forms a row, so five rows
        // give 10.
        EXPECT_EQ(d.list.GetPageEntries().front().state.further[1], 2 * c.printedRows) << "both forms of each row";
        const PdfPages out = d.Print(1, 1000, 10000);
        for (int r : c.filled)
            EXPECT_NE(out.Find("A" + std::to_string(r)), nullptr) << "row " << r;
    }
}
