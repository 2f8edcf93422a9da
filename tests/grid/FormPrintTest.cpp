// Forms on paper: the form list lays its forms out on printer pages and
// prints them into a PDF that poppler reads back (page count, size, words
// and where they stand); pixels of pages drawn as images.
#include "grid/HeaderFooterForm.h"
#include "grid/PrintSettings.h"
#include "tests/PrintPages.h"
#include "tests/grid/TablesFileSupport.h"
#include "platform/ui/PrintInfo.h"
#include "units/Unit.h"
#include "units/UnitField.h"

namespace {

// A document printed at 72 pixels per inch: a printer pixel is a point,
// and a screen pixel three quarters of one.
struct PrintDocument : TestDocument {
    PrintDocument() { doc.m_nLogPixelsX = doc.m_nLogPixelsY = 72; }
    CTableForm* AddBand(bool footer)
    {
        auto* form = new CHeaderFooterForm(&wnd, dc, 1.0f, footer ? 1 : 0);
        const POINT at = list.InsertForm(dc, form, FORM_INSERT_AFTER, 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        int rows = 1, columns = 2;
        EXPECT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
        return form;
    }
    int Layout(int width, int height)
    {
        const RECT page{0, 0, width, height};
        return list.BuildPageLayout(dc, &page, &info, 0, 0, -1);
    }
    PdfPages PrintPdf(int width, int height, int pages)
    {
        PdfPrinter pdf(width, height);
        const RECT page{0, 0, width, height};
        return pdf.Print(pages, [&](CDC& printer, int n) {
            info.m_nCurPage = UINT(n);
            EXPECT_EQ(list.PrintPage(&printer, &page, &info), 1) << "page " << n;
        });
    }
    CPrintInfo info;
};

} // namespace

TEST(FormPrint, OnlyAHeaderAndAFooterLeaveNothingToPrint)
{
    PrintDocument d;
    d.AddBand(false);
    d.AddBand(true);
    EXPECT_EQ(d.Layout(400, 300), -1);
    EXPECT_TRUE(d.list.GetPageEntries().empty());
}

TEST(FormPrint, TwoSmallFormsShareTheFirstPageWithTheirScreenGap)
{
    PrintDocument d;
    CTableForm* a = d.AddForm(2, 2);
    CTableForm* b = d.AddForm(1, 2);
    SetNthUnitText(a, 0, "AA");
    SetNthUnitText(b, 0, "BB");
    ASSERT_EQ(d.Layout(400, 300), 1);
    const PdfPages pdf = d.PrintPdf(400, 300, 1);
    ASSERT_EQ(pdf.count, 1);
    EXPECT_NEAR(pdf.width, 400, 0.5);
    EXPECT_NEAR(pdf.height, 300, 0.5);
    const PdfWord* aa = pdf.Find("AA");
    const PdfWord* bb = pdf.Find("BB");
    ASSERT_TRUE(aa && bb);
    // 60 pixels of form and 10 of gap are 52.5 points.
    EXPECT_NEAR(bb->y - aa->y, 52.5, 1.5);
    EXPECT_NEAR(bb->x + bb->right, aa->x + aa->right, 1) << "centred in cells one above the other";
}

// The units of the forms printed have no view to give them the document; the
// page they are printed on hands it to them, and with it the print scale: a
// unit's text is as much taller and wider than at 100 % as the scale says.
// The fonts are those whose sizes at these scales come to whole printer
// pixels at 72 per inch, so what is left is the face's hinting.
TEST(FormPrint, UnitTextTakesTheDocumentsPrintScaleFromThePage)
{
    const auto printed = [](int screenPixels, int percent) {
        PrintDocument d;
        d.doc.m_fScaleX = d.doc.m_fScaleY = float(percent) * 0.01f;
        CTableForm* form = d.AddForm(1, 1, 400, 90);
        NthUnit(form, 0)->GetFirstRunFont()->font.lfHeight = -screenPixels;
        SetNthUnitText(form, 0, "WWWW");
        EXPECT_EQ(d.Layout(800, 600), 1);
        const PdfPages pdf = d.PrintPdf(800, 600, 1);
        const PdfWord* word = pdf.Find("WWWW");
        return word ? *word : PdfWord();
    };
    const struct {
        int screenPixels, percent;
    } cases[] = {{20, 200}, {40, 50}, {48, 50}, {48, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenPixels) + " px at " + std::to_string(c.percent) + " %");
        const PdfWord whole = printed(c.screenPixels, 100), word = printed(c.screenPixels, c.percent);
        ASSERT_FALSE(whole.text.empty() || word.text.empty());
        const double scale = c.percent * 0.01;
        EXPECT_NEAR((word.bottom - word.y) / (whole.bottom - whole.y), scale, 0.03 * scale) << "height";
        EXPECT_NEAR((word.right - word.x) / (whole.right - whole.x), scale, 0.03 * scale) << "width";
    }
}

