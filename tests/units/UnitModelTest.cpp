// The unit record and its text model: construction, the owning list, run
// comparison, accessors, geometry, sizes at a zoom and line metrics.
#include "tests/units/UnitTestSupport.h"

#include "units/ScreenScale.h"

#include <cstdlib>

namespace {

// 200 wide and 60 high, placed away from the origin so that a lost left or top offset changes the
// results.
const CRect kCell(10, 20, 210, 80);

// Fixes the defaults of a unit made without view and font; the line metrics, stored bytes and
// geometry in the other tests build on these numbers.
TEST(UnitModel, NewUnitWithoutFontIsSongTiNinePointsCentredWithOneEmptyLine)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    const RunFormat* run = u.GetFirstRunFont();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Utf8(CString(run->font.lfFaceName)), "宋体");
    EXPECT_FLOAT_EQ(run->pointSize, 9.0f);
    // 9 × 96 / 72 = 12. The minus sign is the LOGFONT way of asking for a character height instead
    // of a cell height.
    EXPECT_EQ(run->font.lfHeight, -12); // 9 points at 96 pixels per inch
    EXPECT_EQ(run->textColor, 0u);
    // 0xFFFFFFFF is no RGB colour, which lets it stand for "no background".
    EXPECT_EQ(run->backColor, COLORREF(-1));
    // A COLORREF keeps red in its lowest byte, so 255 is pure red.
    EXPECT_EQ(run->effectColor, 255u);
    // Style -1 means that no fill is drawn for the run.
    EXPECT_EQ(run->backFill.style, -1);
    EXPECT_EQ(run->textFill.style, -1);
    EXPECT_EQ(run->charCount, 0);

    EXPECT_TRUE(u.IsEmpty());
    const LayoutLine* line = u.GetCurrentLine();
    EXPECT_EQ(line->spacingPoints, 2);
    // 2 points are 2.67 pixels at 96 pixels per inch, cut down to 2. The total height is the text
    // height plus this: 12 + 2 = 14.
    EXPECT_EQ(line->spacingPixels, 2);
    EXPECT_EQ(line->textHeight, 12);
    EXPECT_EQ(line->totalHeight, 14);
    EXPECT_EQ(line->hardBreak, 1);
    EXPECT_EQ(u.GetVerticalAlignment(), 1);
    // Alignment 1 centres the text: 20 + (60 - 14) / 2 = 43.
    EXPECT_EQ(u.GetTextTop(), kCell.top + (kCell.Height() - 14) / 2);
    EXPECT_EQ(u.GetFill().style, -1);
    // The kind is set to 7 even while style -1 keeps the fill off.
    EXPECT_EQ(u.GetFill().kind, 7);
}

TEST(UnitModel, GivenFontHeightIsTakenAsPointsAndRecomputedAtTheZoom)
{
    LOGFONTA lf = FaceFont("黑体");
    // Read as 12 points and not as pixels; only the size of the number counts, not its sign.
    lf.lfHeight = -12;
    struct Case {
        float zoom;
        // 12 points are 16 pixels at zoom 1, and the zoom multiplies that: 32 at 2, 8 at 0.5.
        LONG deviceHeight;
    } cases[] = {{1.0f, -16}, {2.0f, -32}, {0.5f, -8}};
    for (const Case& c : cases) {
        ZoomView view(c.zoom);
        CUnit u(kCell, &view, &lf, kAlignLeft);
        RunFormat* run = u.GetFirstRunFont();
        EXPECT_FLOAT_EQ(run->pointSize, 12.0f) << c.zoom;
        EXPECT_EQ(run->font.lfHeight, c.deviceHeight) << c.zoom;
        RunFormat back = *run;
        // With 0 the conversion goes from device height back to points, undoing the zoom. It works
        // on a copy, so the unit's own run stays as it was.
        u.ConvertRunFontSize(&back, 0);
        EXPECT_FLOAT_EQ(back.pointSize, 12.0f) << c.zoom;
    }
}

