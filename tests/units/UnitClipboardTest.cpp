// Copy, cut and paste of formatted text between units through the unit
// clipboard and the system's clipboard, plain text from other programs, and
// private blocks that do not hold together.
#include "platform/core/Archive.h"
#include "platform/core/MemFile.h"
#include "platform/ui/Clipboard.h"
#include "tests/units/UnitTestSupport.h"
#include "units/PicturePathList.h"
#include "units/TextPacking.h"
#include "units/UndoReplaying.h"
#include "units/UnitClipboard.h"
#include "units/LineTail.h"
#include "calc/UnitDependent.h"
#include "units/UnitUndo.h"

#include <cstring>
#include <vector>

namespace {

// A unit with paragraphs of plain 12-point text; the first one given.
class TextUnit : public CUnit {
public:
    // m_max is set before the body runs, so a limit is already in force when SetText is called
    // here. The default of -1 stands for no limit: the table of plain texts below gets both lines
    // of "ab\r\ncd" with it.
    TextUnit(CWnd* owner, const char* first, int maxLength = -1)
        : CUnit(CRect(0, 0, 400, 200), owner, nullptr, kAlignLeft), m_max(maxLength)
    {
        // Without wrapping, a line is a paragraph, so the line numbers the tests pass to
        // SelectTextRange and LineNo can be counted from the calls of Then.
        SetWordWrap(0);
        const CString t = Gbk(first);
        SetText(&t);
    }
    int GetMaxLength() override { return m_max; }
    TextUnit& Then(const char* paragraph)
    {
        const CString t = Gbk(paragraph);
        // The run has to cover the whole paragraph. GetLength counts bytes of the GBK text, so a
        // Chinese character adds 2, and an empty paragraph gets one run of 0.
        AppendParagraph(*this, t, {{t.GetLength(), "宋体", 12}});
        return *this;
    }

private:
    int m_max;
};

class Dependent : public CUnitDependent {
public:
    // The comma expression counts the call and then returns 1.
    int Recalc(CDC*, int, CContentBlock*) override { return ++runs, 1; }
    int runs = 0;
};

std::vector<CString> Lines(CUnit& u)
{
    std::vector<CString> out;
    // A line's text is found through FindLineText, because the position in the text list need not
    // be the line number.
    for (int i = 0; i < u.GetLineList()->GetCount(); ++i)
        out.push_back(u.GetTextList()->GetAt(u.FindLineText(i)));
    return out;
}

std::vector<BYTE> ClipboardBytes(UINT format)
{
    std::vector<BYTE> data;
    GetClipboardData(format, data);
    return data;
}

// A failed ASSERT_TRUE leaves this helper but not the test that called it. Emptying first removes
// the other formats, so a paste afterwards finds nothing but these bytes.
void PutClipboardBytes(UINT format, const std::vector<BYTE>& bytes)
{
    ASSERT_TRUE(OpenClipboard());
    EmptyClipboard();
    SetClipboardData(format, bytes.data(), bytes.size());
    CloseClipboard();
}

// With no text handed over, Paste has to fetch the private format from the clipboard itself. The
// tests expect 1 for a paste and 0 when the block is refused.
int PastePrivate(CUnit& u) { return u.Paste(nullptr, nullptr, int(CUnitClipboard::PrivateFormat()), nullptr); }

class UnitClipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The insert mode is a static member shared by the units, so it is set again before a test
        // in case an earlier one changed it.
        CUnit::s_insertMode = 1;
        ASSERT_TRUE(OpenClipboard());
        // A block left by an earlier test would still be available here, and the replay test,
        // which expects no private format, would fail.
        EmptyClipboard();
        CloseClipboard();
    }
    // One view records the undo steps of the units in a test, so tests that check records clear
    // them just before the step they look at.
    RecordingView view;
};

