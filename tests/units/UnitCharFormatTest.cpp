// Character formats of a unit: a byte range of a line, the selection, the
// caret's format for the text typed next, the summary of a selection, and
// the undo records 80 and 85 replayed.
#include "tests/units/UnitTestSupport.h"
#include "units/CharFormatChange.h"
#include "units/UndoReplaying.h"
#include "units/UnitUndo.h"

#include <cstring>
#include <vector>

namespace {

// The parts of a run that these tests compare: how many bytes it covers and whether it is bold.
struct RunShape {
    int count;
    bool bold;
};

// Copies the values out of the line, so a shape taken earlier stays valid when formatting splits,
// merges or replaces the runs.
std::vector<RunShape> Shape(CUnit& u, int line)
{
    std::vector<RunShape> out;
    LayoutLine* l = LineNo(u, line);
    // GetNext returns the present run and moves p on; p becomes null after the last one, which
    // ends the loop.
    for (POSITION p = l->runs->GetHeadPosition(); p;) {
        const RunFormat* r = static_cast<const RunFormat*>(l->runs->GetNext(p));
        // 700 is the Windows weight for bold, so heavier weights count as bold too.
        out.push_back({r->charCount, r->font.lfWeight >= 700});
    }
    return out;
}

// The mask picks the style bits to change and the values say what they become. Bold(false)
// therefore switches bold off and leaves the other styles alone, where an empty mask would change
// nothing.
CharFormatChange Bold(bool on = true)
{
    CharFormatChange c;
    c.styleMask = 1;
    c.styleValues = on ? 1 : 0;
    return c;
}

// Starts each test with one line of six characters in a single run, with wrapping off so that it
// stays one line. The recording view keeps the undo records the unit makes, which the tests count
// and replay.
class UnitCharFormat : public ::testing::Test {
protected:
    UnitCharFormat() : u(CRect(0, 0, 300, 100), &view, nullptr, kAlignLeft)
    {
        // Insert mode is static and so shared by all units. It is set here so that no earlier test
        // decides whether typed text inserts or overwrites.
        CUnit::s_insertMode = 1;
        u.SetWordWrap(0);
        const CString t("abcdef");
        u.SetText(&t);
        // The run counts must add up to the length of the line's text, here 6.
        SetLineRuns(u, 0, {{6, "宋体", 12}});
    }
    RecordingView view;
    CUnit u;
};

// Formatting part of a run splits it where the range starts and ends. For 2 to 4 the run of 6
// becomes 2, 2 and 2 with the middle one bold; a range that touches an end of the run needs one
// split less.
TEST_F(UnitCharFormat, RangeOfOneRunSplitsAtItsEndsOnly)
{
    const struct {
        int a, b;
        std::vector<int> counts;
        int changed; // the run that became bold
    } cases[] = {
        {0, 3, {3, 3}, 0},
        {2, 6, {2, 4}, 1},
        {2, 4, {2, 2, 2}, 1},
        {0, 6, {6}, 0},
        {4, 2, {2, 2, 2}, 1}, // ends given the other way round
        {3, 3, {6}, -1},      // an empty range changes nothing
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.a << ".." << k.b);
        // Back to a single plain run, since the case before left the line split and bold.
        SetLineRuns(u, 0, {{6, "宋体", 12}});
        const CharFormatChange bold = Bold();
        // The line and its text are passed as two separate positions, which must be for the same
        // line number.
        u.ApplyFormatToLineRange(nullptr, &bold, u.FindLine(0), u.FindLineText(0), k.a, k.b);
        const std::vector<RunShape> shape = Shape(u, 0);
        ASSERT_EQ(shape.size(), k.counts.size());
        for (size_t i = 0; i < shape.size(); ++i) {
            EXPECT_EQ(shape[i].count, k.counts[i]) << "run " << i;
            // For the empty range the expected index is -1, which no run has, so none may be bold.
            EXPECT_EQ(shape[i].bold, int(i) == k.changed) << "run " << i;
        }
        ExpectModelConsistent(u);
    }
}