// The text height must follow the zoom along with the font: 9 points give 12 pixels at zoom 1 and
// 24 at zoom 2, without rounding in either case.
TEST(UnitModel, NinePointsAtZoomTwoHaveTwiceTheDeviceHeight)
{
    ZoomView one(1.0f), two(2.0f);
    CUnit a(kCell, &one, nullptr, kAlignLeft), b(kCell, &two, nullptr, kAlignLeft);
    EXPECT_EQ(b.GetFirstRunFont()->font.lfHeight, 2 * a.GetFirstRunFont()->font.lfHeight);
    EXPECT_EQ(b.GetCurrentLine()->textHeight, 2 * a.GetCurrentLine()->textHeight);
}

// Walks one list through growing, lookup and removal. The order matters, as each count builds on
// the calls before it.
TEST(UnitModel, OwningListRemovesAndFreesItsBlocks)
{
    myCPtrList list;
    // Returns the count from before the removal: 0 for the empty list here, 3 further down when
    // three blocks are left.
    EXPECT_EQ(list.DeleteTail(), 0);
    list.DeleteHead(); // nothing on an empty list
    // A negative number adds that many blocks of the given byte size; a positive one removes
    // blocks, as the last call with 1 shows.
    list.ResizeTail(-3, 208);
    EXPECT_EQ(list.GetCount(), 3);
    list.ResizeHead(-2, 56);
    EXPECT_EQ(list.GetCount(), 5);
    EXPECT_EQ(list.IndexOf(list.FindIndex(3)), 3);
    // A position that is not in the list answers the count, one past the last index.
    EXPECT_EQ(list.IndexOf(nullptr), 5);
    // The range is half open: blocks 1 and 2 go, five become three. The returned position is that
    // of the old block 3, which now has index 1.
    POSITION after = list.DeleteRange(1, 3);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.IndexOf(after), 1);
    EXPECT_EQ(list.DeleteTail(), 3);
    list.DeleteAllButHead();
    EXPECT_EQ(list.GetCount(), 1);
    list.ResizeTail(1, 0);
    EXPECT_TRUE(list.IsEmpty());
    // The class must be registered under its name and creatable from it, which takes a create
    // function in its runtime class.
    EXPECT_EQ(CRuntimeClass::FromName("myCPtrList")->m_pfnCreateObject != nullptr, true);
}

// Equality is about what the user formatted. Pixel sizes change with the zoom and the count with
// the amount of text, so neither may make two formats differ.
TEST(UnitModel, RunFormatsCompareWithoutDeviceSizesAndCount)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    const RunFormat base = *u.GetFirstRunFont();
    struct Case {
        const char* change;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*apply)(RunFormat&);
        bool same;
    } cases[] = {
        {"device height (another zoom)", [](RunFormat& r) { r.font.lfHeight *= 2; }, true},
        {"device width", [](RunFormat& r) { r.font.lfWidth = 7; }, true},
        {"character count", [](RunFormat& r) { r.charCount = 9; }, true},
        {"point size", [](RunFormat& r) { r.pointSize = 10; }, false},
        {"text colour", [](RunFormat& r) { r.textColor = 0xFF; }, false},
        {"weight", [](RunFormat& r) { r.font.lfWeight = FW_BOLD; }, false},
        {"effect block", [](RunFormat& r) { r.effectYPoints = 1; }, false},
        {"text fill", [](RunFormat& r) { r.textFill.style = 2; }, false},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh copy of the base, so exactly one change is judged at a
        // time.
        RunFormat other = base;
        c.apply(other);
        EXPECT_EQ(SameRunFormat(base, other), c.same) << c.change;
    }
}