TEST_F(UnitClipboard, CopyAndPasteBetweenUnitsKeepsTheFormats)
{
    TextUnit a(&view, "abcdef");
    SetLineRuns(a, 0, {{3, "宋体", 12}, {3, "黑体", 20}});
    // Offsets 1 to 5 take "bc" from the first run and "de" from the second, so the copy has to cut
    // both runs.
    a.SelectTextRange(0, 1, 0, 5);
    ASSERT_EQ(a.CopySelection(), CUnitClipboard::kPut);
    EXPECT_TRUE(IsClipboardFormatAvailable(CUnitClipboard::PrivateFormat()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ClipboardBytes(CF_TEXT).data())), "bcde");

    TextUnit b(&view, "XY");
    SetLineRuns(b, 0, {{2, "宋体", 12}});
    b.SetCaretOffset(1);
    ASSERT_EQ(PastePrivate(b), 1);
    EXPECT_EQ(Utf8(b.GetText()), "XbcdeY");
    LayoutLine* line = LineNo(b, 0);
    // X, bcde and Y make three runs of 3, 2 and 1 characters: "Xbc" in 宋体, "de" in 黑体 and "Y" in
    // 宋体 again.
    ASSERT_EQ(line->runs->GetCount(), 3);
    EXPECT_EQ(RunNo(line, 0)->charCount, 3); // X and bc, one format, one run
    EXPECT_EQ(RunNo(line, 1)->charCount, 2);
    EXPECT_EQ(Utf8(CString(RunNo(line, 1)->font.lfFaceName)), "黑体");
    EXPECT_FLOAT_EQ(RunNo(line, 1)->pointSize, 20.0f);
    // The caret was at 1 and four characters came in, so it stands at 5, before the Y.
    EXPECT_EQ(b.GetCaretOffset(), 5) << "the caret ends behind the pasted text";
    ExpectModelConsistent(b);
}

TEST_F(UnitClipboard, ThreeLinesIntoALineContinueItsHeadAndEndWithItsTail)
{
    TextUnit a(&view, "one");
    a.Then("two").Then("three");
    a.SelectTextRange(0, 0, 2, 5);
    ASSERT_EQ(a.CopySelection(), CUnitClipboard::kPut);

    TextUnit b(&view, "x");
    b.Then("HEADTAIL");
    // The line is chosen before the offset, since the caret offset counts within the current line.
    b.SetCurrentLine(1);
    b.SetCaretOffset(4);
    view.records.clear();
    ASSERT_EQ(PastePrivate(b), 1);
    EXPECT_EQ(Lines(b), (std::vector<CString>{"x", "HEADone", "two", "threeTAIL"}));
    ExpectModelConsistent(b);
    ASSERT_EQ(view.Types(), std::vector<int>{kUnitUndoPaste});
    PackedTextHead head;
    ASSERT_TRUE(ReadPackedTextHead(view.records[0].data(), int(view.records[0].size()), &head));
    EXPECT_EQ(head.firstLine, 1);
    EXPECT_EQ(head.lastLine, 3);
    EXPECT_EQ(head.startOffset, 4);
    EXPECT_EQ(head.endOffset, 5);

    // Undone, the line is whole again; redone, the three lines are back.
    {
        // The scope marks the undo as a replay and ends with the block. The same record serves
        // both directions, so it must stay as it is between Undo and Redo.
        UndoReplayScope replay;
        b.Undo(nullptr, view.records[0].data());
    }
    EXPECT_EQ(Lines(b), (std::vector<CString>{"x", "HEADTAIL"}));
    {
        UndoReplayScope replay;
        b.Redo(nullptr, view.records[0].data());
    }
    EXPECT_EQ(Lines(b), (std::vector<CString>{"x", "HEADone", "two", "threeTAIL"}));
    ExpectModelConsistent(b);
}

TEST_F(UnitClipboard, PastingOverASelectionGroupsTheDeletionWithThePaste)
{
    TextUnit a(&view, "new");
    a.SelectTextRange(0, 0, 0, 3);
    a.CopySelection();
    TextUnit b(&view, "an old one");
    b.SelectTextRange(0, 3, 0, 6);
    view.records.clear();
    ASSERT_EQ(PastePrivate(b), 1);
    EXPECT_EQ(Utf8(b.GetText()), "an new one");
    // The group marks enclose both steps in this order, so that undoing the paste can also bring
    // back "old".
    EXPECT_EQ(view.Types(), (std::vector<int>{kUnitUndoGroupBegin, kUnitUndoDeleteSelection, kUnitUndoPaste,
                                              kUnitUndoGroupEnd}));
}

