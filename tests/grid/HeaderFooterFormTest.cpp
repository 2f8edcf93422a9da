// Page header and footer bands: stored in a Tables file as kind 17 with
// their band selector, measured and printed at the page's top and bottom,
// their page-item units filled in for every page.
#include "calc/DateFormat.h"
#include "grid/HeaderFooterForm.h"
#include "grid/PrintSettings.h"
#include "platform/core/OleDateTime.h"
#include "platform/ui/PrintInfo.h"
#include "tests/PrintPages.h"
#include "tests/grid/TablesFileSupport.h"
#include "units/ScreenScale.h"
#include "units/Unit.h"
#include "units/UnitField.h"

#include <string>

namespace {

// A document with a project open and a user logged in, printing at 72
// pixels per inch (a printer pixel is a point).
class ProjectDocument : public CFormDocument {
public:
    ProjectDocument() { m_nLogPixelsX = m_nLogPixelsY = 72; }
    BOOL IsProjectOpen() const override { return projectOpen; }
    CString GetLoginUserName() const override { return CString("alice"); }
    BOOL projectOpen = TRUE;
};

struct BandDocument : BasicTestDocument<ProjectDocument> {
    // A band of rows x columns cells of 60 x 30: a header first, a footer last.
    CHeaderFooterForm* AddBand(int band, int rows, int columns)
    {
        auto* form = new CHeaderFooterForm(&wnd, dc, 1.0f, band);
        band == 0 ? list.ActivateFirstForm(dc, 1) : list.ActivateLastForm(dc, 1);
        const int where = band == 0 ? FORM_INSERT_BEFORE : FORM_INSERT_AFTER;
        const POINT at = list.InsertForm(dc, form, where, rows * 30, nullptr, -1, nullptr, 0);
        form->SetOrigin(at.x, at.y);
        EXPECT_EQ(form->BuildLattice(&rows, &columns, 60, 30), 1);
        return form;
    }
};

// The n-th unit bound to a page item (the binding's length) and its
// first-page flag.
CUnit* BindPageItem(CTableForm* form, int n, int item, int onFirstPage, const char* format = "")
{
    CUnit* unit = NthUnit(form, n);
    auto* binding = new CUnitField(1, 0);
    binding->Definition().length = item;
    binding->Definition().flag1 = onFirstPage;
    binding->Definition().format = format;
    unit->SetBinding(binding);
    return unit;
}

CPrintInfo PageInfo(UINT page, CRect draw, UINT maxPage = 7)
{
    CPrintInfo info;
    info.SetMinPage(1);
    info.SetMaxPage(maxPage);
    info.m_nCurPage = page;
    info.m_rectDraw = draw;
    return info;
}

const CRect kDraw(20, 20, 380, 280);

} // namespace

TEST(HeaderFooterForm, BandsStoreAsKind17WithTheirSelectorAndReadBackToTheSameBytes)
{
    const std::string path = TestFilePath("bands.tbl");
    {
        BandDocument d;
        d.AddForm(2, 2);
        SetNthUnitText(d.AddBand(0, 1, 2), 0, "页眉");
        BindPageItem(d.AddBand(1, 2, 1), 1, CHeaderFooterForm::kItemPageCount, 1);
        ASSERT_TRUE(SaveTablesFile(d.list, path.c_str(), 0));
    }
    const Bytes saved = ReadBytes(path);
    BandDocument d;
    MessageLog log;
    ASSERT_TRUE(d.Load(path));
    EXPECT_TRUE(log.requests.empty());
    ASSERT_EQ(d.list.GetCount(), 3);
    const CTableForm* header = d.list.GetFormAt(0);
    const CTableForm* footer = d.list.GetFormAt(2);
    EXPECT_EQ(header->GetKind(), FORM_KIND_PAGE_BAND);
    EXPECT_TRUE(header->IsPageHeader() && !header->IsPageFooter());
    EXPECT_EQ(footer->GetKind(), FORM_KIND_PAGE_BAND);
    EXPECT_TRUE(footer->IsPageFooter() && !footer->IsPageHeader());
    EXPECT_TRUE(d.list.HasPageHeader() && d.list.HasPageFooter());
    const std::string again = TestFilePath("again.tbl");
    ASSERT_TRUE(SaveTablesFile(d.list, again.c_str(), 0));
    EXPECT_EQ(ReadBytes(again), saved);
}

TEST(HeaderFooterForm, BandHeightReachesTheBottomLineCentreAndAddsHalfItsWidth)
{
    BandDocument d;
    CHeaderFooterForm* band = d.AddBand(1, 2, 1);
    // 60 screen pixels are 45 points; a 4-pixel bottom line adds 3 points, half of it 1.
    band->ForEachNode([](int, CGridNode& n) { n.rightStyle.drawnWidth = 4; });
    EXPECT_EQ(band->GetBandHeight(&d.doc, 0), 45 + 1);
    EXPECT_FLOAT_EQ(band->GetBandHeightPoints(0), 45.0f + 1.5f);
    band->SetExtraHeight(20);
    EXPECT_EQ(band->GetBandHeight(&d.doc, 0), 46) << "the extra height only when asked";
    EXPECT_EQ(band->GetBandHeight(&d.doc, 1), 46 + 15);
    EXPECT_EQ(d.list.GetPageFooterHeight(d.dc, 1), 61) << "a footer alone is its band height with the extra";
}