// Asks for lines that exist and lines that do not: a missing line must give a neutral answer and
// not a failure.
TEST(UnitModel, AccessorsAnswerNeutralValuesForMissingLines)
{
    CUnit u(kCell, nullptr, nullptr, kAlignRight);
    const CString ab("ab"), cd("cd");
    u.SetText(&ab);
    AppendParagraph(u, cd, {{2, "宋体", 9}});
    LineNo(u, 0)->hardBreak = 0; // "ab" wraps on into "cd"
    // No line break appears between the two parts, since the first line has no hard break.
    EXPECT_EQ(u.GetText(), CString("abcd"));
    EXPECT_EQ(u.GetTextLength(), 4);
    EXPECT_EQ(u.GetLineAlignment(1), kAlignRight);
    EXPECT_EQ(u.GetLineAlignment(5), 1);
    EXPECT_FALSE(u.SetLineAlignment(5, kAlignLeft));
    EXPECT_EQ(u.GetLineSpacingAt(5), 0);
    EXPECT_EQ(u.FindLine(2), nullptr);
    EXPECT_EQ(u.GetParagraphIndex(u.FindLine(1)), 0);
    EXPECT_EQ(u.GetLineIndex(u.FindLine(1)), 1);
    EXPECT_FALSE(u.IsEmpty());

    CUnit single(kCell, nullptr, nullptr, kAlignLeft);
    single.SetText(&ab);
    // With a single line there is nothing to drop, so the call says false and keeps the text.
    EXPECT_FALSE(single.KeepFirstParagraph(nullptr));
    EXPECT_EQ(single.GetText(), ab);
    EXPECT_TRUE(u.KeepFirstParagraph(nullptr));
    // What stays is the first line: "cd" goes although it belongs to the same paragraph as "ab".
    EXPECT_EQ(u.GetText(), ab);
    ExpectModelConsistent(u);
}

TEST(UnitModel, SetTextReplacesEverythingByOneLineAndSaysWhenNothingChanged)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    const CString a = Gbk("甲乙 abc"), b("x");
    EXPECT_EQ(u.SetText(&a), 1);
    AppendParagraph(u, b, {{1, "黑体", 20}});
    // The text equals the first line, but a second line existed, so this counts as a change. The
    // next call finds one line with the same text and returns 0.
    EXPECT_EQ(u.SetText(&a), 1); // two lines become one
    EXPECT_EQ(u.GetLineList()->GetCount(), 1);
    EXPECT_EQ(u.SetText(&a), 0);
    // Run counts are bytes: "甲乙 abc" has 4 for the two characters and 4 for the rest, 8 in all.
    EXPECT_EQ(u.GetFirstRunFont()->charCount, a.GetLength());
    EXPECT_EQ(u.GetCaretOffset(), 0);
    ExpectModelConsistent(u);
}

TEST(UnitGeometry, SetRectMovesTheTextWithTheCellAndReportsNoChange)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    EXPECT_EQ(u.SetRect(kCell), 0);
    // The same rectangle, but with the third argument set the call does its work and reports 1.
    EXPECT_EQ(u.SetRect(kCell, 0, 1), 1);

    // Centred text lower than the cell is centred again in the new cell.
    CRect moved = kCell;
    moved.OffsetRect(0, 10);
    const int before = u.GetCurrentLineTop();
    // The cell keeps its height while it moves, so centring the text again also comes to a shift
    // of 10. The caret has to move with the line.
    EXPECT_EQ(u.SetRect(moved), 1);
    EXPECT_EQ(u.GetCurrentLineTop(), before + 10);
    EXPECT_EQ(u.GetCaretPoint().y, before + 10);

    // Top-aligned text moves by the same amount.
    u.SetVerticalAlignmentRaw(0);
    const int top = u.GetTextTop();
    moved.OffsetRect(0, 10);
    u.SetRect(moved);
    EXPECT_EQ(u.GetTextTop(), top + 10);
}

TEST(UnitGeometry, BottomAlignedTextTallerThanItsCellShowsItsFirstLine)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    u.SetVerticalAlignmentRaw(2);
    // A 14 pixel line in a cell 5 high would start at 5 - 14 = -9 if it were aligned to the
    // bottom; the top is held at 0 instead.
    EXPECT_EQ(u.SetRect(CRect(0, 0, 100, 5), 0, 0, 1), 1);
    EXPECT_EQ(u.GetTextTop(), 0);
}