TEST_F(UnitClipboard, UnitFeedingACalculationTakesTheFirstLineOnly)
{
    TextUnit a(&view, "12");
    a.Then("34");
    a.SelectTextRange(0, 0, 1, 2);
    a.CopySelection();
    TextUnit b(&view, "");
    Dependent calc;
    // Having a dependent is what limits the paste: the same two lines would otherwise arrive as
    // two, as in the tests above.
    b.AddDependent(&calc);
    ASSERT_EQ(PastePrivate(b), 1);
    EXPECT_EQ(Lines(b), std::vector<CString>{"12"});
}

TEST_F(UnitClipboard, PlainTextIsSplitAtLineBreaksAndCutOnCharacters)
{
    // In GBK "a中b" has 4 bytes, with 中 at bytes 1 and 2. A limit of 2 would keep half of it, so
    // only "a" stays, while a limit of 3 just fits "a中".
    const struct {
        const char* text;
        int maxLength;
        std::vector<const char*> lines;
    } cases[] = {
        {"ab\r\ncd", -1, {"ab", "cd"}},
        {"ab\ncd\n", -1, {"ab", "cd"}}, // other programs end lines with LF
        {"ab\r\ncd", 1, {"a"}},
        {"a中b", 2, {"a"}},  // 2 falls inside 中: cut before it
        {"a中b", 3, {"a中"}},
        {"ab\r\ncd", 5, {"ab"}}, // a single-line target: the first line
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        TextUnit u(&view, "", k.maxLength);
        const CString text = Gbk(k.text);
        // Format 0 comes with the text itself as the last argument, so this part of the test does
        // not depend on what the clipboard holds.
        ASSERT_EQ(u.Paste(nullptr, nullptr, 0, text.GetString()), 1);
        std::vector<CString> want;
        for (const char* line : k.lines)
            want.push_back(Gbk(line));
        EXPECT_EQ(Lines(u), want);
        // The last line must end its paragraph even where the text had no line break at its end or
        // was cut by the limit.
        EXPECT_EQ(LineNo(u, u.GetLineList()->GetCount() - 1)->hardBreak, 1);
        ExpectModelConsistent(u);
    }
    // The same through the system's clipboard as another program puts it.
    PutClipboardBytes(CF_TEXT, {'o', 'k', '\r', '\n', 'g', 'o', 0});
    TextUnit u(&view, "");
    ASSERT_EQ(u.Paste(nullptr, nullptr, CF_TEXT, nullptr), 1);
    EXPECT_EQ(Lines(u), (std::vector<CString>{"ok", "go"}));
    EXPECT_EQ(LineNo(u, 0)->hardBreak, 1);
}

TEST_F(UnitClipboard, PlainTextJoinsWrappedLinesAndSeparatesParagraphs)
{
    TextUnit a(&view, "");
    a.Then("wrap").Then("ped").Then("next").Then("");
    LineNo(a, 1)->hardBreak = 0; // "wrap" + "ped" is one paragraph
    // Five lines are selected, numbers 0 to 4, of which the first and the last are empty.
    a.SelectTextRange(0, 0, 4, 0);
    ASSERT_EQ(a.CopySelection(), CUnitClipboard::kPut);
    const std::vector<BYTE> text = ClipboardBytes(CF_TEXT);
    // The empty first and last lines are dropped; a zero, no line break, ends it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.data())), "wrapped\r\nnext");
    // The private block keeps "wrap", "ped" and "next" as separate lines. Joining wrapped lines
    // concerns the plain text alone.
    EXPECT_EQ(GetUnitClipboard()->GetLineCount(), 3);

    TextUnit empty(&view, "");
    empty.Then("");
    empty.SelectTextRange(0, 0, 1, 0);
    // Once the empty first and last lines are dropped nothing is left, which is reported as
    // nothing put and not as a failure.
    EXPECT_EQ(empty.CopySelection(), CUnitClipboard::kPutNothing);
}