TEST(HeaderFooterForm, PageItemsTakeThePageTheCountTheTimeAndTheUser)
{
    BandDocument d;
    CHeaderFooterForm* band = d.AddBand(0, 1, 5);
    CUnit* number = BindPageItem(band, 0, CHeaderFooterForm::kItemPageNumber, 1);
    CUnit* count = BindPageItem(band, 1, CHeaderFooterForm::kItemPageCount, 1);
    CUnit* time = BindPageItem(band, 2, CHeaderFooterForm::kItemTime, 1, "yyyy-MM-dd");
    CUnit* user = BindPageItem(band, 3, CHeaderFooterForm::kItemUser, 1);
    CUnit* text = BindPageItem(band, 4, CHeaderFooterForm::kItemNone, 1);
    const CString own("own");
    text->SetText(&own);

    CString today = COleDateTime::GetCurrentTime().Format("%m/%d/%Y %H:%M:%S");
    FormatDateText(today, CString("yyyy-MM-dd"));
    for (UINT page = 1; page <= 7; ++page) {
        CPrintInfo info = PageInfo(page, kDraw);
        // The preview of page 3 counts the job's pages all the same.
        info.m_bPreview = page == 3;
        band->FillFieldCells(&info, d.dc);
        EXPECT_EQ(std::string(number->GetText()), std::to_string(page));
        EXPECT_EQ(std::string(count->GetText()), "7") << "page " << page;
    }
    EXPECT_EQ(std::string(time->GetText()), std::string(today));
    EXPECT_EQ(std::string(user->GetText()), "alice");
    EXPECT_EQ(std::string(text->GetText()), "own");

    // Without a project the units keep what they show.
    d.doc.projectOpen = FALSE;
    const CPrintInfo info = PageInfo(2, kDraw, 9);
    band->FillFieldCells(&info, d.dc);
    EXPECT_EQ(std::string(number->GetText()), "7");
    EXPECT_EQ(std::string(count->GetText()), "7");
}

TEST(HeaderFooterForm, AHeaderStartsAtTheDrawTopAndAFooterEndsAtItsBottom)
{
    BandDocument d;
    d.AddForm(2, 2);
    d.AddBand(0, 1, 2);
    CHeaderFooterForm* footer = d.AddBand(1, 2, 2);
    auto linesIn = [](CTableForm* form, int width) {
        form->ForEachNode([width](int, CGridNode& n) {
            n.rightStyle.drawnWidth = width;
            n.downStyle.drawnWidth = width;
        });
    };
    linesIn(footer, 4);
    PaperImage paper(400, 300);
    CPrintInfo info = PageInfo(1, kDraw);
    d.list.PrintPageHeader(&paper.dc, &info);
    d.list.PrintPageFooter(&paper.dc, &info);
    // The header's top line lies on the draw rectangle's top, the footer's
    // bottom line ends on its bottom; nothing above or below.
    EXPECT_GT(paper.InkIn(QRect(kDraw.left, kDraw.top, kDraw.Width(), 2)), 0);
    EXPECT_EQ(paper.InkIn(QRect(0, 0, 400, kDraw.top)), 0);
    EXPECT_GT(paper.InkIn(QRect(kDraw.left, kDraw.bottom - 2, kDraw.Width(), 2)), 0);
    EXPECT_EQ(paper.InkIn(QRect(0, kDraw.bottom, 400, 300 - kDraw.bottom)), 0);
    // The footer's top line stands a band height above the bottom.
    const int top = kDraw.bottom - footer->GetBandHeight(&d.doc, 0);
    EXPECT_GT(paper.InkIn(QRect(kDraw.left + 5, top - 1, 20, 3)), 0);
    EXPECT_EQ(paper.InkIn(QRect(kDraw.left + 5, top - 12, 20, 8)), 0);
}

TEST(HeaderFooterForm, UnitsLeftOffTheFirstPagePrintFromPageTwoOn)
{
    BandDocument d;
    d.AddForm(1, 1);
    CHeaderFooterForm* footer = d.AddBand(1, 1, 3);
    const CString later("LATER"), always("ALWAYS");
    BindPageItem(footer, 0, CHeaderFooterForm::kItemNone, 0)->SetText(&later);
    BindPageItem(footer, 1, CHeaderFooterForm::kItemNone, 1)->SetText(&always);
    SetNthUnitText(footer, 2, "PLAIN");
    PdfPrinter pdf(400, 300);
    const PdfPages pages = pdf.Print(2, [&](CDC& dc, int page) {
        CPrintInfo info = PageInfo(UINT(page), kDraw, 2);
        d.list.PrintPageFooter(&dc, &info);
    });
    ASSERT_EQ(pages.count, 2);
    // Neighbouring cells may read as one word: the page's text is searched.
    auto onPage = [&pages](int page, const char* text) {
        std::string all;
        for (const std::string& w : pages.WordsOn(page))
            all += w + " ";
        return all.find(text) != std::string::npos;
    };
    EXPECT_FALSE(onPage(1, "LATER"));
    EXPECT_TRUE(onPage(1, "ALWAYS"));
    EXPECT_TRUE(onPage(1, "PLAIN")) << "an unbound unit prints on every page";
    EXPECT_TRUE(onPage(2, "LATER"));
    EXPECT_TRUE(onPage(2, "ALWAYS"));
    // The footer's words stand inside its band at the page body's bottom.
    ASSERT_FALSE(pages.words.empty());
    const PdfWord* word = &pages.words.front();
    EXPECT_LE(word->bottom, kDraw.bottom);
    EXPECT_GE(word->y, kDraw.bottom - footer->GetBandHeight(&d.doc, 0) - 1);
}
