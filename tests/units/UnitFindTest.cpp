// Finding a text in a unit's lines and paging through a unit.
#include "tests/units/UnitTestSupport.h"

#include <string>

namespace {

class UnitFind : public ::testing::Test {
protected:
    // A unit 200 x 60 of top-aligned lines, each its own paragraph.
    UnitFind() : s(300, 200), u(CRect(10, 10, 210, 70), &view, nullptr, kAlignLeft)
    {
        u.SetWordWrap(0);
        u.SetVerticalAlignmentRaw(0);
        u.SetRect(CRect(10, 10, 210, 70), 1, 1, 1);
    }
    void Lines(std::initializer_list<const char*> lines)
    {
        auto it = lines.begin();
        const CString first = Gbk(*it);
        u.SetText(&first);
        for (++it; it != lines.end(); ++it)
            AppendParagraph(u, Gbk(*it), {{Gbk(*it).GetLength(), "宋体", 12}});
        SetLineRuns(u, 0, {{first.GetLength(), "宋体", 12}});
        u.ResetTextPosition();
    }
    std::string Selected()
    {
        int fl = 0, fo = 0, ll = 0, lo = 0;
        if (!u.HasSelection() || !u.GetOrderedSelection(&fl, &fo, &ll, &lo))
            return "none";
        return std::to_string(fl) + ":" + std::to_string(fo) + "-" + std::to_string(ll) + ":" + std::to_string(lo);
    }
    TestSurface s;
    ZoomView view{1.0f};
    CUnit u;
};

TEST_F(UnitFind, ForwardFindsTheFirstAfterTheCaretBackwardTheLastBeforeIt)
{
    Lines({"x ab ab", "ab"});
    ASSERT_TRUE(u.FindText(&s.dc, "ab", TRUE, TRUE));
    EXPECT_EQ(Selected(), "0:2-0:4");
    EXPECT_EQ(u.GetCaretOffset(), 4) << "the caret goes behind the match";
    ParagraphSelection sel;
    u.GetSelectionInParagraph(&sel);
    EXPECT_EQ(sel.caretAtStart, 1) << "the moving end is the match's start";
    // On from the caret: the second one, then the next line's.
    ASSERT_TRUE(u.FindText(&s.dc, "ab", TRUE, TRUE));
    EXPECT_EQ(Selected(), "0:5-0:7");
    ASSERT_TRUE(u.FindText(&s.dc, "ab", TRUE, TRUE));
    EXPECT_EQ(Selected(), "1:0-1:2");
    EXPECT_FALSE(u.FindText(&s.dc, "ab", TRUE, TRUE));
    EXPECT_EQ(Selected(), "1:0-1:2") << "nothing found leaves the selection";

    // Backward from the end of the first line: the second occurrence.
    u.ClearSelection(&s.dc);
    u.SetCurrentLine(0);
    u.SetCaretOffset(7);
    ASSERT_TRUE(u.FindText(&s.dc, "ab", FALSE, TRUE));
    EXPECT_EQ(Selected(), "0:5-0:7");
    EXPECT_EQ(u.GetCaretOffset(), 5) << "backwards the caret goes to the match's start";
    // Backward over the whole text starts at the last line.
    ASSERT_TRUE(u.FindText(&s.dc, "ab", FALSE, FALSE));
    EXPECT_EQ(Selected(), "1:0-1:2");
}

TEST_F(UnitFind, MatchesStayInsideLinesAndDoNotOverlap)
{
    Lines({"ab", "cd", "aaa"});
    EXPECT_FALSE(u.FindText(&s.dc, "bc", TRUE, FALSE));
    EXPECT_EQ(Selected(), "none");
    ASSERT_TRUE(u.FindText(&s.dc, "aa", FALSE, FALSE));
    EXPECT_EQ(Selected(), "2:0-2:2");
    // The trail byte of one character and the lead of the next are no match.
    Lines({"单价"});
    EXPECT_FALSE(u.FindText(&s.dc, "\xA5\xBC", TRUE, FALSE));
    const CString empty;
    u.SetText(&empty);
    EXPECT_FALSE(u.FindText(&s.dc, "a", TRUE, FALSE));
}

TEST_F(UnitFind, MatchOutsideTheRectangleIsScrolledIn)
{
    Lines({"l0", "l1", "l2", "l3", "l4", "l5", "target", "l7"});
    ASSERT_FALSE(u.IsLineInView(6));
    ASSERT_TRUE(u.FindText(&s.dc, "target", TRUE, TRUE));
    EXPECT_EQ(u.GetLineIndex(u.GetCurrentLinePos()), 6);
    EXPECT_TRUE(u.IsLineInView(6));
    // Brought in from above, the line's bottom is the rectangle's bottom.
    EXPECT_EQ(u.GetCurrentLineTop() + LineNo(u, 6)->totalHeight, 70);
    ASSERT_TRUE(u.FindText(&s.dc, "l0", FALSE, TRUE));
    EXPECT_EQ(u.GetCurrentLineTop(), 10);
    EXPECT_EQ(u.GetTextTop(), 10);
}

TEST_F(UnitFind, PagingWhenAllLinesFitAndBackToTheTop)
{
    Lines({"a", "b"});
    const int top = u.GetTextTop();
    u.OnPageDown(&s.dc);
    EXPECT_EQ(u.GetLineIndex(u.GetCurrentLinePos()), 1) << "to the last line";
    EXPECT_EQ(u.GetTextTop(), top) << "the text stays";

    Lines({"l0", "l1", "l2", "l3", "l4", "l5", "l6"});
    u.ScrollLineIntoView(&s.dc, 6);
    ASSERT_LT(u.GetTextTop(), 10);
    u.SetCurrentLine(1);
    u.OnPageUp(&s.dc);
    EXPECT_EQ(u.GetTextTop(), 10) << "paging up stops at the rectangle's top";
    EXPECT_EQ(u.GetLineIndex(u.GetCurrentLinePos()), 0);
}

} // namespace