TEST(UnitGeometry, MarginsShrinkTheTextRectangleAndKeepTheOuterOne)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    // Left, top, right and bottom margins are taken off inwards: 10 + 3, 20 + 4, 210 - 5 and 80 -
    // 6.
    u.SetMargins(CRect(3, 4, 5, 6));
    CRect text;
    u.GetRect(&text);
    EXPECT_EQ(text, CRect(13, 24, 205, 74));
    EXPECT_EQ(CRect(u.GetOuterRect()), kCell);
}

TEST(UnitGeometry, OutlinesOfEightValuesOrFewerAreRectangles)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    CUIntArray rect, lshape;
    // An outline is a flat list of x and y in turn. Eight values are four corners, a plain
    // rectangle; the L shape has six corners and twelve values.
    for (UINT v : {10u, 20u, 210u, 20u, 210u, 80u, 10u, 80u})
        rect.Add(v);
    for (UINT v : {10u, 20u, 210u, 20u, 210u, 50u, 110u, 50u, 110u, 80u, 10u, 80u})
        lshape.Add(v);
    // Neither 0 nor 1, so the first check proves that SetOutline wrote the value.
    int changed = -1;
    u.SetOutline(&rect, kCell, &changed);
    EXPECT_EQ(changed, 0);
    // A rectangle is not kept as an outline, as the cell rectangle already says the same.
    EXPECT_EQ(u.GetOutline().GetSize(), 0);
    u.SetOutline(&lshape, kCell, &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(u.GetOutline().GetSize(), 12);
    u.SetOutline(&lshape, kCell, &changed);
    EXPECT_EQ(changed, 0);
    // Adds 5 to the x values and 1 to the y values, so the bounds move down by 1 as well.
    u.OffsetOutline(POINT{5, 1});
    EXPECT_EQ(u.GetOutline()[0], 15u);
    EXPECT_EQ(u.GetOutlineBounds().top, kCell.top + 1);
}

TEST(UnitGeometry, LineSpacingChangesTheCaretParagraphOnly)
{
    TestSurface s(300, 200);
    CUnit u(CRect(0, 0, 300, 200), nullptr, nullptr, kAlignLeft);
    const CString a("one"), b("two"), c("three");
    u.SetText(&a);
    AppendParagraph(u, b, {{3, "宋体", 9}});
    AppendParagraph(u, c, {{5, "宋体", 9}});
    // Puts the caret in "two", the middle one of three paragraphs, so that a change spilling over
    // to either side would show.
    u.SetCurrentLine(1);
    EXPECT_EQ(u.SetLineSpacing(&s.dc, 10), 1);
    EXPECT_EQ(u.GetLineSpacingAt(0), 2);
    EXPECT_EQ(u.GetLineSpacingAt(1), 10);
    EXPECT_EQ(u.GetLineSpacingAt(2), 2);
    // Spacing is given in points, but the total height is in pixels, so it has to be converted
    // before it is added.
    EXPECT_EQ(LineNo(u, 1)->totalHeight, LineNo(u, 1)->textHeight + CScreenScale::PointsToPixelsY(10, 1.0f));
}

