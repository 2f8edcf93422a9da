// A unit on paper: its lines spread over pages, and what the background
// option leaves out.
#include "tests/PrintPages.h"
#include "tests/units/UnitTestSupport.h"
#include "units/PrintOptions.h"

namespace {

// A unit with a text rectangle 100 pixels high and one line per height.
std::unique_ptr<CUnit> UnitOfLines(const std::vector<int>& heights)
{
    auto u = std::make_unique<CUnit>(CRect(0, 0, 200, 100), nullptr, nullptr, kAlignLeft);
    // Without margins the text rectangle is as high as the cell, so a page holds 100 pixels.
    u->SetMargins(CRect(0, 0, 0, 0), 1);
    u->SetRect(CRect(0, 0, 200, 100), 1, 1);
    // Starts at 1 because a new unit already has one line.
    for (size_t i = 1; i < heights.size(); ++i)
        AppendParagraph(*u, CString("x"), {{1, "宋体", 9}});
    for (size_t i = 0; i < heights.size(); ++i)
        LineNo(*u, int(i))->totalHeight = heights[i];
    return u;
}

// Copies the result into a vector, which the test can compare and print as a whole.
std::vector<UINT> Pages(CUnit& u, int extra)
{
    CUIntArray pages;
    u.SplitLinesIntoPages(&pages, extra);
    std::vector<UINT> out;
    for (INT_PTR i = 0; i < pages.GetSize(); ++i)
        out.push_back(pages[i]);
    return out;
}

// Puts a print option source in place for as long as the object lives. The destructor takes it out
// again, so a later test does not print with this option.
struct OptionsScope {
    explicit OptionsScope(int background)
    {
        // The value is captured by copy, because the source is called after the constructor's
        // parameter is gone.
        SetUnitPrintOptionsSource([background] { return UnitPrintOptions{background, 0}; });
    }
    ~OptionsScope() { SetUnitPrintOptionsSource(nullptr); }
};

} // namespace

TEST(UnitPrint, LinesSpreadOverPagesOfTheTextRectangle)
{
    struct Case {
        const char* what;
        std::vector<int> heights;
        int extra;
        std::vector<UINT> pages; // (first line, count) pairs
    };
    const Case cases[] = {
        {"lines that exactly fill the rectangle", {50, 50}, 0, {0, 2}},
        {"one more pixel starts a second page", {50, 51}, 0, {0, 1, 1, 1}},
        {"a line taller than the cell has a page of its own", {30, 150, 20}, 0, {0, 1, 1, 1, 2, 1}},
        {"later pages are taller by the extra height", {100, 60, 60}, 20, {0, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto u = UnitOfLines(c.heights);
        // Checks that the unit has one line per height before the page numbers are trusted.
        ASSERT_EQ(u->GetLineList()->GetCount(), int(c.heights.size()));
        EXPECT_EQ(Pages(*u, c.extra), c.pages);
    }
}

TEST(UnitPrint, TheBackgroundOptionLeavesOutTheBackgroundButNotTextOrDiagonals)
{
    // Green ground, red diagonal and dark text can be told apart by colour alone, so one printed
    // image answers for all three.
    auto u = std::make_unique<CUnit>(CRect(0, 0, 200, 60), nullptr, nullptr, kAlignLeft);
    const CString text("TEXT");
    u->SetText(&text);
    u->SetVerticalAlignmentRaw(0);
    u->SetBackColorRaw(RGB(0, 255, 0));
    DiagonalLineStyle lines;
    lines.present = 1;
    lines.count = 1;
    lines.color = RGB(255, 0, 0);
    lines.penPoints = 2;
    u->SetDiagonalLines(nullptr, lines);

    auto print = [&](int option) {
        // Must stay alive until DrawObjects has run, since the option is in force only as long as
        // it.
        OptionsScope scope(option);
        PaperImage paper(240, 100);
        CDC reference;
        reference.CreateCompatibleDC(nullptr);
        EXPECT_EQ(u->DrawObjects(&paper.dc, &reference, 20, 20, 220, 80, 0, nullptr, 0, -1, TRUE), 1);
        // The copy owns its pixels and stays valid after the paper is destroyed at the end of the
        // lambda.
        return paper.Finish().copy();
    };
    auto count = [](const QImage& img, auto pred) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += pred(img.pixel(x, y));
        return n;
    };
    // The limits leave room for blended edge pixels, so the test does not depend on exact colour
    // values.
    auto green = [](QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; };
    auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    auto dark = [](QRgb p) { return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80; };

    const QImage with = print(1);
    // Half of the 12000 pixels of the unit, as text and diagonal cover part of the ground.
    EXPECT_GT(count(with, green), 200 * 60 / 2);
    const QImage without = print(0);
    EXPECT_EQ(count(without, green), 0);
    EXPECT_GT(count(without, red), 50) << "the diagonal line prints";
    EXPECT_GT(count(without, dark), 20) << "the text prints";
    // Nothing reaches outside the page rectangle of the unit.
    EXPECT_EQ(count(without.copy(0, 0, 240, 19), [](QRgb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }), 0);
}
