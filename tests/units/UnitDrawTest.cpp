// Drawing units on a surface: backgrounds, aligned lines at two zooms, and
// glyphs that stand where the caret positions say.
#include "tests/units/UnitTestSupport.h"

#include "platform/ui/Caret.h"

#include <cstdlib>

namespace {

// Both texts mix one-byte ASCII with Chinese characters that take two bytes in GBK, so wrapping
// and run lengths have to respect character boundaries.
const char* const kFirst = "Forms 表格 hold units 单元格 with text and 数字 values in two fonts";
const char* const kSecond = "第二段文字 mixes 中文 and ASCII words across several lines";

// Builds a unit whose two paragraphs use the two fonts in opposite order, so line heights differ.
// The caller owns the unit.
std::unique_ptr<CUnit> TwoParagraphUnit(const CRect& cell, CWnd* owner)
{
    auto u = std::make_unique<CUnit>(cell, owner, nullptr, kAlignLeft);
    u->SetVerticalAlignmentRaw(0);
    const CString a = Gbk(kFirst), b = Gbk(kSecond);
    u->SetText(&a);
    // Run lengths count GBK bytes, not characters, and together cover the paragraph: "Forms 表格
    // hold " is 6 + 4 + 6 = 16 bytes, and the second run takes the rest. In the other paragraph
    // the first 10 bytes are the five characters 第二段文字.
    SetLineRuns(*u, 0, {{16, "宋体", 9}, {a.GetLength() - 16, "黑体", 12}});
    AppendParagraph(*u, b, {{10, "黑体", 12}, {b.GetLength() - 10, "宋体", 9}});
    return u;
}

// The ink of each line of a drawn unit, in its band.
std::vector<QRect> LineInk(CUnit& u, const QImage& img)
{
    // Bands are stacked from the text's top, each as high as its line's total height, so box i
    // belongs to line i. A line without ink still adds an empty box, which keeps the indexes
    // aligned.
    std::vector<QRect> boxes;
    CRect rc;
    u.GetRect(&rc);
    int top = u.GetTextTop();
    for (int i = 0; i < u.GetLineList()->GetCount(); ++i) {
        const int h = LineNo(u, i)->totalHeight;
        boxes.push_back(InkBox(img, QRect(rc.left, top, rc.Width(), h)));
        top += h;
    }
    return boxes;
}

TEST(UnitDraw, WrappedParagraphsDrawAlignedAtZoomOneAndTwo)
{
    for (float zoom : {1.0f, 2.0f}) {
        ZoomView view(zoom);
        const int width = int(180 * zoom);
        // At zoom 1 the cell spans 20 to 200 across, at zoom 2 it spans 20 to 380. The 20 pixels
        // left free on each side are what the last two checks of the loop inspect.
        const CRect cell(20, 10, 20 + width, 10 + int(380 * zoom));
        TestSurface s(cell.right + 20, cell.bottom + 10);
        for (BYTE align : {kAlignLeft, kAlignCenter, kAlignRight, kAlignFill}) {
            auto u = TwoParagraphUnit(cell, &view);
            u->SetAllLinesAlignment(nullptr, align);
            // The four alignments share one surface, so the ink of the previous one has to go
            // before the next is measured.
            s.image.fill(Qt::white);
            u->Refresh(&s.dc, nullptr);
            const std::vector<QRect> ink = LineInk(*u, s.image);
            ASSERT_GT(ink.size(), 3u);
            for (size_t i = 0; i < ink.size(); ++i) {
                const QRect& box = ink[i];
                ASSERT_FALSE(box.isEmpty()) << zoom << " " << int(align) << " line " << i;
                const int leftGap = box.left() - cell.left;
                // QRect::right() is the last column inside the box while CRect's right is one past
                // it, hence the -1. At zoom 1 the cell's right is 200, so ink ending in column 199
                // has a gap of 0.
                const int rightGap = cell.right - 1 - box.right();
                const bool soft = !LineNo(*u, int(i))->hardBreak;
                const int slack = int(3 * zoom);
                EXPECT_GE(leftGap, 0);
                EXPECT_GE(rightGap, 0);
                switch (align) {
                case kAlignLeft:
                    EXPECT_LE(leftGap, slack) << zoom << " line " << i;
                    break;
                case kAlignRight:
                    EXPECT_LE(rightGap, slack) << zoom << " line " << i;
                    break;
                case kAlignCenter:
                    EXPECT_LE(std::abs(leftGap - rightGap), slack) << zoom << " line " << i;
                    break;
                default:
                    EXPECT_LE(leftGap, slack) << zoom << " line " << i;
                    if (soft) { // justified lines reach the right edge, but for their end spaces
                        const CString& text = u->GetTextList()->GetAt(u->FindLineText(int(i)));
                        const int len = text.GetLength();
                        // End spaces take up width but leave no ink, so their width, full text
                        // minus the text without them, is taken off the gap. A gap of 9 with 8
                        // pixels of spaces leaves 1, within the slack.
                        const int spaces = u->WidthUpTo(&s.dc, LineNo(*u, int(i)), text, len) -
                                           u->WidthUpTo(&s.dc, LineNo(*u, int(i)), text, len - CountTrailingSpaces(text));
                        EXPECT_LE(rightGap - spaces, slack) << zoom << " line " << i;
                    }
                    break;
                }
            }
            // Nothing is drawn outside the cell.
            EXPECT_TRUE(InkBox(s.image, QRect(0, 0, cell.left, s.image.height())).isEmpty());
            EXPECT_TRUE(InkBox(s.image, QRect(cell.right, 0, 20, s.image.height())).isEmpty());
        }
    }
}

TEST(UnitDraw, ZoomTwoDrawsTheSameTextTwiceAsLarge)
{
    ZoomView one(1.0f), two(2.0f);
    const CString t = Gbk("中文 Text");
    TestSurface s(600, 200);
    CUnit a(CRect(0, 0, 300, 40), &one, nullptr, kAlignLeft);
    CUnit b(CRect(0, 60, 600, 140), &two, nullptr, kAlignLeft);
    for (CUnit* u : {&a, &b}) {
        u->SetVerticalAlignmentRaw(0);
        u->SetText(&t);
        u->Redraw(&s.dc, nullptr, 1);
    }
    // Measured height and width must double exactly; the ink below may be off by 4 pixels, because
    // glyph shapes are rasterised afresh at each size.
    EXPECT_EQ(LineNo(b, 0)->textHeight, 2 * LineNo(a, 0)->textHeight);
    EXPECT_EQ(b.GetLineTextWidth(&s.dc, LineNo(b, 0), &t, nullptr),
              2 * a.GetLineTextWidth(&s.dc, LineNo(a, 0), &t, nullptr));
    const QRect small = InkBox(s.image, QRect(0, 0, 300, 40));
    const QRect large = InkBox(s.image, QRect(0, 60, 600, 80));
    ASSERT_FALSE(small.isEmpty());
    EXPECT_NEAR(large.width(), 2 * small.width(), 4);
    EXPECT_NEAR(large.height(), 2 * small.height(), 4);
}

// Which of three pure colours a pixel is closest to, or -1 for white.
int ColourClass(QRgb p)
{
    // Smoothed edge pixels go to their strongest channel: (255, 180, 180) is red, class 0, while
    // (255, 210, 210) already counts as white. On a tie red wins over green and green over blue,
    // so black gives 0 too.
    const int r = qRed(p), g = qGreen(p), b = qBlue(p);
    if (r > 200 && g > 200 && b > 200)
        return -1;
    if (r >= g && r >= b)
        return 0;
    return g >= b ? 1 : 2;
}

TEST(UnitDraw, GlyphsStandBetweenTheCaretPositionsOfTheirCharacters)
{
    ZoomView view(2.0f);
    TestSurface s(400, 100);
    CUnit u(CRect(10, 10, 390, 90), &view, nullptr, kAlignCenter);
    const CString t = Gbk("W中M");
    u.SetText(&t);
    // One colour for each character, in the order of ColourClass, lets box c be matched to
    // character c. The lengths are bytes: 1 for W, 2 for 中 and 1 for M.
    SetLineRuns(u, 0, {{1, "宋体", 12, RGB(255, 0, 0)}, {2, "黑体", 12, RGB(0, 160, 0)}, {1, "宋体", 12, RGB(0, 0, 255)}});
    u.Redraw(&s.dc, nullptr, 1);

    int pos[4];
    // These are the byte offsets of the character boundaries; 2 is left out because it falls
    // inside 中.
    const int offsets[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        u.SetCaretOffset(offsets[i]);
        POINT p;
        u.GetCharPos(&p, &s.dc, offsets[i]);
        pos[i] = p.x;
        EXPECT_EQ(p.y, u.GetCurrentLineTop());
    }
    EXPECT_LT(pos[0], pos[1]);
    EXPECT_LT(pos[1], pos[2]);
    EXPECT_LT(pos[2], pos[3]);
    // Centred: the text's start and end are as far from the cell's edges.
    EXPECT_LE(std::abs((pos[0] - 10) - (390 - pos[3])), 1);

    QRect boxes[3];
    for (int y = 0; y < s.image.height(); ++y)
        for (int x = 0; x < s.image.width(); ++x) {
            const int c = ColourClass(s.image.pixel(x, y));
            if (c >= 0)
                boxes[c] |= QRect(x, y, 1, 1);
        }
    for (int c = 0; c < 3; ++c) {
        ASSERT_FALSE(boxes[c].isEmpty()) << c;
        // Character c belongs between pos[c] and pos[c + 1], with a pixel of tolerance at either
        // end: for positions 100 and 110, ink in columns 99 to 110 passes.
        EXPECT_GE(boxes[c].left(), pos[c] - 1) << c;
        EXPECT_LE(boxes[c].right(), pos[c + 1]) << c;
    }
}

TEST(UnitDraw, BackgroundsOfEmptyAndTransparentUnits)
{
    TestSurface s(200, 100);
    s.image.fill(QColor(0, 0, 255));
    // With colour -1 and no fill only the text is drawn; the form shows around it.
    CUnit clear(CRect(10, 10, 190, 90), nullptr, nullptr, kAlignLeft);
    clear.SetBackColorRaw(COLORREF(-1));
    clear.Redraw(&s.dc, nullptr, 1);
    // The mask drops alpha. QRgb keeps red above green and blue while COLORREF keeps it in the
    // lowest byte, so RGB(255, 0, 0) further down shows up as 0xFF0000 in the image.
    EXPECT_EQ(s.image.pixel(15, 12) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(s.image.pixel(15, 85) & 0xFFFFFF, 0x0000FFu);

    CUnit red(CRect(10, 10, 190, 90), nullptr, nullptr, kAlignLeft);
    red.SetBackColorRaw(RGB(255, 0, 0));
    red.Redraw(&s.dc, nullptr, 1);
    for (QPoint p : {QPoint(10, 10), QPoint(189, 89), QPoint(100, 50)})
        EXPECT_EQ(s.image.pixel(p) & 0xFFFFFF, 0xFF0000u) << p.x() << "," << p.y();
    EXPECT_EQ(s.image.pixel(9, 9) & 0xFFFFFF, 0x0000FFu);
}

TEST(UnitDraw, CentredTextPaintsTheBandsAboveAndBelowIt)
{
    TestSurface s(200, 200);
    s.image.fill(QColor(0, 0, 255));
    CUnit u(CRect(0, 0, 200, 200), nullptr, nullptr, kAlignLeft);
    const CString a("top"), b("bottom");
    u.SetText(&a);
    AppendParagraph(u, b, {{6, "宋体", 9}});
    u.PlaceTextTop();
    u.SetBackColorRaw(RGB(0, 255, 0));
    u.Redraw(&s.dc, nullptr, 1);
    EXPECT_GT(u.GetTextTop(), 50);
    EXPECT_EQ(s.image.pixel(100, 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(s.image.pixel(100, 197) & 0xFFFFFF, 0x00FF00u);
}

TEST(UnitDraw, HatchedRunBackgroundsStayFixedToTheText)
{
    // The same text placed 3 pixels lower (not a multiple of the 8-pixel
    // hatch) shows the same pixels relative to its text.
    TestSurface s(300, 80);
    const CString t("hatched");
    // The second cell is also 150 pixels further right, and 150 = 18 * 8 + 6, so a hatch fixed to
    // the surface would differ in both directions.
    CRect cells[2] = {CRect(10, 10, 140, 40), CRect(160, 13, 290, 43)};
    for (const CRect& cell : cells) {
        CUnit u(cell, nullptr, nullptr, kAlignLeft);
        u.SetVerticalAlignmentRaw(0);
        u.SetText(&t);
        SetLineRuns(u, 0, {{7, "宋体", 12, RGB(0, 0, 255)}});
        RunFormat* run = RunNo(LineNo(u, 0), 0);
        run->backFill.style = HS_DIAGCROSS;
        run->backFill.color = int32_t(RGB(255, 0, 0));
        run->backColor = RGB(255, 255, 0);
        u.Redraw(&s.dc, nullptr, 1);
    }
    const QImage a = s.image.copy(QRect(10, 10, 130, 30));
    const QImage b = s.image.copy(QRect(160, 13, 130, 30));
    EXPECT_TRUE(a == b);
    // The hatch is there: red lines on yellow behind the run.
    int red = 0, yellow = 0;
    for (int x = 10; x < 40; ++x) {
        const QRgb p = s.image.pixel(x, 11) & 0xFFFFFF;
        red += p == 0xFF0000u;
        yellow += p == 0xFFFF00u;
    }
    EXPECT_GT(red, 0);
    EXPECT_GT(yellow, 0);
}

TEST(UnitDraw, ShadowRunsDrawTheirShadowOffsetInTheEffectColour)
{
    struct Case {
        int dx, dy;
        int shift; // the shadow's far edge relative to the text's
    } cases[] = {{2, 2, 2}, {-2, -2, -2}};
    for (const Case& c : cases) {
        TestSurface s(200, 60);
        CUnit u(CRect(10, 10, 190, 50), nullptr, nullptr, kAlignLeft);
        u.SetVerticalAlignmentRaw(0);
        const CString t("I");
        u.SetText(&t);
        SetLineRuns(u, 0, {{1, "宋体", 20, RGB(0, 0, 0)}});
        RunFormat* run = RunNo(LineNo(u, 0), 0);
        run->effect = kEffectShadow;
        run->effectColor = RGB(255, 0, 0);
        run->effectXPoints = run->effectYPoints = 0;
        run->effectXPixels = c.dx;
        run->effectYPixels = c.dy;
        CUnit::CalcLineHeight(LineNo(u, 0));
        u.Redraw(&s.dc, nullptr, 1);
        // Shadow and text have the same shape, so their far edges differ by the offset: text
        // ending in column 40 has its shadow end in 42 for dx 2 and in 38 for -2.
        QRect red, black;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                const QRgb p = s.image.pixel(x, y);
                if (qRed(p) > 200 && qGreen(p) < 80)
                    red |= QRect(x, y, 1, 1);
                else if (qRed(p) < 60 && qGreen(p) < 60)
                    black |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(red.isEmpty());
        ASSERT_FALSE(black.isEmpty());
        // The text is on top; its far side shows where it was put.
        EXPECT_NEAR(red.right() - black.right(), c.shift, 1) << c.dx;
        EXPECT_NEAR(red.bottom() - black.bottom(), c.shift, 1) << c.dx;
    }
}

// A unit into which bytes are put as typing puts them: the text grows at the
// caret and the drawing of the line moves the caret over them.
class TypingUnit : public CUnit {
public:
    TypingUnit(const CRect& cell, CWnd* owner, BYTE align) : CUnit(cell, owner, nullptr, align) {}
    void Put(const CString& bytes)
    {
        // Inserts into the stored paragraph itself through the reference. The caret's run grows by
        // the same number of bytes, so the line's runs still add up to the text.
        CString& text = GetTextList()->GetAt(GetCurrentTextPos());
        text.Insert(GetCaretOffset(), bytes);
        GetCaretRun()->charCount += bytes.GetLength();
        // The caret offset is left where it was; drawing the line uses this count to move the
        // caret behind the new bytes, in the test below from 2 to 4.
        m_nPendingAdvance = bytes.GetLength();
    }
};

TEST(UnitCaret, DrawingATypedLineMovesTheCaretByItsAlignment)
{
    ZoomView view(1.0f);
    view.m_focus = true;
    TestSurface s(300, 60);
    struct Case {
        BYTE align;
        bool caretMoves;
    } cases[] = {{kAlignLeft, true}, {kAlignFill, true}, {kAlignCenter, true}, {kAlignRight, false}};
    for (const Case& c : cases) {
        TypingUnit u(CRect(0, 0, 300, 60), &view, c.align);
        const CString start("ab");
        u.SetText(&start);
        u.BeginValueEdit();
        u.SetCaretOffset(2);
        u.PlaceCaret(&s.dc);
        const int before = u.GetCaretPoint().x;
        const CString typed = Gbk("中");
        u.Put(typed);
        u.DrawLine(&s.dc, 0, 0, 0);
        EXPECT_EQ(u.GetCaretOffset(), 4) << int(c.align);
        const int width = u.WidthUpTo(&s.dc, u.GetCurrentLine(), *u.GetFirstParagraph(), 4) -
                          u.WidthUpTo(&s.dc, u.GetCurrentLine(), *u.GetFirstParagraph(), 2);
        // Centred text grows to both sides, so the caret moves by only part of the new width and
        // is compared with the position of offset 4. Right-aligned text keeps its end at the edge,
        // so there the caret stays.
        if (c.align == kAlignCenter) {
            POINT p;
            u.GetCharPos(&p, &s.dc, 4);
            EXPECT_EQ(u.GetCaretPoint().x, p.x);
        } else {
            EXPECT_EQ(u.GetCaretPoint().x, c.caretMoves ? before + width : before) << int(c.align);
        }
        u.EndValueEdit();
    }
    // The caret is shared and remembers its owner, so it is destroyed before the view goes out of
    // scope.
    Caret::Instance().Destroy();
}

TEST(UnitCaret, ALineThatLosesItsTallCaretRunMovesTheLinesBelowUp)
{
    // Drawn with a tall empty format run at the caret, then the run goes: the
    // moved pixels must match a fresh drawing of the text.
    for (COLORREF back : {RGB(255, 255, 255), RGB(200, 230, 255)}) {
        const CRect cell(5, 5, 195, 115);
        TestSurface moved(200, 120), fresh(200, 120);
        auto make = [&]() {
            auto u = std::make_unique<CUnit>(cell, nullptr, nullptr, kAlignLeft);
            u->SetVerticalAlignmentRaw(0);
            u->SetBackColorRaw(back);
            const CString a("first line"), b("second line"), c("third line");
            u->SetText(&a);
            AppendParagraph(*u, b, {{11, "宋体", 9}});
            AppendParagraph(*u, c, {{10, "宋体", 9}});
            return u;
        };
        auto u = make();
        // The second run has no bytes but is 30 points high, so it raises the first line without
        // adding text. The tallest run is looked up again so that the first drawing uses that
        // height.
        SetLineRuns(*u, 0, {{10, "宋体", 9}, {0, "宋体", 30}});
        u->FindTallestRun(u->FindLine(0));
        u->Redraw(&moved.dc, nullptr, 1);
        u->BeginValueEdit();
        u->SetCaretOffset(10);
        u->UpdateCaret(&moved.dc, 1);
        EXPECT_EQ(LineNo(*u, 0)->runs->GetCount(), 1);
        // 9 points at 96 dpi are 9 * 96 / 72 = 12 pixels, the height without the tall run.
        EXPECT_EQ(LineNo(*u, 0)->textHeight, 12);

        auto v = make();
        v->Redraw(&fresh.dc, nullptr, 1);
        const QImage a = moved.image.copy(QRect(cell.left, cell.top, cell.Width(), cell.Height()));
        const QImage b = fresh.image.copy(QRect(cell.left, cell.top, cell.Width(), cell.Height()));
        EXPECT_TRUE(a == b) << std::hex << back;
    }
}

TEST(UnitCaret, TheCaretTakesTheRunHeightAndSitsOnTheTallestCell)
{
    ZoomView view(1.0f);
    view.m_focus = true;
    TestSurface s(300, 100);
    CUnit u(CRect(0, 0, 300, 100), &view, nullptr, kAlignLeft);
    u.SetVerticalAlignmentRaw(0);
    const CString t("abcdef");
    u.SetText(&t);
    SetLineRuns(u, 0, {{3, "宋体", 12}, {3, "宋体", 20}});
    u.BeginValueEdit();
    u.SetCaretOffset(1);
    u.PlaceCaret(&s.dc);
    EXPECT_EQ(u.UpdateCaret(&s.dc, 0), 1);
    // The height comes from the run at offset 1, 12 points or 16 pixels at 96 dpi, although the
    // line also holds a 20-point run.
    EXPECT_EQ(u.GetCaretSize(), CSize(2, 16));
    EXPECT_EQ(view.boxTexts[163], CString("12"));
    EXPECT_EQ(view.boxTexts[164], CString::FromUtf8("缺省"));
    TEXTMETRICA small{}, large{};
    CFont f12, f20;
    LOGFONTA lf = FaceFont("宋体");
    // A negative height asks for the character height in pixels: at 96 dpi 12 points give 16, and
    // 20 points give 26.67, cut to 26.
    lf.lfHeight = -16;
    f12.CreateFontIndirect(&lf);
    lf.lfHeight = -26;
    f20.CreateFontIndirect(&lf);
    s.dc.SelectObject(&f12);
    s.dc.GetTextMetrics(&small);
    s.dc.SelectObject(&f20);
    s.dc.GetTextMetrics(&large);
    EXPECT_EQ(Caret::Instance().Owner(), &view);
    // The caret stands on the bottom of the tallest cell, so it starts lower by the difference in
    // heights: with cells of 30 and 18 pixels it would begin 12 below the line's top.
    EXPECT_EQ(Caret::Instance().Pos().y, u.GetCurrentLineTop() + large.tmHeight - small.tmHeight);
    EXPECT_EQ(Caret::Instance().Pos().x, u.GetCaretPoint().x);

    // A caret line wholly outside the text rectangle has no caret.
    u.SetRect(CRect(0, 0, 300, 100), 1, 1);
    // Row 150 lies below the rectangle's 0 to 100, so UpdateCaret removes the caret; PlaceCaret
    // then works the point out from the offset again and the caret comes back.
    u.SetCaretPoint(POINT{u.GetCaretPoint().x, 150});
    u.UpdateCaret(&s.dc, 0);
    EXPECT_EQ(Caret::Instance().Owner(), nullptr);
    u.PlaceCaret(&s.dc);
    u.UpdateCaret(&s.dc, 0);
    EXPECT_EQ(Caret::Instance().Owner(), &view);

    // Without the focus the caret is left alone, and not editing does nothing.
    Caret::Instance().Destroy();
    view.m_focus = false;
    // The result tells whether the unit is being edited, not whether a caret is shown: it is still
    // 1 without the focus and 0 after EndValueEdit.
    EXPECT_EQ(u.UpdateCaret(&s.dc, 0), 1);
    EXPECT_EQ(Caret::Instance().Owner(), nullptr);
    u.EndValueEdit();
    EXPECT_EQ(u.UpdateCaret(&s.dc, 0), 0);
}

} // namespace