TEST(UnitGeometry, FontSizesScaleAndComeBackFromAListOfRunSizes)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    const CString a("abcde"), b("fghi");
    u.SetText(&a);
    // Byte counts and sizes over both lines are 3 at 9 points, 2 at 12 and 4 at 20; the lists
    // below are read against these.
    SetLineRuns(u, 0, {{3, "宋体", 9}, {2, "宋体", 12}});
    AppendParagraph(u, b, {{4, "黑体", 20}});
    // Has to hold before GetRunSizes is called: that call is not told the size of the array, which
    // has room for three.
    ASSERT_EQ(u.CountNonEmptyRuns(), 3);
    CUnit::RunSize kept[3];
    ASSERT_EQ(u.GetRunSizes(kept), 3);

    u.ScaleFontSizes(2.0f, 0, 1);
    EXPECT_FLOAT_EQ(RunNo(LineNo(u, 1), 0)->pointSize, 40.0f);
    // 40 × 96 / 72 = 53.33, cut to 53. The line height must be worked out again from it.
    EXPECT_EQ(RunNo(LineNo(u, 1), 0)->font.lfHeight, -53);
    EXPECT_EQ(LineNo(u, 1)->textHeight, 53);

    struct Case {
        std::vector<CUnit::RunSize> list;
        float sizes[3];
    } cases[] = {
        {{kept[0], kept[1], kept[2]}, {9, 12, 20}},
        // Triples that do not follow the runs: each run takes the triple
        // that covers its first byte.
        {{{5, 10, 0}, {4, 30, 0}}, {10, 10, 30}},
        {{{2, 8, 0}, {7, 16, 0}}, {8, 16, 16}},
    };
    for (const Case& c : cases) {
        int index = 0;
        u.ScaleRunsFromList(c.list.data(), &index);
        // The index must end at the length of the list, which shows that the triples were used up
        // across both lines.
        EXPECT_EQ(index, int(c.list.size()));
        EXPECT_FLOAT_EQ(RunNo(LineNo(u, 0), 0)->pointSize, c.sizes[0]);
        EXPECT_FLOAT_EQ(RunNo(LineNo(u, 0), 1)->pointSize, c.sizes[1]);
        EXPECT_FLOAT_EQ(RunNo(LineNo(u, 1), 0)->pointSize, c.sizes[2]);
    }
    // 16 × 96 / 72 = 21.33, cut to 21, from the last list applied.
    EXPECT_EQ(LineNo(u, 1)->textHeight, 21); // 16 points
}

// Rescaling keeps its last answers: runs that differ in any one size, taken
// in turns at changing zooms, each get the pixels of their own sizes.
TEST(UnitGeometry, RescaledRunsTakeThePixelsOfTheirOwnSizesAtTheZoom)
{
    struct Sizes {
        float height, width;
        int effectX, effectY, extra;
    } const formats[] = {
        {9, 0, 0, 0, 0},
        {12, 6, 3, 0, 0},
        {9, 6, 0, 9, 6}, // the first's height with the second's width
        {9, 0, 0, 0, 6}, // the first with only an extra
    };
    struct Pixels {
        LONG height, width;
        int effectX, effectY, extra;
    };
    // Works out the pixels without the unit's code. The sizes chosen come to whole pixels at the
    // three zooms, for example 3 points at 0.5 give 2, so the cast to int loses nothing.
    const auto at = [](const Sizes& s, float zoom) {
        const auto px = [zoom](float points) { return int(points * 96.0f / 72.0f * zoom); };
        return Pixels{-px(s.height), px(s.width), px(float(s.effectX)), px(float(s.effectY)), px(float(s.extra))};
    };
    std::vector<std::unique_ptr<CUnit>> units;
    for (const Sizes& s : formats) {
        units.push_back(std::make_unique<CUnit>(kCell, nullptr, nullptr, kAlignLeft));
        // Only the point sizes are set; filling in the pixels is left to RescaleToZoom.
        RunFormat* run = units.back()->GetFirstRunFont();
        run->pointSize = s.height;
        run->pointWidth = s.width;
        run->effectXPoints = s.effectX;
        run->effectYPoints = s.effectY;
        run->extraPoints = s.extra;
    }
    // Neighbours that differ in one size, and each zoom starting with the
    // format the last one ended with.
    const size_t order[] = {0, 3, 0, 1, 2, 1, 0};
    // Zoom 1 comes back at the end, so answers kept from 2 or 0.5 would show.
    for (const float zoom : {1.0f, 2.0f, 0.5f, 1.0f})
        for (const size_t i : order) {
            units[i]->RescaleToZoom(zoom);
            const RunFormat* run = units[i]->GetFirstRunFont();
            const Pixels want = at(formats[i], zoom);
            EXPECT_EQ(run->font.lfHeight, want.height) << i << " at " << zoom;
            EXPECT_EQ(run->font.lfWidth, want.width) << i << " at " << zoom;
            EXPECT_EQ(run->effectXPixels, want.effectX) << i << " at " << zoom;
            EXPECT_EQ(run->effectYPixels, want.effectY) << i << " at " << zoom;
            EXPECT_EQ(run->extraPixels, want.extra) << i << " at " << zoom;
            // The vertical effect offset adds to the line, but width and extra do not. The third
            // format at zoom 2 gives 24 + 24 = 48.
            EXPECT_EQ(units[i]->GetCurrentLine()->textHeight, -want.height + want.effectY) << i << " at " << zoom;
        }
}