TEST(FormPrint, ATallFormGoesOnOnTheNextPageAndTheNextFormFollowsIt)
{
    PrintDocument d;
    CTableForm* tall = d.AddForm(20, 1); // 600 pixels: 450 points, a page and a half
    CTableForm* next = d.AddForm(1, 1);
    SetNthUnitText(tall, 0, "TOP");
    SetNthUnitText(tall, 19, "LAST");
    SetNthUnitText(next, 0, "NEXT");
    ASSERT_EQ(d.Layout(400, 300), 2);
    const PdfPages pdf = d.PrintPdf(400, 300, 2);
    ASSERT_EQ(pdf.count, 2);
    ASSERT_TRUE(pdf.Find("TOP") && pdf.Find("LAST") && pdf.Find("NEXT"));
    EXPECT_EQ(pdf.Find("TOP")->page, 1);
    EXPECT_EQ(pdf.Find("LAST")->page, 2);
    EXPECT_EQ(pdf.Find("NEXT")->page, 2);
    // The last row began 570 pixels (427.5 points) down the form.
    EXPECT_NEAR(pdf.Find("LAST")->y - pdf.Find("TOP")->y, 427.5 - 300, 2);
    EXPECT_NEAR(pdf.Find("NEXT")->y - pdf.Find("LAST")->y, 30, 2);
}

TEST(FormPrint, AFormTwoAndAHalfPagesWideTakesThreePages)
{
    PrintDocument d;
    CTableForm* wide = d.AddForm(1, 22); // 1320 pixels: 990 points on pages 400 wide
    SetNthUnitText(wide, 0, "C0");
    SetNthUnitText(wide, 10, "C10");
    SetNthUnitText(wide, 21, "C21");
    ASSERT_EQ(d.Layout(400, 300), 3);
    const PdfPages pdf = d.PrintPdf(400, 300, 3);
    ASSERT_EQ(pdf.count, 3);
    ASSERT_TRUE(pdf.Find("C0") && pdf.Find("C10") && pdf.Find("C21"));
    EXPECT_EQ(pdf.Find("C0")->page, 1);
    EXPECT_EQ(pdf.Find("C10")->page, 2);
    EXPECT_EQ(pdf.Find("C21")->page, 3);
    // Column 10 starts 600 pixels (450 points) in: 50 points into page 2.
    auto centre = [&](const char* w) { return (pdf.Find(w)->x + pdf.Find(w)->right) / 2; };
    EXPECT_NEAR(centre("C10") - centre("C0"), 50, 1.5);
}

