// Table lines drawn by a form: crossings join by style class, hidden lines
// show the background.
#include "grid/FormDocument.h"
#include "grid/TableForm.h"
#include "tests/PrintPages.h"
#include "tests/grid/FormTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Two by two cells of 40 pixels; node 4 is the crossing in the middle at (56, 56).
class FormDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        dc = wnd.GetDC();
        form = new CTableForm(&wnd, dc, 1.0f);
        int rows = 2, columns = 2;
        ASSERT_EQ(form->BuildLattice(&rows, &columns, 40, 40), 1);
        n = form->GetGridNodes();
    }
    void TearDown() override
    {
        delete form;
        wnd.ReleaseDC(dc);
    }
    static CLineStyle Style(DWORD code, int width, COLORREF colour)
    {
        CLineStyle s;
        s.drawnWidth = width;
        s.width = float(width);
        s.styleCode = code;
        s.lineColour = colour;
        s.gapColour = kWhite;
        return s;
    }
    // The vertical and the horizontal line through the middle node.
    void StyleMiddleLines(const CLineStyle& vertical, const CLineStyle& horizontal)
    {
        n[1].downStyle = n[4].downStyle = vertical;
        n[3].rightStyle = n[4].rightStyle = horizontal;
    }
    void Draw()
    {
        RECT all{0, 0, 640, 480};
        dc->FillSolidRect(&all, kWhite);
        form->DrawForm(dc, nullptr, 1);
    }

    FormWindow wnd;
    CDC* dc = nullptr;
    CTableForm* form = nullptr;
    CGridNode* n = nullptr;
};

TEST_F(FormDraw, DoubleLineRunsThroughASingleLine)
{
    StyleMiddleLines(Style(LINE_DOUBLE, 9, kRed), Style(LINE_SOLID, 3, kBlue));
    Draw();
    // The double line's band is x 52..60: strokes 52-54 and 58-60, gap between,
    // unbroken where the blue line crosses it (y 55..57).
    for (int y = 50; y < 63; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(wnd.Pixel(52, y), kRed);
        EXPECT_EQ(wnd.Pixel(54, y), kRed);
        EXPECT_EQ(wnd.Pixel(56, y), kWhite);
        EXPECT_EQ(wnd.Pixel(58, y), kRed);
        EXPECT_EQ(wnd.Pixel(60, y), kRed);
    }
    // The single line ends flat at the double line's edges.
    for (int y = 55; y < 58; ++y) {
        EXPECT_EQ(wnd.Pixel(51, y), kBlue);
        EXPECT_EQ(wnd.Pixel(61, y), kBlue);
        EXPECT_EQ(wnd.Pixel(40, y), kBlue);
    }
    EXPECT_EQ(wnd.Pixel(40, 54), kWhite);
    EXPECT_EQ(wnd.Pixel(40, 58), kWhite);
}

TEST_F(FormDraw, LinesOfOneClassShareTheCrossingInFourTriangles)
{
    StyleMiddleLines(Style(LINE_SOLID, 5, kRed), Style(LINE_SOLID, 5, kBlue));
    Draw();
    // The crossing square is 54..58 both ways; each segment takes the
    // triangle on its side and nothing is left unpainted.
    EXPECT_EQ(wnd.Pixel(56, 54), kRed);  // from above
    EXPECT_EQ(wnd.Pixel(56, 58), kRed);  // from below
    EXPECT_EQ(wnd.Pixel(54, 56), kBlue); // from the left
    EXPECT_EQ(wnd.Pixel(58, 56), kBlue); // from the right
    for (int y = 54; y < 59; ++y)
        for (int x = 54; x < 59; ++x)
            EXPECT_NE(wnd.Pixel(x, y), kWhite) << x << "," << y;
    EXPECT_EQ(wnd.Pixel(56, 45), kRed);
    EXPECT_EQ(wnd.Pixel(45, 56), kBlue);
}

TEST_F(FormDraw, OuterBorderRunsThroughAHigherClassLineEndingAtIt)
{
    // A thick double line ends at the thin left border of the form.
    n[3].rightStyle = n[4].rightStyle = Style(LINE_DOUBLE, 9, kRed);
    n[0].downStyle = n[3].downStyle = Style(LINE_SOLID, 1, kBlue);
    Draw();
    for (int y = 50; y < 62; ++y)
        EXPECT_EQ(wnd.Pixel(16, y), kBlue) << y;
    EXPECT_EQ(wnd.Pixel(17, 52), kRed);
    EXPECT_EQ(wnd.Pixel(30, 52), kRed);
    EXPECT_EQ(wnd.Pixel(30, 56), kWhite);
}