TEST_F(UnitCharFormat, WholeFormatAndEqualNeighboursBecomeOneRun)
{
    SetLineRuns(u, 0, {{2, "宋体", 12}, {2, "黑体", 12}, {2, "宋体", 20}});
    // A copy, so the size set next does not alter the run in the line. The change holds only a
    // pointer to it, so it must live until the format has been applied.
    RunFormat whole = *RunNo(LineNo(u, 0), 0);
    whole.pointSize = 9;
    CharFormatChange full;
    full.fullFormat = &whole;
    u.ApplyFormatToLineRange(nullptr, &full, u.FindLine(0), u.FindLineText(0), 0, 6);
    // The three runs differed in face or size. Once they carry the same format nothing separates
    // them, so they are joined.
    ASSERT_EQ(LineNo(u, 0)->runs->GetCount(), 1);
    EXPECT_FLOAT_EQ(RunNo(LineNo(u, 0), 0)->pointSize, 9.0f);

    // Bold on the plain half of "plain 3 + bold 3" leaves one bold run.
    SetLineRuns(u, 0, {{3, "宋体", 12}, {3, "宋体", 12}});
    SetFontStyleFlags(RunNo(LineNo(u, 0), 1), 1, 1);
    const CharFormatChange bold = Bold();
    u.ApplyFormatToLineRange(nullptr, &bold, u.FindLine(0), u.FindLineText(0), 0, 3);
    ASSERT_EQ(LineNo(u, 0)->runs->GetCount(), 1);
    // The first three characters now match the bold run beside them, and the merged run covers 3 +
    // 3.
    EXPECT_EQ(RunNo(LineNo(u, 0), 0)->charCount, 6);
}

// The selection's ends and the border at 2 are run borders already, so the counts stay 2 and 4.
// The one record must serve both directions, undo and redo.
TEST_F(UnitCharFormat, SelectionOnRunBordersSplitsNothingAndRecordsItsOldRuns)
{
    SetLineRuns(u, 0, {{2, "宋体", 12}, {4, "黑体", 12}});
    u.SelectTextRange(0, 0, 0, 6);
    const CharFormatChange bold = Bold();
    ASSERT_EQ(u.SetSelectionFormat(nullptr, &bold), 1);
    const std::vector<RunShape> shape = Shape(u, 0);
    ASSERT_EQ(shape.size(), 2u);
    EXPECT_TRUE(shape[0].bold && shape[1].bold);
    EXPECT_EQ(shape[0].count, 2);
    ASSERT_EQ(view.Types(), std::vector<int>{kUnitUndoSelectionFormat});

    // Undo gives the runs back; redo the bold again.
    {
        UndoReplayScope replay;
        ASSERT_EQ(u.Undo(nullptr, view.records[0].data()), 1);
    }
    EXPECT_FALSE(Shape(u, 0)[0].bold || Shape(u, 0)[1].bold);
    // The second run has its own face again, so undo brings the runs back separately and does not
    // spread one format over the line.
    EXPECT_EQ(Utf8(CString(RunNo(LineNo(u, 0), 1)->font.lfFaceName)), "黑体");
    {
        UndoReplayScope replay;
        ASSERT_EQ(u.Redo(nullptr, view.records[0].data()), 1);
    }
    EXPECT_TRUE(Shape(u, 0)[0].bold && Shape(u, 0)[1].bold);
    EXPECT_EQ(view.records.size(), 1u) << "a replay records nothing";
}