TEST(FormPrint, PreviewPagesComeInAnyOrderAndAMissingPageAnswersZero)
{
    PrintDocument d;
    CTableForm* tall = d.AddForm(20, 2);
    StyleAllLines(tall);
    SetNthUnitText(tall, 0, "one");
    SetNthUnitText(tall, 39, "two");
    ASSERT_EQ(d.Layout(300, 300), 2);
    d.info.m_bPreview = TRUE;
    const RECT page{0, 0, 300, 300};
    auto draw = [&](UINT n) {
        PaperImage paper(300, 300);
        d.info.m_nCurPage = n;
        EXPECT_EQ(d.list.PrintPage(&paper.dc, &page, &d.info), 1);
        return paper.Finish().copy();
    };
    const QImage second = draw(2);
    const QImage first = draw(1);
    EXPECT_EQ(draw(2), second);
    EXPECT_EQ(draw(1), first);
    EXPECT_NE(first, second);

    PaperImage none(300, 300);
    d.info.m_nCurPage = 3;
    EXPECT_EQ(d.list.PrintPage(&none.dc, &page, &d.info), 0);
    EXPECT_EQ(none.InkIn(QRect(0, 0, 300, 300)), 0);
}

TEST(FormPrint, DataOnlyPrintingLeavesOutLinesAndUnboundUnits)
{
    PrintDocument d;
    CTableForm* form = d.AddForm(2, 2);
    SetNthUnitText(form, 0, "XX");
    ASSERT_EQ(d.Layout(300, 300), 1);
    PrintSettings settings;
    d.info.m_lpUserData = &settings;
    const RECT page{50, 50, 350, 350};
    auto ink = [&] {
        PaperImage paper(400, 400);
        d.info.m_nCurPage = 1;
        EXPECT_EQ(d.list.PrintPage(&paper.dc, &page, &d.info), 1);
        return paper.InkIn(QRect(0, 0, 400, 400));
    };
    EXPECT_GT(ink(), 0);
    settings.bOverlay = 1;
    EXPECT_EQ(ink(), 0) << "no lines and no unbound unit";

    // A bound unit prints its data alone, moved up and left by the
    // preprinted form's correction: 100 tenths of a millimetre, about 28 points.
    CTableForm* data = d.AddForm(1, 1, 200, 30);
    SetNthUnitText(data, 0, "DATA");
    NthUnit(data, 0)->SetBinding(new CUnitField(1, 0));
    ASSERT_EQ(d.Layout(300, 300), 1);
    settings.nMarginFixX = settings.nMarginFixY = 0;
    PaperImage plain(400, 400);
    d.info.m_nCurPage = 1;
    d.list.PrintPage(&plain.dc, &page, &d.info);
    settings.nMarginFixX = settings.nMarginFixY = 100;
    PaperImage moved(400, 400);
    d.list.PrintPage(&moved.dc, &page, &d.info);
    auto inkBox = [](PaperImage& p) {
        const QImage& img = p.Finish();
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect a = inkBox(plain), b = inkBox(moved);
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NEAR(a.left() - b.left(), 28, 1);
    EXPECT_NEAR(a.top() - b.top(), 28, 1);
}

TEST(FormPrint, PrintRepeatPrintsTheSamePageAgainOnNewPages)
{
    struct RepeatDocument : CFormDocument {
        int steps = 0;
        int NextPrintRepeat() override { return steps++ < 3 ? 1 : 0; }
    };
    BasicTestDocument<RepeatDocument> d;
    d.doc.m_nLogPixelsX = d.doc.m_nLogPixelsY = 72;
    SetNthUnitText(d.AddForm(1, 1), 0, "COPY");
    const RECT page{0, 0, 300, 300};
    CPrintInfo info;
    ASSERT_EQ(d.list.BuildPageLayout(d.dc, &page, &info, 0, 0, -1), 1);
    PdfPrinter pdf(300, 300);
    const PdfPages pages = pdf.Print(1, [&](CDC& printer, int) { EXPECT_EQ(d.list.PrintPage(&printer, &page, &info), 1); });
    // The first step numbers the first copy; two more copies follow.
    EXPECT_EQ(pages.count, 3);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(pages.WordsOn(n), std::vector<std::string>{"COPY"}) << n;
}