TEST_F(UnitClipboard, PictureFillKeepsItsPath)
{
    TextUnit a(&view, "pic");
    RunFormat* run = RunNo(LineNo(a, 0), 0);
    run->textFill.style = 1;
    run->textFill.kind = 5;
    // The run holds just a number from the path list of this process. Another process may have a
    // different list, so the path itself has to travel in the block.
    run->textFill.word10 = CPicturePathList::FindOrAdd(Gbk("/图片/花.bmp"));
    a.SelectTextRange(0, 0, 0, 3);
    a.CopySelection();

    // Read back from the bytes alone, as another form's paste does.
    const std::vector<BYTE> bytes = ClipboardBytes(CUnitClipboard::PrivateFormat());
    // The file reads straight from the vector, which therefore has to outlive it and the archive.
    // The const_cast is possible because the archive is opened for loading.
    CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CUnitClipboard read;
    read.Serialize(ar, nullptr);
    ASSERT_EQ(read.GetLineCount(), 1);
    const LayoutLine* line = static_cast<const LayoutLine*>(read.Lines().GetHead());
    const RunFormat* back = static_cast<const RunFormat*>(line->runs->GetHead());
    CString path;
    ASSERT_TRUE(CPicturePathList::GetAt(back->textFill.word10, &path));
    EXPECT_EQ(Utf8(path), "/图片/花.bmp");

    TextUnit b(&view, "");
    ASSERT_EQ(PastePrivate(b), 1);
    CPicturePathList::GetAt(RunNo(LineNo(b, 0), 0)->textFill.word10, &path);
    EXPECT_EQ(Utf8(path), "/图片/花.bmp");
}

TEST_F(UnitClipboard, DamagedPrivateBlockPastesNothing)
{
    TextUnit a(&view, "abc");
    a.Then("defg");
    a.SelectTextRange(0, 0, 1, 4);
    a.CopySelection();
    const std::vector<BYTE> good = ClipboardBytes(CUnitClipboard::PrivateFormat());
    // The cuts and the changed bytes below need a block of some length. Checking it here keeps the
    // indexes in range and makes the cut at 9 a real cut.
    ASSERT_GT(good.size(), 220u);

    std::vector<std::vector<BYTE>> bad;
    for (size_t cut : {size_t(3), size_t(9), good.size() / 2, good.size() - 1})
        bad.emplace_back(good.begin(), good.begin() + long(cut));
    std::vector<BYTE> huge = good;
    // The count is stored low byte first. With two lines, changing bytes 0 and 3 turns it into
    // 0x7F0000FF, a huge positive number.
    huge[0] = 0xFF; // a line count no block holds
    huge[3] = 0x7F;
    bad.push_back(huge);
    std::vector<BYTE> negative = good;
    // The top bit makes the count of 2 into 0x80000002, which is negative as a signed number and
    // would slip past a check for too large values alone.
    negative[3] = 0x80;
    bad.push_back(negative);
    std::vector<BYTE> overlong = good;
    // The length of "abc" follows the four bytes of the count. Raised from 3 to 254, it claims
    // more characters than the text has.
    overlong[4] = 254; // the first text's length beyond its own
    bad.push_back(overlong);
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        PutClipboardBytes(CUnitClipboard::PrivateFormat(), bad[i]);
        TextUnit b(&view, "keep");
        // With the caret in the middle, a paste that stopped halfway would show up as changed text
        // or a split line.
        b.SetCaretOffset(2);
        EXPECT_EQ(PastePrivate(b), 0);
        EXPECT_EQ(Utf8(b.GetText()), "keep");
        ExpectModelConsistent(b);
    }
    // The whole block still pastes.
    PutClipboardBytes(CUnitClipboard::PrivateFormat(), good);
    TextUnit b(&view, "");
    EXPECT_EQ(PastePrivate(b), 1);
    EXPECT_EQ(Lines(b), (std::vector<CString>{"abc", "defg"}));
}

