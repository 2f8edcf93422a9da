// A regular form without a record set on paper: its rows as the page holds
// them, the row that exactly fits, the rows in a PDF page after page, and
// fill-in printing without lines.
#include "tests/forms/RegularFormSupport.h"

#include "grid/FormPrintState.h"
#include "grid/PrintSettings.h"
#include "platform/core/Exception.h"
#include "platform/ui/PrintInfo.h"
#include "tests/PrintPages.h"

#include <string>

namespace {

// A document whose printer pixels are screen pixels (96 per inch) or points (72).
struct RowsPrintDocument : TestDocument {
    explicit RowsPrintDocument(int dpi) { doc.m_nLogPixelsX = doc.m_nLogPixelsY = dpi; }
    // Rows R0 .. R(rows-1) typed into the first column; the last of them
    // begins the form's last block.
    CRegularForm* AddTypedRows(int rows)
    {
        CRegularForm* form = AddRegularForm(*this, rows + 1, 2);
        for (int r = 0; r < rows; ++r)
            SetCellText(form, r, 0, ("R" + std::to_string(r)).c_str());
        return form;
    }
    int Layout(int width, int height)
    {
        const RECT page{0, 0, width, height};
        return list.BuildPageLayout(dc, &page, &info, 0, 0, -1);
    }
    CPrintInfo info;
};

} // namespace

TEST(RegularFormPrint, RowsFitUpToTheLargerHalfOfTheBottomLine)
{
    RowsPrintDocument d(96);
    CRegularForm* form = d.AddTypedRows(3);
    const int keep = form->GetBorderStyle(3).drawnWidth - form->GetBorderStyle(3).drawnWidth / 2;
    struct Case {
        int pageHeight, above, rows, finished;
    } cases[] = {
        {90 + keep, 0, 3, 1},      // exactly fits
        {89 + keep, 0, 2, 0},      // one pixel less moves the last row on
        {120 + keep, 30, 3, 1},    // the height used above the form counts
        {119 + keep, 30, 2, 0},
        {500, 0, 3, 1},            // the further rows of the last block never print
    };
    for (const Case& c : cases) {
        const FormPrintState state = LayOutOnPage(form, c.pageHeight, c.above);
        EXPECT_EQ(state.rowCount, c.rows) << c.pageHeight << " above " << c.above;
        EXPECT_EQ(state.finishedVertically, c.finished) << c.pageHeight << " above " << c.above;
        if (!c.finished) {
            EXPECT_EQ(state.pageFull, 1) << c.pageHeight << " above " << c.above;
        }
    }

    // The next page goes on at the row that did not fit.
    const FormPrintState next = LayOutOnPage(form, 89 + keep, -200, 2);
    EXPECT_EQ(next.yOffset, 0);
    EXPECT_EQ(next.rowCount, 1);
    EXPECT_EQ(next.finishedVertically, 1);
}

TEST(RegularFormPrint, ARowTallerThanAPageStopsTheLayout)
{
    RowsPrintDocument d(96);
    CRegularForm* form = d.AddTypedRows(1);
    const RECT page{0, 0, 400, 20};
    FormPrintState state;
    bool thrown = false;
    try {
        form->ComputePrintLayout(&page, &state, 1);
    } catch (CUserException* e) {
        e->Delete();
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(d.Layout(400, 20), -1) << "no pages laid out";
}

// Printed before through the plain-form path, which reads the lattice a
// regular form does not have: no row printed, and a read out of bounds.
TEST(RegularFormPrint, TypedRowsPrintInOrderOverPages)
{
    RowsPrintDocument d(72);
    d.AddTypedRows(3);
    // 30-pixel rows are 22.5 points: two of them fit a page 50 points high.
    const int pages = d.Layout(300, 50);
    ASSERT_EQ(pages, 2);
    PdfPrinter pdf(300, 50);
    const RECT page{0, 0, 300, 50};
    const PdfPages out = pdf.Print(pages, [&](CDC& printer, int n) {
        d.info.m_nCurPage = UINT(n);
        EXPECT_EQ(d.list.PrintPage(&printer, &page, &d.info), 1) << "page " << n;
    });
    ASSERT_EQ(out.count, 2);
    const PdfWord* r0 = out.Find("R0");
    const PdfWord* r1 = out.Find("R1");
    const PdfWord* r2 = out.Find("R2");
    ASSERT_TRUE(r0 && r1 && r2);
    EXPECT_EQ(r0->page, 1);
    EXPECT_EQ(r1->page, 1);
    EXPECT_LT(r0->y, r1->y);
    EXPECT_EQ(r2->page, 2);
    EXPECT_NEAR(r2->y, r0->y, 1) << "the second page starts at the top";
}

TEST(RegularFormPrint, FillInPrintingLeavesOutTheTableLines)
{
    RowsPrintDocument d(72);
    AddRegularForm(d, 3, 2);
    ASSERT_EQ(d.Layout(300, 300), 1);
    PrintSettings settings;
    d.info.m_lpUserData = &settings;
    const RECT page{0, 0, 300, 300};
    auto ink = [&] {
        PaperImage paper(300, 300);
        d.info.m_nCurPage = 1;
        EXPECT_EQ(d.list.PrintPage(&paper.dc, &page, &d.info), 1);
        return paper.InkIn(QRect(0, 0, 300, 300));
    };
    EXPECT_GT(ink(), 0) << "the frame and the column line";
    settings.bOverlay = 1;
    EXPECT_EQ(ink(), 0);
}
