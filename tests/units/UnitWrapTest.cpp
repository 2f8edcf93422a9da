// Word wrapping and alignment of a unit's text, checked on the model.
#include "tests/units/UnitTestSupport.h"

#include "platform/core/MessageBox.h"
#include "units/LineDisplayCopy.h"

namespace {

// Two paragraphs of mixed Chinese and ASCII text in two fonts.
const char* const kFirst = "Forms 表格 hold units 单元格 with text and 数字 values in two fonts";
// The two texts are UTF-8 here and become GBK through Gbk() before a unit gets them, so offsets
// and run lengths in the tests count GBK bytes, two for each Chinese character. Results go back
// through Utf8() before they are compared with these constants.
const char* const kSecond = "第二段文字 mixes 中文 and ASCII words across several lines";

// Builds the unit with one line per paragraph and does no wrapping itself; the callers run Refresh
// with a device context first when they need broken lines.
std::unique_ptr<CUnit> TwoParagraphUnit(const CRect& cell, CWnd* owner = nullptr)
{
    auto u = std::make_unique<CUnit>(cell, owner, nullptr, kAlignLeft);
    // Zero is the vertical alignment that puts the text block at the top of the rectangle, as the
    // vertical alignment test below checks.
    u->SetVerticalAlignmentRaw(0);
    const CString a = Gbk(kFirst), b = Gbk(kSecond);
    u->SetText(&a);
    // Run lengths have to add up to the byte length of the line. "Forms 表格 hold " takes 6 + 4 + 6
    // = 16 bytes, so the font changes between two words and not inside a double-byte character.
    // The second paragraph likewise splits after "第二段文字", five characters of 2 bytes.
    SetLineRuns(*u, 0, {{16, "宋体", 9}, {a.GetLength() - 16, "黑体", 12}});
    AppendParagraph(*u, b, {{10, "黑体", 12}, {b.GetLength() - 10, "宋体", 9}});
    return u;
}

// Measures line n with its own runs. The line record and its text sit in two parallel lists, so
// both lookups must use the same index or the runs would be applied to another line's bytes.
int LineWidth(CUnit& u, CDC* dc, int n)
{
    const CString& text = u.GetTextList()->GetAt(u.FindLineText(n));
    return u.GetLineTextWidth(dc, LineNo(u, n), &text, nullptr);
}

// A unit with a selection over all its lines, as the mouse would make it.
class SelectedUnit : public CUnit {
public:
    explicit SelectedUnit(const CRect& cell) : CUnit(cell, nullptr, nullptr, kAlignLeft) {}
    // Call this after the text is complete: it stores list positions and the length of the last
    // line as they are now, and lines added later would fall outside the selection.
    void SelectAll()
    {
        m_bSelecting = m_bSelectionMade = 1;
        m_posSelAnchorLine = GetFirstLinePos();
        m_posSelAnchorText = GetTextList()->GetHeadPosition();
        m_posSelEndLine = GetLastLinePos();
        m_posSelEndText = GetTextList()->GetTailPosition();
        m_nAnchorOffset = 0;
        m_nEndOffset = GetLastLineText()->GetLength();
    }
};

// Walks from the start because a GBK trail byte can have the same value as a lead byte, so one
// byte alone does not tell. An index inside a character gives false: for "表格" and i = 1 the walk
// steps from 0 to 2 and misses 1. An index at the end of the text gives false too.
bool IsDbcsAt(const CString& t, int i)
{
    int at = 0;
    while (at < i)
        at += IsDBCSLeadByte(BYTE(t[at])) ? 2 : 1;
    return at == i && i < t.GetLength() && IsDBCSLeadByte(BYTE(t[i]));
}

// Remembers the size of the last character stepped over, for the same reason that a byte can't be
// judged alone. "a中" steps 1 and then 2, which gives true; an empty text never enters the loop and
// gives false.
bool EndsWithDbcs(const CString& t)
{
    int at = 0, last = 0;
    while (at < t.GetLength()) {
        last = IsDBCSLeadByte(BYTE(t[at])) ? 2 : 1;
        at += last;
    }
    return last == 2;
}

TEST(UnitWrap, TwoMixedParagraphsWrapAtTheCellWidthAtBreakPlacesOnly)
{
    TestSurface s(400, 400);
    for (int width : {120, 170, 260}) {
        auto u = TwoParagraphUnit(CRect(10, 10, 10 + width, 390));
        // Refresh breaks the lines for the current rectangle, so the model is only worth checking
        // after it.
        u->Refresh(&s.dc, nullptr);
        ExpectModelConsistent(*u);
        const std::vector<CString> paras = Paragraphs(*u);
        ASSERT_EQ(paras.size(), 2u) << width;
        EXPECT_EQ(Utf8(paras[0]), kFirst) << width;
        EXPECT_EQ(Utf8(paras[1]), kSecond) << width;
        EXPECT_GT(u->GetLineList()->GetCount(), 2) << width;
        for (int i = 0; i < u->GetLineList()->GetCount(); ++i) {
            EXPECT_LE(LineWidth(*u, &s.dc, i), width) << width << " line " << i;
            // A hard break ends a paragraph, so its place says nothing about wrapping. Skipping it
            // also keeps the lookup of line i + 1 below inside the list, as the last line of the
            // text ends hard.
            if (LineNo(*u, i)->hardBreak)
                continue;
            // A soft end falls after a space, after a double-byte character
            // or before one: no word of this text is wider than the cell.
            const CString& text = u->GetTextList()->GetAt(u->FindLineText(i));
            const CString& next = u->GetTextList()->GetAt(u->FindLineText(i + 1));
            // Reading the last byte needs a line that isn't empty. A space byte is safe to test
            // directly, since 0x20 can't be the trail byte of a GBK character.
            const bool allowed = text[text.GetLength() - 1] == ' ' || EndsWithDbcs(text) || IsDbcsAt(next, 0);
            EXPECT_TRUE(allowed) << width << " line " << i << ": " << Utf8(text) << " | " << Utf8(next);
        }
    }
}

TEST(UnitWrap, BreakPlacesByKindOfText)
{
    TestSurface s(400, 100);
    struct Case {
        const char* text;
        int width;
        const char* firstLine;
    } cases[] = {
        // a word that fits a line alone is never cut
        {"aaaa bbbb", 40, "aaaa "},
        // a word wider than the cell is cut inside
        {"abcdefghijklmnopqrstuvwxyz", 40, nullptr},
        // double-byte text breaks between any two characters
        {"一二三四五六七八九十", 40, "一二三"},
        // before a double-byte character
        {"ab一二三四五六七八", 40, "ab一二"},
    };
    // Each case calls WrapLongLines directly on a fresh unit, without the drawing that Refresh may
    // bring, so the result depends on the text, the default font and the width alone.
    for (const Case& c : cases) {
        CUnit u(CRect(0, 0, c.width, 100), nullptr, nullptr, kAlignLeft);
        const CString t = Gbk(c.text);
        u.SetText(&t);
        u.WrapLongLines(&s.dc);
        ExpectModelConsistent(u);
        ASSERT_GT(u.GetLineList()->GetCount(), 1) << c.text;
        const CString first = *u.GetFirstParagraph();
        EXPECT_LE(LineWidth(u, &s.dc, 0), c.width) << c.text;
        if (c.firstLine) {
            // Filled as far as the width allows, at a break place.
            const CString expected = Gbk(c.firstLine);
            // Compares only the beginning of the line, while the width check above limits how far
            // it may run on. The length is taken from the UTF-8 form, where "一二三" has 9 bytes and
            // not the 6 it has in GBK.
            EXPECT_EQ(Utf8(first).substr(0, Utf8(expected).size()), Utf8(expected)) << c.text;
        } else {
            // More than one byte on the first line shows that the cut falls where the cell is full
            // and not after the first letter.
            EXPECT_GT(first.GetLength(), 1) << c.text;
        }
        // Soft breaks must add nothing to the text and take nothing from it, so the whole text
        // reads back as it was set.
        EXPECT_EQ(Utf8(u.GetText()), c.text);
    }
}

TEST(UnitWrap, TheCaretStaysAfterTheSameCharacterWhenLinesBreakAgain)
{
    TestSurface s(400, 400);
    auto u = TwoParagraphUnit(CRect(10, 10, 400, 390));
    u->Refresh(&s.dc, nullptr);
    // The caret after "单元格" of the first paragraph.
    const CString first = Gbk(kFirst);
    // Find gives the byte where "单元格" starts, 22 here (16 bytes up to "units" and 6 for "units "),
    // and its three characters add 6, so the caret belongs at offset 28 of the paragraph.
    const int target = first.Find(Gbk("单元格")) + 6;
    u->MoveToParagraphOffset(0, target);
    const int before = u->GetCaretParagraphOffset(nullptr, nullptr, nullptr);
    EXPECT_EQ(before, target);
    // The widths go from 390 down to 90 and then up again, so the caret has to survive both the
    // splitting of its line and the joining of lines back together.
    for (int width : {90, 150, 390}) {
        u->SetRect(CRect(10, 10, 10 + width, 390));
        u->Refresh(&s.dc, nullptr);
        ExpectModelConsistent(*u);
        // The offset is counted from the start of the paragraph, not of the line, which is why it
        // must stay the same although the caret's line and its offset in that line may change.
        EXPECT_EQ(u->GetCaretParagraphOffset(nullptr, nullptr, nullptr), target) << width;
        EXPECT_EQ(u->GetParagraphIndex(u->GetCurrentLinePos()), 0) << width;
        const CString& line = u->GetTextList()->GetAt(u->GetCurrentTextPos());
        // The character before the caret is still the last one of "单元格".
        const CString& previous = u->GetCaretOffset() > 0
                                      ? line
                                      : u->GetTextList()->GetAt(u->FindLineText(u->GetLineIndex(u->GetCurrentLinePos()) - 1));
        // With the caret at offset 0 of a wrapped line, the character before it is the last one of
        // the line above. That line exists because the caret stands 28 bytes into the paragraph.
        // Right(2) then takes one whole double-byte character.
        const int end = u->GetCaretOffset() > 0 ? u->GetCaretOffset() : previous.GetLength();
        EXPECT_EQ(Utf8(previous.Left(end).Right(2)), "格") << width;
    }
}

TEST(UnitWrap, JoiningWrappedLinesLeavesOneLinePerParagraph)
{
    TestSurface s(400, 400);
    auto u = TwoParagraphUnit(CRect(10, 10, 120, 390));
    u->Refresh(&s.dc, nullptr);
    ASSERT_GT(u->GetLineList()->GetCount(), 2);
    // Joining undoes the soft breaks only: the two paragraphs stay apart, and the first text in
    // the list is again the complete first paragraph.
    u->JoinWrappedLines(&s.dc, FALSE);
    EXPECT_EQ(u->GetLineList()->GetCount(), 2);
    EXPECT_EQ(Utf8(u->GetTextList()->GetHead()), kFirst);
    ExpectModelConsistent(*u);
}

TEST(UnitWrap, ShorterTextPullsWordsUpFromTheFollowingLines)
{
    TestSurface s(400, 200);
    CUnit u(CRect(0, 0, 90, 200), nullptr, nullptr, kAlignLeft);
    const CString t("alpha beta gamma delta epsilon");
    u.SetText(&t);
    u.WrapLongLines(&s.dc);
    const int lines = u.GetLineList()->GetCount();
    ASSERT_GT(lines, 2);
    // Delete the first word as an edit would, then re-wrap around the caret.
    CString& head = u.GetTextList()->GetHead();
    // Drops the 6 bytes of "alpha " straight from the line's text, past the unit's own editing
    // methods, so the run below must be shortened by the same 6 or its count would no longer match
    // the text.
    head = head.Mid(6);
    LineNo(u, 0)->runs->GetHead();
    static_cast<RunFormat*>(LineNo(u, 0)->runs->GetHead())->charCount -= 6;
    // The re-wrap starts from the caret's line, so the caret is put on the line that was
    // shortened.
    u.SetCurrentLine(0);
    u.RewrapAfterEdit(&s.dc, TRUE);
    ExpectModelConsistent(u);
    EXPECT_EQ(Utf8(u.GetText()), "beta gamma delta epsilon");
    EXPECT_LT(u.GetLineList()->GetCount(), lines);
    // A first line longer than "beta " proves that text came up from the second line, and not
    // merely that some later lines were joined.
    EXPECT_GT(u.GetFirstParagraph()->GetLength(), CString("beta ").GetLength());
}

TEST(UnitAlign, JustifiedLinesShareTheSpareWidthAmongTheirSpacesLastOnesFirst)
{
    TestSurface s(400, 100);
    struct Case {
        int spare;
        int firstExtra;
        int secondExtra;
    } cases[] = {{10, 5, 5}, {11, 5, 6}, {0, -1, -1}};
    for (const Case& c : cases) {
        CUnit u(CRect(0, 0, 400, 100), nullptr, nullptr, kAlignFill);
        const CString line("aa bb cc"), rest("x");
        u.SetText(&line);
        AppendParagraph(u, rest, {{1, "宋体", 9}});
        // The last line of a paragraph isn't justified, so the hard break is cleared to make this
        // line look like a wrapped one, with "x" as the line that follows it.
        LineNo(u, 0)->hardBreak = 0;
        // The natural width is measured first, because the rectangle is then made exactly that
        // wide plus the spare pixels of the case.
        const int w = LineWidth(u, &s.dc, 0);
        u.SetRect(CRect(0, 0, w + c.spare, 100), 1);
        LayoutLine* copy = u.BuildLineDisplayCopy(&s.dc, u.FindLine(0), u.FindLineText(0), FALSE);
        ASSERT_NE(copy, nullptr);
        std::vector<int> extras;
        int offset = 0;
        const CString& text = u.GetTextList()->GetHead();
        for (POSITION p = copy->runs->GetHeadPosition(); p;) {
            const RunFormat* run = static_cast<const RunFormat*>(copy->runs->GetNext(p));
            // In the copy, a widened space stands in a run of its own that carries the extra
            // pixels. The running offset ties each run to its bytes in the text, which the copy
            // shares with the original line.
            if (run->charCount == 1 && text[offset] == ' ')
                extras.push_back(run->extraPixels);
            offset += run->charCount;
        }
        if (c.firstExtra < 0) {
            EXPECT_TRUE(extras.empty());
        } else {
            ASSERT_EQ(extras.size(), 2u) << c.spare;
            EXPECT_EQ(extras[0], c.firstExtra);
            EXPECT_EQ(extras[1], c.secondExtra);
        }
        // The display copy belongs to the caller and has to be released with FreeLineCopy.
        FreeLineCopy(copy);
    }
}

TEST(UnitAlign, DrawingAJustifiedLineLeavesTheLineItsOwnRecordWithThePlacement)
{
    TestSurface s(300, 100);
    CUnit u(CRect(0, 0, 300, 100), nullptr, nullptr, kAlignFill);
    const CString line = Gbk("aa bb 中文"), rest("x");
    u.SetText(&line);
    AppendParagraph(u, rest, {{1, "宋体", 9}});
    LineNo(u, 0)->hardBreak = 0;
    LayoutLine* own = LineNo(u, 0);
    u.SetCaretOffset(4);
    u.Redraw(&s.dc, nullptr, 1);
    EXPECT_EQ(LineNo(u, 0), own);
    // Justifying splits the runs only in a copy made for display. The line's own record keeps its
    // single run, its break flag and its position, and the caret must refer to that run and not to
    // one of the copy.
    EXPECT_EQ(own->runs->GetCount(), 1);
    EXPECT_EQ(own->hardBreak, 0);
    EXPECT_EQ(own->lineX, 0);
    EXPECT_EQ(u.GetCaretRun(), RunNo(own, 0));

    // The caret stands where the justified line puts the character.
    POINT p;
    u.GetCharPos(&p, &s.dc, 4);
    // Offset 4 lies after the first "b", with one widened space before it, so the caret stands
    // further right than the plain width of the first four bytes.
    EXPECT_GT(p.x, u.WidthUpTo(&s.dc, own, line, 4));
    EXPECT_EQ(LineNo(u, 0), own);
}

TEST(UnitAlign, LastLinesOfParagraphsAndTextsWithoutBreakPlacesAreNotJustified)
{
    TestSurface s(400, 100);
    CUnit u(CRect(0, 0, 400, 100), nullptr, nullptr, kAlignFill);
    const CString word("abcdef"), words("ab cd");
    u.SetText(&words);
    // This only line is also the last of its paragraph, so there is nothing to justify and no copy
    // is made.
    EXPECT_EQ(u.BuildLineDisplayCopy(&s.dc, u.FindLine(0), u.FindLineText(0), FALSE), nullptr);
    u.SetText(&word);
    AppendParagraph(u, words, {{5, "宋体", 9}});
    LineNo(u, 0)->hardBreak = 0;
    LayoutLine* copy = u.BuildLineDisplayCopy(&s.dc, u.FindLine(0), u.FindLineText(0), FALSE);
    // A line without a space still gets a copy once its hard break is cleared, but its one run
    // stays whole because there is no place to put the spare width.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->runs->GetCount(), 1);
    FreeLineCopy(copy);
}

TEST(UnitAlign, LinesArePlacedForTheirAlignment)
{
    TestSurface s(400, 100);
    CUnit u(CRect(10, 0, 210, 100), nullptr, nullptr, kAlignLeft);
    const CString t = Gbk("ab中文");
    u.SetText(&t);
    LayoutLine* line = u.GetCurrentLine();
    const int w = u.GetLineTextWidth(&s.dc, line, &t, nullptr);
    struct Case {
        BYTE align;
        int lineX;
    } cases[] = {{kAlignLeft, 10}, {kAlignCenter, 10 + (200 - w) / 2}, {kAlignRight, 210 - w},
                 {kAlignFill, 10}, {kAlignLeftScroll, 10}};
    for (const Case& c : cases) {
        LinePlacement place;
        u.PlaceLine(&s.dc, c.align, line, &t, &place, TRUE);
        EXPECT_EQ(place.lineX, c.lineX) << int(c.align);
        EXPECT_EQ(place.textX, c.lineX) << int(c.align);
        EXPECT_EQ(place.firstOffset, 0) << int(c.align);
    }

    // A right-aligned line exactly as wide as the rectangle starts at its left.
    u.SetRect(CRect(10, 0, 10 + w, 100), 1);
    LinePlacement exact;
    u.PlaceLine(&s.dc, kAlignRight, line, &t, &exact, TRUE);
    EXPECT_EQ(exact.lineX, 10);
    EXPECT_EQ(exact.firstOffset, 0);

    // A wider centred line is cut on both sides; the first shown character is
    // the one that reaches past the hidden half.
    u.SetRect(CRect(10, 0, 10 + w - 20, 100), 1);
    LinePlacement cut;
    u.PlaceLine(&s.dc, kAlignCenter, line, &t, &cut, TRUE);
    // The line is 20 wider than the rectangle, so 10 are hidden on each side and the text begins
    // 10 left of the edge, at 0. lineX is where the first shown character starts, at or before the
    // edge, and its distance from textX is the width of the characters skipped.
    EXPECT_EQ(cut.textX, 10 - 10);
    EXPECT_GT(cut.firstOffset, 0);
    EXPECT_LE(cut.lineX, 10);
    EXPECT_EQ(cut.lineX - cut.textX, u.WidthUpTo(&s.dc, line, t, cut.firstOffset));
}

// Placing a line wider than its rectangle finds the first shown character
// from the advances its width was summed from; it must be the character a
// walk from the line's start finds, for every width, run and line length.
TEST(UnitAlign, ACutLineStartsAtTheCharacterAWalkFromItsStartFinds)
{
    TestSurface s(400, 100);
    const CString twoFonts = Gbk(kFirst);
    // Six copies of the 67-byte text make 402 bytes.
    CString longLine; // longer than the advances kept from the first walk
    for (int i = 0; i < 6; ++i)
        longLine += twoFonts;
    const CString trailing = Gbk("中文 ab          ");
    struct Case {
        const char* name;
        CString text;
        int firstRunBytes;
        int extraPoints; // of the first run; negative ones make widths go back
    } const cases[] = {
        {"two fonts", twoFonts, 16, 0},
        {"narrowed characters", twoFonts, 16, -4},
        {"widened characters", twoFonts, 30, 3},
        {"long line", longLine, 100, 0},
        {"trailing spaces", trailing, 4, 0},
    };
    for (const Case& c : cases) {
        CUnit u(CRect(10, 0, 210, 100), nullptr, nullptr, kAlignLeft);
        u.SetText(&c.text);
        SetLineRuns(u, 0, {{c.firstRunBytes, "宋体", 9}, {c.text.GetLength() - c.firstRunBytes, "黑体", 12}});
        LayoutLine* line = LineNo(u, 0);
        RunNo(line, 0)->extraPoints = c.extraPoints;
        // The run is changed and converted before the width is taken, so that w and every
        // placement below are measured with the same font data.
        u.ConvertRunFontSize(RunNo(line, 0), 1);
        const int w = u.GetLineTextWidth(&s.dc, line, &c.text, nullptr);
        // Makes sure that each width in the list below, 40 included, is smaller than the line, so
        // something is cut in every case.
        ASSERT_GT(w, 40) << c.name;
        for (const BYTE align : {kAlignCenter, kAlignRight})
            for (const int room : {0, 1, 7, 40, w / 3, w / 2, w - 1}) {
                u.SetRect(CRect(10, 0, 10 + room, 100), 1);
                LinePlacement place;
                u.PlaceLine(&s.dc, align, line, &c.text, &place, TRUE);
                LinePlacement walked;
                walked.lineX = align == kAlignCenter ? (w - room) / 2 : w - room;
                u.FindOffsetAtWidth(&s.dc, line, &c.text, &walked);
                const std::string at = std::string(c.name) + (align == kAlignCenter ? " centred in " : " right in ")
                                     + std::to_string(room);
                EXPECT_EQ(place.firstOffset, walked.firstOffset) << at;
                EXPECT_EQ(place.firstRunOffset, walked.firstRunOffset) << at;
                EXPECT_EQ(place.firstRunIndex, walked.firstRunIndex) << at;
                EXPECT_EQ(place.firstRun, walked.firstRun) << at;
                EXPECT_EQ(place.runCharsLeft, walked.runCharsLeft) << at;
                // The walk counts from the start of the text, while the placement counts in the
                // coordinates of the rectangle, so textX has to be added before the two are
                // compared.
                EXPECT_EQ(place.lineX, place.textX + walked.lineX) << at;
            }
    }
}

TEST(UnitAlign, AlignmentCommandsChangeTheLinesUnlessProtected)
{
    TestSurface s(300, 100);
    CUnit u(CRect(0, 0, 300, 100), nullptr, nullptr, kAlignLeft);
    const CString t("abc");
    u.SetText(&t);
    // The result is 1 when the alignment changed and 0 when it was already set or the change was
    // refused.
    EXPECT_EQ(u.SetAlignment(&s.dc, kAlignLeft, 0), 0); // already left
    EXPECT_EQ(u.SetAlignment(&s.dc, kAlignRight, 0), 1);
    EXPECT_EQ(u.GetLineAlignment(0), kAlignRight);
    EXPECT_EQ(u.SetAlignment(&s.dc, kAlignLeftScroll, 0), 1);
    EXPECT_EQ(u.GetLineAlignment(0), kAlignLeftScroll);
    u.Protection().displayPosition = 1;
    EXPECT_EQ(u.SetAlignment(&s.dc, kAlignCenter, 0), 0);
    EXPECT_EQ(u.SetAllLinesAlignment(&s.dc, kAlignCenter), 0);
    EXPECT_EQ(u.SetVerticalAlignment(&s.dc, 0, FALSE, FALSE, FALSE, FALSE), 0);
    // The same call that was refused above goes through once its fifth argument is TRUE, although
    // displayPosition is still set.
    EXPECT_EQ(u.SetVerticalAlignment(&s.dc, 0, FALSE, FALSE, TRUE, FALSE), 1);
    EXPECT_EQ(u.GetLineAlignment(0), kAlignLeftScroll);
}

TEST(UnitAlign, VerticalAlignmentPlacesTheTextBlockWhenItIsLower)
{
    TestSurface s(300, 100);
    CUnit u(CRect(0, 0, 300, 25), nullptr, nullptr, kAlignLeft); // text 14 high: 11 lower
    // The 11 spare pixels go above the text for alignment 2, and half of them, 11 / 2 = 5 in whole
    // numbers, for alignment 1. No case repeats the alignment before it, so every call reports a
    // change; the repeated 1 after the loop reports none.
    struct Case {
        int align;
        int top;
    } cases[] = {{0, 0}, {2, 11}, {1, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(u.SetVerticalAlignment(&s.dc, c.align, FALSE, FALSE, FALSE, FALSE), 1);
        EXPECT_EQ(u.GetTextTop(), c.top) << c.align;
        EXPECT_EQ(u.GetCurrentLineTop(), c.top) << c.align;
    }
    EXPECT_EQ(u.SetVerticalAlignment(&s.dc, 1, FALSE, FALSE, FALSE, FALSE), 0);

    // A text taller than its rectangle keeps its place.
    CUnit tall(CRect(0, 0, 300, 8), nullptr, nullptr, kAlignLeft);
    tall.SetVerticalAlignment(&s.dc, 0, FALSE, FALSE, FALSE, FALSE);
    // The new alignment is stored and reported as a change although the text, higher than the 8
    // pixels of the rectangle, can't move and stays at 0.
    EXPECT_EQ(tall.SetVerticalAlignment(&s.dc, 2, FALSE, FALSE, FALSE, FALSE), 1);
    EXPECT_EQ(tall.GetVerticalAlignment(), 2);
    EXPECT_EQ(tall.GetTextTop(), 0);
}

TEST(UnitAlign, AligningASelectionThatAlreadyHasTheAlignmentBeeps)
{
    TestSurface s(300, 100);
    SelectedUnit u(CRect(0, 0, 300, 100));
    const CString a("one"), b("two");
    u.SetText(&a);
    AppendParagraph(u, b, {{3, "宋体", 9}});
    u.SelectAll();
    // Messages are recorded across calls, so the record is emptied first to count only those of
    // the two calls below.
    ClearRecordedMessages();
    EXPECT_EQ(u.SetAlignment(&s.dc, kAlignLeft, 0), 0);
    // For a selection of left-aligned lines, kAlignLeftScroll counts as the alignment they already
    // have, so this call changes nothing and beeps like the one before it.
    EXPECT_EQ(u.SetAlignment(&s.dc, kAlignLeftScroll, 0), 0);
    const std::vector<MessageBoxRequest> asked = RecordedMessages();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, MessageBoxRequest::Beep);
    EXPECT_EQ(u.SetAlignment(&s.dc, kAlignCenter, 0), 1);
    EXPECT_EQ(u.GetLineAlignment(0), kAlignCenter);
    EXPECT_EQ(u.GetLineAlignment(1), kAlignCenter);
}

} // namespace