TEST(UnitMetrics, HeightsCountOnlyRunsWithCharactersUnlessAskedForTheTallest)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    const CString t("abc");
    u.SetText(&t);
    // An empty run at 20 points before the text at 9. CalcLineHeight must pass over the empty one
    // and stay at 12.
    SetLineRuns(u, 0, {{0, "宋体", 20}, {3, "宋体", 9}});
    LayoutLine* line = LineNo(u, 0);
    CUnit::CalcLineHeight(line);
    EXPECT_EQ(line->textHeight, 12);
    EXPECT_EQ(line->totalHeight, 14);
    // This search counts empty runs too, and it also writes the height it finds into the line: 20
    // × 96 / 72 = 26.67, cut to 26.
    const RunFormat* tallest = u.FindTallestRun(u.FindLine(0));
    ASSERT_NE(tallest, nullptr);
    EXPECT_FLOAT_EQ(tallest->pointSize, 20.0f);
    EXPECT_EQ(line->textHeight, 26);

    // An effect shifted vertically adds its offset to the run's height.
    RunFormat* run = RunNo(line, 1);
    run->effectYPoints = -3;
    // With 1 the conversion goes from points to pixels: -3 points become -4 pixels. The line then
    // grows by 4, as the size of the offset counts and not its direction.
    u.ConvertRunFontSize(run, 1);
    CUnit::CalcLineHeight(line);
    EXPECT_EQ(line->textHeight, 12 + 4);
}

TEST(UnitMetrics, CharactersMeasureByBytesForwardAndBackward)
{
    TestSurface s(100, 100);
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    const CString t = Gbk("a中");
    u.SetText(&t);
    const RunFormat* run = u.GetFirstRunFont();
    const char* p = t.GetString();
    // A value that none of the calls returns, so the 0 checked next must have been written by the
    // call.
    int bytes = -9;
    // Backward from the start of the text there is no character, so both width and byte count are
    // 0.
    EXPECT_EQ(u.MeasureChar(&s.dc, &p, 0, &bytes, run, FALSE, nullptr), 0);
    EXPECT_EQ(bytes, 0);
    const int wa = u.MeasureChar(&s.dc, &p, 0, &bytes, run, TRUE, nullptr);
    EXPECT_EQ(bytes, 1);
    // Starts on the lead byte of "中" and takes both bytes as one character.
    const int wz = u.MeasureChar(&s.dc, &p, 1, &bytes, run, TRUE, nullptr);
    EXPECT_EQ(bytes, 2);
    EXPECT_GT(wz, wa);
    // Offset 3 is the end of the text. Going backward, both width and byte count come back
    // negative.
    EXPECT_EQ(u.MeasureChar(&s.dc, &p, 3, &bytes, run, FALSE, nullptr), -wz);
    EXPECT_EQ(bytes, -2);
    EXPECT_EQ(u.GetLineTextWidth(&s.dc, u.GetCurrentLine(), &t, nullptr), wa + wz);
}

TEST(UnitMetrics, ALineIsAsWideAsItsCharactersWithEachRunsExtra)
{
    TestSurface s(100, 100);
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    // A lead byte closing the text is a character of its own.
    const CString t = Gbk("ab中文c") + CString("\xB5");
    u.SetText(&t);
    // Eight bytes in two runs: "ab中" takes four, and 文, c and the lone lead byte the other four.
    // The boundary falls between two characters.
    SetLineRuns(u, 0, {{4, "宋体", 9}, {t.GetLength() - 4, "黑体", 12}});
    LayoutLine* line = u.GetCurrentLine();
    // Adds up the single widths from MeasureLineChars. They are measured again at each call, so a
    // change to the run between calls is picked up.
    auto eachAddedUp = [&] {
        std::vector<int> widths;
        u.MeasureLineChars(&s.dc, line, t, &widths);
        int sum = 0;
        for (const int w : widths)
            sum += w;
        return sum;
    };
    const int plain = u.GetLineTextWidth(&s.dc, line, &t, nullptr);
    EXPECT_EQ(plain, eachAddedUp());
    RunNo(line, 1)->extraPixels = 3;
    const int charsOfSecondRun = 3; // 文, c and the lone lead byte
    // The extra counts per character and not per byte: 3 × 3 = 9 pixels, although the run has four
    // bytes.
    EXPECT_EQ(u.GetLineTextWidth(&s.dc, line, &t, nullptr), plain + 3 * charsOfSecondRun);
    EXPECT_EQ(u.GetLineTextWidth(&s.dc, line, &t, nullptr), eachAddedUp());
}