TEST_F(FormDraw, HiddenSegmentShowsTheBackgroundEvenWhenDrawn)
{
    Draw();
    EXPECT_NE(wnd.Pixel(36, 56), kWhite); // the default line is there
    n[3].rightStyle.hidden = 1;
    form->DrawHorizontalSegments(3, 4, 0);
    EXPECT_EQ(wnd.Pixel(36, 56), kWhite);
    EXPECT_NE(wnd.Pixel(76, 56), kWhite); // the next segment stays
}

TEST_F(FormDraw, ErasingALineRedrawsTheLinesThatCrossIt)
{
    StyleMiddleLines(Style(LINE_SOLID, 3, kRed), Style(LINE_SOLID, 3, kBlue));
    Draw();
    form->EraseLine(1, 7, 1);
    EXPECT_EQ(wnd.Pixel(56, 30), kWhite);
    EXPECT_EQ(wnd.Pixel(56, 80), kWhite);
    // The crossing line is drawn again on both sides of the node.
    for (int x = 40; x < 70; ++x) {
        if (x < 54 || x > 58) {
            EXPECT_EQ(wnd.Pixel(x, 56), kBlue) << x;
        }
    }
    // Nodes on neither a common row nor a common column change nothing.
    const QImage before = wnd.Snapshot();
    form->EraseLine(0, 4, 1);
    EXPECT_TRUE(wnd.Snapshot() == before);
}

// Runs along the outer edges are narrowed to the part of a tall form that
// the (scrolled) view shows: from the node before the view to the first past it.
TEST(FormDrawRuns, RunsAreNarrowedToTheView)
{
    FormWindow wnd(640, 480);
    CDC* dc = wnd.GetDC();
    CTableForm form(&wnd, dc, 1.0f);
    int rows = 60, columns = 2;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 0, 0), 1);
    RECT client;
    wnd.GetClientRect(&client);
    const int stride = 3;
    const int bottomLeft = 60 * stride;
    auto rowOf = [&](int node) { return node / stride; };
    // Rows lie at 16 + 30 r.
    auto firstRowBelow = [](int y) { return y < 16 ? 0 : (y - 16) / 30 + 1; };

    const struct {
        int scroll;
    } cases[] = {{0}, {300}, {316}, {1400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scroll);
        dc->SetViewportOrg(0, -c.scroll);
        const int top = c.scroll, bottom = c.scroll + client.bottom;
        int first = -1, last = -1;
        form.ClipVerticalRunToView(0, bottomLeft, &first, &last);
        const int firstVisible = (top <= 16) ? 0 : (top - 16 + 29) / 30; // first row at or below the top
        EXPECT_EQ(rowOf(first), firstVisible == 0 ? 0 : firstVisible - 1);
        const int pastBottom = firstRowBelow(bottom);
        EXPECT_EQ(rowOf(last), std::min(pastBottom, 60));
    }
    // A run that lies wholly above the view stays as it was.
    dc->SetViewportOrg(0, -1400);
    int first = -1, last = -1;
    form.ClipVerticalRunToView(0, 10 * stride, &first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 10 * stride);
    dc->SetViewportOrg(0, 0);
    wnd.ReleaseDC(dc);
}

// Printing places segments from the form's top-left corner in print pixels;
// a preview page widens lines thinner than its printer's least stroke.
TEST(FormDrawRuns, PrintedSegmentsStartAtTheOffsetAndKeepTheLeastStroke)
{
    FormWindow wnd(640, 480);
    CFormDocument doc;
    doc.m_nLogPixelsX = doc.m_nLogPixelsY = 192; // twice the screen
    wnd.doc = &doc;
    CDC* dc = wnd.GetDC();
    CTableForm form(&wnd, dc, 1.0f);
    int rows = 1, columns = 1;
    ASSERT_EQ(form.BuildLattice(&rows, &columns, 0, 0), 1);
    // The preview of a printer of 288 pixels per inch: its least stroke is 4.
    PaperImage preview(640, 480, 288);
    form.PrintRowSegment(&preview.dc, 0, POINT{100, 200}, 1);
    const QImage& page = preview.Finish();
    auto white = [&](int x, int y) { return page.pixel(x, y) == qRgb(255, 255, 255); };
    // 60 screen pixels are 120 print pixels; the 0.5-point line (1 pixel at
    // 192 per inch) is widened to 4 rows.
    for (int y = 199; y <= 204; ++y) {
        SCOPED_TRACE(y);
        const bool inLine = y >= 200 && y < 204;
        EXPECT_EQ(white(160, y), !inLine);
        EXPECT_EQ(white(218, y), !inLine);
    }
    EXPECT_EQ(white(99, 201), true);
    EXPECT_EQ(white(222, 201), true);
    wnd.ReleaseDC(dc);
}

} // namespace