// The selection runs from offset 4 of the first line to offset 1 of the third. The first line is
// split into 4 and 2, the middle line is bold as a whole, and the last is split into 1 and 3.
TEST_F(UnitCharFormat, SelectionOverLinesFormatsTheirParts)
{
    AppendParagraph(u, "ghij", {{4, "宋体", 12}});
    AppendParagraph(u, "klmn", {{4, "宋体", 12}});
    u.SelectTextRange(0, 4, 2, 1);
    const CharFormatChange bold = Bold();
    ASSERT_EQ(u.SetSelectionFormat(nullptr, &bold), 1);
    const std::vector<RunShape> first = Shape(u, 0), middle = Shape(u, 1), last = Shape(u, 2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_TRUE(!first[0].bold && first[1].bold && first[1].count == 2);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_TRUE(middle[0].bold);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_TRUE(last[0].bold && last[0].count == 1 && !last[1].bold);
    ExpectModelConsistent(u);
}

// Font protection stops the change before anything happens: the call returns 0, the run stays
// plain and no undo record is made for a change that did not take place.
TEST_F(UnitCharFormat, FontProtectedUnitRefuses)
{
    u.Protection().font = 1;
    u.SelectTextRange(0, 0, 0, 6);
    const CharFormatChange bold = Bold();
    EXPECT_EQ(u.SetSelectionFormat(nullptr, &bold), 0);
    EXPECT_FALSE(Shape(u, 0)[0].bold);
    EXPECT_TRUE(view.records.empty());
}

TEST_F(UnitCharFormat, SummaryOfASelection)
{
    // Three runs of equal format, kept apart on purpose so that the summary has to combine several
    // runs.
    SetLineRuns(u, 0, {{2, "宋体", 12}, {2, "宋体", 12}, {2, "宋体", 12}});
    for (int i = 0; i < 3; ++i)
        SetFontStyleFlags(RunNo(LineNo(u, 0), i), 1, 1);
    u.SelectTextRange(0, 0, 0, 6);
    CharFormatSummary s;
    u.GetSelectionCharFormat(&s);
    EXPECT_EQ(s.bold, kSummaryAll);
    EXPECT_EQ(s.italic, kSummaryNone);
    EXPECT_EQ(s.sameFace, 1);
    EXPECT_EQ(Utf8(CString(s.face)), "宋体");
    // lfHeight is negative when it gives the character height, so the summary is compared with its
    // absolute value.
    EXPECT_EQ(s.height, std::abs(RunNo(LineNo(u, 0), 0)->font.lfHeight));
    EXPECT_EQ(s.alignLeft, kSummaryAll);

    // One run of another height makes the height mixed; another face the face.
    RunNo(LineNo(u, 0), 2)->pointSize = 20;
    // Writing pointSize leaves the font's lfHeight as it was; this conversion brings it up to
    // date, and the summary's height is taken from there.
    u.ConvertRunFontSize(RunNo(LineNo(u, 0), 2), 1);
    SetLogFontFaceName(RunNo(LineNo(u, 0), 1)->font, Gbk("黑体"));
    u.GetSelectionCharFormat(&s);
    EXPECT_EQ(s.height, kSummarySizeMixed);
    EXPECT_EQ(s.sameFace, 0);
    EXPECT_EQ(s.bold, kSummaryAll);
    // Only the runs inside the selection count.
    u.SelectTextRange(0, 0, 0, 2);
    // The selection now ends at 2, before the runs with the other face and height, so the result
    // is uniform again.
    u.GetSelectionCharFormat(&s);
    EXPECT_NE(s.height, kSummarySizeMixed);
    EXPECT_EQ(s.sameFace, 1);
}

// With no selection on a line that has text, the format is kept for the next typed character. The
// existing runs stay as they are and there is nothing yet to record.
TEST_F(UnitCharFormat, SizeAtTheCaretGoesOnlyToTextTypedThere)
{
    u.SetWordWrap(1);
    u.SetCaretOffset(3);
    CharFormatChange size;
    size.pointSize = 20;
    EXPECT_EQ(u.SetSelectionFormat(nullptr, &size), 0) << "the caret line is not empty";
    EXPECT_TRUE(view.records.empty()) << "only an empty line records its size";
    u.OnChar('X', nullptr);
    EXPECT_EQ(Utf8(u.GetText()), "abcXdef");
    LayoutLine* line = LineNo(u, 0);
    // The run is split at the caret and "X" gets a run of its own at size 20 between two of size
    // 12, with counts 3, 1 and 3.
    ASSERT_EQ(line->runs->GetCount(), 3);
    EXPECT_FLOAT_EQ(RunNo(line, 0)->pointSize, 12.0f);
    EXPECT_EQ(RunNo(line, 1)->charCount, 1);
    EXPECT_FLOAT_EQ(RunNo(line, 1)->pointSize, 20.0f);
    EXPECT_FLOAT_EQ(RunNo(line, 2)->pointSize, 12.0f);
    ExpectModelConsistent(u);

    // Two changes in a row both go to the same coming text.
    u.SetCaretOffset(7);
    CharFormatChange italic;
    // Bit 2 is the italic style, as the lfItalic check below shows.
    italic.styleMask = 2;
    italic.styleValues = 2;
    u.SetSelectionFormat(nullptr, &size);
    u.SetSelectionFormat(nullptr, &italic);
    u.OnChar('Y', nullptr);
    // The caret was at 7, the end of "abcXdef", so "Y" is in the last run. It carries both the
    // size and the italic, which means the second change was added to the waiting format and did
    // not replace it.
    const RunFormat* typed = RunNo(line, line->runs->GetCount() - 1);
    EXPECT_EQ(typed->charCount, 1);
    EXPECT_FLOAT_EQ(typed->pointSize, 20.0f);
    EXPECT_EQ(typed->font.lfItalic, 1);
}

// An empty line still has a run that carries its format. The size goes straight into that run, so
// the call returns 1 and makes a record at once.
TEST_F(UnitCharFormat, SizeOnAnEmptyLineIsRecordedAndReplayed)
{
    const CString empty;
    u.SetText(&empty);
    CharFormatChange size;
    size.pointSize = 20;
    EXPECT_EQ(u.SetSelectionFormat(nullptr, &size), 1);
    EXPECT_FLOAT_EQ(RunNo(LineNo(u, 0), 0)->pointSize, 20.0f);
    ASSERT_EQ(view.Types(), std::vector<int>{kUnitUndoCaretPointSize});
    {
        UndoReplayScope replay;
        u.Undo(nullptr, view.records[0].data());
    }
    // Undo returns to 12, the size the line had before its text was removed.
    EXPECT_FLOAT_EQ(RunNo(LineNo(u, 0), 0)->pointSize, 12.0f);
    {
        UndoReplayScope replay;
        u.Redo(nullptr, view.records[0].data());
    }
    EXPECT_FLOAT_EQ(RunNo(LineNo(u, 0), 0)->pointSize, 20.0f);
    // The same size again records nothing.
    u.SetSelectionFormat(nullptr, &size);
    EXPECT_EQ(view.records.size(), 1u);
}

// Applies one change directly and once after storing and loading it, to two copies of the same
// run, and expects equal results. The values include a fraction and a negative offset, which a
// careless conversion would lose.
TEST_F(UnitCharFormat, ChangeSurvivesItsStoredForm)
{
    LOGFONTA face = FaceFont("黑体");
    CharFormatChange c;
    c.styleValues = 3;
    c.styleMask = 3;
    c.pointSize = 10.5f;
    c.face = &face;
    c.setTextColour = 1;
    c.textColour = RGB(1, 2, 3);
    c.backColour = COLORREF(-1);
    c.setBackColour = 1;
    c.pointWidth = 0;
    c.hatch.style = 2;
    c.textFill.style = 0;
    c.textFill.kind = 7;
    c.setEffect = 1;
    c.effectKind = kEffectShadow;
    c.effectPoints[0] = 2;
    c.effectPoints[1] = -3;
    c.effectColour = RGB(9, 9, 9);
    c.characterSpacing = 4;
    c.vertPos = kRunTop;
    BYTE block[kCharFormatChangeBytes];
    StoreCharFormatChange(c, block);
    CharFormatChange back;
    LoadCharFormatChange(block, &back);
    // The stored form holds no pointers. Whoever loads it must supply the face again, as is done
    // before the second run is changed.
    EXPECT_EQ(back.face, nullptr);
    EXPECT_EQ(back.fullFormat, nullptr);
    RunFormat a = *u.GetFirstRunFont(), b = a;
    ApplyChangeToRun(&a, c, true);
    back.face = &face;
    ApplyChangeToRun(&b, back, true);
    // A comparison of all bytes also catches a difference in a field the test does not name.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof(RunFormat)), 0);
    EXPECT_EQ(a.textFill.style, 0) << "a colour switches the text fill off, then the fill applies";
}

// Offsets in a ParagraphSelection run on across the wrapped lines of a paragraph, while the unit's
// selection uses a line and an offset in it. The test converts in both directions.
TEST_F(UnitCharFormat, SelectionByParagraphOffsets)
{
    AppendParagraph(u, "ghij", {{4, "宋体", 12}});
    // The two lines are one paragraph, the first wrapped.
    LineNo(u, 0)->hardBreak = 0;
    ParagraphSelection range;
    range.firstLine = u.FindLine(0);
    range.lineText = u.FindLineText(0);
    range.start = 6; // the first line's end: the second line's start
    // The first line has six characters, so offset 8 is offset 2 of the second line.
    range.end = 8;
    u.SelectByOffsets(nullptr, &range);
    int fl = 0, fo = 0, ll = 0, lo = 0;
    ASSERT_TRUE(u.GetOrderedSelection(&fl, &fo, &ll, &lo));
    EXPECT_EQ(fl, 1);
    EXPECT_EQ(fo, 0);
    EXPECT_EQ(ll, 1);
    EXPECT_EQ(lo, 2);
    ParagraphSelection back;
    u.GetSelectionInParagraph(&back);
    EXPECT_EQ(back.start, 6);
    EXPECT_EQ(back.end, 8);
    EXPECT_EQ(back.caretAtStart, 0);
    ASSERT_TRUE(u.SwapSelectionEnds());
    u.GetSelectionInParagraph(&back);
    // Swapping the ends moves the caret from the end of the range to its start.
    EXPECT_EQ(back.caretAtStart, 1);

    // Removes the old selection first, so the check below can fail only through what the empty
    // range selects.
    u.ClearSelection(nullptr);
    range.end = range.start;
    u.SelectByOffsets(nullptr, &range);
    EXPECT_FALSE(u.IsSelecting()) << "an empty range selects nothing";
}

} // namespace