TEST(UnitMetrics, TrailingSpacesCountInTheWidthOnlyForScrollingLines)
{
    TestSurface s(100, 100);
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    const CString bare("ab"), spaced("ab  "), blanks("   ");
    // The line's run gets four bytes here, enough to cover each of the three texts measured with
    // it.
    u.SetText(&spaced);
    LayoutLine* line = u.GetCurrentLine();
    const int w = u.GetLineTextWidth(&s.dc, line, &bare, nullptr);
    EXPECT_EQ(u.GetLineTextWidth(&s.dc, line, &spaced, nullptr), w);
    EXPECT_EQ(u.GetLineTextWidth(&s.dc, line, &blanks, nullptr), 0);
    // In a scrolling line the two trailing spaces count, so that typing them widens the line; a
    // text of blanks alone measures 0 otherwise.
    line->alignment = kAlignLeftScroll;
    EXPECT_GT(u.GetLineTextWidth(&s.dc, line, &spaced, nullptr), w);
}

TEST(UnitMetrics, RunsAtOffsetsPreferTheFollowingRunAtABoundary)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    const CString t("abcdef");
    u.SetText(&t);
    SetLineRuns(u, 0, {{2, "宋体", 9}, {4, "黑体", 9}});
    const LayoutLine* line = u.GetCurrentLine();
    struct Case {
        int offset;
        int index;
        int inRun;
        BOOL found;
    } cases[] = {{0, 0, 0, TRUE}, {1, 0, 1, TRUE}, {2, 1, 0, TRUE}, {6, 1, 4, TRUE}, {9, 1, 4, FALSE}};
    for (const Case& c : cases) {
        RunLocation loc;
        EXPECT_EQ(CUnit::LocateRunInLine(line, c.offset, &loc), c.found) << c.offset;
        EXPECT_EQ(loc.index, c.index) << c.offset;
        EXPECT_EQ(loc.offsetInRun, c.inRun) << c.offset;
    }
    // Offset 3 is one byte into the second run, so the caret's run and its offset in the run must
    // agree with the table above.
    u.SetCaretOffset(3);
    EXPECT_EQ(u.GetCaretOffsetInRun(), 1);
    EXPECT_EQ(u.GetCaretRun(), RunNo(LineNo(u, 0), 1));
}

TEST(UnitMetrics, EqualNeighbourRunsMergeAndEmptyOnesGo)
{
    CUnit u(kCell, nullptr, nullptr, kAlignLeft);
    const CString t("abcdef");
    u.SetText(&t);
    // Once the empty run is gone, the two 宋体 runs are neighbours and become one of 3 bytes; 黑体
    // keeps its 3.
    SetLineRuns(u, 0, {{2, "宋体", 9}, {0, "黑体", 30}, {1, "宋体", 9}, {3, "黑体", 9}});
    // The caret stands in the last run, 2 bytes in. Merging moves that run from index 3 to 1, and
    // the offset in it must still be 2 afterwards.
    u.SetCaretOffset(5);
    u.MergeEqualRuns(u.FindLine(0));
    const LayoutLine* line = LineNo(u, 0);
    ASSERT_EQ(line->runs->GetCount(), 2);
    EXPECT_EQ(RunNo(LineNo(u, 0), 0)->charCount, 3);
    EXPECT_EQ(u.GetCaretOffsetInRun(), 2);
    ExpectModelConsistent(u);
}

} // namespace