TEST_F(UnitClipboard, BusyClipboardLeavesTheTextWhereItIs)
{
    TextUnit a(&view, "abcdef");
    a.SelectTextRange(0, 1, 0, 3);
    // The handle is just a number that differs from this program's own. It makes the clipboard
    // look held by another window until CloseClipboard.
    const HWND other = reinterpret_cast<HWND>(uintptr_t(0x5151));
    ASSERT_TRUE(OpenClipboard(other));
    EXPECT_EQ(a.CopySelection(), CUnitClipboard::kPutFailed);
    view.records.clear();
    // Cut must copy before it deletes. When the copy fails it returns 0 and leaves neither a
    // changed text nor an undo record, since the text would otherwise be lost.
    EXPECT_EQ(a.Cut(nullptr, TRUE), 0);
    EXPECT_EQ(Utf8(a.GetText()), "abcdef");
    EXPECT_TRUE(view.records.empty());
    CloseClipboard();

    // Free again, the cut copies and deletes.
    EXPECT_EQ(a.Cut(nullptr, TRUE), 1);
    // The selection from 1 to 3 outlived the failed cut, so the second one removes "bc" without
    // selecting again.
    EXPECT_EQ(Utf8(a.GetText()), "adef");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ClipboardBytes(CF_TEXT).data())), "bc");
}

TEST_F(UnitClipboard, NothingGoesToTheClipboardWhileAReplayRuns)
{
    TextUnit a(&view, "abc");
    a.SelectTextRange(0, 0, 0, 3);
    // The scope lasts to the end of the test, so both checks below are made while the replay is
    // still running.
    UndoReplayScope replay;
    EXPECT_EQ(a.CopySelection(), CUnitClipboard::kPutNothing);
    EXPECT_FALSE(IsClipboardFormatAvailable(CUnitClipboard::PrivateFormat()));
}

TEST_F(UnitClipboard, SplittingAndAppendingALineTail)
{
    TextUnit u(&view, "abcdef");
    SetLineRuns(u, 0, {{2, "宋体", 12}, {4, "黑体", 12}});
    LineNo(u, 0)->hardBreak = 1;
    // Offset 3 lies inside the second run: "c" stays as a run of 1 and "def" goes to the tail as a
    // run of 3, together with the line's hard break.
    u.SetCaretOffset(3);
    LineTail tail;
    u.SplitLineAtCaret(&tail);
    EXPECT_EQ(Utf8(u.GetText()), "abc");
    EXPECT_EQ(Utf8(tail.text), "def");
    EXPECT_EQ(tail.hardBreak, 1);
    ASSERT_EQ(tail.runs.GetCount(), 1);
    EXPECT_EQ(static_cast<RunFormat*>(tail.runs.GetHead())->charCount, 3);
    // Runs of 1 and 3 characters in the same format meet here and must merge into one of 4, or
    // lines would gather more runs with repeated splitting.
    u.AppendLineTail(&tail);
    EXPECT_EQ(Utf8(u.GetText()), "abcdef");
    EXPECT_EQ(LineNo(u, 0)->runs->GetCount(), 2) << "the split run is whole again";
    ExpectModelConsistent(u);

    // At offset 0 the line keeps one empty run in the format it had there.
    u.SetCaretOffset(0);
    u.SplitLineAtCaret(&tail);
    EXPECT_EQ(Utf8(u.GetText()), "");
    ASSERT_EQ(LineNo(u, 0)->runs->GetCount(), 1);
    EXPECT_EQ(RunNo(LineNo(u, 0), 0)->charCount, 0);
    EXPECT_EQ(Utf8(CString(RunNo(LineNo(u, 0), 0)->font.lfFaceName)), "宋体");
    // This tail is not appended to a line again, so its runs have to be released by clearing it.
    CUnit::ClearLineTail(&tail);
    EXPECT_TRUE(tail.runs.IsEmpty());
}

} // namespace
